/*
 * Checks frame pacing, display size, the random generator and the run-length decoder. The pacing
 * tests move a virtual clock by hand, call SYS_waitframe and read the results from globals, so
 * their fixture has to put those globals back first. The other tests need no fixture: they set a
 * seed or size, or pass byte arrays, and compare what comes back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/hardware.h"
#include "core/random.h"
#include "platform/clock.h"
#include "tests/support/virtual_clock.h"

namespace {

class Pacing : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    fixedstepmode = 0;
    gameclock = 0;
    tickremainder = 0;
    // Has to follow the base SetUp, which prepares the clock read here; otherwise the first frame
    // would measure from a stale time.
    lasttickcount = plat::clock_ms();
  }
};

TEST_F(Pacing, SlowFramesCarryTheirRemainder) {
  // Three 40 ms frames: 2 units and 6 left, twice; then 18 left makes a third unit.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expect = {{2, 6}, {4, 12}, {7, 1}};
  // A unit is 17 ms and gameclock adds up over the frames: 40 = 2*17 + 6, then 6 + 40 = 2*17 + 12,
  // then 12 + 40 = 3*17 + 1.
  for (auto [clock, rest] : expect) {
    plat::sleep_ms(40);
    SYS_waitframe();
    EXPECT_EQ(gameclock, clock);
    EXPECT_EQ(tickremainder, rest);
    EXPECT_EQ(frameflag, 1u);
  }
}

TEST_F(Pacing, AFastFrameWaitsForTheNextUnit) {
  // With 16 ms carried over, 1 ms more completes a unit and the first call need not wait. The
  // second call starts from remainder 0 with no time passed, so it waits 17 ms, 18 in all.
  tickremainder = 16;
  const std::uint32_t start = plat::clock_ms();
  plat::sleep_ms(1);
  SYS_waitframe();
  EXPECT_EQ(gameclock, 1u);
  EXPECT_EQ(tickremainder, 0);
  EXPECT_EQ(plat::clock_ms() - start, 1u) << "left at once";
  SYS_waitframe();
  EXPECT_EQ(gameclock, 2u);
  EXPECT_EQ(plat::clock_ms() - start, 18u) << "waited a whole unit";
}

TEST_F(Pacing, TheMillisecondCounterMayWrap) {
  // The counter goes from 0xFFFFFFF0 to 0x12, and unsigned subtraction still gives 34 ms, exactly
  // two units.
  plat::clock_use_virtual(0xFFFFFFF0u);
  lasttickcount = plat::clock_ms();
  plat::sleep_ms(34);  // across the wrap
  SYS_waitframe();
  EXPECT_EQ(gameclock, 2u);
  EXPECT_EQ(tickremainder, 0);
}

TEST_F(Pacing, FixedStepPresentsEveryTwentiethFrame) {
  fixedstepmode = 1;
  framecounter = 0;
  std::vector<int> presented;
  for (int f = 1; f <= 60; f++) {
    SYS_waitframe();
    if (frameflag) presented.push_back(f);
  }
  // The virtual clock is not moved here: each call adds 3 units by itself, 60 * 3 = 180.
  EXPECT_EQ(gameclock, 180u);
  EXPECT_EQ(presented, (std::vector<int>{20, 40, 60}));
  fixedstepmode = 0;
}

TEST(DisplayMode, RequestedSizeIsKeptEvenWhenTheSwitchFails) {
  EXPECT_EQ(SYS_setdisplaymode(1234, 567, 16), 0);  // no render front is started: the switch fails
  EXPECT_EQ(SYS_screenwidth(), 1234);
  EXPECT_EQ(SYS_screenheight(), 567);
  // The failed request stays in shared state, so a usual size is set again for whatever runs next.
  SYS_setdisplaymode(640, 480, 16);
  std::uint8_t guid[16];
  SYS_displayguid(guid);
  EXPECT_EQ(SYS_isnullguid(guid), 0);
  guid[7] = 1;
  EXPECT_EQ(SYS_isnullguid(guid), 1);
}

TEST(Random, KnownSequence) {
  SYS_seedrandom(0);
  EXPECT_EQ(SYS_random(), 1u);
  // Worked by hand from the step: hi 0, lo 1 -> t = 0xE62D, s = 0xE62D,
  // seed = rotl16(0xE62D) + 1.
  EXPECT_EQ(SYS_random(), 0xE62D0001u);
  // The same seed must give the same 100 values, each below the limit.
  SYS_seedrandom(12345);
  std::vector<std::uint32_t> a, b;
  for (int i = 0; i < 100; i++) a.push_back(SYS_randrange(1000));
  SYS_seedrandom(12345);
  for (int i = 0; i < 100; i++) b.push_back(SYS_randrange(1000));
  EXPECT_EQ(a, b);
  for (std::uint32_t v : a) EXPECT_LT(v, 1000u);
}

TEST(Random, RangeUsesOnlyTheLowSixteenBitsOfN) {
  SYS_seedrandom(77);
  for (int i = 0; i < 50; i++) EXPECT_EQ(SYS_randrange(1), 0u);
  EXPECT_EQ(SYS_randrange(0), 0u);
  SYS_seedrandom(5);
  std::vector<std::uint32_t> a, b;
  // 0x10005 has 5 in its low sixteen bits, so from the same seed it must draw the same values as a
  // limit of 5.
  for (int i = 0; i < 20; i++) a.push_back(SYS_randrange(0x10005));
  SYS_seedrandom(5);
  for (int i = 0; i < 20; i++) b.push_back(SYS_randrange(5));
  EXPECT_EQ(a, b);
}

TEST(RunLength, DecodesLiteralsAndOverlappingMatches) {
  struct Case {
    std::vector<std::uint8_t> src;
    std::vector<std::uint8_t> out;  // empty with ok false: refused
    bool ok;
  };
  // After the type byte, a code with the high bit set copies that many literals (0x82 is two),
  // another nonzero code is a match count followed by a distance, low byte first, and 0 ends the
  // data. A match may overlap its own output: count 5 at distance 1 repeats the single 'x' five
  // times.
  const std::vector<Case> cases = {
      {{0, 0x82, 'a', 'b', 0}, {'a', 'b'}, true},
      {{0, 0x81, 'x', 5, 1, 0, 0}, {'x', 'x', 'x', 'x', 'x', 'x'}, true},  // distance 1, count 5
      {{1, 9, 9, 9, 0x83, 1, 2, 3, 3, 3, 0, 0}, {1, 2, 3, 1, 2, 3}, true},  // type 1 skips 1..3
      {{2, 0}, {}, false},                                               // unknown type
      {{0, 0x85, 'a'}, {}, false},                                       // literal past the end
      {{0, 0x81, 'a', 3, 2, 0, 0}, {}, false},                           // match before the start
      {{0, 0x81, 'a'}, {}, false},                                       // no end byte
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dst(16, 0xEE);
    const std::int64_t n = SYS_rledecode(c.src, dst);
    if (!c.ok) {
      EXPECT_EQ(n, -1);
      continue;
    }
    // Must stop the test on a mismatch, because n is used as an iterator offset on the next line.
    ASSERT_EQ(n, static_cast<std::int64_t>(c.out.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + n), c.out);
  }
  std::vector<std::uint8_t> small(3);
  const std::vector<std::uint8_t> src = {0, 0x81, 'x', 5, 1, 0, 0};
  EXPECT_EQ(SYS_rledecode(src, small), -1) << "output past the end of the buffer";
}

}  // namespace
