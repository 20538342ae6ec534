// The match start's views: the field, overlay and top views in their
// order with their layers and passes, and their closing, which leaves no
// view pointing at the match's layers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/seams/atline_seam.h"
#include "frontend/femain.h"
#include "match/betweenplays.h"
#include "match/pcallscreen.h"
#include "sim/control.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "match/camera.h"
#include "match/game.h"
#include "match/gamestart.h"
#include "render/2d/spritebank.h"
#include "render/prim.h"
#include "render/views.h"
#include "tests/support/render_fixture.h"

namespace {

class GameStartViews : public RenderFrontTest {
 protected:
  void SetUp() override {
    RenderFrontTest::SetUp();
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    fieldlayer = reinterpret_cast<DisplayLayer*>(&fieldbytes);
    overlaylayer = reinterpret_cast<DisplayLayer*>(&overlaybytes);
  }
  void TearDown() override {
    GAME_closedisplay();
    fieldlayer = overlaylayer = nullptr;
    matchcamera = GameCamera{};
    DEBUG_setsink(nullptr);
    // The fixture's own views again for its tear-down.
    VIEW_init(&VIEW_defaultconfig);
    RenderFrontTest::TearDown();
  }
  static std::vector<std::uint16_t> priorities() {
    std::vector<std::uint16_t> out;
    for (View* v = viewlist ? viewlist->next : nullptr; v; v = v->next) out.push_back(v->priority);
    return out;
  }
  // Stand-ins for the two layers: the views only keep the pointers.
  long fieldbytes = 0, overlaybytes = 0;
  std::vector<std::string> diagnostics;
};

TEST_F(GameStartViews, ThreeViewsInPriorityOrderShowingTheMatchsLayers) {
  GAME_openviews();
  GAME_setupviews();
  GAME_opentopview();
  ASSERT_NE(fieldview, nullptr);
  ASSERT_NE(overlayview, nullptr);
  ASSERT_NE(topview, nullptr);
  EXPECT_EQ(priorities(), (std::vector<std::uint16_t>{4, 10, 20}));
  EXPECT_EQ(VIEW_getlayer(fieldview), fieldlayer);
  EXPECT_EQ(VIEW_getlayer(overlayview), overlaylayer);
  EXPECT_EQ(VIEW_getlayer(topview), toplayer);
  EXPECT_EQ(SPRB_view(), fieldview);
  // The field view looks down on the field from 167 units up, under a
  // light blue sky, through 2048 depth buckets.
  std::uint16_t angles[3];
  VIEW_getangles(fieldview, angles);
  EXPECT_EQ(angles[0], 1424);
  EXPECT_EQ(fieldview->position[2], 167);
  EXPECT_EQ(fieldview->table->bucketcount, 2048u);
  EXPECT_EQ(VIEW_root()->bgred, 128);
  EXPECT_EQ(VIEW_root()->bgblue, 255);
  struct PassCase {
    std::uint32_t pass, settings, value;
  };
  const PassCase passes[] = {
      {13, 224, 1}, {12, 128, 1}, {11, 128, 1}, {10, 128, 1}, {9, 128, 1},
      {8, 129, 5},  {7, 137, 5},  {6, 257, 4},  {5, 128, 4},  {4, 1, 4},
  };
  for (const PassCase& p : passes) {
    EXPECT_EQ(fieldview->table->passes[p.pass].settings, p.settings) << "pass " << p.pass;
    EXPECT_EQ(fieldview->table->passes[p.pass].value, p.value) << "pass " << p.pass;
  }
  // The top view has no camera and the 600 projection at full size.
  EXPECT_EQ(topview->flags2 & VIEWF2_CAMERA, 0);
  EXPECT_EQ(topview->projdist, 600);
  EXPECT_EQ(topview->table->passes[0].value, 1u);
}

TEST_F(GameStartViews, ClosingLeavesNoViewOnTheMatchAndMayRunTwice) {
  GAME_openviews();
  GAME_setupviews();
  GAME_opentopview();
  matchcamera.view = fieldview;
  GAME_closedisplay();
  EXPECT_EQ(fieldview, nullptr);
  EXPECT_EQ(overlayview, nullptr);
  EXPECT_EQ(topview, nullptr);
  EXPECT_EQ(toplayer, nullptr);
  EXPECT_EQ(matchcamera.view, nullptr);
  EXPECT_EQ(SPRB_view(), nullptr);
  EXPECT_EQ(viewlist, nullptr);  // the views are shut down
  GAME_closedisplay();
  EXPECT_EQ(viewlist, nullptr);
  // A start after an end opens them afresh.
  GAME_openviews();
  GAME_setupviews();
  EXPECT_EQ(priorities(), (std::vector<std::uint16_t>{4, 10}));
}

// The start's controller step in and out of practice.
TEST(GameStartPractice, ThePractisingPlayerTakesTheSideOfHisPlays) {
  struct C {
    std::uint16_t mode;
    std::uint8_t kind;
    std::uint8_t team;  // the side the first controller plays afterwards
    std::uint8_t hidden;
  };
  // Team 0 on offense, team 1 on defense; the controller starts on team 1
  // (so the offense cases show the change) or team 0.
  const C cases[] = {
      {FEMODE_PRACTICE, 0, 1, 1}, {FEMODE_PRACTICE, 1, 0, 1}, {FEMODE_PRACTICE, 2, 0, 1},
      {FEMODE_PRACTICE, 3, 1, 1}, {FEMODE_EXHIBITION, 1, 1, 0},
  };
  const std::uint16_t keptmode = FE_gamemode;
  const std::uint8_t keptkind = practicekind;
  for (const C& c : cases) {
    FE_gamemode = c.mode;
    practicekind = c.kind;
    offenseteam = 0;
    defenseteam = 1;
    matchcontrollers[0] = 5;
    matchcontrollers[1] = 0xFF;
    controllerteam[5] = c.mode == FEMODE_PRACTICE && c.kind == 0 ? 0 : 1;
    practicecontroller = 0xFF;
    pcallpracticecontroller = 0;
    practicehold = 1;
    offensehidden = defensehidden = 1;
    GAME_practicecontrollers();
    EXPECT_EQ(controllerteam[5], c.team) << c.mode << " kind " << int(c.kind);
    EXPECT_EQ(practicehold, 0) << c.mode;
    EXPECT_EQ(offensehidden, c.hidden) << c.mode;
    EXPECT_EQ(defensehidden, c.hidden) << c.mode;
    if (c.mode == FEMODE_PRACTICE) {
      EXPECT_EQ(practicecontroller, 5);
      EXPECT_EQ(pcallpracticecontroller, 5 + CTL_HUMAN);
    } else {
      EXPECT_EQ(practicecontroller, 0xFF);
    }
  }
  FE_gamemode = keptmode;
  practicekind = keptkind;
  offensehidden = defensehidden = 0;
  practicehold = 0;
  practicecontroller = 0xFF;
  pcallpracticecontroller = 0;
  std::memset(matchcontrollers, 0xFF, sizeof matchcontrollers);
  std::memset(controllerteam, 0, sizeof controllerteam);
}

}  // namespace
