// The substitution screens' rules over a real depth chart: the team
// edited, the formation screen's candidates (not in the row, not injured,
// fitting the slot), the global screen's players of a position, the
// global swap in every row, and automatic mode switching both teams in
// practice.
#include "gamemenus/igmsubs.h"

#include <gtest/gtest.h>

#include "core/gamemode.h"
#include "gamemenus/igmstats.h"
#include "gamemenus/pause.h"
#include "league/depth.h"
#include "leaguescreens/statlist.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"

namespace {

class IgmSubs : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    saved_ = igmstatroutines;
    mode_ = FE_gamemode;
    igmstatroutines = IgmStatRoutines{};
    igmstatroutines.fits = STLIST_positionfits;
    // Three quarterbacks, two halfbacks, the rest of a team by position.
    for (int t = 0; t < 2; t++) {
      clearteam(t);
      int s = 0;
      const int counts[23] = {3, 2, 2, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1, 1};
      for (int p = 0; p < 23; p++)
        for (int i = 0; i < counts[p]; i++, s++)
          put(t, s, static_cast<PlayerId>(100 * t + s), static_cast<std::uint8_t>(p), 100);
      ROSTER_builddepth(t);
    }
  }
  void TearDown() override {
    igmstatroutines = saved_;
    FE_gamemode = mode_;
    igmstate = IgmState{};
    MatchTest::TearDown();
  }
  void injure(int team, int slot) {
    const int i = INJ_freeslot(team);
    ASSERT_GE(i, 0);
    matchteams[team].injuries[static_cast<std::size_t>(i)] =
        InjurySlot{matchteams[team].ids[static_cast<std::size_t>(slot)], 31, 0x42};
  }
  IgmStatRoutines saved_{};
  int mode_ = 0;
};

TEST_F(IgmSubs, TheTeamEditedIsThePausersInAMatch) {
  EXPECT_EQ(IGM_substeam(), 0);
  igmstate.active = 1;
  igmstate.pausingteam = 1;
  EXPECT_EQ(IGM_substeam(), 1);
  igmstate.active = 0;
  EXPECT_EQ(IGM_substeam(), 0) << "from the front end: team 0";
}

TEST_F(IgmSubs, CandidatesAreOutOfTheRowFitAndMayPlay) {
  // Slot 0 of offensive row 0 is the first quarterback (roster slot 0).
  ASSERT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 0), 0);
  EXPECT_EQ(IGM_nonglobalcandidates(0, DEPTH_OFFENSE, 0, 0), (std::vector<int>{1, 2}));
  injure(0, 2);
  EXPECT_EQ(IGM_nonglobalcandidates(0, DEPTH_OFFENSE, 0, 0), (std::vector<int>{1})) << "the injured is not offered";
  EXPECT_TRUE(IGM_subsinjured(0, 2));
  EXPECT_FALSE(IGM_subsinjured(0, 1));
  matchteams[0].ids[1] = PID_EMPTY;
  EXPECT_TRUE(IGM_nonglobalcandidates(0, DEPTH_OFFENSE, 0, 0).empty()) << "an empty roster slot is nobody";
  igmstatroutines.fits = nullptr;
  EXPECT_TRUE(IGM_nonglobalcandidates(0, DEPTH_OFFENSE, 0, 1).empty()) << "without the fitting rule";
}

TEST_F(IgmSubs, GlobalPlayersAndTheSwapInEveryRow) {
  EXPECT_EQ(IGM_globalplayers(0, POS_QB), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(IGM_globalplayers(0, POS_HB), (std::vector<int>{3, 4}));
  std::vector<int> rows;
  for (int r = 0; r < matchteams[0].offrows; r++)
    if (ROSTER_findinrow(0, 0, DEPTH_OFFENSE, r) >= 0) rows.push_back(r);
  ASSERT_GE(rows.size(), 2u);
  IGM_globalswap(0, DEPTH_OFFENSE, 1, 0);
  for (int r : rows) {
    EXPECT_EQ(ROSTER_findinrow(0, 0, DEPTH_OFFENSE, r), -1) << r;
    EXPECT_GE(ROSTER_findinrow(0, 1, DEPTH_OFFENSE, r), 0) << r;
  }
}

TEST_F(IgmSubs, ModeSwitchesBothTeamsInPracticeOnly) {
  struct Case {
    int gamemode;
    int other;  // the other team's mode after team 0 goes manual
  } const cases[] = {{FEMODE_EXHIBITION, 1}, {FEMODE_PRACTICE, 0}};
  for (const Case& c : cases) {
    FE_gamemode = static_cast<decltype(FE_gamemode)>(c.gamemode);
    ROSTER_changedepthmode(1, 0);
    ROSTER_changedepthmode(1, 1);
    IGM_subsmode(0, 0);
    EXPECT_EQ(ROSTER_depthmode(0), 0) << c.gamemode;
    EXPECT_EQ(ROSTER_depthmode(1), c.other) << c.gamemode;
  }
}

}  // namespace
