/*
 * Provides a recursive lock, waitable events and a registry of named events on top of the
 * scheduler's block and wake. The lock uses a real mutex while the virtual flag is off, and
 * otherwise an owner, a depth and a queue guarded by the scheduler's mutex. A waiting thread puts
 * itself on the list of each event it waits for and blocks; set or pulse wakes it with the index
 * of the event that fired, which becomes the result of the wait.
 */
#include "platform/sync.h"

#include <map>
#include <string>

#include "platform/sched.h"

namespace plat {

using namespace detail;

RecursiveLock::RecursiveLock() = default;
RecursiveLock::~RecursiveLock() = default;

// The flag must read the same here and in the matching leave, since each call picks the real or
// the virtual lock by it.
void RecursiveLock::enter() {
  Sched& s = sched();
  if (!s.virtflag.load(std::memory_order_relaxed)) {
    real_.lock();
    return;
  }
  Lock lk(s.m);
  ThreadCtl& me = self();
  ensure_running(lk, me);
  LockImpl& l = virt_;
  if (!l.owner || l.owner == &me) {
    l.owner = &me;
    l.depth++;
    return;
  }
  // Waiters form a first-in, first-out list linked through the threads themselves, so queueing
  // allocates nothing.
  me.locknext = nullptr;
  if (l.last)
    l.last->locknext = &me;
  else
    l.first = &me;
  l.last = &me;
  me.timed = false;
  block(lk, me);  // the leaving owner hands the lock over before waking us
}

bool RecursiveLock::try_enter() {
  Sched& s = sched();
  if (!s.virtflag.load(std::memory_order_relaxed)) return real_.try_lock();
  Lock lk(s.m);
  ThreadCtl& me = self();
  ensure_running(lk, me);
  LockImpl& l = virt_;
  if (!l.owner || l.owner == &me) {
    l.owner = &me;
    l.depth++;
    return true;
  }
  return false;
}

void RecursiveLock::leave() {
  Sched& s = sched();
  if (!s.virtflag.load(std::memory_order_relaxed)) {
    real_.unlock();
    return;
  }
  Lock lk(s.m);
  LockImpl& l = virt_;
  // An unmatched leave is ignored in virtual mode. After two enters the depth is 2, so the first
  // leave only lowers it to 1 and the second gives the lock up.
  if (l.depth <= 0) return;
  if (--l.depth > 0) return;
  l.owner = nullptr;
  if (l.first) {
    ThreadCtl* next = l.first;
    l.first = next->locknext;
    if (!l.first) l.last = nullptr;
    next->locknext = nullptr;
    // Ownership passes while the scheduler's mutex is still held, so no other thread can take the
    // lock before the woken one runs.
    l.owner = next;
    l.depth = 1;
    wake(*next, 0);
  }
}

Event::Event(bool manual_reset, bool initially_set) : impl_(std::make_unique<EventImpl>()) {
  impl_->manual = manual_reset;
  impl_->signalled = initially_set;
}

Event::~Event() {
  Sched& s = sched();
  // Threads still waiting are woken with -2, which wait_any turns into -1, the same result as a
  // timeout.
  Lock lk(s.m);
  while (!impl_->waiters.empty()) wake(*impl_->waiters.front(), -2);
}

bool Event::manual() const { return impl_->manual; }

namespace {

// Releases waiters of a set event; returns whether the signal was consumed.
bool release_waiters(EventImpl& e) {
  if (e.waiters.empty()) return false;
  if (e.manual) {
    while (!e.waiters.empty()) {
      ThreadCtl* t = e.waiters.front();
      int index = 0;
      // The index is the event's place in the woken thread's own wait list: a wait on {a, b} ended
      // by b gives 1.
      for (std::size_t i = 0; i < t->events.size(); i++)
        if (t->events[i] == &e) index = static_cast<int>(i);
      wake(*t, index);
    }
    return false;
  }
  ThreadCtl* t = e.waiters.front();
  int index = 0;
  for (std::size_t i = 0; i < t->events.size(); i++)
    if (t->events[i] == &e) index = static_cast<int>(i);
  // An auto-reset event lets one waiter through, and that uses up the signal.
  wake(*t, index);
  return true;
}

}  // namespace

void Event::set() {
  Sched& s = sched();
  Lock lk(s.m);
  EventImpl& e = *impl_;
  if (e.manual) {
    e.signalled = true;
    release_waiters(e);
  } else if (!release_waiters(e)) {
    // With nobody waiting, the signal is kept for the next wait.
    e.signalled = true;
  }
}

void Event::reset() {
  Sched& s = sched();
  Lock lk(s.m);
  impl_->signalled = false;
}

// Wakes only threads already waiting; with none, the pulse leaves no trace.
void Event::pulse() {
  Sched& s = sched();
  Lock lk(s.m);
  release_waiters(*impl_);
  impl_->signalled = false;
}

bool Event::wait(std::uint32_t timeout_ms) {
  Event* one[1] = {this};
  return wait_any(one, timeout_ms) == 0;
}

int wait_any(std::span<Event* const> events, std::uint32_t timeout_ms) {
  Sched& s = sched();
  Lock lk(s.m);
  ThreadCtl& me = self();
  ensure_running(lk, me);
  // When several events are set, the lowest index wins, and only that one is consumed if it is
  // auto-reset.
  for (std::size_t i = 0; i < events.size(); i++) {
    EventImpl& e = *events[i]->impl();
    if (e.signalled) {
      if (!e.manual) e.signalled = false;
      return static_cast<int>(i);
    }
  }
  // A zero timeout only polls. An empty list without a time limit returns at once, as nothing
  // could end it; with a limit it acts as a sleep.
  if (timeout_ms == 0 || (events.empty() && timeout_ms == kInfinite)) return -1;
  me.events.clear();
  for (Event* ev : events) {
    me.events.push_back(ev->impl());
    ev->impl()->waiters.push_back(&me);
  }
  me.timed = timeout_ms != kInfinite;
  if (me.timed) {
    if (s.virt)
      me.vdeadline = s.vnow + timeout_ms;
    else
      me.rdeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  const int r = block(lk, me);
  return r < 0 ? -1 : r;
}

namespace {

struct NamedEvents {
  // Guards the map only; the events' state is under the scheduler's mutex.
  std::mutex m;
  // Weak pointers let an event die with its last user, leaving an expired entry behind.
  std::map<std::string, std::weak_ptr<Event>, std::less<>> byname;
};

NamedEvents& named() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static NamedEvents* n = new NamedEvents;
  return *n;
}

}  // namespace

std::shared_ptr<Event> event_create_named(std::string_view name, bool manual_reset,
                                          bool initially_set) {
  NamedEvents& n = named();
  std::lock_guard g(n.m);
  auto it = n.byname.find(name);
  if (it != n.byname.end()) {
    // A live event is shared as it stands, and both flags passed in are ignored.
    if (auto ev = it->second.lock()) return ev;
  }
  auto ev = std::make_shared<Event>(manual_reset, initially_set);
  n.byname[std::string(name)] = ev;
  return ev;
}

std::shared_ptr<Event> event_open_named(std::string_view name) {
  NamedEvents& n = named();
  std::lock_guard g(n.m);
  auto it = n.byname.find(name);
  if (it == n.byname.end()) return nullptr;
  auto ev = it->second.lock();
  if (!ev) n.byname.erase(it);
  return ev;
}

}  // namespace plat
