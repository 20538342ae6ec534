/*
 * Checks events, locks, threads and timers under two kinds of time. The first tests run real
 * threads on the real clock, so they accept any order of threads and allow slack in the timing.
 * The later ones use a virtual clock that starts at 1000 ms, where one thread runs at a time and
 * time moves on when threads sleep or wait, so exact times and orders can be compared. In both,
 * threads leave their results in the test's local variables, and the test joins a thread before
 * its final check of them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "tests/support/virtual_clock.h"

namespace {

TEST(RealClock, SleepsAndCounts) {
  const std::uint32_t a = plat::clock_ms();
  plat::sleep_ms(20);
  const std::uint32_t b = plat::clock_ms();
  // One millisecond of slack covers clock readings cut to whole milliseconds. The unsigned
  // difference stays right when the counter wraps: 14 - 0xFFFFFFFA is 20.
  EXPECT_GE(b - a, 19u);
}

// Either thread may take the single set. The other then runs into its own timeout, after at most 5
// seconds, so the count is 1 in both cases.
TEST(RealClock, AutoResetEventReleasesOneWaiterPerSet) {
  plat::Event ev(false);
  std::atomic<int> woken{0};
  plat::Thread t1, t2;
  t1.start([&] {
    if (ev.wait(5000)) woken++;
  });
  t2.start([&] {
    if (ev.wait(300)) woken++;
  });
  plat::sleep_ms(50);
  ev.set();
  t1.join();
  t2.join();
  EXPECT_EQ(woken.load(), 1);
  EXPECT_FALSE(ev.poll()) << "the one set was consumed";
}

TEST(RealClock, ManualEventReleasesEveryWaiterAndStaysSet) {
  plat::Event ev(true);
  std::atomic<int> woken{0};
  // Held by pointer so that each Thread stays at its address while the vector grows.
  std::vector<std::unique_ptr<plat::Thread>> threads;
  for (int i = 0; i < 4; i++) {
    threads.push_back(std::make_unique<plat::Thread>());
    threads.back()->start([&] {
      if (ev.wait(5000)) woken++;
    });
  }
  plat::sleep_ms(30);
  // A thread that is late to its wait still gets through, because a manual event stays set until
  // reset is called.
  ev.set();
  for (auto& t : threads) t->join();
  EXPECT_EQ(woken.load(), 4);
  EXPECT_TRUE(ev.poll());
  EXPECT_TRUE(ev.poll()) << "a manual event stays set";
  ev.reset();
  EXPECT_FALSE(ev.poll());
}

TEST(RealClock, WaitAnyGivesTheFirstSetEventOrTimesOut) {
  plat::Event a(false), b(false), c(true);
  plat::Event* list[] = {&a, &b, &c};
  // None is set, so the wait runs out after 10 ms and gives -1. Otherwise the result is an index
  // into the list.
  EXPECT_EQ(plat::wait_any(list, 10), -1);
  b.set();
  c.set();
  // With b and c both set the lower index wins, and c is left untouched. A timeout of 0 looks
  // without waiting.
  EXPECT_EQ(plat::wait_any(list, 0), 1);
  EXPECT_EQ(plat::wait_any(list, 0), 2) << "b was auto-reset by the first wait";
  EXPECT_EQ(plat::wait_any(list, 0), 2) << "c is manual and stays set";
}

TEST(RealClock, RecursiveLockIsReentrantAndExclusive) {
  plat::RecursiveLock lock;
  lock.enter();
  lock.enter();
  std::atomic<bool> got{false};
  plat::Thread t;
  // try_enter, because enter would wait for the lock this test still holds while the test waits in
  // join.
  t.start([&] { got = lock.try_enter(); });
  t.join();
  EXPECT_FALSE(got.load());
  // Two enters need two leaves before another thread can get in.
  lock.leave();
  lock.leave();
  plat::Thread t2;
  t2.start([&] {
    got = lock.try_enter();
    if (got) lock.leave();
  });
  t2.join();
  EXPECT_TRUE(got.load());
}

// Threads that keep finding the lock held sleep and are woken in turn:
// every count under it lands, entered once or twice, and none is lost.
TEST(RealClock, ContendedRecursiveLockLosesNoUpdate) {
  plat::RecursiveLock lock;
  long counter = 0;  // guarded by the lock only
  constexpr int kThreads = 4, kRounds = 20000;
  std::vector<std::unique_ptr<plat::Thread>> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.push_back(std::make_unique<plat::Thread>());
    // i is copied because the loop changes it while the threads run; the rest outlives them and is
    // taken by reference.
    threads.back()->start([&, i] {
      for (int r = 0; r < kRounds; r++) {
        lock.enter();
        // Enters a second time in one round of three, shifted by the thread's number: in round 0
        // threads 0 and 3 do so. The test before leave must match this one, or the lock would stay
        // held.
        if ((r + i) % 3 == 0) lock.enter();
        counter++;
        if ((r + i) % 3 == 0) lock.leave();
        lock.leave();
      }
    });
  }
  for (auto& t : threads) t->join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  EXPECT_TRUE(lock.try_enter()) << "free once every thread has left it";
  lock.leave();
}

TEST(RealClock, NamedEventsAreSharedByName) {
  auto a = plat::event_create_named("TEST_NAMED_EVENT", true);
  auto b = plat::event_open_named("TEST_NAMED_EVENT");
  ASSERT_TRUE(b);
  EXPECT_EQ(a.get(), b.get());
  // An existing name gives back the same event, whatever kind is asked for.
  EXPECT_EQ(plat::event_create_named("TEST_NAMED_EVENT", false).get(), a.get());
  EXPECT_FALSE(plat::event_open_named("NO_SUCH_EVENT"));
  // These reset the pointers, not the event. The name table does not keep the event alive, so the
  // name is free once both are gone.
  a.reset();
  b.reset();
  EXPECT_FALSE(plat::event_open_named("TEST_NAMED_EVENT")) << "gone once nobody holds it";
}

TEST(RealClock, ThreadLevelIsRemembered) {
  plat::Thread t;
  plat::Event go(true);
  // Waiting on go keeps the thread running while its level is changed.
  t.start([&] { go.wait(); }, 2);
  EXPECT_EQ(t.level(), 2);
  t.set_level(-3);
  EXPECT_EQ(t.level(), -3);
  // Out of range falls back to 0; it is not cut down to 3.
  t.set_level(7);
  EXPECT_EQ(t.level(), 0) << "a level outside -3..3 is normal";
  go.set();
  t.join();
  EXPECT_TRUE(t.finished());
}

TEST(RealClock, ThreadExitUnwindsToTheEntry) {
  struct Flag {
    std::atomic<bool>* f;
    ~Flag() { *f = true; }
  };
  std::atomic<bool> destroyed{false};
  std::atomic<bool> after{false};
  plat::Thread t;
  // The guard's destructor shows that thread_exit unwinds the stack, and the untouched flag shows
  // that nothing after the call runs.
  t.start([&] {
    Flag guard{&destroyed};
    plat::thread_exit();
    after = true;
  });
  t.join();
  EXPECT_TRUE(destroyed.load());
  EXPECT_FALSE(after.load());
}

using VirtualClock = VirtualClockTest;

TEST_F(VirtualClock, SleepMovesTimeExactly) {
  EXPECT_EQ(plat::clock_ms(), 1000u);
  plat::sleep_ms(250);
  EXPECT_EQ(plat::clock_ms(), 1250u);
  plat::clock_advance(5);
  EXPECT_EQ(plat::clock_ms(), 1255u);
}

TEST_F(VirtualClock, YieldAloneLetsOneMillisecondPass) {
  // With no other thread to run, a yield must still move time, or a loop that only yields would
  // wait for ever.
  plat::yield();
  EXPECT_EQ(plat::clock_ms(), 1001u);
}

TEST_F(VirtualClock, TimedWaitEndsAtItsDeadline) {
  plat::Event ev(false);
  // Nobody sets the event, so the clock goes straight to the deadline, 1000 + 40.
  EXPECT_FALSE(ev.wait(40));
  EXPECT_EQ(plat::clock_ms(), 1040u);
}

TEST_F(VirtualClock, ThreadsRunInTurnAndTimeFollowsTheEarliestWait) {
  std::vector<std::pair<int, std::uint32_t>> log;  // no lock: one thread runs at a time
  plat::Thread a, b;
  a.start([&] {
    for (int i = 0; i < 3; i++) {
      plat::sleep_ms(10);
      log.push_back({1, plat::clock_ms()});
    }
  });
  b.start([&] {
    for (int i = 0; i < 2; i++) {
      plat::sleep_ms(15);
      log.push_back({2, plat::clock_ms()});
    }
  });
  // Waiting here lets the two threads take their turns: a is due at 1010, 1020 and 1030, b at 1015
  // and 1030.
  a.join();
  b.join();
  // At 1030 both are due; the wait that began first (b's, at 1015) ends first.
  const std::vector<std::pair<int, std::uint32_t>> expected = {
      {1, 1010}, {2, 1015}, {1, 1020}, {2, 1030}, {1, 1030}};
  EXPECT_EQ(log, expected);
}

TEST_F(VirtualClock, EventSetWakesTheWaiterWithoutTimePassing) {
  plat::Event ev(false);
  std::uint32_t wokeat = 0;
  plat::Thread t;
  t.start([&] {
    ev.wait();
    wokeat = plat::clock_ms();
  });
  // Gives the waiter its turn. Its wait has no deadline, so this sleep alone moves the clock, to
  // 1100.
  plat::sleep_ms(100);
  ev.set();
  t.join();
  EXPECT_EQ(wokeat, 1100u);
}

TEST_F(VirtualClock, LockWaitersAreHandedTheLockInOrder) {
  plat::RecursiveLock lock;
  std::vector<int> order;
  lock.enter();
  plat::Thread a, b;
  a.start([&] {
    lock.enter();
    order.push_back(1);
    lock.leave();
  });
  b.start([&] {
    lock.enter();
    order.push_back(2);
    lock.leave();
  });
  plat::sleep_ms(5);  // both now wait for the lock
  // Still empty after both have had a turn, so neither got in while the lock was held.
  EXPECT_TRUE(order.empty());
  lock.leave();
  a.join();
  b.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(VirtualClock, OneShotTimersFireAtTheirTimeInOrder) {
  std::vector<std::pair<int, std::uint32_t>> fired;
  plat::timer_oneshot(30, [&] { fired.push_back({3, plat::clock_ms()}); });
  plat::timer_oneshot(10, [&] { fired.push_back({1, plat::clock_ms()}); });
  const plat::TimerId killed = plat::timer_oneshot(20, [&] { fired.push_back({2, plat::clock_ms()}); });
  // A timer can be killed once; the second call finds nothing and says so.
  EXPECT_TRUE(plat::timer_kill(killed));
  EXPECT_FALSE(plat::timer_kill(killed));
  // The due timers run during this sleep, by due time and not by the order in which they were
  // made.
  plat::sleep_ms(50);
  EXPECT_EQ(fired, (std::vector<std::pair<int, std::uint32_t>>{{1, 1010}, {3, 1030}}));
}

TEST_F(VirtualClock, SpinningOnAValueLetsTheWriterRun) {
  std::atomic<int> value{0};
  plat::Thread t;
  // The writer sleeps until 1007. spin_pause in the loop below lets it run; an empty loop would
  // keep the only turn and never end.
  t.start([&] {
    plat::sleep_ms(7);
    value = 1;
  });
  while (value.load() == 0) plat::spin_pause();
  EXPECT_EQ(plat::clock_ms(), 1007u);
  t.join();
}

}  // namespace
