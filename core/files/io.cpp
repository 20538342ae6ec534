/*
 * Finds, opens, reads, writes and deletes files through search paths gathered in groups, and asks
 * the user to retry when something fails. IO_init finds the program folder and the data disc and
 * builds fixed tables, whose indices serve as path, group and file numbers. Synchronous calls run
 * under withprompt; asynchronous ones fill a request record, which a worker thread for the file's
 * search path carries out before calling back. The request lock guards the records and the worker
 * lock the worker flags; where both are held, the worker lock is taken first. IO_shutdown waits
 * for the workers before it frees the tables.
 */
#include "core/files/io.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>

#include "core/buildkind.h"
#include "core/crash.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "core/files/paths.h"
#include "core/gmem.h"
#include "core/queue.h"
#include "core/appstate.h"
#include "core/shellroutines.h"
#include "core/threads.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"

const char* const datafolders[IO_DATAFOLDERS] = {"", "rosters\\"};
const char* const discfolders[IO_DISCFOLDERS] = {
    "tolvar99\\sound\\",    "tolvar99\\screens\\", "tolvar99\\teams\\", "tolvar99\\pictures\\",
    "tolvar99\\misc\\",     "tolvar99\\rosters\\", "tolvar99\\cinema\\", "tolvar99\\video\\",
};

namespace {

constexpr int kText = 4096;  // room for any path the platform takes

// The text is a heap copy owned by the record. Names are appended to it as they are, so a folder
// needs its closing backslash.
struct SearchPath {
  char* text;
  std::uint32_t inuse;
};

// The slots hold path numbers in search order, with -1 for an empty place.
struct PathGroup {
  std::int8_t* slots;
  std::uint32_t inuse;
  std::uint32_t count;
};

// The record's index is the file number callers hold.
struct OpenFileRec {
  char* name;
  plat::FileHandle handle;
  // Search path the file was opened through, or -1. It fits a signed byte because IO_init limits
  // the tables to 127.
  std::int8_t path;
  std::uint32_t size;
  // Where the next transfer starts; the system's file pointer is set from it each time.
  std::uint32_t position;
  std::uint32_t access;
  std::uint32_t disposition;
  std::uint32_t inuse;
  // Made with the table and kept when the file is closed, ready for the record's next use.
  LockNode* lock;
};

// A free record also stands at RUN_DONE; its kind of 0 tells it from one whose callback is still
// to run.
enum RunState : std::uint32_t { RUN_QUEUED = 0, RUN_RUNNING = 1, RUN_DONE = 2 };

struct IoRequest {
  std::uint32_t kind;  // 0 free, 1 read, 2 write
  IoCallback callback;
  // Private copy of the submitter's block, freed once the callback returns.
  void* block;
  std::int32_t file;
  void* buffer;
  std::int32_t size;
  // The prompting flag as it stood at submission, since the worker runs the request later, when
  // the flag may have changed.
  std::uint8_t prompt;
  std::atomic<std::uint32_t> runstate;
};

char g_program[kText];
// Keeps the full program folder, while g_program loses its drive part to g_drive in IO_init.
char g_data[kText];
char g_drive[kText];
char g_disc[kText];

std::atomic<std::uint8_t> g_prompting{0};
std::atomic<std::uint8_t> g_boxshowing{0};
int g_lastanswer = 0;

bool g_ready = false;  // the tables and locks exist
SearchPath* g_paths = nullptr;
int g_npaths = 0;
// One byte per search path, 1 while that path has a worker thread.
std::uint8_t* g_workers = nullptr;
PathGroup* g_groups = nullptr;
int g_ngroups = 0;
OpenFileRec* g_files = nullptr;
int g_nfiles = 0;
IoRequest* g_requests = nullptr;
int g_nrequests = 0;
LockNode* g_requestlock = nullptr;
LockNode* g_workerlock = nullptr;

// Cuts the text at 4095 characters and takes null as an empty text.
void copytext(char* dst, const char* src) {
  const std::size_t n = src ? strnlen(src, kText - 1) : 0;
  std::memmove(dst, src ? src : "", n);
  dst[n] = 0;
}

// Null gives a copy of an empty text; a null result means no memory. The caller frees the copy
// with GMEM_heapfree.
char* heapcopy(const char* text) {
  const std::size_t n = std::strlen(text ? text : "");
  auto* p = static_cast<char*>(GMEM_heapalloc(n + 1));
  if (!p) return nullptr;
  if (n) std::memcpy(p, text, n);
  p[n] = 0;
  return p;
}

bool validpath(int path) { return g_ready && path >= 0 && path < g_npaths && g_paths[path].inuse; }
bool validgroup(int group) { return g_ready && group >= 0 && group < g_ngroups && g_groups[group].inuse; }
OpenFileRec* fileof(int file) {
  if (!g_ready || file < 0 || file >= g_nfiles || !g_files[file].inuse) return nullptr;
  return &g_files[file];
}

// Failures in calls made while prompting is cleared do not prompt; the
// outermost call asks, and Retry repeats the whole operation.
template <class Work, class Kind>
int withprompt(Work work, Kind kind) {
  int r;
  for (;;) {
    // IO_open, IO_openingroup and IO_openinpath nest three of these loops. The inner two find the
    // flag at 0 and return their error unasked; the outermost gets its saved 1 back and asks once.
    const std::uint8_t saved = g_prompting.exchange(0);
    r = work();
    g_prompting.store(saved);
    if (r >= 0 || !g_prompting.load()) break;
    if (IO_errorbox(kind(), r) != IO_ANSWERRETRY) break;
  }
  // Reached with an error and prompting on when the user did not choose Retry. With prompting off
  // the error simply goes back to the caller.
  if (r < 0 && g_prompting.load()) IO_fatal();
  return r;
}

// Needs a letter and a colon, so a relative folder has an unknown type. A removable drive counts
// as a CD-ROM drive, which selects the CD message in IO_errormessage.
int drivetypeof(const char* text) {
  if (!text || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':') return IO_DRIVEUNKNOWN;
  switch (plat::drive_kind(text[0])) {
    case plat::DriveKind::Fixed: return IO_DRIVEFIXED;
    case plat::DriveKind::Removable: return IO_DRIVECDROM;
    case plat::DriveKind::None: break;
  }
  return IO_DRIVENOROOT;
}

// Returns false for a disposition it does not know; with no access bits the file is opened for
// reading.
bool mapopen(std::uint32_t access, std::uint32_t disposition, unsigned* a, plat::Disposition* d) {
  *a = 0;
  if (access & IO_ACCESSREAD) *a |= plat::kRead;
  if (access & IO_ACCESSWRITE) *a |= plat::kWrite;
  if (!*a) *a = plat::kRead;
  switch (disposition) {
    case IO_CREATENEW: *d = plat::Disposition::CreateNew; return true;
    case IO_CREATEALWAYS: *d = plat::Disposition::CreateAlways; return true;
    case IO_OPENEXISTING: *d = plat::Disposition::OpenExisting; return true;
    case IO_OPENALWAYS: *d = plat::Disposition::OpenAlways; return true;
    case IO_TRUNCATEEXISTING: *d = plat::Disposition::TruncateExisting; return true;
    default: return false;
  }
}

// Waits until no request of the file is queued or running.
void waitfile(int file) {
  // The lock is released between looks, otherwise no worker could claim or release a record.
  for (;;) {
    bool busy = false;
    LOCK_enter(g_requestlock);
    for (int i = 0; i < g_nrequests; i++)
      if (g_requests[i].file == file && g_requests[i].runstate.load() != RUN_DONE) busy = true;
    LOCK_leave(g_requestlock);
    if (!busy) return;
    plat::sleep_ms(0);
  }
}

// Seek-and-transfer of the whole count under the file's own lock.
std::int32_t transfer(OpenFileRec* f, void* buffer, std::int32_t count, bool write) {
  // A null buffer is accepted with a count of zero.
  if (count < 0 || (!buffer && count)) return write ? IO_ERRWRITE : IO_ERRREAD;
  // Held over the seek and the transfer together, so another transfer on this file cannot move the
  // pointer in between.
  LOCK_enter(f->lock);
  std::int32_t r;
  if (plat::file_seek(f->handle, f->position, plat::SeekFrom::Start) < 0) {
    r = IO_ERRSEEK;
  } else {
    std::size_t moved = 0;
    const bool ok = write ? plat::file_write(f->handle, buffer, static_cast<std::size_t>(count), &moved)
                          : plat::file_read(f->handle, buffer, static_cast<std::size_t>(count), &moved);
    // A short transfer counts as a failure, and the position then stays put, so a retry repeats
    // the same range from its start.
    if (!ok || moved != static_cast<std::size_t>(count)) {
      r = write ? IO_ERRWRITE : IO_ERRREAD;
    } else {
      f->position += static_cast<std::uint32_t>(count);
      if (write) f->size = std::max(f->size, f->position);
      r = count;
    }
  }
  LOCK_leave(f->lock);
  return r;
}

int filekind(int file) {
  OpenFileRec* f = fileof(file);
  return f && f->path >= 0 ? IO_pathdrivetype(f->path) : IO_DRIVEUNKNOWN;
}

// Runs one request with its own retry loop, on a worker or the caller.
void runrequest(IoRequest* q) {
  const bool write = q->kind == 2;
  std::int32_t r;
  for (;;) {
    OpenFileRec* f = fileof(q->file);
    r = f ? transfer(f, q->buffer, q->size, write) : (write ? IO_ERRWRITE : IO_ERRREAD);
    if (r >= 0 || !q->prompt) break;
    if (IO_errorbox(filekind(q->file), write ? IO_ERRWRITE : IO_ERRREAD) != IO_ANSWERRETRY) {
      IO_fatal();
      break;
    }
  }
  // A failed seek is reported as a read or write error too.
  const std::int32_t status = r >= 0 ? 0 : (write ? IO_ERRWRITE : IO_ERRREAD);
  // Set before the callback, so a callback that reads, seeks or closes this file does not wait for
  // its own request in waitfile.
  q->runstate.store(RUN_DONE);
  // Gets the byte count and status 0, or 0 and the error. The block is freed right afterwards, so
  // the callback must copy what it wants to keep.
  if (q->callback) q->callback(r >= 0 ? r : 0, status, q->block);
  GMEM_heapfree(q->block);
  // The record is freed whether the transfer worked or not: its owner has
  // been told through the callback, and a kept record would be lost.
  LOCK_enter(g_requestlock);
  q->block = nullptr;
  // From here submit may reuse the record. It asks for kind 0 as well as RUN_DONE, which keeps the
  // record out of its hands while the callback runs.
  q->kind = 0;
  q->callback = nullptr;
  q->file = -1;
  q->buffer = nullptr;
  q->size = 0;
  q->prompt = 1;
  LOCK_leave(g_requestlock);
}

void worker(void* argument) {
  // The path number travels inside the pointer argument.
  const int path = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
  THREAD_setpriority(THREAD_SELF, THREAD_HIGHEST);
  for (;;) {
    IoRequest* found = nullptr;
    LOCK_enter(g_requestlock);
    // Requests are claimed in table order, which need not be the order in which they were
    // submitted.
    for (int i = 0; i < g_nrequests && !found; i++) {
      IoRequest& q = g_requests[i];
      OpenFileRec* f = fileof(q.file);
      if (q.kind && f && f->path == path && q.runstate.load() == RUN_QUEUED) {
        // Claimed under the lock, so that the thread in submit cannot run the same request itself.
        q.runstate.store(RUN_RUNNING);
        found = &q;
      }
    }
    LOCK_leave(g_requestlock);
    if (found) {
      runrequest(found);
      plat::sleep_ms(0);
      continue;
    }
    // Ending: a request submitted meanwhile either is seen here (the
    // submitter queued it before taking the worker lock) or finds the flag
    // clear and starts a new worker.
    LOCK_enter(g_workerlock);
    bool more = false;
    LOCK_enter(g_requestlock);
    for (int i = 0; i < g_nrequests; i++) {
      IoRequest& q = g_requests[i];
      OpenFileRec* f = fileof(q.file);
      if (q.kind && f && f->path == path && q.runstate.load() == RUN_QUEUED) more = true;
    }
    LOCK_leave(g_requestlock);
    // IO_shutdown takes a clear flag as the sign that this thread no longer uses the tables, so
    // nothing below may touch a record.
    if (!more) g_workers[path] = 0;
    LOCK_leave(g_workerlock);
    if (!more) return;
  }
}

// Returns 0 once the request is accepted; its outcome comes through the callback. On an error
// return the callback is not called.
int submit(int file, void* buffer, std::int32_t count, IoCallback callback, const void* block, std::int32_t blocksize,
           std::uint32_t kind) {
  OpenFileRec* f = fileof(file);
  if (!f) {
    errorf("IO_%sasync - BAD FILE NUMBER %d\n", kind == 1 ? "read" : "write", file);
    return kind == 1 ? IO_ERRREAD : IO_ERRWRITE;
  }
  void* copy = nullptr;
  // The block is copied, so the caller's may go at once. The data buffer is not, and must last
  // until the request is done.
  if (block && blocksize > 0) {
    copy = GMEM_heapalloc(static_cast<std::size_t>(blocksize));
    if (!copy) return IO_ERRMEMORY;
    std::memcpy(copy, block, static_cast<std::size_t>(blocksize));
  }
  IoRequest* q = nullptr;
  LOCK_enter(g_requestlock);
  for (int i = 0; i < g_nrequests; i++) {
    if (g_requests[i].kind == 0 && g_requests[i].runstate.load() == RUN_DONE) {
      q = &g_requests[i];
      break;
    }
  }
  if (q) {
    q->kind = kind;
    q->callback = callback;
    q->block = copy;
    q->file = file;
    q->buffer = buffer;
    q->size = count;
    q->prompt = g_prompting.load();
    q->runstate.store(RUN_QUEUED);
  }
  LOCK_leave(g_requestlock);
  if (!q) {
    GMEM_heapfree(copy);
    errorf("IO_%sasync - NO FREE REQUEST\n", kind == 1 ? "read" : "write");
    return IO_ERRMEMORY;
  }
  // Held from the look at the flag until the worker is started, so an ending worker cannot slip
  // away in between.
  LOCK_enter(g_workerlock);
  const int path = f->path;
  // The new thread may run at once, but it cannot clear its flag before it is set here, because
  // ending needs the worker lock held now.
  if (path >= 0 && !g_workers[path]) {
    if (THREAD_createarg(worker, reinterpret_cast<void*>(static_cast<std::intptr_t>(path)), 8192, THREAD_HIGHEST,
                         nullptr))
      g_workers[path] = 1;
  }
  // Without a worker the request runs on the calling thread, and its callback runs before this
  // function returns.
  if (path < 0 || !g_workers[path]) {
    bool mine = false;
    LOCK_enter(g_requestlock);
    if (q->runstate.load() == RUN_QUEUED) {
      q->runstate.store(RUN_RUNNING);
      mine = true;
    }
    LOCK_leave(g_requestlock);
    if (mine) runrequest(q);
  }
  LOCK_leave(g_workerlock);
  return 0;
}

// Also cleans up after a failed maketables, where some tables are null and the counts are still 0.
void freetables() {
  if (g_files) {
    for (int i = 0; i < g_nfiles; i++) {
      OpenFileRec& f = g_files[i];
      if (f.inuse && f.handle != plat::kNoFile) plat::file_close(f.handle);
      GMEM_heapfree(f.name);
      if (f.lock) LOCK_destroy(f.lock);
    }
  }
  if (g_paths)
    for (int i = 0; i < g_npaths; i++) GMEM_heapfree(g_paths[i].text);
  if (g_groups)
    for (int i = 0; i < g_ngroups; i++) GMEM_heapfree(g_groups[i].slots);
  GMEM_heapfree(g_paths);
  GMEM_heapfree(g_workers);
  GMEM_heapfree(g_groups);
  GMEM_heapfree(g_files);
  GMEM_heapfree(g_requests);
  g_paths = nullptr;
  g_workers = nullptr;
  g_groups = nullptr;
  g_files = nullptr;
  g_requests = nullptr;
  g_npaths = g_ngroups = g_nfiles = g_nrequests = 0;
  if (g_requestlock) LOCK_destroy(g_requestlock);
  if (g_workerlock) LOCK_destroy(g_workerlock);
  g_requestlock = g_workerlock = nullptr;
}

// Heap memory comes without constructors having run, so each item is built in place; this also
// starts the atomic members properly. Null when there is no memory.
template <class T>
T* table(int n) {
  auto* p = static_cast<T*>(GMEM_heapalloc(sizeof(T) * static_cast<std::size_t>(n)));
  if (p)
    for (int i = 0; i < n; i++) new (&p[i]) T{};
  return p;
}

int maketables(int paths, int groups, int files, int requests) {
  g_paths = table<SearchPath>(paths);
  g_workers = table<std::uint8_t>(paths);
  g_groups = table<PathGroup>(groups);
  g_files = table<OpenFileRec>(files);
  g_requests = table<IoRequest>(requests);
  if (!g_paths || !g_workers || !g_groups || !g_files || !g_requests) return IO_ERRMEMORY;
  // The counts are set after all the tables are known to exist, so cleaning up after a failure
  // loops over nothing.
  g_npaths = paths;
  g_ngroups = groups;
  g_nfiles = files;
  g_nrequests = requests;
  for (int i = 0; i < files; i++) {
    g_files[i].handle = plat::kNoFile;
    g_files[i].path = -1;
    g_files[i].lock = LOCK_create();
  }
  for (int i = 0; i < requests; i++) {
    g_requests[i].file = -1;
    g_requests[i].prompt = 1;
    // The zeroed value would mean RUN_QUEUED, and IO_waitrequests would then wait for requests
    // nobody made.
    g_requests[i].runstate.store(RUN_DONE);
  }
  g_requestlock = LOCK_create();
  g_workerlock = LOCK_create();
  return 0;
}

void cleanup() { IO_shutdown(); }

}  // namespace

// Works in order: program folder, data disc, then tables. Without the disc the tables are not
// built and the error is returned.
int IO_init(int paths, int groups, int files, int requests) {
  if (g_ready) IO_shutdown();  // a second set-up replaces the first
  // Turned on first so that a missing disc already asks the user.
  g_prompting.store(1);
  g_boxshowing.store(0);
  // The program folder: the command line up to its last backslash.
  const std::string cmd = plat::command_line();
  g_program[0] = g_data[0] = g_drive[0] = 0;
  const std::size_t last = cmd.rfind('\\');
  if (last != std::string::npos) {
    // A quoted command such as "C:\games\play.exe" loses its opening quote. The data folder
    // becomes C:\games\, the drive C: and the program folder \games\.
    const std::size_t from = cmd[0] == '"' ? 1 : 0;
    copytext(g_program, cmd.substr(from, last + 1 - from).c_str());
  }
  // Copied before the drive is split off below, so this one stays a full path.
  copytext(g_data, g_program);
  if (g_program[0]) setdirectory(g_program);
  if (const char* bs = std::strchr(g_program, '\\')) {
    const std::string drive(g_program, static_cast<std::size_t>(bs - g_program));
    const std::string folder(bs);
    copytext(g_drive, drive.c_str());
    copytext(g_program, folder.c_str());
  }
  int r = IO_finddisc(IO_DISCLABEL);
  if (r == 0) {
    // Path numbers are stored in signed bytes, in groups and file records, where -1 means none;
    // 127 is the largest such a byte can hold.
    if (paths < 1 || paths > 127 || groups < 1 || groups > 127 || files < 1 || files > 127 || requests < 1 ||
        requests > 127) {
      errorf("IO_init - TABLE SIZES MUST LIE IN 1..127\n");
      r = IO_ERRMEMORY;
    } else {
      r = maketables(paths, groups, files, requests);
      if (r == 0) g_ready = true;
    }
  }
  if (r != 0) IO_shutdown();
  // Comes after the IO_shutdown above, which removes the registration again.
  addcleanup(CLEANUP_FIO, cleanup);
  return r;
}

int IO_shutdown() {
  removecleanup(CLEANUP_FIO);
  if (g_ready) {
    // Worker threads finish their requests and end before the tables go;
    // if one does not end in time the tables are left alone rather than
    // pulled from under it.
    const std::uint32_t start = plat::clock_ms();
    for (;;) {
      bool busy = false;
      // The flags are read under the worker lock, which a worker holds while it decides to end.
      LOCK_enter(g_workerlock);
      for (int i = 0; i < g_npaths; i++) busy = busy || g_workers[i];
      LOCK_leave(g_workerlock);
      if (!busy) break;
      if (plat::clock_ms() - start > 5000) {
        errorf("IO_shutdown - I/O WORKERS DID NOT END\n");
        g_ready = false;
        return 0;
      }
      plat::sleep_ms(1);
    }
  }
  // Cleared before the tables go, so the checks in validpath, validgroup and fileof refuse numbers
  // from then on.
  g_ready = false;
  freetables();
  return 0;
}

const char* IO_datafolder() { return g_data; }
// This and the next two return heap copies for the caller to free, unlike IO_datafolder, which
// returns the buffer itself.
char* IO_folder() { return heapcopy(g_program); }
char* IO_drive() { return heapcopy(g_drive); }
char* IO_discroot() { return heapcopy(g_disc); }
void IO_setfolder(const char* text) { copytext(g_program, text); }
int IO_prompting() { return g_prompting.load(); }
void IO_setprompting(int flag) { g_prompting.store(flag ? 1 : 0); }
int IO_boxshowing() { return g_boxshowing.load(); }
void IO_setboxshowing(int flag) { g_boxshowing.store(flag ? 1 : 0); }

namespace {

// Where the data disc was looked for, for the line under the prompt.
std::string discmissing(const std::string& label) {
  const std::string folder = plat::program_folder();
  // With an error code the folder test reports trouble as false instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return "Missing: the program folder " + folder + " (set it with --root).";
  std::string what = "Missing: the data disc " + label + ": no folder " + label + " in " + folder + "/";
  if (!plat::options().discs.empty()) what += ", none in the folders given with --disc";
  return what + ", and no mounted volume of that name.";
}

}  // namespace

// A volume found at letter D leaves the disc root as D:\. With prompting off a missing disc
// returns IO_ERRMEDIA; with it on, Retry searches again and another answer goes to IO_fatal.
int IO_finddisc(const char* label) {
  int status;
  int answer = IO_ANSWERNONE;
  do {
    const std::uint8_t saved = g_prompting.exchange(0);
    const char letter = plat::find_volume(label ? label : "");
    if (letter) {
      status = 0;
      g_disc[0] = letter;
      g_disc[1] = ':';
      g_disc[2] = '\\';
      g_disc[3] = 0;
    } else {
      status = IO_ERRMEDIA;
    }
    g_prompting.store(saved);
    if (status < 0 && g_prompting.load()) {
      // Set just before the box, which shows this line once and clears it.
      IO_setmissing(discmissing(label ? label : ""));
      answer = IO_errorbox(IO_DRIVECDROM, status);
    }
  } while (g_prompting.load() && status < 0 && answer == IO_ANSWERRETRY);
  if (status < 0 && g_prompting.load()) IO_fatal();
  return status;
}

// Returns the new path number, -1 when the table is full, or IO_ERRMEMORY. The text is copied.
int IO_addpath(const char* text) {
  if (!g_ready) return IO_ERRMEMORY;
  for (int i = 0; i < g_npaths; i++) {
    if (g_paths[i].inuse) continue;
    char* copy = heapcopy(text);
    if (!copy) return IO_ERRMEMORY;
    g_paths[i].text = copy;
    g_paths[i].inuse = 1;
    return i;
  }
  errorf("IO_addpath - NO FREE SEARCH PATH\n");
  return -1;
}

// Group slots that hold the number are left as they are; IO_removefromgroup is a separate call.
void IO_removepath(int path) {
  if (!validpath(path)) return;
  GMEM_heapfree(g_paths[path].text);
  g_paths[path].text = nullptr;
  g_paths[path].inuse = 0;
}

int IO_creategroup(int slots) {
  if (!g_ready) return IO_ERRMEMORY;
  if (slots < 1 || slots > 127) {
    errorf("IO_creategroup - BAD SLOT COUNT %d\n", slots);
    return -1;
  }
  for (int i = 0; i < g_ngroups; i++) {
    if (g_groups[i].inuse) continue;
    auto* s = static_cast<std::int8_t*>(GMEM_heapalloc(static_cast<std::size_t>(slots)));
    if (!s) return IO_ERRMEMORY;
    // Fills every slot with -1, the mark of an empty place.
    std::memset(s, -1, static_cast<std::size_t>(slots));
    g_groups[i].slots = s;
    g_groups[i].count = static_cast<std::uint32_t>(slots);
    g_groups[i].inuse = 1;
    return i;
  }
  errorf("IO_creategroup - NO FREE GROUP\n");
  return -1;
}

// Frees the group's list; the search paths in it stay.
void IO_destroygroup(int group) {
  if (!validgroup(group)) return;
  GMEM_heapfree(g_groups[group].slots);
  g_groups[group] = PathGroup{};
}

// Takes the first empty slot and returns its index. Slot order is search order, so a path added
// after a removal may come ahead of older ones.
int IO_addtogroup(int group, int path) {
  if (!validgroup(group) || !validpath(path)) return -1;
  PathGroup& g = g_groups[group];
  for (std::uint32_t i = 0; i < g.count; i++) {
    if (g.slots[i] < 0) {
      g.slots[i] = static_cast<std::int8_t>(path);
      return static_cast<int>(i);
    }
  }
  errorf("IO_addtogroup - GROUP %d IS FULL\n", group);
  return -1;
}

void IO_removefromgroup(int group, int path) {
  if (!validgroup(group)) return;
  PathGroup& g = g_groups[group];
  for (std::uint32_t i = 0; i < g.count; i++)
    if (g.slots[i] == path) {
      g.slots[i] = -1;
      return;
    }
}

// Works in place, as the result is never longer: C:\data\\\file becomes C:\data\file. Runs of
// backslashes shrink to one.
void IO_normalisepath(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in; in++) {
    if (*in == '\\' && out > text && out[-1] == '\\') continue;
    *out++ = *in;
  }
  *out = 0;
}

// Puts the parts together without adding a separator. The caller frees the result, which is null
// when there is no memory.
char* IO_joinpath(const char* path, const char* name) {
  const std::string joined = std::string(path ? path : "") + (name ? name : "");
  char* p = heapcopy(joined.c_str());
  IO_normalisepath(p);
  return p;
}

int IO_pathofname(const char* name) {
  if (!g_ready || !name) return -1;
  for (int i = 0; i < g_npaths; i++) {
    const SearchPath& p = g_paths[i];
    if (p.inuse && p.text && std::strncmp(name, p.text, std::strlen(p.text)) == 0) return i;
  }
  return -1;
}

int IO_pathdrivetype(int path) { return validpath(path) ? drivetypeof(g_paths[path].text) : IO_DRIVEUNKNOWN; }

int IO_openinpath(int path, const char* name, std::uint32_t access, std::uint32_t disposition) {
  return withprompt(
      [&]() -> int {
        if (!validpath(path) || !name) return IO_ERROPEN;
        char* full = IO_joinpath(g_paths[path].text, name);
        if (!full) return IO_ERRMEMORY;
        unsigned a;
        plat::Disposition d;
        if (!mapopen(access, disposition, &a, &d)) {
          GMEM_heapfree(full);
          return IO_ERROPEN;
        }
        const plat::FileHandle h = plat::file_open(full, a, d);
        if (h == plat::kNoFile) {
          GMEM_heapfree(full);
          return IO_ERROPEN;
        }
        // On success the record takes over the handle and the joined name; when no record is free,
        // both are released below.
        const std::int64_t size = plat::file_size(h);
        for (int i = 0; i < g_nfiles; i++) {
          OpenFileRec& f = g_files[i];
          if (f.inuse) continue;
          f.name = full;
          f.handle = h;
          f.path = static_cast<std::int8_t>(path);
          // A failed size query, being negative, becomes 0, and a size beyond 32 bits becomes
          // 0xFFFFFFFF.
          f.size = static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, 0xFFFFFFFFll));
          f.position = 0;
          f.access = access;
          f.disposition = disposition;
          f.inuse = 1;
          return i;
        }
        errorf("IO_openinpath - NO FREE FILE RECORD\n");
        plat::file_close(h);
        GMEM_heapfree(full);
        return IO_ERROPEN;
      },
      [&] { return IO_pathdrivetype(path); });
}

int IO_openingroup(int group, const char* name, std::uint32_t access, std::uint32_t disposition) {
  // Remembers the last path tried, so the error box can name the fault by that path's drive type.
  int tried = -1;
  return withprompt(
      [&]() -> int {
        if (!validgroup(group)) return IO_ERROPEN;
        int r = IO_ERROPEN;
        const PathGroup& g = g_groups[group];
        // Slot order decides: the first path that opens the name wins, and if none does the last
        // error is returned.
        for (std::uint32_t i = 0; i < g.count; i++) {
          if (g.slots[i] < 0) continue;
          tried = g.slots[i];
          r = IO_openinpath(g.slots[i], name, access, disposition);
          if (r >= 0) break;
        }
        return r;
      },
      [&] { return IO_pathdrivetype(tried); });
}

int IO_open(const char* name, std::uint32_t access, std::uint32_t disposition) {
  return withprompt(
      [&]() -> int {
        int r = IO_ERROPEN;
        // Groups are tried in table order; with no group in use the result stays IO_ERROPEN.
        for (int i = 0; i < g_ngroups; i++) {
          if (!g_groups[i].inuse) continue;
          r = IO_openingroup(i, name, access, disposition);
          if (r >= 0) break;
        }
        return r;
      },
      [] { return IO_DRIVEUNKNOWN; });
}

int IO_close(int file) {
  return withprompt(
      [&]() -> int {
        OpenFileRec* f = fileof(file);
        if (!f) return IO_ERRCLOSE;
        // Queued requests still need the handle and the record, so they finish first.
        waitfile(file);
        int r = 0;
        if (f->handle != plat::kNoFile && !plat::file_close(f->handle)) r = IO_ERRCLOSE;
        GMEM_heapfree(f->name);
        f->name = nullptr;
        f->handle = plat::kNoFile;
        f->path = -1;
        f->size = f->position = f->access = f->disposition = 0;
        f->inuse = 0;
        return r;
      },
      [&] { return filekind(file); });
}

// Changes the stored position alone; the next transfer does the real seek. Returned in 64 bits, so
// a position above 2147483647 cannot look like a negative error.
std::int64_t IO_seek(int file, std::int32_t offset, int origin) {
  OpenFileRec* f = fileof(file);
  if (!f) return IO_ERRSEEK;
  waitfile(file);
  LOCK_enter(f->lock);
  std::int64_t at = f->position;
  switch (origin) {
    case 0: at = offset; break;
    case 1: at = static_cast<std::int64_t>(f->position) + offset; break;
    // Counted back from the end: with size 1000, an offset of 100 gives 900.
    case 2: at = static_cast<std::int64_t>(f->size) - offset; break;
    default: break;
  }
  // May lie past the end of the file, but not before its start.
  f->position = static_cast<std::uint32_t>(std::clamp<std::int64_t>(at, 0, 0xFFFFFFFFll));
  const std::int64_t r = f->position;
  LOCK_leave(f->lock);
  return r;
}

std::int32_t IO_read(int file, void* buffer, std::int32_t count) {
  return withprompt(
      [&]() -> int {
        OpenFileRec* f = fileof(file);
        if (!f) return IO_ERRREAD;
        // Requests queued earlier move the position, so this read starts where they end.
        waitfile(file);
        const std::int32_t r = transfer(f, buffer, count, false);
        return r == IO_ERRSEEK ? IO_ERRREAD : r;
      },
      [&] { return filekind(file); });
}

std::int32_t IO_write(int file, const void* buffer, std::int32_t count) {
  return withprompt(
      [&]() -> int {
        OpenFileRec* f = fileof(file);
        if (!f) return IO_ERRWRITE;
        waitfile(file);
        // The cast is harmless to the caller's data: with the write flag set, transfer hands the
        // buffer to file_write alone.
        const std::int32_t r = transfer(f, const_cast<void*>(buffer), count, true);
        return r == IO_ERRSEEK ? IO_ERRWRITE : r;
      },
      [&] { return filekind(file); });
}

int IO_readasync(int file, void* buffer, std::int32_t count, IoCallback callback, const void* block,
                 std::int32_t blocksize) {
  return submit(file, buffer, count, callback, block, blocksize, 1);
}

int IO_writeasync(int file, const void* buffer, std::int32_t count, IoCallback callback, const void* block,
                  std::int32_t blocksize) {
  return submit(file, const_cast<void*>(buffer), count, callback, block, blocksize, 2);
}

// Mode 1 returns the number of unfinished requests at once; other modes spin until it is 0. A
// request counts as done before its callback runs, so 0 does not mean the callbacks have returned.
int IO_waitrequests(int mode) {
  for (;;) {
    int pending = 0;
    if (g_ready) {
      LOCK_enter(g_requestlock);
      for (int i = 0; i < g_nrequests; i++)
        if (g_requests[i].runstate.load() != RUN_DONE) pending++;
      LOCK_leave(g_requestlock);
    }
    if (mode == 1 || pending == 0) return pending;
    plat::spin_pause();
  }
}

// A heap copy for the caller to free, or null for a bad file number.
char* IO_filename(int file) {
  OpenFileRec* f = fileof(file);
  return f ? heapcopy(f->name) : nullptr;
}

int IO_filehandle(int file) {
  OpenFileRec* f = fileof(file);
  return f ? f->handle : plat::kNoFile;
}

std::uint32_t IO_filesize(int file) {
  OpenFileRec* f = fileof(file);
  return f ? f->size : 0;
}

std::uint32_t IO_fileposition(int file) {
  OpenFileRec* f = fileof(file);
  return f ? f->position : 0;
}

int IO_delete(const char* name) {
  // Looked up just to tell the error box what drive the name is on.
  const int path = IO_pathofname(name);
  return withprompt([&]() -> int { return name && plat::file_delete(name) ? 0 : IO_ERRDELETE; },
                    [&] { return path >= 0 ? IO_pathdrivetype(path) : IO_DRIVEUNKNOWN; });
}

// Returns how many entries match, even beyond the capacity, so a null list serves to count. The
// buffers in the list need IO_NAMESIZE bytes; longer names are cut.
int IO_findinpath(int path, const char* pattern, char** names, int capacity) {
  if (!validpath(path) || !pattern) return 0;
  char* full = IO_joinpath(g_paths[path].text, pattern);
  if (!full) return 0;
  const auto entries = plat::list_directory(full);
  GMEM_heapfree(full);
  int count = 0;
  for (const plat::DirEntry& e : entries) {
    if (names && count < capacity && names[count]) {
      const std::size_t n = std::min<std::size_t>(e.name.size(), IO_NAMESIZE - 1);
      std::memcpy(names[count], e.name.data(), n);
      names[count][n] = 0;
    }
    count++;
  }
  return count;
}

int IO_findingroup(int group, const char* pattern, char** names, int capacity) {
  if (!validgroup(group)) return 0;
  const PathGroup& g = g_groups[group];
  if (g.count == 0 || g.slots[0] < 0) return 0;
  int total = 0;
  for (std::uint32_t i = 0; i < g.count; i++) {
    if (g.slots[i] < 0) continue;
    // Later paths go on filling where the earlier ones stopped. With capacity 10 and 14 already
    // found, the list moves on by 10 and the capacity left is 0, so the rest are merely counted.
    const int n = IO_findinpath(g.slots[i], pattern, names ? names + std::min(total, std::max(capacity, 0)) : nullptr,
                                std::max(capacity - total, 0));
    total += n;
  }
  return total;
}

int IO_findfiles(const char* pattern, char** names, int capacity) {
  if (!g_ready) return 0;
  int total = 0;
  for (int i = 0; i < g_ngroups; i++) {
    if (!g_groups[i].inuse) continue;
    // The same running offset as in IO_findingroup, this time over the groups.
    total += IO_findingroup(i, pattern, names ? names + std::min(total, std::max(capacity, 0)) : nullptr,
                            std::max(capacity - total, 0));
  }
  return total;
}

// The order matters: lack of memory comes first, then a CD drive hides the particular code behind
// one message.
const char* IO_errormessage(int kind, int code) {
  if (code == IO_ERRMEMORY) return "Insufficient Memory To Run Tolvar Football!";
  if (kind == IO_DRIVECDROM) return "Unable To Access The Tolvar Football CD!";
  switch (code) {
    case IO_ERRMEDIA: return "Media Not Found In IO Device!";
    case IO_ERROPEN: return "Unable To Open File!";
    case IO_ERRCLOSE: return "Unable To Close File!";
    case IO_ERRDELETE: return "Unable To Delete File!";
    case IO_ERRREAD: return "Unable To Read From Device!";
    case IO_ERRWRITE: return "Unable To Write To Device!";
    case IO_ERRSEEK: return "Unable To Seek On Device!";
    default: return "An IO error has occured!";
  }
}

namespace {

std::mutex& textlock() {
  // Allocated and not destroyed, so the lock still exists for calls made while the program is
  // exiting.
  static std::mutex* m = new std::mutex;
  return *m;
}
// Extra line for the next error box, which uses it up.
std::string g_missing;
// Full text of the last error box, kept for IO_fatal.
std::string g_lasttext;

}  // namespace

void IO_setmissing(const std::string& what) {
  std::lock_guard g(textlock());
  g_missing = what;
}

std::string IO_lasterrortext() {
  std::lock_guard g(textlock());
  return g_lasttext;
}

void IO_fatal() {
  const std::string text = IO_lasterrortext();
  // Passed as an argument, so a percent sign in a folder name is not read as a format.
  winFatal("%s", text.empty() ? "An IO error has occured!" : text.c_str());
}

int IO_errorbox(int kind, int code) {
  // The old value tells whether a box is already up; in that case the error is fatal instead of
  // opening a second one.
  const std::uint8_t was = g_boxshowing.exchange(1);
  std::string full = IO_errormessage(kind, code);
  {
    std::lock_guard g(textlock());
    if (!g_missing.empty()) full += "\n" + g_missing;
    g_missing.clear();
    g_lasttext = full;
  }
  const char* text = full.c_str();
  if (was) winFatal("%s", text);
  int answer = IO_ANSWERNONE;
  // The toolkit's own box when a screen package and a control are up; the
  // system's box otherwise.
  std::string upper(text);
  // The toolkit's box gets capitals; the system's box below shows the text as written.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The message, and what was missing on a line of its own.
  const std::size_t cut = upper.find('\n');
  std::string second;
  if (cut != std::string::npos) {
    second = upper.substr(cut + 1);
    upper.resize(cut);
  }
  const int chosen = SHL_errorbox(upper.c_str(), second.empty() ? nullptr : second.c_str());
  // A result of -2 means the toolkit showed no box. Results other than 0 and 1 leave
  // IO_ANSWERNONE, which the retry loops treat like Cancel.
  if (chosen != -2) {
    if (chosen == 0) answer = IO_ANSWERRETRY;
    if (chosen == 1) answer = IO_ANSWERCANCEL;
  } else {
    const bool software = buildkind == BuildKind::Software;
    // Loading is paused and, outside the software build, the screen suspended before the box
    // opens; both are undone in reverse order after it.
    APP_loadpause(0);
    if (!software) SHL_suspend();
    plat::MsgBox box;
    box.title = "Tolvar Football Error";
    box.text = text;
    box.buttons = plat::MsgButtons::RetryCancel;
    box.error = true;
    box.topmost = true;
    const plat::MsgAnswer a = plat::message_box(box);
    answer = a == plat::MsgAnswer::Retry ? IO_ANSWERRETRY : IO_ANSWERCANCEL;
    if (!software) SHL_resume();
    APP_loadpause(1);
  }
  g_lastanswer = answer;
  // Puts back the value found on entry.
  g_boxshowing.store(was);
  return answer;
}
