/*
 * Finds entries in an archive held in memory, in either of two directory layouts. formof
 * recognises the layout and limits the directory to the block, and findbigentry walks the entries
 * from the first one and checks the one it picks. The other lookups are thin wrappers that return
 * its offset, address or name. Nothing is copied except by bigentryname, so returned pointers last
 * only as long as the archive block.
 */
#include "core/files/bigfile.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"

namespace {

// Does no bounds check; callers make sure that n bytes are there.
std::uint32_t be(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | p[i];
  return v;
}

// Folds ASCII letters only, so matching does not depend on the locale.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool samename(const char* a, const char* b) {
  for (;; a++, b++) {
    if (fold(*a) != fold(*b)) return false;
    if (!*a) return true;
  }
}

struct Form {
  int type = 0;
  std::size_t first = 0;  // first entry
  std::size_t end = 0;    // end of the directory, within the block
  int numbytes = 0;       // bytes of each number in an entry
};

// Layout 1 starts with C0 FB, then a two-byte directory length that leaves out the first 4 bytes,
// and a two-byte count: a length of 0x20 ends the directory at 36. Layout 2 starts with "BIGF",
// with the count at 8 and the directory end at 12. Type 0 means neither.
Form formof(const std::uint8_t* a, std::size_t n) {
  Form f;
  if (!a) return f;
  if (n >= 6 && a[0] == 0xC0 && a[1] == 0xFB) {
    f.type = 1;
    f.first = 6;
    f.end = be(a + 2, 2) + 4u;
    f.numbytes = 3;
  } else if (n >= 16 && std::memcmp(a, "BIGF", 4) == 0) {
    f.type = 2;
    f.first = 16;
    f.end = be(a + 12, 4);
    f.numbytes = 4;
  } else {
    return f;
  }
  // Cutting the end back to the block keeps the entry walk inside the memory given.
  if (f.end > n) {
    errorf("bigfile - DIRECTORY RUNS PAST THE END OF THE ARCHIVE\n");
    f.end = n;
  }
  return f;
}

}  // namespace

int bigfiletype(const std::uint8_t* archive, std::size_t archivesize) { return formof(archive, archivesize).type; }

// Returns the size as the header states it, not cut to archivesize, so it can exceed the block.
std::uint32_t bigheadersize(const std::uint8_t* archive, std::size_t archivesize) {
  if (!archive) return 0;
  if (archivesize >= 6 && archive[0] == 0xC0 && archive[1] == 0xFB) return be(archive + 2, 2) + 4u;
  if (archivesize >= 16 && std::memcmp(archive, "BIGF", 4) == 0) return be(archive + 12, 4);
  return 0;
}

// This count is the header's own; findbigentry does not use it and stops at the directory end
// instead.
std::uint32_t bigentrycount(const std::uint8_t* archive, std::size_t archivesize) {
  const Form f = formof(archive, archivesize);
  if (f.type == 1) return be(archive + 4, 2);
  if (f.type == 2) return be(archive + 8, 4);
  return 0;
}

// An entry is an offset, a size and a zero-terminated name. A non-null name decides the match and
// index is then ignored. Both outputs are zeroed first, so they read 0 on failure.
const char* findbigentry(const std::uint8_t* archive, std::size_t archivesize, const char* name, int index,
                         std::uint32_t* offset, std::uint32_t* size) {
  if (offset) *offset = 0;
  if (size) *size = 0;
  const Form f = formof(archive, archivesize);
  if (f.type == 0) return nullptr;
  std::size_t at = f.first;
  for (int i = 0; at < f.end; i++) {
    // The smallest entry is two numbers and an empty name's terminator: 7 bytes in layout 1, 9 in
    // layout 2.
    if (f.end - at < static_cast<std::size_t>(2 * f.numbytes) + 1) break;
    const std::uint32_t off = be(archive + at, f.numbytes);
    const std::uint32_t len = be(archive + at + f.numbytes, f.numbytes);
    const char* text = reinterpret_cast<const char*>(archive + at + 2 * f.numbytes);
    const std::size_t room = f.end - (at + 2 * f.numbytes);
    const std::size_t namelen = strnlen(text, room);
    // No terminator was found before the directory end, so the name cannot be used as a string.
    if (namelen == room) {
      errorf("bigfile - ENTRY NAME RUNS PAST THE END OF THE DIRECTORY\n");
      break;
    }
    const bool hit = name ? samename(text, name) : i == index;
    if (hit) {
      // Subtracting instead of adding avoids overflow. In a 100-byte archive, offset 90 with size
      // 10 passes and size 11 fails.
      if (off > archivesize || len > archivesize - off) {
        errorf("bigfile - ENTRY \"%.64s\" LIES OUTSIDE THE ARCHIVE\n", text);
        return nullptr;
      }
      if (offset) *offset = off;
      if (size) *size = len;
      return text;
    }
    // In layout 1 a five-letter name advances 6 + 5 + 1 = 12 bytes.
    at += 2 * f.numbytes + namelen + 1;
  }
  return nullptr;
}

// Same search as findbigentry, but a miss is also reported.
const char* locatebigentry(const std::uint8_t* archive, std::size_t archivesize, const char* name, int index,
                           std::uint32_t* offset, std::uint32_t* size) {
  const char* r = findbigentry(archive, archivesize, name, index, offset, size);
  if (!r) {
    if (name)
      errorf("locatebigentry: ENTRY \"%s\" NOT FOUND\n", name);
    else
      errorf("locatebigentry: ENTRY #%d NOT FOUND\n", index);
  }
  return r;
}

// 0 stands for both a null name and an entry that was not found.
std::uint32_t locatebigoffset(const std::uint8_t* archive, std::size_t archivesize, const char* name) {
  if (!name) return 0;
  std::uint32_t off = 0;
  return findbigentry(archive, archivesize, name, 0, &off, nullptr) ? off : 0;
}

const std::uint8_t* locatebigaddress(const std::uint8_t* archive, std::size_t archivesize, const char* name) {
  if (!name) return nullptr;
  std::uint32_t off = 0;
  return findbigentry(archive, archivesize, name, 0, &off, nullptr) ? archive + off : nullptr;
}

// Counts entries from 0 in directory order; a negative index matches none.
const std::uint8_t* locatebigindex(const std::uint8_t* archive, std::size_t archivesize, int index) {
  std::uint32_t off = 0;
  return findbigentry(archive, archivesize, nullptr, index, &off, nullptr) ? archive + off : nullptr;
}

char* bigentryname(const std::uint8_t* archive, std::size_t archivesize, int index, char* buffer,
                   std::size_t buffersize) {
  if (!buffer || buffersize == 0) return nullptr;
  buffer[0] = 0;
  const char* n = findbigentry(archive, archivesize, nullptr, index, nullptr, nullptr);
  if (!n) return nullptr;
  // strlen is bounded here because findbigentry only returns names whose terminator lies in the
  // directory. Longer names are cut to fit.
  const std::size_t len = std::min(std::strlen(n), buffersize - 1);
  std::memcpy(buffer, n, len);
  buffer[len] = 0;
  return buffer;
}

// The list must be writable, and addresses needs one slot for each comma plus one; a missing entry
// leaves a null in its slot.
void locatebigs(const std::uint8_t* archive, std::size_t archivesize, char* list, const std::uint8_t** addresses) {
  if (!list || !addresses) return;
  char* p = list;
  for (int i = 0;; i++) {
    char* comma = std::strchr(p, ',');
    // The comma becomes a terminator while its name is looked up and reported, and is then put
    // back.
    if (comma) *comma = 0;
    addresses[i] = locatebigaddress(archive, archivesize, p);
    if (!addresses[i]) errorf("locatebigs - FILE NOT FOUND '%s'\n", p);
    if (!comma) break;
    *comma = ',';
    p = comma + 1;
  }
}
