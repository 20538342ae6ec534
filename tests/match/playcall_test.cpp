// Play calling's life cycle, each side's windows and the selection state:
// whole play calls stepped frame by frame over a small two-sided book.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/gaud.h"
#include "match/igmroutines.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/pcallscreen.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/playbook_fixture.h"
#include "tests/support/playcall_fixture.h"
#include "tests/support/recording_sound.h"
#include "match/practicestate.h"

namespace {

using pcallfix::SELECT;
using pcallfix::BACK;
using pcallfix::twobook;
using PlayCall = pcallfix::PlayCallTest;

// The states a whole play call passes: opening at 1, slide-in at 2, choosing at 3, closing from 5
// on, and back to 0. State 4 is missing because it is the pause, entered through
// PCALL_pauserequest, and the walks compared with this list make no such request.
const std::vector<int> FULLCYCLE = {1, 2, 3, 5, 6, 7, 0};

// The in-game menu as play calling sees it: each call noted, then the
// test's own reaction.
std::vector<std::string> playcallmenus;
// Empty unless a test installs a reaction, and playcallmenu checks for that, so a test that just
// wants the calls noted can leave it alone. A hook that captures a test's locals has to be cleared
// before those locals go out of scope.
std::function<void(int, int)> playcallmenuhook;
void playcallmenu(int kind, int player) {
  playcallmenus.push_back("IGM_runpausemenu " + std::to_string(kind) + " " + std::to_string(player));
  if (playcallmenuhook) playcallmenuhook(kind, player);
}

// From 0 to 100 the first step is 100/8 = 12, then 88/8 = 11, 77/8 = 9 and 68/8 = 8. With 15 or
// fewer pixels left the step is one, even below 8, where the division alone would give 0 and the
// panel would never arrive.
TEST(PlayCallEase, StepsAnEighthAndTheLastFifteenPixelsOneByOne) {
  std::vector<int> steps;
  // There is no frame limit: the loop ends when the easing lands exactly on 100, so a step that
  // stalls or jumps past the target would keep it running.
  for (std::int16_t p = 0; p != 100;) {
    const std::int16_t q = PCALL_ease(p, 100);
    steps.push_back(q - p);
    p = q;
  }
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 4), (std::vector<int>{12, 11, 9, 8}));
  ASSERT_GE(steps.size(), 15u);
  EXPECT_EQ(std::vector<int>(steps.end() - 15, steps.end()), std::vector<int>(15, 1));
  EXPECT_GT(*(steps.end() - 16), 1);
  // Both directions and a target already reached: 100 to 0 steps back by 12, 0 to -3 still moves
  // by one, and -20 to 20 moves by 40/8 = 5 across the sign change.
  struct Row {
    std::int16_t from, to, expect;
  } rows[] = {{100, 0, 88}, {-5, -5, -5}, {0, -3, -1}, {-20, 20, -15}};
  for (const Row& r : rows) EXPECT_EQ(PCALL_ease(r.from, r.to), r.expect) << r.from << " -> " << r.to;
}

// Once the screen is up the panels stand at home and their targets already hold the way out, so
// target minus coordinate is the slide-out distance. The rows work out as half the width plus 300
// across (640 gives 620), half the height up or down (480 gives 240), and half the height less 60
// for the waiting panels (180).
TEST_F(PlayCall, SlideOutTargetsFollowTheScreenSize) {
  struct Row {
    int w, h, across, updown, waiting;
  } rows[] = {{640, 480, 620, 240, 180}, {800, 600, 700, 300, 240}};
  for (const Row& r : rows) {
    screenwidth = r.w;
    screenheight = r.h;
    pcallstate = 1;
    ASSERT_GT(runto(3), 0);
    auto gap = [](int p) { return pcallpanels[p].target - PCALL_slidecoord(p); };
    EXPECT_EQ(gap(PANEL_SITUATION), -r.across) << r.w;
    EXPECT_EQ(gap(PANEL_HEADER), -r.across);
    EXPECT_EQ(gap(PANEL_DEFFORMATION), -r.updown);
    EXPECT_EQ(gap(PANEL_DEFPLAY), -r.updown);
    EXPECT_EQ(gap(PANEL_OFFFORMATION), r.updown);
    EXPECT_EQ(gap(PANEL_OFFPLAY), r.updown);
    EXPECT_EQ(gap(PANEL_OFFWAIT), r.waiting);
    EXPECT_EQ(gap(PANEL_DEFWAIT), -r.waiting);
    // Closing and running on to state 0 lets the next row open afresh, so that its targets are
    // worked out from the new screen size.
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
}

// Before each frame spent in state 2 at least one panel must still be away from its target. The
// frame that brings the last panel home must therefore also be the one that moves on to state 3,
// with no idle frame between.
TEST_F(PlayCall, SlideInEndsOnlyWhenEveryPanelIsHome) {
  frameticks = 15;
  pcallstate = 1;
  PCALL_frame();
  ASSERT_EQ(pcallstate, 2);
  int frames = 0;
  while (pcallstate == 2 && frames < 100) {
    // The slide coordinate is looked up by panel number, so the number is recovered from the
    // element's address within pcallpanels.
    const bool home = std::all_of(std::begin(pcallpanels), std::end(pcallpanels), [&](const PcallPanel& p) {
      return PCALL_slidecoord(static_cast<int>(&p - pcallpanels)) == p.target;
    });
    EXPECT_FALSE(home);
    PCALL_frame();
    frames++;
  }
  EXPECT_EQ(pcallstate, 3);
  for (int p = 0; p < PCALL_PANELS; p++) EXPECT_EQ(PCALL_slidecoord(p), PCALL_restingposition(p)) << p;
  // At one tick a frame the same slide takes fifteen times as many frames.
  pcallstate = 5;
  ASSERT_GT(runto(0), 0);
  frameticks = 1;
  pcallstate = 1;
  PCALL_frame();
  const int slow = runto(3);
  // The bound is ten times rather than the full fifteen, which leaves room for the whole-pixel
  // steps and for a last frame at 15 ticks that is not used up.
  EXPECT_GT(slow, 10 * frames);
}

// The delay is a base plus the draw. The quick flag gives base 60 and wins over the clock flags
// (60 + 179 = 239). Both clock flags with at least 14 seconds left give 630. The remaining rows
// give 270, among them both flags at 13 seconds, so 13 and 14 pin the limit from both sides.
TEST_F(PlayCall, DecisionTimeOfAComputerOffense) {
  struct Row {
    const char* name;
    std::uint32_t flags;
    std::uint16_t clock;
    std::uint32_t draw;
    int expect;
  } rows[] = {
      {"quick, low draw", 1u << 5, 300, 0, 60},
      {"quick, high draw", 1u << 5 | 0x1200, 300, 179, 239},
      {"both clock flags", 0x1200, 14, 0, 630},
      {"both clock flags, high draw", 0x1200, 300, 179, 809},
      {"13 seconds left", 0x1200, 13, 0, 270},
      {"clock runs only", 0x200, 300, 179, 449},
      {"neither", 0, 300, 5, 275},
  };
  for (const Row& r : rows) {
    playflags = r.flags;
    clockseconds = r.clock;
    SYS_scriptrandrange({r.draw});
    PCALL_decisiontime();
    EXPECT_EQ(pcalldelay, r.expect) << r.name;
    EXPECT_EQ(SYS_scriptedleft(), 0u) << r.name;
  }
  // A person's offense, and a reopening after the pause, draw nothing.
  person(PCALL_OFFENSE);
  // The one scripted draw serves as a marker: if it is still there after the opening frame, no
  // decision time was drawn.
  SYS_scriptrandrange({7});
  pcallstate = 1;
  PCALL_frame();
  EXPECT_EQ(SYS_scriptedleft(), 1u);
}

// A down of -1 means a kick: the lists change from 1 to 2 and the countdown shows '-', which keeps
// it from running. PF_SAFETYKICK matters just at a kick, where it gives the defense list 0; on
// fourth down the same flag changes nothing.
TEST_F(PlayCall, TopListsAndCountdownDigit) {
  struct Row {
    std::int16_t down;
    std::uint32_t flags;
    int offensetop, defensetop;
    char digit;
  } rows[] = {{1, 0, 1, 1, '5'}, {4, PF_SAFETYKICK, 1, 1, '5'}, {-1, 0, 2, 2, '-'}, {-1, PF_SAFETYKICK, 2, 0, '-'}};
  for (const Row& r : rows) {
    down = r.down;
    playflags = r.flags;
    // A value that no row expects, so the check fails if the opening leaves the digit unwritten.
    pcallcountdigit = 'x';
    pcallstate = 1;
    PCALL_frame();
    EXPECT_EQ(pcallselect[PCALL_OFFENSE].toplist, r.offensetop) << r.down;
    EXPECT_EQ(pcallselect[PCALL_DEFENSE].toplist, r.defensetop) << r.down;
    EXPECT_EQ(pcallcountdigit, r.digit) << r.down;
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
  // Practice with KICK RETURN or KICK OFF opens every call as a kick-off.
  FE_gamemode = FEMODE_PRACTICE;
  for (std::uint8_t control : {2, 3}) {
    practicesettings.side = control;
    // Set again for each side, since the opening frame itself overwrites the down with -1.
    down = 2;
    pcallstate = 1;
    PCALL_frame();
    EXPECT_EQ(down, -1);
    EXPECT_EQ(pcallcountdigit, '-');
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
}

// Stages at the start (outside the network game, where every machine is
// its own host).
TEST_F(PlayCall, StagesAtTheStart) {
  // The pairs are indexed by side number, defense first and offense second. In the stage columns a
  // person's side starts at 1, a computer's at 2, and practice starts both at 0. A reopening takes
  // the saved stages back instead, while a fresh opening ignores them, as the two-persons row
  // shows with 4 saved and 1 expected.
  struct Row {
    const char* name;
    bool practice;
    std::uint16_t mode;
    bool reopen;
    bool personoffense, persondefense;
    std::uint16_t saved[2];
    std::uint8_t stage[2], config[2], shown[2];
  } rows[] = {
      {"person offense", false, 0, false, true, false, {1, 1}, {2, 1}, {2, 1}, {0, 1}},
      {"person defense", false, 0, false, false, true, {1, 1}, {1, 2}, {1, 2}, {1, 0}},
      {"two persons", false, 0, false, true, true, {4, 4}, {1, 1}, {1, 1}, {1, 1}},
      {"computers", false, 0, false, false, false, {1, 1}, {2, 2}, {2, 2}, {0, 0}},
      {"reopen", false, 0, true, true, false, {2, 4}, {2, 4}, {2, 4}, {0, 1}},
      {"practice", true, 0, false, true, false, {1, 1}, {0, 0}, {0, 0}, {0, 1}},
      {"play editor", true, 1, false, true, false, {1, 1}, {0, 0}, {0, 0}, {1, 1}},
      {"practice reopen", true, 2, true, true, false, {4, 1}, {4, 1}, {4, 1}, {1, 1}},
  };
  for (const Row& r : rows) {
    // Removes the persons of the row before. COACH_findhumans has to come after the new ones are
    // seated, because PCALL_initstages is called directly here, without the opening frame around
    // it.
    matchcontrollers[0] = 0xFF;
    if (r.personoffense) person(PCALL_OFFENSE);
    if (r.persondefense) person(PCALL_DEFENSE);
    COACH_findhumans();
    FE_gamemode = r.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    practicemode = r.mode;
    // The state tells PCALL_initstages which opening this is: 4 means coming back from the pause,
    // 1 means a new play call.
    pcallstate = r.reopen ? 4 : 1;
    pcallsavedstage[0] = r.saved[0];
    pcallsavedstage[1] = r.saved[1];
    PCALL_initstages();
    for (int s = 0; s < 2; s++) {
      EXPECT_EQ(pcallselect[s].stage, r.stage[s]) << r.name << " side " << s;
      EXPECT_EQ(pcallselect[s].configstage, r.config[s]) << r.name << " side " << s;
      EXPECT_EQ(pcallselect[s].windowshown, r.shown[s]) << r.name << " side " << s;
    }
  }
  pcallstate = 0;
}

// A side opens either on its formations or directly on its plays, and exactly the matching panel
// is shown. Arcade style opens both sides on plays, even at a kick-off. Otherwise just a computer
// offense on a down does so, as its formation is already chosen.
TEST_F(PlayCall, WindowChoicesAtTheStart) {
  struct Row {
    const char* name;
    std::uint16_t style;
    std::int16_t down;
    bool personoffense;
    bool offenseplay, defenseplay;  // opens in play mode
  } rows[] = {
      {"computer offense on a down", 0, 1, false, true, false},
      {"computer offense at a kick-off", 0, -1, false, false, false},
      {"person offense", 0, 1, true, false, false},
      {"arcade", 1, 1, true, true, true},
      {"arcade at a kick-off", 1, -1, false, true, true},
  };
  for (const Row& r : rows) {
    matchcontrollers[0] = 0xFF;
    if (r.personoffense) person(PCALL_OFFENSE);
    gamestyle = r.style;
    down = r.down;
    pcallstate = 1;
    PCALL_frame();
    // In side order, defense at 0 and offense at 1, the reverse of the order in the rows above.
    const bool play[2] = {r.defenseplay, r.offenseplay};
    const int playpanel[2] = {PANEL_DEFPLAY, PANEL_OFFPLAY}, formpanel[2] = {PANEL_DEFFORMATION, PANEL_OFFFORMATION};
    for (int s = 0; s < 2; s++) {
      EXPECT_EQ(!PCALL_formationmode(s), play[s]) << r.name << " side " << s;
      EXPECT_EQ(pcallpanels[playpanel[s]].shown, play[s]) << r.name << " side " << s;
      EXPECT_EQ(pcallpanels[playpanel[s]].visible, play[s]) << r.name << " side " << s;
      EXPECT_EQ(pcallpanels[formpanel[s]].shown, !play[s]) << r.name << " side " << s;
    }
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
}

TEST_F(PlayCall, PracticeSideWithoutAChoiceIsDoneAtOnce) {
  person(PCALL_OFFENSE);
  FE_gamemode = FEMODE_PRACTICE;
  practicenochoice[PCALL_DEFENSE] = 1;
  pcallstate = 1;
  PCALL_frame();
  const PlaySelect& d = pcallselect[PCALL_DEFENSE];
  EXPECT_EQ(d.stage, PS_DONE);
  EXPECT_EQ(d.windowshown, 0);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 0);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], 0);
  // Compares addresses: the team must point at the book's own record of play 0. The defense is
  // side 0 of play calling but its plays come from book 1, so side and book numbers must not be
  // mixed up.
  EXPECT_EQ(matchteams[defenseteam].playrecord, PBOOK_play(1, 0).data());
  for (int p : {PANEL_DEFPLAY, PANEL_DEFFORMATION, PANEL_OFFWAIT}) EXPECT_FALSE(pcallpanels[p].visible) << p;
  EXPECT_FALSE(pcalllistframe[PCALL_DEFENSE].visible);
  // The offense chooses alone; the defense is never forced.
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].windowshown, 1);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_NONE);
}

// Whole play calls, frame by frame.
TEST_F(PlayCall, StateWalks) {
  struct Row {
    const char* name;
    bool personoffense, persondefense;
    std::int16_t down;
    std::uint32_t flags;
    int offensechooses, defensechooses;  // frame of a person's choice (0 never)
    int closeframe;                      // the frame whose input closes (0: any)
    bool sound;
  } rows[] = {
      // Draw 100: the offense finishes at tick 371 (731 in a hurry-up with
      // time left), the defense with it; the slide-in takes some 50 frames.
      {"computer against computer", false, false, 1, 0, 0, 0, 375, true},
      {"computer kick-off", false, false, -1, 0, 0, 0, 375, false},
      {"person offense against the computer", true, false, 1, 0, 80, 0, 0, true},
      // A computer offense closes once the person's defense has chosen...
      {"computer offense against a person", false, true, 1, 0, 0, 80, 0, true},
      // ... except in a hurry-up, where it waits for its decision time.
      {"hurry-up", false, true, 1, 0x1200, 0, 80, 780, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    matchcontrollers[0] = 0xFF;
    if (r.personoffense) person(PCALL_OFFENSE);
    if (r.persondefense) person(PCALL_DEFENSE);
    down = r.down;
    playflags = r.flags;
    clockseconds = 300;
    // Clears the plays of the row before, so no side enters this call with a choice left over.
    pcallplay[0] = pcallplay[1] = PCALL_NONE;
    int closedat = 0;
    SYS_scriptrandrange({100});
    pcallstate = 1;
    const std::vector<int> seen = walk(2000, [&](int f) {
      // Keeps the first frame at which the hook sees state 5. The later frames of the closing must
      // not overwrite it.
      if (pcallstate == 5 && !closedat) closedat = f;
      for (int side : {PCALL_OFFENSE, PCALL_DEFENSE}) {
        const int at = side == PCALL_OFFENSE ? r.offensechooses : r.defensechooses;
        if (at) CTRL_setbuttons(PCALL_controller(side) & 0x3F, choosing(side, f - at));
      }
    });
    EXPECT_EQ(seen, FULLCYCLE);
    if (r.closeframe) {
      // A wide margin, because the expected frame is a round figure for decision time and slide-in
      // together. Rows without a frame just have to close before frame 200, well ahead of the 370
      // ticks that a computer offense would take with draw 100.
      EXPECT_LE(std::abs(closedat - r.closeframe), 60) << closedat;
    }
    if (!r.closeframe) {
      EXPECT_LT(closedat, 200);
    }
    EXPECT_EQ(pcallselect[0].stage, PS_DONE);
    EXPECT_EQ(pcallselect[1].stage, PS_DONE);
    EXPECT_EQ(pcallsavedstage[0], PS_DONE);
    EXPECT_EQ(pcallclosesound, r.sound ? 1 : 0);
    EXPECT_EQ(gaudcallphase, r.sound ? 1 : 0);
    EXPECT_FALSE(PCALL_screenup());
    EXPECT_EQ(pcallclosing, 1);
    // Both marks outlive the call, so they are cleared by hand; otherwise the next row could pass
    // its checks on the values left by this one.
    pcallclosing = 0;
    gaudcallphase = 0;
  }
}

TEST_F(PlayCall, ComputerOffenseFinishesWhenItsTimeRunsOutAndTheDefenseInTheSameFrame) {
  soundrec::RecordingSound sound;
  SYS_scriptrandrange({100});  // 370 ticks
  pcallstate = 1;
  int offensedone = 0, defensedone = 0;
  // The frame limit keeps a call that never closes from hanging the test; both frame numbers then
  // stay 0 or differ, and the checks below catch it.
  for (int f = 1; f <= 1000 && pcallstate != 5; f++) {
    PCALL_frame();
    if (!offensedone && pcallselect[PCALL_OFFENSE].stage == PS_DONE) offensedone = f;
    if (!defensedone && pcallselect[PCALL_DEFENSE].stage == PS_DONE) defensedone = f;
  }
  ASSERT_GT(offensedone, 0);
  EXPECT_EQ(offensedone, defensedone);
  // The computer's browsing moved the cursors meanwhile (the cursor sound).
  const auto calls = sound.texts();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AUD_playeffectat 37 110 63488 0"), calls.end());
}

// The request just sets state 4; the next PCALL_frame takes the screen down, runs the menu and
// then looks at the state again. If the menu has set 5, that same frame ends at 0. Otherwise it
// comes back at 3 with the digit and both stages kept and the panels already at rest, without a
// second slide-in.
TEST_F(PlayCall, PauseAndReopen) {
  struct Row {
    const char* name;
    bool menuends;
    std::uint8_t practice;
    int kind;
  } rows[] = {{"pause menu returns", false, 0, 1}, {"pause menu ends play calling", true, 0, 1},
              {"practice pause", false, 1, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    matchcontrollers[0] = 0xFF;
    person(PCALL_DEFENSE);
    FE_gamemode = r.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    pcallstate = 1;
    ASSERT_GT(runto(3), 0);
    pcallcountdigit = '3';
    const std::uint8_t stages[2] = {pcallselect[0].stage, pcallselect[1].stage};
    // Starts as true so that the check below also fails if the menu is never run.
    bool upduringmenu = true;
    playcallmenuhook = [&](int, int) {
      upduringmenu = PCALL_screenup();
      if (r.menuends) pcallstate = 5;
    };
    const IgmRoutines saved = igmroutines;
    igmroutines.runpausemenu = playcallmenu;
    playcallmenus.clear();
    PCALL_pauserequest(1, false);
    EXPECT_EQ(pcallstate, 4);
    PCALL_frame();
    EXPECT_FALSE(upduringmenu);
    const auto calls = playcallmenus;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IGM_runpausemenu " + std::to_string(r.kind) + " 1"), calls.end());
    if (r.menuends) {
      EXPECT_EQ(pcallstate, 0);
      EXPECT_FALSE(PCALL_screenup());
    } else {
      EXPECT_EQ(pcallstate, 3);
      EXPECT_TRUE(PCALL_screenup());
      EXPECT_EQ(pcallcountdigit, '3');
      EXPECT_EQ(pcallselect[0].stage, stages[0]);
      EXPECT_EQ(pcallselect[1].stage, stages[1]);
      // In practice the situation bar rests at x -50, beside the side panels.
      for (int p = 0; p < PCALL_PANELS; p++)
        EXPECT_EQ(PCALL_slidecoord(p), p == PANEL_SITUATION && r.practice ? -50 : PCALL_restingposition(p)) << p;
      pcallstate = 5;
      ASSERT_GT(runto(0), 0);
    }
    // The hook refers to this row's locals, so it is dropped before they end, and the real menu
    // routines are put back.
    playcallmenuhook = nullptr;
    igmroutines = saved;
  }
}

TEST_F(PlayCall, ReopeningShowsTheWaitingPanelOfTheSideThatIsDone) {
  person(PCALL_OFFENSE);
  person(PCALL_DEFENSE);
  pcallstate = 1;
  ASSERT_GT(runto(3), 0);
  // Set by hand between the opening and the pause, so the waiting panel can come from nothing but
  // the stage that the reopening restores.
  pcallselect[PCALL_OFFENSE].stage = PS_DONE;
  PCALL_pauserequest(0, false);
  PCALL_frame();
  ASSERT_EQ(pcallstate, 3);
  EXPECT_TRUE(pcallpanels[PANEL_OFFWAIT].visible);
  EXPECT_FALSE(pcallpanels[PANEL_OFFPLAY].visible);
  EXPECT_FALSE(pcallpanels[PANEL_OFFFORMATION].visible);
  EXPECT_FALSE(pcallpanels[PANEL_DEFWAIT].visible);
  EXPECT_TRUE(pcallpanels[PANEL_DEFFORMATION].visible);
  EXPECT_TRUE(pcalllistframe[PCALL_DEFENSE].visible);
}

// With no screen to slide out, state 5 drops to 0 in a single frame. In practice the close also
// sets bit 0 of practicestate and puts 25 on the play clock; in a plain game the 7 must stay as it
// is.
TEST_F(PlayCall, CloseWhileTheScreenIsNotUp) {
  for (std::uint8_t practice : {0, 1}) {
    FE_gamemode = practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    practicestate = 0;
    playclock = 7;
    pcallstate = 5;
    PCALL_frame();
    EXPECT_EQ(pcallstate, 0);
    EXPECT_EQ(practicestate & 1, practice);
    EXPECT_EQ(playclock, practice ? 25 : 7);
  }
}

TEST_F(PlayCall, ExitWithTheScreenUpClosesItAndLeavesTheModuleReady) {
  pcallstate = 1;
  ASSERT_GT(runto(3), 0);
  EXPECT_TRUE(pcalllistframe[PCALL_OFFENSE].exists);
  // Leaving drops the scratch bitmaps as well as the screen, so PCALL_init has to run again before
  // the next call can have them.
  PCALL_exit();
  EXPECT_EQ(pcallstate, 0);
  EXPECT_FALSE(PCALL_screenup());
  EXPECT_EQ(pcallthumbbits, nullptr);
  PCALL_init();
  EXPECT_NE(pcallthumbbits, nullptr);
  EXPECT_NE(pcalllabelbits, nullptr);
  pcallstate = 1;
  SYS_scriptrandrange({0});
  EXPECT_EQ(walk(), FULLCYCLE);
}

TEST_F(PlayCall, WithoutScratchBitmapsPlayCallingStillWorks) {
  PCALL_exit();
  // PCALL_exit comes first, so the bitmaps are given up while their heap still exists. At the end
  // the order is turned round: the heap returns before PCALL_init, which then can get its bitmaps
  // again.
  GMEM_shutdown();  // no heap: the bitmaps cannot be had
  PCALL_init();
  EXPECT_EQ(pcallthumbbits, nullptr);
  EXPECT_NE(diagnostics.find("PCALL_init"), std::string::npos);
  pcallstate = 1;
  EXPECT_EQ(walk(), FULLCYCLE);
  PCALL_exit();
  GMEM_init(&gmemheap0);
  PCALL_init();
}

// The peer's pause opens the paused state only over a screen that is up;
// otherwise the pause menu runs alone and play calling stays as it was.
TEST_F(PlayCall, PeerPause) {
  // A screen that is up is not enough: in state 6, already closing, the flag is set and yet the
  // pause menu runs alone and the state stays 6. Where the menu does run alone, it runs inside the
  // request itself, as no frame is stepped here.
  struct Row {
    int state;
    bool up;
    int after;
    bool menualone;
  } rows[] = {{0, false, 0, true}, {1, false, 1, true}, {3, true, 4, false}, {6, true, 6, true}};
  const IgmRoutines saved = igmroutines;
  igmroutines.runpausemenu = playcallmenu;
  for (const Row& r : rows) {
    pcallstate = r.state;
    pcallselect[0].flags = r.up ? PSF_UP : 0;
    playcallmenus.clear();
    PCALL_pauserequest(1, true);
    EXPECT_EQ(pcallstate, r.after) << r.state;
    const auto calls = playcallmenus;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "IGM_runpausemenu 1 1") != calls.end(), r.menualone) << r.state;
  }
  igmroutines = saved;
  pcallstate = 0;
  pcallselect[0].flags = 0;
  // The local request only pauses an active screen.
  pcallstate = 2;
  PCALL_pauserequest(0, false);
  EXPECT_EQ(pcallstate, 2);
  pcallstate = 0;
}

// The digits fit a count that turns when it falls below zero and then has 59 added, keeping the
// overshoot. At 15 ticks, 90 reaches -15 in frame 7 and becomes 44, which reaches -1 in frame 10
// and becomes 58, which lasts until frame 14. One frame after the digit turns 0 the defense is
// closed with no play.
TEST_F(PlayCall, CountdownTiming) {
  struct Row {
    std::uint32_t ticks;
    int steps[5];  // frames at which the digit turns 4, 3, 2, 1, 0
  } rows[] = {{1, {91, 150, 209, 268, 327}}, {15, {7, 10, 14, 18, 22}}};
  for (const Row& r : rows) {
    frameticks = r.ticks;
    // The countdown is the defense's and runs once the offense is done, so the stages are set to
    // that moment directly. The 5 below is a play under the cursor that the forced close has to
    // wipe.
    pcallselect[PCALL_OFFENSE].stage = PS_DONE;
    pcallselect[PCALL_DEFENSE].stage = PS_PERSON;
    pcallplay[PCALL_DEFENSE] = 5;
    pcallcountdigit = '5';
    pcallcountdown = 90;
    std::vector<int> turned;
    int forced = 0;
    char last = '5';
    for (int f = 1; f <= 400 && !forced; f++) {
      PCALL_defenseclock();
      if (pcallcountdigit != last) turned.push_back(f);
      last = pcallcountdigit;
      if (pcallselect[PCALL_DEFENSE].stage == PS_DONE) forced = f;
    }
    EXPECT_EQ(turned, std::vector<int>(std::begin(r.steps), std::end(r.steps))) << r.ticks;
    EXPECT_EQ(forced, r.steps[4] + 1) << r.ticks;
    EXPECT_EQ(pcallplay[PCALL_DEFENSE], PCALL_NONE);
    EXPECT_EQ(pcallformation[PCALL_DEFENSE], PCALL_NONE);
  }
}

TEST_F(PlayCall, CountdownNeverForcesInPracticeNorRunsAtKicksNorUndoesAChoice) {
  FE_gamemode = FEMODE_PRACTICE;
  pcallselect[PCALL_OFFENSE].stage = PS_DONE;
  pcallselect[PCALL_DEFENSE].stage = PS_PERSON;
  pcallcountdigit = '0';
  PCALL_defenseclock();
  EXPECT_EQ(pcallcountdigit, '5');
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_PERSON);
  FE_gamemode = FEMODE_PLAIN;
  pcallcountdigit = '-';
  pcallcountdown = 3;
  PCALL_defenseclock();
  EXPECT_EQ(pcallcountdigit, '-');
  EXPECT_EQ(pcallcountdown, 3);
  // A defense that chose in this very frame keeps its play.
  pcallcountdigit = '0';
  pcallselect[PCALL_DEFENSE].stage = PS_DONE;
  pcallplay[PCALL_DEFENSE] = 2;
  PCALL_defenseclock();
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 2);
  // The clocks stop once the offense has chosen; the game clock runs again
  // at the close.
  pcallselect[PCALL_DEFENSE].stage = PS_PERSON;
  pcallcountdigit = '5';
  playflags = PF_GAMECLOCK;
  // The mark goes to 1 when the running game clock is stopped, and PCALL_closed uses it to set the
  // flag again.
  pcallclockmark = 0;
  PCALL_defenseclock();
  EXPECT_EQ(playflags & PF_GAMECLOCK, 0u);
  EXPECT_EQ(pcallclockmark, 1);
  PCALL_closed();
  EXPECT_NE(playflags & PF_GAMECLOCK, 0u);
}

// The first draw picks the button and the second sets the wait until the next press: 20 leaves 55
// in pcallbrowse, 35 more than the draw. In the defense's rows draw 4 selects while on formations
// but goes back while on plays.
TEST_F(PlayCall, AutobuttonsWithInjectedDraws) {
  struct Row {
    int side;
    bool formation;
    std::uint32_t draw;
    std::uint32_t button;
  } rows[] = {
      {1, false, 0, PAD_UP},   {1, true, 1, PAD_DOWN},  {0, true, 0, PAD_UP},      {0, true, 1, PAD_DOWN},
      {0, true, 2, PAD_LEFT},  {0, true, 3, PAD_RIGHT}, {0, true, 4, SELECT},      {0, true, 6, SELECT},
      {0, false, 2, PAD_LEFT}, {0, false, 4, BACK},
  };
  for (const Row& r : rows) {
    pcallselect[r.side].flags = r.formation ? PSF_FORMATION : 0;
    pcallbrowse[r.side] = 0;
    SYS_scriptrandrange({r.draw, 20});
    EXPECT_EQ(PCALL_autobuttons(r.side), r.button) << r.side << " " << r.draw;
    EXPECT_EQ(pcallbrowse[r.side], 55);
  }
  // Presses come 61 ticks after the start, none at kicks.
  pcallbrowse[0] = 60;
  int pressed = 0;
  for (int f = 1; f <= 61 && !pressed; f++)
    if (PCALL_autobuttons(0)) pressed = f;
  EXPECT_EQ(pressed, 61);
  // At a kick nothing is pressed although the wait is over, and the draw left in the script shows
  // that none was taken. The empty script afterwards keeps that draw from reaching later code.
  down = -1;
  pcallbrowse[0] = 0;
  SYS_scriptrandrange({0});
  EXPECT_EQ(PCALL_autobuttons(0), 0u);
  EXPECT_EQ(SYS_scriptedleft(), 1u);
  SYS_scriptrandrange({});
}

// The ten places are the page before (0 to 2), the page shown (3 to 5), the page after (6 to 8)
// and the first play of the one beyond (9). A short last page is filled up with its last play, and
// pages wrap round. With 4 plays at page 0 that gives 3 3 3, then 0 1 2, then 3 3 3, then 0.
TEST_F(PlayCall, FillPageWrapsAndPads) {
  struct Row {
    int list, pagestart;
    std::vector<int> expect;
  } rows[] = {
      {10, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 1 play
      {11, 0, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0}},  // 2
      {5, 0, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},   // 3
      {12, 0, {3, 3, 3, 0, 1, 2, 3, 3, 3, 0}},  // 4
      {12, 3, {0, 1, 2, 3, 3, 3, 0, 1, 2, 3}},
      {9, 0, {6, 6, 6, 0, 1, 2, 3, 4, 5, 6}},   // 7
      {9, 6, {3, 4, 5, 6, 6, 6, 0, 1, 2, 3}},
  };
  for (const Row& r : rows) {
    for (int side : {0, 1}) {
      pcallselect[side].playlist = static_cast<std::uint16_t>(r.list);
      pcallselect[side].pagestart = static_cast<std::uint16_t>(r.pagestart);
      PCALL_fillpage(side);
      const PbookMenuEntry* base = PBOOK_menulist(PCALL_bookside(side), r.list).data();
      std::vector<int> got;
      // The entries point into the book's own list, so subtracting its start gives the play's
      // index; -1 stands for an empty place.
      for (const PbookMenuEntry* e : pcallvisible[side]) got.push_back(e ? static_cast<int>(e - base) : -1);
      EXPECT_EQ(got, r.expect) << "list " << r.list << " page " << r.pagestart << " side " << side;
    }
  }
  // An empty list leaves no entries.
  pcallselect[0].playlist = 4;
  PCALL_fillpage(0);
  for (const PbookMenuEntry* e : pcallvisible[0]) EXPECT_EQ(e, nullptr);
}

// PCALL_findset searches the set list that is current, so the answer depends on it: formation 0 is
// at place 1 in list 6 but at 0 in list 8, which the opening switches to for group 2. A formation
// found nowhere, such as 77, falls back to the first place.
TEST_F(PlayCall, CursorLookups) {
  struct Row {
    std::uint16_t formation;
    int group, set;
  } rows[] = {{0, 2, 1}, {1, 1, 0}, {77, 0, 0}};
  for (const Row& r : rows) {
    pcallselect[1].toplist = 1;
    pcallselect[1].setlist = 6;
    pcallformation[1] = r.formation;
    EXPECT_EQ(PCALL_findgroup(1), r.group) << r.formation;
    EXPECT_EQ(PCALL_findset(1), r.set) << r.formation;
  }
  // A computer offense opens with its cursors on its chosen formation.
  pcallformation[1] = 0;
  down = 1;
  pcallstate = 1;
  PCALL_frame();
  EXPECT_EQ(pcallselect[1].formcursor, 2);
  EXPECT_EQ(pcallselect[1].setlist, 8);
  EXPECT_EQ(pcallselect[1].setcursor, 0);
  EXPECT_EQ(pcallselect[1].playlist, 10);
}

// Indexes 3 to 5, the places of the page shown, get one mode and those outside it another, so 2,
// 3, 5 and 6 test both edges. A pass script has its own pair, 2 and 5, against 0 and 4 for the
// rest. An empty script at index 3 counts as no pass.
TEST(PlayCallText, PlayTextModes) {
  const std::vector<std::uint8_t> pass = pbookfix::script(0, 0x2005, {}, {});
  const std::vector<std::uint8_t> run = pbookfix::script(0, 0xC000, {}, {});
  const std::vector<std::uint8_t> other = pbookfix::script(0, 0x6000, {}, {});
  struct Row {
    const std::vector<std::uint8_t>* script;
    int index, mode;
  } rows[] = {{&pass, 3, 2}, {&pass, 5, 2}, {&pass, 2, 5}, {&pass, 6, 5}, {&run, 4, 0},
              {&run, 0, 4}, {&other, 3, 0}, {&other, 9, 4}};
  for (const Row& r : rows) EXPECT_EQ(PCALL_playtextmode(*r.script, r.index), r.mode) << r.index;
  EXPECT_EQ(PCALL_playtextmode({}, 3), 0);
}

// Three slots of 128 at steps of 138 span 2 * 138 + 128 = 404, exactly the width of the list
// frame, and they start 17 below its top. Practice moves the whole group 50 to the left.
// PCALL_makeboxes places the frames but leaves the list frame hidden.
TEST_F(PlayCall, FramesOfEachSide) {
  struct Row {
    std::uint8_t practice;
    int side;
    std::int16_t x, listy, sloty;
  } rows[] = {{0, 1, 172, 286, 303}, {0, 0, 172, 61, 78}, {1, 1, 122, 286, 303}};
  for (const Row& r : rows) {
    FE_gamemode = r.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    PCALL_makeboxes(r.side);
    const PcallBox& l = pcalllistframe[r.side];
    EXPECT_EQ((std::vector<int>{l.x, l.y, l.w, l.h, l.visible}), (std::vector<int>{r.x, r.listy, 404, 143, 0}));
    for (int i = 0; i < 3; i++) {
      const PcallBox& b = pcallslotframe[r.side][i];
      EXPECT_EQ((std::vector<int>{b.x, b.y, b.w, b.h}), (std::vector<int>{r.x + 138 * i, r.sloty, 128, 91}));
    }
  }
  // Frames show only while the window may be shown.
  pcallselect[0].windowshown = 0;
  PCALL_showframes(0, 2);
  EXPECT_FALSE(pcalllistframe[0].visible);
  pcallselect[0].windowshown = 1;
  // Slot frames are numbered from one in these calls and from zero in the array: 3 shows slot 2,
  // and 1 below hides slot 0.
  PCALL_showframes(0, 3);
  EXPECT_TRUE(pcallslotframe[0][2].visible);
  EXPECT_FALSE(pcalllistframe[0].visible);
  PCALL_showframes(0, 4);
  EXPECT_FALSE(pcalllistframe[0].visible);
  PCALL_hideframes(0, 1);
  EXPECT_FALSE(pcallslotframe[0][0].visible);
}

}  // namespace

namespace {

// A side without menu lists (its book refused) closes with no play and the
// play call goes on for the other side.
TEST_F(PlayCall, ASideMeetingAnEmptyListClosesWithNoPlay) {
  pbookfix::Book k = twobook();
  k.fixed[0] = 5;  // refused: the defense's book serves no lists
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(k.bytes(), 1, 1, 1);
  ASSERT_EQ(PBOOK_state(1), PbookState::Refused);
  person(PCALL_DEFENSE);
  pcallplay[PCALL_DEFENSE] = 3;
  pcallstate = 1;
  PCALL_frame();
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], PCALL_NONE);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], PCALL_NONE);
  for (const PbookMenuEntry* e : pcallvisible[PCALL_DEFENSE]) EXPECT_EQ(e, nullptr);
  EXPECT_NE(diagnostics.find("empty menu list"), std::string::npos);
  SYS_scriptrandrange({0});
  // One frame has already been stepped, so this walk does not begin at state 1 and cannot be
  // compared with FULLCYCLE; it just has to end at 0.
  const std::vector<int> rest = walk();
  EXPECT_EQ(rest.back(), 0);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_DONE);
}

}  // namespace
