// The in-game information and settings screens: the team statistics rows,
// the scoreboard's periods, the camera screen's helmet rule, which game
// settings a match offers and how they apply, and the halftime menu's
// once-per-match rule.
#include "gamemenus/igmscreens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/speech.h"
#include "core/gamemode.h"
#include "league/season.h"
#include "gamemenus/halftime.h"
#include "gamemenus/pause.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "sim/control.h"
#include "sim/fatigue.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/overlay.h"
#include "tests/league/league_fixture.h"

namespace {

TEST(IgmScreens, TeamStatRows) {
  // The table ends with a row whose format is 255, so the count relies on that end mark and not on
  // the array's size.
  int rows = 0;
  while (teamstatrows[rows].format != 255) rows++;
  EXPECT_EQ(rows, 27);
  EXPECT_STREQ(teamstatrows[0].label, "SCORE");
  EXPECT_STREQ(teamstatrows[12].label, "THIRD DOWN PCT.");
  // Format 1 is a percentage, with a as the index of the part and b as the index of the whole in
  // the team's totals.
  EXPECT_EQ(teamstatrows[12].format, 1);
  EXPECT_EQ(teamstatrows[12].a, 5);
  EXPECT_EQ(teamstatrows[12].b, 4);
  EXPECT_EQ(teamstatrows[26].format, 6);
  EXPECT_STREQ(teamstatrows[26].label, "DEF REDZONE TD. %");

  leaguetest::resetleague();
  matchteams[1].score = 17;
  // A time in seconds: 754 = 12 * 60 + 34.
  matchteams[1].totals[11] = 754;
  // Index 4 holds the attempts and index 5 the successes: 3 of 8 is 37.5 percent, which is cut to
  // 37 and not rounded.
  matchteams[1].totals[4] = 8;
  matchteams[1].totals[5] = 3;
  // Row 8 subtracts this from totals[10]: 310 - 250 = 60.
  matchteams[1].totals[0] = 250;
  matchteams[1].totals[10] = 310;
  EXPECT_EQ(IGM_teamstatvalue(teamstatrows[0], 1), "17");
  EXPECT_EQ(IGM_teamstatvalue(teamstatrows[1], 1), "12:34");
  EXPECT_EQ(IGM_teamstatvalue(teamstatrows[12], 1), "37%");
  // The totals behind this row are still 0 from the reset, so a whole of zero must give 0% and not
  // a division by zero.
  EXPECT_EQ(IGM_teamstatvalue(teamstatrows[15], 1), "0%") << "nothing attempted";
  EXPECT_EQ(IGM_teamstatvalue(teamstatrows[8], 1), "60") << "special teams: all yards less the offense's";
  leaguetest::resetleague();
}

TEST(IgmScreens, ScoreboardPeriods) {
  ScoreboardGame g;
  g.names = {"HOMES", "AWAYS"};
  // One row for each team, four quarters and then overtime. The home total of 10 is 7 + 3, so the
  // entry of 1 is not a point scored.
  g.periods = {{{7, 1, 3, 0, 0}, {0, 7, 0, 0, 0}}};
  g.totals = {10, 7};
  struct Case {
    int state;
    std::array<bool, 5> shown;
  };
  // The state decides how many quarters show: none at 0 and 2, one at 3, three at 5, and four at 6
  // and 9. Overtime stays hidden throughout, since the totals differ and no overtime points exist.
  for (const Case& c : {Case{0, {false, false, false, false, false}}, Case{2, {false, false, false, false, false}},
                        Case{3, {true, false, false, false, false}}, Case{5, {true, true, true, false, false}},
                        Case{6, {true, true, true, true, false}}, Case{9, {true, true, true, true, false}}}) {
    g.state = c.state;
    for (int q = 0; q < 5; q++) EXPECT_EQ(IGM_scoreboardshown(g, q), c.shown[static_cast<std::size_t>(q)]) << c.state << " " << q;
  }
  g.state = 6;
  g.totals = {7, 7};
  EXPECT_TRUE(IGM_scoreboardshown(g, 4)) << "a tie shows the overtime";
  // Breaks the tie again, so that only the overtime points can bring the fifth period up.
  g.totals = {10, 7};
  g.periods[0][4] = 3;
  EXPECT_TRUE(IGM_scoreboardshown(g, 4)) << "an overtime score shows it";

  g.periods[0][4] = 0;
  g.state = 5;  // three quarters shown
  const std::vector<ScoreboardGame> games = {g};
  // A team takes eleven cells: its name, five periods with separators between them, and its total.
  // Period q of the first team is cell 1 + 2q, and the second team begins at cell 11, so its
  // second quarter is cell 14 and its total cell 21.
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 0), "HOMES");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 1), "7");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 2), "") << "an entry of 1 has nothing to reveal: no separator";
  // The second quarter itself: the 1 is shown as a blank.
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 3), " ");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 4), "-");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 5), "3");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 6), " ") << "the fourth quarter is not shown yet";
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 7), " ");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 10), "10");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 11), "AWAYS");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 14), "7");
  EXPECT_EQ(IGM_scoreboardcell(games, 0, 21), "7");
  EXPECT_EQ(IGM_scoreboardcell({}, 0, 0), "NO SCORES YET.");
  EXPECT_EQ(IGM_scoreboardcell({}, 0, 1), "");
  // As one line, the quarter with the 1 disappears together with its separator, while a real 0 in
  // a played quarter is kept.
  EXPECT_EQ(IGM_scoreboardrows(games), (std::vector<std::string>{"HOMES 7 - 3 10 AWAYS 0 - 7 - 0 7"}));
  EXPECT_EQ(IGM_scoreboardrows({}), (std::vector<std::string>{"NO SCORES YET."}));
}

TEST(IgmScreens, ScoreboardOutsideASeasonHasNoGames) {
  leaguetest::resetleague();
  EXPECT_TRUE(IGM_scoreboardweek().empty());
  leaguetest::resetleague();
}

TEST(IgmScreens, ScoreBoardOnlyInSeasonGamesBeforeWeekTwenty) {
  const std::uint16_t mode = FE_gamemode;
  const std::uint8_t week = seasonrec.week;
  struct Case {
    std::uint16_t mode;
    std::uint8_t week;
    bool offered;
  };
  // Weeks 19 and 20 stand on either side of the limit. The other two modes use week 3, which a
  // season would accept, so it is the mode that turns them down.
  for (const Case& c : {Case{FEMODE_SEASON, 0, true}, Case{FEMODE_SEASON, 19, true}, Case{FEMODE_SEASON, 20, false},
                        Case{FEMODE_EXHIBITION, 3, false}, Case{FEMODE_TOURNAMENT, 3, false}}) {
    FE_gamemode = c.mode;
    seasonrec.week = c.week;
    EXPECT_EQ(IGM_scoreboardoffered(), c.offered) << c.mode << " " << int(c.week);
  }
  FE_gamemode = mode;
  seasonrec.week = week;
}

TEST(IgmScreens, HelmetCamera) {
  struct Case {
    int preset, controllers;
    bool editing;
    int start;
    bool helmet;
  };
  // The helmet result tells whether that camera is offered at all: with one controller and not
  // while editing. Preset 5 falls back to 0 when it is not offered, and preset 12, past the list,
  // starts at 0 too.
  for (const Case& c : {Case{5, 1, false, 5, true}, Case{5, 2, false, 0, false}, Case{3, 2, false, 3, false},
                        Case{2, 1, true, 2, false}, Case{12, 1, false, 0, true}}) {
    // Starts as the opposite of the expected answer, so the check fails if the call leaves it
    // unwritten.
    bool helmet = !c.helmet;
    EXPECT_EQ(IGM_camerastart(c.preset, c.controllers, c.editing, &helmet), c.start);
    EXPECT_EQ(helmet, c.helmet);
  }
  EXPECT_STREQ(IGM_cameralabels[IGM_HELMETCAM], "HELMET CAM");
}

TEST(IgmScreens, WhichSettingsAMatchOffers) {
  struct Case {
    const char* what;
    int controllers, style;
    bool network, client;
    std::vector<int> hidden;
  };
  // A network client loses everything the host loses, and the skill and pass mode settings as
  // well.
  const Case cases[] = {
      {"one player", 1, 0, false, false, {}},
      {"two players", 2, 0, false, false, {SI_USERCAMERA}},
      {"arcade", 1, STYLE_ARCADE, false, false, {SI_INJURIES, SI_FATIGUE, SI_PENALTIES}},
      {"network host", 1, 0, true, false, {SI_INJURIES, SI_FATIGUE, SI_STATCHECK, SI_PENALTIES}},
      {"network client", 1, 0, true, true, {SI_SKILL, SI_PASSMODE, SI_INJURIES, SI_FATIGUE, SI_STATCHECK, SI_PENALTIES}},
  };
  for (const Case& c : cases) {
    const auto shown = IGM_settingsshown(c.controllers, true, c.style, c.network, c.client);
    // Goes through every setting and not just the hidden ones, so an item missing by mistake fails
    // too.
    for (int i = 0; i < SI_COUNT; i++)
      EXPECT_EQ(shown[static_cast<std::size_t>(i)],
                std::find(c.hidden.begin(), c.hidden.end(), i) == c.hidden.end())
          << c.what << " item " << i;
  }
}

TEST(IgmScreens, SettingsApplyAtOnce) {
  EXPECT_EQ(IGM_overlaytypeofrow(0), 0);
  EXPECT_EQ(IGM_overlaytypeofrow(1), 1);
  // The last two rows and types are crossed, row 2 being type 3 and row 3 type 2. A row number
  // must therefore go through these functions before it is used as a type.
  EXPECT_EQ(IGM_overlaytypeofrow(2), 3) << "BY POS";
  EXPECT_EQ(IGM_overlaytypeofrow(3), 2) << "NONE";
  for (int row = 0; row < 4; row++) EXPECT_EQ(IGM_overlayrowoftype(IGM_overlaytypeofrow(row)), row);

  // The settings below are live globals that IGM_applysetting writes directly, so their values are
  // kept here and put back at the end.
  const std::uint16_t skill = skilllevel;
  const std::uint8_t pass = passmode, fatigue = fatigueon, camera = playercamera, commentary = commentarysettings.on;
  const std::uint16_t card = statcardoption;
  IGM_applysetting(SI_SKILL, 2);
  EXPECT_EQ(skilllevel, 2);
  IGM_applysetting(SI_PASSMODE, 1);
  EXPECT_EQ(passmode, 1);
  IGM_applysetting(SI_FATIGUE, 0);
  EXPECT_EQ(fatigueon, 0);
  IGM_applysetting(SI_COMMENTARY, 0);
  EXPECT_EQ(commentarysettings.on, 0);
  IGM_applysetting(SI_STATCHECK, 0);
  EXPECT_EQ(statcardoption, 0);
  IGM_applysetting(SI_USERCAMERA, 1);
  EXPECT_EQ(playercamera, 1);
  // Injuries are read through INJ_enabled. They go off first and then on, so both directions are
  // seen to work; any nonzero value counts as on.
  IGM_applysetting(SI_INJURIES, 0);
  EXPECT_EQ(INJ_enabled(), 0);
  IGM_applysetting(SI_INJURIES, 1);
  EXPECT_NE(INJ_enabled(), 0);
  skilllevel = skill;
  passmode = pass;
  fatigueon = fatigue;
  playercamera = camera;
  commentarysettings.on = commentary;
  statcardoption = card;
}

int igmhalftimeruns = 0;
// Takes the place of the real screen loop and returns at once. It counts only runs whose root is
// the halftime menu.
void igmhalftimerunner(ScreenDesc* root) {
  if (root == &HALFTIMEinfo) igmhalftimeruns++;
}

TEST(IgmScreens, HalftimeOnlyWithAHumanAndOncePerMatch) {
  IGM_reset();
  IGM_setrunner(igmhalftimerunner);
  igmhalftimeruns = 0;
  const std::uint8_t speech = commentarysettings.on;
  commentarysettings.on = 0;
  // 0xFF marks a controller slot with no human, so at first the match has nobody who could answer
  // the menu.
  std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
  IGM_runhalftime();
  EXPECT_EQ(igmhalftimeruns, 0) << "nobody to ask";
  matchcontrollers[0] = 0;
  // The call that was turned down must not use up the match's one halftime, so this one still
  // runs.
  IGM_runhalftime();
  EXPECT_EQ(igmhalftimeruns, 1);
  EXPECT_EQ(igmstate.menusblocked, 0) << "menus open again afterwards";
  EXPECT_EQ(igmstate.active, 0);
  IGM_runhalftime();
  EXPECT_EQ(igmhalftimeruns, 1) << "once per match";
  IGM_reset();  // a new match
  IGM_runhalftime();
  EXPECT_EQ(igmhalftimeruns, 2);
  commentarysettings.on = speech;
  matchcontrollers[0] = 0xFF;
  // Takes the counting runner out again before the reset, so later tests do not call it.
  IGM_setrunner(nullptr);
  IGM_reset();
}

}  // namespace
