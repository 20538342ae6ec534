// The head-to-head records: which profile is shown, the totals and the
// opponent rows (the own entry skipped, "NO RECORD" where there is none),
// the controller scan, and the controller-selection opener by game mode.
#include "leaguescreens/recstats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/pause.h"

namespace {

// Both profiles are bound to a controller, Anna to 5 and Boris to 2, so a scanned controller
// number picks one of them. Boris gets no counters of his own, which is why the screen test reads
// "0-0-0" under his name.
RecProfiles recstatstwo() {
  RecProfiles p;
  p.count = 2;
  std::strcpy(p.profiles[0].name.data(), "ANNA");
  std::strcpy(p.profiles[1].name.data(), "BORIS");
  p.profiles[0].controller = 5;
  p.profiles[1].controller = 2;
  // The values tell the fields apart in the totals: 3, 2 and 1 stand alone, 14 and 12 come out as
  // "14-12", and the last two come out in reverse order, 7 and 28 as "28-7".
  p.profiles[0].counters = {3, 2, 1, 0, 14, 12, 7, 28};
  // Anna's entry 1 is her record against Boris; entry 0 would be her own.
  RecOpponent& b = p.profiles[0].opponents[1];
  std::strcpy(b.name.data(), "BORIS");
  b.used = 1;
  b.counters = {3, 2, 1, 120, 98};
  // Her own entry is in use and has a name, so a row that listed it would read "ANNA". It has to
  // be skipped by its slot, not for being empty.
  p.profiles[0].opponents[0].used = 1;
  std::strcpy(p.profiles[0].opponents[0].name.data(), "ANNA");
  return p;
}

TEST(UserRecords, NoProfileShowsNoneBlankTotalsAndNoRecordRows) {
  const RecProfiles none;
  const UserShown s = RECSCR_usershown(none, 4);
  EXPECT_TRUE(s.none);
  EXPECT_EQ(s.slot, RECSTATS_NONESLOT);
  const auto t = RECSCR_usertotals(none, s);
  EXPECT_EQ(t[0], "NONE");
  for (std::size_t i = 1; i < t.size(); i++) EXPECT_EQ(t[i], "") << i;
  for (int r = 0; r < RECSTATS_ROWS; r++) {
    EXPECT_EQ(RECSCR_usercell(none, s, r, 0), "NO RECORD");
    for (int c = 1; c < RECSTATS_COLUMNS; c++) EXPECT_EQ(RECSCR_usercell(none, s, r, c), "") << r << " " << c;
  }
}

// A chosen profile wins over the scan: in the first case controller 5 belongs to slot 0, yet the
// choice of 1 gives slot 1. With the choice at -1 the scanned controller decides, and without a
// match the result is the "none" slot.
TEST(UserRecords, TheShownProfileComesFromTheChoiceOrTheScannedController) {
  RecProfiles p = recstatstwo();
  const std::array<std::array<int, 4>, 5> cases{{
      // chosen, scanned, slot, none
      {1, 5, 1, 0},
      {-1, 5, 0, 0},
      {-1, 2, 1, 0},
      {-1, 9, RECSTATS_NONESLOT, 1},  // no profile bound to that controller
      {-1, -1, RECSTATS_NONESLOT, 1},
  }};
  for (const auto& c : cases) {
    p.chosen = c[0];
    const UserShown s = RECSCR_usershown(p, c[1]);
    EXPECT_EQ(s.slot, c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(s.none, c[3] != 0) << c[0] << " " << c[1];
  }
}

TEST(UserRecords, TotalsAndRowsSkipTheOwnEntry) {
  const RecProfiles p = recstatstwo();
  const UserShown s{0, false};
  const auto t = RECSCR_usertotals(p, s);
  EXPECT_EQ(t[0], "ANNA");
  EXPECT_EQ(t[1], "3");
  EXPECT_EQ(t[2], "2");
  EXPECT_EQ(t[3], "1");
  EXPECT_EQ(t[4], "14-12");
  EXPECT_EQ(t[5], "28-7");
  // Row 0 shows entry 1 (Boris): her own entry 0 is never listed.
  const std::array<const char*, RECSTATS_COLUMNS> row0 = {"BORIS", "3", "2", "1", "120", "98", "-", "-"};
  for (int c = 0; c < RECSTATS_COLUMNS; c++) EXPECT_EQ(RECSCR_usercell(p, s, 0, c), row0[static_cast<std::size_t>(c)]);
  EXPECT_EQ(RECSCR_usercell(p, s, 1, 0), "") << "an entry not in use has no name";
  // An existing entry that is not in use still shows its zero counters. That differs from a "NO
  // RECORD" row, whose other columns are blank.
  EXPECT_EQ(RECSCR_usercell(p, s, 1, 1), "0");
  // With slot 1 shown, row 2 is entry 3, the last there is (not in use).
  EXPECT_EQ(RECSCR_usercell(p, UserShown{1, false}, 2, 0), "");
  // Rows before the own slot map straight to entries, and later ones move on by one. With slot 0
  // shown, row 3 is entry 4, past the last entry, 3.
  EXPECT_EQ(RECSCR_usercell(p, UserShown{0, false}, 3, 0), "NO RECORD") << "entry 4 does not exist";
  // The columns run from 0 to 7, so column 8 is one past the end and gives an empty text.
  EXPECT_EQ(RECSCR_usercell(p, s, 0, 8), "");
}

TEST(UserRecords, TheScanTakesTheFirstControllerWithTheSelectBit) {
  ControllerSlot saved[CTRL_SLOTS];
  // The controller slots are global, so they are copied here and put back at the end; otherwise
  // later tests would see these buttons.
  std::memcpy(saved, controllerslots, sizeof saved);
  for (auto& c : controllerslots) c.buttons = 0;
  EXPECT_EQ(RECSCR_scanselect(), -1);
  controllerslots[7].buttons = 0x40000000u;
  // Slots 7 and 11 both carry bit 0x40000000, and the lower index wins even though 11 has a
  // further bit set. Slot 3 comes earlier but holds a different bit, so the scan must pass it by.
  controllerslots[11].buttons = 0x40000001u;
  controllerslots[3].buttons = 0x20000000u;
  EXPECT_EQ(RECSCR_scanselect(), 7);
  std::memcpy(controllerslots, saved, sizeof saved);
}

TEST(UserRecords, ControllerSelectionIsThePracticeVariantInPracticeOnly) {
  const std::uint16_t mode = FE_gamemode;
  const int selectmode = PRE_selectmode();
  // Without a screen run nothing is pushed; the selection mode shows the
  // branch taken.
  PRE_setselectmode(CSEL_SELECTMODE_PRACTICE);
  FE_gamemode = FEMODE_PRACTICE;
  EXPECT_EQ(RECSCR_controllerselect(), EV_NONE);
  EXPECT_EQ(PRE_selectmode(), CSEL_SELECTMODE_PRACTICE);
  // The selection mode is still the practice one here, so reading the game variant after the call
  // proves that this branch set it.
  FE_gamemode = FEMODE_SEASON;
  RECSCR_controllerselect();
  EXPECT_EQ(PRE_selectmode(), CSEL_SELECTMODE_GAME);
  PRE_setselectmode(selectmode);
  FE_gamemode = mode;
}

RecProfiles recstatsfake;
// Stands in for the profile source: it hands out a copy of the global above and reports success
// when there is at least one profile, so a test sets recstatsfake before opening the screen.
bool recstatsfakeprofiles(RecProfiles* out) {
  *out = recstatsfake;
  return out->count > 0;
}
constexpr RecstatsRoutines kRecStatsFake = {recstatsfakeprofiles};

TEST(UserRecords, TheScreenShowsTheProfileOfTheControllerThatChoseIt) {
  ControllerSlot saved[CTRL_SLOTS];
  std::memcpy(saved, controllerslots, sizeof saved);
  for (auto& c : controllerslots) c.buttons = 0;
  // Controller 2 is Boris's, so the screen must come up with slot 1. The buttons and the fake
  // routines are both set before the opener and enter run, because the shown profile is settled by
  // the time enter returns.
  controllerslots[2].buttons = RECSCR_SELECTBIT;
  recstatsfake = recstatstwo();
  RECSTATS_setroutines(&kRecStatsFake);
  RECSCR_userrecords(nullptr);
  USERrecords.enter(nullptr);
  const UserRecordsScreen& s = RECSCR_userrecordsscreen();
  EXPECT_EQ(s.shown.slot, 1);
  EXPECT_EQ(s.totals[0], "BORIS");
  const auto lines = RECSCR_userrecordslines();
  ASSERT_EQ(lines.size(), 3u + RECSTATS_ROWS);
  EXPECT_EQ(lines[0], "VS. USER RECORDS - BORIS");
  EXPECT_EQ(lines[1], "0-0-0");
  USERrecords.process(nullptr, nullptr, EV_DOWN);
  EXPECT_EQ(RECSCR_userrecordsscreen().row, 1);
  USERrecords.exit(nullptr);
  RECSTATS_setroutines(nullptr);
  std::memcpy(controllerslots, saved, sizeof saved);
}

TEST(UserRecords, TheInGameMenusGetTheStatisticsMenu) {
  // Installing writes into the global table of in-game screens, so the two entries it replaces are
  // kept and restored below.
  ScreenDesc* before[2] = {igmscreens[IGMS_STATISTICS], igmscreens[IGMS_USERRECORDS]};
  RECSCR_installmatch();
  EXPECT_EQ(igmscreens[IGMS_STATISTICS], &STATISTICS);
  EXPECT_EQ(igmscreens[IGMS_USERRECORDS], &USERrecords);
  igmscreens[IGMS_STATISTICS] = before[0];
  igmscreens[IGMS_USERRECORDS] = before[1];
}

}  // namespace
