// Thread and event helpers of the game: a priority scale of -3..3 and thin
// wrappers over the platform's threads and events.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sync.h"
#include "platform/thread.h"

// Thread record filled by THREAD_create for its caller.
struct ThreadRecord {
  std::shared_ptr<plat::Thread> handle;
  plat::ThreadRef ref;
  std::uint32_t stacksize = 0;
  int level = 0;
  std::uint64_t id = 0;
};

// Record arguments: null means the first thread that used any thread
// routine or created a lock; THREAD_SELF means the calling thread.
inline ThreadRecord* const THREAD_SELF = reinterpret_cast<ThreadRecord*>(~std::uintptr_t{0});

enum ThreadLevel {
  THREAD_IDLE = -3,
  THREAD_LOWEST = -2,
  THREAD_BELOW = -1,
  THREAD_NORMAL = 0,
  THREAD_ABOVE = 1,
  THREAD_HIGHEST = 2,
  THREAD_CRITICAL = 3,
};

using ThreadRoutine = void (*)();
using ThreadArgRoutine = void (*)(void* argument);

int THREAD_create(ThreadRoutine routine, std::uint32_t stacksize, int level, ThreadRecord* record);
int THREAD_createarg(ThreadArgRoutine routine, void* argument, std::uint32_t stacksize, int level,
                     ThreadRecord* record);
int THREAD_iscurrent(ThreadRecord* record);
int THREAD_getpriority(ThreadRecord* record);
void THREAD_setpriority(ThreadRecord* record, int level);
void THREAD_sleep(std::uint32_t milliseconds);
void THREAD_sleepticks(std::uint32_t ticks);
// Threads are never killed from outside here: the record lets go of the
// thread, which runs on until its routine ends.
void THREAD_kill(ThreadRecord* record);
[[noreturn]] void THREAD_exit();
std::uint32_t THREAD_lasterror();
void THREAD_setlasterror(std::uint32_t code);
// The lock shared with the network layer, taken on the first use of any
// thread routine.
struct LockNode;
LockNode* THREAD_sharedlock();
// The first use of any thread routine notes the thread and takes the shared
// lock; creating a lock only notes the thread.
void THREAD_firstuse();
void THREAD_notefirst();

using EventHandle = plat::Event*;

EventHandle EVENT_create();
EventHandle EVENT_createmanual();
void EVENT_set(EventHandle event);
void EVENT_setmanual(EventHandle event);
void EVENT_wake(ThreadRecord* record, EventHandle event);
void EVENT_reset(EventHandle event);
void EVENT_pulse(EventHandle event);
void EVENT_setclose(EventHandle event);
int EVENT_poll(EventHandle event);
void EVENT_wait(EventHandle event);
void EVENT_waitmanual(EventHandle event);
int EVENT_waitticks(EventHandle event, std::uint32_t ticks);
EventHandle EVENT_waitany(int count, EventHandle* events);
EventHandle EVENT_waitanytimeout(int count, EventHandle* events, std::uint32_t milliseconds);
void EVENT_close(EventHandle event);
