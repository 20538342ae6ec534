// Force-feedback effects on a headless pad, from an effect project in
// holding.dat: what is made, started, updated and released on the device
// (its effect log), the device's effect memory running full, condition
// sets, and devices or projects that are missing.
#include "core/input/ffb.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/input/devices.h"
#include "core/random.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/script.h"
#include "platform/window.h"
#include "tests/support/ffproject_fixture.h"
#include "tests/support/files_fixture.h"
#include "tests/support/forcepad_fixture.h"

namespace {

using Log = ForcePadTest::Log;

constexpr float kPi = std::numbers::pi_v<float>;

using Effects = ForcePadTest;

// The result is 90 degrees minus the angle, brought into 0 to 35999. For kPi that is 9000 - 18000
// = -9000, which becomes 27000; kPi and -kPi must therefore agree.
TEST(EffectDirection, AnglesBecomeHundredthsOfADegree) {
  struct Case {
    float angle;
    std::int32_t direction;
  };
  const Case cases[] = {{0, 9000},    {kPi / 2, 0},   {-kPi / 2, 18000}, {kPi, 27000},
                        {-kPi, 27000}, {2 * kPi, 9000}, {kPi / 4, 4500},   {3 * kPi / 2, 18000}};
  for (const Case& c : cases) EXPECT_EQ(FFB_direction(c.angle), c.direction) << c.angle;
}

TEST_F(Effects, TheProjectComesFromHoldingDatAndStaysClosedAfterwards) {
  start(ffpfixture::gameproject());
  ASSERT_NE(INPUT_project(), nullptr);
  EXPECT_EQ(FFP_effectcount(INPUT_project()), 17);
  // The pack must be closed again once the project is read, so looking it up by name finds
  // nothing.
  EXPECT_EQ(PACK_find("holding.dat"), PACK_NONE);
  EXPECT_EQ(INPUT_hasforce(kPad), 1);
  // The keyboard is there but has no force, and index 7 is no device; both answer 0.
  EXPECT_EQ(INPUT_hasforce(0), 0);
  EXPECT_EQ(INPUT_hasforce(7), 0);
}

TEST_F(Effects, AHitPlaysItsEffectOnceAtTheStrengthAndDirectionGiven) {
  start(ffpfixture::gameproject());
  FFB_step(kPad, 0, 0.5f);
  // Reading the log also empties it, so every comparison covers only what happened since the last
  // one. Strength 0.5 becomes a gain of 5000 out of 10000.
  EXPECT_EQ(log(), (Log{"create 1 constant gain 5000 dir 9000", "start 1 x1"}));
  FFB_smack(kPad, kPi / 2, 2.0f);
  const Log l = log();
  // Smack has two components, each with a create and a start.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "create 2 constant gain 10000 dir 0") << "strength above 1 is the full force";
  EXPECT_EQ(count(l, "start"), 2);
  FfbEffect* hit = INPUT_findeffect(kPad, FFB_KEYONESHOT);
  ASSERT_NE(hit, nullptr);
  // A one-shot is marked to be freed when it ends, so nobody has to release it.
  EXPECT_EQ(hit->flags, FFB_FREEWHENDONE);
}

TEST_F(Effects, ModeFourSpinsTwiceAQuarterTurnApartThenBursts) {
  start(ffpfixture::gameproject());
  // Angle 0 would normally give 9000; these effects are turned half round to 27000. The second
  // spin is a quarter turn further on, 27000 + 9000 = 36000, which wraps to 0.
  FFB_play(kPad, 0, 1.0f, 4);
  EXPECT_EQ(log(), (Log{"create 1 sine gain 10000 dir 27000", "start 1 x1", "create 2 sine gain 10000 dir 0",
                        "start 2 x1", "create 3 constant gain 10000 dir 27000", "start 3 x1"}));
  EXPECT_NE(INPUT_findeffect(kPad, FFB_KEYSPIN1), nullptr);
  EXPECT_NE(INPUT_findeffect(kPad, FFB_KEYSPIN2), nullptr);
  EXPECT_NE(INPUT_findeffect(kPad, FFB_KEYBURST), nullptr);
  FFB_play(kPad, 0, 1.0f, 2);
  EXPECT_EQ(log(), (Log{"create 4 sine gain 10000 dir 27000", "start 4 x1"})) << "Jump, turned round";
  // Modes 5 and 0 name no effect and are ignored.
  FFB_play(kPad, 0, 1.0f, 5);
  FFB_play(kPad, 0, 1.0f, 0);
  EXPECT_TRUE(log().empty());
}

TEST_F(Effects, AHitWhoseEffectTheProjectLacksPlaysNothing) {
  start(ffpfixture::gameproject("Wham3"));
  // Finds a seed whose first draw from 0 to 3 is the wanted one. The search uses up that draw, so
  // the caller has to seed again with the result before playing the effect.
  auto seedfor = [](std::uint32_t want) {
    for (std::uint32_t seed = 1;; seed++) {
      SYS_seedrandom(seed);
      if (SYS_randrange(4) == want) return seed;
    }
  };
  // Draw 2 picks Wham3, the one missing from this project. No other Wham is played in its place.
  SYS_seedrandom(seedfor(2));
  FFB_wham(kPad, 0, 1.0f);
  EXPECT_TRUE(log().empty());
  SYS_seedrandom(seedfor(3));
  // Mode 1 draws from the same four effects as FFB_wham, here number 3, which is Wham4.
  FFB_play(kPad, 0, 1.0f, 1);
  EXPECT_EQ(count(log(), "create"), 2) << "Wham4";
}

TEST_F(Effects, ConditionSetsAreMadeChangedAndFreed) {
  start(ffpfixture::gameproject());
  FFB_select(kPad, 1);
  EXPECT_EQ(log(), (Log{"create 1 damper gain 5000 dir 0", "start 1 x1", "create 2 damper gain 10000 dir 0",
                        "start 2 x1"}));
  EXPECT_NE(INPUT_findeffect(kPad, FFB_KEYDAMPERLR), nullptr);
  // Choosing the set in force again, or one with equal gains, sends nothing to the device, so a
  // caller may repeat the choice freely.
  FFB_select(kPad, 1);
  FFB_select(kPad, 2);  // the same gains
  EXPECT_TRUE(log().empty());
  FFB_select(kPad, 0);
  EXPECT_EQ(log(), (Log{"stop 1", "release 1", "stop 2", "release 2"}));
  EXPECT_EQ(INPUT_findeffect(kPad, FFB_KEYDAMPERLR), nullptr);

  FFB_select(kPad, 4);
  EXPECT_EQ(count(log(), "create"), 2);
  FFB_select(kPad, 3);
  // Inertia goes; Instability changes its gain and plays on.
  EXPECT_EQ(log(), (Log{"stop 1", "release 1", "update 2 inertia gain 3000 dir 0"}));
  // Set numbers that do not exist leave the current set playing; they do not count as set 0.
  FFB_select(kPad, 9);
  FFB_select(kPad, -1);
  EXPECT_TRUE(log().empty());
  INPUT_shutdown();
  EXPECT_EQ(log(), (Log{"stop 2", "release 2"})) << "standing effects go at shutdown";
}

TEST_F(Effects, AFullDeviceUnloadsItsOldestEffectsFirst) {
  // Room for two effects, both taken by the first two steps.
  start(ffpfixture::gameproject(), "device pad gamepad force 2\n");
  FFB_step(kPad, 0, 1.0f);
  FFB_step(kPad, 0, 1.0f);
  log();
  FFB_step(kPad, 0, 1.0f);  // both still play: the oldest gives way
  // The create is refused twice before a playing effect is sacrificed. The freed number 1 is then
  // used again.
  EXPECT_EQ(log(), (Log{"full", "full", "stop 1", "release 1", "create 1 constant gain 10000 dir 9000", "start 1 x1"}));
  // Finished one-shots are cleared before the create is tried, so this time the log has no
  // refusal.
  plat::clock_advance(100);  // all have finished
  FFB_step(kPad, 0, 1.0f);
  EXPECT_EQ(log(), (Log{"stop 2", "release 2", "stop 1", "release 1", "create 1 constant gain 10000 dir 9000",
                        "start 1 x1"}));
  // A standing effect that fills the device is playing, so it is not idle:
  // it gives way to the hit as the oldest record, and is made again when
  // it is started next.
  start(ffpfixture::gameproject(), "device pad gamepad force 1\n");
  FFB_select(kPad, 3);
  FFB_step(kPad, 0, 1.0f);
  EXPECT_EQ(log(), (Log{"create 1 inertia gain 3000 dir 0", "start 1 x1", "full", "full", "stop 1", "release 1",
                        "create 1 constant gain 10000 dir 9000", "start 1 x1"}));
  FfbEffect* standing = INPUT_findeffect(kPad, FFB_KEYINSTABILITY);
  ASSERT_NE(standing, nullptr);
  // The record outlives its effect on the device; 0 marks a component that has to be made again.
  EXPECT_EQ(standing->components[0].effect, 0u);
}

TEST_F(Effects, AComponentThatCannotBeMadeAnywhereIsGivenUp) {
  start(ffpfixture::gameproject(), "device pad gamepad force 1\n");
  // The second component does not push out the first one of the same hit: after two refusals it is
  // dropped and the hit plays with what it has.
  FFB_smack(kPad, 0, 1.0f);  // two components, room for one
  const Log l = log();
  EXPECT_EQ(count(l, "create"), 1);
  EXPECT_EQ(count(l, "full"), 2);
}

TEST_F(Effects, NothingHappensWithoutForceFeedbackOrAProject) {
  start(ffpfixture::gameproject(), "device pad gamepad\n");
  // The check for force feedback has to come before the draw. Otherwise the random sequence would
  // differ between machines with and without such a pad.
  const std::uint32_t seed = SYS_randomseed();
  FFB_wham(kPad, 0, 1.0f);
  FFB_smack(kPad, 0, 1.0f);
  FFB_play(kPad, 0, 1.0f, 1);
  FFB_step(kPad, 0, 1.0f);
  FFB_select(kPad, 1);
  FFB_select(99, 1);
  FFB_step(-1, 0, 1.0f);
  EXPECT_EQ(INPUT_loadeffect(kPad, "Step"), nullptr);
  EXPECT_EQ(SYS_randomseed(), seed) << "no random number is drawn";
  EXPECT_TRUE(log().empty());

  // No holding.dat: no project, nothing asked, nothing plays.
  std::filesystem::remove(root / "holding.dat");
  start({});
  EXPECT_EQ(INPUT_project(), nullptr);
  FFB_step(kPad, 0, 1.0f);
  EXPECT_TRUE(log().empty());
  // A missing project is a normal case and must not bring up a message box.
  EXPECT_TRUE(boxes.empty());

  // A damaged project: refused, and reported.
  Bytes bad = ffpfixture::gameproject();
  // Byte 4 belongs to the version in the project header.
  bad[4] = 9;
  start(bad);
  EXPECT_EQ(INPUT_project(), nullptr);
  EXPECT_TRUE(said("FFP_loadproject - UNKNOWN VERSION"));
}

}  // namespace
