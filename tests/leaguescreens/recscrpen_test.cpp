// The penalty levels screen's handlers over the simulation's penalty table
// and the settings' level bytes.
#include "leaguescreens/recscrpen.h"

#include <gtest/gtest.h>

#include "frontend/recwire.h"
#include "frontend/settings.h"
#include "gamemenus/pause.h"
#include "leaguescreens/recstats.h"
#include "sim/penalty.h"
#include "tests/render/2d/prm_fixture.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

class PenaltyLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    PEN_resetall();
    FE_resetsettings();
    FE_wirerecords();
  }
  void TearDown() override {
    RECSCR_setroutines(nullptr);
    // The front end's wiring also gave the in-game menus their records
    // screens and the head-to-head screen its profiles.
    RECSTATS_setroutines(nullptr);
    igmscreens[IGMS_STATISTICS] = nullptr;
    igmscreens[IGMS_USERRECORDS] = nullptr;
    FE_resetsettings();
    PEN_resetall();
  }
  static int level(int row) { return RECSCR_penaltyscreen().levels[static_cast<std::size_t>(row)]; }
  static void open(int from) {
    RECSCR_penaltylevels(from);
    RECSCR_penaltyenter();
  }
};

TEST_F(PenaltyLevels, FrontEndLoadsTheSettingsAndAcceptStores) {
  for (int k = 0; k < RECSCR_PENALTYKINDS; k++) usersettings.penalties[static_cast<std::size_t>(k)] = 4;
  usersettings.penalties[16] = 8;  // FAIR CATCH INT., row 6
  usersettings.penalties[9] = 0;   // INTENTIONAL GROUNDING, row 11
  usersettings.penalties[2] = 200; // out of range: kept within 0-8
  open(RECSCR_FROMFRONTEND);
  EXPECT_EQ(PEN_getlevel(16), 8) << "loaded into the table on entry";
  EXPECT_EQ(level(6), 8);
  EXPECT_EQ(level(11), 0);
  EXPECT_EQ(level(2), 8);
  EXPECT_EQ(level(0), 4);

  RECSCR_penaltyprocess(EV_PAIRNEXT);  // RIGHT SHIFT: the row at 8 stays
  EXPECT_EQ(level(6), 8);
  EXPECT_EQ(level(0), 5);
  EXPECT_EQ(level(11), 1);
  RECSCR_penaltyprocess(EV_UP);  // already on row 0
  EXPECT_EQ(RECSCR_penaltyscreen().row, 0);
  for (int i = 0; i < 5; i++) RECSCR_penaltyprocess(EV_RIGHT);
  EXPECT_EQ(level(0), 8) << "stops at 8";
  for (int i = 0; i < 11; i++) RECSCR_penaltyprocess(EV_DOWN);
  for (int i = 0; i < 3; i++) RECSCR_penaltyprocess(EV_LEFT);
  EXPECT_EQ(RECSCR_penaltyscreen().row, 11);
  EXPECT_EQ(level(11), 0) << "stops at 0";
  EXPECT_EQ(PEN_getlevel(0), 4) << "nothing stored before ACCEPT";

  RECSCR_penaltyprocess(EV_START);
  EXPECT_EQ(PEN_getlevel(0), 8);
  EXPECT_EQ(PEN_getlevel(9), 0);
  EXPECT_EQ(PEN_getlevel(16), 8);
  EXPECT_EQ(PEN_getlevel(7), 5);
  RECSCR_penaltyexit();
  EXPECT_EQ(usersettings.penalties[0], 8) << "written back on exit";
  EXPECT_EQ(usersettings.penalties[2], 8);
  EXPECT_EQ(usersettings.penalties[7], 5);
  EXPECT_EQ(usersettings.penalties[12], 4) << "kinds without a row keep their level";
}

TEST_F(PenaltyLevels, CancelFromTheFrontEndStillWritesTheTableBack) {
  const auto defaults = usersettings.penalties;
  usersettings.penalties[4] = 1;
  open(RECSCR_FROMFRONTEND);
  RECSCR_penaltyprocess(EV_PAIRNEXT);
  RECSCR_penaltyprocess(EV_BACK);
  EXPECT_EQ(PEN_getlevel(4), 1) << "BACK stores nothing";
  usersettings.penalties = defaults;  // the table is what the settings get
  RECSCR_penaltyexit();
  EXPECT_EQ(usersettings.penalties[4], 1);
  for (int k = 0; k < RECSCR_PENALTYKINDS; k++)
    EXPECT_EQ(usersettings.penalties[static_cast<std::size_t>(k)], PEN_getlevel(k)) << k;
}

TEST_F(PenaltyLevels, FromAMatchTheSettingsAreUntouched) {
  PEN_setlevel(6, 2);
  usersettings.penalties[6] = 7;
  const auto settings = usersettings.penalties;
  open(RECSCR_FROMMATCH);
  EXPECT_EQ(level(8), 2) << "the live table, not the settings";
  RECSCR_penaltyprocess(EV_PAIRPREVIOUS);
  RECSCR_penaltyprocess(EV_SELECT);
  EXPECT_EQ(PEN_getlevel(6), 1);
  RECSCR_penaltyexit();
  EXPECT_EQ(usersettings.penalties, settings);
}

// The pointer reaches the rows through hot spots: the sample data's panel,
// made in a screen run's widget layer, carries a label spot per row, each
// row's slider two arrows, each given its routine on entry.
class PenaltySpots : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_frontendpackage(), MKSCR_subprimpackage());
    PEN_resetall();
    PTR_init();
    PTR_pushmode(0, PTRM_MENU);
    ASSERT_NE(SCR_begin(nullptr, layer_, &root_, 0, 2048, 20), nullptr);
  }
  void TearDown() override {
    if (SCR_manager()) SCR_end();
    PEN_resetall();
    PrmTest::TearDown();
  }
  // Presses the spot of a sub-object as the pointer's hot-spot test does.
  static std::int32_t press(PrmInstance* sheet, int ref) {
    HotSpotRoutines set{};
    if (!PTR_routinesof(sheet, ref, &set) || !set.press) return -1;
    return set.press(ref, 0, set.user);
  }
  static int level(int row) { return RECSCR_penaltyscreen().levels[static_cast<std::size_t>(row)]; }
  ScreenDesc root_{[](void*) {}, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
};

TEST_F(PenaltySpots, ArrowsStepTheirRowAndLabelsChooseIt) {
  RECSCR_penaltylevels(RECSCR_FROMMATCH);
  RECSCR_penaltyenter();
  PrmInstance* panel = prmInstance(RECSCR_penaltyscreen().panel);
  ASSERT_NE(panel, nullptr);
  for (int r = 0; r < RECSCR_PENALTYROWS; r++) {
    SCOPED_TRACE(r);
    PrmInstance* sheet = prmInstance(RECSCR_penaltyscreen().sliders[static_cast<std::size_t>(r)]);
    ASSERT_NE(sheet, nullptr);
    const int start = level(r);
    EXPECT_EQ(press(sheet, 61 + r), 1) << "the right arrow";
    EXPECT_EQ(RECSCR_penaltyscreen().row, r);
    EXPECT_EQ(level(r), std::min(start + 1, 8));
    EXPECT_EQ(press(sheet, 41 + r), 1) << "the left arrow";
    EXPECT_EQ(press(sheet, 41 + r), 1);
    EXPECT_EQ(level(r), std::max(std::min(start + 1, 8) - 2, 0));
    EXPECT_EQ(press(panel, 21 + ((r + 5) % RECSCR_PENALTYROWS)), 1) << "another row's label";
    EXPECT_EQ(RECSCR_penaltyscreen().row, (r + 5) % RECSCR_PENALTYROWS);
    // Each label spot lies over its label line, the arrows at either end
    // of the row's slider track.
    const PrmRecord* label = prmSubPrimFind(panel, 21 + r);
    const PrmRecord* left = prmSubPrimFind(sheet, 41 + r);
    const PrmRecord* right = prmSubPrimFind(sheet, 61 + r);
    ASSERT_TRUE(label && left && right);
    EXPECT_EQ(label->y, 72 + 18 * r);
    EXPECT_LT(left->x, 300);
    EXPECT_GE(right->x, 480);
  }
  EXPECT_EQ(press(panel, 99), -1) << "no such spot";
  EXPECT_EQ(RECSCR_penaltyarrow(99), 1) << "a sub-object that is no arrow changes nothing";
  RECSCR_penaltyexit();
}

}  // namespace
