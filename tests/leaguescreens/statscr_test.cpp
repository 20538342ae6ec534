// The statistics screens' rules: the leader lists' minimum, the groupings
// and team options by mode, leader lists that need the minimum only for
// rate columns, empty lists, the 30 team columns with their sort
// directions and the inverse percent, and the panels.
#include "leaguescreens/statscr.h"
#include "leaguescreens/port.h"
#include "leaguescreens/statscrscreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/statblock.h"
#include "league/statstore.h"
#include "render/2d/presenthelp.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

// Tests the statistics screens in layers. The first group calls the rule functions with plain
// arguments and the global mode and week. The StatScreens tests build a small league, write
// numbers straight into the statistics block, and read them back through the list builders, the
// cell text and the panels. The last group drives the two screens with enter, process and exit,
// checking the state they report. The layers share globals such as seasonrec, leagueteams and
// gameteams, so setup order matters, and each list a builder returns is released with STLIST_free
// after its items are copied or read.
std::vector<std::int32_t> statscrtestitems(const StatList* l) {
  return l ? std::vector<std::int32_t>(l->items.begin(), l->items.begin() + l->count) : std::vector<std::int32_t>{};
}

// The globals are saved first and put back at the end, because this test has no fixture to reset
// them. It uses EXPECT only, so a failed case still reaches the restore.
TEST(StatScreenRules, MinimumAttemptsByModeAndBase) {
  const std::uint16_t oldmode = statmode;
  const std::uint8_t oldweek = seasonrec.week, oldfantasy = fantasyrec.week;
  // The two weeks differ so that the results show which record a mode reads: 5 for mode 1, 2 for
  // mode 4.
  seasonrec.week = 5;
  fantasyrec.week = 2;
  const struct {
    // The minimum grows with the week: 8 a week for base 3, 6 for base 9, 3 for base 13. Mode 1 in
    // week 5 gives 8 * 5 = 40, mode 4 in week 2 gives 8 * 2 = 16. Other bases and the other modes
    // have no minimum.
    int mode, base, want;
  } cases[] = {
      {1, 3, 40}, {1, 9, 30}, {1, 13, 15}, {1, 5, 0}, {1, 0, 0}, {4, 3, 16}, {4, 9, 12}, {4, 13, 6},
      {0, 3, 0},  {2, 3, 0},  {3, 9, 0},
  };
  for (const auto& c : cases) {
    statmode = static_cast<std::uint16_t>(c.mode);
    EXPECT_EQ(SEASUI_minimumattempts(c.base), c.want) << c.mode << " " << c.base;
  }
  seasonrec.week = 0;
  statmode = 1;
  EXPECT_EQ(SEASUI_minimumattempts(3), 0) << "week 0 lists everybody";
  statmode = oldmode;
  seasonrec.week = oldweek;
  fantasyrec.week = oldfantasy;
}

TEST(StatScreenRules, GroupingsByMode) {
  EXPECT_EQ(STATSCR_groupingcount(1), 9);
  EXPECT_EQ(STATSCR_groupingcount(0), 9);
  EXPECT_EQ(STATSCR_groupingcount(2), 1);
  EXPECT_EQ(STATSCR_groupingcount(4), 1);
  const char* labels[] = {"ZGR",      "ATC",         "NTC",         "ATC EAST", "ATC CENTRAL",
                          "ATC WEST", "NTC EAST",    "NTC CENTRAL", "NTC WEST"};
  // Labels and flags run in parallel, so a grouping's index must mean the same in both: CONF1 is
  // ATC, CONF0 is NTC, and divisions 0 to 2 are EAST, CENTRAL and WEST.
  const std::uint32_t flags[] = {STLF_ALLTEAMS,  STLF_CONF1,     STLF_CONF0,     STLF_CONF1DIV0, STLF_CONF1DIV1,
                                 STLF_CONF1DIV2, STLF_CONF0DIV0, STLF_CONF0DIV1, STLF_CONF0DIV2};
  for (int g = 0; g < 9; g++) {
    EXPECT_STREQ(STATSCR_groupinglabel(1, g), labels[g]);
    EXPECT_EQ(STATSCR_groupingflags(1, g), flags[g]);
  }
  EXPECT_STREQ(STATSCR_groupinglabel(2, 0), "TOURNEY");
  EXPECT_STREQ(STATSCR_groupinglabel(4, 0), "FANTASY LG.");
  EXPECT_EQ(STATSCR_groupingflags(2, 0), STLF_ALLTEAMS);
  // An index past the mode's last grouping gives an empty label and no flags.
  EXPECT_STREQ(STATSCR_groupinglabel(2, 1), "");
  EXPECT_EQ(STATSCR_groupingflags(1, 9), 0u);
  // A franchise opens on its division.
  const struct {
    // Conference 1 maps to 3 + division and conference 0 to 6 + division, so {1, 2} gives 5, ATC
    // WEST. A conference or division out of range falls back to 0, the whole league.
    int conference, division, want;
  } divisions[] = {{1, 0, 3}, {1, 2, 5}, {0, 0, 6}, {0, 2, 8}, {2, 0, 0}, {0, 3, 0}};
  for (const auto& d : divisions) EXPECT_EQ(STATSCR_divisiongrouping(d.conference, d.division), d.want);
  EXPECT_STREQ(STATSCR_categorylabels[3], "DEFENSIVE");
}

TEST(StatScreenRules, TeamColumnTable) {
  // The table ends with an STK_END entry, which the loop needs to stop; n counts the entries
  // before it.
  int n = 0;
  while (STATSCR_teamcolumns[static_cast<std::size_t>(n)].kind != STK_END) n++;
  EXPECT_EQ(n, 30);
  EXPECT_EQ(STATSCR_joinedlabel(STATSCR_teamcolumns[0]), "TOTAL YARDS");
  // The two label halves are joined with a space even when the second is empty, hence the trailing
  // blank.
  EXPECT_EQ(STATSCR_joinedlabel(STATSCR_teamcolumns[26]), "PNLTY ");
  EXPECT_STREQ(STLIST_label2(STATSCR_teamcolumns[26]), "");
  // For a ratio column, stat is the numerator and base the denominator: here stat 19 over stat 18,
  // the touchdowns and red-zone trips used further down.
  const StatColumn& inv = STATSCR_teamcolumns[25];
  EXPECT_EQ(inv.kind, STK_INVPERCENT);
  EXPECT_EQ(inv.stat, 19);
  EXPECT_EQ(inv.base, 18);
  EXPECT_EQ(STATSCR_teamcolumns[3].kind, STK_AVERAGE);
  EXPECT_EQ(STATSCR_teamcolumns[3].base, 29);
  StatScrOptions sort;
  // The span leaves out the end entry, so the sort options match the columns one to one and share
  // their indexes.
  STATSCR_sortoptions(std::span<const StatColumn>(STATSCR_teamcolumns.data(), 30), sort);
  ASSERT_EQ(sort.list.count, 30);
  EXPECT_STREQ(sort.list.entries[5].label, "YDS PER RUSH");
  EXPECT_STREQ(sort.list.entries[29].label, "2 PT CONV");
}

// The small league of the league tests: team 0 holds players 0-19, team 1
// players 20-39, players 40-59 are free agents; positions cycle 0-22.
class StatScreens : public LeagueFilesTest {
 protected:
  // The order counts: the files must exist before the roster loads, the team records can be
  // changed only once loaded, and the player map is built last, with the roster and statistics in
  // place.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    leaguetest::RosterFile file = leaguetest::smallleague(60);
    file.freeagents = 20;
    file.firstfreeagent = 40;
    put("rostdata.dat", file.image());
    put("portrait.dat", packimage(std::vector<Bytes>(PORT_ENTRIES)));
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    TeamRecord* teams = ROSTER_teamrecords();
    for (int t = 0; t < ROSTER_teamcount(); t++) {
      // Conferences alternate and divisions change every two teams: team 3 gets conference 3 % 2 =
      // 1 and division 3 / 2 % 3 = 1, ATC CENTRAL. Later tests rely on this layout.
      teams[t].info.conference = static_cast<std::uint8_t>(t % 2);
      teams[t].info.division = static_cast<std::uint8_t>(t / 2 % 3);
    }
    seasonrec.magic = SEAS_SEASONMAGIC;
    seasonrec.week = 5;
    leagueteams.count = 30;
    // Order position and team number are the same here, so tests can use one index for both.
    for (int i = 0; i < 30; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    STAT_attach(1);
    ASSERT_EQ(STAT_mode(), 1);
    ASSERT_GT(STAT_buildplayermap(), 0);
  }
  // Undoes SetUp in reverse: the player map goes before the statistics are detached, and the base
  // class cleans up last.
  void TearDown() override {
    STAT_freeplayermap();
    STAT_detach();
    LeagueFilesTest::TearDown();
  }
  // A passer's season: attempts, completions, yards.
  static void passer(PlayerId id, int attempts, int completions, int yards) {
    // The record is found through the player's team and slot, so the player map must already be
    // built. A failed ASSERT here leaves only this helper, not the calling test.
    const int record = STAT_recordof(STAT_playerteam(id), STAT_playerslot(id));
    ASSERT_GE(record, 0);
    PlayerStatRecord& r = STAT_block()->players[static_cast<std::size_t>(record)];
    STAT_setreckind(r, 0);
    // The row starts at zero, so only the three passing columns change the record.
    std::array<std::int16_t, 54> row{};
    row[3] = static_cast<std::int16_t>(attempts);
    row[4] = static_cast<std::int16_t>(completions);
    row[5] = static_cast<std::int16_t>(yards);
    STAT_recadd(r, row);
  }
  static std::vector<std::int32_t> leaders(int category, int column, std::uint32_t flags = STLF_ALLTEAMS) {
    StatList* l = STATSCR_leaguelist(flags, category, column);
    // The items are copied out before the list is freed, so callers can compare them without
    // owning anything.
    std::vector<std::int32_t> items = statscrtestitems(l);
    STLIST_free(l);
    return items;
  }
};

// In week 5 a passer needs 8 * 5 = 40 attempts. Player 0 has 50 and qualifies; player 23 has 10
// and drops out of the rate columns but still appears under yards.
TEST_F(StatScreens, RateColumnsNeedTheMinimum) {
  passer(0, 50, 30, 400);
  passer(23, 10, 8, 150);
  // Columns of category A: 0 rating, 3 percent, 4 yards, 5 average.
  EXPECT_EQ(leaders(STC_A, 0), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(leaders(STC_A, 3), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(leaders(STC_A, 5), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(leaders(STC_A, 4), (std::vector<std::int32_t>{0, 23}));
  // In week 0 there is no minimum.
  seasonrec.week = 0;
  // Without the minimum the order follows the rate itself: 8 of 10 is 80 and 30 of 50 is 60, so
  // player 23 now leads.
  std::vector<std::int32_t> rating = leaders(STC_A, 3);
  EXPECT_EQ(rating, (std::vector<std::int32_t>{23, 0})) << "80% before 60%";
  // The grouping's filter: team 1 plays in conference 1.
  EXPECT_EQ(leaders(STC_A, 4, STLF_CONF1), (std::vector<std::int32_t>{23}));
}

TEST_F(StatScreens, PlayerGridAndPanel) {
  passer(23, 10, 8, 150);
  PlayerStatsView view;
  view.list = STATSCR_leaguelist(STLF_ALLTEAMS, STC_A, 4);
  view.category = STC_A;
  char text[32];
  // Grid column 0 holds the player's name, which shifts the category's columns by one.
  SEASUI_playerstatscolumn(view, 0, 0, text);
  EXPECT_STREQ(text, "P23");
  SEASUI_playerstatscolumn(view, 0, 5, text);  // column 5 = category column 4, yards
  EXPECT_STREQ(text, "150");
  // The list has one player, so row 1 is past its end and must come out blank.
  SEASUI_playerstatscolumn(view, 1, 5, text);
  EXPECT_STREQ(text, "");
  const PlayerPanel p = STATSCR_playerpanel(view, 0);
  const PlayerRecord* r = ROSTER_getplayer(23);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(p.name, "P23");
  EXPECT_EQ(p.portrait, 24);
  EXPECT_EQ(p.jersey, std::to_string(r->jersey));
  EXPECT_EQ(p.height, GFX_heighttext(r->ratings[1]));
  // Weight is stored less 145, so the panel has to add it back; height comes from ratings[1].
  EXPECT_EQ(p.weight, std::to_string(r->ratings[0] + 145));
  EXPECT_EQ(p.team, ROSTER_teamrec(1)->info.shortname.data());
  STLIST_free(view.list);

  // A category nobody has a statistic of.
  view.list = STATSCR_leaguelist(STLF_ALLTEAMS, STC_G, 0);
  view.category = STC_G;
  // An empty list is still a valid object that must be freed. Its message shows in row 0, column 0
  // only; other cells stay blank and the panel is empty with portrait 0.
  EXPECT_EQ(view.list->count, 0);
  SEASUI_playerstatscolumn(view, 0, 0, text);
  EXPECT_STREQ(text, "NO PLAYERS WITH THIS STAT.");
  SEASUI_playerstatscolumn(view, 1, 0, text);
  EXPECT_STREQ(text, "");
  SEASUI_playerstatscolumn(view, 0, 1, text);
  EXPECT_STREQ(text, "");
  const PlayerPanel blank = STATSCR_playerpanel(view, 0);
  EXPECT_EQ(blank.portrait, 0);
  EXPECT_EQ(blank.name, "");
  STLIST_free(view.list);

  // One team's players.
  view.list = STATSCR_teamlist(1, STC_A, 4);
  view.category = STC_A;
  view.teamlist = true;
  ASSERT_EQ(view.list->count, 1);
  SEASUI_playerstatscolumn(view, 0, 0, text);
  EXPECT_STREQ(text, "P23");
  // With teamlist set, the panel's team name is matched against matchteams[0], not the roster's
  // team record as above.
  EXPECT_EQ(STATSCR_playerpanel(view, 0).team, matchteams[0].info.shortname.data());
  STLIST_free(view.list);
}

TEST_F(StatScreens, TeamOptionsByMode) {
  StatScrOptions o;
  STATSCR_teamoptions(1, o);
  // 9 groupings plus 30 teams make 39 options, so the first team sits at index 9.
  ASSERT_EQ(o.list.count, 39);
  EXPECT_EQ(o.groupings, 9);
  EXPECT_STREQ(o.list.entries[0].label, "ZGR");
  EXPECT_STREQ(o.list.entries[9].label, SEAS_orderteamname(0));
  // The team count is read from leagueteams: one tournament grouping and 4 teams make 5. The same
  // object is refilled, and nothing of the 39 earlier entries may remain.
  leagueteams.count = 4;
  STATSCR_teamoptions(2, o);
  ASSERT_EQ(o.list.count, 5);
  EXPECT_STREQ(o.list.entries[0].label, "TOURNEY");
  EXPECT_STREQ(o.list.entries[1].label, SEAS_teamname(0));
  STATSCR_teamoptions(4, o);
  EXPECT_STREQ(o.list.entries[0].label, "FANTASY LG.");
  EXPECT_EQ(o.groupings, 1);
}

TEST_F(StatScreens, TeamListsSortAndShowTheirColumns) {
  StatBlock* b = STAT_block();
  const std::int16_t allowed[4] = {300, 100, 200, 400};  // stat 23: total defence
  const std::int16_t giveaways[4] = {5, 1, 3, 2};        // stat 3
  const std::int16_t trips[4] = {4, 0, 5, 2};            // stat 18: red-zone trips against
  const std::int16_t tds[4] = {1, 0, 5, 1};              // stat 19
  for (std::size_t t = 0; t < 4; t++) {
    b->teams[t][23] = allowed[t];
    b->teams[t][3] = giveaways[t];
    b->teams[t][18] = trips[t];
    b->teams[t][19] = tds[t];
    // Yards rise with the slot, 100 to 400, so a descending sort gives 3, 2, 1, 0. The other
    // arrays are unordered, so an ascending sort cannot pass by accident of slot order.
    b->teams[t][10] = static_cast<std::int16_t>(100 * (t + 1));
  }
  // Only the four teams given numbers take part; otherwise the other 26 would appear in every
  // list.
  leagueteams.count = 4;
  auto order = [](int column) {
    StatList* l = STATSCR_teamstatlist(1, 0, column);
    std::vector<std::int32_t> items = statscrtestitems(l);
    STLIST_free(l);
    return items;
  };
  EXPECT_EQ(order(0), (std::vector<std::int32_t>{3, 2, 1, 0})) << "most yards first";
  EXPECT_EQ(order(6), (std::vector<std::int32_t>{1, 2, 0, 3})) << "least allowed first";
  EXPECT_EQ(order(9), (std::vector<std::int32_t>{1, 3, 2, 0})) << "fewest giveaways first";
  EXPECT_EQ(order(22), (std::vector<std::int32_t>{1, 3, 0, 2})) << "fewest red-zone trips against first";
  // The inverse percent: 100 - the touchdown percentage allowed, the plain
  // value without trips.
  StatList* l = STATSCR_teamstatlist(1, 0, 25);
  char text[40];
  for (int row = 0; row < l->count; row++) {
    const int slot = l->items[static_cast<std::size_t>(row)];
    // Cell column 26 shows table column 25, since column 0 is the team's name.
    SEASUI_teamstatscolumn(l, row, 26, text);
    const int t = slot;
    // Slot 0 gives 100 - 1 * 100 / 4 = 75, slot 2 gives 100 - 100 = 0 and slot 3 gives 50. Slot 1
    // has no trips, so the division must be skipped and 0 shown.
    const int want = trips[t] ? 100 - tds[t] * 100 / trips[t] : 0;
    EXPECT_EQ(std::string(text), std::to_string(want)) << t;
  }
  SEASUI_teamstatscolumn(l, 0, 0, text);
  EXPECT_STREQ(text, SEAS_teamname(l->items[0]));
  SEASUI_teamstatscolumn(l, 4, 0, text);
  EXPECT_STREQ(text, "");
  STLIST_free(l);
  // A grouping without teams: one row that says so.
  l = STATSCR_teamstatlist(1, 5, 0);  // ATC WEST: teams 1 and 3 are ATC EAST and CENTRAL
  EXPECT_EQ(l->count, 0);
  SEASUI_teamstatscolumn(l, 0, 0, text);
  EXPECT_STREQ(text, "NO TEAMS IN THE CURRENT CATEGORY");
  SEASUI_teamstatscolumn(l, 0, 1, text);
  EXPECT_STREQ(text, "");
  STLIST_free(l);
  // The panel: conference and division names in a season only.
  const TeamPanel p = STATSCR_teampanel(1, 3);
  EXPECT_EQ(p.conference, "ATC");
  EXPECT_EQ(p.division, "CENTRAL");
  EXPECT_EQ(STATSCR_teampanel(1, 0).conference, "NTC");
  EXPECT_EQ(STATSCR_teampanel(2, 3).conference, "");
}

}  // namespace

namespace {

// The screens' handlers driven by events without a screen run.
TEST_F(StatScreens, PlayerScreenMenuRows) {
  // Only player 0 reaches the 40 attempts of week 5, so the two passers tell a rate sort from a
  // yards sort.
  passer(0, 50, 30, 400);
  passer(23, 10, 8, 150);
  ScreenDesc* d = STATSCR_playerscreen();
  ASSERT_STREQ(d->name, "PLAYERstats");
  EXPECT_EQ(d->flags, 0);
  // enter must come before any event: it sets up the list and menu state that process changes and
  // exit closes.
  d->enter(nullptr);
  auto press = [&](EventCode code) { d->process(nullptr, nullptr, code); };
  StatScrShown s = STATSCR_playershown();
  EXPECT_FALSE(s.teamlist);
  EXPECT_EQ(s.count, 1) << "rating sort after 5 weeks: only the passer with 40 attempts";
  // Sort by yards (column 4): every passer.
  press(EV_DOWN);
  press(EV_DOWN);
  for (int i = 0; i < 4; i++) press(EV_RIGHT);
  s = STATSCR_playershown();
  EXPECT_EQ(s.sortcolumn, 4);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.firstcolumn, 4) << "the list scrolls to the sort column";
  char text[32];
  STATSCR_playercell(1, 5, text, sizeof text);
  EXPECT_STREQ(text, "150");
  // A new category starts on its first column.
  press(EV_UP);
  press(EV_RIGHT);
  s = STATSCR_playershown();
  EXPECT_EQ(s.category, 1);
  EXPECT_EQ(s.sortcolumn, 0);
  // Only passing numbers were entered, so the second category has no players and shows the message
  // row.
  EXPECT_EQ(s.count, 0);
  STATSCR_playercell(0, 0, text, sizeof text);
  EXPECT_STREQ(text, "NO PLAYERS WITH THIS STAT.");
  // One team's list: the first team option after the groupings.
  press(EV_UP);
  // Nine steps pass the 9 groupings, options 0 to 8, and land on option 9, a single team.
  for (int i = 0; i < 9; i++) press(EV_RIGHT);
  EXPECT_TRUE(STATSCR_playershown().teamlist);
  press(EV_TAB);
  EXPECT_FALSE(STATSCR_playershown().menufocus);
  d->exit(nullptr);
}

TEST_F(StatScreens, TeamScreenGroupingsByMode) {
  ScreenDesc* d = STATSCR_teamscreen();
  ASSERT_STREQ(d->name, "TEAMstats");
  // A recognisable value is set before enter, so the check after exit can tell that it was
  // restored.
  gameteams[0] = 7;
  d->enter(nullptr);
  StatScrShown s = STATSCR_teamshown();
  EXPECT_FALSE(s.groupinghidden);
  EXPECT_EQ(s.teamoption, 0);
  EXPECT_EQ(s.menurow, 0);
  d->process(nullptr, nullptr, EV_RIGHT);
  EXPECT_EQ(STATSCR_teamshown().teamoption, 1);
  d->exit(nullptr);
  EXPECT_EQ(gameteams[0], 7) << "the away team of entry comes back";
  // A franchise opens on its division.
  FRANTEST_use(true);
  // Team 3 maps to grouping 3 + 1 = 4, ATC CENTRAL, in place of the usual 0.
  leaguerec()[franrec::USERTEAM] = 3;  // conference 1, division 1
  d->enter(nullptr);
  EXPECT_EQ(STATSCR_teamshown().teamoption, 4);
  d->exit(nullptr);
  FRANTEST_use(false);
  // A tournament has no grouping row.
  STAT_detach();
  STAT_attach(2);
  ASSERT_EQ(STAT_mode(), 2);
  d->enter(nullptr);
  s = STATSCR_teamshown();
  EXPECT_TRUE(s.groupinghidden);
  // With row 0 hidden, the menu has to start on row 1.
  EXPECT_EQ(s.menurow, 1);
  d->process(nullptr, nullptr, EV_UP);
  EXPECT_EQ(STATSCR_teamshown().menurow, 1) << "the hidden row cannot be reached";
  d->exit(nullptr);
}

}  // namespace
