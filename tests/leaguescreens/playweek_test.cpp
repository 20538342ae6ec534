// The play-week rules over a season from the template: records, headings
// and titles, the game list's cells, week browsing, marking, settling a
// week or every week up to a later one, the season's end and the
// franchise's end check. The questions are answered by the test.
#include "leaguescreens/playweek.h"
#include "leaguescreens/playweekscreen.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/season.h"
#include "league/statstore.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

struct PlayWeekCalls {
  std::vector<std::string> asked;
  std::deque<int> answers;
  int busy = 0, pumps = 0, coach = 0, offseason = 0;
};
PlayWeekCalls* playweekcalls = nullptr;

const PlayWeekRoutines playweektestroutines = {
    [](int show) { playweekcalls->busy += show ? 1 : -1; },
    [] { playweekcalls->pumps++; },
    [](const char* a, const char* b, const char* c, const char*, const char*, int preselect) {
      EXPECT_EQ(preselect, 1);
      std::string q = a ? a : "";
      for (const char* l : {b, c})
        if (l) q += std::string("|") + l;
      playweekcalls->asked.push_back(q);
      if (playweekcalls->answers.empty()) return 1;
      const int answer = playweekcalls->answers.front();
      playweekcalls->answers.pop_front();
      return answer;
    },
    nullptr,
    nullptr,
    [] { playweekcalls->offseason++; },
    [] { playweekcalls->coach++; },
};

class PlayWeek : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    quarterlength = 300;
    FE_gamemode = FEMODE_PLAIN;
    SEAS_templateseason(0);
    playweekcalls = &calls;
    PLAYWEEK_setroutines(&playweektestroutines);
  }
  void TearDown() override {
    PLAYWEEK_setroutines(nullptr);
    playweekcalls = nullptr;
    FE_gamemode = FEMODE_PLAIN;
    statmode = 3;
    leaguetest::resetleague();
  }
  static ScheduleGame& game(int week, int slot) { return *SEAS_game(week, slot); }
  static void setgame(int week, int slot, int home, int away, int hs, int as, int state) {
    ScheduleGame& g = game(week, slot);
    g = ScheduleGame{};
    g.home = static_cast<std::uint8_t>(home);
    g.away = static_cast<std::uint8_t>(away);
    g.homescore = static_cast<std::uint8_t>(hs);
    g.awayscore = static_cast<std::uint8_t>(as);
    g.flags = static_cast<std::uint8_t>(1 << 4 | state);
  }
  static std::string cell(int row, int column, int week) {
    char text[32];
    PLAYWEEK_gamecolumn(row, column, text, week);
    return text;
  }
  PlayWeekCalls calls;
};

TEST_F(PlayWeek, RecordsCountPlayedGamesOrShowStandingsAhead) {
  for (auto& w : seasonrec.games) w.fill(ScheduleGame{});
  setgame(0, 0, 4, 5, 21, 7, GS_FINAL);
  setgame(1, 0, 5, 4, 10, 10, GS_FINISHED);  // not final yet: still counted
  setgame(2, 0, 4, 6, 0, 3, GS_FINAL);
  setgame(3, 0, 4, 7, 9, 9, GS_UNPLAYED);   // unplayed: not counted
  setgame(17, 0, 4, 8, 30, 0, GS_FINAL);    // playoffs never count
  seasonrec.week = 3;
  seasonrec.standings[4] = {7, 8, 9};
  const struct {
    int shown;
    PlayWeekRecord want;
  } cases[] = {
      {0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 0, 1}}, {3, {1, 1, 1}},
      {4, {7, 8, 9}},  // a future week of the regular season shows the standings
      {16, {7, 8, 9}},
  };
  for (const auto& c : cases) {
    const PlayWeekRecord r = PLAYWEEK_record(4, c.shown);
    EXPECT_EQ((std::vector<int>{r.wins, r.losses, r.ties}), (std::vector<int>{c.want.wins, c.want.losses, c.want.ties}))
        << c.shown;
  }
  // From the playoffs on (and in week 0) the games are counted, up to week 17.
  for (int current : {0, 17}) {
    seasonrec.week = static_cast<std::uint8_t>(current);
    const PlayWeekRecord r = PLAYWEEK_record(4, 20);
    EXPECT_EQ((std::vector<int>{r.wins, r.losses, r.ties}), (std::vector<int>{1, 1, 1})) << current;
  }
  EXPECT_EQ(PLAYWEEK_wins(5, 2), 0);
  EXPECT_EQ(PLAYWEEK_losses(5, 2), 1);
  EXPECT_EQ(PLAYWEEK_ties(5, 2), 1);
}

TEST_F(PlayWeek, HeadingsAndTitles) {
  seasonrec.week = 5;
  const std::pair<int, const char*> headings[] = {{0, "SCORE"}, {4, "SCORE"}, {5, "TIME/DATE"}, {9, "TIME/DATE"}};
  for (auto [shown, want] : headings) EXPECT_STREQ(PLAYWEEK_heading(shown), want) << shown;
  seasonrec.week = 21;
  EXPECT_STREQ(PLAYWEEK_heading(21), "TIME/DATE");
  game(21, 0).setstate(GS_FINAL);
  EXPECT_STREQ(PLAYWEEK_heading(21), "SCORE");
  // A custom season ends with its title game.
  seasonrec.week = 20;
  game(20, 0).setstate(GS_FINAL);
  EXPECT_STREQ(PLAYWEEK_heading(20), "TIME/DATE");
  seasonrec.custom = 1;
  EXPECT_STREQ(PLAYWEEK_heading(20), "SCORE");

  const std::pair<int, const char*> titles[] = {
      {0, "WEEK 1"}, {9, "WEEK 10"}, {16, "WEEK 17"}, {17, "WILDCARD PLAYOFFS"}, {18, "DIVISION PLAYOFFS"},
      {19, "CONF. PLAYOFFS"}, {20, "TITLE BOWL"}, {21, "STAR BOWL"},
  };
  char title[PLAYWEEK_TITLEBYTES];
  for (auto [shown, want] : titles) {
    PLAYWEEK_title(shown, title);
    EXPECT_STREQ(title, want);
  }
  char small[5];
  PLAYWEEK_title(17, small);
  EXPECT_STREQ(small, "WILD");
}

TEST_F(PlayWeek, WeeksWrapBetweenZeroAndTheLast) {
  EXPECT_EQ(PLAYWEEK_lastweek(0), 16);
  EXPECT_EQ(PLAYWEEK_lastweek(16), 16);
  EXPECT_EQ(PLAYWEEK_lastweek(17), 17);
  EXPECT_EQ(PLAYWEEK_lastweek(21), 21);
  const struct {
    int shown, direction, last, want;
  } steps[] = {
      {0, -1, 16, 16}, {16, 1, 16, 0}, {5, 1, 16, 6}, {5, -1, 16, 4}, {0, -1, 19, 19}, {19, 1, 19, 0}, {18, 1, 19, 19},
  };
  for (const auto& s : steps) EXPECT_EQ(PLAYWEEK_stepweek(s.shown, s.direction, s.last), s.want) << s.shown;
}

TEST_F(PlayWeek, GameListCells) {
  seasonrec.week = 1;
  setgame(0, 0, 4, 5, 21, 7, GS_FINAL);
  setgame(1, 0, 5, 4, 0, 0, GS_UNPLAYED);
  EXPECT_EQ(cell(0, 0, 0), SEAS_orderteamname(5));
  EXPECT_EQ(cell(0, 5, 0), SEAS_orderteamname(4));
  EXPECT_EQ(cell(0, 4, 0), "7");
  EXPECT_EQ(cell(0, 9, 0), "21");
  // Unplayed: the date under team B, the kick-off time under team A.
  EXPECT_EQ(cell(0, 4, 1), SEAS_gamedate(1, 0));
  EXPECT_EQ(cell(0, 9, 1), SEAS_kickofftime(1, 0));
  EXPECT_EQ(cell(0, 1, 1), "1");  // team B (4) won week 0
  EXPECT_EQ(cell(0, 2, 1), "0");
  EXPECT_EQ(cell(0, 6, 1), "0");  // team A (5) lost it
  EXPECT_EQ(cell(0, 7, 1), "1");
  for (int c = 10; c < 14; c++) EXPECT_EQ(cell(0, c, 1), "-") << c;
  // The all-star week: no separators and no records for its squads.
  seasonrec.week = 21;
  for (int c : {1, 2, 3, 6, 7, 8, 10, 11, 12, 13}) EXPECT_EQ(cell(0, c, 21), "") << c;
  // An empty slot, a column or week out of range: blank.
  game(1, 14) = ScheduleGame{};
  for (int c = 0; c < 14; c++) EXPECT_EQ(cell(14, c, 1), "") << c;
  EXPECT_EQ(cell(0, 14, 1), "");
  EXPECT_EQ(cell(0, 0, 22), "");
  EXPECT_EQ(cell(15, 0, 1), "");
}

TEST_F(PlayWeek, MarkingAndTheFranchiseTeam) {
  seasonrec.week = 0;
  const ScheduleGame g = game(0, 3);
  ASSERT_FALSE(g.empty());
  EXPECT_TRUE(PLAYWEEK_toggle(0, 3));
  EXPECT_TRUE(PLAYWEEK_marked(0, 3));
  EXPECT_TRUE(PLAYWEEK_toggle(0, 3));
  EXPECT_FALSE(PLAYWEEK_marked(0, 3));
  game(0, 4).setstate(GS_FINAL);
  EXPECT_FALSE(PLAYWEEK_toggle(0, 4));
  // In a franchise only the franchise team's games, except in week 21.
  FRANTEST_use(true);
  leaguerec()[franrec::USERTEAM] = seasonrec.order[g.home];
  EXPECT_TRUE(PLAYWEEK_toggle(0, 3));
  EXPECT_FALSE(PLAYWEEK_toggle(0, 5));
  EXPECT_FALSE(PLAYWEEK_marked(0, 5));
  seasonrec.week = 21;
  EXPECT_TRUE(PLAYWEEK_toggle(0, 5));
  FRANTEST_use(false);
}

TEST_F(PlayWeek, SimulatingTheWeek) {
  seasonrec.week = 2;
  // An earlier week does nothing and asks nothing.
  EXPECT_FALSE(PLAYWEEK_simulate(1));
  EXPECT_TRUE(calls.asked.empty());
  // "NO" settles nothing.
  EXPECT_FALSE(PLAYWEEK_simulate(2));
  EXPECT_EQ(calls.asked, std::vector<std::string>{"SIMULATE ALL GAMES?"});
  EXPECT_EQ(seasonrec.week, 2);
  calls.answers = {0};
  EXPECT_TRUE(PLAYWEEK_simulate(2));
  EXPECT_EQ(seasonrec.week, 3);
  EXPECT_EQ(calls.pumps, 4);
  EXPECT_EQ(calls.busy, 0);
  for (int s = 0; s < SEAS_weekgamecount(2); s++) EXPECT_EQ(game(2, s).state(), GS_FINAL) << s;
  // A week without unplayed games ignores START.
  for (int s = 0; s < SEAS_SLOTS; s++) game(3, s).setstate(GS_FINAL);
  calls.asked.clear();
  EXPECT_FALSE(PLAYWEEK_simulate(3));
  EXPECT_TRUE(calls.asked.empty());
}

TEST_F(PlayWeek, SimulatingThroughAWeekDropsTheMarksBetween) {
  seasonrec.week = 0;
  for (int w = 0; w <= 3; w++) ASSERT_FALSE(game(w, 0).empty()) << w;
  for (int w = 0; w <= 3; w++) game(w, 0).usergame = 1;
  EXPECT_EQ(PLAYWEEK_scan(0).marked, 0);
  EXPECT_FALSE(PLAYWEEK_simulate(0)) << "a marked game is played, not simulated";
  calls.answers = {0};
  EXPECT_TRUE(PLAYWEEK_simulate(2));
  EXPECT_EQ(calls.asked,
            std::vector<std::string>{"SIMULATE ALL GAMES THROUGH|SELECTED WEEK INCLUDING|HIGHLIGHTED GAMES?"});
  EXPECT_EQ(seasonrec.week, 3);
  for (int w = 0; w <= 2; w++) {
    EXPECT_EQ(game(w, 0).state(), GS_FINAL) << w;
    EXPECT_EQ(game(w, 0).usergame, 0) << w;
  }
  int played = 0;
  for (const StandingsEntry& e : seasonrec.standings) played += e.played();
  EXPECT_EQ(played, 2 * (SEAS_weekgamecount(0) + SEAS_weekgamecount(1) + SEAS_weekgamecount(2)));
}

TEST_F(PlayWeek, TheSeasonEndAsksToRestart) {
  EXPECT_FALSE(PLAYWEEK_seasonend());
  game(21, 0).setstate(GS_FINAL);
  seasonrec.week = 21;
  EXPECT_TRUE(PLAYWEEK_seasonover());
  const std::uint8_t firsthome = game(0, 0).home, firstaway = game(0, 0).away;
  EXPECT_TRUE(PLAYWEEK_seasonend());  // "NO"
  EXPECT_EQ(calls.asked, std::vector<std::string>{"RESTART THE SEASON|WITH NEW SCHEDULES?"});
  EXPECT_EQ(seasonrec.week, 21);
  EXPECT_EQ(game(0, 0).home, firsthome);
  EXPECT_EQ(game(0, 0).away, firstaway);
  // A custom season ends with week 20's game.
  game(21, 0).setstate(GS_UNPLAYED);
  EXPECT_FALSE(PLAYWEEK_seasonover());
  seasonrec.custom = 1;
  game(20, 0).setstate(GS_FINAL);
  EXPECT_TRUE(PLAYWEEK_seasonover());
  // A franchise goes to its off-season.
  FRANTEST_use(true);
  EXPECT_TRUE(PLAYWEEK_seasonend());
  EXPECT_EQ(calls.offseason, 1);
  EXPECT_EQ(leaguerec()[franrec::STAGE], 4);
  EXPECT_EQ(calls.asked.size(), 1u);
  FRANTEST_use(false);
}

TEST_F(PlayWeek, FranchiseEndCheck) {
  EXPECT_FALSE(PLAYWEEK_endcheck()) << "no franchise";
  FRANTEST_use(true);
  leaguerec()[franrec::USERTEAM] = 3;
  EXPECT_FALSE(PLAYWEEK_endcheck());
  // The coach's security has fallen below 2.
  FRAN_setsecurity(3, 1);
  EXPECT_TRUE(PLAYWEEK_endcheck());
  EXPECT_EQ(calls.coach, 1);
  FRAN_setsecurity(3, 10);
  // The last season's all-star game is over.
  seasonrec.week = 21;
  game(21, 0).setstate(GS_FINAL);
  leaguerec()[franrec::SEASONS] = 13;
  EXPECT_FALSE(PLAYWEEK_endcheck());
  leaguerec()[franrec::SEASONS] = 14;
  EXPECT_TRUE(PLAYWEEK_endcheck());
  game(21, 0).setstate(GS_UNPLAYED);
  EXPECT_FALSE(PLAYWEEK_endcheck());
  EXPECT_EQ(calls.coach, 2);
  FRANTEST_use(false);
}

TEST_F(PlayWeek, DefaultPlaybooksComeFromTheTeams) {
  PlayWeekBooks books{};
  books[0] = {9, 9};
  PLAYWEEK_defaultplaybooks(0, books);
  const ScheduleGame& g = game(0, 0);
  const TeamRecord* home = ROSTER_teamrec(seasonrec.order[g.home]);
  EXPECT_EQ(books[0][0], home ? home->info.offplaybook : 0);
}

}  // namespace

namespace {

// The screen's handlers driven by events, without a screen run (nothing is
// drawn): what each key does to the shown week, the cursor and the marks.
TEST_F(PlayWeek, ScreenEventsBrowseMarkAndStart) {
  seasonrec.week = 2;
  ScreenDesc* d = PLAYWEEK_screen();
  ASSERT_STREQ(d->name, "PLAYweek");
  EXPECT_EQ(d->flags, SCRF_OWNBACK);
  d->enter(nullptr);
  auto press = [&](EventCode code) { d->process(nullptr, nullptr, code); };
  EXPECT_EQ(PLAYWEEK_shownweek(), 2);
  press(EV_LEFT);
  press(EV_LEFT);
  press(EV_LEFT);
  EXPECT_EQ(PLAYWEEK_shownweek(), 16) << "wraps below week 0 to the last regular week";
  press(EV_RIGHT);
  EXPECT_EQ(PLAYWEEK_shownweek(), 0);
  press(EV_RIGHT);
  press(EV_RIGHT);
  press(EV_DOWN);
  EXPECT_EQ(PLAYWEEK_cursorrow(), 1);
  press(EV_TAB);
  EXPECT_FALSE(PLAYWEEK_bookfocus()) << "only a marked game has playbooks to choose";
  press(EV_SELECT);
  EXPECT_TRUE(PLAYWEEK_marked(2, 1));
  press(EV_TAB);
  EXPECT_TRUE(PLAYWEEK_bookfocus());
  const int before = PLAYWEEK_book(1, 0);
  press(EV_RIGHT);
  EXPECT_NE(PLAYWEEK_book(1, 0), before);
  EXPECT_EQ(PLAYWEEK_shownweek(), 2) << "LEFT and RIGHT change the playbook, not the week";
  press(EV_TAB);
  // START on an earlier week does nothing.
  press(EV_LEFT);
  press(EV_START);
  EXPECT_TRUE(calls.asked.empty());
  // START on a later week asks to simulate through it; "NO" keeps the season.
  press(EV_RIGHT);
  press(EV_RIGHT);
  press(EV_START);
  EXPECT_EQ(calls.asked,
            std::vector<std::string>{"SIMULATE ALL GAMES THROUGH|SELECTED WEEK INCLUDING|HIGHLIGHTED GAMES?"});
  EXPECT_EQ(seasonrec.week, 2);
  calls.answers = {0};
  press(EV_START);
  EXPECT_EQ(seasonrec.week, 4);
  EXPECT_EQ(PLAYWEEK_shownweek(), 3) << "the week just settled stays shown, with its scores";
  EXPECT_STREQ(PLAYWEEK_heading(3), "SCORE");
  d->exit(nullptr);
}

}  // namespace
