/*
 * Puts the game's thread and event calls on top of the platform's threads and events. A
 * ThreadRecord pointer has two special values: THREAD_SELF means the calling thread, and null
 * means the first thread noted by THREAD_notefirst. Creating a thread also makes sure that this
 * note and the shared lock exist. Tick-based waits are converted to milliseconds before they reach
 * the platform.
 */
#include "core/threads.h"

#include <mutex>
#include <vector>

#include "core/debug.h"
#include "core/queue.h"
#include "core/tick.h"

namespace {

// Each step has its own flag because THREAD_notefirst can run alone, well before the shared lock
// is asked for.
struct FirstThread {
  std::once_flag once;
  std::once_flag lockonce;
  plat::ThreadRef ref;
  LockNode* shared = nullptr;
};

FirstThread& first() {
  static FirstThread* f = new FirstThread;
  return *f;
}

// One value per thread, so a code set on one thread is not seen by another.
thread_local std::uint32_t t_lasterror = 0;

std::uint32_t ticks_to_ms(std::uint32_t ticks) {
  const std::int32_t rate = tickrate.load();
  // The product is taken in 64 bits so that large tick counts do not overflow. A rate of zero or
  // less counts as 100 a second: 25 ticks then give 25 * 1000 / 100 = 250 ms.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) * 1000u /
                                    static_cast<std::uint32_t>(rate > 0 ? rate : 100));
}

plat::ThreadRef refof(ThreadRecord* record) {
  if (record == THREAD_SELF) return plat::thread_current();
  if (!record) return first().ref;
  return record->ref;
}

// A failed start returns 0 and leaves the record untouched. The stack size is only noted in the
// record; the platform's start call does not receive it.
int start(std::function<void()> fn, std::uint32_t stacksize, int level, ThreadRecord* record) {
  THREAD_firstuse();
  auto t = std::make_shared<plat::Thread>();
  // The new thread may already be running before the record is filled in below, so its routine
  // cannot count on finding its own record complete.
  if (!t->start(std::move(fn), level)) return 0;
  if (record && record != THREAD_SELF) {
    record->handle = t;
    record->ref = t->ref();
    record->stacksize = stacksize;
    record->level = level;
    record->id = t->id();
  }
  plat::yield();
  return 1;
}

}  // namespace

void THREAD_notefirst() {
  FirstThread& f = first();
  // Only the first call has an effect, so it has to come from the thread that a null record is to
  // stand for.
  std::call_once(f.once, [&f] { f.ref = plat::thread_current(); });
}

LockNode* THREAD_sharedlock() {
  THREAD_notefirst();
  FirstThread& f = first();
  std::call_once(f.lockonce, [&f] { f.shared = LOCK_create(); });
  return f.shared;
}

void THREAD_firstuse() { THREAD_sharedlock(); }

int THREAD_create(ThreadRoutine routine, std::uint32_t stacksize, int level, ThreadRecord* record) {
  if (!routine) return 0;
  return start([routine] { routine(); }, stacksize, level, record);
}

int THREAD_createarg(ThreadArgRoutine routine, void* argument, std::uint32_t stacksize, int level,
                     ThreadRecord* record) {
  if (!routine) return 0;
  // The argument is handed over by value; the creator does not have to wait.
  return start([routine, argument] { routine(argument); }, stacksize, level, record);
}

int THREAD_iscurrent(ThreadRecord* record) {
  if (record == THREAD_SELF) return 1;
  THREAD_firstuse();
  const plat::ThreadRef r = refof(record);
  return r && r.id() == plat::thread_current_id() ? 1 : 0;
}

int THREAD_getpriority(ThreadRecord* record) {
  THREAD_firstuse();
  const plat::ThreadRef r = refof(record);
  return r ? r.level() : 0;
}

void THREAD_setpriority(ThreadRecord* record, int level) {
  THREAD_firstuse();
  plat::ThreadRef r = refof(record);
  // A level outside -3 to 3 becomes 0 instead of the nearest limit, so 5 gives 0 and not 3.
  if (r) r.set_level(level < -3 || level > 3 ? 0 : level);
  // Read back from the platform, so the record holds the level reported there and not the one
  // asked for.
  if (record && record != THREAD_SELF) record->level = r ? r.level() : 0;
}

void THREAD_sleep(std::uint32_t milliseconds) { plat::sleep_ms(milliseconds); }

void THREAD_sleepticks(std::uint32_t ticks) { plat::sleep_ms(ticks_to_ms(ticks)); }

// Does not stop the thread: it reports the call and drops the record's handle. The record's ref
// stays, so later priority queries still go through it.
void THREAD_kill(ThreadRecord* record) {
  if (!record || record == THREAD_SELF) return;
  errorf("THREAD_kill - THREAD LEFT TO END ON ITS OWN\n");
  record->handle.reset();
}

void THREAD_exit() { plat::thread_exit(); }

std::uint32_t THREAD_lasterror() { return t_lasterror; }
void THREAD_setlasterror(std::uint32_t code) { t_lasterror = code; }

// The constructor flag is the one difference between the two kinds of event; the set and wait
// calls named manual just forward to the ordinary ones.
EventHandle EVENT_create() { return new plat::Event(false); }
EventHandle EVENT_createmanual() { return new plat::Event(true); }

void EVENT_set(EventHandle event) {
  if (event) event->set();
}
void EVENT_setmanual(EventHandle event) { EVENT_set(event); }
void EVENT_wake(ThreadRecord*, EventHandle event) { EVENT_set(event); }
void EVENT_reset(EventHandle event) {
  if (event) event->reset();
}
void EVENT_pulse(EventHandle event) {
  if (event) event->pulse();
}
void EVENT_setclose(EventHandle event) {
  if (!event) return;
  event->set();
  delete event;
}
int EVENT_poll(EventHandle event) { return event && event->poll() ? 1 : 0; }
void EVENT_wait(EventHandle event) {
  if (event) event->wait();
}
void EVENT_waitmanual(EventHandle event) { EVENT_wait(event); }
int EVENT_waitticks(EventHandle event, std::uint32_t ticks) {
  // A null event returns 0 at once without waiting, the same answer as a wait that ran out.
  return event && event->wait(ticks_to_ms(ticks)) ? 1 : 0;
}

EventHandle EVENT_waitanytimeout(int count, EventHandle* events, std::uint32_t milliseconds) {
  if (count <= 0 || !events) return nullptr;
  std::vector<plat::Event*> list(events, events + count);
  const int i = plat::wait_any(list, milliseconds);
  // The platform answers with an index into the list, which has the caller's order, so it also
  // picks the handle from events; a negative index gives null.
  return i < 0 ? nullptr : events[i];
}

EventHandle EVENT_waitany(int count, EventHandle* events) {
  return EVENT_waitanytimeout(count, events, plat::kInfinite);
}

void EVENT_close(EventHandle event) { delete event; }
