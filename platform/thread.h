// Threads with priority levels.
//
// Levels run from -3 (idle) to 3 (time critical), 0 being normal. They are
// best effort: the level asked for is remembered and reported, but the
// scheduler of the machine is not asked for more than it gives an
// unprivileged program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

namespace detail {
struct ThreadCtl;
}

// Thrown by thread_exit; the thread's entry catches it, so a thread can end
// from deep inside its routines with every destructor run.
struct ThreadExit {};

// A reference to a thread (started by the platform or not) that tells its id
// and level; any thread may hold one, and it stays valid after the end.
class ThreadRef {
 public:
  ThreadRef() = default;
  explicit operator bool() const { return ctl_ != nullptr; }
  std::uint64_t id() const;
  int level() const;
  void set_level(int level);
  bool operator==(const ThreadRef& o) const { return ctl_ == o.ctl_; }

 private:
  friend class Thread;
  friend ThreadRef thread_current();
  std::shared_ptr<detail::ThreadCtl> ctl_;
};

ThreadRef thread_current();

class Thread {
 public:
  Thread();
  // Forgets the thread without waiting: it runs on until its routine ends.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts routine on a new thread at the given level. False when the
  // system refused a thread (or this object already has one).
  bool start(std::function<void()> routine, int level = 0);
  // Waits until the routine has ended.
  void join();
  bool started() const { return ctl_ != nullptr; }
  bool finished() const;
  std::uint64_t id() const;
  int level() const;
  void set_level(int level);
  ThreadRef ref() const;

 private:
  std::shared_ptr<detail::ThreadCtl> ctl_;
};

std::uint64_t thread_current_id();
int thread_current_level();
void thread_set_current_level(int level);
[[noreturn]] void thread_exit();

// Number of threads started by the platform whose routines have not ended.
int thread_live_count();
// Waits (by the clock) until no platform thread is alive or the time-out
// passed; true when none is alive. For orderly ends and tests.
bool thread_wait_all(std::uint32_t timeout_ms);

}  // namespace plat
