// The scouting report's view switching and cells over match teams filled by
// hand: VIEW to POSITION and back restores the MATCHUP choice and again the
// group; outside a season one option and the eight ratings; group cells
// summed over the season statistics; a custom team short of 22 players
// keeps the screen shut.
#include "leaguescreens/scoutscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "league/cteam.h"
#include "league/matchteam.h"
#include "tests/league/league_fixture.h"
#include "ui/screen.h"

namespace {

class ScoutScreenTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    clearteam(0);
    clearteam(1);
    put(0, 0, 10, POS_QB, 80);
    put(1, 0, 20, POS_QB, 60);
  }
  ScoutScreen work_{};
};

TEST_F(ScoutScreenTest, ViewSwitchesRestoreTheChoices) {
  work_.season = true;
  SCOUT_build(&work_, true);
  EXPECT_EQ(work_.secondlist.count, 2);
  EXPECT_EQ(work_.rows, 8);
  SCOUT_optionchanged(&work_, 1, SCM_STATS);
  EXPECT_EQ(work_.rows, 11);
  SCOUT_optionchanged(&work_, 0, SCV_POSITION);
  EXPECT_EQ(work_.secondlist.count, SCOUT_GROUPS);
  EXPECT_STREQ(work_.secondlist.entries[0].label, "QB");
  EXPECT_EQ(work_.rows, 8);
  SCOUT_optionchanged(&work_, 1, 2);  // WR
  EXPECT_EQ(work_.rows, 7);
  EXPECT_EQ(SCOUT_cell(work_, 0, 1), "RECEIVING");
  SCOUT_optionchanged(&work_, 0, SCV_TEAM);
  EXPECT_EQ(work_.secondlist.current, SCM_STATS) << "MATCHUP comes back as it was";
  EXPECT_STREQ(work_.secondlist.entries[1].label, "STATS");
  EXPECT_EQ(work_.rows, 11);
  EXPECT_EQ(SCOUT_cell(work_, 8, 1), "TIME OF POSS");
  SCOUT_optionchanged(&work_, 0, SCV_POSITION);
  EXPECT_EQ(work_.secondlist.current, 2) << "and the group too";
  EXPECT_EQ(work_.rows, 7);
  SCOUT_optionchanged(&work_, 0, SCV_POSITION);  // no change
  EXPECT_EQ(work_.group, 2);
}

TEST_F(ScoutScreenTest, OutsideASeasonOnlyTheRatings) {
  work_.season = false;
  SCOUT_build(&work_, true);
  EXPECT_EQ(work_.secondlist.count, 1);
  EXPECT_EQ(work_.rows, 8);
  SCOUT_optionchanged(&work_, 1, SCM_STATS);
  EXPECT_EQ(work_.matchup, SCM_RATINGS) << "no STATS outside a season";
  for (int r = 0; r < SCOUT_UNITS; r++) {
    EXPECT_EQ(SCOUT_cell(work_, r, 1), SCOUT_unitlabels[static_cast<std::size_t>(r)]);
    EXPECT_EQ(SCOUT_cell(work_, r, 0), std::to_string(work_.ratings[1][static_cast<std::size_t>(r)]));
    EXPECT_EQ(SCOUT_cell(work_, r, 2), std::to_string(work_.ratings[0][static_cast<std::size_t>(r)]));
  }
  EXPECT_EQ(SCOUT_cell(work_, 8, 1), "");
  EXPECT_EQ(SCOUT_cell(work_, 0, 3), "");
}

TEST_F(ScoutScreenTest, QuarterbacksWithoutSeasonStatistics) {
  work_.season = true;
  SCOUT_build(&work_, true);
  SCOUT_optionchanged(&work_, 0, SCV_POSITION);
  EXPECT_EQ(SCOUT_cell(work_, 2, 0), "N / A");
  EXPECT_EQ(SCOUT_cell(work_, 7, 2), "0.0");
  EXPECT_EQ(SCOUT_cell(work_, 7, 1), "RATING");
}

std::vector<std::string> scouttestbox;

// A custom team of 21 players on either side keeps the report shut, with
// the custom-team check's message; with 22 it opens.
TEST_F(ScoutScreenTest, ACustomTeamOfTwentyOnePlayersKeepsTheScreenShut) {
  // The match fixture's game heap holds the screen run.
  ScreenDesc root{[](void*) {}, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  ASSERT_NE(SCR_begin(nullptr, nullptr, &root, 0, 2048, 20), nullptr);
  CTEAM_startup();
  CTEAM_setbox([](const char* const lines[3], const char*) { scouttestbox.emplace_back(lines[2]); });
  // Two custom teams: one of 22 players, the other of 21.
  ASSERT_NE(CTEAM_new(), nullptr);
  ASSERT_NE(CTEAM_new(), nullptr);
  const int full = CTEAM_lastteam() - 1, custom = CTEAM_lastteam();
  CustomTeam* f = CTEAM_get(full);
  CustomTeam* t = CTEAM_get(custom);
  ASSERT_TRUE(f && t);
  for (int i = 0; i < 22; i++) f->team.roster[static_cast<std::size_t>(i)] = static_cast<PlayerId>(200 + i);
  for (int i = 0; i < 21; i++) t->team.roster[static_cast<std::size_t>(i)] = static_cast<PlayerId>(100 + i);
  for (const auto& sides : {std::array<int, 2>{custom, full}, std::array<int, 2>{full, custom}}) {
    scouttestbox.clear();
    const int depth = SCR_stackdepth();
    SCOUT_setteams(sides[0], sides[1]);
    SCOUT_open();
    EXPECT_EQ(SCR_manager()->next, nullptr) << sides[0] << " " << sides[1];
    EXPECT_EQ(SCR_stackdepth(), depth);
    EXPECT_EQ(scouttestbox, std::vector<std::string>{"THE TEAM MUST CONTAIN AT LEAST 22 PLAYERS."});
  }
  t->team.roster[21] = 121;
  SCOUT_open();
  EXPECT_EQ(SCR_manager()->next, &SCOUTINGreport) << "22 players: the report opens";
  SCR_end();
  CTEAM_setbox(nullptr);
  CTEAM_startup();  // the list empty and the numbers as at program start
}

}  // namespace
