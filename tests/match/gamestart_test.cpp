// The match start's views: the field, overlay and top views in their
// order with their layers and passes, and their closing, which leaves no
// view pointing at the match's layers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/debug.h"
#include "match/practiceframe.h"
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
#include "tests/support/sim_world.h"
#include "tools/mkdata/formats/modelwriters.h"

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

// ---- The pre-game placement ----

// A stadium model for the placement: a block with `boxes` part boxes (model
// units, 4.8 to a field unit). Box 2 lies left of the field and below the
// middle line, box 3 right and above it; boxes 0 and 1 sit at the middle
// so that a placement taking the wrong box shows.
std::vector<std::uint8_t> pregamestadium(std::size_t boxes) {
  MkModel m;
  m.materials.push_back(MkMaterial{});
  m.box(-10, -10, 0, 10, 10, 10, 0);
  const std::array<float, 6> all[4] = {{-48, -48, 0, 48, 48, 48},
                                       {-48, -48, 0, 48, 48, 48},
                                       {-1150, -965, 0, -965, -485, 48},
                                       {965, 485, 0, 1150, 965, 48}};
  for (std::size_t i = 0; i < boxes; i++) m.boxes.push_back(all[i]);
  return MKMODEL_model(m);
}

class GameStartPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    keptmode_ = FE_gamemode;
    ASSERT_TRUE(world_.start());
    keptsink_ = DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    // Two stadium models in a pack of the world's program folder: entry 0
    // with all four boxes, entry 1 without box 3.
    const std::vector<std::uint8_t> entries[2] = {pregamestadium(4), pregamestadium(3)};
    std::vector<std::uint8_t> pack;
    const auto le = [&pack](std::uint32_t v) {
      for (int i = 0; i < 4; i++) pack.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::uint32_t at = 24;
    for (const auto& e : entries) {
      le(at);
      le(static_cast<std::uint32_t>(e.size()));
      le(0);
      at += (static_cast<std::uint32_t>(e.size()) + 3) & ~3u;
    }
    for (const auto& e : entries) {
      pack.insert(pack.end(), e.begin(), e.end());
      while (pack.size() % 4) pack.push_back(0);
    }
    std::ofstream(world_.folder / "stadtest.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    pack_ = PACK_open("stadtest.dat", 24);
    ASSERT_NE(pack_, PACK_NONE);
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    DEBUG_setsink(keptsink_);
    if (pack_ != PACK_NONE) PACK_close(pack_);
    world_.stop();
    FE_gamemode = keptmode_;
  }
  DisplayObject* stadium(std::uint32_t entry) {
    ModelCreate c{0, nullptr, entry, pack_};
    DisplayObject* o = OBJ_create(world_.fieldlayer, 8, &c);
    const std::int32_t one[3] = {0x10000, 0x10000, 0x10000};
    if (o) MODEL_setscalexyz(o, one);
    return o;
  }

  SimWorld world_;
  std::uint16_t pack_ = PACK_NONE;
  std::uint16_t keptmode_ = 0;
  DebugSink keptsink_;
  std::vector<std::string> diagnostics_;
};

TEST_F(GameStartPlacement, TeamsStandAroundPartBoxesTwoAndThreeOrTheirSidelines) {
  struct Case {
    const char* what;
    int entry;  // -1: no stadium model
    std::uint16_t mode;
    int centre[2][2];
    std::vector<std::string> said;
  };
  // The centres are the boxes' middles in whole units, rounded down.
  const Case cases[] = {
      {"all four boxes", 0, FEMODE_EXHIBITION, {{-221, -152}, {220, 151}}, {}},
      {"no box 3", 1, FEMODE_EXHIBITION, {{-221, -152}, {432, 0}}, {"NO PART BOX 3, TEAM 1"}},
      {"no model", -1, FEMODE_EXHIBITION, {{-432, 0}, {432, 0}}, {"NO PART BOX 2, TEAM 0", "NO PART BOX 3, TEAM 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    diagnostics_.clear();
    FE_gamemode = c.mode;
    DisplayObject* model = c.entry < 0 ? nullptr : stadium(static_cast<std::uint32_t>(c.entry));
    if (c.entry >= 0) {
      ASSERT_NE(model, nullptr);
    }
    // Four draws a player (x's distance and sign, then y's): distances
    // from 127 down and from 0 up, every sign pattern.
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 2 * FIELD_PLAYERS; i++)
      for (std::uint32_t v : {static_cast<std::uint32_t>(127 - 5 * i), static_cast<std::uint32_t>(i % 2),
                              static_cast<std::uint32_t>(5 * i), static_cast<std::uint32_t>(i / 2 % 2)})
        draws.push_back(v);
    SYS_scriptrandrange(draws);
    GAME_pregameplacement(model);
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
        const int i = team * FIELD_PLAYERS + slot;
        const FieldPlayer* p = PLYR_get(team, slot);
        ASSERT_NE(p, nullptr);
        const int dx = 127 - 5 * i, dy = 5 * i;
        EXPECT_EQ(p->model->x, (c.centre[team][0] + (i % 2 ? dx : -dx)) * 65536) << team << "/" << slot;
        EXPECT_EQ(p->model->y, (c.centre[team][1] + (i / 2 % 2 ? dy : -dy)) * 65536) << team << "/" << slot;
      }
    EXPECT_EQ(diagnostics_.size(), c.said.size());
    for (const std::string& text : c.said) {
      bool found = false;
      for (const std::string& d : diagnostics_) found = found || d.find(text) != std::string::npos;
      EXPECT_TRUE(found) << text;
    }
    if (model) OBJ_destroy(world_.fieldlayer, model);
  }
}

TEST_F(GameStartPlacement, PracticeLinesTheTeamsUpByTheirSlotsWithoutTheModel) {
  FE_gamemode = FEMODE_PRACTICE;
  SYS_scriptrandrange({5, 1, 5, 1});
  GAME_pregameplacement(nullptr);
  EXPECT_EQ(SYS_scriptedleft(), 4u) << "practice draws nothing";
  EXPECT_TRUE(diagnostics_.empty()) << "practice asks the model for no box";
  for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
    EXPECT_EQ(PLYR_get(0, slot)->model->x, -400 * 65536);
    EXPECT_EQ(PLYR_get(0, slot)->model->y, 48 * slot * 65536);
    EXPECT_EQ(PLYR_get(1, slot)->model->x, 400 * 65536);
    EXPECT_EQ(PLYR_get(1, slot)->model->y, -48 * slot * 65536);
  }
}

}  // namespace
