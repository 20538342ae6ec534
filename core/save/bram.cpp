/*
 * Keeps up to six save stores in memory, each one block from GMEM cut into tagged chunks. Creating
 * a store lays down the header and one free chunk, from which the layout's items are carved;
 * callers then read, write, resize or delete chunks by tag and slot number. These calls find a
 * chunk by walking from the start of the block, so the sizes in the chunk headers must stay
 * consistent. The sum in the block header is refreshed only at creation, on a repairing load and
 * just before a save, and is out of date in between.
 */
#include "core/save/bram.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"

namespace {

// A null block marks a free slot. The changed flag is set by writing, clearing, touching, resizing
// or deleting a chunk, and reset by creation and by a successful save.
struct StoreSlot {
  const BramLayout* layout;
  std::uint8_t* block;
  std::uint32_t size;
  std::uint8_t changed;
};

StoreSlot g_slots[BRAM_SLOTS];
// The fifth byte stays zero; BRAM_save hands out a pointer to it as the signature's tail.
std::uint8_t g_signature[5] = {'T', 'F', '9', '8', 0};

constexpr char kFree[4] = {'F', 'R', 'E', 'E'};

// Assembles the value byte by byte, so it is little-endian on any host and p needs no alignment.
std::uint32_t rd(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void wr(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The sum wraps at 32 bits. A body of zeros sums to 0, which is why code that zeroes a body can
// store 0 without calling this.
std::uint32_t bytesum(const std::uint8_t* p, std::size_t n) {
  std::uint32_t s = 0;
  for (std::size_t i = 0; i < n; i++) s += p[i];
  return s;
}

// The first four characters of a tag, zero-padded.
void tag4(const char* tag, char out[4]) {
  std::memset(out, 0, 4);
  if (tag)
    for (int i = 0; i < 4 && tag[i]; i++) out[i] = tag[i];
}

// The common gate for slot numbers: out of range and not open both come back as null.
StoreSlot* slotof(int slot) {
  if (slot < 0 || slot >= BRAM_SLOTS || !g_slots[slot].block) return nullptr;
  return &g_slots[slot];
}

// The size includes the header and must be at least BRAM_HEADER, or the subtraction wraps. The
// body has to be in place already, because its sum is taken here.
void setchunk(std::uint8_t* at, const char tag[4], std::uint32_t size) {
  std::memcpy(at, tag, 4);
  wr(at + 4, size);
  wr(at + 8, bytesum(at + BRAM_HEADER, size - BRAM_HEADER));
}

// Walks the chunks of a block; calls visit(offset) for each; false when a
// chunk's size is impossible (reported). visit returns true to stop.
template <class Visit>
bool walk(const std::uint8_t* block, std::uint32_t size, Visit visit, std::uint32_t* stopped = nullptr) {
  std::uint32_t at = BRAM_HEADER;
  while (at < size) {
    if (size - at < BRAM_HEADER) {
      errorf("BRAM - STORE ENDS IN A CHUNK HEADER\n");
      return false;
    }
    const std::uint32_t csize = rd(block + at + 4);
    // A size below the header could stop the walk from advancing, and one above the remaining
    // bytes would carry it outside the block. With both refused, the offset grows each round and
    // never passes size.
    if (csize < BRAM_HEADER || csize > size - at) {
      errorf("BRAM - CHUNK OF %u BYTES RUNS PAST THE STORE\n", csize);
      return false;
    }
    if (visit(at)) {
      if (stopped) *stopped = at;
      return true;
    }
    at += csize;
  }
  return true;
}

// Offset of the first chunk with the tag, or 0.
std::uint32_t findoffset(const StoreSlot* s, const char* tag) {
  char want[4];
  tag4(tag, want);
  // Zero can mean "none" because the first chunk starts at offset 12. A walk that fails before a
  // match also ends as not found.
  std::uint32_t found = 0;
  walk(s->block, s->size, [&](std::uint32_t at) {
    if (std::memcmp(s->block + at, want, 4) == 0) {
      found = at;
      return true;
    }
    return false;
  });
  return found;
}

// Hides free space from lookups by tag, so a caller cannot read, write or delete a chunk through
// the tag FREE; BRAM_addchunk is the one that asks for it.
std::uint32_t findoffset(const StoreSlot* s, const char* tag, bool allowfree) {
  char want[4];
  tag4(tag, want);
  if (!allowfree && std::memcmp(want, kFree, 4) == 0) return 0;
  return findoffset(s, tag);
}

// Covers chunk headers as well as bodies, so it must run after the last change to either.
void refreshheader(StoreSlot* s) { wr(s->block + 8, bytesum(s->block + BRAM_HEADER, s->size - BRAM_HEADER)); }

// Merges a FREE chunk at `at` with FREE chunks right behind it.
void mergefree(StoreSlot* s, std::uint32_t at) {
  for (;;) {
    const std::uint32_t size = rd(s->block + at + 4);
    const std::uint32_t next = at + size;
    if (next >= s->size || s->size - next < BRAM_HEADER || std::memcmp(s->block + next, kFree, 4) != 0) break;
    const std::uint32_t nsize = rd(s->block + next + 4);
    if (nsize < BRAM_HEADER || nsize > s->size - next) break;
    // The absorbed header becomes part of the free body, so it is wiped before the sum is taken. A
    // free chunk of 40 bytes followed by one of 30 becomes one of 70, and the loop then looks
    // behind that.
    std::memset(s->block + next, 0, BRAM_HEADER);
    setchunk(s->block + at, kFree, size + nsize);
  }
}

bool validimage(std::span<const std::uint8_t> image, std::uint32_t blocksize, int flags) {
  if (image.size() != blocksize) {
    errorf("BRAM_load - FILE IS %zu BYTES, THE STORE %u\n", image.size(), blocksize);
    return false;
  }
  if (blocksize < BRAM_HEADER || rd(image.data() + 4) != blocksize) {
    errorf("BRAM_load - FILE IS NOT AS LONG AS ITS HEADER SAYS\n");
    return false;
  }
  // Runs before the flags are looked at: even BRAM_LOADNOCHECKS skips only the signature and the
  // sum, since later lookups depend on chunk sizes that fit the block.
  if (!walk(image.data(), blocksize, [](std::uint32_t) { return false; })) return false;
  if (flags & BRAM_LOADNOCHECKS) return true;
  if (!(flags & BRAM_LOADANYSIGNATURE) && std::memcmp(image.data(), g_signature, 4) != 0) {
    errorf("BRAM_load - FILE HAS ANOTHER SIGNATURE\n");
    return false;
  }
  if (!(flags & BRAM_LOADREPAIRSUM) && rd(image.data() + 8) != bytesum(image.data() + BRAM_HEADER, blocksize - BRAM_HEADER)) {
    errorf("BRAM_load - FILE CHECKSUM IS WRONG\n");
    return false;
  }
  return true;
}

}  // namespace

// Slot numbers handed out earlier no longer refer to a store after this. A null signature keeps
// the current one.
void BRAM_init(const std::uint8_t* signature) {
  for (StoreSlot& s : g_slots) s = StoreSlot{};
  if (signature) {
    std::memcpy(g_signature, signature, 4);
    g_signature[4] = 0;
  }
  BRAM_setport(0);
  BRAM_freescan();
}

std::uint32_t BRAM_savesize(const BramLayout* layout) {
  if (!layout || (layout->count && !layout->items)) return 0;
  // Adds in 64 bits so that large item sizes do not wrap before the limit is tested. Items of 100
  // and 50 bytes give 12 + 112 + 62 = 186.
  std::uint64_t size = BRAM_HEADER;
  for (std::uint32_t i = 0; i < layout->count; i++) size += BRAM_HEADER + std::uint64_t{layout->items[i].size};
  return size > 0x7FFFFFFFu ? 0 : static_cast<std::uint32_t>(size);
}

int BRAM_create(const BramLayout* layout) {
  const std::uint32_t size = BRAM_savesize(layout);
  if (size == 0) {
    errorf("BRAM_create - BAD STORE LAYOUT\n");
    return -1;
  }
  int slot = -1;
  for (int i = 0; i < BRAM_SLOTS; i++)
    if (!g_slots[i].block) {
      slot = i;
      break;
    }
  if (slot < 0) {
    errorf("BRAM_create - ALL %d STORE SLOTS ARE IN USE\n", BRAM_SLOTS);
    return -1;
  }
  void* block = GMEM_alloc(0, size);
  if (block == GMEM_FAILED) {
    errorf("BRAM_create - OUT OF MEMORY FOR A STORE OF %u BYTES\n", size);
    return -1;
  }
  // The slot is filled in before any chunk is added, because BRAM_addchunk finds the store through
  // slotof, which needs a block.
  StoreSlot& s = g_slots[slot];
  s.layout = layout;
  s.block = static_cast<std::uint8_t*>(block);
  s.size = size;
  std::memset(s.block, 0, size);
  std::memcpy(s.block, g_signature, 4);
  wr(s.block + 4, size);
  // All space behind the header starts as one free chunk. The items need exactly that much, so
  // each leaves either nothing or enough for the next item with its header.
  if (size > BRAM_HEADER) setchunk(s.block + BRAM_HEADER, kFree, size - BRAM_HEADER);
  for (std::uint32_t i = 0; i < layout->count; i++) {
    if (BRAM_addchunk(layout->items[i].tag, layout->items[i].size, slot) && layout->items[i].init)
      layout->items[i].init(&layout->items[i]);
  }
  // Comes after the init callbacks, so that whatever they put in the store is in the header sum
  // and does not count as a change.
  refreshheader(&s);
  s.changed = 0;
  return slot;
}

// Drops the contents without looking at the changed flag; a caller that wants them kept saves
// first.
void BRAM_close(int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return;
  GMEM_free(0, s->block);
  *s = StoreSlot{};
}

// Nothing is copied until every check has passed. A null layout skips the comparison with the
// store's size.
int BRAM_loadimage(std::span<const std::uint8_t> image, int slot, const BramLayout* layout, int flags) {
  StoreSlot* s = slotof(slot);
  int r = BRAM_FAILED;
  if (!s) {
    errorf("BRAM_load - NO STORE IN SLOT %d\n", slot);
  } else if (layout && BRAM_savesize(layout) != s->size) {
    errorf("BRAM_load - STORE IN SLOT %d IS NOT OF THIS LAYOUT\n", slot);
  } else if (validimage(image, s->size, flags)) {
    std::memcpy(s->block, image.data(), s->size);
    // With BRAM_LOADNOCHECKS also set, the header sum stays as the file had it until the next
    // save.
    if ((flags & BRAM_LOADREPAIRSUM) && !(flags & BRAM_LOADNOCHECKS)) refreshheader(s);
    r = BRAM_OK;
  }
  if (r != BRAM_OK && s && (flags & BRAM_LOADFREEONFAIL)) BRAM_close(slot);
  return r;
}

int BRAM_load(const BramDirEntry* entry, int slot, const BramLayout* layout, int flags) {
  StoreSlot* s = slotof(slot);
  if (!s || !entry) {
    if (s && (flags & BRAM_LOADFREEONFAIL)) BRAM_close(slot);
    return BRAM_FAILED;
  }
  // One byte more than the store is read, so that a longer file shows.
  std::vector<std::uint8_t> image(std::size_t{s->size} + 1);
  std::uint32_t got = 0;
  if (BRAM_readfile(entry, image.data(), static_cast<std::uint32_t>(image.size()), &got) != BRAM_OK) {
    if (flags & BRAM_LOADFREEONFAIL) BRAM_close(slot);
    return BRAM_FAILED;
  }
  // Cut to the bytes really read, so that a short file fails the length check instead of being
  // padded with zeros.
  image.resize(got);
  return BRAM_loadimage(image, slot, layout, flags);
}

int BRAM_save(BramFileRec* filerec, const BramLayout*, int) {
  StoreSlot* s = filerec ? slotof(filerec->slot) : nullptr;
  if (!s) return BRAM_FAILED;
  // Chunk calls leave the header sum alone, so it has to be recomputed before the block is
  // written. The chunks' own sums go out as they stand.
  refreshheader(s);
  filerec->size = s->size;
  filerec->signaturetail = reinterpret_cast<const char*>(g_signature) + 4;
  const int r = BRAM_writefile(filerec, s->block);
  // A save that failed leaves the store marked as changed.
  if (r == BRAM_OK) s->changed = 0;
  return r;
}

// The pointer leads into the block itself and is good until the chunk is deleted, another image is
// loaded or the store is closed. After writing through it, call BRAM_touchchunk; otherwise the
// chunk's sum no longer matches and BRAM_readchunk would zero the body.
void* BRAM_findchunk(const char* tag, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return nullptr;
  const std::uint32_t at = findoffset(s, tag, false);
  return at ? s->block + at + BRAM_HEADER : nullptr;
}

std::uint32_t BRAM_chunksize(const char* tag, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return 0;
  const std::uint32_t at = findoffset(s, tag, false);
  return at ? rd(s->block + at + 4) - BRAM_HEADER : 0;
}

// Copies the whole body, so buffer must have room for BRAM_chunksize bytes.
int BRAM_readchunk(const char* tag, void* buffer, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s || !buffer) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t size = rd(s->block + at + 4);
  std::uint8_t* body = s->block + at + BRAM_HEADER;
  if (rd(s->block + at + 8) != bytesum(body, size - BRAM_HEADER)) {
    // Its owner gets zeros and treats them as freshly initialised; the
    // store is zeroed too (with the sum of zeros), so that no later save
    // carries the damaged bytes on.
    errorf("BRAM_readchunk - CHUNK '%.4s' OF STORE %d IS DAMAGED\n", reinterpret_cast<const char*>(s->block + at),
           slot);
    std::memset(body, 0, size - BRAM_HEADER);
    wr(s->block + at + 8, 0);
  }
  std::memcpy(buffer, body, size - BRAM_HEADER);
  return BRAM_FOUND;
}

// Takes as many bytes from buffer as the chunk's body holds, whatever the caller meant to write; a
// different length needs BRAM_resizechunk first.
int BRAM_writechunk(const char* tag, const void* buffer, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s || !buffer) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t size = rd(s->block + at + 4);
  std::memcpy(s->block + at + BRAM_HEADER, buffer, size - BRAM_HEADER);
  wr(s->block + at + 8, bytesum(s->block + at + BRAM_HEADER, size - BRAM_HEADER));
  s->changed = 1;
  return BRAM_FOUND;
}

void BRAM_clearchunk(const char* tag, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return;
  std::memset(s->block + at + BRAM_HEADER, 0, rd(s->block + at + 4) - BRAM_HEADER);
  wr(s->block + at + 8, 0);
  s->changed = 1;
}

// Accepts the body as it now stands by storing its current sum, for changes made in place.
int BRAM_touchchunk(const char* tag, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t size = rd(s->block + at + 4);
  wr(s->block + at + 8, bytesum(s->block + at + BRAM_HEADER, size - BRAM_HEADER));
  s->changed = 1;
  return BRAM_FOUND;
}

// Carves the new chunk from the front of the first free chunk and tries no other. With 100 free
// bytes, a body of 40 needs 52 and leaves a free chunk of 48; a body of 80 needs 92 and is
// refused, as 8 bytes cannot hold a header.
int BRAM_addchunk(const char* tag, std::uint32_t size, int slot) {
  StoreSlot* s = slotof(slot);
  // The limit keeps the sum of size and header from wrapping.
  if (!s || size > 0x7FFFFFFFu - BRAM_HEADER) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, "FREE", true);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t freesize = rd(s->block + at + 4);
  const std::uint32_t need = size + BRAM_HEADER;
  if (freesize < need) return BRAM_NOTFOUND;
  const std::uint32_t rest = freesize - need;
  // Left-over bytes too few to hold a chunk header could not be walked.
  if (rest > 0 && rest < BRAM_HEADER) {
    errorf("BRAM_addchunk - %u BYTES WOULD BE LEFT OVER\n", rest);
    return BRAM_NOTFOUND;
  }
  char t[4];
  tag4(tag, t);
  setchunk(s->block + at, t, need);
  if (rest) setchunk(s->block + at + need, kFree, rest);
  return BRAM_FOUND;
}

// The chunk keeps its offset, so only free space directly behind it can help it grow. With 52
// bytes in the chunk and 60 free behind it, a body of 70 needs 82 of the 112 and leaves a free
// chunk of 30.
int BRAM_resizechunk(const char* tag, std::uint32_t size, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s || size > 0x7FFFFFFFu - BRAM_HEADER) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t old = rd(s->block + at + 4);
  const std::uint32_t want = size + BRAM_HEADER;
  const std::uint32_t next = at + old;
  const bool freenext = next < s->size && s->size - next >= BRAM_HEADER &&
                        std::memcmp(s->block + next, kFree, 4) == 0;
  const std::uint32_t freesize = freenext ? rd(s->block + next + 4) : 0;
  // Room behind the chunk after the change: free space (with the chunk's
  // freed tail) or what is taken from it.
  const std::uint64_t room = std::uint64_t{old} + freesize;
  if (want > room) return BRAM_NOTFOUND;
  const std::uint32_t rest = static_cast<std::uint32_t>(room - want);
  // Applies to shrinking too: with no free chunk behind it, a 52-byte chunk cannot become 47,
  // because the 5 bytes freed could not carry a header.
  if (rest > 0 && rest < BRAM_HEADER) return BRAM_NOTFOUND;
  // The chunk and the free space behind it are rewritten as the chunk at
  // its new size and, when room is left, one free chunk after it.
  if (want > old) std::memset(s->block + next, 0, want - old);
  if (want < old) std::memset(s->block + at + want, 0, old - want);
  // When the chunk does not grow, the old free header would end up inside the new, larger free
  // chunk, so it is wiped first.
  if (freenext && want <= old) std::memset(s->block + next, 0, BRAM_HEADER);
  wr(s->block + at + 4, want);
  // Taken after the added bytes were zeroed, so the sum matches the body at its new length.
  wr(s->block + at + 8, bytesum(s->block + at + BRAM_HEADER, size));
  if (rest) {
    std::memset(s->block + at + want, 0, BRAM_HEADER);
    setchunk(s->block + at + want, kFree, rest);
  }
  s->changed = 1;
  return BRAM_FOUND;
}

int BRAM_deletechunk(const char* tag, int slot) {
  StoreSlot* s = slotof(slot);
  if (!s) return BRAM_NOTFOUND;
  const std::uint32_t at = findoffset(s, tag, false);
  if (!at) return BRAM_NOTFOUND;
  const std::uint32_t size = rd(s->block + at + 4);
  std::memset(s->block + at + BRAM_HEADER, 0, size - BRAM_HEADER);
  setchunk(s->block + at, kFree, size);
  // Merging keeps free space in one piece, which matters because BRAM_addchunk looks at just the
  // first free chunk and BRAM_resizechunk at just the one behind.
  mergefree(s, at);
  // A free chunk right in front takes this one in.
  std::uint32_t prev = 0;
  // Chunks hold no link backwards, so the one in front is found by walking up to this offset. It
  // stays 0 when the deleted chunk is the first.
  walk(s->block, s->size, [&](std::uint32_t c) {
    if (c == at) return true;
    prev = c;
    return false;
  });
  if (prev && std::memcmp(s->block + prev, kFree, 4) == 0) mergefree(s, prev);
  s->changed = 1;
  return BRAM_FOUND;
}

// Gives 0 for a slot without a store as well as for an unchanged one.
int BRAM_ischanged(int slot) {
  StoreSlot* s = slotof(slot);
  return s ? s->changed : 0;
}

// A view for reading; its header sum may lag behind the chunks until the next save.
const std::uint8_t* BRAM_block(int slot) {
  StoreSlot* s = slotof(slot);
  return s ? s->block : nullptr;
}

std::uint32_t BRAM_storesize(int slot) {
  StoreSlot* s = slotof(slot);
  return s ? s->size : 0;
}
