/*
 * Answers questions about names, directories and drives through the platform layer and fills
 * caller buffers with the results. Text leaves through copyout, which cuts it to the buffer and
 * ends it with a zero. The drive functions build on driveletter, which works on the full name
 * rather than the text given.
 */
#include "core/files/paths.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "platform/files.h"

namespace {

void copyout(const std::string& text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

int isseparator(int ch) { return ch == '\\' || ch == '/'; }

void pathroot(const char* path, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!path) return;
  std::size_t n = strnlen(path, FILE_MAXPATH);
  std::memcpy(buffer, path, n);
  buffer[n] = 0;
  // With no separator found, the cut stays at n and the whole copy is kept. "C:\dir\file" is cut
  // to "C:\", and "\\srv\share\dir" to "\\srv\share\".
  std::size_t cut = n;
  bool network = false;
  for (std::size_t i = 0; i + 1 < n; i++)
    if (isseparator(buffer[i]) && isseparator(buffer[i + 1])) network = true;
  if (network) {
    // \\server\share\ : the root ends at the separator after the share.
    std::size_t i = 0;
    while (i < n && isseparator(buffer[i])) i++;
    int seen = 0;
    for (; i < n; i++) {
      if (isseparator(buffer[i]) && ++seen == 2) {
        cut = i + 1;
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i < n; i++) {
      if (isseparator(buffer[i])) {
        cut = i + 1;
        break;
      }
    }
  }
  buffer[cut] = 0;
}

int fullpathname(const char* name, char* buffer, std::size_t size) {
  if (!name) {
    copyout("", buffer, size);
    return 0;
  }
  const auto full = plat::full_name(name);
  if (!full) {
    copyout(name, buffer, size);
    return 0;
  }
  copyout(*full, buffer, size);
  return 1;
}

int FILE_fullpath(const char* name, char* buffer) { return fullpathname(name, buffer, FILE_MAXPATH + 1); }

int driveletter(const char* name) {
  if (name && std::strchr(name, '|')) return 0;
  const std::string full = name ? plat::full_name(name).value_or("") : plat::current_directory();
  if (full.size() < 2 || full[1] != ':') return 0;
  const char c = full[0];
  // Lower case folds to upper: 'd' (100) becomes 'D' (68).
  if (c >= 'a' && c <= 'z') return c - 32;
  return (c >= 'A' && c <= 'Z') ? c : 0;
}

int drivenumber(const char* name) {
  const int l = driveletter(name);
  return l ? l - 64 : 0;
}

int FILE_drivenumber(const char* name) { return drivenumber(name); }

int volumedrive(const char* path) {
  const int l = driveletter(path);
  if (!l) return 0;
  // Bit 0 of the mask stands for A, so for 'C' it is shifted right by 2 before the lowest bit is
  // tested.
  return (plat::logical_drives() >> (l - 'A')) & 1u ? l : 0;
}

std::uint32_t logicaldrives() { return plat::logical_drives(); }

std::uint32_t diskfreebytes(const char* root) {
  std::uint64_t bytes = 0;
  if (!root || !plat::free_space(root, &bytes)) return 0;
  // A plain cast would keep the low 32 bits, turning 5 GB free into 1 GB.
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

int setdirectory(const char* path) {
  if (path && plat::set_current_directory(path)) return 1;
  errorf("setdirectory - FAILED ON '%s'\n", path ? path : "");
  return 0;
}

int getdirectory(char* buffer) {
  const std::string cur = plat::current_directory();
  if (cur.size() >= 512) {
    errorf("getdirectory - FAILED TO FETCH, OR WAS TOO LONG (%d CHAR).\n", static_cast<int>(cur.size()));
    // The buffer is emptied rather than given a cut path, while the result is still the real
    // length, so 512 or more tells the caller that nothing was copied.
    if (buffer) buffer[0] = 0;
    return static_cast<int>(cur.size());
  }
  copyout(cur, buffer, 512);
  return static_cast<int>(cur.size());
}

int FILE_setdirectory(const char* path) { return setdirectory(path); }
int FILE_getdirectory(char* buffer) { return getdirectory(buffer); }
