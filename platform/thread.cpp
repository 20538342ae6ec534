/*
 * Starts, joins and describes threads whose control blocks are shared between the Thread object,
 * its ThreadRefs and the running thread itself. System threads are detached, so their ends are
 * tracked by the scheduler, and its lock guards the level and ended fields. A new thread is
 * registered before it exists, adopts its block, runs the routine and retires, which is what join
 * waits for.
 */
#include "platform/thread.h"

#include <atomic>
#include <exception>
#include <thread>

#include "platform/clock.h"
#include "platform/sched.h"

namespace plat {

using namespace detail;

namespace {

std::atomic<int> g_live{0};

// A level out of range becomes normal, not the nearest limit: 7 gives 0, not 3.
int clamp_level(int level) { return level < -3 || level > 3 ? 0 : level; }

}  // namespace

Thread::Thread() = default;
Thread::~Thread() = default;

bool Thread::start(std::function<void()> routine, int level) {
  if (ctl_) return false;
  auto ctl = std::make_shared<ThreadCtl>();
  ctl->id = new_thread_id();
  ctl->level = clamp_level(level);
  {
    Sched& s = sched();
    Lock lk(s.m);
    ensure_running(lk, self());
    register_new(*ctl);
  }
  // Counted before the system thread exists, so thread_wait_all cannot miss one that is still
  // starting; the failure path takes it back.
  g_live++;
  try {
    // Detached at once: an end is awaited through the scheduler (join), so
    // the system thread itself is never joined.
    std::thread([ctl, routine = std::move(routine)]() mutable {
      adopt(ctl);
      {
        Sched& s = sched();
        Lock lk(s.m);
        if (s.virt && ctl->registered && ctl->epoch == s.epoch) wait_for_token(lk, *ctl);
      }
      try {
        // Only ThreadExit is caught; any other exception leaving the routine terminates the
        // program.
        routine();
      } catch (const ThreadExit&) {
      }
      Sched& s = sched();
      Lock lk(s.m);
      g_live--;
      retire(lk, *ctl);
    }).detach();
  } catch (const std::system_error&) {
    Sched& s = sched();
    Lock lk(s.m);
    // Take the never-started thread off the ready list again.
    for (auto it = s.ready.begin(); it != s.ready.end(); ++it)
      if (*it == ctl.get()) {
        // The list holds plain pointers, and this control block is released when start returns.
        s.ready.erase(it);
        break;
      }
    ctl->registered = false;
    g_live--;
    return false;
  }
  ctl_ = std::move(ctl);
  return true;
}

void Thread::join() {
  if (!ctl_) return;
  {
    Sched& s = sched();
    Lock lk(s.m);
    ThreadCtl& me = self();
    ensure_running(lk, me);
    // Tested under the scheduler's lock and joined to the list under the same hold, so the end
    // cannot slip in between.
    if (!ctl_->ended) {
      ctl_->joiners.push_back(&me);
      me.timed = false;
      block(lk, me);
    }
  }
}

bool Thread::finished() const {
  if (!ctl_) return true;
  Sched& s = sched();
  Lock lk(s.m);
  return ctl_->ended;
}

std::uint64_t Thread::id() const { return ctl_ ? ctl_->id : 0; }

int Thread::level() const {
  if (!ctl_) return 0;
  Sched& s = sched();
  Lock lk(s.m);
  return ctl_->level;
}

void Thread::set_level(int level) {
  if (!ctl_) return;
  Sched& s = sched();
  Lock lk(s.m);
  ctl_->level = clamp_level(level);
}

ThreadRef Thread::ref() const {
  ThreadRef r;
  r.ctl_ = ctl_;
  return r;
}

std::uint64_t ThreadRef::id() const { return ctl_ ? ctl_->id : 0; }

int ThreadRef::level() const {
  if (!ctl_) return 0;
  Sched& s = sched();
  Lock lk(s.m);
  return ctl_->level;
}

void ThreadRef::set_level(int level) {
  if (!ctl_) return;
  Sched& s = sched();
  Lock lk(s.m);
  ctl_->level = clamp_level(level);
}

ThreadRef thread_current() {
  Sched& s = sched();
  Lock lk(s.m);
  self();
  ThreadRef r;
  r.ctl_ = self_shared();
  return r;
}

std::uint64_t thread_current_id() {
  Sched& s = sched();
  Lock lk(s.m);
  return self().id;
}

int thread_current_level() {
  Sched& s = sched();
  Lock lk(s.m);
  return self().level;
}

void thread_set_current_level(int level) {
  Sched& s = sched();
  Lock lk(s.m);
  self().level = clamp_level(level);
}

// Nothing here catches this on a thread that was not begun by Thread::start.
void thread_exit() { throw ThreadExit{}; }

int thread_live_count() { return g_live.load(); }

// A caller that was itself started by the platform is counted too, so for it this can only time
// out.
bool thread_wait_all(std::uint32_t timeout_ms) {
  const std::uint32_t start = clock_ms();
  while (g_live.load() > 0) {
    if (timeout_ms != kInfinite && clock_ms() - start >= timeout_ms) return false;
    sleep_ms(1);
  }
  return true;
}

}  // namespace plat
