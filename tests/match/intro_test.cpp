// The match intro: its phases in order and what waits for the fly-by, the
// skip button, the overtime start, the title, the camera scripts' check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/views.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/seams/matchintro_seam.h"
#include "match/game.h"
#include "league/season.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/replay.h"
#include "match/intro.h"
#include "match/fieldtext.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/weather.h"
#include "core/random.h"
#include "tests/support/cue_heard.h"
#include "tests/support/sim_world.h"

namespace {

using Calls = std::vector<std::string>;

TEST(IntroTitle, TitleByGameModeAndWeek) {
  struct C {
    int mode, week;
    const char* title;
  };
  const C cases[] = {
      {FEMODE_SEASON, 0, "WEEK 1"},          {FEMODE_SEASON, 16, "WEEK 17"},
      {FEMODE_SEASON, 17, "WILDCARD PLAYOFFS"}, {FEMODE_SEASON, 18, "DIVISION PLAYOFFS"},
      {FEMODE_SEASON, 19, "CONF. PLAYOFFS"}, {FEMODE_SEASON, 20, "TITLE BOWL"},
      {FEMODE_SEASON, 21, "STAR BOWL"},      {FEMODE_SEASON, 22, "WEEK 23"},
      {FEMODE_FANTASY, 19, "WEEK 20"},       {FEMODE_TOURNAMENT, 3, "TOURNAMENT GAME"},
      {FEMODE_EXHIBITION, 20, "EXHIBITION GAME"}, {FEMODE_DEMO, 0, "EXHIBITION GAME"},
  };
  for (const C& c : cases) {
    char out[INTRO_TITLECHARS];
    GAME_titletext(c.mode, c.week, out);
    EXPECT_STREQ(out, c.title) << c.mode << " " << c.week;
  }
}

TEST(IntroPaths, CameraScriptCheck) {
  auto script = [](std::vector<std::vector<std::uint8_t>> steps) {
    std::vector<std::uint8_t> b(CAMSCRIPT_HEAD, 0);
    for (const auto& s : steps) b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  struct C {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int length;
  };
  const C cases[] = {
      {"an end at frame 200", script({{10, 0, 0x10, 0}, {200, 7, 0, 0}}), 200},
      {"a time base of two pages", script({{0, 6, 2, 0}, {44, 7, 0, 0}}), 556},
      {"steps after the end are not read", script({{5, 7, 0, 0}, {1, 99, 0, 0}}), 5},
      {"no end", script({{10, 1, 1, 0}}), -1},
      {"an unknown operation", script({{10, 8, 0, 0}, {20, 7, 0, 0}}), -1},
      {"a head cut short", std::vector<std::uint8_t>(CAMSCRIPT_HEAD - 1, 0), -1},
      {"a step cut short", [&] {
         auto b = script({{10, 0, 0, 0}});
         b.push_back(20);
         b.push_back(7);
         return b;
       }(), -1},
      {"a negative time base", script({{0, 6, 0xFF, 0xFF}, {10, 7, 0, 0}}), -1},
      {"an end past what an int holds (300 pages of 32767)", [&] {
         std::vector<std::vector<std::uint8_t>> steps(300, {0, 6, 0xFF, 0x7F});
         steps.push_back({0, 7, 0, 0});
         return script(steps);
       }(), -1},
  };
  for (const C& c : cases) EXPECT_EQ(GAME_flightlength(c.bytes), c.length) << c.what;
}

class Intro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.start());
    PROC_init(16);
    FTXT_init(nullptr);
    INTROSEAM_reset();
    GAME_introreset();
    GAME_weatherreset();
    savedmode_ = FE_gamemode;
    savedslots_ = slotcount;
    savedbuttons_ = controllerslots[0].buttons;
    savedclock_ = gameclock;
    savedviewword_ = VIEW_userword();
    FE_gamemode = FEMODE_EXHIBITION;
    gameclock = 1000;
    slotcount = std::max<std::uint16_t>(slotcount, 1);
    controllerslots[0].buttons = 0;
  }
  void TearDown() override {
    GAME_introreset();
    GAME_weatherreset();
    INTROSEAM_reset();
    FTXT_exit();
    VIEW_setuserword(savedviewword_);
    FE_gamemode = savedmode_;
    slotcount = savedslots_;
    controllerslots[0].buttons = savedbuttons_;
    gameclock = savedclock_;
    PROC_shutdown();
    world.stop();
  }
  // One frame of the intro: the camera's frame of the frame before (no
  // view here), then the phase process that is up runs once. Returns the
  // phase that ran (0: none).
  static constexpr ProcessRoutine kPhases[5] = {GAME_introphase1, GAME_introphase2, GAME_introphase3,
                                                GAME_introphase4, GAME_introphase5};
  // The phase whose process is up (1-5), 0 when none.
  static int phase() {
    for (int i = 0; i < 5; i++)
      if (PROC_find(kPhases[i])) return i + 1;
    return 0;
  }
  int frame() {
    CAM_headlessframe();
    const int n = phase();
    if (n) kPhases[n - 1](PROC_find(kPhases[n - 1]));
    return n;
  }
  // The intro here has no paths of its own, so each path counts as flown
  // at once; holding the script camera still keeps the flight going, and
  // letting it go ends the flight at the next frame.
  static void holdpath(bool held) {
    if (held)
      matchcamera.flags2 = static_cast<std::uint8_t>((matchcamera.flags2 | CAMF2_HOLD) & ~CAMF2_SCRIPTEND);
    else
      matchcamera.flags2 &= static_cast<std::uint8_t>(~CAMF2_HOLD), matchcamera.speed[0] = 0;  // the counter runs again
  }
  void start() {
    GAME_intro();
    introskip = 0;
    introstart = gameclock;
    PROC_add(GAME_introphase1, 10, 1);
  }
  bool oncointossspots() const {
    for (int team = 0; team < 2; team++)
      for (int s = 0; s < INTRO_SLOTS; s++) {
        const FieldPlayer* p = PLYR_get(team, s);
        if (!p || !p->model) continue;
        const std::uint32_t spot = introspots[INTROSPOTS_COINTOSS][team][s];
        const int dx = (p->model->x >> 16) - (scrimmagex >> 16) - INTRO_spotx(spot);
        const int dy = (p->model->y >> 16) - (scrimmagey >> 16) - INTRO_spoty(spot);
        if (std::abs(dx) > 2 || std::abs(dy) > 2) return false;
      }
    return true;
  }
  SimWorld world;
  std::uint16_t savedmode_ = 0, savedslots_ = 0;
  std::uint32_t savedbuttons_ = 0, savedclock_ = 0;
  std::uint16_t savedviewword_ = 0;
};

TEST_F(Intro, PhasesWaitForTheirTimeAndTheFlyBy) {
  period = 1;
  start();
  EXPECT_EQ(down, -1);
  EXPECT_EQ(playflags, 0x10000u);
  EXPECT_EQ(VIEW_userword(), 2);
  EXPECT_STREQ(titleline, "EXHIBITION GAME");
  EXPECT_NE(std::string(weatherlines[WEATHERLINE_TEMPERATURE]).find("DEGREE"), std::string::npos);
  // The teams stand on the sidelines: team 0 at x -432 - r, team 1 at 432 + r.
  for (int s = 0; s < INTRO_SLOTS; s++) {
    const int x0 = INTRO_spotx(introspots[INTROSPOTS_SIDELINE][0][s]);
    const int x1 = INTRO_spotx(introspots[INTROSPOTS_SIDELINE][1][s]);
    EXPECT_TRUE(x0 <= -432 && x0 > -480) << s << " " << x0;
    EXPECT_TRUE(x1 >= 432 && x1 < 480) << s << " " << x1;
  }
  EXPECT_EQ(matchteams[0].formationdata[0] | matchteams[0].formationdata[1] << 8,
            static_cast<int>(introspots[INTROSPOTS_SIDELINE][0][0] & 0xFFFF));
  INTROSEAM_takecalls();

  holdpath(true);
  // Phase 1 ends after 300 units.
  gameclock += 299;
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(phase(), 1);
  gameclock += 1;
  frame();
  EXPECT_EQ(phase(), 2);
  // Phase 2 shows the teams board, drops it after 300 units, but waits for
  // the path's end.
  frame();
  gameclock += 300;
  ASSERT_GE(FTXT_boardslot(INTRO_TEAMSBOARD), 0) << "the teams board is up";
  EXPECT_EQ(FTXT_gettextobj(FTXT_boardslot(INTRO_TEAMSBOARD))->lines,
            (std::vector<std::string>{teamsboardlines[0], teamsboardlines[1]}));
  frame();
  EXPECT_EQ(FTXT_boardslot(INTRO_TEAMSBOARD), -1) << "dropped after 300 units";
  frame();
  EXPECT_EQ(phase(), 2);
  EXPECT_EQ(FTXT_boardslot(INTRO_TEAMSBOARD), -1) << "a dropped board is not shown again";
  holdpath(false);
  frame();
  EXPECT_EQ(phase(), 3);
  // The next path flies; the walk-on spots are in use.
  INTROSEAM_takecalls();
  EXPECT_EQ(matchcamera.mode, 10) << "the script camera flies the next path";
  EXPECT_NE(matchcamera.flags2 & CAMF2_SCRIPTEND, 0) << "a path the pack does not hold counts as flown";
  EXPECT_EQ(INTRO_spotx(introspots[INTROSPOTS_WALKON][0][0]), -48);
  // Phase 3: 120 units (the path is held again).
  holdpath(true);
  gameclock += 119;
  frame();
  EXPECT_EQ(phase(), 3);
  gameclock += 1;
  frame();
  EXPECT_EQ(phase(), 4);
  // Phase 4: the title board, then the path's end.
  frame();
  const int title = FTXT_boardslot(INTRO_TITLEBOARD);
  ASSERT_GE(title, 0) << "the title board is up";
  EXPECT_EQ(FTXT_gettextobj(title)->lines, (std::vector<std::string>{" ", "EXHIBITION GAME",
                                                                      weatherlines[WEATHERLINE_TEMPERATURE],
                                                                      weatherlines[WEATHERLINE_WIND],
                                                                      weatherlines[WEATHERLINE_WORD]}));
  EXPECT_EQ(FTXT_boardslot(INTRO_TEAMSBOARD), -1);
  EXPECT_EQ(phase(), 4);
  holdpath(false);
  frame();
  EXPECT_EQ(phase(), 5);
  // Phase 5 waits for the last path's end too, then hands over.
  holdpath(true);
  gameclock += 1000;
  frame();
  EXPECT_EQ(phase(), 5);
  EXPECT_EQ(PROC_find(GAME_waitsettle), nullptr);
  holdpath(false);
  frame();
  EXPECT_EQ(phase(), 0);
  EXPECT_NE(PROC_find(GAME_waitsettle), nullptr);
  EXPECT_EQ(VIEW_userword(), 1);
}

TEST_F(Intro, SkipPutsEveryPlayerOnHisCoinTossSpot) {
  period = 1;
  start();
  holdpath(true);  // the fly-by would go on
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(phase(), 1);
  EXPECT_FALSE(oncointossspots());
  camerapreset = 3;
  controllerslots[0].buttons = INTRO_SKIPBUTTON;
  // Every later phase ends at its first frame.
  for (int expected = 1; expected <= 5; expected++) EXPECT_EQ(frame(), expected);
  EXPECT_EQ(phase(), 0);
  EXPECT_EQ(introskip, 1);
  EXPECT_TRUE(oncointossspots());
  EXPECT_NE(PROC_find(GAME_waitsettle), nullptr);
  EXPECT_EQ(camerapreset, 0);  // the skip returns the camera to preset 0
}

TEST_F(Intro, OvertimeGoesStraightToTheEndWithTeamZeroOnOffense) {
  period = 5;
  offenseteam = 1;
  defenseteam = 0;
  RPLY_alloc();
  GAME_intro();
  EXPECT_FALSE(RPLY_recorder().allocated()) << "overtime frees the replay buffer";
  RPLY_reset();
  EXPECT_EQ(offenseteam, 0);
  EXPECT_EQ(down, -1);
  EXPECT_EQ(playflags, 0x10000u);
  EXPECT_EQ(teamlinestate[0], 2);
  EXPECT_EQ(teamlinestate[1], 2);
  EXPECT_EQ(phase(), 0);
  EXPECT_NE(PROC_find(GAME_waitsettle), nullptr);
  const Calls calls = INTROSEAM_takecalls();
  EXPECT_NE(matchcamera.mode, 10) << "no fly-by in overtime";
  // The coin-toss spots are the formation spots.
  EXPECT_EQ(matchteams[1].formationdata[0] | matchteams[1].formationdata[1] << 8,
            static_cast<int>(introspots[INTROSPOTS_COINTOSS][1][0] & 0xFFFF));
}

// The opening commentary: the stadium's phrase, the home team's phrase at
// its own stadium, the special stadiums' deferred second list, and the
// game modes that say nothing. Every draw is scripted and each case must
// use exactly its draws.
TEST(IntroCommentary, OpeningPhrasesByModeStadiumAndHomeTeam) {
  struct C {
    const char* what;
    int mode, stadium, night, home;
    std::vector<std::uint32_t> draws;
    std::vector<std::string> heard;
  };
  const C cases[] = {
      {"exhibition at home, the second table", FEMODE_EXHIBITION, 5, 0, 0, {1, 10, 1}, {"play 2116 1903"}},
      {"exhibition at home, the first table", FEMODE_EXHIBITION, 5, 0, 0, {0, 70, 0}, {"play 2115 1900"}},
      {"a home team without a second table draws no choice", FEMODE_EXHIBITION, 6, 0, 1, {2, 1}, {"play 2120 1905"}},
      {"away from home: the stadium alone", FEMODE_EXHIBITION, 5, 0, 3, {0}, {"play 2115"}},
      {"a special stadium defers a second list", FEMODE_DEMO, 31, 0, 3, {1, 20, 1}, {"play 2194", "later 5 775 2090"}},
      {"a special stadium's other half", FEMODE_NETWORK, 31, 0, 3, {0, 60}, {"play 2193"}},
      {"stadium 33 is not special", FEMODE_EXHIBITION, 33, 0, 3, {2}, {"play 2201"}},
      {"a stadium without phrases says nothing", FEMODE_EXHIBITION, 36, 0, 3, {}, {}},
      {"season at home, at night", FEMODE_SEASON, 5, 1, 0, {0, 1}, {"play 2115 1901"}},
      {"season away from home", FEMODE_SEASON, 5, 0, 7, {2}, {"play 2117"}},
      {"season at stadium 29: no home phrase", FEMODE_SEASON, 29, 0, 25, {0}, {"play 2187"}},
      {"exhibition at stadium 29 has one", FEMODE_EXHIBITION, 29, 0, 25, {0, 1}, {"play 2187 2001"}},
      {"a tournament says nothing", FEMODE_TOURNAMENT, 5, 0, 0, {}, {}},
      {"practice says nothing", FEMODE_PRACTICE, 5, 0, 0, {}, {}},
  };
  const std::uint16_t mode = FE_gamemode, stadium = matchstadium, night = matchnight, weather = matchweather;
  const std::uint8_t home = matchteams[0].info.number;
  for (const C& c : cases) {
    cueheard::CueHeard ears;
    FE_gamemode = static_cast<std::uint16_t>(c.mode);
    matchstadium = static_cast<std::uint16_t>(c.stadium);
    matchnight = static_cast<std::uint16_t>(c.night);
    matchweather = 0;
    matchteams[0].info.number = static_cast<std::uint8_t>(c.home);
    SYS_scriptrandrange(c.draws);
    GAME_startcommentary();
    EXPECT_EQ(SYS_scriptedleft(), 0u) << c.what;
    SYS_scriptrandrange({});
    EXPECT_EQ(ears.take(), c.heard) << c.what;
  }
  FE_gamemode = mode;
  matchstadium = stadium;
  matchnight = night;
  matchweather = weather;
  matchteams[0].info.number = home;
}

}  // namespace
