/*
 * Runs file operations in the background, one worker thread per device. A queue call takes an
 * operation from a fixed pool, fills it in and puts it in its device's sorted queue; the device
 * thread runs it, moves it to the completed list and calls its routine if it has one. The id
 * returned must later go to FILE_completeop, which yields the result and gives the operation back
 * to the pool. The blocking calls are built from the same steps: queue, wait, complete. Mounted
 * archives form one shared list, which opens by name search after the disk. FILE_init must come
 * first; device threads start on first use.
 */
#include "core/files/filedev.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/files/bigfile.h"
#include "core/files/handles.h"
#include "core/files/paths.h"
#include "core/systask.h"
#include "core/threads.h"
#include "platform/clock.h"

// One pooled request. The link must stay the first member, because list nodes are cast straight to
// FileOp and back. The struct is cleared with memset on each allocation, so it must stay plain
// data.
struct FileOp {
  QueueNode link;
  std::uint32_t id;
  std::uint32_t type;
  std::uint8_t flags;
  std::uint8_t state;
  std::uint8_t priority;
  std::uint32_t error;
  std::int32_t handle;
  void* context;
  FileOpRoutine routine;
  // Depends on the type: open flags for an open, the file position for a read or write, and on
  // return the size found or the 0 or 1 of an exists test.
  std::uint32_t value;
  // For a read or write, the bytes asked for going in and the bytes moved coming out. For a
  // set-end it carries the new end offset.
  std::uint32_t count;
  // A name copy, the caller's buffer or a MountRec, depending on the type. Only a name copy marked
  // OP_OWNSNAME is deleted by freeop; a caller's buffer must stay valid until the operation has
  // run.
  void* pointer;
  // Sort key: priority in the top 8 bits, sequence number in the low 24, so equal priorities run
  // in the order they were queued.
  std::uint32_t key;
};

namespace {

// Operation flags.
constexpr std::uint8_t OP_OWNSNAME = 0x01;
// Outranks the state: a cancelled operation reports -1 even if it had finished its work.
constexpr std::uint8_t OP_CANCELLED = 0x02;
constexpr std::uint8_t OP_HASROUTINE = 0x04;
constexpr std::uint8_t OP_ROUTINECALLED = 0x08;

// A freshly cleared operation has state 0, which is neither of these; runop sets one of them
// unless the operation was cancelled before it ran.
constexpr std::uint8_t STATE_DONE = 1;
constexpr std::uint8_t STATE_FAILED = 254;

// A mounted archive. Its record travels inside the mount operation until FILE_completeop puts it
// in g_mounted, so an archive cannot be searched before its mount is collected. As in FileOp, the
// link comes first for the casts.
struct MountRec {
  QueueNode link;
  std::int32_t id;
  int drive;
  std::int32_t handle;
  // The address of the mapped file behind handle, so the handle has to stay open for as long as
  // this is used.
  std::uint8_t* data;
  std::uint32_t size;
  char name[FILE_MAXPATH + 1];
};

// One worker and its lists. The queue's lock also guards completed, current and nextseq, so an
// operation can be followed from queued to running to completed without a gap.
struct FileDevice {
  std::atomic<std::uint32_t> running{0};
  std::atomic<bool> set{false};  // queue, events and thread exist
  ThreadRecord thread;
  FileOp* current = nullptr;
  QueueHead queue;
  QueueHead completed;
  // Set when there may be something new to run: an operation queued, a priority changed, a hold by
  // FILE_atomic lifted, or shutdown.
  plat::Event* wake = nullptr;
  // Pulsed after each operation. Waiters also use a 1 ms timeout, so a pulse that falls between
  // their check and their wait costs little.
  plat::Event* done = nullptr;
  LockNode* lock = nullptr;
  std::uint32_t nextseq = 1;
  // Operations with a priority number above this are held back. Smaller numbers are more urgent,
  // and 255 holds nothing back.
  std::atomic<std::uint32_t> minprio{255};
};

std::atomic<bool> g_init{false};
std::atomic<bool> g_shutdown{false};
FileOp* g_ops = nullptr;
int g_opcount = 0;
QueueHead g_free;
QueueHead g_mounted;
LockNode* g_mountidlock = nullptr;
LockNode* g_startlock = nullptr;
// Mount ids count down from -1, which leaves 0 free to mean failure.
std::int32_t g_nextmount = -1;
FileDevice* g_devices = nullptr;

std::uint32_t opkey(QueueNode* n, std::uintptr_t) { return reinterpret_cast<FileOp*>(n)->key; }

// The low five bits of an id are its device. Gives null before FILE_init, for id 0 and for a
// device whose thread was never started, so callers need no checks of their own.
FileDevice* deviceof(std::uint32_t id) {
  if (!g_init.load() || id == 0) return nullptr;
  FileDevice* d = &g_devices[id & 31u];
  return d->set.load() ? d : nullptr;
}

// The caller's string may be gone by the time the device thread reads it, hence the copy. A null
// name becomes an empty string, and freeop deletes the copy.
char* copyname(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  char* c = new char[n + 1];
  if (n) std::memcpy(c, name, n);
  c[n] = 0;
  return c;
}

// The result handed to completion routines.
int resultof(const FileOp* op) {
  if (op->flags & OP_CANCELLED) return -1;
  return op->state == STATE_DONE ? 1 : -2;
}

// FILE_OPENREAD wins over the writing flags: with it, create and empty are ignored. Without it the
// file is opened for both reading and writing.
std::uint32_t fhflagsof(std::uint32_t openflags) {
  std::uint32_t f;
  if (openflags & FILE_OPENREAD) {
    f = FH_READ | FH_SHAREREAD;
  } else {
    f = FH_READ | FH_WRITE;
    if (openflags & FILE_OPENCREATE) f |= FH_CREATE;
    if (openflags & FILE_OPENEMPTY) f |= FH_TRUNCATE;
  }
  if (openflags & FILE_OPENMAP) f |= FH_MAPPED;
  if (openflags & FILE_OPENNOBUFFER) f |= FH_NOBUFFER;
  if (openflags & FILE_OPENSEQUENTIAL) f |= FH_SEQUENTIAL;
  return f;
}

// Must be called before any other FH call, which could replace the last error.
void fail(FileOp* op) {
  op->state = STATE_FAILED;
  op->error = FH_lasterror();
}

// Performs one operation on the device thread, without the queue's lock, so others can queue and
// look up meanwhile. The error is cleared first so that a later FH_lasterror speaks of this
// operation alone.
void runop(FileOp* op) {
  FH_clearerror();
  switch (op->type) {
    case FILEOP_OPEN: {
      // Archives are searched only for a read-only open; a name opened for writing has to be found
      // on disk.
      const std::int32_t h = FILE_openresolved(static_cast<const char*>(op->pointer), fhflagsof(op->value),
                                               (op->value & FILE_OPENREAD) != 0);
      op->handle = h;
      if (h)
        op->state = STATE_DONE;
      else
        fail(op);
      break;
    }
    // Nothing is closed here. The close takes its turn in the queue, and FILE_completeop closes
    // the handle on the thread that collects it.
    case FILEOP_CLOSE:
    case FILEOP_MARKER:
      op->state = STATE_DONE;
      op->error = 0;
      break;
    case FILEOP_READ:
    case FILEOP_WRITE: {
      // The handle is checked when the operation runs, since it may have been closed after the
      // operation was queued.
      if (!FH_info(op->handle, nullptr, nullptr, nullptr)) {
        op->count = 0;
        op->state = STATE_FAILED;
        op->error = 9;  // a bad handle
        break;
      }
      FH_seek(op->handle, op->value);
      op->count = op->type == FILEOP_READ ? FH_read(op->handle, op->pointer, op->count)
                                          : FH_write(op->handle, op->pointer, op->count);
      if (FH_lasterror())
        fail(op);
      else
        op->state = STATE_DONE;
      break;
    }
    case FILEOP_SIZE: {
      std::uint32_t size = 0;
      if (FH_info(op->handle, nullptr, nullptr, &size)) {
        op->value = size;
        op->state = STATE_DONE;
      } else {
        op->value = 0;
        fail(op);
      }
      break;
    }
    case FILEOP_SETEND:
      if (FH_setend(op->handle, op->count))
        op->state = STATE_DONE;
      else
        fail(op);
      break;
    // Tests by opening and closing, so an entry of a mounted archive exists too. A missing file is
    // still a finished operation, with value 0, not a failed one.
    case FILEOP_EXISTS: {
      const std::int32_t h = FILE_openresolved(static_cast<const char*>(op->pointer), FH_READ | FH_SHAREREAD, 1);
      op->value = h ? 1u : 0u;
      if (h) FH_close(h);
      op->state = STATE_DONE;
      break;
    }
    case FILEOP_DELETE:
      if (FH_deletefile(static_cast<const char*>(op->pointer)))
        op->state = STATE_DONE;
      else
        fail(op);
      break;
    case FILEOP_MOUNT: {
      auto* m = static_cast<MountRec*>(op->pointer);
      const std::int32_t h = FILE_openresolved(m->name, FH_READ | FH_SHAREREAD | FH_MAPPED, 1);
      // Stored even when no address is obtained, so that the failure path in FILE_completeop can
      // close it.
      m->handle = h;
      std::uint32_t size = 0;
      if (h) {
        FH_info(h, nullptr, nullptr, &size);
        m->data = static_cast<std::uint8_t*>(FH_address(h));
        m->size = size;
      }
      if (h && m->data) {
        op->handle = h;
        op->state = STATE_DONE;
      } else {
        fail(op);
      }
      break;
    }
    case FILEOP_UNMOUNT:
      // Only unlinks the record, so later searches miss the archive; the handle and record are
      // released when the operation is collected.
      QUEUE_remove(&g_mounted, static_cast<QueueNode*>(op->pointer));
      op->state = STATE_DONE;
      break;
    default:
      errorf("FILE_devicethread - UNKNOWN TYPE OF OPERATION %u.\n", op->type);
      op->state = STATE_FAILED;
      break;
  }
}

// Takes the front operation, runs it, files it as completed and calls its routine, until shutdown.
// Shutdown is tested between operations only: the one running is finished, and those still queued
// stay in the list for FILE_shutdown.
void devicethread(void* argument) {
  auto* d = static_cast<FileDevice*>(argument);
  d->running.store(1);
  d->done->pulse();
  while (!g_shutdown.load()) {
    QUEUE_lock(&d->queue);
    auto* op = reinterpret_cast<FileOp*>(QUEUE_popfront(&d->queue));
    // The front has the smallest key, so if it is held back the rest are too. With minprio 50, an
    // operation of priority 50 runs and one of 51 goes back to the front, and the thread sleeps
    // until woken.
    if (op && op->priority > d->minprio.load()) {
      QUEUE_pushfront(&d->queue, &op->link);
      op = nullptr;
    }
    // Set under the same lock as the pop, so FILE_findop never sees the operation in neither
    // place.
    d->current = op;
    // The flags are read under the queue's lock: the game thread sets them
    // (a completion routine, a cancel) while the operation is current.
    const bool cancelled = op && (op->flags & OP_CANCELLED);
    QUEUE_unlock(&d->queue);
    if (!op) {
      d->wake->wait();
      continue;
    }
    if (!cancelled) runop(op);
    QUEUE_lock(&d->queue);
    // Joining the completed list and clearing current happen under one lock, or a waiter could
    // find the id nowhere and take it for unknown.
    QUEUE_pushfront(&d->completed, &op->link);
    d->current = nullptr;
    // Everything the routine needs is copied out now: once the lock is released another thread may
    // collect the operation, and its memory may be reused.
    const FileOpRoutine routine = op->routine;
    const std::uint32_t id = op->id;
    const int result = resultof(op);
    void* const context = op->context;
    if (routine) op->flags |= OP_ROUTINECALLED;
    QUEUE_unlock(&d->queue);
    if (routine) routine(id, result, context);
    d->done->pulse();
  }
  d->running.store(0);
}

bool ondevicethread(FileDevice* d) { return d->thread.ref && plat::thread_current() == d->thread.ref; }

// Takes an operation from the pool and gives it an id and key, starting the device if need be.
// Returns null on a bad device, a failed thread start or an empty pool; the pool does not grow, so
// ids that are never collected use it up.
FileOp* allocateop(std::uint32_t type, int priority, void* context, int device) {
  if (!g_init.load()) {
    errorf("FILE_allocateop - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
    return nullptr;
  }
  if (device < 0 || device >= FILE_DEVICES) {
    errorf("FILE_queueop - ATTEMPT TO QUEUE FILEOP ON NON-EXISTANT DEVICE.\n");
    return nullptr;
  }
  FILE_startdevice(device);
  FileDevice* d = &g_devices[device];
  if (!d->set.load()) return nullptr;
  auto* op = reinterpret_cast<FileOp*>(QUEUE_popfront(&g_free));
  if (!op) {
    errorf("FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
    return nullptr;
  }
  std::memset(static_cast<void*>(op), 0, sizeof *op);
  QUEUE_lock(&d->queue);
  const std::uint32_t seq = d->nextseq;
  d->nextseq = (d->nextseq + 1) & 0xFFFFFFu;
  // Skipping 0 when the 24-bit counter wraps keeps an id from being 0, which means failure, even
  // on device 0.
  if (d->nextseq == 0) d->nextseq = 1;
  QUEUE_unlock(&d->queue);
  // Device 3 with sequence 7 gives 3 | (7 << 5) = 227. With priority 100 the key below is
  // 0x64000007.
  op->id = static_cast<std::uint32_t>(device) | (seq << 5);
  op->type = type;
  op->priority = static_cast<std::uint8_t>(std::clamp(priority, 0, 255));
  op->context = context;
  op->key = (static_cast<std::uint32_t>(op->priority) << 24) | seq;
  return op;
}

// The id is read before the insert, because from then on the device may run the operation and
// someone may collect it. All fields must be filled in by this point.
std::uint32_t queueop(FileOp* op) {
  FileDevice* d = &g_devices[op->id & 31u];
  const std::uint32_t id = op->id;
  QUEUE_insertsorted(&d->queue, &op->link);
  d->wake->set();
  return id;
}

// Takes an operation out of the completed list; null when it is not there.
FileOp* takecompleted(std::uint32_t id) {
  FileDevice* d = deviceof(id);
  if (!d) return nullptr;
  QUEUE_lock(&d->completed);
  FileOp* found = nullptr;
  for (QueueNode* n = d->completed.head; n; n = n->next) {
    if (reinterpret_cast<FileOp*>(n)->id == id) {
      found = reinterpret_cast<FileOp*>(n);
      break;
    }
  }
  if (found) QUEUE_remove(&d->completed, &found->link);
  QUEUE_unlock(&d->completed);
  return found;
}

// Clearing the id keeps an old id from matching a pooled operation. The name copy has to go before
// the pointer is cleared.
void freeop(FileOp* op) {
  if (op->flags & OP_OWNSNAME) delete[] static_cast<char*>(op->pointer);
  op->pointer = nullptr;
  op->id = 0;
  QUEUE_pushback(&g_free, &op->link);
}

// The drive in the name picks the device, so operations on one drive share a thread and do not
// overlap.
std::uint32_t queuename(std::uint32_t type, const char* name, std::uint32_t value, int priority, void* context) {
  FileOp* op = allocateop(type, priority, context, drivenumber(name));
  if (!op) return 0;
  op->pointer = copyname(name);
  op->flags |= OP_OWNSNAME;
  op->value = value;
  return queueop(op);
}

std::uint32_t queuehandle(std::uint32_t type, std::int32_t handle, std::uint32_t value, void* pointer,
                          std::uint32_t count, int priority, void* context) {
  FileOp* op = allocateop(type, priority, context, FH_drive(handle));
  if (!op) return 0;
  op->handle = handle;
  op->value = value;
  op->pointer = pointer;
  op->count = count;
  return queueop(op);
}

// Waits a moment for a device to finish an operation; the game thread
// runs its due system tasks at least every millisecond meanwhile.
void waitturn(FileDevice* d) {
  if (THREAD_iscurrent(nullptr)) runsystemtasks(0);
  d->done->wait(1);
}

// State of one blocking transfer, living on FILE_transfer's stack. One piece is in flight at a
// time, so only total and finished, which the waiting thread reads, need to be atomic.
struct Transfer {
  std::int32_t handle;
  std::uint32_t position;
  std::uint8_t* buffer;
  std::uint32_t remaining;
  std::uint32_t piece;
  int priority;
  FileQueueRoutine queue;
  std::atomic<std::uint32_t> total{0};
  std::atomic<bool> finished{false};
};

// Collects one piece and queues the next at the advanced position. If FILE_PIECE were 64 KB, a 150
// KB read would go as 64, 64 and 22. Once finished is set the waiter may return and its Transfer
// vanish, so each such store is followed at once by a return.
void transferpiece(std::uint32_t id, int result, void* context) {
  auto* t = static_cast<Transfer*>(context);
  const std::int64_t moved = FILE_completeop(id);
  // A cancelled or failed piece ends the transfer and adds nothing to the total, even if some of
  // its bytes were moved.
  if (result != 1 || moved <= 0) {
    t->finished.store(true);
    return;
  }
  const auto bytes = static_cast<std::uint32_t>(moved);
  t->total.fetch_add(bytes);
  t->position += bytes;
  t->buffer += bytes;
  // A short piece means no more can be had, such as at the end of the file.
  if (bytes < t->piece) {
    t->finished.store(true);
    return;
  }
  t->remaining -= bytes;
  if (t->remaining == 0) {
    t->finished.store(true);
    return;
  }
  t->piece = std::min(t->remaining, FILE_PIECE);
  const std::uint32_t next = t->queue(t->handle, t->position, t->buffer, t->piece, t->priority, t);
  if (!next) {
    t->finished.store(true);
    return;
  }
  // If the next piece is already complete, the routine runs inside this call, so t must not be
  // touched afterwards.
  FILE_callbackop(next, transferpiece);
}

std::uint32_t queueread_(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count, int priority,
                         void* context) {
  return FILE_queueread(handle, position, buffer, count, priority, context);
}

std::uint32_t queuewrite_(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count,
                          int priority, void* context) {
  return FILE_queuewrite(handle, position, buffer, count, priority, context);
}

}  // namespace

// A second call returns 1 and ignores its arguments. A count of ops that is not positive selects
// FILE_DEFAULTOPS.
int FILE_init(int handles, int ops) {
  if (g_init.load()) return 1;
  FH_init(handles);
  g_shutdown.store(false);
  QUEUE_init(&g_free, nullptr, 0);
  QUEUE_init(&g_mounted, nullptr, 0);
  g_devices = new FileDevice[FILE_DEVICES];
  g_opcount = ops > 0 ? ops : FILE_DEFAULTOPS;
  g_ops = new FileOp[g_opcount];
  for (int i = 0; i < g_opcount; i++) {
    std::memset(static_cast<void*>(&g_ops[i]), 0, sizeof(FileOp));
    QUEUE_pushback(&g_free, &g_ops[i].link);
  }
  g_mountidlock = LOCK_create();
  g_startlock = LOCK_create();
  g_nextmount = -1;
  // Last, so that a thread seeing the flag finds the pool, devices and locks in place.
  g_init.store(true);
  return 1;
}

int FILE_initialised() { return g_init.load() ? 1 : 0; }

// Starts a device once. The flag is tested again under the lock, since two threads may both have
// found it clear; it is set only after the thread reports running, so whoever sees it can use the
// queue and events.
void FILE_startdevice(int device) {
  if (!g_init.load() || device < 0 || device >= FILE_DEVICES) return;
  FileDevice* d = &g_devices[device];
  if (d->set.load()) return;
  LOCK_enter(g_startlock);
  if (!d->set.load()) {
    QUEUE_init(&d->queue, opkey, 0);
    QUEUE_initshared(&d->completed, nullptr, 0, &d->queue);
    d->wake = EVENT_create();
    d->done = EVENT_createmanual();
    d->lock = LOCK_create();
    d->nextseq = 1;
    d->minprio.store(255);
    d->current = nullptr;
    if (THREAD_createarg(devicethread, d, 0, THREAD_ABOVE, &d->thread)) {
      while (!d->running.load()) d->done->wait(1);
      d->set.store(true);
    } else {
      errorf("FILE_startdevice - FAILED TO START THREAD FOR FILE SYSTEM DEVICE.\n");
      EVENT_close(d->wake);
      EVENT_close(d->done);
      LOCK_destroy(d->lock);
      QUEUE_free(&d->queue);
      d->wake = d->done = nullptr;
      d->lock = nullptr;
    }
  }
  LOCK_leave(g_startlock);
}

// Stops every thread, then frees what is left. Operations still queued are dropped without being
// run, and ids handed out earlier are dead afterwards.
void FILE_shutdown() {
  if (!g_init.load()) return;
  // Every mounted archive is closed and freed.
  while (auto* m = reinterpret_cast<MountRec*>(QUEUE_popfront(&g_mounted))) {
    if (m->handle) FH_close(m->handle);
    delete m;
  }
  g_shutdown.store(true);
  for (int i = 0; i < FILE_DEVICES; i++) {
    FileDevice* d = &g_devices[i];
    if (!d->set.load()) continue;
    d->wake->set();
    if (d->thread.handle) d->thread.handle->join();
    while (d->running.load()) plat::yield();
  }
  // A second loop, because a completion routine on one device may queue on another: no list is
  // taken apart until all started threads have ended.
  for (int i = 0; i < FILE_DEVICES; i++) {
    FileDevice* d = &g_devices[i];
    if (!d->set.load()) continue;
    // Operations never collected: their name copies go with them.
    for (QueueHead* q : {&d->queue, &d->completed})
      for (QueueNode* n = q->head; n; n = n->next) {
        auto* op = reinterpret_cast<FileOp*>(n);
        if (op->flags & OP_OWNSNAME) delete[] static_cast<char*>(op->pointer);
        // A mount that was never collected still owns its record. Collected ones were in g_mounted
        // and are already gone.
        if (op->type == FILEOP_MOUNT && op->pointer) {
          auto* m = static_cast<MountRec*>(op->pointer);
          if (m->handle) FH_close(m->handle);
          delete m;
        }
      }
    EVENT_close(d->wake);
    EVENT_close(d->done);
    LOCK_destroy(d->lock);
    // Before the queue, whose lock this list shares.
    QUEUE_free(&d->completed);
    QUEUE_free(&d->queue);
  }
  g_init.store(false);
  delete[] g_devices;
  g_devices = nullptr;
  delete[] g_ops;
  g_ops = nullptr;
  QUEUE_free(&g_free);
  QUEUE_free(&g_mounted);
  LOCK_destroy(g_mountidlock);
  LOCK_destroy(g_startlock);
  g_mountidlock = g_startlock = nullptr;
}

std::uint32_t FILE_queueopen(const char* name, std::uint32_t openflags, int priority, void* context) {
  return queuename(FILEOP_OPEN, name, openflags, priority, context);
}

std::uint32_t FILE_queueexists(const char* name, int priority, void* context) {
  return queuename(FILEOP_EXISTS, name, 0, priority, context);
}

std::uint32_t FILE_queuedelete(const char* name, int priority, void* context) {
  return queuename(FILEOP_DELETE, name, 0, priority, context);
}

std::uint32_t FILE_queueclose(std::int32_t handle, int priority, void* context) {
  return queuehandle(FILEOP_CLOSE, handle, 0, nullptr, 0, priority, context);
}

std::uint32_t FILE_queueread(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count,
                             int priority, void* context) {
  return queuehandle(FILEOP_READ, handle, position, buffer, count, priority, context);
}

std::uint32_t FILE_queuewrite(std::int32_t handle, std::uint32_t position, const void* buffer, std::uint32_t count,
                              int priority, void* context) {
  return queuehandle(FILEOP_WRITE, handle, position, const_cast<void*>(buffer), count, priority, context);
}

std::uint32_t FILE_queuesize(std::int32_t handle, int priority, void* context) {
  return queuehandle(FILEOP_SIZE, handle, 0, nullptr, 0, priority, context);
}

// The offset travels in count, where runop expects it for this type, not in value.
std::uint32_t FILE_queuesetsize(std::int32_t handle, std::uint32_t offset, int priority, void* context) {
  return queuehandle(FILEOP_SETEND, handle, 0, nullptr, offset, priority, context);
}

// Does no work, but completes only after the operations sorted ahead of it on that device, so
// waiting for it waits for them.
std::uint32_t FILE_queuemarker(int device, int priority, void* context) {
  if (device < 0 || device >= FILE_DEVICES) return 0;
  FileOp* op = allocateop(FILEOP_MARKER, priority, context, device);
  return op ? queueop(op) : 0;
}

std::uint32_t FILE_queuemount(const char* name, std::uint32_t, int priority, void* context) {
  if (!g_init.load()) return 0;
  auto* m = new (std::nothrow) MountRec{};
  if (!m) return 0;
  LOCK_enter(g_mountidlock);
  m->id = g_nextmount--;
  LOCK_leave(g_mountidlock);
  m->drive = drivenumber(name);
  if (name) {
    // A longer name is cut to FILE_MAXPATH characters, and an "archive|entry" name has to match
    // the cut form.
    std::strncpy(m->name, name, FILE_MAXPATH);
    m->name[FILE_MAXPATH] = 0;
  }
  FileOp* op = allocateop(FILEOP_MOUNT, priority, context, m->drive);
  if (!op) {
    delete m;
    return 0;
  }
  op->pointer = m;
  return queueop(op);
}

// Returns 0 for an id not in the mounted list, which includes a mount that has not been collected
// yet.
std::uint32_t FILE_queueunmount(std::int32_t mountid, int priority, void* context) {
  if (!g_init.load()) return 0;
  MountRec* found = nullptr;
  QUEUE_lock(&g_mounted);
  for (QueueNode* n = g_mounted.head; n; n = n->next)
    if (reinterpret_cast<MountRec*>(n)->id == mountid) found = reinterpret_cast<MountRec*>(n);
  QUEUE_unlock(&g_mounted);
  if (!found) return 0;
  FileOp* op = allocateop(FILEOP_UNMOUNT, priority, context, FH_drive(found->handle));
  if (!op) return 0;
  op->pointer = found;
  return queueop(op);
}

// Sets where to -1 for the running operation, 1 for a queued one and 0 for a completed one. It is
// 0 on a miss too, so test the pointer first. Callers that go on to change the operation hold the
// queue's lock around this call, which takes it again.
FileOp* FILE_findop(int device, std::uint32_t id, int* where) {
  if (!g_init.load() || device < 0 || device >= FILE_DEVICES || id == 0) return nullptr;
  FileDevice* d = &g_devices[device];
  if (!d->set.load()) return nullptr;
  FileOp* found = nullptr;
  int w = 0;
  QUEUE_lock(&d->queue);
  if (d->current && d->current->id == id) {
    found = d->current;
    w = -1;
  }
  for (QueueNode* n = d->queue.head; !found && n; n = n->next)
    if (reinterpret_cast<FileOp*>(n)->id == id) {
      found = reinterpret_cast<FileOp*>(n);
      w = 1;
    }
  for (QueueNode* n = d->completed.head; !found && n; n = n->next)
    if (reinterpret_cast<FileOp*>(n)->id == id) {
      found = reinterpret_cast<FileOp*>(n);
      w = 0;
    }
  QUEUE_unlock(&d->queue);
  if (where) *where = w;
  return found;
}

int FILE_opstate(std::uint32_t id) {
  FileDevice* d = deviceof(id);
  if (!d) return FILE_STATENONE;
  QUEUE_lock(&d->queue);
  int where = 0;
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, &where);
  int r = FILE_STATENONE;
  // Queued and running both count as pending; only a completed operation has a result.
  if (op) r = where != 0 ? FILE_STATEPENDING : resultof(op);
  QUEUE_unlock(&d->queue);
  return r;
}

std::uint32_t FILE_operror(std::uint32_t id) {
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, nullptr);
  return op ? op->error : 0;
}

void* FILE_opcontext(std::uint32_t id) {
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, nullptr);
  return op ? op->context : nullptr;
}

int FILE_opdevice(std::uint32_t id) {
  return FILE_findop(static_cast<int>(id & 31u), id, nullptr) ? static_cast<int>(id & 31u) : 0;
}

// Waiting on the device's own thread would never end, as that thread is the one to run the
// operation. The id still has to be collected afterwards.
int FILE_waitop(std::uint32_t id) {
  FileDevice* d = deviceof(id);
  if (!d || !d->running.load()) return FILE_STATENONE;
  if (ondevicethread(d)) {
    errorf("FILE_waitop - MAY NOT WAIT ON THE DEVICE'S OWN THREAD.\n");
    return FILE_STATENONE;
  }
  while (FILE_opstate(id) == FILE_STATEPENDING) waitturn(d);
  return FILE_opstate(id);
}

// Works only while the operation is queued, and returns 0 otherwise. It is taken out before its
// key changes, because the list is sorted by key. The old sequence number is kept: id 227 moved to
// priority 50 gets key 0x32000007.
std::uint32_t FILE_setoppriority(std::uint32_t id, int priority) {
  FileDevice* d = deviceof(id);
  if (!d) return 0;
  std::uint32_t r = 0;
  QUEUE_lock(&d->queue);
  int where = 0;
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, &where);
  if (op && where == 1) {
    QUEUE_remove(&d->queue, &op->link);
    op->priority = static_cast<std::uint8_t>(std::clamp(priority, 0, 255));
    op->key = (static_cast<std::uint32_t>(op->priority) << 24) | ((id >> 5) & 0xFFFFFFu);
    QUEUE_insertsorted(&d->queue, &op->link);
    d->wake->set();
    r = id;
  }
  QUEUE_unlock(&d->queue);
  return r;
}

// A cancelled operation still passes through the device thread, which skips the work, and still
// has to be collected. A running read or write is stopped through its handle and is not flagged,
// so its result is whatever the transfer reports.
void FILE_cancel(std::uint32_t id) {
  FileDevice* d = deviceof(id);
  if (!d) return;
  QUEUE_lock(&d->queue);
  int where = 0;
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, &where);
  if (op && where != 0) {
    if (op->type == FILEOP_DELETE) {
      errorf("FILE_cancel - MAY NOT CANCEL DELETE OPERATION.\n");
    } else if ((op->type == FILEOP_READ || op->type == FILEOP_WRITE) && where == -1) {
      FH_cancel(op->handle);
    } else {
      op->flags |= OP_CANCELLED;
      if (where == 1) op->count = 0;
    }
  }
  QUEUE_unlock(&d->queue);
}

// The lock settles who calls the routine: if the operation is not yet completed the device thread
// will, otherwise it is called here on the caller's thread. A null routine removes one set
// earlier.
void FILE_callbackop(std::uint32_t id, FileOpRoutine routine) {
  FileDevice* d = deviceof(id);
  if (!d) {
    errorf("FILE_callbackop - UNKNOWN FILEOP.\n");
    return;
  }
  QUEUE_lock(&d->queue);
  int where = 0;
  FileOp* op = FILE_findop(static_cast<int>(id & 31u), id, &where);
  if (!op) {
    QUEUE_unlock(&d->queue);
    errorf("FILE_callbackop - UNKNOWN FILEOP.\n");
    return;
  }
  op->flags |= OP_HASROUTINE;
  bool callnow = false;
  int result = 0;
  void* context = nullptr;
  if (where != 0) {
    op->routine = routine;
  } else if (routine) {
    op->flags |= OP_ROUTINECALLED;
    callnow = true;
    result = resultof(op);
    context = op->context;
  }
  QUEUE_unlock(&d->queue);
  // As on the device thread, the routine runs without the queue's lock: it
  // may complete the operation and start others, which take the locks of
  // the free list and of other devices.
  if (callnow) routine(id, result, context);
}

// Ends an operation: its result is returned, its resources are settled and its id becomes invalid.
// It does not wait, so a pending id is reported and gives 0.
std::int64_t FILE_completeop(std::uint32_t id) {
  FileOp* op = takecompleted(id);
  if (!op) {
    errorf("FILE_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n");
    return 0;
  }
  const bool cancelled = (op->flags & OP_CANCELLED) != 0;
  const bool done = op->state == STATE_DONE && !cancelled;
  std::int64_t r = 0;
  switch (op->type) {
    case FILEOP_OPEN:
      // An open cancelled while it was running may have succeeded, and nobody else knows the
      // handle.
      if (op->handle && (cancelled || op->state != STATE_DONE)) FH_close(op->handle);
      r = done ? op->handle : 0;
      break;
    case FILEOP_CLOSE:
      r = cancelled ? 0 : FH_close(op->handle);
      break;
    case FILEOP_READ:
    case FILEOP_WRITE:
      // A failed read or write returns its count too, so a caller who must tell failure apart asks
      // for the state before collecting.
      r = cancelled ? 0 : op->count;
      break;
    case FILEOP_SIZE:
    case FILEOP_EXISTS:
      r = cancelled ? 0 : op->value;
      break;
    case FILEOP_MOUNT: {
      auto* m = static_cast<MountRec*>(op->pointer);
      if (done) {
        QUEUE_pushback(&g_mounted, &m->link);
        r = m->id;
      } else {
        if (m->handle) FH_close(m->handle);
        delete m;
      }
      op->pointer = nullptr;
      break;
    }
    case FILEOP_UNMOUNT: {
      auto* m = static_cast<MountRec*>(op->pointer);
      if (m && done) {
        FH_close(m->handle);
        delete m;
        r = 1;
      }
      op->pointer = nullptr;
      break;
    }
    case FILEOP_MARKER:
      r = 0;
      break;
    default:
      r = done ? 1 : 0;
      break;
  }
  freeop(op);
  return r;
}

// Runs routine while the device starts nothing less urgent than priority. At 50, operations of 0
// to 50 still run and 51 to 255 wait; one already running is not interrupted.
std::intptr_t FILE_atomic(FileAtomicRoutine routine, int device, int priority, std::intptr_t value) {
  if (!g_init.load()) {
    errorf("FILE_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
    return 0;
  }
  if (device < 0 || device >= FILE_DEVICES) {
    errorf("FILE_atomic - CALLED WITH ILLEGAL FILE DEVICE (%d).\n", device);
    return 0;
  }
  FILE_startdevice(device);
  FileDevice* d = &g_devices[device];
  if (!d->set.load() || !routine) return 0;
  LOCK_enter(d->lock);
  const std::uint32_t old = d->minprio.load();
  // The unsigned comparison refuses a negative priority as well, since it becomes a huge number.
  if (static_cast<std::uint32_t>(priority) > old) {
    LOCK_leave(d->lock);
    errorf("FILE_atomic - CALLED AT PRIORITY (%d) LOWER THAN CURRENT DEVICE PRIORITY (%u).\n", priority, old);
    return 0;
  }
  d->minprio.store(static_cast<std::uint32_t>(priority));
  const std::intptr_t r = routine(priority, value);
  d->minprio.store(old);
  LOCK_leave(d->lock);
  // The thread may have gone to sleep over a held-back operation, and nothing else would wake it
  // for that one.
  d->wake->set();
  return r;
}

int FILE_open(const char* name, std::uint32_t openflags, int priority, std::int32_t* handle) {
  if (handle) *handle = 0;
  const std::uint32_t id = FILE_queueopen(name, openflags, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  const auto h = static_cast<std::int32_t>(FILE_completeop(id));
  if (handle) *handle = h;
  return h != 0;
}

// Moves count bytes in pieces and returns how many were moved; less than count means an early end
// or an error. Working in pieces lets more urgent operations run in between.
std::uint32_t FILE_transfer(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count,
                            int priority, FileQueueRoutine queueroutine) {
  if (count == 0 || !queueroutine || !g_init.load()) return 0;
  const int device = FH_drive(handle);
  if (g_devices[device].set.load() && ondevicethread(&g_devices[device])) {
    errorf("FILE_transfer - MAY NOT WAIT ON THE DEVICE'S OWN THREAD.\n");
    return 0;
  }
  Transfer t;
  t.handle = handle;
  t.position = position;
  t.buffer = static_cast<std::uint8_t*>(buffer);
  t.remaining = count;
  t.piece = std::min(count, FILE_PIECE);
  t.priority = priority;
  t.queue = queueroutine;
  // The queue routine has to pass its context on to the operation, because transferpiece finds the
  // Transfer through it.
  const std::uint32_t first = queueroutine(handle, position, buffer, t.piece, priority, &t);
  if (!first) return 0;
  FileDevice* d = deviceof(first);
  FILE_callbackop(first, transferpiece);
  while (!t.finished.load()) waitturn(d);
  return t.total.load();
}

std::uint32_t FILE_read(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count, int priority) {
  return FILE_transfer(handle, position, buffer, count, priority, queueread_);
}

std::uint32_t FILE_write(std::int32_t handle, std::uint32_t position, const void* buffer, std::uint32_t count,
                         int priority) {
  return FILE_transfer(handle, position, const_cast<void*>(buffer), count, priority, queuewrite_);
}

int FILE_close(std::int32_t handle, int priority) {
  const std::uint32_t id = FILE_queueclose(handle, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<int>(FILE_completeop(id));
}

std::uint32_t FILE_size(std::int32_t handle, int priority) {
  const std::uint32_t id = FILE_queuesize(handle, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<std::uint32_t>(FILE_completeop(id));
}

int FILE_setsize(std::int32_t handle, std::uint32_t offset, int priority) {
  const std::uint32_t id = FILE_queuesetsize(handle, offset, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<int>(FILE_completeop(id));
}

int FILE_mount(const char* name, std::uint32_t flags, int priority, std::int32_t* mountid) {
  if (mountid) *mountid = 0;
  const std::uint32_t id = FILE_queuemount(name, flags, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  const auto m = static_cast<std::int32_t>(FILE_completeop(id));
  if (mountid) *mountid = m;
  return m != 0;
}

int FILE_unmount(std::int32_t mountid, int priority) {
  const std::uint32_t id = FILE_queueunmount(mountid, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<int>(FILE_completeop(id));
}

int FILE_exists(const char* name, int priority) {
  const std::uint32_t id = FILE_queueexists(name, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<int>(FILE_completeop(id));
}

int FILE_delete(const char* name, int priority) {
  const std::uint32_t id = FILE_queuedelete(name, priority, nullptr);
  if (!id) return 0;
  FILE_waitop(id);
  return static_cast<int>(FILE_completeop(id));
}

// Resolves "archive|entry" inside that one mounted archive. A plain name is tried on disk first,
// then in the archives in the order their mounts were collected. Returns 0 if nothing is found.
std::int32_t FILE_openresolved(const char* name, std::uint32_t fhflags, int archives) {
  if (!name) return 0;
  const char* bar = std::strchr(name, '|');
  std::string archive;
  const char* entry = name;
  std::int32_t h = 0;
  if (bar) {
    // "data.big|ui/font.bin" gives archive "data.big" and entry "ui/font.bin". The archive part
    // must equal the mounted name exactly, while letter case is ignored in the entry.
    archive.assign(name, bar);
    entry = bar + 1;
  } else if (FH_open(name, fhflags, 0, &h)) {
    return h;
  }
  if (!archives || !g_init.load()) return 0;
  h = 0;
  // Held for the whole search, so that an unmount on a device thread cannot unlink a record during
  // the walk.
  QUEUE_lock(&g_mounted);
  for (QueueNode* n = g_mounted.head; n; n = n->next) {
    auto* m = reinterpret_cast<MountRec*>(n);
    if (bar && archive != m->name) continue;
    std::uint32_t off = 0, size = 0;
    if (findbigentry(m->data, m->size, entry, 0, &off, &size)) {
      FH_openmemory(m->data + off, size, m->drive, 0, &h);
      break;
    }
    // The named archive was searched without success, and no other may answer for it.
    if (bar) break;
  }
  QUEUE_unlock(&g_mounted);
  return h;
}
