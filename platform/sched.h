// Internal to the platform layer: the scheduler behind every wait.
//
// All waiting objects (events, locks under the virtual clock, sleeps) keep
// their waiters under one mutex. Under the real clock a waiting thread
// sleeps on its own condition variable. Under the virtual clock exactly one
// registered thread runs at a time (it holds the run token); a thread hands
// the token on when it waits, and when nobody can run the clock jumps to the
// earliest time-out. Threads that never called the platform are not counted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sync.h"

namespace plat::detail {

struct ThreadCtl {
  std::condition_variable cv;
  std::uint64_t id = 0;
  int level = 0;

  // Virtual scheduling.
  std::uint64_t epoch = 0;  // scheduler epoch of the registration
  bool registered = false;
  bool token = false;

  // The wait in progress.
  bool done = false;
  int result = -1;
  bool timed = false;
  std::uint64_t vdeadline = 0;
  std::chrono::steady_clock::time_point rdeadline{};
  std::pair<std::uint64_t, std::uint64_t> timedkey{};
  std::vector<EventImpl*> events;

  // Next waiter for the same lock.
  ThreadCtl* locknext = nullptr;

  // End of a platform thread.
  bool ended = false;
  std::vector<ThreadCtl*> joiners;
};

struct EventImpl {
  bool manual = false;
  bool signalled = false;
  std::vector<ThreadCtl*> waiters;
};



struct Sched {
  std::mutex m;
  bool virt = false;
  // Mirror of virt for the fast paths that must not take the mutex (locks
  // and the clock under the real clock). Changes only while one thread runs.
  std::atomic<bool> virtflag{false};
  std::uint64_t epoch = 1;
  ThreadCtl* running = nullptr;
  std::deque<ThreadCtl*> ready;
  std::map<std::pair<std::uint64_t, std::uint64_t>, ThreadCtl*> timed;
  std::uint64_t seq = 0;
  std::uint64_t vnow = 0;
  std::uint32_t vstart = 0;
};

Sched& sched();
ThreadCtl& self();
std::shared_ptr<ThreadCtl> self_shared();
// Installs the control block of a thread started by the platform.
void adopt(std::shared_ptr<ThreadCtl> ctl);

using Lock = std::unique_lock<std::mutex>;

// All below are called with sched().m held.
void ensure_running(Lock& lk, ThreadCtl& me);
// Waits until `me.done`; returns me.result. The caller has filled in the
// wait (events, lock, time-out) before.
int block(Lock& lk, ThreadCtl& me);
// Ends the wait of `t` with `result`.
void wake(ThreadCtl& t, int result);
// Registers `t` (a new platform thread) as ready to run.
void register_new(ThreadCtl& t);
void give_up_token(Sched& s, ThreadCtl& me);
void wait_for_token(Lock& lk, ThreadCtl& me);
std::uint64_t new_thread_id();
// The calling platform thread ends.
void retire(Lock& lk, ThreadCtl& me);

}  // namespace plat::detail
