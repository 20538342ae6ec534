// The front end's shell without its screens running: the screen run each
// game mode starts with and the state that follows each, the common
// helpers (team stepping, the percentage and money texts, the weather, the
// erase warning, the busy overlay) and the title banners.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/gamemain.h"
#include "core/random.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "core/gamemode.h"
#include "match/replaysave.h"
#include "match/savedgame.h"
#include "match/game.h"
#include "league/season.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/fetables.h"
#include "frontend/mainmenu.h"
#include "frontend/title.h"
#include "league/roster.h"
#include "platform/options.h"
#include "render/2d/fetext.h"
#include "render/objects.h"
#include "render/views.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/netfake.h"
#include "ui/screen.h"

namespace {

// A missing screen reads as "-", so the tables can name an empty place as text and a failed
// comparison prints both names. A screen passed here must have a name.
std::string nameof(const ScreenDesc* d) { return d ? d->name : "-"; }

// ---- mode tables ----

// The front end's fixture with the shell's own state put back afterwards.
class Shell : public FrontTest {
 protected:
  void TearDown() override {
    netfake::endgame();
    // One mode test marks the saved game record valid, which would turn a later test's successor
    // into SVGM_continue.
    SVGM_clear();
    SYS_scriptrandrange({});
    // The successor test ends with this still at 1, and that would take the movies out of the
    // season games tested next.
    seasonrec.custom = 0;
    FE_includecustom = 0;
    seasonrec.magic = 0;
    SEAS_clearmarkers();
    FrontTest::TearDown();
  }
};
using Modes = Shell;

TEST_F(Modes, EveryModeStartsItsScreenRunWithItsRootAndReturnStack) {
  struct Row {
    int mode;
    bool network, franchise;
    int editor;
    // under0 is the screen directly beneath the root and under1 the one below it. Mode 1 without a
    // franchise runs PLAYweek over "WEEK !" over MAINmenu.
    const char *root, *under0, *under1;
  };
  const Row rows[] = {
      {0, false, false, 0, "MAINmenu", "-", "-"},
      {0, false, false, 1, "PROFILEoptions", "MAINmenu", "-"},
      {11, false, false, 0, "MAINmenu", "-", "-"},
      {11, false, false, 1, "PROFILEoptions", "MAINmenu", "-"},
      {1, false, false, 0, "PLAYweek", "WEEK !", "MAINmenu"},
      {1, false, true, 0, "PLAYweek", "FRANCHISEyear  1", "MAINmenu"},
      {5, false, false, 0, "TOURNAMENTmenu", "MAINmenu", "-"},
      {6, false, false, 0, "PLAYweek", "FANTASYmain menu", "MAINmenu"},
      {9, false, false, 0, "GAMEinfo", "MAINmenu", "-"},
      {10, false, false, 0, "SAVEandEXIT", "-", "-"},
      {13, false, false, 0, "DETAILsetting", "SYSTEMoptions", "MAINmenu"},
      {7, false, false, 0, "-", "-", "-"},
      {14, false, false, 0, "-", "-", "-"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    FRANTEST_use(r.franchise);
    // The editor column reaches the plan through this global. In modes 0 and 11 a value of 1 puts
    // PROFILEoptions on top of MAINmenu.
    practicemode = static_cast<std::uint16_t>(r.editor);
    const FeRunPlan p = FE_runplan(r.mode);
    EXPECT_EQ(nameof(p.root), r.root);
    EXPECT_EQ(nameof(p.under[0]), r.under0);
    EXPECT_EQ(nameof(p.under[1]), r.under1);
  }
  // The match modes come back to MAINmenu, or to CHAT over it while a
  // network player is connected.
  for (int mode : {2, 3, 4, 8, 12}) {
    SCOPED_TRACE(mode);
    // Ends the game pretended in the previous round, so the first two checks of each mode run
    // without a connected player.
    netfake::endgame();
    EXPECT_EQ(nameof(FE_runplan(mode).root), "MAINmenu");
    EXPECT_EQ(FE_runplan(mode).under[0], nullptr);
    ASSERT_NE(netfake::pretendgame(1, true), nullptr);
    EXPECT_EQ(nameof(FE_runplan(mode).root), "CHAT");
    EXPECT_EQ(nameof(FE_runplan(mode).under[0]), "MAINmenu");
  }
  EXPECT_FALSE(FE_runplan(10).restorerosters) << "save and exit keeps the rosters";
}

TEST_F(Modes, EachModeNamesItsSuccessor) {
  struct Row {
    int mode;
    StateRoutine state;
  };
  // These modes go straight to their next state with no movies. Mode 7 has no successor at all,
  // matching its empty run plan above.
  const Row rows[] = {{2, GAME_start}, {3, GAME_start}, {4, GAME_start}, {10, GAME_start}, {11, GAME_start},
                      {12, GAME_start}, {6, GAME_start}, {8, SVGM_continue}, {9, RPLY_load}, {13, RPLY_load},
                      {7, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    const FeSuccessor s = FE_successor(r.mode, 5, 0, 1);
    EXPECT_EQ(s.state, r.state);
    EXPECT_EQ(s.moviecount, 0);
  }
  // A loaded saved game continues in every league mode.
  SVGM_record().valid = 1;
  for (int mode : {1, 5, 6}) EXPECT_EQ(FE_successor(mode, 0, 0, 1).state, SVGM_continue) << mode;
  // Has to happen before the next checks, since a valid record would send mode 5 to SVGM_continue
  // instead of its movie.
  SVGM_clear();
  // A tournament game with bracket games left has one of two movies first.
  SYS_scriptrandrange({1});
  // The scripted draw of 1 picks movie 26, and the state is moviestate rather than the game
  // itself.
  const FeSuccessor t = FE_successor(5, 0, 0, 1);
  EXPECT_EQ(t.state, moviestate);
  EXPECT_EQ(t.moviecount, 1);
  EXPECT_EQ(t.movies[0], 26);
  // A franchise or a custom season has no interludes.
  FRANTEST_use(true);
  // Week 0 has two movies in an ordinary season, as the next test shows, so GAME_start here comes
  // from the franchise.
  EXPECT_EQ(FE_successor(1, 0, 0, 1).state, GAME_start);
  FRANTEST_use(false);
  // Set after the franchise is switched off, so that the custom flag alone has to suppress the
  // movies.
  seasonrec.custom = 1;
  EXPECT_EQ(FE_successor(1, 0, 0, 1).state, GAME_start);
}

TEST_F(Modes, SeasonGamesHaveTheirWeeksMovieInterludes) {
  openroster();
  // Gives team 0 a known conference for the week 19 row in which it is the away team.
  ROSTER_teamrecords()[0].info.conference = 1;
  struct Row {
    int week, away, home;
    std::vector<std::uint32_t> draws;
    int a, b;  // -1: no interlude
  };
  // Draws are listed in the order they are made. In week 0 the first picks 18 or 19 and the second
  // 42 or 43, so {0, 1} gives 18 and 43. Week 12 depends on the pairing: 28 at 17 and 29 at 9 have
  // movies, while 1 at 2 has none.
  const Row rows[] = {
      {0, 1, 2, {0, 1}, 18, 43},
      {0, 1, 2, {1, 0}, 19, 42},
      {12, 28, 17, {0, 0}, 23, 30},
      {12, 29, 9, {1, 1}, 24, 31},
      {12, 1, 2, {}, -1, -1},
      {17, 1, 2, {1, 0, 3}, 28, 41},
      {17, 1, 2, {0, 1, 0}, 20, 38},
      {18, 1, 2, {0, 0, 1}, 10, 35},
      {18, 1, 2, {1, 1, 0}, 20, 34},
      {19, 0, 2, {1}, 9, 32},   // the away team's conference byte is 1
      {19, 1, 2, {0}, 16, 33},
      {20, 1, 2, {2}, 29, 46},
      {21, 1, 2, {1, 0}, 22, 49},
      {21, 1, 2, {0, 1}, 21, 48},
      {5, 1, 2, {}, -1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.week);
    SYS_scriptrandrange(r.draws);
    const FeSuccessor s = FE_successor(1, r.week, r.away, r.home);
    // Rows without an interlude stop here, as there are no movie numbers to compare.
    if (r.a < 0) {
      EXPECT_EQ(s.state, GAME_start);
      EXPECT_EQ(s.moviecount, 0);
      continue;
    }
    EXPECT_EQ(s.state, moviestate);
    EXPECT_EQ(s.moviecount, 2);
    EXPECT_EQ(s.movies[0], r.a);
    EXPECT_EQ(s.movies[1], r.b);
    // With no draw left over, the expected movies came from the whole script; a missing draw would
    // shift the results of the following ones.
    EXPECT_EQ(SYS_scriptedleft(), 0u) << "every draw the week makes";
  }
}

// ---- helpers ----

using Helpers = Shell;

TEST_F(Helpers, TeamSteppingWalksTheSelectableTeams) {
  openroster();
  // The walk below is given a count of 109, so teams 109 to 125 exist but are stepped over, and
  // custom teams begin at 126.
  ASSERT_EQ(ROSTER_teamcount(), 126);
  struct Row {
    bool custom;
    int customs;
    int team;
    bool forward;
    int want;
  };
  // With two custom teams the ring runs 0 to 108, then 126 and 127, then back to 0. Forward from
  // 108 jumps to 126, and back from 126 returns to 108.
  const Row rows[] = {
      {false, 0, 5, true, 6},      {false, 0, 108, true, 0},   {false, 0, 0, false, 108},
      {false, 0, 93, true, 94},    {false, 0, 120, false, 108},  // a team beyond the count steps back into it
      {false, 2, 108, true, 0},    {false, 2, 0, false, 108},    // the flag clear: no custom teams
      {true, 0, 108, true, 0},     {true, 0, 0, false, 108},     // the flag set without custom teams
      {true, 2, 108, true, 126},   {true, 2, 126, true, 127},  {true, 2, 127, true, 0},
      {true, 2, 0, false, 127},    {true, 2, 127, false, 126}, {true, 2, 126, false, 108},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.team) + (r.forward ? " forward" : " back") + (r.custom ? " custom" : ""));
    // Emptying the pool for each row makes the custom teams start at 126 again, whatever the row
    // before created.
    CTEAM_poolclear();
    for (int i = 0; i < r.customs; i++) ASSERT_NE(CTEAM_new(), nullptr);
    FE_includecustom = r.custom ? 1 : 0;
    EXPECT_EQ(r.forward ? FE_nextteam(r.team, 109, 0) : FE_prevteam(r.team, 109, 0), r.want);
  }
  // League order walks the league list, wrapping at `count`.
  for (int i = 0; i < 30; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(29 - i);
  // The list holds the teams in reverse, 29 first and 0 last, so list order cannot be confused
  // with number order: 20 stands at place 9 and the next place holds 19.
  leagueteams.count = 30;
  EXPECT_EQ(FE_prevteam(29, 30, 1), 0) << "back from the first of the list: the last";
  EXPECT_EQ(FE_nextteam(0, 30, 1), 29) << "on from the last: the first";
  EXPECT_EQ(FE_nextteam(20, 30, 1), 19);
  // Every hidden team counts as entered.
  for (int t = 94; t <= 108; t++) EXPECT_EQ(FE_teamavailable(t), 1) << t;
}

TEST_F(Helpers, PercentageAndMoneyTexts) {
  struct Pct {
    std::int8_t record[3];
    const char* text;
  };
  // The three counts are wins, losses and ties, with a tie worth half a win. The result is cut and
  // not rounded: 7-8-1 is 7.5 of 16, or .46875, and reads .468. No games at all gives .000, and
  // rows with a negative count stay between .000 and 1.000.
  const Pct pcts[] = {{{0, 0, 0}, ".000"},  {{16, 0, 0}, "1.000"}, {{8, 8, 0}, ".500"},
                      {{1, 15, 0}, ".062"}, {{0, 16, 0}, ".000"},  {{7, 8, 1}, ".468"},
                      {{10, -5, 0}, "1.000"}, {{-3, 1, 0}, ".000"}};
  for (const Pct& p : pcts) EXPECT_STREQ(FE_formatpct(p.record), p.text) << p.text;
  struct Money {
    std::uint16_t steps;
    const char* text;
  };
  // One step is worth $35K, and less than four steps still reads $140K. 29 steps make 1015K, shown
  // as $1.015M. Larger amounts lose decimals to keep the text short: 65535 steps are 2293725K,
  // shown as $2293.7M.
  const Money money[] = {{0, "$140K"},     {4, "$140K"},      {28, "$980K"},     {29, "$1.015M"},
                         {300, "$10.500M"}, {3000, "$105.00M"}, {65535, "$2293.7M"}};
  for (const Money& m : money) {
    // Four spare bytes behind the text area are filled with a mark, so a write past FE_MONEYBYTES
    // shows even when the text itself is right.
    char out[FE_MONEYBYTES + 4];
    std::memset(out, '#', sizeof out);
    FE_formatmoney(m.steps, out);
    EXPECT_STREQ(out, m.text) << m.steps;
    for (std::size_t i = FE_MONEYBYTES; i < sizeof out; i++) EXPECT_EQ(out[i], '#') << "written past the text";
  }
}

TEST_F(Helpers, WeatherFollowsTheStadiumAndTheHomeTeamsChances) {
  openroster();
  TeamInfo& home = ROSTER_teamrecords()[7].info;
  // A chance of 0 has to fail even against a draw of 0, and 255 has to succeed against 254, so the
  // draws below leave wind as the one possible weather.
  home.rainchance = 0;
  home.snowchance = 0;
  home.windchance = 255;
  struct Row {
    int stadium;
    std::vector<std::uint32_t> draws;
    int weather, night;
  };
  // Stadium 6 uses up four draws just as stadium 0 does, so its flag cancels the wind and not the
  // draw. The night limit differs as well: in the dome 70 brings night and 69 does not, while in
  // stadium 6 a 2 does and a 3 does not.
  const Row rows[] = {
      {5, {70}, WEATHER_FAIR, 1},          // a dome (flag 8): only the night draw
      {5, {69}, WEATHER_FAIR, 0},
      {6, {0, 254, 254, 2}, WEATHER_FAIR, 1},  // no wind there (flag 4); the last draw brings night
      {6, {0, 254, 254, 3}, WEATHER_FAIR, 0},
      {0, {0, 254, 254, 0}, WEATHER_WIND, 0},
  };
  // These check what the rows take for granted about the three stadiums, so a changed table fails
  // here and not in a confusing weather result.
  ASSERT_NE(FE_stadium(5).flags & STADF_NOWEATHER, 0);
  ASSERT_NE(FE_stadium(6).flags & STADF_NOWIND, 0);
  ASSERT_EQ(FE_stadium(0).flags & (STADF_NOWIND | STADF_NOWEATHER), 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stadium);
    SYS_scriptrandrange(r.draws);
    // A value that no row expects, so a pick that leaves the weather unset cannot pass on the
    // previous row's result.
    matchweather = 9;
    FE_pickweather(7, r.stadium);
    EXPECT_EQ(matchweather, r.weather);
    EXPECT_EQ(matchnight, r.night);
    EXPECT_EQ(SYS_scriptedleft(), 0u) << "draws only as far as needed";
  }
  home.rainchance = 255;
  // Once rain is found the remaining weather draws are skipped: two draws are enough here, against
  // four in the wind row.
  SYS_scriptrandrange({0, 10});
  FE_pickweather(7, 0);
  EXPECT_EQ(matchweather, WEATHER_RAIN);
  EXPECT_EQ(SYS_scriptedleft(), 0u);
}

TEST_F(Helpers, TheEraseWarningNamesWhatWouldBeLost) {
  EXPECT_EQ(FE_confirmerase(), 1);
  EXPECT_TRUE(takeboxes().empty()) << "nothing in progress: no question";
  // Stays set to the end of the test. The franchise, tournament and fantasy questions therefore
  // show that each is named ahead of the plain season, whose own text comes last, when nothing
  // else is in progress.
  seasonrec.magic = SEAS_SEASONMAGIC;
  FRANTEST_use(true);
  // Answer 0 is CONTINUE and returns 1. Answer 1 is CANCEL and returns 0, and so does -1, which
  // picks neither button.
  answer({0});
  EXPECT_EQ(FE_confirmerase(), 1);
  FRANTEST_use(false);
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
  answer({1});
  EXPECT_EQ(FE_confirmerase(), 0);
  tourneyrec.magic = 0;
  fantasyrec.magic = SEAS_FANTASYMAGIC;
  answer({-1});
  EXPECT_EQ(FE_confirmerase(), 0);
  fantasyrec.magic = 0;
  // No answer is queued here, so the result comes from the preselected button.
  EXPECT_EQ(FE_confirmerase(), 0) << "CANCEL is preselected";
  const std::vector<std::string> want = {
      "WARNING.  THIS WILL ERASE / ANY UNSAVED FRANCHISE / INFORMATION. [CONTINUE|CANCEL]",
      "WARNING.  THIS WILL ERASE / THE CURRENT TOURNAMENT. [CONTINUE|CANCEL]",
      "WARNING.  THIS WILL ERASE / THE CURRENT FANTASY / DRAFT. [CONTINUE|CANCEL]",
      "WARNING.  THIS WILL ERASE / THE CURRENT SEASON. [CONTINUE|CANCEL]",
  };
  // The boxes have been collecting since the check at the top, so this compares the four texts
  // together with their order.
  EXPECT_EQ(takeboxes(), want);
}

int viewcount() {
  int n = 0;
  for (View* v = viewlist; v; v = v->next) n++;
  return n;
}

TEST_F(Helpers, TheBusyOverlayIsShownOnceAndHiddenOnce) {
  ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
  ASSERT_EQ(OBJ_init(&frontendconfig), 1);
  // The overlay is measured against the views already in the list, not against an assumed zero.
  const int views = viewcount();
  FE_busyhide();
  EXPECT_EQ(FE_busyup(), 0) << "a hide without a show does nothing";
  FE_busyshow();
  EXPECT_EQ(viewcount(), views + 1);
  FE_busyshow();
  EXPECT_EQ(viewcount(), views + 1) << "a second show changes nothing";
  EXPECT_EQ(FE_busyup(), 1);
  FE_busyhide();
  EXPECT_EQ(FE_busyup(), 0);
  EXPECT_EQ(viewcount(), views);
  // Shut down in the reverse of the order in which they were set up.
  OBJ_shutdown();
  VIEW_shutdown();
}

// ---- title banners ----

class Banners : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    // Objects have to be ready before the layer is created, and the layer before the manager can
    // point to it.
    ASSERT_EQ(OBJ_init(&frontendconfig), 1);
    layer_ = OBJ_createlayer(0, 0, nullptr);
    FELIST_init();
    manager_.screenlayer = layer_;
    TITLE_reset();
    plat::options().debug_overlay = true;  // the banners are debug marks
  }
  void TearDown() override {
    plat::options().debug_overlay = false;
    // Ending the run removes the banner while the slide list and its layer still exist; both are
    // released right after.
    TITLE_onend(&manager_);
    FELIST_free();
    OBJ_destroylayer(layer_);
    OBJ_shutdown();
    Shell::TearDown();
  }
  // The run moves from the current screen to the next: the switch hook,
  // the slides run to their end, then the new screen's hooks.
  void go(ScreenDesc* next) {
    manager_.next = next;
    TITLE_onswitch(&manager_);
    // The loop needs no body: each call moves the slides on, and 0 means that none is left
    // running.
    while (FELIST_run()) {
    }
    // The current screen changes after the old slides have ended and before the leave and enter
    // hooks are called.
    manager_.current = next;
    TITLE_onleave(&manager_);
    TITLE_onenter(&manager_);
    // Entering queues the new banner's slide without moving it, so the list has to be started
    // before it is run.
    FELIST_start();
    while (FELIST_run()) {
    }
  }
  ScreenManager manager_{};
  DisplayLayer* layer_ = nullptr;
};

// The screen's first routine does nothing and its other routines are null, as the banner hooks are
// called directly and need little more than the name.
ScreenDesc named(const char* name) { return ScreenDesc{[](void*) {}, nullptr, nullptr, nullptr, name, 0, 0, 0, 0}; }

TEST_F(Banners, WithoutTheDebugOverlayNoBannerIsMade) {
  // Undoes what SetUp switched on. Neither a banner nor a queued slide may come from entering.
  plat::options().debug_overlay = false;
  ScreenDesc a = named("MAINmenu");
  manager_.current = &a;
  TITLE_onenter(&manager_);
  EXPECT_EQ(TITLE_banner(), nullptr);
  EXPECT_EQ(FELIST_count(), 0);
}

TEST_F(Banners, ASameNameKeepsTheBannerAndAnUnnamedScreenRemovesIt) {
  // a and b are separate descriptors with equal names, so keeping the banner has to depend on the
  // name and not on the descriptor's address.
  ScreenDesc a = named("MAINmenu"), b = named("MAINmenu"), none = named(nullptr), c = named("GAMEsetup");
  manager_.current = &a;
  TITLE_onenter(&manager_);
  DisplayObject* first = TITLE_banner();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->x, -640) << "waits to slide in";
  EXPECT_EQ(FELIST_count(), 1);
  FELIST_start();
  while (FELIST_run()) {
  }
  EXPECT_EQ(first->x, TITLE_X);
  go(&b);
  EXPECT_EQ(TITLE_banner(), first) << "the same name keeps the banner";
  EXPECT_EQ(first->x, TITLE_X) << "without a slide";
  go(&none);
  EXPECT_EQ(TITLE_banner(), nullptr) << "a screen without a name removes it";
  go(&c);
  ASSERT_NE(TITLE_banner(), nullptr);
  EXPECT_STREQ(TITLE_name(), "GAMEsetup");
  EXPECT_EQ(TITLE_banner()->x, TITLE_X) << "slid in";
  TITLE_onend(&manager_);
  EXPECT_EQ(TITLE_banner(), nullptr) << "the end of a run leaves none";
}

}  // namespace
