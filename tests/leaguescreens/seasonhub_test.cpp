// The season hub's screens over a season from the template: the week
// menu's title on entry and its league list, the team schedule's list,
// byes, cells and the opponents' combined record, and the team standings'
// groupings, order, steps, titles and cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "league/season.h"
#include "leaguescreens/teamrank.h"
#include "leaguescreens/teamsched.h"
#include "leaguescreens/teamstand.h"
#include "leaguescreens/weekmenu.h"
#include "tests/league/league_fixture.h"

namespace {

// Runs the season hub's screens and list builders over a season made from a template. Tests write
// weeks, scores and standings straight into the shared season record, then call the builders or
// enter a screen and read the resulting titles, lists and cell texts. Lists are computed from the
// record when asked for, so changes have to be made first. The same globals serve every test,
// which is why the fixture resets the league, the week menu and the remembered team before and
// after each one.
class SeasonHub : public ::testing::Test {
 protected:
  // The league is reset before the season is built on it; the other way round the reset could undo
  // the template.
  void SetUp() override {
    leaguetest::resetleague();
    SEAS_templateseason(0);
    SEASUI_resetweekmenu();
    SEASUI_setrememberedteam(0);
  }
  void TearDown() override {
    SEASUI_resetweekmenu();
    SEASUI_setrememberedteam(0);
    leaguetest::resetleague();
  }
  // The first game of a team in a week (its slot), -1 when none.
  static int slotof(int team, int week) {
    for (int s = 0; s < SEAS_SLOTS; s++) {
      // A slot may have no game record at all or an empty one, so both are ruled out before the
      // teams are compared.
      const ScheduleGame* g = SEAS_game(week, s);
      if (g && !g->empty() && (g->home == team || g->away == team)) return s;
    }
    return -1;
  }
  // The game must exist, as the pointer is used unchecked; callers first assert that the slot they
  // found is not negative.
  static void score(int week, int slot, int home, int away, int state) {
    ScheduleGame* g = SEAS_game(week, slot);
    g->homescore = static_cast<std::uint8_t>(home);
    g->awayscore = static_cast<std::uint8_t>(away);
    g->setstate(state);
  }
};

TEST_F(SeasonHub, WeekMenuTitleIsRebuiltOnEveryEntry) {
  const struct {
    int week;
    // Digits are written as the symbols above them on a US keyboard: ! is 1, ( is 9, ) is 0 and &
    // is 7. Weeks count from 0, so week 9 reads !) for 10. One-digit weeks keep a blank in the
    // second place.
    const char* title;
  } rows[] = {{0, "WEEK ! "}, {8, "WEEK ( "}, {9, "WEEK !)"}, {16, "WEEK !&"},
              {17, "WILDCARD playoffs"}, {18, "DIVISION playoffs"}, {19, "CONF. playoffs"},
              {20, "TITLE bowl"}, {21, "STAR bowl"}};
  for (const auto& r : rows) {
    // The week has to be set before entering, because entry is what builds the title.
    seasonrec.week = static_cast<std::uint8_t>(r.week);
    WEEKscreen.enter(nullptr);
    EXPECT_STREQ(WEEKscreen.name, r.title) << r.week;
    EXPECT_STREQ(SEASUI_weekname(), r.title);
    WEEKscreen.exit(nullptr);
  }
}

TEST_F(SeasonHub, WeekTitleLineWritesTheDigits) {
  EXPECT_EQ(SEASUI_titletext("WEEK ! "), "WEEK 1 ");
  EXPECT_EQ(SEASUI_titletext("WEEK !)"), "WEEK 10");
  EXPECT_EQ(SEASUI_titletext("WEEK !&"), "WEEK 17");
  // A title without digit symbols passes through unchanged, and a null title gives an empty text.
  EXPECT_EQ(SEASUI_titletext("CONF. playoffs"), "CONF. playoffs");
  EXPECT_EQ(SEASUI_titletext(nullptr), "");
}

TEST_F(SeasonHub, WeekMenuCopiesTheLeagueOrderIntoTheLeagueList) {
  // The reversed order, 29 down to 0, cannot be mistaken for teams listed by number, and the
  // zeroed count shows that entry fills the list.
  for (int i = 0; i < SEAS_TEAMS; i++) seasonrec.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(29 - i);
  leagueteams.count = 0;
  WEEKscreen.enter(nullptr);
  EXPECT_EQ(leagueteams.count, SEAS_TEAMS);
  EXPECT_EQ(leagueteams.teams[0], 29);
  EXPECT_EQ(leagueteams.teams[29], 0);
  WEEKscreen.exit(nullptr);
  EXPECT_EQ(WEEKscreen.flags & SCRF_OWNBACK, SCRF_OWNBACK);
}

TEST_F(SeasonHub, ScheduleListsEveryRegularWeekInOrder) {
  for (int team : {0, 7, 29}) {
    const std::vector<SchedEntry> list = SEASUI_schedulelist(team);
    ASSERT_GE(list.size(), 17u) << team;
    // Equal weeks are allowed, so the check is for order and not for exactly one entry per week.
    for (std::size_t i = 1; i < list.size(); i++) EXPECT_LE(list[i - 1].week, list[i].week);
    for (const SchedEntry& e : list)
      EXPECT_TRUE(e.bye || e.game.home == team || e.game.away == team);
  }
}

TEST_F(SeasonHub, AWeekWithoutAGameIsABye) {
  const int team = 4, week = 3;
  const int slot = slotof(team, week);
  ASSERT_GE(slot, 0);
  *SEAS_game(week, slot) = ScheduleGame{};
  const std::vector<SchedEntry> list = SEASUI_schedulelist(team);
  // This finds the first bye, so it also shows that the team had none before the week just
  // emptied.
  const auto bye = std::find_if(list.begin(), list.end(), [](const SchedEntry& e) { return e.bye; });
  ASSERT_NE(bye, list.end());
  EXPECT_EQ(bye->week, week);
  // A bye is stored as a game with the team on both sides, so code reading the opponent still
  // finds a valid team number.
  EXPECT_EQ(bye->game.flags, 9);
  EXPECT_EQ(bye->game.home, team);
  EXPECT_EQ(bye->game.away, team);
  const int row = static_cast<int>(bye - list.begin());
  EXPECT_EQ(SEASUI_schedcell(list, team, row, 0), std::to_string(row + 1));
  EXPECT_EQ(SEASUI_schedcell(list, team, row, 1), "(BYE)");
  for (int c = 2; c < TEAMSCHED_COLUMNS; c++) EXPECT_EQ(SEASUI_schedcell(list, team, row, c), "") << c;
}

TEST_F(SeasonHub, ScheduleCellsFollowTheGameState) {
  const int team = 2;
  const int s0 = slotof(team, 0), s1 = slotof(team, 1), s2 = slotof(team, 2);
  ASSERT_TRUE(s0 >= 0 && s1 >= 0 && s2 >= 0);
  const bool home0 = SEAS_game(0, s0)->home == team;
  // The 21 goes to whichever side the team plays on, so the result must be W and 21-7 from its own
  // point of view, home or away.
  score(0, s0, home0 ? 21 : 7, home0 ? 7 : 21, 8);  // the team wins 21-7
  score(1, s1, 10, 10, 8);                           // a tie
  // A game in progress has points already, but both the result and the score stay blank until it
  // is final.
  score(2, s2, 3, 0, 1);                             // being played
  const std::vector<SchedEntry> list = SEASUI_schedulelist(team);
  EXPECT_EQ(SEASUI_schedcell(list, team, 0, 1), home0 ? "VS" : "AT");
  EXPECT_EQ(SEASUI_schedcell(list, team, 0, 6), "W");
  EXPECT_EQ(SEASUI_schedcell(list, team, 0, 7), "21-7");
  EXPECT_EQ(SEASUI_schedcell(list, team, 1, 6), "T");
  EXPECT_EQ(SEASUI_schedcell(list, team, 1, 7), "10-10");
  EXPECT_EQ(SEASUI_schedcell(list, team, 2, 6), "");
  EXPECT_EQ(SEASUI_schedcell(list, team, 2, 7), "");
  // Rows 0 to 2 are the weeks scored above. The search skips byes to reach a game not yet played,
  // whose date and kickoff time take the place of the result and score.
  int r = 3;
  while (r < static_cast<int>(list.size()) && list[static_cast<std::size_t>(r)].bye) r++;
  ASSERT_LT(r, static_cast<int>(list.size()));
  const SchedEntry& e = list[static_cast<std::size_t>(r)];
  EXPECT_EQ(SEASUI_schedcell(list, team, r, 6), SEAS_gamedate(e.week, e.slot));
  EXPECT_EQ(SEASUI_schedcell(list, team, r, 7), SEAS_kickofftime(e.week, e.slot));
  EXPECT_EQ(SEASUI_schedcell(list, team, r, 8), "-");
  // A row past the end of the list gives an empty text instead of reading beyond it.
  EXPECT_EQ(SEASUI_schedcell(list, team, 99, 0), "");
}

TEST_F(SeasonHub, OpponentsRecordCountsFinalGamesOnly) {
  const int team = 5;
  const int s0 = slotof(team, 0), s1 = slotof(team, 1);
  ASSERT_TRUE(s0 >= 0 && s1 >= 0);
  const ScheduleGame g0 = *SEAS_game(0, s0), g1 = *SEAS_game(1, s1);
  const int opp0 = g0.home == team ? g0.away : g0.home;
  const int opp1 = g1.home == team ? g1.away : g1.home;
  // An entry starts with wins, losses and ties, so this opponent stands at 3-2-1.
  seasonrec.standings[static_cast<std::size_t>(opp0)] = StandingsEntry{3, 2, 1};
  seasonrec.standings[static_cast<std::size_t>(opp1)] = StandingsEntry{4, 0, 0};
  seasonrec.standings[static_cast<std::size_t>(team)] = StandingsEntry{1, 1, 0};
  score(0, s0, 14, 10, 8);
  // If this game counted, the second opponent's 4 wins would raise the combined total from 3 to 7.
  score(1, s1, 0, 0, 7);  // settled, not final: adds nothing
  const std::vector<SchedEntry> list = SEASUI_schedulelist(team);
  const SchedRecords r = SEASUI_schedulerecords(team, list);
  EXPECT_EQ(r.oppwins, 3);
  EXPECT_EQ(r.opplosses, 2);
  EXPECT_EQ(r.oppties, 1);
  EXPECT_EQ(r.wins, 1);
  EXPECT_EQ(r.losses, 1);
  EXPECT_EQ(r.ties, 0);
  // The opponent's columns show his current standings.
  EXPECT_EQ(SEASUI_schedcell(list, team, 1, 3), "4");
}

TEST_F(SeasonHub, RememberedTeamIsKeptModulo30) {
  SEASUI_setrememberedteam(31);
  EXPECT_EQ(SEASUI_rememberedteam(), 1);
  // The remainder operator alone would give -1 here, so a negative number has to be brought into
  // the range 0 to 29, and -1 becomes 29.
  SEASUI_setrememberedteam(-1);
  EXPECT_EQ(SEASUI_rememberedteam(), 29);
}

TEST_F(SeasonHub, StandingsGroupingsPartitionTheLeague) {
  EXPECT_EQ(SEASUI_standingslist(0, false, 0).size(), 30u);
  EXPECT_EQ(SEASUI_standingslist(1, false, 0).size(), 15u);
  EXPECT_EQ(SEASUI_standingslist(2, false, 0).size(), 15u);
  // Six divisions of five make 30 entries; a set that also holds 30 means no team is missing or
  // listed twice.
  std::set<int> all;
  for (int kind = 3; kind <= 8; kind++) {
    const std::vector<int> d = SEASUI_standingslist(kind, false, 0);
    EXPECT_EQ(d.size(), 5u) << kind;
    all.insert(d.begin(), d.end());
  }
  EXPECT_EQ(all.size(), 30u);
  // A division of five: five rows, then blank rows and separators.
  const std::vector<int> d = SEASUI_standingslist(3, false, 0);
  EXPECT_EQ(SEASUI_standcell(d, 4, 0, false), "5");
  for (int c = 0; c < TEAMSTAND_COLUMNS; c++) EXPECT_EQ(SEASUI_standcell(d, 5, c, false), "") << c;
}

TEST_F(SeasonHub, StandingsListIsInStandingsOrder) {
  seasonrec.standings[12] = StandingsEntry{5, 0, 0};
  seasonrec.standings[12].pointsfor = 120;
  // Points against are held in an unsigned field but shown as signed: -3 is stored as 65533 and
  // must print as -3.
  seasonrec.standings[12].pointsagainst = static_cast<std::uint16_t>(-3);
  seasonrec.standings[3] = StandingsEntry{3, 2, 0};
  const std::vector<int> list = SEASUI_standingslist(0, false, 0);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], 12);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(SEASUI_standcell(list, 0, 2, false), "5");
  // A zero count is shown as a dash, while a percentage of zero is written out as .000. Three wins
  // in five games give .600, without the leading zero.
  EXPECT_EQ(SEASUI_standcell(list, 0, 3, false), "-");
  EXPECT_EQ(SEASUI_standcell(list, 0, 7, false), "120");
  EXPECT_EQ(SEASUI_standcell(list, 0, 8, false), "-3");
  EXPECT_EQ(SEASUI_standcell(list, 0, 9, false), "1.000");
  EXPECT_EQ(SEASUI_standcell(list, 1, 9, false), ".600");
  EXPECT_EQ(SEASUI_standcell(list, 2, 9, false), ".000");
}

TEST_F(SeasonHub, StandingsStepsTitlesAndFantasyKinds) {
  // Stepping wraps around the nine season groupings, 0 to 8. Fantasy leagues have fewer, depending
  // on the number of teams, and with a single grouping a step stays at 0.
  EXPECT_EQ(SEASUI_standingstep(0, -1, false, 0), 8);
  EXPECT_EQ(SEASUI_standingstep(8, 1, false, 0), 0);
  EXPECT_EQ(SEASUI_standingstep(3, 1, false, 0), 4);
  EXPECT_EQ(SEASUI_standinggroups(true, 16), 7);
  EXPECT_EQ(SEASUI_standinggroups(true, 8), 3);
  EXPECT_EQ(SEASUI_standinggroups(true, 4), 1);
  EXPECT_EQ(SEASUI_standingstep(0, 1, true, 4), 0);
  EXPECT_EQ(SEASUI_standingstep(2, 1, true, 8), 0);
  EXPECT_EQ(SEASUI_standingstep(0, -1, true, 16), 6);
  // With 8 teams the two groupings after the whole league map to kinds 3 and 4, skipping 1 and 2;
  // with 16 teams grouping 5 is kind 5.
  EXPECT_EQ(SEASUI_standingskind(1, 8), 3);
  EXPECT_EQ(SEASUI_standingskind(2, 8), 4);
  EXPECT_EQ(SEASUI_standingskind(5, 16), 5);
  const char* season[] = {"ZGR", "ATC", "NTC", "ATC EAST", "ATC CENTRAL", "ATC WEST", "NTC EAST", "NTC CENTRAL", "NTC WEST"};
  for (int g = 0; g < 9; g++) EXPECT_STREQ(SEASUI_standingstitle(g, false), season[g]);
  EXPECT_STREQ(SEASUI_standingstitle(0, true), "FANTASY LG.");
  EXPECT_STREQ(SEASUI_standingstitle(6, true), "DIV. B2");
  // The pair (1, 0) gives grouping 3, ATC EAST, and (0, 2) gives 8, NTC WEST, so a first argument
  // of 1 leads to the ATC.
  EXPECT_EQ(SEASUI_franchisegrouping(1, 0), 3);
  EXPECT_EQ(SEASUI_franchisegrouping(0, 2), 8);
  std::vector<int> division = SEASUI_standingslist(6, true, 16);
  // The list comes in standings order, so it is sorted before its members are compared. Kind 6 of
  // 16 teams holds the last four.
  std::sort(division.begin(), division.end());
  EXPECT_EQ(division, (std::vector<int>{12, 13, 14, 15}));
}

TEST_F(SeasonHub, RankingsRankEveryTeamFirstInWeekZero) {
  // Entry takes over the remembered team, and leaving the screen must keep it.
  SEASUI_setrememberedteam(7);
  TEAMrankings.enter(nullptr);
  EXPECT_EQ(SEASUI_rankingsteam(), 7);
  for (int c = 0; c < 22; c++) {
    EXPECT_EQ(SEASUI_rankcell(c, 1), "1ST") << c;
    EXPECT_EQ(SEASUI_rankcell(c, 2), "1ST") << c;
  }
  EXPECT_EQ(SEASUI_rankcell(0, 0), "TOTAL YARDS");
  EXPECT_EQ(SEASUI_rankcell(21, 0), "TWO POINTS MADE");
  // The categories run from 0 to 21, so 22 is the first one past the end and gives an empty text.
  EXPECT_EQ(SEASUI_rankcell(22, 0), "");
  TEAMrankings.exit(nullptr);
  EXPECT_EQ(SEASUI_rememberedteam(), 7);
}

TEST_F(SeasonHub, RankingsAfterWeekZeroAreListPositions) {
  // Week 0 would put every team first, so a later week is set before entry to get real list
  // positions.
  seasonrec.week = 3;
  SEASUI_setrememberedteam(0);
  TEAMrankings.enter(nullptr);
  for (int c = 0; c < 22; c++) {
    // Without team records only the league list holds the team.
    const int league = SEASUI_leaguerank(c);
    EXPECT_GE(league, 1) << c;
    EXPECT_LE(league, 30) << c;
    // A rank of 0 means the team is not in the list, and its cell is left blank instead of showing
    // a place.
    EXPECT_EQ(SEASUI_divisionrank(c), 0) << c;
    EXPECT_EQ(SEASUI_rankcell(c, 2), "") << c;
  }
  TEAMrankings.exit(nullptr);
}

}  // namespace
