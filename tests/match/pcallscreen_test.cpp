// The play-call screen: each window's input from controller words through
// formation, set and play modes, paging, the play buttons and their rows,
// the flip, practice's shortened lists and create-play choice, the
// defense's line-up and a person's whole play call against the computer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "match/seams/playcall_seam.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/pcallbar.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/playcall_fixture.h"
#include "tests/support/recording_sound.h"
#include "match/practicestate.h"

namespace {

// The cursor sound (left) and the select sound (right) as the sound layer
// hears them.
const std::string CURSORSOUND = "AUD_playeffectat 37 110 63488 0";
const std::string SELECTSOUND = "AUD_playeffectat 38 110 2048 0";

class Screen : public pcallfix::PlayCallTest {
 protected:
  soundrec::RecordingSound sound;
  // Opens a play call with persons on the given sides and runs it to the
  // active screen's first frame (which serves the opening's mode requests).
  void open(bool personoffense, bool persondefense) {
    if (personoffense) person(PCALL_OFFENSE);
    if (persondefense) person(PCALL_DEFENSE);
    pcallstate = 1;
    active();
  }
  void active() {
    ASSERT_GT(runto(3), 0);
    PCALL_frame();
    PCSEAM_takecalls();
    sound.clear();
  }
  // Ends the play call under way and opens the next.
  void reopen() {
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
    pcallplay[0] = pcallplay[1] = pcallformation[0] = pcallformation[1] = PCALL_NONE;
    pcallstate = 1;
    active();
  }
  // One frame with the word held on the side's controller (in practice
  // the practice controller); the calls it made.
  // The offense's lineup and thumbnails drawn in that frame are listed as
  // "lineup 1" and "thumbnails 1" (the frames drawn into the first label
  // and the first thumbnail).
  std::vector<std::string> press(int side, std::uint32_t word) {
    const std::uint16_t byte = PCALL_inpractice() ? pcallpracticecontroller : PCALL_controller(side);
    const std::uint16_t labels = pcallobjects[PCO_OFFLABELS].draws, thumbs = pcallobjects[PCO_OFFTHUMBS].draws;
    CTRL_setbuttons(byte & 0x3F, word);
    PCALL_frame();
    CTRL_setbuttons(byte & 0x3F, 0);
    std::vector<std::string> calls = PCSEAM_takecalls();
    for (const soundrec::SoundCall& c : sound.take()) calls.push_back(c.text());
    for (int i = labels; i < pcallobjects[PCO_OFFLABELS].draws; i++) calls.push_back("lineup 1");
    for (int i = thumbs; i < pcallobjects[PCO_OFFTHUMBS].draws; i++) calls.push_back("thumbnails 1");
    return calls;
  }
  static int count(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  static const PlaySelect& off() { return pcallselect[PCALL_OFFENSE]; }
};

using pcallfix::SELECT;
using pcallfix::BACK;
constexpr std::uint32_t UP = PCB_UP, DOWN = PCB_DOWN, P1 = PCB_PLAY1, P2 = PCB_PLAY2,
                        P3 = PCB_PLAY3, FLIP = PCB_FLIP, ROWUP = PCB_ROWUP, ROWDOWN = PCB_ROWDOWN;

// The formation cursor over the three groups, and over a kick-off's single
// entry; each move follows the group's first set to its play list.
TEST_F(Screen, FormationCursorWraps) {
  struct Row {
    std::int16_t down;
    std::uint16_t from;
    std::uint32_t word;
    std::uint16_t cursor, setlist, playlist;
    int sounds;
  } rows[] = {
      {1, 0, UP, 2, 8, 10, 1},  {1, 2, DOWN, 0, 6, 9, 1}, {1, 1, DOWN, 2, 8, 10, 1},
      {1, 1, UP, 0, 6, 9, 1},   {-1, 0, UP, 0, 2, 2, 0},  {-1, 0, DOWN, 0, 2, 2, 0},
  };
  down = 1;
  open(true, false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    if (down != r.down) {
      down = r.down;
      reopen();
    }
    ASSERT_TRUE(off().flags & PSF_FORMATION);
    pcallselect[PCALL_OFFENSE].formcursor = r.from;
    const auto calls = press(PCALL_OFFENSE, r.word);
    EXPECT_EQ(off().formcursor, r.cursor);
    EXPECT_EQ(off().setlist, r.setlist);
    EXPECT_EQ(off().setcursor, 0);
    EXPECT_EQ(off().playlist, r.playlist);
    EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].value, r.cursor);
    EXPECT_EQ(count(calls, CURSORSOUND), r.sounds);
    // The name and lineup redraws were served in the same frame.
    EXPECT_EQ(off().flags & (PSF_NAME | PSF_LINEUP), 0);
    EXPECT_EQ(count(calls, "lineup 1"), 1);
  }
}

// Formation mode -> set mode -> back -> set mode -> play mode -> back.
TEST_F(Screen, OffenseWalksFormationSetAndPlayModes) {
  open(true, false);
  auto calls = press(PCALL_OFFENSE, SELECT);
  EXPECT_TRUE(off().flags & PSF_SET);
  EXPECT_FALSE(off().flags & PSF_FORMATION);
  EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].max, 2);
  EXPECT_TRUE(pcalllistframe[PCALL_OFFENSE].visible);
  EXPECT_EQ(count(calls, SELECTSOUND), 1);
  press(PCALL_OFFENSE, DOWN);
  EXPECT_EQ(off().setcursor, 1);
  EXPECT_EQ(off().playlist, 5);
  EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].value, 1);
  press(PCALL_OFFENSE, BACK);
  EXPECT_TRUE(off().flags & PSF_FORMATION);
  EXPECT_EQ(off().setcursor, 0);
  EXPECT_EQ(off().playlist, 9);
  press(PCALL_OFFENSE, SELECT);
  calls = press(PCALL_OFFENSE, SELECT);
  EXPECT_FALSE(PCALL_formationmode(PCALL_OFFENSE));
  EXPECT_EQ(off().pagestart, 0);
  EXPECT_TRUE(pcallpanels[PANEL_OFFPLAY].visible);
  EXPECT_FALSE(pcallpanels[PANEL_OFFFORMATION].visible);
  EXPECT_TRUE(pcallslotframe[PCALL_OFFENSE][1].visible);
  EXPECT_FALSE(pcalllistframe[PCALL_OFFENSE].visible);
  EXPECT_EQ(pcallpageslider[PCALL_OFFENSE].max, 2);  // seven plays: pages 0-2
  EXPECT_EQ(count(calls, "thumbnails 1"), 1);
  // Back from play mode returns the offense to set mode on a down.
  press(PCALL_OFFENSE, BACK);
  EXPECT_TRUE(off().flags & PSF_SET);
  // In Arcade style Back does nothing in set and play modes.
  gamestyle = STYLE_ARCADE;
  press(PCALL_OFFENSE, BACK);
  EXPECT_TRUE(off().flags & PSF_SET);
  press(PCALL_OFFENSE, SELECT);
  press(PCALL_OFFENSE, BACK);
  EXPECT_FALSE(PCALL_formationmode(PCALL_OFFENSE));
}

TEST_F(Screen, PagesWrap) {
  struct Row {
    std::uint16_t list, from;
    std::uint32_t word;
    std::uint16_t to;
    int sounds;
  } rows[] = {
      {9, 0, DOWN, 3, 1}, {9, 3, DOWN, 6, 1}, {9, 6, DOWN, 0, 1}, {9, 0, UP, 6, 1}, {9, 6, UP, 3, 1},
      {10, 0, DOWN, 0, 0}, {10, 0, UP, 0, 0}, {5, 0, DOWN, 0, 0}, {12, 0, UP, 3, 1},
  };
  open(true, false);
  press(PCALL_OFFENSE, SELECT);
  press(PCALL_OFFENSE, SELECT);
  ASSERT_FALSE(PCALL_formationmode(PCALL_OFFENSE));
  for (const Row& r : rows) {
    pcallselect[PCALL_OFFENSE].playlist = r.list;
    pcallselect[PCALL_OFFENSE].pagestart = r.from;
    const auto calls = press(PCALL_OFFENSE, r.word);
    EXPECT_EQ(off().pagestart, r.to) << "list " << r.list << " from " << r.from;
    EXPECT_EQ(pcallpageslider[PCALL_OFFENSE].value, r.to / 3);
    EXPECT_EQ(count(calls, CURSORSOUND), r.sounds) << "list " << r.list;
    EXPECT_EQ(count(calls, "thumbnails 1"), 1);  // the page's thumbnails, and its visible table
    const PbookMenuEntry* base = PBOOK_menulist(0, r.list).data();
    EXPECT_EQ(pcallvisible[PCALL_OFFENSE][3] - base, r.to);
  }
}

// The play buttons over the second page of seven plays (visible entries
// 0-2 the first page, 3-5 the second, 6-8 the third padded with its only
// play): the highest slot wins, Row up wins over Row down.
TEST_F(Screen, PlayButtonsAndRows) {
  struct Row {
    std::uint32_t word;
    std::uint16_t play;
  } rows[] = {
      {P1, 3}, {P1 | P3, 5}, {P1 | P2, 4}, {P1 | ROWUP, 0}, {P3 | ROWDOWN, 6}, {P2 | ROWUP | ROWDOWN, 1}, {P2 | ROWDOWN, 6},
  };
  open(true, false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    press(PCALL_OFFENSE, SELECT);
    press(PCALL_OFFENSE, SELECT);
    press(PCALL_OFFENSE, DOWN);
    ASSERT_EQ(off().pagestart, 3);
    const auto calls = press(PCALL_OFFENSE, r.word);
    EXPECT_EQ(pcallplay[PCALL_OFFENSE], r.play);
    EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0);
    EXPECT_EQ(huddleplay[PCALL_OFFENSE], r.play);
    EXPECT_EQ(off().stage, PS_DONE);
    EXPECT_TRUE(off().flags & PSF_CLOSED);
    EXPECT_EQ(count(calls, SELECTSOUND), 1);
    // Closed, its input is ignored.
    press(PCALL_OFFENSE, P1);
    EXPECT_EQ(pcallplay[PCALL_OFFENSE], r.play);
    reopen();
  }
}

TEST_F(Screen, FlipIsRefusedForAFormationThatMayNotBeFlipped) {
  struct Row {
    const char* name;
    std::uint16_t group;  // group 0 opens on formation 1 (flag 0x40), group 2 on formation 0
    std::int16_t down;
    std::uint16_t practice;
    bool flipped;
  } rows[] = {
      {"formation 1", 0, 1, 0, false},
      {"formation 0", 2, 1, 0, true},
      {"kick-off", 0, -1, 0, false},  // a kick-off's only entry: formation 0
      {"creating a play", 2, 1, 1, false},
  };
  open(true, false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    down = r.down;
    practicemode = r.practice;
    reopen();
    PlaySelect& o = pcallselect[PCALL_OFFENSE];
    o.formcursor = r.group;
    o.setlist = PBOOK_menulist(0, o.toplist)[r.group].child;
    o.setcursor = 0;
    const auto calls = press(PCALL_OFFENSE, FLIP);
    EXPECT_EQ(pcallflip, r.flipped ? 0x2000 : 0);
    EXPECT_EQ(pcallflipshown, r.flipped ? 1 : 0);
    // The flip indicator's slot shows picture 65 once flipped; the other
    // picture waits hidden.
    EXPECT_EQ(pcallobjects[PCO_FLIP].picture, r.flipped ? PCALL_PICFLIPHIDDEN : PCALL_PICFLIPSHOWN);
    EXPECT_TRUE(pcallobjects[PCO_FLIP].shown);
    EXPECT_EQ(pcallflipspare.picture, r.flipped ? PCALL_PICFLIPSHOWN : PCALL_PICFLIPHIDDEN);
    EXPECT_FALSE(pcallflipspare.shown);
    EXPECT_EQ(count(calls, SELECTSOUND), r.flipped ? 1 : 0);
    EXPECT_EQ(count(calls, "lineup 1"), r.flipped ? 1 : 0);
    EXPECT_EQ(off().flags & PSF_FLIP, 0);
    if (r.flipped) {
      // Flipped back; then in play mode the thumbnails are redrawn and the
      // chosen play carries the flip.
      press(PCALL_OFFENSE, FLIP);
      EXPECT_EQ(pcallflip, 0);
      press(PCALL_OFFENSE, SELECT);
      press(PCALL_OFFENSE, SELECT);
      EXPECT_EQ(count(press(PCALL_OFFENSE, FLIP), "thumbnails 1"), 1);
      press(PCALL_OFFENSE, P1);
      EXPECT_EQ(pcallplay[PCALL_OFFENSE], 0x2000 | pcallvisible[PCALL_OFFENSE][3]->child);
    }
    if (pcallflipshown) {
      std::swap(pcallobjects[PCO_FLIP], pcallflipspare);
      pcallobjects[PCO_FLIP].shown = true;
      pcallflipspare.shown = false;
    }
    pcallflip = 0;
    pcallflipshown = 0;
  }
  // The defense's window has no flip.
  practicemode = 0;
  down = 1;
  matchcontrollers[0] = 0xFF;
  person(PCALL_DEFENSE);
  reopen();
  press(PCALL_DEFENSE, FLIP);
  EXPECT_EQ(pcallflip, 0);
}

// Create-play practice leaves the last two root entries out of the
// formation cursor, practising a play the last one; the list slider's
// maximum is two less in both.
TEST_F(Screen, PracticeKindsShortenTheRootList) {
  struct Row {
    std::uint16_t kind;
    std::uint16_t afterup;
    int sounds;
  } rows[] = {{1, 0, 0}, {2, 1, 0}};  // the cursor click is silent in practice
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    FE_gamemode = FEMODE_PRACTICE;
    practicemode = r.kind;
    // A defensive created play: the offense still chooses its play (the
    // side practised keeps its window closed).
    practicesettings.side = 0;
    pcallpracticecontroller = 3 + CTL_HUMAN;
    pcallstate = 1;
    active();
    EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].max, 0);
    const auto calls = press(PCALL_OFFENSE, UP);
    EXPECT_EQ(off().formcursor, r.afterup);
    EXPECT_EQ(count(calls, CURSORSOUND), r.sounds);
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
}

// Creating a play: the offense's formation set is its choice; the window
// closes at once and the defense is asked for formation mode, reading
// nothing in that frame.
TEST_F(Screen, CreatePlayChoosesAFormation) {
  FE_gamemode = FEMODE_PRACTICE;
  practicemode = 1;
  pcallpracticecontroller = 3 + CTL_HUMAN;
  pcallstate = 1;
  active();
  press(PCALL_OFFENSE, SELECT);
  ASSERT_TRUE(off().flags & PSF_SET);
  press(PCALL_OFFENSE, DOWN);  // the second set: formation 0
  const PlaySelect& d = pcallselect[PCALL_DEFENSE];
  const std::uint16_t defenseform = d.formcursor;
  press(PCALL_OFFENSE, SELECT);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0);
  EXPECT_EQ(practiceplayrecord[0], 0);
  EXPECT_EQ(off().stage, PS_DONE);
  EXPECT_TRUE(d.flags & PSF_FORMATION);
  EXPECT_EQ(d.formcursor, defenseform);
  // The first set (formation 1) in a new call.
  pcallstate = 5;
  ASSERT_GT(runto(0), 0);
  pcallstate = 1;
  active();
  press(PCALL_OFFENSE, SELECT);
  press(PCALL_OFFENSE, SELECT);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 1);
  EXPECT_EQ(practiceplayrecord[0], 1);
}

// A root list that practice shortens to nothing (a kick-off's single entry
// while creating a play) closes the side with no play instead of running
// the cursor arithmetic over it.
TEST_F(Screen, ASideWithNothingToBrowseClosesWithNoPlay) {
  FE_gamemode = FEMODE_PRACTICE;
  practicemode = 1;
  practicesettings.side = 3;  // KICK OFF: every call is a kick-off
  pcallpracticecontroller = 3 + CTL_HUMAN;
  pcallstate = 1;
  active();
  press(PCALL_OFFENSE, DOWN);
  EXPECT_EQ(off().stage, PS_DONE);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_NE(diagnostics.find("empty menu list"), std::string::npos);
}

// The defense's choice on a down lines its players up at once; its waiting
// panel shows only while a person's offense still chooses.
TEST_F(Screen, DefenseChoiceLinesUp) {
  struct Row {
    const char* name;
    bool personoffense;
    std::int16_t down;
    bool lineup, waiting;
  } rows[] = {
      {"computer offense", false, 1, true, false},
      {"person offense", true, 1, true, true},
      {"kick-off", true, -1, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    matchcontrollers[0] = 0xFF;
    matchteams[defenseteam].playrecord = nullptr;
    teamlinestate[defenseteam] = 2;
    down = r.down;
    open(r.personoffense, true);
    const int slot = PCALL_controller(PCALL_DEFENSE) & 0x3F;
    press(PCALL_DEFENSE, SELECT);
    ASSERT_FALSE(PCALL_formationmode(PCALL_DEFENSE));
    padinput[slot] = P1;
    padprevious[slot] = 0;
    press(PCALL_DEFENSE, P1);
    const std::uint16_t play = pcallplay[PCALL_DEFENSE];
    ASSERT_NE(play, PCALL_NONE);
    EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_DONE);
    EXPECT_EQ(matchteams[defenseteam].playrecord == PBOOK_play(1, play).data(), r.lineup);
    EXPECT_EQ(teamlinestate[defenseteam], r.lineup ? 0 : 2);
    EXPECT_EQ(padprevious[slot], r.lineup ? P1 : 0u);
    EXPECT_EQ(pcallpanels[PANEL_DEFWAIT].visible, r.waiting);
    pcallstate = 5;
    ASSERT_GT(runto(0), 0);
  }
}

// A person's whole play call against the computer, word by word: paging,
// rows, Back and the flip on the way; the computer offense closes as soon
// as the person's defense has chosen.
TEST_F(Screen, PersonAgainstTheComputer) {
  struct Step {
    std::uint32_t word;
    const char* check;
  };
  person(PCALL_OFFENSE);
  pcallstate = 1;
  std::vector<int> seen{pcallstate};
  const std::vector<std::uint32_t> script = {DOWN, DOWN,  UP,   SELECT, DOWN, BACK,   DOWN, SELECT, DOWN,
                                             SELECT, FLIP, DOWN, DOWN,  UP,   BACK, SELECT, DOWN, P2 | ROWUP};
  std::size_t next = 0;
  int frames = 0;
  int sounds = 0;
  for (; frames < 3000 && pcallstate != 0; frames++) {
    std::uint32_t word = 0;
    if (pcallstate == 3 && next < script.size() && frames % 3 == 0) word = script[next++];
    CTRL_setbuttons(PCALL_controller(PCALL_OFFENSE) & 0x3F, word);
    PCALL_frame();
    if (pcallstate != seen.back()) seen.push_back(pcallstate);
  }
  CTRL_setbuttons(PCALL_controller(PCALL_OFFENSE) & 0x3F, 0);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5, 6, 7, 0}));
  EXPECT_EQ(next, script.size());
  // Group 2's second set (formation 0, play list 9) flipped; after Back
  // and Select its second page, and there the previous row's second play.
  EXPECT_EQ(pcallflip, 0x2000);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 0x2000 | 1);
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallclosesound, 1);
  for (const soundrec::SoundCall& c : sound.take()) sounds += c.text() == CURSORSOUND;
  EXPECT_GT(sounds, 0);
}

}  // namespace
