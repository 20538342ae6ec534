// The fantasy season screens' rules over a small league: the week titles
// and score heading, the game list's cells, marking, simulating a week
// (regular weeks enter the standings, knock-out weeks only the bracket),
// the reset after the final and the roster viewer's team cycling.
#include "leaguescreens/fantseason.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/fantrecord.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "tests/league/league_fixture.h"

namespace {

class FantSeason : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
  }
  void TearDown() override {
    statmode = 3;
    FANT_resetrecord();
    LeagueFilesTest::TearDown();
  }
  static void league(int count) {
    FANT_resetrecord();
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = static_cast<std::uint8_t>(count);
    for (int i = 0; i < count; i++) {
      fantasyrec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(108 + i);
      fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    fantasyrec.week = -1;
    statmode = 4;
    FANT_buildbracket();
    FANT_setorder();
  }
  // Every game of the current week settled through the simulation (which
  // has no match services here, so each ends scoreless).
  static void simulate() { FANTUI_simulateweek(); }
};

TEST_F(FantSeason, TitlesFollowTheGamesOfTheWeek) {
  const struct {
    int count, week;
    const char* title;
  } cases[] = {
      {4, 0, "ROUND 1"},  {4, 5, "ROUND 6"},        {4, 6, "FINALS"},      {8, 3, "ROUND 4"},
      {8, 6, "SEMI-FINALS"}, {8, 7, "FINALS"},      {16, 9, "ROUND 10"},   {16, 10, "QUARTER FINALS"},
      {16, 11, "SEMI-FINALS"}, {16, 12, "FINALS"},
  };
  for (const auto& c : cases) {
    league(c.count);
    EXPECT_EQ(FANTUI_weektitle(c.week), c.title) << c.count << " " << c.week;
  }
}

TEST_F(FantSeason, CellsMarksAndHeadings) {
  league(4);
  const ScheduleGame* g = FANT_bracketgame(0, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(FANTUI_weekcell(0, 0, 0), FANT_shortteamname(108 + g->away));
  EXPECT_EQ(FANTUI_weekcell(0, 0, 5), FANT_shortteamname(108 + g->home));
  EXPECT_EQ(FANTUI_weekcell(0, 0, 1), "0");
  EXPECT_EQ(FANTUI_weekcell(0, 0, 4), "") << "no score before the game";
  EXPECT_EQ(FANTUI_weekcell(0, 0, 10), "-");
  EXPECT_EQ(FANTUI_weekcell(0, 5, 0), "") << "no such game";
  EXPECT_STREQ(FANTUI_scoreheading(0), " ");
  EXPECT_TRUE(FANTUI_togglegame(0, 1));
  EXPECT_EQ(FANTUI_weekcell(0, 1, 14), "*");
  EXPECT_EQ(FANTUI_countweek(0).marked, 1);
  EXPECT_EQ(FANTUI_countweek(0).firstmarked, 1);
  EXPECT_TRUE(FANTUI_togglegame(0, 1));
  EXPECT_EQ(FANTUI_countweek(0).marked, 0);
  EXPECT_FALSE(FANTUI_togglegame(1, 0)) << "a later week cannot be marked";
  // A game started on the field and never recorded is unplayed again.
  FANT_bracketgame(0, 0)->flags = 1;
  FANTUI_clearstarted();
  EXPECT_EQ(FANT_bracketgame(0, 0)->flags, 0);
}

TEST_F(FantSeason, KnockOutWeeksAdvanceTheBracketButNotTheStandings) {
  league(4);
  for (int week = 0; week < 6; week++) {
    ASSERT_EQ(fantasyrec.week, week);
    simulate();
    EXPECT_EQ(FANTUI_weekcell(week, 0, 4), "0");
  }
  int played = 0;
  for (int p = 0; p < 4; p++) played += fantasyrec.standings[static_cast<std::size_t>(p)].played();
  EXPECT_EQ(played, 4 * 6) << "six regular weeks for each participant";
  EXPECT_STREQ(FANTUI_scoreheading(5), "SCORE");
  ASSERT_EQ(fantasyrec.week, FANT_finalweek());
  EXPECT_FALSE(FANTUI_seasonover());
  const auto standings = fantasyrec.standings;
  simulate();
  EXPECT_EQ(fantasyrec.week, FANT_finalweek()) << "the final's week end changes nothing";
  EXPECT_TRUE(FANTUI_seasonover());
  EXPECT_STREQ(FANTUI_scoreheading(fantasyrec.week), "SCORE");
  for (int p = 0; p < 4; p++)
    EXPECT_EQ(fantasyrec.standings[static_cast<std::size_t>(p)].played(), standings[static_cast<std::size_t>(p)].played());
  // The reset starts a new schedule for the same teams.
  const auto teams = fantasyrec.teams;
  FANTUI_resetseason();
  EXPECT_EQ(fantasyrec.week, 0);
  EXPECT_EQ(fantasyrec.teams, teams);
  EXPECT_EQ(FANT_bracketgame(0, 0)->state(), 0);
  EXPECT_FALSE(FANTUI_seasonover());
}

TEST_F(FantSeason, TeamCyclingWrapsAtTheParticipantCount) {
  league(4);
  EXPECT_EQ(FANTUI_cycleteam(108, 1), 109);
  EXPECT_EQ(FANTUI_cycleteam(111, 1), 108);
  EXPECT_EQ(FANTUI_cycleteam(108, -1), 111);
  EXPECT_EQ(FANTUI_cycleteam(110, -1), 109);
  EXPECT_EQ(FANTUI_cycleteam(3, 1), 109) << "a team outside the list counts as the first";
}

// Opened from the draft board the viewer reads the viewed team as a
// participant number and walks the participants over the all-teams list
// the board leaves behind; in the season it is a team id.
TEST_F(FantSeason, TheViewerReadsAParticipantDuringTheDraft) {
  league(4);
  fantasyrec.teams = {};
  const std::uint16_t teams[] = {113, 108, 121, 110};
  for (std::size_t i = 0; i < 4; i++) fantasyrec.teams[i] = teams[i];
  fantasyrec.magic = 0;
  FANT_allteams();
  const struct {
    int viewed, team, next, previous;
  } rows[] = {{0, 113, 1, 3}, {2, 121, 3, 1}, {3, 110, 0, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.viewed);
    FANT_viewedteam = r.viewed;
    EXPECT_EQ(FANTUI_viewedfantasyteam(), r.team);
    EXPECT_EQ(FANTUI_cycleteam(r.viewed, 1), r.next);
    EXPECT_EQ(FANTUI_cycleteam(r.viewed, -1), r.previous);
  }
  FANT_viewedteam = 4;
  EXPECT_EQ(FANTUI_viewedfantasyteam(), -1) << "no such participant";
  EXPECT_TRUE(FANTUI_rosterids(-1).empty());
  fantasyrec.magic = SEAS_FANTASYMAGIC;
  FANT_viewedteam = 121;
  EXPECT_EQ(FANTUI_viewedfantasyteam(), 121);
  FANT_viewedteam = 0;
}

}  // namespace
