/*
 * Runs a fixed table of periodic routines and measures waits in ticks. The wait loops call
 * runsystemtasks between their checks, so tasks go on while the caller is held up. Tasks are timed
 * by tasktickcount and waits by tickcount, so resetting the latter leaves the tasks' due times
 * alone.
 */
#include "core/systask.h"

#include <atomic>

#include "core/debug.h"
#include "core/tick.h"
#include "platform/clock.h"

namespace {

// Used by any thread without a lock: the nesting counter keeps two
// simultaneous additions apart, the running flag keeps a task from being
// entered again by a wait inside itself.
SystemTask g_tasks[SYSTASK_COUNT];
std::atomic<int> g_nesting{0};
std::atomic<std::uint32_t> g_lastpass{0};
std::atomic<std::uint32_t> g_lastseen{0};
std::atomic<std::uint32_t> g_deadline{0};

// The signed difference keeps the test right when the counter wraps: now 5 and when 0xFFFFFFFE
// differ by 7, so the time is reached. It holds while the two lie less than 2^31 ticks apart.
bool reached(std::uint32_t now, std::uint32_t when) { return static_cast<std::int32_t>(now - when) >= 0; }

}  // namespace

// Adding a routine that is already listed gives its entry a new period and due time instead of
// taking a second slot.
void addsystemtask(SystemTaskRoutine routine, std::uint32_t period, std::uint32_t delay) {
  const int skip = g_nesting++;
  int chosen = -1;
  int freeseen = 0;
  for (int i = 0; i < SYSTASK_COUNT; i++) {
    if (g_tasks[i].routine == routine) {
      chosen = i;  // the routine's own entry wins over a free one
      break;
    }
    if (!g_tasks[i].routine && chosen < 0) {
      // An addition that finds others in progress passes over that many free slots: with skip 1
      // and slots 3 and 5 free, it takes 5.
      if (freeseen == skip) chosen = i;
      freeseen++;
    }
  }
  if (chosen < 0) {
    errorf("addsystemtask - LIST FULL\n");
  } else {
    SystemTask& t = g_tasks[chosen];
    t.period = period;
    t.due = tasktickcount.load() + delay;
    t.running = 0;
    t.routine = routine;
  }
  g_nesting--;
}

void removesystemtask(SystemTaskRoutine routine) {
  for (SystemTask& t : g_tasks) {
    if (t.routine == routine) {
      t.routine = nullptr;
      return;
    }
  }
}

std::uint32_t runsystemtasks(std::uint32_t value) {
  const std::uint32_t now = tasktickcount.load();
  // At most one pass is made per tick; a further call in the same tick, even from inside a task,
  // returns 0.
  if (g_lastpass.exchange(now) == now) return 0;
  std::uint32_t result = 0;
  for (SystemTask& t : g_tasks) {
    SystemTaskRoutine routine = t.routine;
    if (!routine || t.running || !reached(now, t.due)) continue;
    t.running = 1;
    result |= routine(value, now - t.due);
    // Counted from now and not from the old due time, so missed runs are not made up: period 10,
    // due 100, run at 103 passes 3 as the lateness and is next due at 113.
    t.due = now + t.period;
    t.running = 0;
  }
  return result;
}

// Ends early as soon as a task returns nonzero, and hands that result back; TICK_wait ignores
// results and waits the full time.
std::uint32_t waitticks(std::uint32_t n) {
  const std::uint32_t target = tickcount.load() + n;
  std::uint32_t result = 0;
  while (!reached(tickcount.load(), target) && result == 0) {
    result = runsystemtasks(0);
    plat::spin_pause();
  }
  return result;
}

const SystemTask* SYSTASK_table() { return g_tasks; }

void SYSTASK_clear() {
  for (SystemTask& t : g_tasks) t = SystemTask{};
  g_lastpass = 0;
}

std::uint32_t TICK_count() { return tickcount.load(); }

std::uint32_t TICK_since(std::uint32_t t) { return tickcount.load() - t; }

// The mark is shared by all callers, so each call shortens what the next one measures, whoever
// makes it.
std::uint32_t TICK_sincelast() {
  const std::uint32_t now = tickcount.load();
  return now - g_lastseen.exchange(now);
}

void TICK_reset() {
  tickcount = 0;
  g_lastseen = 0;
  g_deadline = 0;
}

void TICK_setdeadline(std::uint32_t n) { g_deadline = tickcount.load() + n; }

int TICK_deadlinepassed() { return reached(tickcount.load(), g_deadline.load()) ? 1 : 0; }

void TICK_waitdeadline() {
  while (!TICK_deadlinepassed()) {
    runsystemtasks(0);
    plat::spin_pause();
  }
}

void TICK_wait(std::uint32_t n) {
  const std::uint32_t target = tickcount.load() + n;
  while (!reached(tickcount.load(), target)) {
    runsystemtasks(0);
    plat::spin_pause();
  }
}
