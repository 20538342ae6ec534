/*
 * Runs routines at a fixed rate on three worker threads, paced by one chain of one-shot timer
 * events. Each event takes the schedule lock, moves the due time on by one period, arms the next
 * event and then sets the workers' events; the workers call their routines outside that lock. A
 * worker publishes its event under the events lock when it is ready and nulls it as it ends, and
 * the tick start and stop routines poll for that. The secondary timer guards its slots with a lock
 * of its own, whose null pointer also tells its thread to end.
 */
#include "core/tick.h"

#include <algorithm>
#include <mutex>

#include "core/debug.h"
#include "core/queue.h"
#include "core/threads.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/timer.h"

std::atomic<std::int32_t> tickrate{100};
std::atomic<std::uint32_t> tickcount{0};
std::atomic<std::uint32_t> tasktickcount{0};

namespace {

// Tick timer state. The schedule fields are touched by the timer routine on
// the timer service's thread and by start and stop, under `schedule`.
struct TickState {
  // Taken before the events lock when both are needed, because timerstep wakes the threads while
  // holding it. Code that holds the events lock must not ask for this one, or the two orders can
  // deadlock.
  plat::RecursiveLock schedule;
  // The rate the tick thread and the timer step act on; 0 tells the thread to close its event and
  // end at its next wake-up.
  std::atomic<std::int32_t> activerate{0};
  // Milliseconds in 16.16: 65536000 / rate, so 100 a second gives 655360, which is 10.0.
  std::uint32_t period = 0;
  std::uint32_t duetime = 0;
  std::uint32_t duefraction = 0;
  std::uint32_t resolution = 0;
  plat::TimerId eventid = 0;
  // Bumped by every start and stop: an event armed by an earlier run that
  // fires late does nothing.
  std::uint32_t generation = 0;
  // While this is above 0, timer events do not wake the tick thread. The schedule still moves on,
  // so the ticks held back are not made up later.
  std::atomic<std::uint32_t> hold{0};
  // Kept packed from slot 0, because the tick thread and the count both stop at the first null.
  std::atomic<TickCallback> callbacks[2] = {nullptr, nullptr};

  // The threads' events, guarded so that a wake never meets a closed event.
  plat::RecursiveLock events;
  // Null means that the thread has not made its event yet or has already ended.
  EventHandle tickevent = nullptr;
  ThreadRecord tickthread;
  std::atomic<TickCallback> thread2callback{nullptr};
  EventHandle thread2event = nullptr;
  ThreadRecord thread2;
};

// Allocated once and never deleted, so threads still running while the program's static objects
// are destroyed can go on using it.
TickState& T() {
  static TickState* t = new TickState;
  return *t;
}

// Secondary timer state.
constexpr int kTimerSlots = 8;
struct SecondaryTimer {
  // Null means stopped. The thread compares it with the lock it entered to notice a stop that came
  // while it waited or ran a routine.
  std::atomic<LockNode*> lock{nullptr};
  TickCallback slots[kTimerSlots] = {};
  EventHandle event = nullptr;  // guarded by TickState::events
  std::atomic<bool> running{false};
  std::atomic<std::uint64_t> threadid{0};
  // Set when the last routine is removed from within the timer's own thread, which cannot wait for
  // itself and so destroys the lock on its way out.
  bool destroyonexit = false;
  ThreadRecord thread;
};

SecondaryTimer& S() {
  static SecondaryTimer* s = new SecondaryTimer;
  return *s;
}

// The member pointer picks which event to set. The null test and the set share one hold of the
// events lock, so the owning thread cannot close the event between them.
void wakeevent(EventHandle TickState::*which) {
  TickState& t = T();
  t.events.enter();
  if (t.*which) EVENT_set(t.*which);
  t.events.leave();
}

void wakesecondary() {
  TickState& t = T();
  t.events.enter();
  if (S().event) EVENT_set(S().event);
  t.events.leave();
}

void tickthread() {
  TickState& t = T();
  t.events.enter();
  t.tickevent = EVENT_create();
  EventHandle ev = t.tickevent;
  t.events.leave();
  for (;;) {
    EVENT_wait(ev);
    if (t.activerate.load() == 0) {
      t.events.enter();
      t.tickevent = nullptr;
      EVENT_close(ev);
      t.events.leave();
      tickrate = 0;
      return;
    }
    // Counted before the callbacks run, so that they already see the number of the current tick.
    tickcount++;
    tasktickcount++;
    for (auto& slot : t.callbacks) {
      TickCallback cb = slot.load();
      if (!cb) break;
      cb();
    }
  }
}

void tickthread2() {
  TickState& t = T();
  t.events.enter();
  t.thread2event = EVENT_create();
  EventHandle ev = t.thread2event;
  t.events.leave();
  for (;;) {
    // Loaded afresh on each turn: a replaced routine takes over at the next wake-up without a new
    // thread, and null ends the loop. The first call comes before any wait.
    TickCallback cb = t.thread2callback.load();
    if (!cb) break;
    cb();
    EVENT_wait(ev);
  }
  t.events.enter();
  t.thread2event = nullptr;
  EVENT_close(ev);
  t.events.leave();
}

void timerevent(std::uint32_t generation);

// The timer routine proper; `schedule` is held.
void timerstep(TickState& t) {
  // The fraction is carried from step to step. At 60 a second the period is 1092266, so the due
  // time moves on by 16, 17, 16 and 17 ms, where whole milliseconds alone would drift.
  const std::uint32_t frac = t.duefraction + t.period;
  t.duetime += frac >> 16;
  t.duefraction = frac & 0xFFFF;
  if (t.activerate.load() != 0) {
    const std::uint32_t now = plat::clock_ms();
    // The signed difference stays right when the millisecond counter wraps. The event is armed one
    // millisecond early: due at 1010 and now 1000 gives 9. A late step gives less than 1 and is
    // raised to 1, so the chain catches up in short steps.
    std::int32_t delay = static_cast<std::int32_t>(t.duetime - now - 1);
    if (delay < 1) {
      if (delay < -1000) t.duetime = now + 1;  // more than a second late: skip the missed ticks
      delay = 1;
    }
    const std::uint32_t gen = t.generation;
    t.eventid = plat::timer_oneshot(static_cast<std::uint32_t>(delay), [gen] { timerevent(gen); });
    // No next event could be armed, so the chain ends here. The zero rate makes the tick thread
    // end at its next wake-up.
    if (t.eventid == 0) {
      tickrate = 0;
      t.activerate = 0;
      plat::timer_end_period(t.resolution);
    }
  }
  if (t.hold.load() == 0) wakeevent(&TickState::tickevent);
  if (t.thread2callback.load()) wakeevent(&TickState::thread2event);
  if (S().running.load()) wakesecondary();
}

void timerevent(std::uint32_t generation) {
  TickState& t = T();
  t.schedule.enter();
  // An event already waiting for the lock when the timer was stopped carries the old number and
  // must not arm a second chain.
  if (generation == t.generation) timerstep(t);
  t.schedule.leave();
}

void stoptimer(TickState& t) {
  t.schedule.enter();
  const bool active = t.activerate.load() != 0;
  if (active) {
    t.activerate = 0;
    tickrate = 0;
    plat::timer_kill(t.eventid);
    t.generation++;
    plat::timer_end_period(t.resolution);
  }
  // Released before the wait below, so that a timer event blocked on it can finish. The wait lasts
  // until the tick thread has closed its event, so a tick callback must not stop the timer.
  t.schedule.leave();
  if (active) {
    wakeevent(&TickState::tickevent);
    for (;;) {
      t.events.enter();
      const bool gone = t.tickevent == nullptr;
      t.events.leave();
      if (gone) break;
      plat::sleep_ms(1);
      wakeevent(&TickState::tickevent);
    }
  }
  t.schedule.enter();
  t.hold = 0;
  t.resolution = 0;
  t.eventid = 0;
  t.duefraction = 0;
  t.schedule.leave();
}

}  // namespace

// Runs one step at once, without the generation check that timerevent makes.
void TICK_timerproc() {
  TickState& t = T();
  t.schedule.enter();
  timerstep(t);
  t.schedule.leave();
}

// Stops any earlier run first, then starts the thread, waits for its event and only then arms the
// chain. Rates outside 1..10000 become 100; rates from 1001 up give a period below 65536 and leave
// the timer off with tickrate 0.
void TICK_start(int rate) {
  TickState& t = T();
  stoptimer(t);
  if (rate < 1 || rate > 10000) rate = 100;
  t.schedule.enter();
  t.period = 65536000u / static_cast<std::uint32_t>(rate);
  t.duefraction = 0;
  tickcount = 0;
  t.resolution = 1;
  if (t.period < 0x10000) {  // faster than one tick a millisecond
    tickrate = 0;
    t.schedule.leave();
    return;
  }
  t.schedule.leave();

  // The thread must see an active rate so that its first wake-up counts.
  t.activerate = rate;
  if (!THREAD_create(tickthread, 0, THREAD_HIGHEST, &t.tickthread)) {
    t.activerate = 0;
    tickrate = 0;
    return;
  }
  // Wait until the thread has made its event.
  for (;;) {
    t.events.enter();
    const bool made = t.tickevent != nullptr;
    t.events.leave();
    if (made) break;
    plat::yield();
  }
  if (!plat::timer_begin_period(1)) {
    // The thread is already waiting on its event, so it is woken with a zero rate to make it end.
    t.activerate = 0;
    wakeevent(&TickState::tickevent);
    tickrate = 0;
    return;
  }
  tickrate = rate;

  t.schedule.enter();
  t.generation++;
  // The hold lets this first step arm the chain without waking the tick thread, so the first tick
  // comes one period later and not at once.
  const std::uint32_t hold = t.hold.exchange(1);
  t.duetime = plat::clock_ms();
  timerstep(t);
  t.hold = hold;
  t.schedule.leave();

  // Start check: the first tick must come within 5 x rate milliseconds
  // (500 at 100 a second), and at slow rates within two periods, which the
  // first tick of a slow timer needs.
  const std::uint32_t start = plat::clock_ms();
  // At 100 a second this is max(500, 20) = 500 ms, at 10 it is max(50, 200) = 200 ms, and at 1 it
  // is 2000 ms.
  const std::uint32_t limit =
      std::max(5u * static_cast<std::uint32_t>(rate), 2000u / static_cast<std::uint32_t>(rate));
  while (tickcount.load() == 0) {
    if (plat::clock_ms() - start >= limit) {
      stoptimer(t);
      tickrate = 0;
      return;
    }
    plat::sleep_ms(1);
  }
}

void TICK_stop() { stoptimer(T()); }

// Going from null to a routine starts the thread, from a routine to null ends it, and between two
// routines only the pointer changes. Ending waits for a running call to return, so the routine
// must not pass null itself.
void TICK_setthreadcallback(TickCallback routine) {
  TickState& t = T();
  const TickCallback old = t.thread2callback.exchange(routine);
  if (routine && !old) {
    if (!THREAD_create(tickthread2, 0, THREAD_CRITICAL, &t.thread2)) {
      t.thread2callback = nullptr;
      return;
    }
    for (;;) {
      t.events.enter();
      const bool made = t.thread2event != nullptr;
      t.events.leave();
      if (made) break;
      plat::yield();
    }
  } else if (!routine && old) {
    for (;;) {
      wakeevent(&TickState::thread2event);
      t.events.enter();
      const bool gone = t.thread2event == nullptr;
      t.events.leave();
      if (gone) break;
      plat::yield();
    }
  }
}

// A routine already present is not added twice, and with both slots taken a further one is dropped
// without notice.
void TICK_addcallback(TickCallback routine) {
  TickState& t = T();
  TICK_hold();
  if (t.callbacks[0].load() != routine && t.callbacks[1].load() != routine) {
    for (auto& slot : t.callbacks) {
      if (!slot.load()) {
        slot = routine;
        break;
      }
    }
  }
  TICK_release();
}

void TICK_removecallback(TickCallback routine) {
  TickState& t = T();
  TICK_hold();
  if (t.callbacks[0].load() == routine) {
    // Slot 1 moves down to keep the slots packed; with a gap at slot 0 the tick thread would stop
    // before reaching it.
    t.callbacks[0] = t.callbacks[1].load();
    t.callbacks[1] = nullptr;
  } else if (t.callbacks[1].load() == routine) {
    t.callbacks[1] = nullptr;
  }
  TICK_release();
}

int TICK_countcallbacks() {
  TickState& t = T();
  int n = 0;
  while (n < 2 && t.callbacks[n].load()) n++;
  return n;
}

void TICK_clearcallbacks() {
  TickState& t = T();
  t.callbacks[0] = nullptr;
  t.callbacks[1] = nullptr;
}

void TICK_hold() { T().hold++; }

void TICK_release() {
  std::uint32_t v = T().hold.load();
  // A failed exchange reloads v, and the loop stops at 0. A release too many therefore does
  // nothing, where a plain decrement would wrap and hold the ticks back for good.
  while (v > 0 && !T().hold.compare_exchange_weak(v, v - 1)) {
  }
}

std::uint32_t TICK_period() { return T().period; }

// Read under the schedule lock, so never from the middle of a step. A separate call for the
// fraction may already belong to a later step.
std::uint32_t TICK_duetime() {
  TickState& t = T();
  t.schedule.enter();
  const std::uint32_t v = t.duetime;
  t.schedule.leave();
  return v;
}

std::uint32_t TICK_duefraction() {
  TickState& t = T();
  t.schedule.enter();
  const std::uint32_t v = t.duefraction;
  t.schedule.leave();
  return v;
}

std::uint32_t getmilliseconds() { return plat::clock_ms(); }

// Secondary timer -------------------------------------------------------

namespace {

void secondarythread() {
  SecondaryTimer& s = S();
  TickState& t = T();
  s.threadid = plat::thread_current_id();
  t.events.enter();
  s.event = EVENT_create();
  EventHandle ev = s.event;
  t.events.leave();
  for (;;) {
    EVENT_wait(ev);
    LockNode* lock = s.lock.load();
    if (!lock) break;
    LOCK_enter(lock);
    // The lock may have been withdrawn while this thread waited for it; then no routine is called
    // any more.
    if (s.lock.load() == lock) {
      for (TickCallback cb : s.slots) {
        if (!cb) break;
        cb();
      }
    }
    const bool stopped = s.lock.load() != lock;
    const bool destroy = stopped && s.destroyonexit;
    LOCK_leave(lock);
    if (stopped) {
      if (destroy) {
        s.destroyonexit = false;
        LOCK_destroy(lock);
      }
      break;
    }
  }
  t.events.enter();
  s.event = nullptr;
  EVENT_close(ev);
  t.events.leave();
  s.threadid = 0;
  // Cleared last: a remover waiting on it destroys the lock as soon as it reads false.
  s.running = false;
}

}  // namespace

void wininittimer() {
  SecondaryTimer& s = S();
  if (s.lock.load()) return;
  // A thread of an earlier run may still be ending.
  if (s.threadid.load() != plat::thread_current_id())
    while (s.running.load()) plat::yield();
  LockNode* lock = LOCK_create();
  if (!lock) return;
  LOCK_enter(lock);
  // Set here and not by the new thread, so that a removal made before the thread has run still
  // waits for it.
  s.running = true;
  s.lock = lock;
  if (!THREAD_create(secondarythread, 0, THREAD_HIGHEST, &s.thread)) {
    s.lock = nullptr;
    s.running = false;
    LOCK_leave(lock);
    LOCK_destroy(lock);
    errorf("wininittimer - FAILED TO CREATE SECONDARY TIMER`S THREAD.\n");
    return;
  }
  LOCK_leave(lock);
}

// Starts the timer on first use. Duplicates are ignored, and a ninth routine finds no slot and is
// dropped.
void addtimercallback(TickCallback routine) {
  SecondaryTimer& s = S();
  if (!routine) return;
  if (!s.lock.load()) wininittimer();
  LockNode* lock = s.lock.load();
  if (!lock) return;  // no timer: the routine is never called
  LOCK_enter(lock);
  bool present = false;
  for (TickCallback cb : s.slots) present = present || cb == routine;
  if (!present) {
    for (auto& slot : s.slots) {
      if (!slot) {
        slot = routine;
        break;
      }
    }
  }
  LOCK_leave(lock);
}

// Closes the gap so that the order stays: A, B, C without A becomes B, C. When slot 0 is then
// empty the timer stops, even if the routine was not registered.
void removetimercallback(TickCallback routine) {
  SecondaryTimer& s = S();
  LockNode* lock = s.lock.load();
  if (!lock) return;
  LOCK_enter(lock);
  for (int i = 0; i < kTimerSlots; i++) {
    if (s.slots[i] == routine) {
      for (int j = i; j + 1 < kTimerSlots; j++) s.slots[j] = s.slots[j + 1];
      s.slots[kTimerSlots - 1] = nullptr;
      break;
    }
  }
  const bool empty = s.slots[0] == nullptr;
  const bool self = s.threadid.load() == plat::thread_current_id();
  if (empty) {
    s.lock = nullptr;
    if (self) s.destroyonexit = true;  // the thread returns the lock as it ends
  }
  LOCK_leave(lock);
  if (!empty) return;
  wakesecondary();
  if (self) return;
  while (s.running.load()) {
    // Woken again on each turn, because a thread that had not yet made its event missed the
    // earlier wake-up.
    wakesecondary();
    plat::yield();
  }
  LOCK_destroy(lock);
}

// A running timer without routines also gives 0.
int TIMER_countcallbacks() {
  SecondaryTimer& s = S();
  LockNode* lock = s.lock.load();
  if (!lock) return 0;
  LOCK_enter(lock);
  int n = 0;
  while (n < kTimerSlots && s.slots[n]) n++;
  LOCK_leave(lock);
  return n;
}
