// The line-up of a practice play on a field of 22 players: with a restart
// pending the practice choices (a hidden side's as 0) become the play
// selection's chosen plays and formations and no play call opens; without
// one the play call opens as in a game, called by the practising person.
// The teams line up in the practice formations, the camera focus and the
// play editor's assignments follow the practice, the ruling's next play
// after a practice play and the practice marker at a change of ends. And
// the match start's practice step frees the practice spot and the choices.
#include <gtest/gtest.h>

#include <cstring>

#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/createpanel.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playselect.h"
#include "match/practiceframe.h"
#include "match/replay.h"
#include "render/objects.h"
#include "sim/ai.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/matchflow_reset.h"
#include "tests/support/playbook_fixture.h"
#include "ui/pointer.h"

namespace {

class PracticeLineUp : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    tidy();
  }
  void TearDown() override {
    tidy();
    SimTest::TearDown();
  }
  // The team blocks too: a book an earlier test freed may still be named
  // by their play pointers, which the line-up reads.
  static void tidy() {
    MATCHTEAM_reset();
    matchflowtest::resetflow();
    GAME_resetpractice();
    FE_gamemode = 0;
    practicemode = 0;
    offensehidden = defensehidden = 0;
    practicex = practicey = 0;
    practicemarker = nullptr;
    pcallstate = 0;
    pcallpracticecontroller = 0;
    coachcaptains[0] = coachcaptains[1] = 0;
    std::memset(matchcontrollers, 0, sizeof matchcontrollers);
    matchcontrollers[0] = 0xFF;
    std::memset(controllerteam, 0, sizeof controllerteam);
    PCALL_resetpanel();
    PTR_reset();
    for (int s = 0; s < PCALL_SIDES; s++) pcallplay[s] = pcallformation[s] = 0xFFFF;
    ruling = PlayRuling{};
  }
};

TEST_F(PracticeLineUp, ARestartPendingBringsThePracticeChoicesInsteadOfAPlayCall) {
  struct Case {
    const char* what;
    std::uint8_t flags;
    std::uint8_t offhidden, defhidden;
    std::uint8_t stage;                   // the play-calling stage after the line-up
    std::uint16_t offplay, offformation;  // the selection's, side 1
    std::uint16_t defplay, defformation;  // side 0
  };
  const Case cases[] = {
      {"both sides chosen", PRF_RESTARTPENDING, 0, 0, 0, 0x2003, 4, 7, 8},
      {"the offense off the field", PRF_RESTARTPENDING, 1, 0, 0, 0, 0, 7, 8},
      {"the defense off the field", PRF_RESTARTPENDING, 0, 1, 0, 0x2003, 4, 0, 0},
      {"no restart pending: the play call opens", 0, 0, 0, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = 11;
    practiceflags = c.flags;
    offensehidden = c.offhidden;
    defensehidden = c.defhidden;
    practicechoices[PRC_OFFPLAY] = 0x2003;  // flipped
    practicechoices[PRC_OFFFORMATION] = 4;
    practicechoices[PRC_DEFPLAY] = 7;
    practicechoices[PRC_DEFFORMATION] = 8;
    down = 1;
    clockseconds = 300;
    GAME_lineup();
    EXPECT_EQ(pcallstate, c.stage);
    if (c.stage == 0) {
      EXPECT_EQ(pcallplay[1], c.offplay);
      EXPECT_EQ(pcallformation[1], c.offformation);
      EXPECT_EQ(pcallplay[0], c.defplay);
      EXPECT_EQ(pcallformation[0], c.defformation);
    }
  }
}

// Choices left at -1 reach the selection as "no choice".
TEST_F(PracticeLineUp, ChoicesNotMadeReadAsNoChoice) {
  practicechoices[PRC_DEFPLAY] = 9;
  GAME_practicechoose();
  EXPECT_EQ(pcallplay[1], 0xFFFF);
  EXPECT_EQ(pcallformation[1], 0xFFFF);
  EXPECT_EQ(pcallplay[0], 9);
  EXPECT_EQ(pcallformation[0], 0xFFFF);
}

TEST_F(PracticeLineUp, AMatchStartInPracticeFreesTheSpotAndTheChoices) {
  practicex = 5 << 16;
  practicey = 0;
  practicechoices[PRC_OFFPLAY] = 2;
  EXPECT_FALSE(OFF_practicespotfree());
  GAME_practicestart();
  EXPECT_TRUE(OFF_practicespotfree());
  for (std::int16_t c : practicechoices) EXPECT_EQ(c, -1);
}

// The play call the line-up opens in practice belongs to the practising
// person: his controller word becomes the human control word of the side
// his practice kind names, whoever the match controller list seats there.
// Outside practice the words are the ones the controller list gives.
TEST_F(PracticeLineUp, ThePractisingPersonCallsThePlayOfHisSide) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint8_t kind;
    std::uint16_t offense, defense;  // the human control words after the line-up
  };
  // Controller 5 in the list plays for the offense; the practice
  // controller word is controller 3's.
  const Case cases[] = {
      {"kind 0: the defense", 11, 0, 5 + CTL_HUMAN, 3 + CTL_HUMAN},
      {"kind 1: the offense", 11, 1, 3 + CTL_HUMAN, 0},
      {"kind 2: the kicking team on offense", 11, 2, 3 + CTL_HUMAN, 0},
      {"kind 3: the receivers on defense", 11, 3, 5 + CTL_HUMAN, 3 + CTL_HUMAN},
      {"not practice: the controller list's", 0, 1, 5 + CTL_HUMAN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = c.mode;
    practicekind = c.kind;
    pcallpracticecontroller = 3 + CTL_HUMAN;
    matchcontrollers[0] = 5;
    matchcontrollers[1] = 0xFF;
    controllerteam[5] = static_cast<std::uint8_t>(offenseteam);
    down = 1;
    clockseconds = 300;
    GAME_lineup();
    EXPECT_EQ(pcallstate, 1);
    EXPECT_EQ(coachcaptains[0], c.offense);
    EXPECT_EQ(coachcaptains[1], c.defense);
  }
}

// What the line-up leaves behind in practice: the play editor's assignment
// panel closed when the play call opens, the camera focus 0 when a restart
// goes on from the line (1 after a huddle), and assignment mode 2 in any
// practice.
TEST_F(PracticeLineUp, ThePanelTheFocusAndTheAssignmentsFollowThePractice) {
  struct Case {
    const char* what;
    std::uint8_t gamemode, editor, flags;
    std::uint8_t stage, panel;
    int focus, assign;
  };
  const Case cases[] = {
      {"a game", 0, 0, 0, 1, 1, 1, 1},
      {"an ordinary practice", 11, 0, 0, 1, 1, 1, 2},
      {"the play editor", 11, 1, 0, 1, 0, 1, 2},
      {"a practice restart", 11, 0, PRF_RESTARTPENDING, 0, 1, 0, 2},
      {"a restart in the play editor", 11, 1, PRF_RESTARTPENDING, 0, 1, 0, 2},
  };
  CAM_register(&matchcamera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = c.gamemode;
    practicemode = c.editor;
    practiceflags = c.flags;
    pcallcreate.open = 1;  // only the panel's record: nothing of it is drawn here
    down = 1;
    period = 1;
    clockseconds = 300;
    CAM_setfocuscode(5);
    GAME_lineup();
    EXPECT_EQ(pcallstate, c.stage);
    EXPECT_EQ(PCALL_panelopen(), c.panel);
    EXPECT_EQ(CAM_getfocuscode(), c.focus);
    EXPECT_EQ(AI_assignmode(), c.assign);
  }
  CAM_shutdown();
}

// A practice restart lines the teams up in the practice formations, each
// from the book of its side, the offense's mirrored for a flipped play;
// without both formations, or without a restart, the formation data stays
// as it was.
TEST_F(PracticeLineUp, ARestartLinesTheTeamsUpInThePracticeFormations) {
  using pbookfix::formation;
  pbookfix::install(0, {formation(0, 1, 0, 21), formation(0, 1, 0, 22), formation(0, 1, 0, 23)});
  pbookfix::install(1, {formation(0, 1, 0, 31), formation(0, 1, 0, 32), formation(0, 1, 0, 33)});
  struct Case {
    const char* what;
    std::uint8_t flags;
    std::int16_t play, defformation;
    bool applied;
    int offat;  // the offense's formation data in book side 0's formation 2: at 28 or 72
  };
  const Case cases[] = {
      {"a plain play", PRF_RESTARTPENDING, 3, 1, true, 28},
      {"a flipped play", PRF_RESTARTPENDING, 0x2003, 1, true, 72},
      {"the defense's formation not chosen", PRF_RESTARTPENDING, 3, -1, false, 0},
      {"no restart", 0, 3, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = 11;
    practicekind = 1;
    practiceflags = c.flags;
    practicechoices[PRC_OFFPLAY] = c.play;
    practicechoices[PRC_OFFFORMATION] = 2;
    practicechoices[PRC_DEFPLAY] = 4;
    practicechoices[PRC_DEFFORMATION] = c.defformation;
    const int off = offenseteam & 1, def = defenseteam & 1;
    matchteams[off].formationdata = matchteams[def].formationdata = nullptr;
    down = 1;
    period = 1;
    clockseconds = 300;
    GAME_lineup();
    EXPECT_EQ(matchteams[off].formationdata, c.applied ? PBOOK_formation(0, 2).data() + c.offat : nullptr);
    EXPECT_EQ(matchteams[def].formationdata, c.applied ? PBOOK_formation(1, 1).data() + 28 : nullptr);
  }
  tidy();
  PBOOK_free();
}

// After a practice play the ruling sets the next play up the practice's
// way: kick-off practice kicks off again from the kicking team's 30 (seen
// from the receivers on offense, +320), scrimmage practice goes on from the
// stored practice spot with the ruling's down. When the ball changed hands
// during the play, team 0 gets it back on the same spot. The ruling used to
// set a kick-off up after every practice play.
TEST_F(PracticeLineUp, TheRulingsNextPlayFollowsThePracticeKind) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    bool changed;  // the ball changed hands during the play
    std::int16_t down;
    std::int32_t x, y;
  };
  const std::int32_t sx = 12 << 16, sy = -300 << 16;
  const Case cases[] = {
      {"kind 0", 0, false, 2, sx, sy},
      {"kind 1", 1, false, 2, sx, sy},
      {"kind 1, the ball changed hands", 1, true, 2, sx, sy},
      {"kind 2", 2, false, -1, 0, 320 << 16},
      {"kind 3", 3, false, -1, 0, 320 << 16},
  };
  DisplayObject marker{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = 11;
    practicemode = 2;
    practicekind = c.kind;
    offenseteam = 0;
    defenseteam = 1;
    practicex = sx;
    practicey = sy;
    marker.x = sx;
    marker.y = sy;
    practicemarker = &marker;
    if (c.changed) FLOW_changepossession();
    down = 1;
    ruling.nextdown = 2;
    ruling.spotx = 20 << 16;
    ruling.spoty = 150 << 16;
    FLOW_applyruling();
    EXPECT_EQ(offenseteam, 0);
    EXPECT_EQ(down, c.down);
    EXPECT_EQ(scrimmagex, c.x);
    EXPECT_EQ(scrimmagey, c.y);
    EXPECT_EQ(practicex, sx) << "the practice spot is kept";
    EXPECT_EQ(practicey, sy);
    EXPECT_EQ(marker.x, sx) << "the marker back on it";
    EXPECT_EQ(marker.y, sy);
  }
  tidy();
}

// A change of ends takes the practice marker along with the field, like
// the down marker; the practice spot words keep team 0's frame (a free
// spot stays free).
TEST_F(PracticeLineUp, AChangeOfEndsMovesThePracticeMarkerButNotTheSpot) {
  struct Case {
    const char* what;
    std::int32_t x, y;
  };
  const Case cases[] = {
      {"a stored spot", 12 << 16, -300 << 16},
      {"a free spot", PRACTICE_SPOTFREE, PRACTICE_SPOTFREE},
  };
  DisplayObject marker{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marker.x = 30 << 16;
    marker.y = -200 << 16;
    practicemarker = &marker;
    practicex = c.x;
    practicey = c.y;
    CAM_mirrorfield();
    EXPECT_EQ(marker.x, -30 << 16);
    EXPECT_EQ(marker.y, 200 << 16);
    EXPECT_EQ(practicex, c.x);
    EXPECT_EQ(practicey, c.y);
    CAM_mirrorfield();
  }
  tidy();
}

// The kick-off set-up after the toss (and, in practice, after the intro):
// kick-off practice sets the kick up and opens the play call at once;
// scrimmage practice lines the teams up instead of a kick-off, the play
// editor with its restart pending and nothing recorded for a replay; the
// practice has its own camera preset.
TEST_F(PracticeLineUp, TheKickOffSetUpFollowsThePractice) {
  struct Case {
    const char* what;
    std::uint8_t gamemode;
    std::uint16_t submode;
    std::uint8_t kind;
    bool kickoff;       // the kick-off is set up (the ball on the kicking 30)
    bool playcall;      // the play call opens at once
    bool restart;       // the restart is pending
    bool recorder;      // the replay buffer is (re)made
    std::uint8_t preset;
  };
  const Case cases[] = {
      {"a game", 0, 0, 0, true, false, false, true, 3},
      {"a game with a stale practice sub-mode", 0, 1, 0, true, false, false, true, 3},
      {"ordinary practice, kind 0", 11, 0, 0, false, false, false, true, 7},
      {"practising a created play, kind 1", 11, 2, 1, false, false, false, true, 7},
      {"the play editor", 11, 1, 1, false, false, true, false, 7},
      {"kick-off practice, kind 2", 11, 0, 2, true, true, false, true, 7},
      {"kick-off practice, kind 3", 11, 0, 3, true, true, false, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = c.gamemode;
    practicemode = c.submode;
    practicekind = c.kind;
    cameraoption = 3;
    practicecamera = 7;
    offenseteam = 0;
    defenseteam = 1;
    keepsides = 1;
    mirrorfield = 0;
    scrimmagex = 0;
    scrimmagey = -100 << 16;
    replaywatched = 1;
    GAME_kickoffsetup();
    if (c.kickoff) {
      EXPECT_EQ(down, -1);
      EXPECT_EQ(scrimmagey, 320 << 16) << "the kicking team's 30, seen from the receivers";
    } else {
      EXPECT_EQ(scrimmagey, -100 << 16) << "no kick-off in scrimmage practice";
    }
    EXPECT_EQ(pcallstate, c.playcall ? 1 : 0);
    EXPECT_EQ((practiceflags & PRF_RESTARTPENDING) != 0, c.restart);
    EXPECT_EQ(replaywatched, c.recorder ? 0 : 1);
    EXPECT_EQ(camerapreset, c.preset);
    RPLY_free();
  }
  keepsides = 0;
  cameraoption = 0;
  practicecamera = 0;
  tidy();
}

}  // namespace
