// The detail settings' rules and the machine test, with synthetic frame
// times: a fast machine ends at step 6, a slow one at step 0 after two
// measurements, one that falls at step 4 twice ends at step 3, frame times
// that vary retry a view at most three times, a sum of 0 counts as fast,
// and restoring puts every setting back; the resolutions offered, the
// memory checks and the software program's measurement.
#include "frontend/detail.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/processor.h"

namespace {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = FE_defaultsettings();
    before = s;
  }
  // Runs the test to its end with a frame time of ms(step, view, sample);
  // the number of frames, at most `limit`.
  int run(const DetailRules& rules, const std::function<std::uint32_t(int, int, int)>& ms, int limit = 100000) {
    DETAIL_begintest(t, s, rules, 0);
    std::uint32_t now = 0;
    for (int f = 1; f <= limit; f++) {
      now += ms(t.step, t.view, t.count);
      if (DETAIL_measure(t, rules, s, now) == 0) return f;
    }
    return -1;
  }
  DetailTest t;
  UserSettings s{}, before{};
};

TEST_F(MachineTest, AFastMachineEndsAtTheTopStep) {
  const DetailRules& r = DETAIL_rules(false);
  // 50 ms a frame is 20 fps: fast enough at every step.
  const int frames = run(r, [](int, int, int) { return 50u; });
  EXPECT_EQ(frames, 7 * 8 * 12) << "seven steps of eight views of twelve samples";
  EXPECT_TRUE(t.completed);
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.step, 6);
  EXPECT_EQ(s.detail[DF_PLAYERS], 3);
  EXPECT_EQ(s.detail[DF_SHADOWS], 1);
}

TEST_F(MachineTest, SlowAtStepZeroTwiceEndsThere) {
  const DetailRules& r = DETAIL_rules(false);
  const int frames = run(r, [](int, int, int) { return 100u; });  // 10 fps
  EXPECT_EQ(frames, 2 * 8 * 12);
  EXPECT_TRUE(t.completed);
  EXPECT_EQ(t.step, 0);
  EXPECT_EQ(s.detail[DF_PLAYERS], 0);
  EXPECT_EQ(s.detail[DF_SHADOWS], 0);
}

TEST_F(MachineTest, FallingAtStepFourTwiceEndsAtStepThree) {
  const DetailRules& r = DETAIL_rules(false);
  run(r, [](int step, int, int) { return step >= 4 ? 100u : 40u; });
  EXPECT_TRUE(t.completed);
  EXPECT_EQ(t.step, 3);
  EXPECT_EQ(s.detail[DF_PLAYERS], 1);
  EXPECT_EQ(s.detail[DF_SHADOWS], 1);
}

TEST_F(MachineTest, OnceSlowThenFastGoesOn) {
  const DetailRules& r = DETAIL_rules(false);
  int measured = 0;
  run(r, [&](int step, int view, int count) {
    if (step == 2 && view == 0 && count == 0) measured++;
    return step == 2 && measured <= 1 ? 100u : 40u;
  });
  EXPECT_EQ(t.step, 6) << "one slow measurement is measured again, not taken";
}

TEST_F(MachineTest, VaryingFrameTimesRetryAViewAtMostThreeTimes) {
  const DetailRules& r = DETAIL_rules(false);
  DETAIL_begintest(t, s, r, 0);
  std::uint32_t now = 0;
  // Samples 4-11 alternate 40 and 50 ms: the smallest is below 0.92 x the
  // largest. Three retries, then the view is taken anyway.
  int views = 0, frames = 0;
  while (t.view == 0 && frames < 1000) {
    now += (t.count % 2) ? 50u : 40u;
    DETAIL_measure(t, r, s, now);
    frames++;
  }
  views = t.view;
  EXPECT_EQ(views, 1);
  EXPECT_EQ(frames, 4 * 12);
  EXPECT_EQ(t.retries, 0);
  EXPECT_EQ(t.fps[0], 8000 / (4 * 40 + 4 * 50));
}

TEST_F(MachineTest, ASumOfZeroCountsAsFast) {
  const DetailRules& r = DETAIL_rules(false);
  const int frames = run(r, [](int, int, int) { return 0u; });
  EXPECT_GT(frames, 0);
  EXPECT_EQ(t.step, 6);
  EXPECT_TRUE(t.completed);
}

TEST_F(MachineTest, TheSoftwareProgramMeasuresTenSamplesAgainstTwelveFps) {
  const DetailRules& r = DETAIL_rules(true);
  EXPECT_EQ(r.samples, 10);
  EXPECT_EQ(r.ignored, 2);
  EXPECT_DOUBLE_EQ(r.variance, 0.75);
  EXPECT_DOUBLE_EQ(r.threshold, 12.0);
  // 80 ms is 12.5 fps: fast enough here, where 15 would not be.
  const int frames = run(r, [](int, int, int) { return 80u; });
  EXPECT_EQ(frames, 7 * 8 * 10);
  EXPECT_EQ(t.step, 6);
  EXPECT_EQ(s.detail[DF_PLAYERS], 1);
  EXPECT_EQ(s.detail[DF_SHADOWS], 1);
  EXPECT_EQ(s.detail[DF_STADIUM], 1) << "field detail follows the step";
  run(r, [](int step, int, int) { return step >= 4 ? 100u : 40u; });
  EXPECT_EQ(t.step, 3);
  EXPECT_EQ(s.detail[DF_STADIUM], 0);
}

TEST_F(MachineTest, RestoringPutsEverySettingBack) {
  s.detail[DF_PLAYERS] = 3;
  s.detail[DF_SHADOWS] = 1;
  s.detail[DF_WEATHER] = 0;
  s.width = 800;
  const UserSettings saved = usersettings;
  usersettings = s;
  DETAIL_begintest(detailtest, usersettings, DETAIL_rules(false), 0);
  EXPECT_EQ(usersettings.detail[DF_PLAYERS], 0);
  DETAIL_measure(detailtest, DETAIL_rules(false), usersettings, 10);
  DETAIL_restore();
  EXPECT_EQ(usersettings, s);
  EXPECT_FALSE(detailtest.running);
  usersettings = saved;
  detailtest = DetailTest{};
}

TEST(DetailRules, ResolutionsOfferedAndTheStoredSizeCut) {
  const struct {
    int widest;
    std::uint16_t w, h;
    int offered;
    std::uint16_t cutw, cuth;
  } cases[] = {
      {1024, 1024, 768, 3, 1024, 768}, {800, 1024, 768, 2, 800, 600}, {800, 640, 480, 2, 640, 480},
      {640, 800, 600, 1, 640, 480},    {-1, 1024, 768, 1, 640, 480},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DETAIL_resolutions(c.widest), c.offered) << c.widest;
    std::uint16_t w = c.w, h = c.h;
    DETAIL_limitsize(c.widest, &w, &h);
    EXPECT_EQ(w, c.cutw) << c.widest;
    EXPECT_EQ(h, c.cuth) << c.widest;
  }
  EXPECT_EQ(DETAIL_resindex(640), 0);
  EXPECT_EQ(DETAIL_resindex(800), 1);
  EXPECT_EQ(DETAIL_resindex(1024), 2);
  EXPECT_EQ(DETAIL_resolutionsfrommodes(true, true), 3);
  EXPECT_EQ(DETAIL_resolutionsfrommodes(false, true), 2);
  EXPECT_EQ(DETAIL_resolutionsfrommodes(false, false), 1);
}

TEST(DetailRules, MemoryChecks) {
  constexpr std::uint32_t MB = 1024u * 1024u;
  plat::set_physical_memory(16ull * MB);
  EXPECT_FALSE(DETAIL_largeheap());
  plat::set_physical_memory(64ull * MB);
  EXPECT_TRUE(DETAIL_largeheap());
  plat::set_physical_memory(0);
  EXPECT_EQ(DETAIL_stadiumcheck(false, 8 * MB), 1) << "16 MB: refused";
  EXPECT_EQ(DETAIL_stadiumcheck(true, 2 * MB), 2) << "2 MB of texture memory: warned";
  EXPECT_EQ(DETAIL_stadiumcheck(true, 4 * MB), 0);
  EXPECT_TRUE(DETAIL_fullscene(1, 4 * MB, true));
  EXPECT_FALSE(DETAIL_fullscene(0, 4 * MB, true));
  EXPECT_FALSE(DETAIL_fullscene(2, 2 * MB, true));
  EXPECT_FALSE(DETAIL_fullscene(2, 4 * MB, false));
  double sum = 0;
  for (double w : DETAIL_weights) sum += w;
  EXPECT_DOUBLE_EQ(sum, 1.0);
}

}  // namespace
