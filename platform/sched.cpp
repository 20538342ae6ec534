/*
 * Decides which waiting thread goes on. A waiter fills in its deadline or objects and calls block;
 * wake or a time-out marks the wait done and leaves a result. Under the virtual clock the woken
 * thread joins the ready queue, and dispatch passes the token to the front of it, moving time
 * forward only when the queue is empty. Switching clocks starts a new epoch, so earlier
 * registrations no longer count. The shared state is guarded by one mutex, apart from an atomic
 * mode flag.
 */
#include "platform/sched.h"

#include <algorithm>
#include <atomic>

#include "platform/clock.h"

namespace plat::detail {

namespace {

std::atomic<std::uint64_t> g_nextid{1};

thread_local ThreadCtl* t_self = nullptr;
thread_local std::shared_ptr<ThreadCtl> t_own;

// Takes the thread off each event it waits for, so that a later signal cannot pick a waiter whose
// wait is over.
void drop_from_objects(ThreadCtl& t) {
  for (EventImpl* e : t.events) {
    auto& w = e->waiters;
    w.erase(std::remove(w.begin(), w.end(), &t), w.end());
  }
  t.events.clear();
}

void dispatch(Sched& s) {
  if (s.running) return;
  if (s.ready.empty()) {
    if (s.timed.empty()) return;  // everybody waits for somebody outside
    // Keys are (deadline, sequence), so equal deadlines expire in the order the threads blocked.
    // With vnow 3 and deadlines 10, 10 and 25, time jumps to 10, the first two become ready with
    // result -1 and the third stays.
    const std::uint64_t due = s.timed.begin()->first.first;
    if (due > s.vnow) s.vnow = due;
    while (!s.timed.empty() && s.timed.begin()->first.first <= s.vnow) {
      ThreadCtl* t = s.timed.begin()->second;
      s.timed.erase(s.timed.begin());
      t->timed = false;
      drop_from_objects(*t);
      t->done = true;
      t->result = -1;
      s.ready.push_back(t);
    }
  }
  ThreadCtl* next = s.ready.front();
  s.ready.pop_front();
  s.running = next;
  next->token = true;
  next->cv.notify_one();
}

}  // namespace

void give_up_token(Sched& s, ThreadCtl& me) {
  me.token = false;
  if (s.running == &me) s.running = nullptr;
  dispatch(s);
}

// The loop absorbs spurious wake-ups. The token is set under the mutex before the notify, so a
// notify that comes before the wait is not lost.
void wait_for_token(Lock& lk, ThreadCtl& me) {
  while (!me.token) me.cv.wait(lk);
}

Sched& sched() {
  static Sched* s = new Sched;  // never destroyed: detached threads may outlive main
  return *s;
}

ThreadCtl& self() {
  if (!t_self) {
    t_own = std::make_shared<ThreadCtl>();
    t_own->id = g_nextid++;
    t_self = t_own.get();
  }
  return *t_self;
}

std::shared_ptr<ThreadCtl> self_shared() {
  self();
  return t_own;
}

void adopt(std::shared_ptr<ThreadCtl> ctl) {
  t_own = std::move(ctl);
  t_self = t_own.get();
}

std::uint64_t new_thread_id() { return g_nextid++; }

void ensure_running(Lock& lk, ThreadCtl& me) {
  Sched& s = sched();
  if (!s.virt) return;
  if (me.registered && me.epoch == s.epoch) return;  // registered threads run only with the token
  me.registered = true;
  me.epoch = s.epoch;
  // A newcomer, or a thread registered in an earlier epoch, queues behind the others and returns
  // only when its turn comes.
  me.token = false;
  s.ready.push_back(&me);
  dispatch(s);
  wait_for_token(lk, me);
}

int block(Lock& lk, ThreadCtl& me) {
  Sched& s = sched();
  if (!s.virt) {
    while (!me.done) {
      if (me.timed) {
        // A wake can arrive just as the deadline passes; done is then set already, and its result
        // stands instead of the time-out.
        if (me.cv.wait_until(lk, me.rdeadline) == std::cv_status::timeout && !me.done) {
          drop_from_objects(me);
          me.timed = false;
          me.done = true;
          me.result = -1;
        }
      } else {
        me.cv.wait(lk);
      }
    }
  } else {
    if (!me.done) {
      if (me.timed) {
        // The sequence number makes the key unique, and wake later erases the entry by this same
        // key.
        me.timedkey = {me.vdeadline, s.seq++};
        s.timed.emplace(me.timedkey, &me);
      }
      give_up_token(s, me);
      wait_for_token(lk, me);
    }
  }
  // Cleared for the next wait. A wake that came before block leaves done set, and block then
  // returns without sleeping.
  me.done = false;
  me.timed = false;
  return me.result;
}

void wake(ThreadCtl& t, int result) {
  Sched& s = sched();
  drop_from_objects(t);
  if (t.timed && s.virt) s.timed.erase(t.timedkey);
  t.timed = false;
  t.done = true;
  t.result = result;
  if (s.virt && t.registered && t.epoch == s.epoch) {
    s.ready.push_back(&t);
    // While some thread holds the token this does nothing and t waits its turn; if everybody was
    // blocked, it starts t at once.
    dispatch(s);
  } else {
    t.cv.notify_one();
  }
}

void register_new(ThreadCtl& t) {
  Sched& s = sched();
  if (!s.virt) return;
  t.registered = true;
  t.epoch = s.epoch;
  t.token = false;
  s.ready.push_back(&t);
  dispatch(s);
}

void retire(Lock&, ThreadCtl& me) {
  Sched& s = sched();
  me.ended = true;
  // Joiners become ready before the token is given up; otherwise dispatch could find the queue
  // empty and move the clock forward first.
  for (ThreadCtl* j : me.joiners) wake(*j, 0);
  me.joiners.clear();
  if (s.virt && me.registered && me.epoch == s.epoch) {
    me.registered = false;
    give_up_token(s, me);
  }
}

}  // namespace plat::detail

namespace plat {

using namespace detail;

namespace {

void reset_scheduler(Sched& s) {
  s.epoch++;
  s.running = nullptr;
  s.ready.clear();
  s.timed.clear();
  s.seq = 0;
}

std::uint32_t real_ms() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void clock_use_real() {
  Sched& s = sched();
  Lock lk(s.m);
  reset_scheduler(s);
  s.virt = false;
  s.virtflag = false;
  ThreadCtl& me = self();
  me.registered = false;
  me.token = false;
}

void clock_use_virtual(std::uint32_t start_ms) {
  Sched& s = sched();
  Lock lk(s.m);
  reset_scheduler(s);
  s.virt = true;
  s.virtflag = true;
  s.vnow = 0;
  s.vstart = start_ms;
  ThreadCtl& me = self();
  me.registered = true;
  me.epoch = s.epoch;
  // The switching thread takes the token directly; other threads queue up at their next
  // ensure_running.
  me.token = true;
  s.running = &me;
}

bool clock_is_virtual() {
  Sched& s = sched();
  Lock lk(s.m);
  return s.virt;
}

bool clock_is_virtual_fast() { return sched().virtflag.load(std::memory_order_relaxed); }

std::uint32_t clock_ms() {
  Sched& s = sched();
  if (!s.virtflag.load(std::memory_order_relaxed)) return real_ms();
  Lock lk(s.m);
  // Tested again under the mutex, since the mode may have changed after the flag was read. The sum
  // is cut to 32 bits and wraps.
  if (s.virt) return static_cast<std::uint32_t>(s.vstart + s.vnow);
  lk.unlock();
  return real_ms();
}

void sleep_ms(std::uint32_t ms) {
  if (ms == 0) {
    yield();
    return;
  }
  Sched& s = sched();
  Lock lk(s.m);
  if (!s.virt) {
    lk.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  ThreadCtl& me = self();
  ensure_running(lk, me);
  me.timed = true;
  me.vdeadline = s.vnow + ms;
  block(lk, me);
}

void clock_advance(std::uint32_t ms) { sleep_ms(ms == 0 ? 0 : ms); }

void yield() {
  Sched& s = sched();
  Lock lk(s.m);
  if (!s.virt) {
    lk.unlock();
    std::this_thread::yield();
    return;
  }
  ThreadCtl& me = self();
  ensure_running(lk, me);
  if (!s.ready.empty()) {
    // Only the turn is given away; the caller is ready again at once.
    s.ready.push_back(&me);
    give_up_token(s, me);
    wait_for_token(lk, me);
    return;
  }
  // Nobody else can run: let the next millisecond pass.
  me.timed = true;
  me.vdeadline = s.vnow + 1;
  block(lk, me);
}

void spin_pause() { yield(); }

}  // namespace plat
