// The input at the line: audible keys, going back to the huddle play, the
// computer's own audibles and its defense's answer to a human audible, the
// snap buttons, the computer's play choice, timeouts and press coverage,
// and the snap time and assignment mode of the offense at the line. The
// coach's answers come from small coach scripts; the draws of the game's
// generator are injected.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "core/gameclock.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/atline_seam.h"
#include "sim/seams/contact_seam.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "core/seams/flow_seam.h"
#include "core/seams/humancontrol_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "match/seams/playcall_seam.h"
#include "frontend/femain.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "match/atline.h"
#include "match/camera.h"
#include "match/gaud.h"
#include "match/betweenplays.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "sim/ball.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/humancontrol.h"
#include "sim/overlay.h"
#include "sim/playai.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/lineup.h"
#include "sim/vocab.h"
#include "tests/support/coach_block.h"
#include "tests/support/recording_sound.h"
#include "tests/support/playbook_fixture.h"
#include "tests/support/scriptplay.h"
#include "match/practicestate.h"

namespace {

constexpr std::uint32_t BIT31 = 1u << 31, BIT30 = 1u << 30, BIT29 = 1u << 29, BIT28 = 1u << 28;
constexpr int HUMAN = 3;  // the controller slot of the tests' person

// The calls noted by the stand-ins of the line's presentation: the
// markers and views, and the crowd reactions.
// The sound calls atlineheard in the running test (the fixture's recorder).
soundrec::RecordingSound* atlineheard = nullptr;

// Empties the recorders as it reads them, so a test that checks several things about the same
// moment must keep the returned list. The calls are grouped by recorder, not ordered by time.
std::vector<std::string> seamcalls() {
  std::vector<std::string> calls = ATSEAM_takecalls();
  for (std::string& c : PRESENTSEAM_takecalls()) calls.push_back(std::move(c));
  if (atlineheard)
    for (const soundrec::SoundCall& c : atlineheard->take()) calls.push_back(c.text());
  return calls;
}

// One effect of a crowd reaction row played: rows 0 {45, 46}, 9 {0, 1, 4}
// at 127; 10 {42, 43}, 11 {40, 41, 44} at 126; pan 16.
bool reacted(const std::vector<std::string>& calls, int row) {
  const std::map<int, std::vector<std::string>> rows = {
      {0, {"45 127", "46 127"}},
      {9, {"0 127", "1 127", "4 127"}},
      {10, {"42 126", "43 126"}},
      {11, {"40 126", "41 126", "44 126"}},
  };
  // at() throws for a row that is not in the table, so a mistyped row number cannot pass for a
  // reaction that was not heard.
  for (const std::string& e : rows.at(row))
    if (std::find(calls.begin(), calls.end(), "AUD_playeffect " + e + " 16") != calls.end()) return true;
  return false;
}

// Offensive book: formation 0 plain, 1 snapped by the quarterback (0x80),
// 2 never flipped, 3 with the snap to slot 1 (byte 4), 4 a field-goal set
// (0xC5) with the snap to slot 1; plays 0 (a run of formation 0), 1 (a pass of formation
// 0), 2 (formation 1), 3 (a quick clock play, command 42 with argument 2),
// 4 (a field goal of formation 1, command 33).
pbookfix::Book offensebook() {
  pbookfix::Book k = pbookfix::smallbook();
  k.formations = {pbookfix::formation(0, 1, 0, 21), pbookfix::formation(0, 1, 0x80, 21),
                  pbookfix::formation(0, 1, FORMATION_NOFLIP, 21), pbookfix::formation(0, 1, 0, 21),
                  pbookfix::formation(0, 1, 0xC5, 21)};
  k.formations[3][4] = k.formations[4][4] = 1;
  k.formationart.clear();
  k.plays.clear();
  // In these scripts the low bits of the second argument name the play's formation, as in 0x8001
  // and 0xE001 for formation 1. A command byte is the command number plus 0x80: 0xAA is 42 and
  // 0xA1 is 33.
  k.plays.push_back({pbookfix::script(2, 0x8000, {}, {{0x8B, 4, 0}}), {}});
  k.plays.push_back({pbookfix::script(3, 0xA000, {}, {{0x93}}), {}});
  k.plays.push_back({pbookfix::script(2, 0x8001, {}, {}), {}});
  k.plays.push_back({pbookfix::script(6, 0x8000, {}, {{0xAA, 2}}), {}});
  k.plays.push_back({pbookfix::script(6, 0xE001, {}, {{}, {}, {}, {}, {0xA1}}), {}});
  for (int i = 0; i < 24; i++) k.plays.push_back({});
  k.lists[3][0].ref = 0;
  return k;
}

// Defensive book: formation 0 plain, 1 allowing press coverage (0x10);
// plays 0 and 1 of formation 0, play 2 of formation 1.
pbookfix::Book defensebook() {
  pbookfix::Book k = pbookfix::smallbook();
  k.formations = {pbookfix::formation(0, 1, 0, 21), pbookfix::formation(0, 1, 0x10, 21)};
  k.formationart.clear();
  k.plays.clear();
  k.plays.push_back({pbookfix::script(2, 0x8000, {}, {}), {}});
  k.plays.push_back({pbookfix::script(3, 0x8000, {}, {}), {}});
  k.plays.push_back({pbookfix::script(3, 0x8001, {}, {}), {}});
  for (int i = 0; i < 24; i++) k.plays.push_back({});
  k.lists[3][0].ref = 0;
  return k;
}

std::vector<std::uint8_t> answerplay(int play) {
  // A coach script that answers with one play: the command byte, then the number with its low byte
  // first. 254 becomes 0x50, 0xFE, 0x00.
  return {0x50, static_cast<std::uint8_t>(play), static_cast<std::uint8_t>(play >> 8)};
}

class AtLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before resetall, which clears the recorder only when this pointer is filled in.
    atlineheard = &sound;
    GMEM_init(&gmemheap0);
    resetall();
    PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
    PBOOK_loadside0(0, 0, 0);
    PBOOK_install(offensebook().bytes(), 0, 1, 1);
    PBOOK_loadside1(0, 0, 1);
    PBOOK_install(defensebook().bytes(), 1, 1, 1);
    // A fatal failure in SetUp keeps the test body from running, so a bad book is reported by its
    // fault text and not as a series of wrong plays.
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    ASSERT_EQ(PBOOK_state(1), PbookState::Ready) << PBOOK_fault(1);
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    frameticks = 1;
    playclock = 25;
    clockseconds = 200;
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    // Audible tables: entry n names offense play (n % 3) with formation n
    // and defense play n % 2 with formation n.
    for (int t = 0; t < 2; t++)
      for (int n = 3; n <= 9; n++)
        GAME_setaudibleentry(t, n,
                             {static_cast<std::uint16_t>(n % 2), static_cast<std::uint16_t>(n % 3),
                              static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n)});
  }
  void TearDown() override {
    COACH_shutdown();
    PBOOK_free();
    resetall();
    GMEM_shutdown();
    atlineheard = nullptr;
  }
  // Puts the shared state of the modules back to a known start, also between the cases of one
  // test. The heap and the installed books stay. A case has to set again whatever it needs
  // afterwards, such as the teams, the down, the person and the audible entries.
  static void resetall() {
    SIM_resetplaystate();
    AI_setplaydata(0, {});
    AI_setplaydata(1, {});
    FLOW_reset();
    MATCHTEAM_reset();
    ATSEAM_reset();
    PRESENTSEAM_reset();
    GAUD_reset();
    if (atlineheard) atlineheard->clear();
    GAME_atlinereset();
    GAME_resetbetweenplays();
    ROUTE_reset();
    AI_resetplayai();
    SNAPSEAM_reset();
    FLOWSEAM_reset();
    FTXT_resetqueue();
    FTXT_clearbanners();
    HCSEAM_reset();
    PCSEAM_reset();
    PRACST_reset();
    SIMSEAM_reset();
    CONTACTSEAM_reset();
    LINEUP_reset();
    PCALL_resetselect();
    UCTL_resetpads();
    SYS_scriptrandrange({});
    // With the script empty the draws come from the generator, and a fixed seed makes tests that
    // script nothing repeat exactly.
    SYS_seedrandom(1234);
    std::fill(std::begin(controlledplayers), std::end(controlledplayers), nullptr);
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    coachinputs = CoachInputs{};
    coachcaptains[0] = coachcaptains[1] = 0;
    frameticks = 1;
    playclock = 0;
    clockseconds = 0;
    FE_gamemode = FEMODE_PLAIN;
    practicemode = 0;
    gamestyle = 0;
    skilllevel = 0;
    onebuttonmap[0] = 0;
    onebuttontarget = 0;
  }
  // Coach scripts: offense decisions 0-3 are scripts 0-3, defense
  // decisions 0-3 scripts 5-8.
  void coach(const std::map<int, std::vector<std::uint8_t>>& scripts) {
    block = coachtest::makeblock(scripts);
    // The assertion leaves only this helper; after a failure the calling test still runs on.
    ASSERT_EQ(COACH_init(block), COACH_SCRIPTS);
  }
  // The person plays `team`; the play flags follow.
  static void person(int team) {
    // matchcontrollers lists controller slots, with 0xFF for none, while controllerteam is indexed
    // by the slot itself. The two calls at the end work out from these tables which sides are
    // human, so they must come after the tables are filled.
    matchcontrollers[0] = HUMAN;
    matchcontrollers[1] = 0xFF;
    controllerteam[HUMAN] = static_cast<std::uint8_t>(team);
    UCTL_sethumansides();
    COACH_findhumans();
  }
  static void atline(int team) {
    teamlinestate[team] = 1;
    playflags |= PF_ATLINE;
  }
  // Kept in the fixture, so that the script block lives until TearDown has shut the coach down.
  std::vector<std::uint8_t> block;
  soundrec::RecordingSound sound;
};

// ---- Audible keys ------------------------------------------------------------------

TEST_F(AtLine, AudibleKeysPickTheEntryOfTheFirstMatchingBit) {
  struct Case {
    std::int16_t down;
    std::uint32_t buttons;
    int entry;  // -1 no choice
  };
  // The highest bit wins: 31 with 29 gives entry 3, 30 with 29 gives entry 4. From down 0 up, bits
  // 31, 30 and 29 mean entries 3, 4 and 5; on down -1, a kick, they mean 6, 7 and 8. Bit 27 and
  // the bits of 0x00F00000 choose nothing.
  const Case cases[] = {
      {1, BIT31, 3},          {1, BIT30, 4},          {1, BIT29, 5},          {1, BIT31 | BIT29, 3},
      {3, BIT30 | BIT29, 4},  {0, BIT29 | BIT28, 5},  {-1, BIT31, 6},         {-1, BIT30, 7},
      {-1, BIT29 | BIT31, 6}, {-1, BIT29, 8},         {1, 1u << 27, -1},      {-1, 0x00F00000, -1},
  };
  for (const Case& c : cases) {
    resetall();
    offenseteam = 0;
    defenseteam = 1;
    // An entry holds the defense play, the offense play, the defense formation and the offense
    // formation, in that order. Key 5 should therefore give formation 5 and play 5 % 3 = 2.
    for (int n = 3; n <= 9; n++) GAME_setaudibleentry(0, n, {0, static_cast<std::uint16_t>(n % 3), 0, static_cast<std::uint16_t>(n)});
    person(0);
    down = c.down;
    // -1 means that the marker is up and a choice is awaited, 0 that none is. The side marker's
    // slot runs the other way: there -1 means that no marker shows.
    audiblepending[0] = -1;
    FTXT_sidemarker(0);
    pcallformation[PCALL_OFFENSE] = 0;
    const int made = GAME_audiblekeys(0, c.buttons);
    const auto calls = seamcalls();
    if (c.entry < 0) {
      EXPECT_EQ(made, 0) << c.buttons;
      EXPECT_EQ(audiblepending[0], -1) << "the marker stays up";
      EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0);
      continue;
    }
    EXPECT_EQ(made, 1) << c.buttons;
    EXPECT_EQ(pcallformation[PCALL_OFFENSE], c.entry) << c.down << " " << c.buttons;
    EXPECT_EQ(pcallplay[PCALL_OFFENSE], c.entry % 3);
    EXPECT_EQ(audiblepending[0], 0);
    EXPECT_EQ(ftxtslots.sidemarker[0], -1) << "the marker comes down";
    EXPECT_EQ(hotaudible, 1) << "a human offense's audible waits for the defense's answer";
  }
}

TEST_F(AtLine, DefenseAudibleOnScrimmageClearsItsFormationAndOnAKickTakesIt) {
  person(1);
  // Entry 4 holds defense play 4 % 2 = 0 and formation 4. Only the play is taken on a scrimmage
  // down; the kick below, with entry 7, takes play 1 and formation 7 as well.
  down = 2;
  GAME_audible(1, 4);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 0);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], PCALL_NONE);
  EXPECT_TRUE(reacted(seamcalls(), 0));

  down = -1;
  GAME_audible(1, 7);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 1);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], 7);
  EXPECT_EQ(matchteams[1].formationrow, 7) << "a human defense's kick formation becomes current";

  // A computer side on a kick takes the formation its play names.
  resetall();
  down = -1;
  // The entry's own formation is 0, but play 2 of defensebook belongs to formation 1, so the 1
  // expected below can only come from the play.
  GAME_setaudibleentry(1, 6, {2, 0, 0, 0});
  GAME_audible(1, 6);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 2);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], 1);
}

TEST_F(AtLine, AudibleOnAKickAtPlayClockZeroRestartsThePlayClock) {
  person(0);
  down = -1;
  // Both ready calls here are the play clock less 3. The kick begins with 2 seconds left, gets a
  // clock of 10 and so a call at 7; the scrimmage audible below has 20 and gets 17.
  playclock = 2;
  GAME_audible(0, 6);
  EXPECT_EQ(readycall, 7);
  EXPECT_EQ(playclock, 10);
  EXPECT_TRUE(playflags & PF_ATLINE);

  resetall();
  person(0);
  down = 1;
  playclock = 20;
  GAME_audible(0, 3);
  EXPECT_EQ(readycall, 17);
}

// ---- Back to the huddle play -----------------------------------------------------------

TEST_F(AtLine, OriginalPlayGoesBackUnlessTheAudibleWasAKick) {
  struct Case {
    const char* name;
    std::int16_t down;
    bool kickingplay;  // the play in force holds a kick command
    bool back;
  };
  const Case cases[] = {
      {"ordinary audible", 1, false, true},
      {"audible to a kick", 4, true, false},
      {"on a kick nothing changes", -1, false, false},
  };
  for (const Case& c : cases) {
    resetall();
    person(0);
    down = c.down;
    pcallplay[PCALL_OFFENSE] = 1;
    pcallformation[PCALL_OFFENSE] = 0;
    // Play 1 with formation 0 is the pair GAME_originalplay goes back to, so it has to be kept
    // before the audible's 4 and 1 replace it.
    GAME_keephuddleplays();
    pcallplay[PCALL_OFFENSE] = 4;
    pcallformation[PCALL_OFFENSE] = 1;
    // The play in force: a place kick in the kicker's script, or a run.
    const std::vector<std::uint8_t> inforce = TEST_scriptplay({{c.kickingplay ? 10 : 6, c.kickingplay ? CMD_PLACEKICK : CMD_HANDOFF}});
    // The called play is number 4 in every case; only the script in force tells a kick from a run.
    AI_setplaydata(0, inforce);
    GAME_originalplay(0);
    // The script is a local vector, so it is taken out again before it goes out of scope.
    AI_setplaydata(0, {});
    EXPECT_EQ(pcallplay[PCALL_OFFENSE], c.back ? 1 : 4) << c.name;
    EXPECT_EQ(pcallformation[PCALL_OFFENSE], c.back ? 0 : 1) << c.name;
    EXPECT_EQ(reacted(seamcalls(), 11), c.back) << c.name;
  }
}

TEST_F(AtLine, OriginalPlayOfAnUnchangedSideDoesNothing) {
  person(0);
  pcallplay[PCALL_OFFENSE] = 1;
  pcallformation[PCALL_OFFENSE] = 0;
  GAME_keephuddleplays();
  // The call still equals the kept pair, so there is nothing to undo, and neither a crowd reaction
  // nor any presentation call may follow.
  GAME_originalplay(0);
  EXPECT_TRUE(seamcalls().empty());
  // The defense goes back even on the audible the offense could not undo.
  pcallplay[PCALL_DEFENSE] = 0;
  GAME_keephuddleplays();
  pcallplay[PCALL_DEFENSE] = 2;
  GAME_originalplay(1);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 0);
}

// ---- The human's audible and snap buttons at the line ---------------------------------

class AtLineHuman : public AtLine {
 protected:
  // The base set-up clears the controller tables, so the person and his player are entered after
  // it. He starts as slot 0, which takes the snap in formation 0, with the ball already placed.
  void SetUp() override {
    AtLine::SetUp();
    person(0);
    atline(0);
    player.team = 0;
    player.slot = 0;
    player.controller = CTL_HUMAN + HUMAN;
    controlledplayers[HUMAN] = &player;
    ballstate = BS_PLACED;
  }
  void TearDown() override {
    // The player belongs to the fixture, so the global table must let go of him before the fixture
    // is destroyed.
    controlledplayers[HUMAN] = nullptr;
    AtLine::TearDown();
  }
  // Runs one frame at the line with these buttons held. Most actions want a fresh press, so tests
  // call press(0) between two presses of the same button.
  static void press(std::uint32_t held) {
    padinput[HUMAN] = held;
    GAME_offenseatline();
  }
  FieldPlayer player;
};

// Whether the ball was snapped since the last look (the ball went live);
// the teams are put back at the line for the next look.
bool snapped() {
  if (!(playflags & PF_LIVE)) return false;
  playflags = (playflags & ~PF_LIVE) | PF_ATLINE;
  teamlinestate[0] = teamlinestate[1] = 1;
  return true;
}

TEST_F(AtLineHuman, AudibleButtonRaisesTheMarkerAndAChoiceIsNotASnap) {
  // The second argument names the action: 1 is the audible and 2 the snap; the hike tests below
  // use 4.
  const std::uint32_t audible = UCTL_button(HUMAN, 1), snap = UCTL_button(HUMAN, 2);
  // -1 stands for a ready call already made, so that here nothing but the audible can hold back
  // the snap.
  readycall = -1;
  press(audible);
  EXPECT_EQ(audiblepending[0], -1);
  EXPECT_EQ(linetimer[0], 240);
  EXPECT_GE(ftxtslots.sidemarker[0], 0) << "the marker is up";
  press(0);
  // The snap button of every layout is bit 30, the second audible: the
  // press chooses, and does not snap in the same frame.
  ASSERT_EQ(snap, BIT30);
  press(snap);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 4);
  EXPECT_EQ(audiblepending[0], 0);
  EXPECT_FALSE(snapped());
  EXPECT_EQ(padinput[HUMAN], 0u) << "the held buttons are cleared after an audible";
  press(snap);
  EXPECT_FALSE(snapped()) << "nor while it is held";
  press(0);
  // SetUp's play clock of 25 less 3. The call is pending again, so the test sets it back to -1
  // before trying the snap.
  EXPECT_EQ(readycall, 22) << "the audible moved the ready call to 3 seconds from now";
  readycall = -1;
  press(snap);
  EXPECT_TRUE(snapped()) << "a fresh press snaps";
}

// The formation names who may snap: byte 4 (the quarterback, or the
// holder), slot 0 in a field-goal set; never the centre for his slot alone.
TEST_F(AtLineHuman, TheFormationsSnapSlotTakesTheSnap) {
  struct Row {
    int formation, slot;
    bool snaps;
  };
  const Row rows[] = {{0, 0, true}, {0, 4, false}, {3, 1, true}, {3, 0, false}, {4, 0, true}, {4, 1, false}};
  const std::uint32_t snap = UCTL_button(HUMAN, 2);
  for (const Row& r : rows) {
    SCOPED_TRACE("formation " + std::to_string(r.formation) + " slot " + std::to_string(r.slot));
    matchteams[0].formationrow = static_cast<std::uint16_t>(r.formation);
    player.slot = static_cast<std::uint8_t>(r.slot);
    controlledplayers[HUMAN] = &player;
    readycall = -1;
    // The round before ended with the button held, so it is released here; otherwise the next
    // press would not count as a new one.
    press(0);
    press(snap);
    EXPECT_EQ(snapped(), r.snaps);
  }
}

TEST_F(AtLineHuman, MarkerTimesOutWithoutAChoice) {
  press(UCTL_button(HUMAN, 1));
  // The marker falls in the frame that finds the timer run out, not in the one that uses up its
  // last tick: 240 frames of one tick leave it up, and the next one clears it.
  for (int i = 0; i < 240; i++) press(0);
  EXPECT_EQ(audiblepending[0], -1);
  EXPECT_GE(ftxtslots.sidemarker[0], 0);
  press(0);
  EXPECT_EQ(audiblepending[0], 0);
  EXPECT_EQ(ftxtslots.sidemarker[0], -1);
}

TEST_F(AtLineHuman, SnapWaitsForTheReadyCallAndForAReadyBall) {
  const std::uint32_t snap = UCTL_button(HUMAN, 2);
  // Not ready (the ball not yet on its spot): the press is dropped.
  ballstate = BS_DEAD;
  readycall = -1;
  press(snap);
  EXPECT_FALSE(snapped());
  EXPECT_EQ(padinput[HUMAN], 0u);
  // Ready, but the ready call not yet made: the flow is asked for it.
  ballstate = BS_PLACED;
  readycall = 5;
  // The press pulls the ready call from 5 up to the present clock, 18. It does not snap yet, but
  // unlike the press on a dead ball it is not dropped, so holding the button is enough once the
  // call is made.
  playclock = 18;
  press(snap);
  EXPECT_EQ(readycall, 18);
  EXPECT_FALSE(snapped());
  // The call made, the held button snaps.
  readycall = -1;
  press(snap);
  EXPECT_TRUE(snapped());
  // Held on, it does not snap twice.
  press(snap);
  EXPECT_FALSE(snapped());
}

TEST_F(AtLineHuman, HikeCountCallsTheCadence) {
  // One press lowers the base from 4 to 3 and counts one call.
  snapcallbase = 4;
  press(UCTL_button(HUMAN, 4));
  EXPECT_EQ(snapcallbase, 3);
  EXPECT_EQ(snapcalltimer, 60);
  EXPECT_EQ(snapcallcount, 1);
  EXPECT_EQ(snapcalldelay, 3);
  EXPECT_TRUE(reacted(seamcalls(), 9));
}

TEST_F(AtLineHuman, OneButtonHikeSwitchesInsteadOfCounting) {
  onebuttonmap[0] = 1;
  // The map turns the hike button into a switch of control, and the target is the slot of the
  // player who pressed it, here 2.
  player.slot = 2;
  padinput[HUMAN] = UCTL_button(HUMAN, 4);
  // A known focus, so that the camera's move to another object can be seen. The frame must replace
  // the pointer, since this object lives only as long as the test.
  DisplayObject before{};
  matchcamera.basefocus = &before;
  GAME_offenseatline();
  EXPECT_EQ(snapcallcount, 0);
  EXPECT_EQ(onebuttontarget, 2);
  EXPECT_NE(matchcamera.basefocus, &before);  // the camera follows the player given
  EXPECT_EQ(padinput[HUMAN], 0u);
  EXPECT_FALSE(reacted(seamcalls(), 9));
}

// ---- The computer at the line -----------------------------------------------------------

TEST_F(AtLine, ComputerOffenseAudiblesWhenItsTimerRunsOut) {
  // Offense decision 2 is the coach's question for an audible at the line. Decision 0 is the play
  // call and 3 the timeout; the defense has the same three at scripts 5, 7 and 8.
  coach({{2, answerplay(1)}});
  coachinputs.offensecurrent = 0;
  atline(0);
  linetimer[0] = 0;
  pcallplay[PCALL_OFFENSE] = 0x2000;  // flipped in the huddle
  GAME_offenseatline();
  // The computer's choice is written into entry 9 of the audible table as well as into the call.
  // The coach answers a bare 1, and the flip bit is carried over from the huddle play.
  const AudibleEntry e = GAME_audibleentry(0, 9);
  EXPECT_EQ(e.offenseplay, 1 | ATLINE_FLIP) << "a plain formation keeps the flip";
  EXPECT_EQ(e.offenseformation, 0);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 1 | ATLINE_FLIP);
  EXPECT_EQ(audiblepending[0], -1);
  EXPECT_EQ(linetimer[0], 180);
  const auto calls = seamcalls();
  EXPECT_GE(ftxtslots.sidemarker[0], 0) << "the marker is up";
  EXPECT_TRUE(reacted(calls, 10));
  EXPECT_EQ(hotaudible, 0) << "only a human offense's audible is answered";

  // With the marker up the next expiry takes it down.
  linetimer[0] = 0;
  // Taking the marker down also ends the no-huddle state, so it is set here to show the change.
  nohuddle = 1;
  GAME_offenseatline();
  EXPECT_EQ(audiblepending[0], 0);
  EXPECT_EQ(nohuddle, 0);
  EXPECT_EQ(linetimer[0], 240);
}

TEST_F(AtLine, ComputerOffenseWithoutAnAudibleWaitsByItsQuality) {
  coach({});
  matchteams[0].info.offencequality = 95;  // (255 - 95) / 8 = 20
  atline(0);
  linetimer[0] = 0;
  SYS_scriptrandrange({0, 0, 27});  // the coach's two, then the wait (27 % 20)
  GAME_offenseatline();
  // The wait is 30 plus the draw within the quality's span: 27 % 20 = 7. The span shrinks as the
  // quality rises, so a better offense looks again sooner.
  EXPECT_EQ(linetimer[0], 30 + 7);
  EXPECT_EQ(audiblepending[0], 0);
}

TEST_F(AtLine, NoComputerAudibleInPractice) {
  coach({{2, answerplay(1)}, {7, answerplay(1)}});
  FE_gamemode = FEMODE_PRACTICE;
  atline(0);
  teamlinestate[1] = 1;
  linetimer[0] = linetimer[1] = 0;
  hotaudible = 1;
  // The timers have already run out, hotaudible invites an answer and the draws are unscripted, so
  // fifty rounds give a stray audible ample chance to show.
  for (int i = 0; i < 50; i++) {
    GAME_offenseatline();
    GAME_defenseatline();
  }
  EXPECT_EQ(audiblepending[0], 0);
  EXPECT_EQ(audiblepending[1], 0);
  EXPECT_EQ(GAME_audibleentry(0, 9).offenseplay, 0) << "entry 9 as set up (9 % 3)";
  EXPECT_EQ(GAME_audibleentry(1, 9).defenseplay, 1);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], PCALL_NONE);
}

TEST_F(AtLine, ComputerDefenseCountersAHumanAudibleOnceOnScrimmageDowns) {
  struct Case {
    const char* name;
    std::int16_t down;
    std::uint32_t draw;  // of 320, against quality 100 + 30 x skill 1
    bool counter;
  };
  const Case cases[] = {
      {"draw below", 2, 129, true},
      {"draw at the line", 2, 130, false},
      {"on a kick never", -1, 0, false},
  };
  for (const Case& c : cases) {
    resetall();
    offenseteam = 0;
    defenseteam = 1;
    coach({{5, answerplay(2)}});  // decision 0: play 2, of formation 1
    person(0);
    matchteams[1].info.defencequality = 100;
    down = c.down;
    atline(1);
    linetimer[1] = 0;
    hotaudible = 1;
    // A single draw decides, and it has to be below 130: 129 answers, 130 does not. On a kick even
    // 0 brings no answer.
    SYS_scriptrandrange({c.draw});
    GAME_defenseatline();
    EXPECT_EQ(GAME_audibleentry(1, 9).defenseplay == 2, c.counter) << c.name;
    EXPECT_EQ(pcallplay[PCALL_DEFENSE] == 2, c.counter) << c.name;
    if (c.counter) {
      EXPECT_EQ(hotaudible, 0) << c.name;
      // Play 2 belongs to formation 1 while the side stood in 0; this change of formation is what
      // puts the marker up for 60 ticks.
      EXPECT_EQ(matchteams[1].formationrow, 1) << c.name;
      EXPECT_EQ(audiblepending[1], -1) << "a new formation shows the marker";
      EXPECT_EQ(linetimer[1], 60);
      // The marker comes down at the next expiry; no second answer.
      linetimer[1] = 0;
      // The call is set back to 0, so that a second answer would show as play 2 again.
      pcallplay[PCALL_DEFENSE] = 0;
      GAME_defenseatline();
      linetimer[1] = 0;
      // 0 would win against 130, so what stops the second answer is hotaudible, which the first
      // one cleared.
      SYS_scriptrandrange({0});
      GAME_defenseatline();
      EXPECT_NE(pcallplay[PCALL_DEFENSE], 2) << "at most once per audible";
    }
  }
}

TEST_F(AtLine, ManInMotionRealignsTheFrontOnceHeIsOverAYardAndAHalfAcross) {
  DisplayObject body{};
  FieldPlayer mover;
  mover.team = 0;
  mover.slot = 3;
  mover.model = &body;
  mover.queue[0].id = 56;
  fieldplayers[0][3] = &mover;
  motionslot = 3;
  playai.motion = 1;
  atline(0);
  teamlinestate[1] = 1;
  // Far from running out, so these frames test the motion alone and not the defense's audible.
  linetimer[1] = 10000;
  scrimmagex = UNITS(8);
  // A yard is 16 units, so the limit is 24 either side of scrimmagex, and exactly 24 is not
  // enough. The front turns to 1 at 25 below, keeps that through the middle and at 24 above, and
  // returns to 0 only at 25 above. The gap keeps it from flickering while he crosses.
  const struct {
    std::int32_t x;
    std::uint8_t side;
  } steps[] = {{UNITS(8 - 24), 0}, {UNITS(8 - 25), 1}, {UNITS(8), 1}, {UNITS(8 + 24), 1}, {UNITS(8 + 25), 0}};
  for (const auto& s : steps) {
    body.x = s.x;
    GAME_defenseatline();
    EXPECT_EQ(frontside, s.side) << (s.x >> 16);
  }
  // Standing still (his command no longer 56) changes nothing.
  mover.queue[0].id = 0;
  // 40 units below the ball would turn the front to 1 if he were still in motion.
  body.x = UNITS(8 - 40);
  GAME_defenseatline();
  EXPECT_EQ(frontside, 0);
  // The man is a local of this test, so the team table must not keep pointing at him.
  fieldplayers[0][3] = nullptr;
}

TEST_F(AtLine, HumanDefenderSwitchesOncePerPressOfTheSnapButton) {
  FieldPlayer men[3];
  for (int i = 0; i < 3; i++) {
    men[i].team = 1;
    men[i].slot = static_cast<std::uint8_t>(i);
    fieldplayers[1][i] = &men[i];
  }
  person(1);
  PLYR_givecontrol(&men[0], HUMAN);
  ASSERT_EQ(controlledplayers[HUMAN], &men[0]);
  atline(1);
  teamlinestate[0] = 1;
  const std::uint32_t snap = UCTL_button(HUMAN, 2);
  // The second frame still holds the button and must not switch again; only the release in the
  // third lets the fourth move control on from man 1 to man 2.
  const std::uint32_t sequence[] = {snap, snap, 0, snap};
  const int expected[] = {1, 1, 1, 2};
  for (int i = 0; i < 4; i++) {
    padinput[HUMAN] = sequence[i];
    GAME_defenseatline();
    EXPECT_EQ(controlledplayers[HUMAN], &men[expected[i]]) << "frame " << i;
  }
  // The controller and the team table both point at these locals, so they are released before the
  // test returns.
  for (FieldPlayer& m : men) PLYR_releasecontrol(&m);
  for (int i = 0; i < 3; i++) fieldplayers[1][i] = nullptr;
}

// ---- The computer's timeouts ---------------------------------------------------------------

TEST_F(AtLine, ComputerTimeoutsOnlyWhereTheGameAllowsThem) {
  struct Case {
    const char* name;
    std::uint16_t periodnow;
    std::uint16_t score0, score1;
    std::int16_t down;
    bool live;
    std::uint16_t seconds;
    bool inpractice;
    int offensetimeouts;  // left afterwards
  };
  // The first row has everything in favour. The kick, live ball, expired clock and practice rows
  // each change one thing about it, and each is enough to forbid the timeout. In period 5 the
  // score must be level.
  const Case cases[] = {
      {"scrimmage", 4, 7, 10, 2, false, 90, false, 2},
      {"kick", 4, 7, 10, -1, false, 90, false, 3},
      {"live ball", 4, 7, 10, 2, true, 90, false, 3},
      {"no time left", 4, 7, 10, 2, false, 0, false, 3},
      {"overtime tied", 5, 10, 10, 2, false, 90, false, 2},
      {"overtime not tied", 5, 10, 13, 2, false, 90, false, 3},
      {"practice", 4, 7, 10, 2, false, 90, true, 3},
  };
  for (const Case& c : cases) {
    resetall();
    offenseteam = 0;
    defenseteam = 1;
    // The answer 255 to decision 3 makes the offense take the timeout. The defense has no script
    // for its own question and keeps its 3 in every case.
    coach({{3, answerplay(255)}});
    period = c.periodnow;
    matchteams[0].score = c.score0;
    matchteams[1].score = c.score1;
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    down = c.down;
    if (c.live) playflags |= PF_LIVE;
    clockseconds = c.seconds;
    FE_gamemode = c.inpractice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    playflags |= PF_ATLINE;
    GAME_cputimeouts();
    EXPECT_EQ(matchteams[0].timeouts, c.offensetimeouts) << c.name;
    EXPECT_EQ(matchteams[1].timeouts, 3) << c.name;
    // A timeout takes the teams off the line, so the flag has to fall exactly in the cases where
    // one was used.
    EXPECT_EQ((playflags & PF_ATLINE) == 0, c.offensetimeouts == 2) << c.name;
  }
}

TEST_F(AtLine, ComputerTimeoutChecksWaitSixtyTicksAndSkipAHumanSide) {
  // The offense's script would take a timeout as well, so its count staying at 3 shows that a
  // human side is not asked.
  coach({{3, answerplay(255)}, {8, answerplay(1)}});
  period = 2;
  down = 1;
  clockseconds = 100;
  person(0);  // the offense is human: only the defense is asked
  GAME_cputimeouts();
  EXPECT_EQ(matchteams[0].timeouts, 3);
  EXPECT_EQ(matchteams[1].timeouts, 2);
  EXPECT_EQ(timeoutcountdown, 60);
  // Nothing here runs the timeout to its end, so its flags are cleared by hand; otherwise the
  // later checks would meet a timeout still in progress.
  playflags &= ~(PF_TIMEOUT0 | PF_TIMEOUT1);
  for (int i = 0; i < 59; i++) GAME_cputimeouts();
  EXPECT_EQ(matchteams[1].timeouts, 2);
  GAME_cputimeouts();
  EXPECT_EQ(matchteams[1].timeouts, 1);
}

// ---- Press coverage --------------------------------------------------------------------------

TEST_F(AtLine, PressChoiceByPlayKindFieldPositionAndDown) {
  struct Case {
    const char* name;
    std::uint16_t formation;  // 1 allows press coverage
    std::int16_t kind;        // the offense's called play kind
    std::int32_t yards;       // scrimmagey in yards
    std::int16_t down;
    std::vector<std::uint32_t> draws;
    bool press;
    std::size_t drawsleft;
  };
  // drawsleft shows how the choice was made: 1 means that it needed no draw. Kinds 3 and 4 always
  // press, whatever the yards. From 30 yards on, third down always presses and first down presses
  // on a draw below 40. Nearer than that, fourth down presses below 20 and second down never does.
  // A kick or a formation without press coverage rules it out first.
  const Case cases[] = {
      {"formation without press", 0, 3, 40, 3, {0}, false, 1},
      {"pass kind 3", 1, 3, 0, 1, {0}, true, 1},
      {"pass kind 4", 1, 4, -20, 1, {0}, true, 1},
      {"far, third down", 1, 1, 30, 3, {99}, true, 1},
      {"far, first down, 39", 1, 1, 30, 1, {39}, true, 0},
      {"far, first down, 40", 1, 1, 30, 1, {40}, false, 0},
      {"near, fourth down, 19", 1, 1, 29, 4, {19}, true, 0},
      {"near, fourth down, 20", 1, 1, 29, 4, {20}, false, 0},
      {"near, second down", 1, 1, 10, 2, {0}, false, 1},
      {"kick", 1, 3, 30, -1, {0}, false, 1},
  };
  for (const Case& c : cases) {
    resetall();
    offenseteam = 0;
    defenseteam = 1;
    matchteams[1].formationrow = c.formation;
    coachinputs.offenseformkind = c.kind;
    scrimmagey = UNITS(c.yards * 16);
    down = c.down;
    // The press choice is a flag added to the play number already called, so a play has to be in
    // place first.
    pcallplay[PCALL_DEFENSE] = 1;
    SYS_scriptrandrange(c.draws);
    GAME_cpubumpchoice();
    EXPECT_EQ((pcallplay[PCALL_DEFENSE] & ATLINE_PRESS) != 0, c.press) << c.name;
    EXPECT_EQ(SYS_scriptedleft(), c.drawsleft) << c.name;
  }
}

// ---- The computer's play call ----------------------------------------------------------------

TEST_F(AtLine, ComputerPlayCallFlipsByTheSideOfTheField) {
  struct Case {
    const char* name;
    std::int32_t x;
    std::vector<std::uint32_t> flipdraws;
    bool flip;
  };
  // Right of the middle a first draw below 75 flips the play; if it fails, a second one below 25
  // still does. On the left, which includes x = 0, there is only the draw against 25.
  const Case cases[] = {
      {"right, 74", UNITS(10), {74}, true},
      {"right, 75 then 24", UNITS(10), {75, 24}, true},
      {"right, 75 then 25", UNITS(10), {75, 25}, false},
      {"left, 24", 0, {24}, true},
      {"left, 25", -UNITS(10), {25}, false},
  };
  for (const Case& c : cases) {
    resetall();
    offenseteam = 0;
    defenseteam = 1;
    coach({{0, answerplay(1)}, {5, answerplay(0)}});
    coachinputs.offensecurrent = 0;
    down = 2;
    scrimmagex = c.x;
    std::vector<std::uint32_t> draws = {0, 0, 0, 0};  // the coach's two per question
    draws.insert(draws.end(), c.flipdraws.begin(), c.flipdraws.end());
    SYS_scriptrandrange(draws);
    GAME_cpuplaycall();
    EXPECT_EQ(pcallplay[PCALL_OFFENSE], c.flip ? (1 | ATLINE_FLIP) : 1) << c.name;
    EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0) << c.name;
    EXPECT_EQ(pcallplay[PCALL_DEFENSE], 0) << c.name;
    EXPECT_EQ(pcallformation[PCALL_DEFENSE], PCALL_NONE) << c.name;
  }
}

TEST_F(AtLine, ComputerPlayCallNeverFlipsAFormationThatMayNotBeMirrored) {
  coach({{0, answerplay(1)}});
  coachinputs.offensecurrent = 2;  // never flipped
  down = 2;
  scrimmagex = UNITS(10);
  // 0 would pass either flip draw, so the unflipped play shows that the formation was checked
  // before any was made.
  SYS_scriptrandrange({0, 0, 0, 0, 0, 0});
  GAME_cpuplaycall();
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 1);
  EXPECT_EQ(SYS_scriptedleft(), 0u) << "no flip draw; the defense's question took the last two";
}

TEST_F(AtLine, NoHuddleChoices) {
  // The computer's 254 runs the last play again without a huddle.
  coach({{0, answerplay(254)}});
  // The last play is already in the call and 254 only points back to it, so 1 must still be there
  // afterwards.
  pcallplay[PCALL_OFFENSE] = 1;
  GAME_cpuplaycall();
  EXPECT_EQ(nohuddle, 1);
  EXPECT_EQ(crowdnohuddle, 1);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 1);

  // A human holding the hike button with the clock running calls the
  // book's quick play in the default formation.
  resetall();
  coach({});
  person(0);
  down = 2;
  // The running clock is the condition under test: the next block holds the same button without
  // this flag and gets no quick play.
  playflags |= PF_GAMECLOCK;
  pcallplay[PCALL_OFFENSE] = 0;
  padinput[HUMAN] = UCTL_button(HUMAN, 4);
  GAME_cpuplaycall();
  EXPECT_EQ(nohuddle, 1);
  // Play 3 is the quick clock play of offensebook; it replaces the 0 that was called before.
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 3);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], PBOOK_fixedplay(0, 1));

  // ... but not with the clock stopped.
  resetall();
  coach({{5, answerplay(1)}});
  person(0);
  down = 2;
  pcallplay[PCALL_OFFENSE] = 0;
  padinput[HUMAN] = UCTL_button(HUMAN, 4);
  GAME_cpuplaycall();
  EXPECT_EQ(nohuddle, 0);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 0);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 1) << "the computer defense calls its play";

  // Neither button: the computer's suggestion, formation open.
  resetall();
  coach({{0, answerplay(2)}, {5, answerplay(1)}});
  person(0);
  GAME_cpuplaycall();
  // The person gets play 2 as a proposal. The formation stays open, although the book ties that
  // play to formation 1.
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 2);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], PCALL_NONE);
}

TEST_F(AtLine, HumanDefenseGetsNoPlayButTheComputersSuggestion) {
  coach({{0, answerplay(1)}, {5, answerplay(2)}});
  person(1);
  down = 2;
  GAME_cpuplaycall();
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], PCALL_NONE);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], PCALL_NONE);
  // The coach is still asked for a human defense, but his answer goes to this variable and the
  // call itself stays empty for the person to fill.
  EXPECT_EQ(cpudefensesuggestion, 2);
}

// ---- Snap time and assignment mode ----------------------------------------------------------

TEST(AtLineClock, ComputerSnapTimeAndHurryUp) {
  struct Case {
    int clock;
    bool quick, hurry;
    std::uint32_t draw;
    int snap;
  };
  // Without haste the snap comes at the clock less 1 less draw % 7: 25 with 6 gives 18, and 7
  // wraps round to 24. Quick and hurry share a shorter span, in which 1 gives 23 and 6 already
  // wraps to 24. The result is held at 1 or more: a clock of 4 with 6 would give -3.
  const Case cases[] = {
      {25, false, false, 0, 24}, {25, false, false, 6, 18}, {25, false, false, 7, 24},
      {25, true, false, 1, 23},  {25, true, false, 6, 24},  {25, false, true, 1, 23},
      {25, false, true, 6, 24},  {4, false, false, 6, 1},   {1, true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SYS_scriptrandrange({c.draw});
    EXPECT_EQ(GAME_cpusnapchoice(c.clock, c.quick, c.hurry), c.snap)
        << c.clock << " " << c.quick << c.hurry << " " << c.draw;
    // These tests have no fixture to empty the script, so a draw left over would pass to whatever
    // runs next.
    EXPECT_EQ(SYS_scriptedleft(), 0u);
  }
}

TEST(AtLineClock, AssignmentModeAtTheLine) {
  struct Case {
    int off, def, periodnow, seconds, clock, mode;
  };
  // The rows stand on both sides of each limit. A deficit of 14 gives mode 1, one of 13 gives 0.
  // Mode 2 comes in the last 120 seconds of period 2, and from period 4 under 300 seconds for a
  // side that is level or behind; a leader stays at 0 even with 10 seconds left. A short play
  // clock acts whatever the score: 11 gives 1 and 6 gives 2.
  const Case cases[] = {
      {0, 0, 1, 200, 25, 0},   {0, 14, 1, 200, 25, 1}, {0, 13, 1, 200, 25, 0}, {0, 14, 1, 200, 6, 2},
      {7, 0, 1, 100, 11, 1},   {7, 0, 3, 100, 25, 0},  {7, 0, 2, 120, 25, 2},  {7, 0, 2, 121, 25, 0},
      {3, 3, 4, 299, 25, 2},   {3, 3, 4, 300, 25, 0},  {10, 3, 4, 10, 25, 0},  {0, 3, 5, 299, 25, 2},
      {0, 0, 4, 500, 6, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GAME_assignmode(c.off, c.def, c.periodnow, c.seconds, c.clock), c.mode)
        << c.off << "-" << c.def << " q" << c.periodnow << " " << c.seconds << "s pc" << c.clock;
}

}  // namespace
