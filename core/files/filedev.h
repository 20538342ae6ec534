// Asynchronous file devices: one device per drive, each with its own
// thread, runs file operations from a queue ordered by priority (smaller
// first; within a priority, first queued first) on the handle table and
// moves each finished operation to its completed list, where its owner
// collects the result exactly once (FILE_completeop). A caller may wait for
// an operation, change its priority, cancel it, or attach a completion
// routine that the device thread calls. Entries of mounted big-file
// archives open like files, by "archive|entry" names or by plain names no
// file answers.
#pragma once

#include <cstdint>

#include "core/queue.h"

inline constexpr int FILE_DEVICES = 32;
inline constexpr int FILE_DEFAULTOPS = 64;
inline constexpr std::uint32_t FILE_PIECE = 8192;

// Operation types.
enum FileOpType : std::uint32_t {
  FILEOP_OPEN = 0,
  FILEOP_CLOSE = 1,
  FILEOP_READ = 2,
  FILEOP_WRITE = 3,
  FILEOP_SIZE = 4,
  FILEOP_SETEND = 5,
  FILEOP_EXISTS = 6,
  FILEOP_DELETE = 7,
  FILEOP_MARKER = 8,
  FILEOP_MOUNT = 9,
  FILEOP_UNMOUNT = 10,
};

// Open flags of FILE_queueopen and FILE_open.
inline constexpr std::uint32_t FILE_OPENREAD = 0x01;    // read only; archive entries may serve it
inline constexpr std::uint32_t FILE_OPENCREATE = 0x02;  // create a new file (fails when it exists)
inline constexpr std::uint32_t FILE_OPENEMPTY = 0x04;   // with 0x02 create or replace; alone empty
inline constexpr std::uint32_t FILE_OPENMAP = 0x08;
inline constexpr std::uint32_t FILE_OPENNOBUFFER = 0x10;
inline constexpr std::uint32_t FILE_OPENSEQUENTIAL = 0x20;

// Operation states seen by callers.
inline constexpr int FILE_STATEPENDING = 0;
inline constexpr int FILE_STATEDONE = 1;
inline constexpr int FILE_STATECANCELLED = -1;
inline constexpr int FILE_STATEFAILED = -2;
inline constexpr int FILE_STATENONE = -3;

// routine(id, result, context): result 1 done, -2 failed, -1 cancelled.
using FileOpRoutine = void (*)(std::uint32_t id, int result, void* context);

int FILE_init(int handles, int ops);
void FILE_shutdown();
int FILE_initialised();
void FILE_startdevice(int device);

std::uint32_t FILE_queueopen(const char* name, std::uint32_t openflags, int priority, void* context);
std::uint32_t FILE_queueexists(const char* name, int priority, void* context);
std::uint32_t FILE_queuedelete(const char* name, int priority, void* context);
std::uint32_t FILE_queueclose(std::int32_t handle, int priority, void* context);
std::uint32_t FILE_queueread(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count,
                             int priority, void* context);
std::uint32_t FILE_queuewrite(std::int32_t handle, std::uint32_t position, const void* buffer, std::uint32_t count,
                              int priority, void* context);
std::uint32_t FILE_queuesize(std::int32_t handle, int priority, void* context);
std::uint32_t FILE_queuesetsize(std::int32_t handle, std::uint32_t offset, int priority, void* context);
std::uint32_t FILE_queuemarker(int device, int priority, void* context);
std::uint32_t FILE_queuemount(const char* name, std::uint32_t flags, int priority, void* context);
std::uint32_t FILE_queueunmount(std::int32_t mountid, int priority, void* context);

struct FileOp;
// where: -1 current, 1 queued, 0 completed.
FileOp* FILE_findop(int device, std::uint32_t id, int* where);
int FILE_opstate(std::uint32_t id);
std::uint32_t FILE_operror(std::uint32_t id);
void* FILE_opcontext(std::uint32_t id);
int FILE_opdevice(std::uint32_t id);
int FILE_waitop(std::uint32_t id);
std::uint32_t FILE_setoppriority(std::uint32_t id, int priority);
void FILE_cancel(std::uint32_t id);
void FILE_callbackop(std::uint32_t id, FileOpRoutine routine);
std::int64_t FILE_completeop(std::uint32_t id);
using FileAtomicRoutine = std::intptr_t (*)(int priority, std::intptr_t value);
std::intptr_t FILE_atomic(FileAtomicRoutine routine, int device, int priority, std::intptr_t value);

// Synchronous forms: queue, then wait.
int FILE_open(const char* name, std::uint32_t openflags, int priority, std::int32_t* handle);
std::uint32_t FILE_read(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count, int priority);
std::uint32_t FILE_write(std::int32_t handle, std::uint32_t position, const void* buffer, std::uint32_t count,
                         int priority);
using FileQueueRoutine = std::uint32_t (*)(std::int32_t handle, std::uint32_t position, void* buffer,
                                           std::uint32_t count, int priority, void* context);
std::uint32_t FILE_transfer(std::int32_t handle, std::uint32_t position, void* buffer, std::uint32_t count,
                            int priority, FileQueueRoutine queueroutine);
int FILE_close(std::int32_t handle, int priority);
std::uint32_t FILE_size(std::int32_t handle, int priority);
int FILE_setsize(std::int32_t handle, std::uint32_t offset, int priority);
int FILE_mount(const char* name, std::uint32_t flags, int priority, std::int32_t* mountid);
int FILE_unmount(std::int32_t mountid, int priority);
int FILE_exists(const char* name, int priority);
int FILE_delete(const char* name, int priority);

// Opens a name as a file, or as an entry of a mounted archive ("archive|
// entry", or a plain name no file answers when archives are allowed).
// The handle, or 0.
std::int32_t FILE_openresolved(const char* name, std::uint32_t fhflags, int archives);
