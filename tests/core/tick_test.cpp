/*
 * Checks the tick timer, its callbacks and second thread, the system task table, the tick waits
 * and the secondary timer against exact times on a virtual clock. The routine tables and counters
 * are global, so the fixture empties the tables around each test and stops the timer before
 * emptying them at the end. Time passes through plat::sleep_ms and the waits. Routines handed over
 * as lambdas capture nothing, so they report through static or namespace variables, which each
 * test resets before use.
 */
#include "core/tick.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/systask.h"
#include "platform/clock.h"
#include "platform/timer.h"
#include "tests/support/virtual_clock.h"

namespace {

class TickTimer : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    SYSTASK_clear();
    TICK_clearcallbacks();
  }
  void TearDown() override {
    TICK_stop();
    TICK_clearcallbacks();
    SYSTASK_clear();
    VirtualClockTest::TearDown();
  }
  // Sleeps a millisecond at a time until the tick count changes.
  std::uint32_t nexttick() {
    // Returns only if ticks are arriving: with the timer stopped or held the count never changes
    // and the loop does not end.
    const std::uint32_t c = tickcount.load();
    while (tickcount.load() == c) plat::sleep_ms(1);
    return plat::clock_ms();
  }
};

TEST_F(TickTimer, RunsAtOneHundredTicksASecondOnTheVirtualClock) {
  TICK_start(100);
  ASSERT_EQ(tickrate.load(), 100);
  EXPECT_EQ(TICK_period(), 655360u);
  // The start check returned at the first tick, about 10 ms after the start.
  EXPECT_EQ(tickcount.load(), 1u);
  // The clock stands at 1000 at the start and a period is 10 ms; the first tick may land a
  // millisecond early, at 1009.
  EXPECT_GE(plat::clock_ms(), 1009u);
  EXPECT_LE(plat::clock_ms(), 1010u);
  for (int second = 0; second < 3; second++) {
    const std::uint32_t c = tickcount.load();
    plat::sleep_ms(1000);
    EXPECT_EQ(tickcount.load() - c, 100u);
  }
  // Unsigned on purpose: a due time already past would wrap to a huge number and fail the upper
  // bound.
  const std::uint32_t ahead = TICK_duetime() - plat::clock_ms();
  EXPECT_GE(ahead, 1u);
  EXPECT_LE(ahead, 10u);
}

TEST_F(TickTimer, OutOfRangeRatesStartAtOneHundredAndTooFastFails) {
  // Both rates are replaced by 100. 1001 below is not replaced: its period would be under a
  // millisecond, so the start fails and the rate stays 0.
  for (int rate : {0, 20000}) {
    TICK_start(rate);
    EXPECT_EQ(tickrate.load(), 100) << rate;
    TICK_stop();
    EXPECT_EQ(tickrate.load(), 0);
  }
  TICK_start(1001);
  EXPECT_EQ(tickrate.load(), 0);
}

TEST_F(TickTimer, FractionalPeriodCarriesIntoTheDueTime) {
  TICK_start(3);
  ASSERT_EQ(tickrate.load(), 3);
  // The period is in 65536ths of a millisecond: 1000 * 65536 / 3, rounded down, is 333 whole and
  // 0x5555 over.
  EXPECT_EQ(TICK_period(), 21845333u);
  // Started at 1000; the start took the first step (due 1333) and the start
  // check waited for the first tick, which took the second (1666). Each step
  // adds 333 and carries the fraction 0x5555 until it makes 334.
  std::vector<std::uint32_t> due{TICK_duetime()};
  for (int i = 0; i < 6; i++) {
    nexttick();
    due.push_back(TICK_duetime());
  }
  // Rounding down shows at the third step: three times 0x5555 is 0xFFFF, one short of a carry, so
  // it is due at 1999 and not 2000. The fourth step carries and gives 2333.
  EXPECT_EQ(due, (std::vector<std::uint32_t>{1666, 1999, 2333, 2666, 2999, 3333, 3666}));
}

TEST_F(TickTimer, ALateTimerSkipsTheMissedTicks) {
  TICK_start(100);
  // Block the timer service for a second and a half from 1050.
  plat::timer_oneshot(41, [] { plat::sleep_ms(1500); });
  plat::sleep_ms(100);  // now 1109, inside the stall
  const std::uint32_t before = tickcount.load();
  EXPECT_EQ(before, 5u) << "ticks at 1009..1049";
  plat::sleep_ms(1441);  // the stall ends at 2550
  plat::sleep_ms(5);
  // About 150 periods pass during the stall, so a timer that caught up would be far over this
  // bound.
  EXPECT_LE(tickcount.load() - before, 2u) << "the missed ticks are skipped, not run in a burst";
  const std::uint32_t late = TICK_duetime() - plat::clock_ms();
  EXPECT_LE(late, 10u) << "the schedule restarted from now";
  plat::sleep_ms(100);
  EXPECT_GE(tickcount.load() - before, 10u) << "and runs on";
}

TEST_F(TickTimer, CallbacksRunOnEveryTickInSlotOrder) {
  static std::vector<int> calls;
  calls.clear();
  TickCallback a = [] { calls.push_back(1); };
  TickCallback b = [] { calls.push_back(2); };
  TickCallback c = [] { calls.push_back(3); };
  TICK_addcallback(a);
  TICK_addcallback(b);
  TICK_addcallback(c);  // both slots taken: ignored
  TICK_addcallback(a);  // already there: ignored
  EXPECT_EQ(TICK_countcallbacks(), 2);
  TICK_start(100);
  // Starts the count just after a tick, so that the next call covers exactly one round of
  // callbacks.
  nexttick();
  calls.clear();
  nexttick();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  TICK_removecallback(a);
  EXPECT_EQ(TICK_countcallbacks(), 1);
  calls.clear();
  nexttick();
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(TickTimer, HoldKeepsTheTickThreadAsleep) {
  TICK_start(100);
  TICK_hold();
  const std::uint32_t c = tickcount.load();
  // Ten periods long, so a tick that got through the hold would show.
  plat::sleep_ms(100);
  EXPECT_EQ(tickcount.load(), c);
  TICK_release();
  TICK_release();  // never below 0
  plat::sleep_ms(20);
  // Two periods of 10 ms give two ticks: those lost during the hold are not made up, and the extra
  // release has no effect.
  EXPECT_EQ(tickcount.load(), c + 2);
}

TEST_F(TickTimer, SecondThreadServesItsCallbackEachTick) {
  static int served;
  served = 0;
  TICK_start(100);
  TICK_setthreadcallback([] { served++; });
  plat::sleep_ms(100);
  TICK_setthreadcallback(nullptr);
  const int n = served;
  // Ten periods pass in 100 ms; one more is allowed for a tick at the edge of the interval.
  EXPECT_GE(n, 10);
  EXPECT_LE(n, 11);
  plat::sleep_ms(50);
  EXPECT_EQ(served, n) << "the thread ended";
}

// System tasks and tick waits ------------------------------------------------

TEST_F(TickTimer, TasksRunAtTheirRatesWithTheirLateness) {
  // One call of a task: which task, the task tick it ran at and the lateness it was given.
  struct Run {
    int task;
    std::uint32_t tick;
    std::uint32_t late;
  };
  static std::vector<Run> runs;
  runs.clear();
  TICK_start(100);
  const std::uint32_t t0 = tasktickcount.load();
  addsystemtask([](std::uint32_t, std::uint32_t late) -> std::uint32_t {
    runs.push_back({1, tasktickcount.load(), late});
    return 0;
  }, 3, 0);
  addsystemtask([](std::uint32_t, std::uint32_t late) -> std::uint32_t {
    runs.push_back({2, tasktickcount.load(), late});
    return 0;
  }, 5, 2);
  // The wait itself runs the tasks that are due. From t0 the first runs at 0, 3, 6 and 9 and the
  // second at 2 and 7; their next turns, 12 for both, lie beyond the ten ticks.
  waitticks(10);
  std::vector<std::pair<int, std::uint32_t>> seen;
  for (const Run& r : runs) {
    seen.push_back({r.task, r.tick - t0});
    EXPECT_EQ(r.late, 0u);
  }
  // A delay of 0 is due at once; each run is due again a period later.
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::uint32_t>>{
                      {1, 0}, {2, 2}, {1, 3}, {1, 6}, {2, 7}, {1, 9}}));
}

TEST_F(TickTimer, AddingAScheduledRoutineReplacesItsEntry) {
  SystemTaskRoutine r = [](std::uint32_t, std::uint32_t) -> std::uint32_t { return 0; };
  addsystemtask(r, 10, 5);
  addsystemtask(r, 20, 1);
  int n = 0;
  for (int i = 0; i < SYSTASK_COUNT; i++) n += SYSTASK_table()[i].routine == r;
  EXPECT_EQ(n, 1);
  // The second call wrote over the entry in place, so the new period stands in slot 0.
  EXPECT_EQ(SYSTASK_table()[0].period, 20u);
}

TEST_F(TickTimer, AFullTaskTableRefusesMore) {
  // One routine more than the table holds. They must differ, since adding a routine already
  // scheduled would replace its entry and never fill the table.
  static std::uint32_t (*routines[SYSTASK_COUNT + 1])(std::uint32_t, std::uint32_t);
  // Sixteen distinct routines from a template.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((routines[I] = [](std::uint32_t, std::uint32_t) -> std::uint32_t { return I; }), ...);
  }(std::make_index_sequence<SYSTASK_COUNT + 1>{});
  for (int i = 0; i < SYSTASK_COUNT; i++) addsystemtask(routines[i], 1, 0);
  addsystemtask(routines[SYSTASK_COUNT], 1, 0);
  for (int i = 0; i < SYSTASK_COUNT; i++) EXPECT_EQ(SYSTASK_table()[i].routine, routines[i]);
}

TEST_F(TickTimer, ATaskWaitingInsideItselfIsNotRunAgain) {
  static int depth, maxdepth, runs;
  depth = maxdepth = runs = 0;
  TICK_start(100);
  // Due every tick but waiting three, the task comes due again inside its own wait. A nested run
  // would raise depth to 2.
  addsystemtask([](std::uint32_t, std::uint32_t) -> std::uint32_t {
    runs++;
    depth++;
    if (depth > maxdepth) maxdepth = depth;
    waitticks(3);
    depth--;
    return 0;
  }, 1, 0);
  TICK_wait(10);
  EXPECT_GT(runs, 1);
  EXPECT_EQ(maxdepth, 1);
}

TEST_F(TickTimer, RunSystemTasksRunsOncePerTick) {
  static int runs;
  runs = 0;
  TICK_start(100);
  // With a period of 0 the task's own rate cannot hold back the second call; the limit of one run
  // per tick does.
  addsystemtask([](std::uint32_t, std::uint32_t) -> std::uint32_t {
    runs++;
    return 0;
  }, 0, 0);
  nexttick();
  runsystemtasks(0);
  runsystemtasks(0);
  EXPECT_EQ(runs, 1);
}

TEST_F(TickTimer, WaitsEndOnTheirTick) {
  TICK_start(100);
  TICK_reset();
  EXPECT_EQ(TICK_count(), 0u);
  EXPECT_EQ(waitticks(5), 0u);
  EXPECT_EQ(TICK_count(), 5u);
  EXPECT_EQ(TICK_sincelast(), 5u);
  TICK_setdeadline(3);
  EXPECT_EQ(TICK_deadlinepassed(), 0);
  TICK_waitdeadline();
  EXPECT_EQ(TICK_count(), 8u);
  EXPECT_EQ(TICK_deadlinepassed(), 1);
  TICK_wait(2);
  EXPECT_EQ(TICK_count(), 10u);
  EXPECT_EQ(TICK_since(4), 6u);
  // TICK_sincelast counts from its own previous call, made at tick 5, so at tick 10 it gives 5
  // again.
  EXPECT_EQ(TICK_sincelast(), 5u);
}

TEST_F(TickTimer, AWaitEndsEarlyWhenATaskAnswers) {
  TICK_start(100);
  addsystemtask([](std::uint32_t, std::uint32_t) -> std::uint32_t { return 0x40; }, 2, 2);
  const std::uint32_t start = TICK_count();
  // A task's nonzero answer ends the wait and becomes its result; a wait that runs its full length
  // returns 0, as in the test above.
  EXPECT_EQ(waitticks(50), 0x40u);
  EXPECT_LT(TICK_count() - start, 5u);
}

// Secondary timer ---------------------------------------------------------------

std::vector<int> g_secondary;
// Each N makes a separate function, which the timer's list needs because it refuses a routine it
// already holds.
template <int N>
void sec() {
  g_secondary.push_back(N);
}

TEST_F(TickTimer, SecondaryTimerKeepsEightRoutinesInOrder) {
  g_secondary.clear();
  TICK_start(100);
  addtimercallback(sec<1>);
  addtimercallback(sec<2>);
  addtimercallback(sec<3>);
  addtimercallback(sec<2>);  // already there
  EXPECT_EQ(TIMER_countcallbacks(), 3);
  plat::sleep_ms(10);
  ASSERT_GE(g_secondary.size(), 3u);
  // Looks at the last three calls, because the timer was already running while the list was being
  // filled.
  EXPECT_EQ(std::vector<int>(g_secondary.end() - 3, g_secondary.end()), (std::vector<int>{1, 2, 3}));
  removetimercallback(sec<1>);
  g_secondary.clear();
  plat::sleep_ms(10);
  ASSERT_GE(g_secondary.size(), 2u);
  EXPECT_EQ(std::vector<int>(g_secondary.begin(), g_secondary.begin() + 2), (std::vector<int>{2, 3}));
  // Two routines are left and seven are offered, so sec<10> finds the list full. Removing it
  // below, though it was never added, changes nothing.
  for (auto r : {sec<4>, sec<5>, sec<6>, sec<7>, sec<8>, sec<9>, sec<10>}) addtimercallback(r);
  EXPECT_EQ(TIMER_countcallbacks(), 8) << "a ninth routine is ignored";
  for (auto r : {sec<2>, sec<3>, sec<4>, sec<5>, sec<6>, sec<7>, sec<8>, sec<9>, sec<10>})
    removetimercallback(r);
  EXPECT_EQ(TIMER_countcallbacks(), 0);
}

TEST_F(TickTimer, TheLastRoutineCanRemoveItselfFromInsideTheTimer) {
  static int calls;
  calls = 0;
  TICK_start(100);
  // Static so that the lambda can name itself without a capture.
  static TickCallback self = [] {
    calls++;
    removetimercallback(self);
  };
  addtimercallback(self);
  plat::sleep_ms(50);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TIMER_countcallbacks(), 0);
  // Removing the last routine ended the timer, so this add has to start one again; the second call
  // shows that it does.
  addtimercallback(self);  // starts a new timer
  plat::sleep_ms(50);
  EXPECT_EQ(calls, 2);
}

}  // namespace
