// Which frames a headless run draws: the plan read from the options and
// the input script, and the frames it wants.
#include "core/framedraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device3d/device3d.h"
#include "platform/options.h"
#include "platform/script.h"

namespace {

plat::RunOptions framedrawoptions(bool headless, bool drawall, std::int64_t snapshot, std::int64_t frames) {
  plat::RunOptions o;
  o.headless = headless;
  o.draw_all = drawall;
  o.snapshot_at = snapshot;
  o.frames = frames;
  return o;
}

// A script that fails to parse is reported with the parser's error text but does not stop the
// test, so the caller still gets whatever the parser left in the script.
plat::InputScript framedrawscript(const std::string& text) {
  plat::InputScript s;
  std::string error;
  EXPECT_TRUE(plat::script_parse(text, &s, &error)) << error;
  return s;
}

TEST(FrameDrawPlan, OnDemandOnlyHeadlessWithoutDrawAllAndWithoutShotsByTime) {
  struct Case {
    bool headless, drawall;
    const char* script;
    bool ondemand;
    std::vector<std::uint64_t> shots;
  };
  // Shots come back in ascending frame order, whatever the script's order: lines for 90 then 40
  // give {40, 90}. A key 0x2E line with alt counts whether down or up, while the 0x1C line adds
  // nothing. A shot given by time has no frame number to plan for, so that run draws everything.
  const Case cases[] = {
      {true, false, "", true, {}},
      {false, false, "", false, {}},
      {true, true, "", false, {}},
      {true, false, "frame 90 key 0x2E down alt\nframe 40 key 0x2E down alt\n", true, {40, 90}},
      {true, false, "frame 90 key 0x2E up alt\nframe 12 key 0x1C down\n", true, {90}},
      {true, false, "at 5000 key 0x2E down alt\n", false, {}},
  };
  for (const Case& c : cases) {
    const FrameDrawPlan p = FDRAW_plan(framedrawoptions(c.headless, c.drawall, -1, -1), framedrawscript(c.script));
    EXPECT_EQ(p.ondemand, c.ondemand) << c.script;
    // The shot list is checked only for on-demand plans.
    if (c.ondemand) {
      EXPECT_EQ(p.shots, c.shots) << c.script;
    }
  }
}

TEST(FrameDrawPlan, WantedFrames) {
  const FrameDrawPlan plan =
      FDRAW_plan(framedrawoptions(true, false, 200, 1000), framedrawscript("frame 500 key 0x2E down alt\n"));
  struct Case {
    std::uint64_t frame;
    bool quitting;
    bool wanted;
  };
  // The snapshot wants frame 200 alone. The shot at 500 wants a margin around it: 498 and 504 are
  // in, 497 and 505 are out. The frame limit wants 1000 and later frames too, and quitting wants a
  // frame that nothing else asks for.
  const Case cases[] = {
      {1, false, false},   {199, false, false},  {200, false, true},  {201, false, false},
      {497, false, false}, {498, false, true},   {500, false, true},  {504, false, true},
      {505, false, false}, {999, false, false},  {1000, false, true}, {1200, false, true},
      {300, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(FDRAW_wanted(plan, c.frame, c.quitting), c.wanted) << c.frame;
  // Frame 300 matches no snapshot, shot or limit, so only the cleared flag can make it wanted.
  FrameDrawPlan all = plan;
  all.ondemand = false;
  EXPECT_TRUE(FDRAW_wanted(all, 300, false));
}

TEST(FrameDrawPlan, BeginFrameTellsTheDeviceAndStopDrawsAgain) {
  plat::dev3d::test_reset();
  FDRAW_start(FDRAW_plan(framedrawoptions(true, false, 3, -1), plat::InputScript{}));
  FDRAW_beginframe(2);
  EXPECT_FALSE(plat::dev3d::pixels_wanted());
  FDRAW_beginframe(3);
  EXPECT_TRUE(plat::dev3d::pixels_wanted());
  FDRAW_beginframe(4);
  EXPECT_FALSE(plat::dev3d::pixels_wanted());
  EXPECT_EQ(FDRAW_drawncount(), 1u);
  EXPECT_EQ(FDRAW_skippedcount(), 2u);
  // Frame 4 left pixels unwanted, so the true value below can come only from the stop.
  FDRAW_stop();
  EXPECT_TRUE(plat::dev3d::pixels_wanted());
  plat::dev3d::test_reset();
}

}  // namespace
