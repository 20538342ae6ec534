// The match state routine: the movie after a won final, the end of the
// match and its successor, the human timeout request, the wind of a new
// match and the weather message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gamemain.h"
#include "core/input/ctrl.h"
#include "core/random.h"
#include "match/fieldtext.h"
#include "core/seams/flow_seam.h"
#include "core/seams/leaguescreens_seam.h"
#include "core/gameclock.h"
#include "tests/support/matchoptions.h"
#include "core/seams/matchpresent_seam.h"
#include "league/season.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/betweenplays.h"
#include "match/framerate.h"
#include "match/game.h"
#include "match/intro.h"
#include "match/scoresummary.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "core/proc.h"
#include "core/gmem.h"
#include "sim/seams/snap_seam.h"
#include "gamemenus/cointoss.h"

namespace {

// These tests drive the match state routines directly: each one sets the shared globals (period,
// scores, controllers, game mode), calls a GAME_ function and reads the same globals back. Because
// that state outlives a test, the fixture resets it before and after each one, and the
// table-driven tests reset it again for each row. The options and the clock that the tests
// overwrite are kept at the start and put back at the end. Debug texts are gathered along the way,
// so a test can count what was reported.
class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    // These four are kept because reset() does not assign them itself, while the tests change them
    // freely.
    keptcommentary = commentarysettings.on;
    keptskill = skilllevel;
    keptquarter = quarterlength;
    keptclock = gameclock;
    reset();
  }
  void TearDown() override {
    // The reset comes before the kept values go back, so nothing it does can overwrite them.
    reset();
    commentarysettings.on = keptcommentary;
    skilllevel = keptskill;
    quarterlength = keptquarter;
    gameclock = keptclock;
    // The sink's lambda holds this fixture's address, so it has to go before the object is
    // destroyed.
    DEBUG_setsink(nullptr);
  }
  std::uint8_t keptcommentary = 0;
  std::uint16_t keptskill = 0, keptquarter = 0;
  std::uint32_t keptclock = 0;
  // Also called between the rows of a table. It does not assign down, offenseteam, quarterlength
  // or cameraoption itself, so a test that depends on one of them sets it after the reset.
  void reset() {
    GAME_resetmatch();
    FLOW_reset();
    PEN_resetall();
    GAME_weatherreset();
    GAME_summaryreset();
    GAME_introreset();
    FRATE_resetall();
    PRESENTSEAM_reset();
    FLOWSEAM_reset();
    FTXT_resetqueue();
    for (MatchTeam& t : matchteams) t.score = t.timeouts = 0;
    matchrunning = 0;
    // 0xFF ends the controller list, so a list full of it means that no human plays.
    std::memset(matchcontrollers, 0xFF, sizeof matchcontrollers);
    std::memset(controllerteam, 0, sizeof controllerteam);
    // A button left down by one row would otherwise still count as pressed in the next.
    for (int c = 0; c < 16; c++) CTRL_setbuttons(c, 0);
    coachcaptains[0] = coachcaptains[1] = 0;
    FE_gamemode = 0;
    seasonrec.week = 0;
    tourneyrec.current = 0;
    // 0xFFFF marks an empty tournament place; a test fills only as many places as its tournament
    // has teams.
    for (std::uint16_t& t : tournteams) t = 0xFFFF;
    period = 1;
    playflags = 0;
    pcallstate = 0;
    appmode = AppMode{};
    appstatus = APP_RUNNING;
    windstrength = winddirection = 0;
  }
  // Humans: each pair is (controller, team).
  static void humans(std::initializer_list<std::pair<int, int>> list) {
    // The list is packed from index 0 and closed with 0xFF, while controllerteam is indexed by the
    // controller number itself. {{3, 1}} gives matchcontrollers 3, 0xFF and controllerteam[3] = 1.
    int i = 0;
    for (auto [c, team] : list) {
      matchcontrollers[i++] = static_cast<std::uint8_t>(c);
      controllerteam[c] = static_cast<std::uint8_t>(team);
    }
    matchcontrollers[i] = 0xFF;
  }
  static void score(int a, int b) {
    matchteams[0].score = static_cast<std::uint16_t>(a);
    matchteams[1].score = static_cast<std::uint16_t>(b);
  }
  std::vector<std::string> diagnostics;
};

// ---- The movie after a won final -------------------------------------------------------------

TEST_F(Game, TheWinMovieNeedsAWonFinal) {
  // Team 0 holds winscore and is passed as the winner, team 1 holds losescore. A movie of 0 means
  // that none is shown.
  struct Row {
    int mode, week, teams, round, winscore, losescore, movie;
  };
  const Row rows[] = {
      {1, 20, 0, 0, 21, 14, 6},   // the championship game of a season
      {1, 19, 0, 0, 21, 14, 0},   // another week
      {1, 20, 0, 0, 14, 14, 0},   // a tie wins nothing
      {1, 20, 0, 0, 10, 14, 0},   // the "winner" lost
      {5, 0, 8, 6, 7, 3, 5},      // the final of an 8-team tournament
      {5, 0, 16, 14, 7, 3, 5},    // ... and of a 16-team one
      {5, 0, 8, 14, 7, 3, 0},     // the rounds belong to the other size
      {5, 0, 16, 6, 7, 3, 0},
      {0, 20, 0, 0, 21, 14, 0},   // an exhibition
  };
  for (const Row& r : rows) {
    reset();
    FE_gamemode = static_cast<std::uint16_t>(r.mode);
    seasonrec.week = static_cast<std::uint8_t>(r.week);
    // Places 0 to teams - 1 get the ids 1 to teams and the rest stay 0xFFFF from the reset, so an
    // 8-team row leaves the places from 8 on empty even after a 16-team row.
    for (int i = 0; i < r.teams; i++) tournteams[i] = static_cast<std::uint16_t>(i + 1);
    tourneyrec.current = static_cast<std::uint8_t>(r.round);
    score(r.winscore, r.losescore);
    EXPECT_EQ(GAME_winmovie(0, 1), r.movie) << "mode " << r.mode << " week " << r.week << " round " << r.round;
  }
  // The scores compare as signed 16-bit values.
  reset();
  FE_gamemode = 1;
  seasonrec.week = 20;
  // 0xFFFF reads as -1, which is less than 3, so nothing was won. Compared unsigned it would be
  // 65535 and would earn the championship movie 6.
  score(0xFFFF, 3);
  EXPECT_EQ(GAME_winmovie(0, 1), 0);
}

// ---- The end of the match ---------------------------------------------------------------------

TEST_F(Game, TheEndNamesItsSuccessor) {
  struct Row {
    const char* what;
    std::initializer_list<std::pair<int, int>> list;
    int period, a, b;
    StateRoutine next;
    int clips;
  };
  const Row rows[] = {
      {"abandoned: straight to the front end, no movie", {{0, 0}}, 7, 21, 0, FE_main, 0},
      {"a human on the winning side sees the movie", {{0, 1}}, 6, 0, 21, moviestate, 1},
      {"a human on the losing side does not", {{0, 0}}, 6, 0, 21, FE_main, 0},
      {"humans on both sides: the winner's movie", {{0, 0}, {1, 1}}, 6, 0, 21, moviestate, 1},
      {"humans on both sides and a tie: no movie", {{0, 0}, {1, 1}}, 6, 14, 14, FE_main, 0},
      {"no human: the front end", {}, 6, 21, 0, FE_main, 0},
  };
  for (const Row& r : rows) {
    reset();
    // Every row is played as the season's championship game, so the movie is possible each time
    // and only the period, the scores and the humans decide about it.
    FE_gamemode = 1;
    seasonrec.week = 20;
    humans(r.list);
    period = static_cast<std::uint16_t>(r.period);
    score(r.a, r.b);
    GAME_successor();
    EXPECT_EQ(appmode.current, r.next) << r.what;
    EXPECT_EQ(appmode.clipcount, static_cast<std::uint32_t>(r.clips)) << r.what;
    // With a movie the front end is only postponed: it moves from current to afterclips, to follow
    // once the clip list is done.
    if (r.clips) {
      EXPECT_EQ(appmode.cliplist[0], 6) << r.what;
      EXPECT_EQ(appmode.afterclips, FE_main) << r.what;
    }
  }
}

TEST_F(Game, TheFrameEndRoutesByPeriodAndStatus) {
  // Period 7 ends at once; period 8 without a human ends; with one, the
  // post-game sequence takes over.
  period = 7;
  // Set beforehand so that a different routine afterwards can only come from the end check.
  appmode.current = GAME_frame;
  GAME_endcheck();
  EXPECT_EQ(appmode.current, FE_main);

  reset();
  period = 8;
  appmode.current = GAME_frame;
  GAME_endcheck();
  EXPECT_EQ(appmode.current, FE_main) << "no human: no post-game sequence";

  reset();
  humans({{0, 1}});
  period = 8;
  appmode.current = GAME_frame;
  GAME_endcheck();
  EXPECT_EQ(appmode.current, GAME_postgameframe);
  // Phase 0 means the sequence has begun; a new match sets the phase to -1.
  EXPECT_EQ(postgamephase, 0);

  // A quit leaves no successor.
  reset();
  // The period is still 1 here, so the status alone has to cause this end.
  appstatus = APP_QUITTING;
  appmode.current = GAME_frame;
  GAME_endcheck();
  EXPECT_EQ(FE_gamemode, 7);
  EXPECT_EQ(appmode.current, nullptr);
}

// The match's end takes the league model out of its match state, so that
// line-ups in the front end clear fatigue again and it no longer counts.
TEST_F(Game, TheEndClearsTheRunningMatch) {
  // No human is registered, so period 8 goes to the front end at once, just as period 7 does.
  for (const std::uint16_t endperiod : {7, 8}) {
    reset();
    matchrunning = 1;
    period = endperiod;
    appmode.current = GAME_frame;
    GAME_endcheck();
    EXPECT_EQ(appmode.current, FE_main) << endperiod;
    EXPECT_EQ(matchrunning, 0) << endperiod;
  }
}

TEST_F(Game, ThePostGameSequenceEndsWithoutInput) {
  humans({{0, 0}});
  score(7, 3);
  period = 8;
  GAME_endcheck();
  ASSERT_EQ(appmode.current, GAME_postgameframe);
  // No speech and no button: the board stays its 420 units, then the match ends.
  commentarysettings.on = 0;
  // The first frame runs at clock 1000. At 1419 only 419 units have passed and the board stays; at
  // 1420 the full 420 have passed and the match ends.
  gameclock = 1000;
  GAME_postgameframe();
  EXPECT_EQ(appmode.current, GAME_postgameframe);
  gameclock = 1419;
  GAME_postgameframe();
  EXPECT_EQ(appmode.current, GAME_postgameframe);
  gameclock = 1420;
  GAME_postgameframe();
  EXPECT_EQ(appmode.current, FE_main);
}

// The post-game frames are field frames: their render moves the game clock,
// so with nobody pressing a button the FINAL board's wait ends by itself.
TEST_F(Game, ThePostGameBoardShowsTheScoreAndItsWaitEndsByTheClockAlone) {
  humans({{0, 0}});
  score(21, 17);
  REC_settext(matchteams[0].info.fullname, "HOME TEAM");
  REC_settext(matchteams[1].info.fullname, "AWAY TEAM");
  commentarysettings.on = 0;
  period = 8;
  GAME_endcheck();
  ASSERT_EQ(appmode.current, GAME_postgameframe);
  EXPECT_EQ(GAME_finalboardlines(), (std::vector<std::string>{"FINAL", "HOME TEAM", "21", "AWAY TEAM", "17"}));
  const std::uint32_t start = gameclock;
  int frames = 0;
  // The limit of 2000 frames keeps a clock that stands still from hanging the test; the check
  // below then fails and tells the number of frames.
  while (appmode.current == GAME_postgameframe && frames < 2000) {
    GAME_postgameframe();
    frames++;
  }
  EXPECT_EQ(appmode.current, FE_main) << "ended after " << frames << " frames";
  // The subtraction is unsigned, so the distance comes out right even if the clock wraps during
  // the wait.
  EXPECT_GE(gameclock - start, 420u) << "by the clock";
  EXPECT_EQ(GAME_finalboardslot(), -1) << "the board went with the sequence";
  // The names are in the global team records, so they are emptied again for the tests that follow.
  REC_settext(matchteams[0].info.fullname, "");
  REC_settext(matchteams[1].info.fullname, "");
}

// ---- The human timeout request ---------------------------------------------------------------

TEST_F(Game, TheHumanTimeoutIsRefusedUnlessEverythingAllows) {
  // The first row is the case where everything allows the timeout; the rows below it each spoil
  // the condition they name. "none" means no timeouts left, and "called" is the expected outcome.
  struct Row {
    const char* what;
    int team;
    bool press, captain, practice, penalty, screenbusy, abandon, interrupt, none;
    bool called;
  };
  const Row rows[] = {
      {"allowed", 1, true, true, false, false, false, false, false, false, true},
      {"not pressed", 1, false, true, false, false, false, false, false, false, false},
      {"team 0 without a human control word", 0, true, false, false, false, false, false, false, false, false},
      {"team 1 without one is asked all the same", 1, true, false, false, false, false, false, false, false, true},
      {"practice", 1, true, true, true, false, false, false, false, false, false},
      {"a penalty pending", 1, true, true, false, true, false, false, false, false, false},
      {"the play-call screen closing", 1, true, true, false, false, true, false, false, false, false},
      {"abandoning", 1, true, true, false, false, false, true, false, false, false},
      {"before the opening kick-off", 1, true, true, false, false, false, false, true, false, false},
      {"no timeouts left", 1, true, true, false, false, false, false, false, true, false},
  };
  for (const Row& r : rows) {
    reset();
    // The clock and the down are not assigned by reset(), so each row gets the same ordinary
    // values instead of those another test left.
    clockseconds = 100;
    down = 1;
    matchteams[r.team].timeouts = r.none ? 0 : 3;
    humans({{3, r.team}});
    // Bit 16 is the timeout button, pressed on controller 3, the only human of the row.
    if (r.press) CTRL_setbuttons(3, 1u << 16);
    // 0x40 is the human control word. Left at 0 it refuses team 0, but team 1 gets its timeout all
    // the same.
    if (r.captain) coachcaptains[r.team] = 0x40;
    if (r.practice) FE_gamemode = 11;
    if (r.penalty) penalty.pending = 1;
    if (r.screenbusy) pcallstate = 5;
    if (r.abandon) period = 7;
    if (r.interrupt) playflags |= PF_NOINTERRUPT;
    GAME_humantimeout(r.team);
    // The timeout count is the witness: a granted request takes it from 3 to 2, a refused one
    // leaves it at 3, and a team with 0 stays at 0.
    EXPECT_EQ(matchteams[r.team].timeouts, r.called ? 2 : (r.none ? 0 : 3)) << r.what;
  }
}

// ---- Wind ------------------------------------------------------------------------------------

TEST_F(Game, TheWindIsACompassPointAndASpeed) {
  struct Row {
    int flags, weather;
    std::vector<std::uint32_t> draws;
    int direction, speed;
  };
  // The first draw is the direction, masked with 0xE00: 4094 (0xFFE) gives 0xE00, while 0x3FF and
  // 1000 (0x3E8) both give 0x200. The second draw is the speed, and windy weather makes 331 + 332
  // = 663 of it.
  const Row rows[] = {
      {0, 0, {4094, 331}, 0xE00, 331},     // the direction keeps bits 9-11 only
      {0, 0, {0x3FF, 0}, 0x200, 0},
      {0, 2, {1000, 331}, 0x200, 663},     // windy: 332 more
      {4, 2, {}, 0, 0},                    // a roof: no wind, no draw
  };
  for (const Row& r : rows) {
    reset();
    winddirection = 0;
    // A strength other than 0 beforehand shows that the roof case really writes 0 and does not
    // just return early.
    windstrength = 99;
    SYS_scriptrandrange(r.draws);
    GAME_drawwind(r.flags, r.weather);
    // Nothing left over shows that both draws were taken.
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    EXPECT_EQ(winddirection, r.direction);
    EXPECT_EQ(windstrength, r.speed);
  }
  // An empty script, so that no draws are left for the next test.
  SYS_scriptrandrange({});
}

// ---- The weather message -------------------------------------------------------------------

TEST_F(Game, TheWeatherMessageIsTenLittleEndianBytes) {
  // 1.5f is 0x3FC00000; speed 600 (above one byte), direction 0x0E00, -5 degrees.
  const std::vector<std::uint8_t> bytes = {28, 0x00, 0x00, 0xC0, 0x3F, 0x58, 0x02, 0x00, 0x0E, 0xFB};
  weathervalue = 1.5f;
  windstrength = 600;
  winddirection = 0x0E00;
  temperature = -5;
  // The layout is the type byte 28, the float in four bytes, the speed and the direction in two
  // each and the temperature in one: 1 + 4 + 2 + 2 + 1 = 10. Speed 600 is 0x0258, sent as 58 02,
  // and -5 as one signed byte is 0xFB.
  std::uint8_t made[WEATHER_MESSAGEBYTES];
  GAME_weathermessage(made);
  EXPECT_EQ(std::vector<std::uint8_t>(made, made + WEATHER_MESSAGEBYTES), bytes);

  // The wind is zeroed before the message is read back, so the values checked below must come from
  // its bytes.
  GAME_weatherreset();
  windstrength = winddirection = 0;
  EXPECT_TRUE(GAME_weatherreceive(bytes));
  EXPECT_EQ(weathervalue, 1.5f);
  EXPECT_EQ(windstrength, 600);
  EXPECT_EQ(winddirection, 0x0E00);
  EXPECT_EQ(temperature, -5);
  EXPECT_STRNE(weatherlines[WEATHERLINE_TEMPERATURE], "") << "the client shows the weather text";
}

TEST_F(Game, AWeatherMessageOfAnotherSizeOrTypeIsDropped) {
  windstrength = 10;
  winddirection = 512;
  temperature = 70;
  std::uint8_t made[WEATHER_MESSAGEBYTES];
  GAME_weathermessage(made);
  const std::vector<std::uint8_t> good(made, made + WEATHER_MESSAGEBYTES);
  // The bad sizes begin with nothing at all, the type byte alone and a message one byte short.
  std::vector<std::vector<std::uint8_t>> bad = {{}, {28}, std::vector<std::uint8_t>(good.begin(), good.end() - 1)};
  bad.push_back(good);
  bad.back().push_back(0);  // one byte too many
  bad.push_back(good);
  bad.back()[0] = 29;       // another type
  // The good message carries speed 10. With 7 set now, a bad message that got through would show
  // as a changed strength.
  windstrength = 7;
  GAME_weatherreset();
  for (const auto& b : bad) EXPECT_FALSE(GAME_weatherreceive(b)) << b.size();
  EXPECT_EQ(windstrength, 7) << "nothing taken from a bad message";
  EXPECT_STREQ(weatherlines[WEATHERLINE_TEMPERATURE], "") << "no weather text for a bad message";
  // Each of the five bad messages must report itself exactly once.
  EXPECT_EQ(diagnostics.size(), bad.size());
}

// ---- New match -----------------------------------------------------------------------------

TEST_F(Game, ANewMatchStartsAtTheOpeningKickOff) {
  // All of these start at values a new match does not have, so each check below proves that the
  // value was written.
  score(9, 9);
  down = 3;
  offenseteam = 1;
  defenseteam = 0;
  period = 4;
  // With every flag set beforehand, the result shows that the flags are replaced as a whole. The
  // one that remains is the flag that refuses timeouts before the opening kick-off.
  playflags = 0xFFFF;
  GAME_newmatchvalues();
  EXPECT_EQ(matchteams[0].score + matchteams[1].score, 0);
  EXPECT_EQ(matchteams[0].timeouts, 3);
  EXPECT_EQ(matchteams[1].timeouts, 3);
  EXPECT_EQ(down, -1);
  EXPECT_EQ(offenseteam, 0);
  EXPECT_EQ(period, 1);
  EXPECT_EQ(playflags, PF_NOINTERRUPT);
  EXPECT_EQ(postgamephase, -1);
  EXPECT_EQ(teamlinestate[0], 2);
  EXPECT_EQ(teamlinestate[1], 2);
}

TEST_F(Game, ADemoMatchPlaysOneMinuteQuartersAndRestoresTheOptions) {
  FE_gamemode = 4;
  // The player's own options, chosen to differ from the demo's: the demo plays 60-second quarters,
  // and 300 and 5 have to be back after its end.
  quarterlength = 300;
  cameraoption = 5;
  GAME_demosetup();
  SYS_scriptrandrange({});
  const int preset = GAME_startpreset();
  // The preset is drawn at random, so any of the four possible ones is accepted.
  EXPECT_TRUE(preset == 0 || preset == 2 || preset == 3 || preset == 7) << preset;
  EXPECT_EQ(quarterlength, 60);
  EXPECT_EQ(skilllevel, 0);
  // Any button outside the mask ends the demo; the options come back.
  period = 7;
  appmode.current = GAME_frame;
  GAME_endcheck();
  EXPECT_EQ(quarterlength, 300);
  EXPECT_EQ(cameraoption, 5);
  EXPECT_EQ(appmode.current, FE_main);
  EXPECT_EQ(appmode.clipcount, 0u);
}

TEST_F(Game, AnyButtonOutsideTheDemoMaskEndsTheDemoWithTheOptionsBack) {
  // The slot mode and the slot count are not part of reset(), so the test keeps them and puts them
  // back itself.
  const int mode = CTRL_slotmode(0);
  const std::uint16_t slots = slotcount;
  slotcount = 4;  // the buttons of slots 0-3 count
  struct Row {
    const char* what;
    int gamemode;
    std::uint32_t buttons;
    bool ends;
  };
  // The rows test both edges of the mask: 0x0004 and 0x2000 are its outermost bits and do nothing,
  // while bits 0 and 14 lie just outside and end the demo. The last row shows that only demo mode
  // (4) listens.
  const Row rows[] = {
      {"nothing held", 4, 0, false},
      {"the mask's lowest bit", 4, 0x0004, false},
      {"the mask's highest bit", 4, 0x2000, false},
      {"the whole mask", 4, GAME_DEMOBUTTONS, false},
      {"bit 0", 4, 0x0001, true},
      {"bit 14", 4, 0x4000, true},
      {"the timeout button", 4, 1u << 16, true},
      {"a button in an exhibition", 0, 0x0001, false},
  };
  for (const Row& r : rows) {
    reset();
    FE_gamemode = static_cast<std::uint16_t>(r.gamemode);
    quarterlength = 300;
    cameraoption = 5;
    if (r.gamemode == 4) {
      GAME_demosetup();
      GAME_startpreset();  // keeps the camera option for the end
    }
    // Slot 2 is used to show that the demo does not listen to the first controller alone.
    CTRL_setbuttons(2, r.buttons);
    GAME_demoinput();
    // The input routine only sets period 7; leaving the match and restoring the options is the
    // work of the end check that follows.
    EXPECT_EQ(period == 7, r.ends) << r.what;
    appmode.current = GAME_frame;
    GAME_endcheck();
    if (r.ends) {
      EXPECT_EQ(appmode.current, FE_main) << r.what;
      EXPECT_EQ(appmode.clipcount, 0u) << r.what;
      EXPECT_EQ(quarterlength, 300) << r.what;
      EXPECT_EQ(cameraoption, 5) << r.what;
    } else {
      EXPECT_EQ(appmode.current, GAME_frame) << r.what;
    }
    if (r.gamemode == 4 && !r.ends) {
      // Ended by the test so that the options come back for the next row.
      period = 7;
      GAME_endcheck();
    }
  }
  CTRL_setslotmode(0, mode);
  slotcount = slots;
}

// ---- The hand-over to the coin toss ------------------------------------------------------------

TEST_F(Game, TheWaitForThePlayersHandsOverToTheCoinTossOnceNobodyIsBusy) {
  // The heap is set up before the process list, and at the end the two are shut down in the
  // reverse order.
  GMEM_init(&gmemheap0);
  PROC_init(8);
  PRE_tossreset();
  // The process is added so that it can be found and removed, but the test calls its routine by
  // hand to control each step.
  Process* wait = PROC_add(GAME_waitsettle, 10, 90);
  ASSERT_NE(wait, nullptr);
  appmode.current = GAME_frame;
  // Someone still walks to his coin-toss spot: the process waits.
  FieldPlayer walker;
  walker.team = static_cast<std::uint8_t>(offenseteam & 1);
  walker.slot = 3;
  walker.queue[0].id = CMD_GOTOTARGET;
  // The walker is a local object in a global table, so the old pointer must be back before the
  // test returns, or the table would point at a dead object.
  FieldPlayer* const kept = fieldplayers[offenseteam & 1][3];
  fieldplayers[offenseteam & 1][3] = &walker;
  // While one player has a walking command at the head of his queue, the call must change nothing:
  // the process stays and the toss has not begun.
  GAME_waitsettle(wait);
  EXPECT_EQ(PROC_find(GAME_waitsettle), wait);
  EXPECT_EQ(appmode.current, GAME_frame);
  EXPECT_EQ(PRE_tossrunning(), 0);
  // Everyone stands: the toss runs as the state routine, the wait is gone.
  walker.queue[0].id = 0;
  GAME_waitsettle(wait);
  fieldplayers[offenseteam & 1][3] = kept;
  // The process has removed itself, so wait must not be used from here on.
  EXPECT_EQ(PROC_find(GAME_waitsettle), nullptr);
  EXPECT_EQ(appmode.current, GAME_tossframe);
  EXPECT_EQ(PRE_tossrunning(), 1);
  // The toss, its finish routine and the snap seam are not covered by reset(), so they are cleared
  // here, before the process list and the heap go.
  PRE_tossreset();
  PRE_tosssetfinish(nullptr);
  SNAPSEAM_reset();
  PROC_shutdown();
  GMEM_shutdown();
}

}  // namespace
