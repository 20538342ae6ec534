/*
 * Serves numbered entries out of data files that begin with an index, keeping loaded entries in
 * memory until freed or their pack is closed. A handle names one slot of a fixed table: a file
 * pack, a pack nested in one of its entries, or a raw open file. Synchronous loads read and decode
 * on the calling thread; asynchronous ones queue a read and finish in loadcomplete on the I/O
 * thread. The threads meet in the atomic flags, request entries and load counts. PACK_init must
 * run first.
 */
#include "core/files/pack.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "core/debug.h"
#include "core/fatal.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/files/lz.h"
#include "core/files/paths.h"
#include "core/gmem.h"
#include "platform/clock.h"
#include "platform/files.h"

std::int32_t musicstream = -1;

namespace {

enum class Kind : std::uint8_t { Free, File, Nested, Raw };

struct PackEntry {
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t stored;
};

// A File slot owns its index, entry table and flags. A Nested slot owns none: its index points
// into the parent's loaded entry, entries and flags stay null, and file is a slot number. Check
// kind before using them.
struct PackSlot {
  Kind kind = Kind::Free;
  std::uint8_t* index = nullptr;  // raw index bytes (file pack) or the nested data
  // Null while an entry is not in memory; during an asynchronous load it already points at memory
  // still being filled.
  std::uint8_t** entries = nullptr;
  // Atomic because loadcomplete clears PACK_PENDING on the I/O thread while the game thread may
  // set other bits.
  std::atomic<std::uint8_t>* flags = nullptr;
  std::int32_t file = 0;  // file handle; for a nested pack the parent's slot
  std::uint32_t count = 0;
  const char* name = nullptr;
  std::atomic<std::uint32_t> readpos{0};
  std::atomic<std::uint32_t> pending{0};
  std::uint32_t filesize = 0;    // bytes of the file, or of the nested data
  std::uint32_t parententry = 0;  // nested: the entry of the parent
  std::uintptr_t rawa = 0;
  std::uint32_t rawb = 0;
};

struct LoadRequest {
  std::int32_t* target;
  int mode;
  std::uint16_t slot;
  // -1: free. The I/O thread frees a request when its read completes while
  // the game thread looks for a free one, so the word is atomic; it is
  // written last when a request is freed and first read when one is taken.
  std::atomic<std::int32_t> entry;
  std::uint8_t* buffer;
  std::uint32_t id;
};

bool g_first = true;
PackSlot g_slots[PACK_SLOTS];
LoadRequest g_requests[PACK_REQUESTS];
std::atomic<std::int32_t> g_pending{0};
MemPool* g_reserve = nullptr;
std::uint32_t g_heapgeneration = 0;
// Signal for the next asynchronous load; loadasync takes and clears it, so it serves one load.
std::int32_t* g_signaltarget = nullptr;
int g_signalmode = 0;

// Zero bytes become 4, so an empty entry still gets a non-null pointer, as null in the entry table
// means not loaded.
void* heapalloc(std::size_t n) {
  void* p = GMEM_alloc(0, n ? n : 4);
  return p == GMEM_FAILED ? nullptr : p;
}

void heapfree(void* p) {
  if (p) GMEM_free(0, p);
}

// Byte by byte, so alignment and host byte order do not matter: hex bytes 10 02 00 00 give 0x210,
// or 528.
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

PackEntry entryof(const PackSlot& s, std::uint32_t entry) {
  const std::uint8_t* p = s.index + PACK_ENTRYBYTES * entry;
  return PackEntry{le32(p), le32(p + 4), le32(p + 8)};
}

// Plain means the stored word is 0 or, without its top bit, equals the size. For size 100,
// 0x80000064 is plain and 0x80000032 means 50 packed bytes.
bool isplain(const PackEntry& e) { return e.stored == 0 || (e.stored & 0x7FFFFFFFu) == e.size; }
std::uint32_t storedlength(const PackEntry& e) { return isplain(e) ? e.size : (e.stored & 0x7FFFFFFFu); }

const char* nameof(const PackSlot& s) { return s.name ? s.name : "(nested)"; }

// The slot of a handle of the given kind, or null (reported).
PackSlot* slotof(std::uint16_t handle, const char* routine) {
  const int slot = handle & 0x3FFF;
  // The handle's tag must match the slot's kind, so an untagged slot number reaches file packs
  // only.
  Kind want = Kind::File;
  if (handle != PACK_NONE) {
    if (handle & PACK_NESTED)
      want = Kind::Nested;
    else if (handle & PACK_RAW)
      want = Kind::Raw;
  }
  if (handle == PACK_NONE || slot >= PACK_SLOTS || g_slots[slot].kind != want) {
    errorf("%s - INVALID PACK HANDLE %04X\n", routine, handle);
    return nullptr;
  }
  return &g_slots[slot];
}

PackSlot* entryslot(std::uint16_t handle, std::uint32_t entry, const char* routine) {
  PackSlot* s = slotof(handle, routine);
  if (!s) return nullptr;
  if (s->kind == Kind::Raw || entry >= s->count) {
    errorf("%s - NO ENTRY %u IN PACK '%s'\n", routine, entry, nameof(*s));
    return nullptr;
  }
  return s;
}

// The damaged entries already named to the user, by data file and entry:
// a damaged entry is asked for again and again, but the user hears of it
// once. Completions of asynchronous reads name them from the I/O thread.
std::mutex g_toldlock;
std::set<std::pair<std::string, std::uint32_t>> g_told;

// Names a damaged entry on standard error, once per data file and entry:
// the diagnostics reach only a log, and the user must learn that his data
// files are damaged.
void telldamaged(const PackSlot& s, std::uint32_t entry) {
  {
    std::lock_guard lock(g_toldlock);
    if (!g_told.emplace(nameof(s), entry).second) return;
  }
  std::fprintf(stderr, "Tolvar Football: entry %u of the data file '%s' is damaged and cannot be used\n", entry,
               nameof(s));
}

// Whether an entry's stored bytes lie inside the file.
bool entryfits(const PackSlot& s, std::uint32_t entry, const char* routine) {
  const PackEntry e = entryof(s, entry);
  // Summed in 64 bits because 32 would wrap: offset 0xFFFFFFF0 plus 0x20 stored bytes would give
  // 0x10 and pass.
  const std::uint64_t end = std::uint64_t{e.offset} + storedlength(e);
  if (end > s.filesize || e.size > 0x7FFFFFFFu) {
    errorf("%s - ENTRY %u OF '%s' LIES PAST THE END OF THE FILE\n", routine, entry, nameof(s));
    telldamaged(s, entry);
    return false;
  }
  return true;
}

// Must not run on the I/O thread: loadcomplete lowers the count there, so the wait would never
// end.
void waitpending() {
  while (g_pending.load() != 0) plat::spin_pause();
}

// Reads count bytes at offset; a short read reopens the file by name and
// tries again (a medium that comes and goes), asking the user after a few
// tries in a row.
bool readwithreopen(PackSlot& s, std::uint32_t offset, void* buffer, std::uint32_t count) {
  // Failures one and two reopen the file silently, the third asks the user, and a retry answer
  // starts the count again.
  int tries = 0;
  for (;;) {
    if (FILE_read(s.file, offset, buffer, count, PACK_SYNCPRIORITY) == count) break;
    if (++tries >= 3) {
      if (IO_errorbox(IO_DRIVECDROM, IO_ERRREAD) != IO_ANSWERRETRY) {
        IO_fatal();
        return false;
      }
      tries = 0;
    }
    FILE_close(s.file, PACK_SYNCPRIORITY);
    s.file = PACK_openfile(s.name, 1);
    if (!s.file) return false;
  }
  s.readpos.store(offset + count);
  return true;
}

// Decodes stored pieces from `src` (already in memory) into the entry.
bool decodepieces(std::uint8_t* memory, const std::uint8_t* src, std::uint32_t stored, std::uint32_t size) {
  // The output position carries over, since matches reach back into earlier pieces. With 4096-byte
  // pieces, 10000 stored bytes go in as 4096, 4096 and 1808.
  std::int32_t pos = 0;
  for (std::uint32_t at = 0; at < stored; at += PACK_PIECE) {
    const std::uint32_t piece = std::min(PACK_PIECE, stored - at);
    pos = LZ_decompress(memory, src + at, pos, LZ_PACKWINDOW, piece * 8, static_cast<std::int32_t>(size));
    if (pos < 0) return false;
  }
  return static_cast<std::uint32_t>(pos) == size;
}

// Loads an entry at once into memory (size bytes), or just `limit` bytes of
// a plain entry.
bool loadnow(PackSlot& s, std::uint32_t entry, std::uint8_t* memory, std::uint32_t limit, const char* routine) {
  if (!entryfits(s, entry, routine)) return false;
  const PackEntry e = entryof(s, entry);
  if (isplain(e)) return readwithreopen(s, e.offset, memory, std::min(limit, e.size));
  const std::uint32_t stored = storedlength(e);
  // One piece-sized buffer is enough, as each piece is decoded before the next is read.
  auto* temp = static_cast<std::uint8_t*>(heapalloc(PACK_PIECE));
  if (!temp) {
    errorf("%s - OUT OF MEMORY\n", routine);
    return false;
  }
  s.readpos.store(e.offset);
  std::int32_t pos = 0;
  bool ok = true;
  for (std::uint32_t at = 0; at < stored && ok; at += PACK_PIECE) {
    const std::uint32_t piece = std::min(PACK_PIECE, stored - at);
    ok = readwithreopen(s, e.offset + at, temp, piece);
    if (ok) pos = LZ_decompress(memory, temp, pos, LZ_PACKWINDOW, piece * 8, static_cast<std::int32_t>(e.size));
    if (pos < 0) ok = false;
  }
  heapfree(temp);
  if (ok && static_cast<std::uint32_t>(pos) != e.size) ok = false;
  if (!ok) {
    errorf("%s - ENTRY %u OF '%s' IS DAMAGED\n", routine, entry, nameof(s));
    telldamaged(s, entry);
  }
  return ok;
}

// Runs on the I/O thread once a read ends. It settles the entry's memory first, then signals the
// target, drops PACK_PENDING, frees the request and last lowers the counts, so whoever sees a
// later step can rely on the earlier ones.
void loadcomplete(std::uint32_t id, int result, void* context) {
  auto* q = static_cast<LoadRequest*>(context);
  PackSlot& s = g_slots[q->slot];
  const auto entry = static_cast<std::uint32_t>(q->entry.load());
  const PackEntry e = entryof(s, entry);
  std::uint8_t* memory = s.entries[entry];
  const std::int64_t moved = FILE_completeop(id);
  bool ok = result == 1;
  // Plain bytes went straight into the entry's memory, so the length alone is checked; packed
  // bytes came into q->buffer, freed here whether they decode or not.
  if (isplain(e)) {
    if (ok && moved != e.size) ok = false;
  } else {
    if (ok && moved != storedlength(e)) ok = false;
    if (ok) ok = decodepieces(memory, q->buffer, storedlength(e), e.size);
    heapfree(q->buffer);
  }
  if (result == -1) {
    errorf("PACK_loadcomplete - THE READ OF ENTRY %u OF '%s' WAS CANCELLED\n", entry, nameof(s));
    // A cancelled or failed load leaves zeros rather than half-written data, and the entry then
    // counts as loaded.
    std::memset(memory, 0, e.size);
  } else if (!ok) {
    errorf("PACK_loadcomplete - ENTRY %u OF '%s' COULD NOT BE LOADED\n", entry, nameof(s));
    if (!isplain(e)) telldamaged(s, entry);
    std::memset(memory, 0, e.size);
  }
  if (q->target) {
    // The target is an ordinary integer another thread may watch, hence atomic_ref. Failed loads
    // signal too, so a caller counting completions is not left waiting.
    std::atomic_ref<std::int32_t> t(*q->target);
    if (q->mode == PACK_SIGNALCOUNT) t.fetch_add(1);
    if (q->mode == PACK_SIGNALCLEAR) t.store(0);
  }
  s.readpos.fetch_add(static_cast<std::uint32_t>(std::max<std::int64_t>(moved, 0)));
  s.flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_PENDING));
  q->buffer = nullptr;
  q->target = nullptr;
  q->entry = -1;
  // Last: once the count is down, the slot may be closed and freed.
  s.pending.fetch_sub(1);
  g_pending.fetch_sub(1);
}

// Starts an asynchronous load of an entry into its memory.
bool loadasync(std::uint16_t slotnum, std::uint32_t entry, const char* routine) {
  PackSlot& s = g_slots[slotnum];
  std::int32_t* target = g_signaltarget;
  const int mode = g_signalmode;
  g_signaltarget = nullptr;
  g_signalmode = 0;
  if (!entryfits(s, entry, routine)) return false;
  LoadRequest* q = nullptr;
  for (LoadRequest& r : g_requests)
    if (r.entry.load() < 0) {
      q = &r;
      break;
    }
  if (!q) {
    errorf("%s - NO FREE LOAD REQUEST (%d LOADS OUTSTANDING)\n", routine, PACK_REQUESTS);
    return false;
  }
  const PackEntry e = entryof(s, entry);
  // The callers have put the destination in the entry table. A packed entry needs a second block
  // for all its stored bytes, as decoding waits for the whole read.
  std::uint8_t* buffer = s.entries[entry];
  if (!isplain(e)) {
    buffer = static_cast<std::uint8_t*>(heapalloc(storedlength(e)));
    if (!buffer) {
      errorf("%s - OUT OF MEMORY\n", routine);
      return false;
    }
  }
  q->target = target;
  q->mode = mode;
  q->slot = slotnum;
  q->entry = static_cast<std::int32_t>(entry);
  q->buffer = buffer;
  // Set before queuing, so that loadcomplete's clearing cannot come first.
  s.flags[entry].fetch_or(PACK_PENDING);
  s.readpos.store(e.offset);
  const std::uint32_t id =
      FILE_queueread(s.file, e.offset, buffer, storedlength(e), PACK_ASYNCPRIORITY, q);
  if (!id) {
    errorf("%s - COULD NOT QUEUE THE READ OF ENTRY %u\n", routine, entry);
    s.flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_PENDING));
    if (!isplain(e)) heapfree(buffer);
    q->entry = -1;
    return false;
  }
  q->id = id;
  // Counted before the callback is attached; otherwise loadcomplete could lower the counts first
  // and waitpending could see 0 too early.
  g_pending.fetch_add(1);
  s.pending.fetch_add(1);
  FILE_callbackop(id, loadcomplete);
  return true;
}

void clearslot(PackSlot& s) {
  s.kind = Kind::Free;
  s.index = nullptr;
  s.entries = nullptr;
  s.flags = nullptr;
  s.file = 0;
  s.count = 0;
  s.name = nullptr;
  s.readpos.store(0);
  s.pending.store(0);
  s.filesize = 0;
  s.parententry = 0;
  s.rawa = 0;
  s.rawb = 0;
}

int freeslot() {
  for (int i = 0; i < PACK_SLOTS; i++)
    if (g_slots[i].kind == Kind::Free) return i;
  return -1;
}

std::uint16_t handleof(int slot) {
  switch (g_slots[slot].kind) {
    case Kind::Nested: return static_cast<std::uint16_t>(slot | PACK_NESTED);
    case Kind::Raw: return static_cast<std::uint16_t>(slot | PACK_RAW);
    default: return static_cast<std::uint16_t>(slot);
  }
}

// path must hold FILE_MAXPATH + 1 bytes, the last for the closing zero, and is written only on
// success.
bool tryfolder(const char* base, const char* folder, const char* name, char* path) {
  const std::string full = std::string(base) + folder + name;
  if (full.size() > FILE_MAXPATH || !FILE_exists(full.c_str(), PACK_SYNCPRIORITY)) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

}  // namespace

// Waits for loads, closes what is open, renews the reserve pool and clears requests and signal.
// After a change of heap generation the slots are only forgotten, as their blocks no longer exist
// to be freed.
void PACK_init(int count) {
  // Blocks of an earlier life of the game heap are gone with it.
  if (g_heapgeneration != GMEM_generation()) {
    g_first = true;
    g_reserve = nullptr;
    g_heapgeneration = GMEM_generation();
  }
  {
    // A new start names each damaged entry again.
    std::lock_guard lock(g_toldlock);
    g_told.clear();
  }
  if (g_first) {
    for (PackSlot& s : g_slots) clearslot(s);
    // Static storage starts at 0, which would read as busy with entry 0, so -1 must be written
    // before the first load.
    for (LoadRequest& r : g_requests) r.entry = -1;
    g_first = false;
  }
  waitpending();
  // Nested packs first, so that their parents' entries are still there.
  for (int i = 0; i < PACK_SLOTS; i++)
    if (g_slots[i].kind == Kind::Nested) PACK_close(handleof(i));
  for (int i = 0; i < PACK_SLOTS; i++)
    if (g_slots[i].kind != Kind::Free) PACK_close(handleof(i));
  if (g_reserve) GMEM_destroypool(g_reserve);
  g_reserve = count > 0 ? GMEM_createpool(0, count, 22) : nullptr;
  g_pending.store(0);
  for (LoadRequest& r : g_requests) {
    r.target = nullptr;
    r.mode = 0;
    r.slot = 0;
    r.buffer = nullptr;
    r.id = 0;
    r.entry = -1;
  }
  g_signaltarget = nullptr;
  g_signalmode = 0;
  musicstream = -1;
}

// Reads the index but no entries. The caller gives the index length, which must be a nonzero
// multiple of PACK_ENTRYBYTES: with 12-byte records, 120 bytes make 10 entries.
std::uint16_t PACK_open(const char* name, std::uint32_t indexbytes) {
  waitpending();
  const int slot = freeslot();
  if (slot < 0) {
    errorf("PACK_open - NO FREE PACK SLOT FOR '%s' (%d OPEN)\n", name ? name : "", PACK_SLOTS);
    return PACK_NONE;
  }
  const std::uint32_t n = indexbytes / PACK_ENTRYBYTES;
  if (!name || n == 0 || indexbytes % PACK_ENTRYBYTES) {
    errorf("PACK_open - BAD INDEX LENGTH %u FOR '%s'\n", indexbytes, name ? name : "");
    return PACK_NONE;
  }
  PackSlot& s = g_slots[slot];
  s.name = name;
  s.file = PACK_openfile(name, 1);
  if (!s.file) {
    clearslot(s);
    return PACK_NONE;
  }
  s.filesize = FILE_size(s.file, PACK_SYNCPRIORITY);
  if (s.filesize < indexbytes) {
    errorf("PACK_open - '%s' IS SHORTER (%u BYTES) THAN ITS INDEX (%u BYTES)\n", name, s.filesize, indexbytes);
    FILE_close(s.file, PACK_SYNCPRIORITY);
    clearslot(s);
    return PACK_NONE;
  }
  s.index = static_cast<std::uint8_t*>(heapalloc(indexbytes));
  s.entries = static_cast<std::uint8_t**>(heapalloc(sizeof(std::uint8_t*) * n));
  s.flags = new (std::nothrow) std::atomic<std::uint8_t>[n];
  if (!s.index || !s.entries || !s.flags) {
    errorf("PACK_open - OUT OF MEMORY FOR THE INDEX OF '%s'\n", name);
    heapfree(s.index);
    heapfree(s.entries);
    delete[] s.flags;
    FILE_close(s.file, PACK_SYNCPRIORITY);
    clearslot(s);
    return PACK_NONE;
  }
  // From here PACK_close can undo the slot, so the null pointers and zero flags must be in place
  // before the index read, which may fail.
  s.kind = Kind::File;
  s.count = n;
  for (std::uint32_t i = 0; i < n; i++) {
    s.entries[i] = nullptr;
    s.flags[i].store(0);
  }
  if (!readwithreopen(s, 0, s.index, indexbytes)) {
    PACK_close(static_cast<std::uint16_t>(slot));
    return PACK_NONE;
  }
  return static_cast<std::uint16_t>(slot);
}

// Nothing is copied: the parent's entry is loaded and locked, and the new slot points into it.
// Closing the nested pack frees that entry.
std::uint16_t PACK_opennested(std::uint16_t parent, std::uint32_t entry) {
  PackSlot* p = entryslot(parent, entry, "PACK_opennested");
  if (!p) return PACK_NONE;
  if (p->kind != Kind::File) {
    errorf("PACK_opennested - A NESTED PACK MAY ONLY BE OPENED IN A FILE PACK\n");
    return PACK_NONE;
  }
  const int slot = freeslot();
  if (slot < 0) {
    errorf("PACK_opennested - NO FREE PACK SLOT (%d OPEN)\n", PACK_SLOTS);
    return PACK_NONE;
  }
  auto* data = static_cast<std::uint8_t*>(PACK_lockentry(parent, entry));
  if (!data) return PACK_NONE;
  const std::uint32_t size = entryof(*p, entry).size;
  // The first record's offset doubles as the index length, since the first entry follows the
  // index: 36 with 12-byte records means 3 entries.
  const std::uint32_t first = size >= 4 ? le32(data) : 0;
  if (first == 0 || first % PACK_ENTRYBYTES || first > size) {
    errorf("PACK_opennested - ENTRY %u OF '%s' IS NOT A PACK (INDEX %u BYTES IN %u)\n", entry, nameof(*p), first,
           size);
    return PACK_NONE;
  }
  // Makes PACK_freeentry close the nested slot before this memory goes.
  p->flags[entry].fetch_or(PACK_NESTEDOPEN);
  PackSlot& s = g_slots[slot];
  s.kind = Kind::Nested;
  s.index = data;
  s.file = parent & 0x3FFF;
  s.parententry = entry;
  s.count = first / PACK_ENTRYBYTES;
  s.filesize = size;
  return static_cast<std::uint16_t>(slot | PACK_NESTED);
}

std::uint16_t PACK_openraw(const char* name, std::uintptr_t a, std::uint32_t b) {
  waitpending();
  const int slot = freeslot();
  if (slot < 0) {
    errorf("PACK_openraw - NO FREE PACK SLOT FOR '%s' (%d OPEN)\n", name ? name : "", PACK_SLOTS);
    return PACK_NONE;
  }
  PackSlot& s = g_slots[slot];
  s.name = name;
  s.file = PACK_openfile(name, 1);
  if (!s.file) {
    clearslot(s);
    return PACK_NONE;
  }
  s.kind = Kind::Raw;
  s.rawa = a;
  s.rawb = b;
  return static_cast<std::uint16_t>(slot | PACK_RAW);
}

// Goes by the slot's own kind and ignores the handle's tag. Outstanding loads are waited for
// first, because loadcomplete still uses the slot and its memory.
std::uint16_t PACK_close(std::uint16_t handle) {
  waitpending();
  const int slot = handle & 0x3FFF;
  if (handle == PACK_NONE || slot >= PACK_SLOTS) return handle;
  PackSlot& s = g_slots[slot];
  switch (s.kind) {
    case Kind::Free:
      return handle;
    case Kind::Raw:
      FILE_close(s.file, PACK_SYNCPRIORITY);
      clearslot(s);
      break;
    case Kind::Nested: {
      PackSlot& parent = g_slots[s.file];
      const std::uint32_t entry = s.parententry;
      // Slot and flag are cleared before PACK_freeentry, which would otherwise look for this
      // nested pack to close it again.
      clearslot(s);
      if (parent.kind == Kind::File && entry < parent.count) {
        parent.flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_NESTEDOPEN));
        PACK_freeentry(static_cast<std::uint16_t>(&parent - g_slots), entry);
      }
      break;
    }
    case Kind::File: {
      // Nested packs living in this pack's entries go first: their data is
      // about to be freed.
      for (int i = 0; i < PACK_SLOTS; i++)
        if (g_slots[i].kind == Kind::Nested && g_slots[i].file == slot) PACK_close(handleof(i));
      FILE_close(s.file, PACK_SYNCPRIORITY);
      for (std::uint32_t i = s.count; i-- > 0;) {
        if (s.entries[i] && !(s.flags[i].load() & PACK_CALLERMEMORY)) heapfree(s.entries[i]);
      }
      heapfree(s.index);
      heapfree(s.entries);
      delete[] s.flags;
      clearslot(s);
      break;
    }
  }
  return handle;
}

// Searches by text from the highest slot down and returns the bare slot number, which is a file
// pack's handle; nested packs have no name.
std::uint16_t PACK_find(const char* name) {
  if (!name) return PACK_NONE;
  for (int i = PACK_SLOTS - 1; i >= 0; i--)
    if (g_slots[i].kind != Kind::Free && g_slots[i].name && std::strcmp(g_slots[i].name, name) == 0)
      return static_cast<std::uint16_t>(i);
  return PACK_NONE;
}

// Compares the address, not the text; this works because slots keep the pointer given at opening.
std::uint16_t PACK_findbyptr(const char* name) {
  if (!name) return PACK_NONE;
  for (int i = PACK_SLOTS - 1; i >= 0; i--)
    if (g_slots[i].kind != Kind::Free && g_slots[i].name == name) return static_cast<std::uint16_t>(i);
  return PACK_NONE;
}

const char* PACK_name(std::uint16_t slot) {
  const int i = slot & 0x3FFF;
  return i < PACK_SLOTS && g_slots[i].kind != Kind::Free ? g_slots[i].name : nullptr;
}

std::uint32_t PACK_entrycount(std::uint16_t handle) {
  PackSlot* s = slotof(handle, "PACK_entrycount");
  return s && s->kind != Kind::Raw ? s->count : 0;
}

std::uint32_t PACK_entrysize(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_entrysize");
  return s ? entryof(*s, entry).size : 0;
}

void* PACK_getentry(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_getentry");
  if (!s) return nullptr;
  if (s->kind == Kind::Nested) {
    // Nested entries are handed out in place and not decoded, so the bound uses size, not the
    // stored length.
    const PackEntry e = entryof(*s, entry);
    if (std::uint64_t{e.offset} + e.size > s->filesize) {
      errorf("PACK_getentry - NESTED ENTRY %u LIES PAST THE END OF ITS PACK\n", entry);
      telldamaged(*s, entry);
      return nullptr;
    }
    return s->index + e.offset;
  }
  if (s->entries[entry]) return s->entries[entry];
  s->flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_LOCKED));
  if (!entryfits(*s, entry, "PACK_getentry")) return nullptr;
  const std::uint32_t size = entryof(*s, entry).size;
  auto* memory = static_cast<std::uint8_t*>(heapalloc(size));
  if (!memory) {
    errorf("PACK_getentry - OUT OF MEMORY FOR ENTRY %u OF '%s' (%u BYTES)\n", entry, nameof(*s), size);
    return nullptr;
  }
  if (!loadnow(*s, entry, memory, size, "PACK_getentry")) {
    heapfree(memory);
    return nullptr;
  }
  // Entered after the load, so a failure leaves null and the next call tries again.
  s->entries[entry] = memory;
  return memory;
}

void* PACK_lockentry(std::uint16_t handle, std::uint32_t entry) {
  void* p = PACK_getentry(handle, entry);
  // Untagged, the handle is the slot number itself. Nested slots have no flags, so their entries
  // are not locked.
  if (p && !(handle & (PACK_NESTED | PACK_RAW))) g_slots[handle].flags[entry].fetch_or(PACK_LOCKED);
  return p;
}

// PACK_LOCKED does not prevent freeing. Nested entries are ignored, as their memory is part of the
// parent's entry.
void PACK_freeentry(std::uint16_t handle, std::uint32_t entry) {
  if (handle != PACK_NONE && (handle & PACK_NESTED)) return;
  PackSlot* s = entryslot(handle, entry, "PACK_freeentry");
  if (!s || !s->entries[entry]) return;
  const std::uint8_t f = s->flags[entry].load();
  if (f & PACK_PENDING) {
    errorf("PACK_freeentry - ENTRY %u OF '%s' IS STILL LOADING\n", entry, nameof(*s));
    return;
  }
  if (f & PACK_NESTEDOPEN) {
    for (int i = 0; i < PACK_SLOTS; i++)
      if (g_slots[i].kind == Kind::Nested && g_slots[i].index == s->entries[entry]) {
        // PACK_close drops the flag and calls back here, and that inner call frees the entry.
        PACK_close(handleof(i));
        return;
      }
  }
  if (!(f & PACK_CALLERMEMORY)) heapfree(s->entries[entry]);
  s->entries[entry] = nullptr;
  s->flags[entry].store(0);
}

// Makes the caller's buffer the entry's memory. It must hold the full unpacked size and stay valid
// while the entry points at it, as PACK_getentry hands it out.
int PACK_readentry(std::uint16_t handle, std::uint32_t entry, void* buffer) {
  PackSlot* s = entryslot(handle, entry, "PACK_readentry");
  if (!s || s->kind != Kind::File || !buffer) return 0;
  if (s->flags[entry].load() & PACK_PENDING) {
    errorf("PACK_readentry - ENTRY %u OF '%s' IS STILL LOADING\n", entry, nameof(*s));
    return 0;
  }
  if (!loadnow(*s, entry, static_cast<std::uint8_t*>(buffer), entryof(*s, entry).size, "PACK_readentry")) return 0;
  // The old block goes only after a successful load, and not if it is the same buffer or a
  // caller's.
  if (s->entries[entry] && s->entries[entry] != buffer && !(s->flags[entry].load() & PACK_CALLERMEMORY))
    heapfree(s->entries[entry]);
  s->entries[entry] = static_cast<std::uint8_t*>(buffer);
  s->flags[entry].fetch_or(PACK_LOCKED | PACK_CALLERMEMORY);
  return 1;
}

// Loaded through PACK_readentry, the block counts as caller memory: the pack does not free it. The
// entry keeps pointing at it, so call PACK_freeentry before freeing the block.
void* PACK_loadentrycopy(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_loadentrycopy");
  if (!s || s->kind != Kind::File) return nullptr;
  void* block = heapalloc(entryof(*s, entry).size);
  if (!block) {
    errorf("PACK_loadentrycopy - OUT OF MEMORY\n");
    return nullptr;
  }
  if (!PACK_readentry(handle, entry, block)) {
    heapfree(block);
    return nullptr;
  }
  return block;
}

// count limits plain entries only: 100 bytes asked of a 40-byte entry read 40. A packed entry is
// decoded whole, so the buffer must hold its full size.
int PACK_readentrysize(std::uint16_t handle, std::uint32_t entry, void* buffer, std::uint32_t count) {
  PackSlot* s = entryslot(handle, entry, "PACK_readentrysize");
  if (!s || s->kind != Kind::File || !buffer) return 0;
  if (s->flags[entry].load() & PACK_PENDING) {
    errorf("PACK_readentrysize - ENTRY %u OF '%s' IS STILL LOADING\n", entry, nameof(*s));
    return 0;
  }
  if (!loadnow(*s, entry, static_cast<std::uint8_t*>(buffer), count, "PACK_readentrysize")) return 0;
  if (s->entries[entry] && s->entries[entry] != buffer && !(s->flags[entry].load() & PACK_CALLERMEMORY))
    heapfree(s->entries[entry]);
  s->entries[entry] = static_cast<std::uint8_t*>(buffer);
  s->flags[entry].fetch_or(PACK_LOCKED);
  return 1;
}

// Neither frees the old block nor touches the flags; whether the pack frees the new one depends on
// PACK_CALLERMEMORY as it stands.
void PACK_setentry(std::uint16_t handle, std::uint32_t entry, void* pointer) {
  PackSlot* s = entryslot(handle, entry, "PACK_setentry");
  if (s && s->kind == Kind::File) s->entries[entry] = static_cast<std::uint8_t*>(pointer);
}

void PACK_lock(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_lock");
  if (s && s->kind == Kind::File) s->flags[entry].fetch_or(PACK_LOCKED);
}

void PACK_unlock(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_unlock");
  if (s && s->kind == Kind::File) s->flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_LOCKED));
}

// Applies to the next load that reaches loadasync. On completion PACK_SIGNALCOUNT adds 1 to the
// target and PACK_SIGNALCLEAR stores 0; the target must stay valid until then.
void PACK_setloadsignal(int mode, std::int32_t* target) {
  g_signalmode = mode;
  g_signaltarget = target;
}

int PACK_readentryasync(std::uint16_t handle, std::uint32_t entry, void* buffer) {
  PackSlot* s = entryslot(handle, entry, "PACK_readentryasync");
  if (!s || s->kind != Kind::File || !buffer) return 0;
  if (s->flags[entry].load() & PACK_PENDING) {
    errorf("PACK_readentryasync - ENTRY %u OF '%s' IS ALREADY LOADING\n", entry, nameof(*s));
    return 0;
  }
  std::uint8_t* old = s->entries[entry];
  const bool oldmine = old && old != buffer && !(s->flags[entry].load() & PACK_CALLERMEMORY);
  // loadasync and loadcomplete find the destination in the entry table, so the buffer goes in
  // first; the old pointer returns if the load cannot start.
  s->entries[entry] = static_cast<std::uint8_t*>(buffer);
  if (!loadasync(static_cast<std::uint16_t>(handle & 0x3FFF), entry, "PACK_readentryasync")) {
    s->entries[entry] = old;
    return 0;
  }
  if (oldmine) heapfree(old);
  s->flags[entry].fetch_or(PACK_LOCKED | PACK_CALLERMEMORY);
  return 1;
}

// Returns the memory before it is filled; wait for PACK_LOADED from PACK_entrystate. A repeated
// call during the load gives the same pointer and queues nothing.
void* PACK_getentryasync(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_getentryasync");
  if (!s) return nullptr;
  if (s->kind == Kind::Nested) return PACK_getentry(handle, entry);
  if (s->entries[entry]) return s->entries[entry];
  s->flags[entry].fetch_and(static_cast<std::uint8_t>(~PACK_LOCKED));
  if (!entryfits(*s, entry, "PACK_getentryasync")) return nullptr;
  auto* memory = static_cast<std::uint8_t*>(heapalloc(entryof(*s, entry).size));
  if (!memory) {
    errorf("PACK_getentryasync - OUT OF MEMORY FOR ENTRY %u OF '%s'\n", entry, nameof(*s));
    return nullptr;
  }
  s->entries[entry] = memory;
  if (!loadasync(static_cast<std::uint16_t>(handle & 0x3FFF), entry, "PACK_getentryasync")) {
    s->entries[entry] = nullptr;
    heapfree(memory);
    return nullptr;
  }
  return memory;
}

void* PACK_lockentryasync(std::uint16_t handle, std::uint32_t entry) {
  void* p = PACK_getentryasync(handle, entry);
  if (p && !(handle & (PACK_NESTED | PACK_RAW))) g_slots[handle].flags[entry].fetch_or(PACK_LOCKED);
  return p;
}

// PACK_LOADED is worked out here from memory present and no load running: an entry locked while
// loading reads PACK_LOCKED with PACK_PENDING, later PACK_LOCKED with PACK_LOADED.
std::uint32_t PACK_entrystate(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_entrystate");
  if (!s) return 0;
  if (s->kind == Kind::Nested) return PACK_LOADED;
  const std::uint32_t f = s->flags[entry].load();
  if (!(f & PACK_PENDING) && s->entries[entry]) return f | PACK_LOADED;
  return f;
}

// 1 means a request was found, not that the cancel took effect; the entry stays pending until
// loadcomplete has run.
int PACK_cancelentry(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_cancelentry");
  if (!s || s->kind == Kind::Nested || !(s->flags[entry].load() & PACK_PENDING)) return 0;
  const auto slotnum = static_cast<std::uint16_t>(handle & 0x3FFF);
  for (const LoadRequest& r : g_requests)
    if (r.slot == slotnum && r.entry.load() == static_cast<std::int32_t>(entry)) {
      // Should the read have finished meanwhile, the device no longer
      // knows the operation and the cancel does nothing.
      FILE_cancel(r.id);
      return 1;
    }
  return 0;
}

// Mode 1 polls the number of outstanding loads; other modes block until it is 0.
int PACK_waitloads(int mode) {
  if (mode == 1) return g_pending.load();
  waitpending();
  return 0;
}

// Reads the entry from the file again and decodes it over its present memory, which must hold the
// full unpacked size. Plain entries are refused.
int PACK_decodeentry(std::uint16_t handle, std::uint32_t entry) {
  PackSlot* s = entryslot(handle, entry, "PACK_decodeentry");
  if (!s || s->kind != Kind::File || !s->entries[entry]) return 0;
  if (isplain(entryof(*s, entry)) || (s->flags[entry].load() & PACK_PENDING)) return 0;
  return loadnow(*s, entry, s->entries[entry], entryof(*s, entry).size, "PACK_decodeentry") ? 1 : 0;
}

int PACK_findfile(const char* name, char* path) {
  if (!name || !path) return 0;
  path[0] = 0;
  for (const char* folder : datafolders)
    if (tryfolder(IO_datafolder(), folder, name, path)) return 1;
  // The returned string must be freed here. An empty one leads to one disc search, after which the
  // root is asked for again.
  char* root = IO_discroot();
  if (root && !root[0]) {
    GMEM_free(0, root);
    IO_finddisc(IO_DISCLABEL);
    root = IO_discroot();
  }
  if (!root) return 0;
  int found = 0;
  if (root[0])
    for (const char* folder : discfolders)
      if (tryfolder(root, folder, name, path)) {
        found = 1;
        break;
      }
  GMEM_free(0, root);
  return found;
}

// Repeats until the file opens or the user gives up, so 0 comes back only after IO_fatal.
std::int32_t PACK_openfile(const char* name, int mode) {
  for (;;) {
    char path[FILE_MAXPATH + 1];
    std::int32_t handle = 0;
    if (PACK_findfile(name, path) && FILE_open(path, mode == 1 ? FILE_OPENREAD : 0, PACK_SYNCPRIORITY, &handle)) {
      std::uint8_t probe;
      // Reads the byte at offset 1 as a test, so a file under two bytes fails like a missing one.
      if (FILE_read(handle, 1, &probe, 1, PACK_SYNCPRIORITY) == 1) return handle;
      FILE_close(handle, PACK_SYNCPRIORITY);
    }
    errorf("PACK_openfile - CANNOT OPEN '%s'\n", name ? name : "");
    IO_setmissing(std::string("Missing: ") + (name ? name : "") + " in the program folder " + plat::program_folder() +
                  "/ (set it with --root) and on the data disc.");
    if (IO_errorbox(IO_DRIVECDROM, IO_ERROPEN) != IO_ANSWERRETRY) {
      IO_fatal();
      return 0;
    }
  }
}

// Adds base in place, so run it once per table. With stride 16, offset 4 and count 3 the fields at
// bytes 4, 20 and 36 change; base 0x1000 turns 0x20 into 0x1020.
void relocatepointers(void* records, std::uint32_t base, std::uint32_t stride, std::uint32_t count,
                      std::uint32_t offset) {
  auto* p = static_cast<std::uint8_t*>(records);
  if (!p) return;
  for (std::uint32_t i = 0; i < count; i++) {
    std::uint8_t* field = p + offset + std::size_t{stride} * i;
    std::uint32_t v;
    std::memcpy(&v, field, 4);
    v += base;
    std::memcpy(field, &v, 4);
  }
}
