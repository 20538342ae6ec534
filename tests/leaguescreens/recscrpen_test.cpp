// The penalty levels screen's handlers over the simulation's penalty table
// and the settings' level bytes.
#include "leaguescreens/recscrpen.h"

#include <gtest/gtest.h>

#include "frontend/recwire.h"
#include "frontend/settings.h"
#include "gamemenus/pause.h"
#include "leaguescreens/recstats.h"
#include "sim/penalty.h"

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

TEST_F(PenaltyLevels, PointerArrowsAndRows) {
  open(RECSCR_FROMMATCH);
  const int start = level(3);
  EXPECT_EQ(RECSCR_penaltyarrow(64), 1);  // right arrow of row 3
  EXPECT_EQ(RECSCR_penaltyscreen().row, 3);
  EXPECT_EQ(level(3), std::min(start + 1, 8));
  RECSCR_penaltyarrow(44);
  RECSCR_penaltyarrow(44);
  EXPECT_EQ(level(3), std::max(std::min(start + 1, 8) - 2, 0));
  EXPECT_EQ(RECSCR_penaltyrow(9), 1);
  EXPECT_EQ(RECSCR_penaltyscreen().row, 9);
  EXPECT_EQ(RECSCR_penaltyarrow(99), 1);
  EXPECT_EQ(RECSCR_penaltyscreen().row, 9);
  RECSCR_penaltyexit();
}

}  // namespace
