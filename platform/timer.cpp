#include "platform/timer.h"

#include <map>
#include <memory>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace plat {

namespace {

struct Pending {
  std::uint64_t due;  // in the service's unwrapped millisecond count
  std::function<void()> routine;
};

// The service thread lives while events are pending and ends when the last
// has fired or been killed; the next event starts a new one.
struct TimerService {
  RecursiveLock lock;
  Event wake{false};
  std::map<TimerId, Pending> pending;
  TimerId nextid = 1;
  bool running = false;
  std::unique_ptr<Thread> thread;
  std::uint32_t last = 0;
  std::uint64_t base = 0;  // unwrapped clock

  std::uint64_t now() {
    const std::uint32_t ms = clock_ms();
    base += static_cast<std::uint32_t>(ms - last);
    last = ms;
    return base;
  }

  void run() {
    for (;;) {
      std::function<void()> fire;
      std::uint32_t wait = kInfinite;
      lock.enter();
      if (pending.empty()) {
        running = false;
        lock.leave();
        return;
      }
      const std::uint64_t t = now();
      auto first = pending.begin();
      for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->second.due < first->second.due) first = it;
      if (first->second.due <= t) {
        fire = std::move(first->second.routine);
        pending.erase(first);
      } else {
        wait = static_cast<std::uint32_t>(first->second.due - t);
      }
      lock.leave();
      if (fire)
        fire();
      else
        this->wake.wait(wait);
    }
  }
};

TimerService& service() {
  static TimerService* s = new TimerService;
  return *s;
}

}  // namespace

TimerId timer_oneshot(std::uint32_t delay_ms, std::function<void()> routine) {
  TimerService& s = service();
  s.lock.enter();
  const TimerId id = s.nextid++;
  if (s.nextid == 0) s.nextid = 1;
  s.pending[id] = Pending{s.now() + delay_ms, std::move(routine)};
  if (!s.running) {
    auto t = std::make_unique<Thread>();
    if (!t->start([&s] { s.run(); }, 3)) {
      s.pending.erase(id);
      s.lock.leave();
      return 0;
    }
    s.running = true;
    s.thread = std::move(t);  // the old one has ended or is ending on its own
  }
  s.lock.leave();
  s.wake.set();
  return id;
}

bool timer_kill(TimerId id) {
  TimerService& s = service();
  s.lock.enter();
  const bool found = s.pending.erase(id) > 0;
  s.lock.leave();
  if (found) s.wake.set();
  return found;
}

bool timer_begin_period(std::uint32_t) { return true; }
void timer_end_period(std::uint32_t) {}

}  // namespace plat
