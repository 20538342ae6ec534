#include "match/createpanel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/input/ctrl.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/playdiagram.h"
#include "match/playpack.h"
#include "match/playselect.h"
#include "render/2d/presenthelp.h"
#include "frontend/femain.h"
#include "match/betweenplays.h"
#include "match/createpaneldraw.h"
#include "match/gamestart.h"
#include "match/practiceframe.h"
#include "core/input/padwords.h"
#include "sim/officials.h"
#include "match/playcall.h"
#include "sim/ball.h"
#include "sim/vocab.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/support/catalogue_fixture.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "match/practicestate.h"

namespace {

constexpr std::uint16_t kRoute = 0xFFFE, kPlain = 0xFFFF;

// Position codes: 0 quarterback, 1 lineman, 2 receiver, 3 back. The
// receiver may run a route or block; the back may carry (the hand-off row
// 1), lead-block or run a route; the second back carries with a hand-off
// whose block has no name in the text table. Row 3 (the routes) is padded
// with repeats of its last variant.
catfix::Catalogue catalogue() {
  catfix::Catalogue c;
  c.blocks = {{1, 0, {0x93}},          {2, 1, {0x8B, 4, 0}}, {3, 2, {0x91}}, {4, 3, {0x8A, 1, 2, 3}},
              {5, 4, {0x8A, 0, 9, 0}}, {6, 5, {0x89}},       {7, 6, {0x91}}, {8, 200, {0x8B, 8, 0}}};
  c.rows = {{8, {0}}, {8, {1}}, {9, {2}}, {10, {3, 4, 4, 4}}, {11, {5}}, {9, {6}}, {8, {7}}};
  c.lists = {
      {{0, kPlain}},
      {{2, kPlain}},
      {{3, kRoute}, {2, kPlain}},
      {{4, 1}, {5, kPlain}, {3, kRoute}, {4, 6}},
  };
  c.formations = {{0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 0}};
  c.texts = {"DROP", "HAND OFF", "BLOCK", "SLANT", "GO", "DIVE", "LEAD", "TOSS", "QUARTERBACK", "BLOCKING",
             "PASS ROUTE", "CARRY"};
  return c;
}

constexpr int kDive = 0, kLead = 1, kBackRoute = 2, kToss = 3;
constexpr int kRouteCategory = 0, kBlockCategory = 1;

// The panel's state for every test: a pass play on the fixture catalogue,
// receivers and backs blocking, the record open for team 1; and back.
void startpanel(std::array<std::uint8_t, 4>& holder) {
  PCSEAM_reset();
  PRACST_reset();
  ASSERT_EQ(PCALL_setcatalogue(catalogue().bytes()), 1);
  std::fill(std::begin(practiceplayrecord), std::end(practiceplayrecord), 0);
  practiceplayrecord[3] = 0xFF;  // a pass play
  // Every slot starts on a category its kind may keep: receivers and
  // backs block.
  for (int s : {6, 7, 8}) practiceplayrecord[15 + s] = kBlockCategory;
  for (int s : {9, 10}) practiceplayrecord[15 + s] = kLead;
  practicecreatekind = 1;
  practicecreateside = 1;
  pcallformation[PCALL_OFFENSE] = 3;
  matchteams[0].playrecord = holder.data();
  matchteams[1].playrecord = holder.data();
  pcallcreate.open = 1;  // the steps work on an open panel's record
  pcallcreate.team = 1;
}
void endpanel() {
  PCALL_fieldexit();
  PCSEAM_reset();
  PRACST_reset();
  matchteams[0].playrecord = nullptr;
  matchteams[1].playrecord = nullptr;
  pcallformation[PCALL_OFFENSE] = 0;
  camerapreset = 0;
  practicemode = 0;
  CTRL_setedgemask(0);
  PBOOK_hidediagram(0);
  PBOOK_hidediagram(1);
}

class CreatePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { startpanel(holder); }
  void TearDown() override { endpanel(); }
  void select(int slot) { pcallcreate.slot = static_cast<std::uint8_t>(slot); }
  int category(int slot) const { return practiceplayrecord[15 + slot]; }
  int carrier() const { return static_cast<std::int8_t>(practiceplayrecord[3]); }
  std::array<std::uint8_t, 4> holder{};
};

// Whatever is stepped, a pass play offers no carrier and a run play no
// pass route; every slot, both ways.
TEST_F(CreatePanelTest, OffersFollowTheKindOfPlay) {
  struct Case {
    int kind;
    std::vector<int> forbidden;  // back categories never offered
  };
  for (const Case& c : {Case{1, {kDive, kToss}}, Case{2, {kBackRoute}}}) {
    for (int slot = 1; slot <= 10; slot++)
      for (int delta : {1, -1}) {
        SetUp();
        practicecreatekind = static_cast<std::uint8_t>(c.kind);
        practiceplayrecord[3] = c.kind == 1 ? 0xFF : 0;
        select(slot);
        for (int step = 0; step < 6; step++) {
          PCALL_stepcategory(delta);
          if (c.kind == 2 && slot >= 6 && slot <= 8) {
            EXPECT_EQ(category(slot), kBlockCategory) << "a receiver of a run play only blocks";
          }
          if (slot >= 9) {
            for (int f : c.forbidden) EXPECT_NE(category(slot), f) << "kind " << c.kind << " slot " << slot;
          }
        }
        if (c.kind == 1) {
          EXPECT_EQ(carrier(), -1);
        }
        TearDown();
      }
  }
}

TEST_F(CreatePanelTest, ACarrierCategoryMakesTheCarrierAndLeavingItGivesTheBallBack) {
  practicecreatekind = 2;
  practiceplayrecord[3] = 0;
  select(9);
  const int clicks = GFX_selectsounds();
  PCALL_stepcategory(-1);  // lead -> dive (routes are not offered)
  EXPECT_EQ(category(9), kDive);
  EXPECT_EQ(carrier(), 9);
  EXPECT_EQ(pcallcreate.carrierchosen, 1);
  EXPECT_EQ(GFX_selectsounds(), clicks + 1);

  // Another back is offered no carrier category while one is chosen.
  select(10);
  for (int i = 0; i < 3; i++) {
    PCALL_stepcategory(1);
    EXPECT_EQ(category(10), kLead);
  }
  EXPECT_EQ(carrier(), 9);

  // The quarterback of a hand-off keeps his assignment.
  select(0);
  PCALL_stepcategory(1);
  EXPECT_EQ(category(0), 0);
  EXPECT_EQ(carrier(), 9);

  // The carrier taking another carrier category stays the carrier; a
  // blocking one gives the ball back.
  select(9);
  PCALL_stepcategory(-1);  // dive -> toss, wrapping
  EXPECT_EQ(category(9), kToss);
  EXPECT_EQ(carrier(), 9);
  PCALL_stepcategory(1);  // toss -> dive
  PCALL_stepcategory(1);  // dive -> lead
  EXPECT_EQ(category(9), kLead);
  EXPECT_EQ(carrier(), 0);
  EXPECT_EQ(pcallcreate.carrierchosen, 0);
}

TEST_F(CreatePanelTest, TheQuarterbackOfAHandOffReadsTheHandOffOrPitch) {
  struct Case {
    int category;
    const char* line2;
  };
  for (const Case& c : {Case{kDive, "HAND OFF"}, Case{kToss, "PITCH"}}) {
    practiceplayrecord[3] = 9;
    practiceplayrecord[15 + 9] = static_cast<std::uint8_t>(c.category);
    select(0);
    ASSERT_TRUE(PCALL_fillcaptions());
    EXPECT_EQ(pcallcreate.line1, "QB DEFAULTED TO");
    EXPECT_EQ(pcallcreate.line2, c.line2);
    EXPECT_EQ(pcallcreate.number, "1.");
  }
  // Without a hand-off the quarterback shows his own assignment.
  practiceplayrecord[3] = 0;
  ASSERT_TRUE(PCALL_fillcaptions());
  EXPECT_EQ(pcallcreate.line1, "QUARTERBACK");
  EXPECT_EQ(pcallcreate.line2, "DROP");
  EXPECT_EQ(pcallcreate.number, "1.");
}

// The route row {slant, go, go, go} loses one padding repeat a step until
// only its first repeat's predecessor ends it: {slant, go}.
TEST_F(CreatePanelTest, VariantsWrapOverTheShortenedRow) {
  select(6);
  practiceplayrecord[15 + 6] = kRouteCategory;
  struct Step {
    int delta, variant;
    const char* number;
    const char* name;
  };
  for (const Step& s : {Step{1, 1, "2.", "GO"}, Step{1, 0, "1.", "SLANT"}, Step{-1, 1, "2.", "GO"},
                        Step{1, 0, "1.", "SLANT"}, Step{0, 0, "1.", "SLANT"}}) {
    PCALL_stepvariant(s.delta);
    EXPECT_EQ(practiceplayrecord[26 + 6], s.variant);
    ASSERT_TRUE(PCALL_fillcaptions());
    EXPECT_EQ(pcallcreate.number, s.number);
    EXPECT_EQ(pcallcreate.line2, s.name);
    EXPECT_EQ(pcallcreate.line1, "PASS ROUTE");
  }
  // The catalogue itself still packs the long row's last variant.
  practiceplayrecord[26 + 6] = 3;
  std::vector<std::uint8_t> buf(PCALL_SCRIPTBYTES);
  EXPECT_EQ(PCALL_packplay(std::span<const std::uint8_t>(practiceplayrecord, PCALL_PLAYBYTES), buf, 1), 1);
}

TEST_F(CreatePanelTest, TheRebuiltPlayIsThePackersAndBothTeamsRunIt) {
  practicecreatekind = 2;
  practiceplayrecord[3] = 0;
  practiceplayrecord[15 + 6] = kRouteCategory;
  select(9);
  PCALL_stepcategory(-1);  // the back carries
  ASSERT_TRUE(PCALL_rebuildplay());
  std::uint8_t* buffer = PCALL_customscript(0, 1, 0);
  EXPECT_EQ(matchteams[0].playrecord, buffer);
  EXPECT_EQ(matchteams[1].playrecord, buffer);
  EXPECT_EQ(practiceplayrecord[0] | practiceplayrecord[1] << 8, 0x8003) << "the chosen formation, bit 15";
  std::vector<std::uint8_t> want(PCALL_SCRIPTBYTES);
  want[0] = buffer[0];
  want[1] = buffer[1];
  ASSERT_EQ(PCALL_packplay(std::span<const std::uint8_t>(practiceplayrecord, PCALL_PLAYBYTES), want, 1), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + PCALL_SCRIPTBYTES), want);
  EXPECT_EQ(buffer[9], 0x8B) << "the quarterback hands off";
  EXPECT_EQ(PBOOK_diagramshown(1), 0) << "no playbook: the diagram has nothing to show";
}

// Team 0's pass play keeps the pass kind: the record is marked a pass play
// and the buffer's word carries the pass bits over the chosen formation.
TEST_F(CreatePanelTest, TeamZerosPassPlayIsMarkedAPassPlay) {
  pcallcreate.team = 0;
  for (int s : {6, 7, 8}) practiceplayrecord[15 + s] = kRouteCategory;
  ASSERT_TRUE(PCALL_rebuildplay());
  const std::uint8_t* buffer = PCALL_customscript(0, 1, 0);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 0xA003);
  EXPECT_EQ(practiceplayrecord[0] | practiceplayrecord[1] << 8, 0xA003);
  const std::array<std::uint8_t, 5> receivers = {0xF6, 0xF7, 0xF8, 0, 0};
  for (std::size_t k = 0; k < 5; k++) EXPECT_EQ(buffer[4 + k], receivers[k]) << "no book: the packed order stays";
}

TEST_F(CreatePanelTest, ThePlayCaptionNamesThePracticePlay) {
  const char name[] = "MY PLAY";
  std::copy(std::begin(name), std::end(name), practiceplayrecord + 4);
  practicemode = 2;
  PCALL_playcaption(1, 1);
  EXPECT_EQ(pcallplaycaptionrecord.shown, 1);
  EXPECT_EQ(pcallplaycaptionrecord.play, "MY PLAY");
  practiceplayrecord[4] = 'X';
  PCALL_playcaption(1, 1);
  EXPECT_EQ(pcallplaycaptionrecord.play, "MY PLAY") << "shown once";
  PCALL_playcaption(0, 1);
  EXPECT_EQ(pcallplaycaptionrecord.shown, 0);
  practicemode = 0;
}

TEST_F(CreatePanelTest, ATeamWithoutAPlayOnlySelects) {
  matchteams[1].playrecord = nullptr;
  std::uint8_t* buffer = PCALL_customscript(0, 1, 0);
  buffer[2] = 0x5A;
  EXPECT_FALSE(PCALL_rebuildplay());
  EXPECT_EQ(buffer[2], 0x5A);
}

// Profile and practice values index the catalogue: a formation code or
// carrier outside it offers, captions and packs nothing; a category or
// variant outside its list is put back on the first one offered.
TEST_F(CreatePanelTest, HostileRecordsAreRefusedOrPutBack) {
  enum Outcome { Refused, PutBack, Pitch };
  struct Case {
    int byte, value, slot;
    Outcome outcome;
  };
  for (const Case& c : {Case{37, 9, 6, Refused}, Case{37, 255, 0, Refused}, Case{3, 50, 0, Refused},
                        Case{15 + 9, 77, 0, Refused}, Case{15 + 6, 200, 6, PutBack},
                        Case{26 + 6, 200, 6, PutBack}, Case{3, 9, 0, Pitch}}) {
    SetUp();
    if (c.byte == 15 + 9) practiceplayrecord[3] = 9;  // the hand-off through a bad category
    if (c.byte == 26 + 6) practiceplayrecord[15 + 6] = kRouteCategory;
    practiceplayrecord[c.byte] = static_cast<std::uint8_t>(c.value);
    select(c.slot);
    std::uint8_t* buffer = PCALL_customscript(0, 1, 0);
    std::fill(buffer, buffer + PCALL_SCRIPTBYTES, 0xAB);
    PCALL_stepcategory(0);
    PCALL_stepvariant(0);
    const bool captions = PCALL_fillcaptions();
    const bool rebuilt = PCALL_rebuildplay();
    switch (c.outcome) {
      case Refused:
        EXPECT_FALSE(rebuilt) << "byte " << c.byte;
        EXPECT_EQ(buffer[2], 0xAB) << "byte " << c.byte;
        if (c.byte == 37) {
          EXPECT_FALSE(captions);
        }
        break;
      case PutBack:
        EXPECT_TRUE(rebuilt) << "byte " << c.byte;
        EXPECT_EQ(practiceplayrecord[c.byte], 0) << "byte " << c.byte;
        break;
      case Pitch:  // a hand-off to a slot that only blocks
        EXPECT_EQ(pcallcreate.line2, "PITCH");
        break;
    }
    TearDown();
  }
}

TEST_F(CreatePanelTest, InputTogglesModesAndStepsWithAClick) {
  const int clicks = GFX_selectsounds();
  PCALL_panelinput(PCPANEL_DOWN, 1);
  EXPECT_EQ(pcallcreate.mode, PCPANEL_VARIANT);
  EXPECT_EQ(pcallcreate.captiony, 383);
  EXPECT_EQ(pcallcreate.items, (1 << 5) | (1 << 7));
  PCALL_panelinput(PCPANEL_UP, 1);
  EXPECT_EQ(pcallcreate.mode, PCPANEL_CATEGORY);
  EXPECT_EQ(pcallcreate.captiony, 360);
  EXPECT_EQ(pcallcreate.items, 1 << 6);
  EXPECT_EQ(GFX_selectsounds(), clicks + 2);
  // A category step that changes nothing is silent.
  select(1);
  PCALL_panelinput(PCPANEL_RIGHT, 1);
  EXPECT_EQ(GFX_selectsounds(), clicks + 2);
  // The other team's buttons are not the panel's.
  PCALL_panelinput(PCPANEL_DOWN, 0);
  EXPECT_EQ(pcallcreate.mode, PCPANEL_CATEGORY);
  // Item 4 steps the variant to the right in variant mode.
  select(6);
  practiceplayrecord[15 + 6] = kRouteCategory;
  PCALL_panelspot(4);
  EXPECT_EQ(pcallcreate.mode, PCPANEL_VARIANT);
  EXPECT_EQ(practiceplayrecord[26 + 6], 1);
  PCALL_panelspot(5);
  EXPECT_EQ(pcallcreate.mode, PCPANEL_CATEGORY);
}

TEST_F(CreatePanelTest, PlayersWrapAndCamerasSkipPresetFive) {
  // No formation record: the slot order is the order.
  select(10);
  PCALL_nextplayer();
  EXPECT_EQ(pcallcreate.slot, 0);
  PCALL_prevplayer();
  EXPECT_EQ(pcallcreate.slot, 10);

  struct Case {
    int from, to;
  };
  for (const Case& c : {Case{0, 1}, Case{3, 4}, Case{4, 6}, Case{5, 6}, Case{7, 8}, Case{8, 0}})
    EXPECT_EQ(PCALL_nextpreset(c.from), c.to) << c.from;
  camerapreset = 0;
  for (int i = 0; i < 16; i++) {
    PCALL_nextcamera();
    EXPECT_NE(CAM_getpreset(), 5);
  }
}

TEST_F(CreatePanelTest, OpeningAndClosingSetTheEdgeMask) {
  pcallcreate = CreatePanel{};
  practicecreatekind = 2;
  practiceplayrecord[3] = 9;
  practiceplayrecord[15 + 9] = kDive;
  PCALL_fieldpanel(1, 1);
  EXPECT_EQ(PCALL_panelopen(), 1);
  EXPECT_EQ(edgemask, PCPANEL_EDGEMASK);
  EXPECT_EQ(pcallcreate.carrierchosen, 1) << "a run play that already has its carrier";
  EXPECT_EQ(pcallcreate.line1, "QB DEFAULTED TO");
  EXPECT_EQ(pcallcreate.captionsbuilt, 1);
  PCALL_fieldpanel(0, 1);
  EXPECT_EQ(PCALL_panelopen(), 0);
  EXPECT_EQ(edgemask, PCPANEL_PLAINEDGEMASK);
}

// The practice frame's play editor: the panel opens for the created side
// at the line with no play call up, takes only newly pressed buttons, and
// closes with the whistle.
class PracticeEditorTest : public CreatePanelTest {
 protected:
  void SetUp() override {
    CreatePanelTest::SetUp();
    pcallcreate = CreatePanel{};
    FE_gamemode = 11;
    practicemode = 1;
    offenseteam = 1;
    defenseteam = 0;
    teamlinestate[1] = 1;
    practicecontroller = kController;
    GAME_resetpracticeframe();
  }
  void TearDown() override {
    PCALL_fieldpanel(0, 0);
    CTRL_setbuttons(kController, 0);
    GAME_resetpracticeframe();
    FE_gamemode = 0;
    offenseteam = 0;
    defenseteam = 1;
    teamlinestate[0] = teamlinestate[1] = 0;
    practicecontroller = 0xFF;
    practicehold = 0;
    playover = 0;
    pcallstate = 0;
    playflags = 0;
    CreatePanelTest::TearDown();
  }
  static constexpr int kController = 3;
};

TEST_F(PracticeEditorTest, ThePanelOpensAtTheLineOnlyWhenNothingElseIsUnderWay) {
  struct Case {
    const char* what;
    void (*set)();
    bool open;
  };
  const Case cases[] = {
      {"the created side at the line", [] {}, true},
      {"a play call is up", [] { pcallstate = 3; }, false},
      {"the practice reset holds the ball", [] { practicehold = 1; }, false},
      {"the play was whistled", [] { playover = 1; }, false},
      {"the offense is still walking up", [] { teamlinestate[1] = 0; }, false},
      {"the receiver icons are up", [] { playflags |= PF_ICONS; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    GAME_practiceframe();
    EXPECT_EQ(PCALL_panelopen() != 0, c.open);
    if (c.open) {
      EXPECT_EQ(pcallcreate.team, 1) << "the offense's panel";
    }
    PCALL_fieldpanel(0, 0);
    pcallstate = 0;
    practicehold = 0;
    playover = 0;
    teamlinestate[1] = 1;
    playflags = 0;
  }
}

TEST_F(PracticeEditorTest, HeldButtonsCountOnceAndTheWhistleCloses) {
  GAME_practiceframe();
  ASSERT_EQ(PCALL_panelopen(), 1);
  CTRL_setbuttons(kController, PCPANEL_DOWN);
  GAME_practiceframe();
  EXPECT_EQ(pcallcreate.mode, PCPANEL_VARIANT);
  GAME_practiceframe();  // still held: no new press
  EXPECT_EQ(pcallcreate.mode, PCPANEL_VARIANT);
  EXPECT_EQ(GAME_practicepressed(), 0u);
  CTRL_setbuttons(kController, 0);
  GAME_practiceframe();
  CTRL_setbuttons(kController, PCPANEL_UP);
  GAME_practiceframe();
  EXPECT_EQ(pcallcreate.mode, PCPANEL_CATEGORY);
  playover = 1;
  GAME_practiceframe();
  EXPECT_EQ(PCALL_panelopen(), 0);
}

// Outside the editor the practice frame shows the play caption (and the
// diagram) of the side the practice kind names while it stands at the line
// and nothing stops it; otherwise it takes them away.
TEST_F(PracticeEditorTest, OrdinaryPracticeShowsThePlayCaptionAtTheLine) {
  practicemode = 0;
  practicediagram = 1;
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::uint32_t flags;
    int linestate;  // of the side the kind names
    bool shown;
  };
  const Case cases[] = {
      {"the offense at the line", 1, 0, 1, true},
      {"the defense at the line", 0, 0, 1, true},
      {"the offense walking up", 2, 0, 0, false},
      {"a play flag that hides it", 1, 1u << 14, 1, false},
      {"another that hides it", 3, 1u << 16, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    practicekind = c.kind;
    playflags = c.flags;
    teamlinestate[0] = teamlinestate[1] = static_cast<std::uint8_t>(c.linestate);
    GAME_practiceframe();
    EXPECT_EQ(pcallplaycaptionrecord.shown != 0, c.shown);
    PCALL_playcaption(0, 0);
  }
  practicediagram = 0;
  practicekind = 0;
}

// Outside the editor the practice controller's reset and restart buttons
// (logical buttons 7 and 8 of its layout) and the practice flags' requests:
// a reset holds the snap with the ball on the clamped spot, a restart lets
// it go with the ball placed; neither while the ball is live or the
// screen is up.
class PracticeButtonsTest : public PracticeEditorTest {
 protected:
  void SetUp() override {
    PracticeEditorTest::SetUp();
    SIM_resetplaystate();
    practicemode = 0;
    practicekind = 1;
    padlayout[kController] = 0;
  }
  void TearDown() override {
    GAME_resetpractice();
    practicex = practicey = 0;
    practicemarker = pendingobject = nullptr;
    pcallclosing = 0;
    SIM_resetplaystate();
    PracticeEditorTest::TearDown();
  }
  // One frame with the button newly pressed, then one with it let go.
  static void pressbutton(int logical) {
    CTRL_setbuttons(kController, UCTL_button(kController, logical));
    GAME_practiceframe();
    CTRL_setbuttons(kController, 0);
    GAME_practiceframe();
  }
};

TEST_F(PracticeButtonsTest, TheResetHoldsTheSnapOnTheClampedSpot) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::uint32_t flags;
    std::uint8_t stage;
    bool resets;
  };
  const Case cases[] = {
      {"between plays", 1, 0, 0, true},
      {"the ball is live", 1, PF_LIVE, 0, false},
      {"the play call is up", 1, 0, 3, false},
      {"kick-off practice has no reset", 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    practicehold = 0;
    practicekind = c.kind;
    playflags = c.flags;
    pcallstate = c.stage;
    down = 3;
    scrimmagex = 60 << 16;
    scrimmagey = -805 << 16;
    pressbutton(PRACTICE_RESETBUTTON);
    EXPECT_EQ(practicehold, c.resets ? 1 : 0);
    if (c.resets) {
      EXPECT_EQ(scrimmagex, 44 << 16) << "onto the hash mark";
      EXPECT_EQ(scrimmagey, -799 << 16) << "inside the goal line";
      EXPECT_EQ(practicex, scrimmagex);
      EXPECT_EQ(practicey, scrimmagey);
      EXPECT_EQ(down, 1);
    } else {
      EXPECT_EQ(down, 3);
    }
    pcallstate = 0;
    SIM_resetplaystate();
  }
}

TEST_F(PracticeButtonsTest, TheRestartPlacesTheBallAndLetsTheSnapGo) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    bool restarts;
  };
  const Case cases[] = {
      {"between plays", 0, true},
      {"the receiver icons are up", PF_ICONS, false},
      {"the ball is live", PF_LIVE, false},
      {"no interruption allowed", PF_NOINTERRUPT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    practicehold = 1;
    practiceflags = PRF_RESTARTPENDING;
    pcallclosing = 1;
    playflags = c.flags;
    ballstate = BS_DEAD;
    scrimmagex = -50 << 16;
    scrimmagey = 100 << 16;
    pressbutton(PRACTICE_RESTARTBUTTON);
    EXPECT_EQ(practicehold, c.restarts ? 0 : 1);
    EXPECT_EQ(ballstate, c.restarts ? BS_PLACED : BS_DEAD);
    EXPECT_EQ(practiceflags & PRF_RESTARTPENDING, c.restarts ? 0 : PRF_RESTARTPENDING);
    EXPECT_EQ(pcallclosing, c.restarts ? 0 : 1);
    if (c.restarts) {
      EXPECT_EQ(scrimmagex, -44 << 16);
      EXPECT_EQ(practicex, -44 << 16) << "a held reset keeps the new spot";
    }
    SIM_resetplaystate();
  }
}

// The reset shows the practice marker on the spot it stores; a restart
// moves it only while a reset holds the ball, and always releases the
// spotter (the pending object) and clears the four practice choices.
TEST_F(PracticeButtonsTest, TheMarkerFollowsTheStoredSpotAndTheRestartClearsTheChoices) {
  DisplayObject marker{};
  practicemarker = &marker;
  scrimmagex = 60 << 16;
  scrimmagey = 100 << 16;
  GAME_practicereset();
  EXPECT_EQ(marker.x, 44 << 16) << "on the clamped spot";
  EXPECT_EQ(marker.y, 100 << 16);
  EXPECT_TRUE(marker.flags & DF_SHOWN);
  struct Case {
    const char* what;
    std::uint8_t hold;
    bool moves;
  };
  const Case cases[] = {
      {"held by a reset", 1, true},
      {"no reset before", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marker.x = 44 << 16;
    marker.y = 100 << 16;
    practicehold = c.hold;
    pendingobject = &marker;
    for (int k = 0; k < 4; k++) practicechoices[k] = static_cast<std::int16_t>(3 + k);
    scrimmagex = -10 << 16;
    scrimmagey = 200 << 16;
    GAME_practicerestart();
    EXPECT_EQ(marker.x, c.moves ? -10 << 16 : 44 << 16);
    EXPECT_EQ(marker.y, c.moves ? 200 << 16 : 100 << 16);
    EXPECT_EQ(pendingobject, nullptr);
    EXPECT_EQ(practicehold, 0);
    for (int k = 0; k < 4; k++) EXPECT_EQ(practicechoices[k], -1) << k;
    SIM_resetplaystate();
  }
}

TEST_F(PracticeButtonsTest, TheFlagsAskForAResetOrARestartOnlyWhileTheBallIsDead) {
  practiceflags = PRF_RESET;
  playflags = PF_LIVE;
  GAME_practiceframe();
  EXPECT_EQ(practiceflags, PRF_RESET) << "kept while the ball is live";
  EXPECT_EQ(practicehold, 0);
  playflags = 0;
  GAME_practiceframe();
  EXPECT_EQ(practiceflags, 0);
  EXPECT_EQ(practicehold, 1);
  practiceflags = PRF_RESTART;
  ballstate = BS_DEAD;
  GAME_practiceframe();
  EXPECT_EQ(practiceflags, 0);
  EXPECT_EQ(practicehold, 0);
  EXPECT_EQ(ballstate, BS_PLACED);
}

// In the editor bit 5 packs the created play as the offense's current play
// (practice kind 1) and lines the teams up; a play the packer refuses
// leaves the current plays alone.
TEST_F(PracticeEditorTest, ThePackRequestMakesTheCreatedPlayCurrentAndLinesUp) {
  practicekind = 1;
  practiceplayrecord[37] = 0;  // formation code 0 of the fixture catalogue
  practiceflags = PRF_PACK;
  teamlinestate[1] = 0;
  GAME_practiceframe();
  EXPECT_EQ(practiceflags & PRF_PACK, 0);
  const auto packed = PCALL_packcurrent(std::span<const std::uint8_t>(practiceplayrecord, PCALL_PLAYBYTES), 0);
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(matchteams[1].playrecord, packed.data()) << "the offense (team 1) runs the created play";
  EXPECT_EQ(teamlinestate[1], 2) << "lined up";
  // A refused record: the current plays stay.
  matchteams[1].playrecord = holder.data();
  practiceplayrecord[37] = 0xFF;  // no such formation in the catalogue
  practiceflags = PRF_PACK;
  GAME_practiceframe();
  EXPECT_EQ(practiceflags & PRF_PACK, 0);
  EXPECT_EQ(matchteams[1].playrecord, holder.data());
  practicekind = 0;
}

// The panel on the display, on the sample data's packages: its objects
// follow the record (caption row, the items each mode shows, the texts),
// its items take clicks, and they go when it closes.
class CreatePanelOnScreen : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_matchpackage(), MKSCR_subprimpackage());
    startpanel(holder);
    pcallcreate = CreatePanel{};
    PTR_init();
    PCALL_paneldrawopen(layer_);
  }
  void TearDown() override {
    PCALL_fieldpanel(0, 0);
    PCALL_paneldrawclose();
    endpanel();
    PrmTest::TearDown();
  }
  static PrmInstance* object(int which) { return prmInstance(PCALL_paneldrawobject(which)); }
  static std::string text(int which, int k) {
    PrmInstance* p = object(which);
    if (!p || !p->localtext || !p->localtext[k + 1]) return "";
    return reinterpret_cast<const char*>(p->localtext[k + 1]);
  }
  static bool shown(int item) {
    PrmRecord* r = prmSubPrimFind(object(0), item);
    return r && (r->flags & PRMF_VISIBLE);
  }
  // A press in the middle of the panel's item.
  static void click(int item) {
    PrmInstance* s = object(0);
    PrmRecord* r = s ? prmSubPrimFind(s, item) : nullptr;
    MarkerEntry m{};
    ASSERT_TRUE(r && r != &s->rec && r->markercount && prmMarkerOf(r->markers[0], &m)) << item;
    PTR_setflags(PTRS_VISIBLE, 0);
    PTR_setposition(static_cast<std::int16_t>(s->offsetx + s->object->x + r->x + (m.left + m.right) / 2),
                    static_cast<std::int16_t>(s->offsety + s->object->y + r->y + (m.top + m.bottom) / 2));
    PTR_current->buttons = PTRB_1 | PTRB_1CHANGED;
    PTR_testhotspots();
    PTR_current->buttons = 0;
    PTR_setposition(-100, -100);
    PTR_testhotspots();
  }
  std::array<std::uint8_t, 4> holder{};
};

TEST_F(CreatePanelOnScreen, TheObjectsFollowThePanel) {
  PCALL_paneldrawsync();
  EXPECT_EQ(PCALL_paneldrawobject(0), nullptr) << "nothing while the panel is closed";
  practicecreatekind = 2;
  practiceplayrecord[3] = 9;
  practiceplayrecord[15 + 9] = kDive;
  PCALL_fieldpanel(1, 1);
  PCALL_paneldrawsync();
  ASSERT_NE(object(0), nullptr);
  ASSERT_NE(object(1), nullptr);
  EXPECT_EQ(object(0)->rec.item, 584);
  EXPECT_EQ(object(1)->rec.item, 576);
  EXPECT_TRUE(PCALL_paneldrawobject(1)->flags & OBJF_VISIBLE) << "shown once the captions are built";
  EXPECT_EQ(PCALL_paneldrawobject(1)->y, PCPANEL_CATEGORYY);
  EXPECT_EQ(text(1, 5), pcallcreate.line1);
  EXPECT_EQ(text(1, 6), pcallcreate.line2);
  EXPECT_EQ(text(1, 3), pcallcreate.number);
  EXPECT_EQ(text(1, 5), "QB DEFAULTED TO");
  EXPECT_TRUE(shown(6));
  EXPECT_FALSE(shown(5));
  EXPECT_FALSE(shown(7));
  PCALL_panelinput(PCPANEL_DOWN, 1);
  PCALL_paneldrawsync();
  EXPECT_EQ(PCALL_paneldrawobject(1)->y, PCPANEL_VARIANTY);
  EXPECT_FALSE(shown(6));
  EXPECT_TRUE(shown(5));
  EXPECT_TRUE(shown(7));
  PCALL_fieldpanel(0, 1);
  PCALL_paneldrawsync();
  EXPECT_EQ(PCALL_paneldrawobject(0), nullptr);
  EXPECT_EQ(PCALL_paneldrawobject(1), nullptr);
  EXPECT_EQ(prmStackDepth(), 0);
}

TEST_F(CreatePanelOnScreen, ItsItemsTakeClicks) {
  PCALL_fieldpanel(1, 1);
  PCALL_paneldrawsync();
  ASSERT_NE(object(0), nullptr);
  // A receiver in variant mode: item 4 steps the variant to the right.
  pcallcreate.slot = 6;
  practiceplayrecord[15 + 6] = kRouteCategory;
  practiceplayrecord[26 + 6] = 0;
  click(4);
  PCALL_paneldrawsync();
  EXPECT_EQ(pcallcreate.mode, PCPANEL_VARIANT);
  EXPECT_EQ(practiceplayrecord[26 + 6], 1);
  // Item 5, shown in variant mode, goes back to the categories.
  click(5);
  PCALL_paneldrawsync();
  EXPECT_EQ(pcallcreate.mode, PCPANEL_CATEGORY);
  // Item 7 is hidden in category mode: the pointer passes over it.
  const int slot = pcallcreate.slot;
  click(7);
  EXPECT_EQ(pcallcreate.slot, slot);
  // Item 8 selects the next player.
  click(8);
  EXPECT_EQ(pcallcreate.slot, 7);
}

TEST_F(CreatePanelOnScreen, ThePlayCaptionIsShownWhileItsRecordIs) {
  const char name[] = "MY PLAY";
  std::copy(std::begin(name), std::end(name), practiceplayrecord + 4);
  practicemode = 2;
  PCALL_playcaption(1, 1);
  PCALL_paneldrawsync();
  ASSERT_NE(object(2), nullptr);
  EXPECT_EQ(object(2)->rec.item, 608);
  EXPECT_EQ(text(2, 1), "MY PLAY");
  PCALL_playcaption(0, 1);
  PCALL_paneldrawsync();
  EXPECT_EQ(object(2), nullptr);
}

}  // namespace
