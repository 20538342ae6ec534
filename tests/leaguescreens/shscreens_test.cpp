// The season hub's team screens over a season from the template: the
// playoff tree's boxes over the playoff weeks the season model builds (an
// empty tree before week 17, each game on its half and its teams in line
// order), the blink and the scroll; the team selection's limit and marks;
// the custom season's divisions, its choices never offering a placed team,
// its order changes and BACK clearing the season magic.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/gamemode.h"
#include "league/season.h"
#include "leaguescreens/seasonui.h"
#include "leaguescreens/shcustom.h"
#include "leaguescreens/shplayoff.h"
#include "leaguescreens/shshell.h"
#include "leaguescreens/shteamsel.h"
#include "tests/league/league_fixture.h"

namespace {

class ShScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    SEAS_templateseason(0);
    seasonrec.userteam.fill(0);
    // No front end: every hidden team is refused.
    previousshell_ = SHUI_setshell(nullptr);
  }
  void TearDown() override {
    SHUI_setshell(previousshell_);
    FE_gamemode = FEMODE_PLAIN;
    leaguetest::resetleague();
  }
  const ShShell* previousshell_ = nullptr;
  // The regular season ended: team t of each conference won t % 15 games;
  // the model then builds week 17.
  static void toplayoffs() {
    for (int t = 0; t < SEAS_TEAMS; t++) {
      seasonrec.standings[static_cast<std::size_t>(t)].wins = static_cast<std::int8_t>(t % 15);
      seasonrec.standings[static_cast<std::size_t>(t)].losses = static_cast<std::int8_t>(16 - t % 15);
    }
    for (auto& w : seasonrec.games)
      for (ScheduleGame& g : w)
        if (!g.empty()) g.setstate(GS_FINAL);
    seasonrec.week = 16;
    SEAS_advanceweek();
  }
  static void result(int week, int slot, bool homewins) {
    ScheduleGame& g = *SEAS_game(week, slot);
    g.homescore = homewins ? 20 : 10;
    g.awayscore = homewins ? 10 : 20;
    g.setstate(GS_FINAL);
  }
  // Weeks 17-19 played as the season model's own playoff test plays them.
  static void playto(int week) {
    const bool results[3][4] = {{false, true, true, true}, {false, true, true, false}, {true, false}};
    while (seasonrec.week < week) {
      const int w = seasonrec.week;
      for (int s = 0; s < SEAS_weekgamecount(w); s++) result(w, s, results[w - 17][s]);
      SEAS_advanceweek();
    }
  }
  static std::vector<int> where(const PlayoffBox& b) { return {b.week, b.slot, b.column, b.row, b.team[0], b.team[1]}; }
};

int shconfzero(int) { return 0; }
int shonlyhundred(int team) { return team == 100 ? 1 : 0; }
int shconfone(int) { return 1; }

TEST_F(ShScreens, PlayoffTreeIsEmptyBeforeWeek17) {
  for (int week : {0, 9, 16}) {
    seasonrec.week = static_cast<std::uint8_t>(week);
    EXPECT_TRUE(SHUI_playoffboxes(seasonrec, SEAS_conference).empty()) << week;
  }
}

TEST_F(ShScreens, PlayoffTreeDrawsEachGameOnItsHalf) {
  toplayoffs();
  ASSERT_EQ(seasonrec.week, 17);
  std::vector<PlayoffBox> boxes = SHUI_playoffboxes(seasonrec, SEAS_conference);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(where(boxes[0]), (std::vector<int>{17, 0, 0, 0, 19, 26}));
  EXPECT_EQ(where(boxes[1]), (std::vector<int>{17, 1, 0, 2, 28, 27}));
  EXPECT_EQ(where(boxes[2]), (std::vector<int>{17, 2, 6, 0, 4, 11}));
  EXPECT_EQ(where(boxes[3]), (std::vector<int>{17, 3, 6, 2, 13, 12}));
  EXPECT_FALSE(boxes[0].final);

  playto(18);
  boxes = SHUI_playoffboxes(seasonrec, SEAS_conference);
  ASSERT_EQ(boxes.size(), 8u);
  EXPECT_TRUE(boxes[0].final);
  EXPECT_EQ(boxes[0].score, (std::array<int, 2>{10, 20}));
  // Next to the week-17 game of its team, that team nearest the earlier box.
  EXPECT_EQ(where(boxes[4]), (std::vector<int>{18, 0, 1, 0, 26, 29}));
  EXPECT_EQ(where(boxes[5]), (std::vector<int>{18, 1, 1, 2, 28, 24}));
  EXPECT_EQ(where(boxes[6]), (std::vector<int>{18, 2, 5, 2, 14, 13}));
  EXPECT_EQ(where(boxes[7]), (std::vector<int>{18, 3, 5, 0, 9, 4}));

  playto(20);
  boxes = SHUI_playoffboxes(seasonrec, SEAS_conference);
  ASSERT_EQ(boxes.size(), 11u);
  // Week 19: game 0 on the left, game 1 on the right, the upper week-18
  // game's team first.
  EXPECT_EQ(where(boxes[8]), (std::vector<int>{19, 0, 2, 1, 26, 24}));
  EXPECT_EQ(where(boxes[9]), (std::vector<int>{19, 1, 4, 1, 4, 14}));
  EXPECT_EQ(boxes[8].score, (std::array<int, 2>{10, 20}));
  const ScheduleGame& title = *SEAS_game(20, 0);
  const PlayoffBox& t = boxes[10];
  EXPECT_EQ(t.column, 3);
  EXPECT_EQ(t.team[0], SEAS_conference(title.home) ? title.home : title.away);
  // The championship's first team is drawn first when its conference byte is nonzero.
  EXPECT_EQ(SHUI_playoffboxes(seasonrec, shconfone)[10].team[0], title.home);
  EXPECT_EQ(SHUI_playoffboxes(seasonrec, shconfzero)[10].team[0], title.away);
  EXPECT_EQ(SHUI_playoffboxes(seasonrec, nullptr)[10].team[0], title.away);
  // The star bowl (week 21) is no part of the tree.
  seasonrec.week = 21;
  EXPECT_EQ(SHUI_playoffboxes(seasonrec, SEAS_conference).size(), 11u);
}

TEST_F(ShScreens, PlayoffTreeHighlightsTheCurrentGame) {
  toplayoffs();
  playto(18);
  const std::vector<PlayoffBox> boxes = SHUI_playoffboxes(seasonrec, SEAS_conference);
  EXPECT_EQ(SHUI_currentbox(boxes, 18, 2), 6);
  EXPECT_EQ(SHUI_currentbox(boxes, 17, 0), 0);
  EXPECT_EQ(SHUI_currentbox(boxes, 18, -1), -1);
  EXPECT_EQ(SHUI_currentbox(boxes, 19, 0), -1) << "not reached";
}

TEST_F(ShScreens, PlayoffTreeBlinksAfterMoreThan44Ticks) {
  int ticks = 0;
  bool shown = true;
  for (int i = 0; i < SHUI_BLINKTICKS; i++) EXPECT_FALSE(SHUI_blinktick(ticks, shown)) << i;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(SHUI_blinktick(ticks, shown));
  EXPECT_FALSE(shown);
  for (int i = 0; i < SHUI_BLINKTICKS; i++) SHUI_blinktick(ticks, shown);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(SHUI_blinktick(ticks, shown));
  EXPECT_TRUE(shown);
}

TEST_F(ShScreens, PlayoffTreeScrollsByAtMost30Pixels) {
  EXPECT_EQ(SHUI_treeoffset(0), 0);
  EXPECT_LT(SHUI_treeoffset(2), SHUI_treeoffset(3));
  EXPECT_EQ(SHUI_treeoffset(9), SHUI_treeoffset(SHUI_TREECOLUMNS - 1));
  EXPECT_EQ(SHUI_treeoffset(-3), 0);
  const struct {
    int from, to, next;
  } rows[] = {{0, 125, 30}, {110, 125, 125}, {125, 125, 125}, {250, 125, 220}, {130, 125, 125}};
  for (const auto& r : rows) EXPECT_EQ(SHUI_scrolltoward(r.from, r.to), r.next) << r.from << " " << r.to;
}

TEST_F(ShScreens, PlayoffTreeScreenStartsOnTheCurrentGamesColumn) {
  toplayoffs();
  playto(18);
  PLAYOFFtree.enter(nullptr);
  EXPECT_EQ(SHUI_treeboxes().size(), 8u);
  EXPECT_EQ(SHUI_treecolumn(), 0) << "no current game: the first column";
  EXPECT_TRUE(SHUI_treeblinkshown());
  PLAYOFFtree.exit(nullptr);
}

TEST_F(ShScreens, TeamSelectKeepsToItsLimit) {
  struct Case {
    std::uint16_t mode;
    int limit;
  };
  for (Case c : {Case{FEMODE_SEASON, 30}, Case{FEMODE_PRACTICE, 1}}) {
    SCOPED_TRACE(c.limit);
    seasonrec.userteam.fill(0);
    FE_gamemode = c.mode;
    TEAMselect.enter(nullptr);
    EXPECT_EQ(SHUI_teamsellimit(), c.limit);
    EXPECT_EQ(SHUI_teamselcount(), 0);
    EXPECT_TRUE(SHUI_teamseltoggle(3));
    EXPECT_EQ(SHUI_teamseltoggle(7), c.limit > 1);
    EXPECT_EQ(SHUI_teamselcount(), c.limit > 1 ? 2 : 1);
    EXPECT_STREQ(SHUI_teamselcell(3, 1), "SELECTED");
    EXPECT_STREQ(SHUI_teamselcell(4, 1), "");
    EXPECT_STREQ(SHUI_teamselcell(3, 0), SEAS_orderteamname(3));
    EXPECT_STREQ(SHUI_teamselcell(30, 0), "");
    // A flagged row is unflagged; then another may be flagged.
    EXPECT_TRUE(SHUI_teamseltoggle(3));
    EXPECT_EQ(seasonrec.userteam[3], 0);
    EXPECT_TRUE(SHUI_teamseltoggle(9));
    EXPECT_FALSE(SHUI_teamseltoggle(-1));
    EXPECT_FALSE(SHUI_teamseltoggle(30));
    TEAMselect.exit(nullptr);
  }
}

TEST_F(ShScreens, TeamSelectCountsTheFlagsItFinds) {
  seasonrec.userteam[2] = 1;
  seasonrec.userteam[5] = 1;
  FE_gamemode = FEMODE_SEASON;
  TEAMselect.enter(nullptr);
  EXPECT_EQ(SHUI_teamselcount(), 2);
  TEAMselect.exit(nullptr);
}

TEST_F(ShScreens, CustomSeasonDivisionsHoldEverySlotOnce) {
  const auto slots = SHUI_divisionslots(SEAS_conference, SEAS_division);
  std::set<int> seen;
  for (int d = 0; d < 6; d++)
    for (int pos : slots[static_cast<std::size_t>(d)]) {
      EXPECT_EQ(SEASUI_customdivision(SEAS_conference(pos), SEAS_division(pos)), d) << pos;
      seen.insert(pos);
    }
  EXPECT_EQ(seen.size(), 30u);
  // Bytes that name no division still give every slot a place.
  const auto odd = SHUI_divisionslots([](int) { return 7; }, nullptr);
  seen.clear();
  for (const auto& d : odd) seen.insert(d.begin(), d.end());
  EXPECT_EQ(seen.size(), 30u);
}

TEST_F(ShScreens, CustomSeasonNeverOffersAPlacedTeam) {
  CUSTOMseason.enter(nullptr);
  for (int i = 0; i < SEAS_TEAMS; i++) EXPECT_EQ(seasonrec.order[static_cast<std::size_t>(i)], i);
  auto check = [] {
    for (int k = 0; k < 5; k++) {
      const std::vector<int>& c = SHUI_customchoicesof(k);
      ASSERT_FALSE(c.empty()) << k;
      for (std::size_t e = 1; e < c.size(); e++)
        EXPECT_EQ(std::count(seasonrec.order.begin(), seasonrec.order.end(), c[e]), 0) << k << " offers " << c[e];
      EXPECT_EQ(SHUI_customcurrent(k), 0);
    }
  };
  check();
  // Teams 30-93 are free; the hidden ones need the front end's leave.
  EXPECT_EQ(SHUI_customchoicesof(0).size(), 1u + 64u);
  const int slot = SHUI_divisionslots(SEAS_conference, SEAS_division)[0][1];
  const int chosen = SHUI_customchoicesof(1)[5];
  SHUI_customsetteam(1, 5);
  EXPECT_EQ(seasonrec.order[static_cast<std::size_t>(slot)], chosen);
  EXPECT_EQ(SHUI_customcurrent(1), 5) << "the changed item keeps its list";
  for (int k : {0, 2, 3, 4}) {
    const std::vector<int>& c = SHUI_customchoicesof(k);
    EXPECT_EQ(std::count(c.begin(), c.end(), chosen), 0) << k;
    EXPECT_EQ(std::count(c.begin(), c.end(), slot), 1) << "the team put out is free again";
  }
  SHUI_customsetteam(1, 500);  // refused
  EXPECT_EQ(seasonrec.order[static_cast<std::size_t>(slot)], chosen);
  SHUI_customsetdivision(4);
  EXPECT_EQ(SHUI_customdivision(), 4);
  check();
  const int other = SHUI_divisionslots(SEAS_conference, SEAS_division)[4][0];
  EXPECT_EQ(SHUI_customchoicesof(0)[0], seasonrec.order[static_cast<std::size_t>(other)]);
  CUSTOMseason.exit(nullptr);
}

TEST_F(ShScreens, CustomSeasonOffersTheHiddenTeamsTheFrontEndAllows) {
  const ShShell allows{shonlyhundred, nullptr, nullptr};
  SHUI_setshell(&allows);
  CUSTOMseason.enter(nullptr);
  const std::vector<int>& c = SHUI_customchoicesof(0);
  EXPECT_EQ(c.size(), 1u + 64u + 1u);
  EXPECT_EQ(c.back(), 100);
  CUSTOMseason.exit(nullptr);
}

TEST_F(ShScreens, CustomSeasonBackClearsTheSeasonMagic) {
  seasonrec.magic = SEAS_SEASONMAGIC;
  CUSTOMseason.enter(nullptr);
  CUSTOMseason.process(nullptr, nullptr, EV_BACK);
  EXPECT_EQ(seasonrec.magic, 0);
  CUSTOMseason.exit(nullptr);
  EXPECT_EQ(CUSTOMseason.flags & SCRF_OWNBACK, SCRF_OWNBACK);
}

}  // namespace
