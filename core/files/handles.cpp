/*
 * Keeps a table of slots, where a slot is a system file, a mapped view of one or a block of
 * memory, and hands out the complement of the slot's index as its handle. FH_open and
 * FH_openmemory take a slot under the table lock and fill it; later calls find it through slotof,
 * and transfers hold the lock of the slot's drive while they copy piece by piece. Where both locks
 * are held, the drive lock is taken first. FH_init makes the table, or the first slot taken makes
 * a default one, and FH_shutdown closes the open slots and drops the locks.
 */
#include "core/files/handles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "core/debug.h"
#include "core/files/paths.h"
#include "core/queue.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

struct FileSlot {
  // Atomic because slotof reads it without the table lock.
  std::atomic<std::uint8_t> inuse{0};
  std::uint8_t drive = 0;
  // 1 while FH_read is copying. FH_cancel sets it to 0 from another thread, and the read loop
  // stops before its next piece.
  std::atomic<std::uint8_t> transferring{0};
  plat::FileHandle file = plat::kNoFile;
  std::uint32_t flags = 0;
  std::uint32_t piece = 0;
  bool mapping = false;  // data is a view of the file
  // When set, reads and writes copy memory instead of calling the system. A block given to
  // FH_openmemory still belongs to its caller.
  std::uint8_t* data = nullptr;
  // The slot's own position; file transfers seek to it before each piece, so the system's file
  // pointer is not relied on.
  std::uint32_t position = 0;
  std::uint32_t size = 0;
};

constexpr int kDrives = 32;

std::mutex g_setup;  // guards creating the table lock
LockNode* g_tablelock = nullptr;
FileSlot* g_slots = nullptr;
int g_count = 0;
LockNode* g_drivelocks[kDrives] = {};
// Per thread, so a failure on one device's thread does not overwrite another's.
thread_local std::uint32_t t_error = 0;

// Handle -1 is slot 0 and -64 is slot 63. Null for zero or positive handles, for an index past the
// table and for a free slot.
FileSlot* slotof(std::int32_t handle) {
  if (handle >= 0 || !g_slots) return nullptr;
  const std::int64_t index = ~static_cast<std::int64_t>(handle);
  if (index >= g_count) return nullptr;
  FileSlot* s = &g_slots[index];
  return s->inuse.load() ? s : nullptr;
}

// Made on first use, under the table lock so that two threads cannot each create one. The table
// lock must exist already; taking a slot sees to that. A drive number out of range shares lock 0.
LockNode* drivelock(int drive) {
  if (drive < 0 || drive >= kDrives) drive = 0;
  LOCK_enter(g_tablelock);
  if (!g_drivelocks[drive]) g_drivelocks[drive] = LOCK_create();
  LockNode* l = g_drivelocks[drive];
  LOCK_leave(g_tablelock);
  return l;
}

struct DriveGuard {
  explicit DriveGuard(const FileSlot* s) : lock(drivelock(s->drive)) { LOCK_enter(lock); }
  ~DriveGuard() { LOCK_leave(lock); }
  LockNode* lock;
};

// The table lock cannot guard its own creation, hence the separate mutex.
void ensure_tablelock() {
  std::lock_guard g(g_setup);
  if (!g_tablelock) g_tablelock = LOCK_create();
}

// The view is unmapped while its address and size are still known. The in-use mark is cleared
// last, so a slot is not taken again before its fields are reset. Memory blocks have mapping false
// and are left alone.
void closeslot(FileSlot* s) {
  if (s->mapping) plat::file_unmap(s->data, s->size);
  if (s->file != plat::kNoFile) plat::file_close(s->file);
  s->mapping = false;
  s->data = nullptr;
  s->file = plat::kNoFile;
  s->inuse.store(0);
}

// The caller holds the table lock.
void freetable() {
  if (!g_slots) return;
  for (int i = 0; i < g_count; i++)
    if (g_slots[i].inuse.load()) closeslot(&g_slots[i]);
  delete[] g_slots;
  g_slots = nullptr;
  g_count = 0;
}

void droplocks() {
  for (LockNode*& l : g_drivelocks) {
    if (l) LOCK_destroy(l);
    l = nullptr;
  }
}

// Takes a free slot under the table lock; creates a default table first.
int takeslot() {
  ensure_tablelock();
  LOCK_enter(g_tablelock);
  if (!g_slots) {
    g_count = FH_DEFAULTCOUNT;
    g_slots = new FileSlot[g_count];
  }
  int found = -1;
  for (int i = 0; i < g_count; i++) {
    FileSlot& s = g_slots[i];
    if (!s.inuse.load()) {
      s.drive = 0;
      s.transferring.store(0);
      s.file = plat::kNoFile;
      s.flags = s.piece = s.position = s.size = 0;
      s.mapping = false;
      s.data = nullptr;
      // Marked while the lock is still held, so another thread cannot pick the same slot; the
      // caller then fills in the rest.
      s.inuse.store(1);
      found = i;
      break;
    }
  }
  LOCK_leave(g_tablelock);
  return found;
}

}  // namespace

// With piece 10000 and sector 4096, (10000 + 4095) / 4096 is 3, giving 12288. The sum is made in
// 64 bits so that a piece near the 32-bit limit does not wrap.
std::uint32_t FH_piecesize(std::uint32_t piece, std::uint32_t sector) {
  if (piece == 0) return FH_DEFAULTPIECE;
  if (sector == 0) sector = 2048;
  if (piece < sector) return sector;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(piece) + sector - 1) / sector * sector);
}

// Replaces an earlier table: its files are closed and its drive locks destroyed, so handles given
// out before must not be used afterwards.
void FH_init(int count) {
  ensure_tablelock();
  LOCK_enter(g_tablelock);
  freetable();
  droplocks();
  g_count = count > 0 ? count : FH_DEFAULTCOUNT;
  g_slots = new FileSlot[g_count];
  LOCK_leave(g_tablelock);
}

int FH_exists() { return g_slots != nullptr; }

void FH_shutdown() {
  LockNode* tl;
  {
    // The pointer is taken out under the mutex, so a second shutdown finds null and returns. The
    // lock itself is destroyed last, after it has been left.
    std::lock_guard g(g_setup);
    tl = g_tablelock;
    g_tablelock = nullptr;
  }
  if (!tl) return;
  LOCK_enter(tl);
  freetable();
  droplocks();
  LOCK_leave(tl);
  LOCK_destroy(tl);
}

int FH_alloc() { return takeslot(); }

// The slot is reserved before the file is opened, so the failure paths below must clear its in-use
// mark or the slot would be lost.
int FH_open(const char* name, std::uint32_t flags, std::uint32_t piece, std::int32_t* handle) {
  if (handle) *handle = 0;
  if (!name) return 0;
  const int index = takeslot();
  if (index < 0) {
    errorf("FH_open - NO FREE FILE SLOT\n");
    return 0;
  }
  FileSlot* s = &g_slots[index];
  s->flags = flags;
  // Must be set before the guard, which picks its lock by this number.
  s->drive = static_cast<std::uint8_t>(drivenumber(name));
  DriveGuard lock(s);
  char root[FILE_MAXPATH + 1];
  char full[FILE_MAXPATH + 1];
  FILE_fullpath(name, full);
  pathroot(full, root);
  // The sector size of the volume holding the file, for rounding the piece size below.
  const std::uint32_t sector = plat::sector_size(root);
  unsigned access = 0;
  if (flags & FH_READ) access |= plat::kRead;
  if (flags & FH_WRITE) access |= plat::kWrite;
  plat::Disposition disp = plat::Disposition::OpenExisting;
  if ((flags & FH_CREATE) && (flags & FH_TRUNCATE))
    disp = plat::Disposition::CreateAlways;
  else if (flags & FH_CREATE)
    disp = plat::Disposition::CreateNew;
  else if (flags & FH_TRUNCATE)
    disp = plat::Disposition::TruncateExisting;
  const plat::FileHandle f = plat::file_open(name, access ? access : plat::kRead, disp);
  if (f == plat::kNoFile) {
    t_error = static_cast<std::uint32_t>(plat::file_error());
    s->inuse.store(0);
    return 0;
  }
  const std::int64_t size = plat::file_size(f);
  // Sizes and positions are kept in 32 bits, so a file of 4 GB or more is refused, as is one whose
  // size cannot be read.
  if (size < 0 || size > 0xFFFFFFFFll) {
    errorf("FH_open - FILE '%s' IS TOO LARGE\n", name);
    plat::file_close(f);
    s->inuse.store(0);
    return 0;
  }
  s->file = f;
  s->piece = FH_piecesize(piece, sector);
  s->size = static_cast<std::uint32_t>(size);
  s->position = 0;
  // A failed mapping is not an error: the flag is dropped, so FH_info shows the truth, and
  // transfers go through the system instead.
  if (flags & FH_MAPPED) {
    void* view = plat::file_map(f, s->size, (flags & FH_WRITE) != 0);
    if (view) {
      s->data = static_cast<std::uint8_t*>(view);
      s->mapping = true;
    } else {
      s->flags &= ~FH_MAPPED;
    }
  }
  if (handle) *handle = ~index;
  return 1;
}

// Opens nothing: the slot just points at the block, which must outlive the handle. The drive
// number decides which lock its transfers share.
int FH_openmemory(void* address, std::uint32_t size, int drive, std::uint32_t piece, std::int32_t* handle) {
  if (handle) *handle = 0;
  const int index = takeslot();
  if (index < 0) {
    errorf("FH_openmemory - NO FREE FILE SLOT\n");
    return 0;
  }
  FileSlot* s = &g_slots[index];
  s->drive = static_cast<std::uint8_t>(drive >= 0 && drive < kDrives ? drive : 0);
  s->file = plat::kNoFile;
  s->flags = FH_MAPPED;
  s->mapping = false;
  s->data = static_cast<std::uint8_t*>(address);
  s->size = size;
  s->position = 0;
  s->piece = piece ? piece : FH_DEFAULTPIECE;
  if (handle) *handle = ~index;
  return 1;
}

// Returns the bytes copied, fewer at the end of the file or after FH_cancel, and 0 when a system
// call fails even if earlier pieces arrived. A count of 40000 in pieces of 16384 goes as 16384,
// 16384 and 7232.
std::uint32_t FH_read(std::int32_t handle, void* buffer, std::uint32_t count) {
  FileSlot* s = slotof(handle);
  if (!s || (!buffer && count)) return 0;
  DriveGuard lock(s);
  // Keeps size minus position from wrapping below zero.
  s->position = std::min(s->position, s->size);
  std::uint32_t remaining = std::min(count, s->size - s->position);
  std::uint32_t total = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  s->transferring.store(1);
  while (remaining > 0 && s->transferring.load()) {
    const std::uint32_t piece = std::min(remaining, s->piece);
    std::uint32_t got;
    if (s->data) {
      std::memcpy(out + total, s->data + s->position, piece);
      got = piece;
      plat::yield();
    } else {
      std::size_t moved = 0;
      if (plat::file_seek(s->file, s->position, plat::SeekFrom::Start) < 0 ||
          !plat::file_read(s->file, out + total, piece, &moved)) {
        t_error = static_cast<std::uint32_t>(plat::file_error());
        total = 0;
        break;
      }
      got = static_cast<std::uint32_t>(moved);
    }
    total += got;
    s->position = std::min(s->position + got, s->size);
    remaining -= got;
    if (got < piece) break;
  }
  s->transferring.store(0);
  return total;
}

std::uint32_t FH_write(std::int32_t handle, const void* buffer, std::uint32_t count) {
  FileSlot* s = slotof(handle);
  if (!s || (!buffer && count)) return 0;
  DriveGuard lock(s);
  s->position = std::min(s->position, s->size);
  std::uint32_t remaining = count;
  // Memory cannot grow, so the count is cut at its end. A file may grow, but not past 0xFFFFFFFF:
  // at position 0xFFFFFFF0 at most 15 bytes go out.
  if (s->data) remaining = std::min(count, s->size - s->position);
  else if (count > 0xFFFFFFFFu - s->position) remaining = 0xFFFFFFFFu - s->position;
  std::uint32_t total = 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (remaining > 0) {
    const std::uint32_t piece = std::min(remaining, s->piece);
    std::uint32_t put;
    if (s->data) {
      std::memcpy(s->data + s->position, in + total, piece);
      put = piece;
      plat::yield();
    } else {
      std::size_t moved = 0;
      if (plat::file_seek(s->file, s->position, plat::SeekFrom::Start) < 0 ||
          !plat::file_write(s->file, in + total, piece, &moved)) {
        t_error = static_cast<std::uint32_t>(plat::file_error());
        total = 0;
        break;
      }
      put = static_cast<std::uint32_t>(moved);
    }
    total += put;
    s->position += put;
    s->size = std::max(s->size, s->position);
    remaining -= put;
    if (put < piece) break;
  }
  return total;
}

int FH_seek(std::int32_t handle, std::int64_t offset) {
  FileSlot* s = slotof(handle);
  if (!s) return 0;
  DriveGuard lock(s);
  // The position cannot be moved past the known size; an offset beyond it lands at the end.
  const std::int64_t at = std::clamp<std::int64_t>(offset, 0, s->size);
  s->position = static_cast<std::uint32_t>(at);
  if (!s->data && s->file != plat::kNoFile) {
    const std::int64_t r = plat::file_seek(s->file, at, plat::SeekFrom::Start);
    if (r >= 0) s->position = static_cast<std::uint32_t>(std::min<std::int64_t>(r, 0xFFFFFFFFll));
  }
  return 1;
}

std::uint32_t FH_tell(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  if (!s) return 0;
  return s->position;
}

int FH_setend(std::int32_t handle, std::uint32_t offset) {
  FileSlot* s = slotof(handle);
  if (!s || s->data || s->file == plat::kNoFile) return 0;
  DriveGuard lock(s);
  if (plat::file_seek(s->file, s->position, plat::SeekFrom::Start) < 0 || !plat::file_set_end(s->file)) {
    t_error = static_cast<std::uint32_t>(plat::file_error());
    return 0;
  }
  const std::int64_t r = plat::file_seek(s->file, offset, plat::SeekFrom::Start);
  if (r < 0) return 0;
  s->position = static_cast<std::uint32_t>(std::min<std::int64_t>(r, 0xFFFFFFFFll));
  return 1;
}

int FH_close(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  if (!s) return 0;
  {
    // Waits for a transfer running on the drive, so the file is not closed under it.
    DriveGuard lock(s);
    LOCK_enter(g_tablelock);
    closeslot(s);
    LOCK_leave(g_tablelock);
  }
  return 1;
}

int FH_info(std::int32_t handle, std::uint32_t* flags, std::uint32_t* piece, std::uint32_t* size) {
  FileSlot* s = slotof(handle);
  if (!s) return 0;
  DriveGuard lock(s);
  if (flags) *flags = s->flags;
  if (piece) *piece = s->piece;
  if (size) *size = s->size;
  return 1;
}

void* FH_address(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  return s ? s->data : nullptr;
}

int FH_drive(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  return s ? s->drive : 0;
}

// Takes no drive lock, because the read to be stopped is holding it. Returns 1 when a read was
// under way.
int FH_cancel(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  return s ? s->transferring.exchange(0) : 0;
}

// Pair with FH_unlockdrive while the handle stays open: the unlock looks the slot up again and
// does nothing for a closed handle.
void FH_lockdrive(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  if (s) LOCK_enter(drivelock(s->drive));
}

void FH_unlockdrive(std::int32_t handle) {
  FileSlot* s = slotof(handle);
  if (s) LOCK_leave(drivelock(s->drive));
}

int FH_deletefile(const char* name) {
  // A name with a bar means an archive entry, which is not a file of its own.
  if (!name || std::strchr(name, '|')) return 0;
  if (plat::file_delete(name)) return 1;
  t_error = static_cast<std::uint32_t>(plat::file_error());
  return 0;
}

int FILE_handledrive(std::int32_t handle) { return FH_drive(handle); }
void* FILE_handleaddress(std::int32_t handle) { return FH_address(handle); }
std::uint32_t FH_lasterror() { return t_error; }
void FH_clearerror() { t_error = 0; }
