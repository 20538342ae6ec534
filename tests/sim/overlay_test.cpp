// The overlay's labels, the player locks' setting, the one-button map, the
// button icons, the cursor colour and the stick lead.
#include "sim/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/input/padwords.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/seams/gamemenus_seam.h"
#include "league/matchteam.h"
#include "sim/control.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Drives the on-screen aids through their UCTL_ calls and checks the globals they leave behind.
// Each test sets up controllers, sides or roster data in shared arrays, calls the function that
// rebuilds the labels, map or icons, then reads the result. Those arrays outlive a test, so
// TearDown puts the controller slots, the game style and the kept-configurations byte back before
// the base fixture ends. The Lead fixture further down adds a keyboard human on one player and
// feeds direction bits to UCTL_leadtarget.
class Overlay : public SimTest {
 protected:
  void TearDown() override {
    for (int s : {0, 1, 2}) {
      controllerslots[s].kind = 0;
      slotstyles[s] = 0;
    }
    gamestyle = 0;
    CTRL_setkeepconfigs(0);
    SimTest::TearDown();
  }
};

TEST_F(Overlay, LabelsStartHiddenAndResetForgetsTheirPlayers) {
  UCTL_initoverlay();
  for (const OverlayLabel& l : overlaylabels) {
    EXPECT_FALSE(l.shown);
    EXPECT_EQ(l.slot, -1);
  }
  // Labels go by place in this list, not by controller number: controller 1 stands first, so its
  // player shows in label 0. The 0xFF ends the list.
  matchcontrollers[0] = 1;
  matchcontrollers[1] = 0xFF;
  PLYR_givecontrol(P(0, 5), 1);
  // Type 3 labels a player by position, and position 3 reads "WR".
  P(0, 5)->position = 3;
  UCTL_setoverlaytype(3);
  EXPECT_TRUE(overlaylabels[0].shown);
  EXPECT_EQ(overlaylabels[0].slot, 5);
  EXPECT_EQ(overlaylabels[0].text, "WR");
  UCTL_setoverlaytype(5);
  EXPECT_FALSE(overlaylabels[0].shown) << "other types hide the label";
  UCTL_resetoverlay();
  EXPECT_EQ(overlaylabels[0].slot, -1);
  EXPECT_TRUE(overlaylabels[0].text.empty());
}

// A plate names the roster player seated at the field player's position,
// not the field player's own slot: field slot 5 of team 1 seats roster
// slot 17.
TEST_F(Overlay, NamePlatesShowTheSeatedRosterPlayer) {
  struct Case {
    const char* what;
    std::uint16_t seat;
    const char* name;  // 13 bytes are copied: a full record has no terminator
    std::uint8_t jersey;
    int type;
    const char* text;
  };
  const Case cases[] = {
      {"the name", 17, "RIVERS", 88, 0, "RIVERS"},
      {"the jersey", 17, "RIVERS", 88, 1, "88"},
      {"a twelve-letter name without its terminator", 17, "ABCDEFGHIJKLMN", 7, 0, "ABCDEFGHIJKL"},
      {"an unused jersey", 17, "RIVERS", 255, 1, nullptr},
      {"nobody seated", 255, "RIVERS", 88, 0, nullptr},
      {"a seat past the roster", 60, "RIVERS", 88, 0, nullptr},
  };
  UCTL_initoverlay();
  matchcontrollers[0] = 1;
  matchcontrollers[1] = 0xFF;
  PLYR_givecontrol(P(1, 5), 1);
  for (const Case& c : cases) {
    // A fresh team for each case also supplies the zero bytes after a short name, since the memcpy
    // below copies no terminator. The 14-letter name fills all 13 bytes, and the label must still
    // stop at twelve letters.
    matchteams[1] = MatchTeam{};
    matchteams[1].seat[5] = c.seat;
    // The player seated in field slot 5's own roster slot is someone else.
    std::snprintf(matchteams[1].records[5].name.data(), 13, "%s", "WRONGMAN");
    std::memcpy(matchteams[1].records[17].name.data(), c.name, std::min<std::size_t>(13, std::strlen(c.name)));
    matchteams[1].records[17].jersey = c.jersey;
    UCTL_setoverlaytype(c.type);
    // Slot 16 is 11 + 5, the second team's field slot 5. The label keeps following its player even
    // when there is no text to show, so the slot is checked in the hidden cases too.
    EXPECT_EQ(overlaylabels[0].slot, 16) << c.what;
    EXPECT_EQ(overlaylabels[0].shown, c.text != nullptr) << c.what;
    EXPECT_EQ(overlaylabels[0].text, c.text ? c.text : "") << c.what;
  }
  matchteams[1] = MatchTeam{};
}

TEST_F(Overlay, SettingThePlayerLockForgetsEverySlot) {
  // 255 marks an entry with no remembered slot. Both setting the lock and clearing the locks must
  // bring it back, so one entry is dirtied before each call.
  rememberedslots[3][1] = 6;
  UCTL_setplayerlock(1);
  EXPECT_EQ(UCTL_playerlock(), 1);
  EXPECT_EQ(rememberedslots[3][1], 255);
  rememberedslots[2][0] = 4;
  UCTL_clearplayerlocks();
  EXPECT_EQ(rememberedslots[2][0], 255);
}

TEST_F(Overlay, OneButtonMapMarksByStyleDeviceAndConfiguration) {
  matchcontrollers[0] = 0;
  matchcontrollers[1] = 1;
  matchcontrollers[2] = 2;
  matchcontrollers[3] = 0xFF;
  // Each row changes one input from the unmarked first row. The style marks all three controllers,
  // the device kind only controller 1, and the configuration byte only controller 2; a single mark
  // is enough to set onebuttonused.
  const struct {
    const char* what;
    int style;
    std::uint8_t kind1;
    std::uint8_t byte2;
    std::array<std::uint8_t, 3> map;
    int used;
  } cases[] = {
      {"nothing marked", 0, INPUT_PAD, 0, {0, 0, 0}, 0},
      {"the one-button style marks everyone", 2, INPUT_PAD, 0, {1, 1, 1}, 1},
      {"a device of kind 4", 0, INPUT_JOYSTICK, 0, {0, 1, 0}, 1},
      {"configuration byte 1", 0, INPUT_PAD, 1, {0, 0, 1}, 1},
      {"configuration byte 253", 0, INPUT_PAD, 253, {0, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gamestyle = static_cast<std::uint16_t>(c.style);
    controllerslots[0].kind = INPUT_KEYBOARD;
    controllerslots[1].kind = c.kind1;
    controllerslots[2].kind = INPUT_PAD;
    slotstyles[2] = c.byte2;
    // The map is built from the settings above, so it has to be rebuilt after they change and
    // before any lookup.
    UCTL_buildcontrollermap();
    for (int i = 0; i < 3; i++) EXPECT_EQ(*UCTL_findcontroller(i), c.map[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(onebuttonused, c.used);
  }
  EXPECT_EQ(UCTL_findcontroller(5), nullptr) << "a slot outside the list";
}

TEST_F(Overlay, ButtonIconsByDeviceKindAndPadModel) {
  controllerslots[0].kind = INPUT_KEYBOARD;
  controllerslots[1].kind = INPUT_MOUSE;
  for (int slot : {0, 1}) {
    const auto icons = UCTL_buttoniconsfor(slot);
    // Keyboard and mouse share one set, each picture being 256 plus its symbol; number 3 is
    // skipped, so the fourth action shows 260.
    const std::array<std::uint16_t, 5> pictures = {256, 257, 258, 260, 261};
    const std::array<std::uint8_t, 5> symbols = {0, 1, 2, 4, 5};
    for (std::size_t k = 0; k < 5; k++) {
      EXPECT_EQ(icons[k].picture, pictures[k]) << slot << " " << k;
      EXPECT_EQ(icons[k].symbol, symbols[k]);
    }
  }
  // A pad whose five action masks sit on buttons 0, 3, 8, 12 and 14.
  ControlConfig config{};
  // Every binding is emptied first, so each action mask is found only on the button given to it
  // below.
  for (ControlBinding& b : config.bindings) b = {BIND_NONE, 0, 0};
  const std::array<std::uint32_t, 5> buttons = {0, 3, 8, 12, 14};
  for (std::size_t k = 0; k < 5; k++) config.bindings[k] = {BIND_BUTTON, buttons[k], UCTL_ICONMASKS[k]};
  // A picture is 256 plus the button number, up to button 8: buttons 0, 3 and 8 give 256, 259 and
  // 264, while 12 and 14 give 0, meaning no icon.
  const struct {
    int model;
    std::array<std::uint16_t, 5> pictures;
  } cases[] = {
      {PAD_OTHER, {256, 259, 264, 0, 0}},
      {PAD_GRAVIS, {256, 259, 264, 0, 0}},
      // Renumbered 0->1, 3->0, 8->9, 12->97, 14->12: above 8 shows nothing.
      {PAD_SIDEWINDER, {257, 256, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto icons = UCTL_padbuttonicons(config, c.model);
    for (std::size_t k = 0; k < 5; k++) EXPECT_EQ(icons[k].picture, c.pictures[k]) << c.model << " " << k;
  }
  config.bindings[0] = {BIND_NONE, 0, 0};
  EXPECT_EQ(UCTL_padbuttonicons(config, PAD_OTHER)[0].picture, 0) << "an unbound mask has no icon";
}

// The receiver icons show the offensive human's buttons: a keyboard's
// receiver 3 throws with button 4 (picture 260), not the start row 259.
TEST_F(Overlay, ReceiverIconsTakeTheOffensiveHumansButtonPictures) {
  controllerslots[2].kind = INPUT_KEYBOARD;
  matchcontrollers[0] = 2;
  matchcontrollers[1] = 0xFF;
  // Controller 2 counts as the offensive human because its team matches offenseteam; the play flag
  // must be set as well before its buttons are used.
  controllerteam[2] = static_cast<std::uint8_t>(offenseteam);
  UCTL_initicons();
  playflags &= ~PF_HUMANOFFENSE;
  UCTL_showbuttonicons();
  EXPECT_EQ(receivericons[3].row, 259) << "no human on offense: the start rows";
  playflags |= PF_HUMANOFFENSE;
  UCTL_showbuttonicons();
  const std::array<std::uint16_t, 5> rows = {256, 257, 258, 260, 261};
  for (std::size_t k = 0; k < 5; k++) EXPECT_EQ(receivericons[k].row, rows[k]) << k;
  playflags &= ~PF_HUMANOFFENSE;
  controllerteam[2] = 0;
  matchcontrollers[0] = 0xFF;
}

TEST_F(Overlay, CursorColourFollowsTheControllerIndex) {
  for (int index : {0, 3, 7}) {
    UCTL_setcursorcolour(index);
    EXPECT_EQ(cursorcolour, controllercolours[static_cast<std::size_t>(index)]);
  }
  // Index 8 and everything outside the range, negative values included, share the colour in entry
  // 8.
  for (int index : {8, 9, -1}) {
    UCTL_setcursorcolour(index);
    EXPECT_EQ(cursorcolour, controllercolours[8]);
  }
}

// ---- The stick lead --------------------------------------------------------------------------
class Lead : public Overlay {
 protected:
  void SetUp() override {
    Overlay::SetUp();
    controllerslots[2].kind = INPUT_KEYBOARD;
    PLYR_givecontrol(P(0, 0), 2);
    UCTL_setnetbyte(1);
  }
  static double moved(const std::int32_t before[2], const std::int32_t after[2]) {
    return std::hypot(static_cast<double>(after[0] - before[0]), static_cast<double>(after[1] - before[1]));
  }
};

TEST_F(Lead, NothingMovesWithoutItsConditions) {
  // Each row breaks just one condition and meets the other three, so a shift points to the check
  // that failed.
  const struct {
    const char* what;
    std::uint32_t word;
    std::uint8_t option;
    bool human;
    std::uint8_t keep;
  } cases[] = {
      {"no direction bits", BTN_1, 1, true, 0},
      {"the aiming option off", BTN_UP, 0, true, 0},
      {"a computer passer", BTN_UP, 1, false, 0},
      {"configurations kept aside", BTN_UP, 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    padinput[2] = c.word;
    UCTL_setnetbyte(c.option);
    CTRL_setkeepconfigs(c.keep);
    if (!c.human) PLYR_releasecontrol(P(0, 0));
    // Nonzero values on both axes reveal a target that was cleared as well as one that was
    // shifted.
    std::int32_t offset[2] = {12345, -67890};
    UCTL_leadtarget(P(0, 0), offset);
    EXPECT_EQ(offset[0], 12345);
    EXPECT_EQ(offset[1], -67890);
    // Control goes back to the human, or the next row would pass for want of one rather than
    // because of its own condition.
    if (!c.human) PLYR_givecontrol(P(0, 0), 2);
  }
  CTRL_setkeepconfigs(0);
}

TEST_F(Lead, TheShiftIsClampedBetweenHalfAUnitAndThreeUnits) {
  // The distance is length / 16 x 2560 / 65536, clamped to 0x8000..0x30000. For 400 units that is
  // 64000, inside the range; 2000 units would give 320000 and is cut to 196608. The target then
  // moves 16 times the result, so from 8 to 48 units.
  const struct {
    const char* what;
    std::int32_t length;  // of the target offset, 16.16
    double shift;         // expected, 16.16 (16 x the clamped distance)
  } cases[] = {
      {"a short pass: half a unit", 0, 0x8000 * 16.0},
      {"a middle pass", 400 * 65536, 400.0 * 65536 / 16 * 2560 / 65536 * 16},
      {"a long pass: three units", 2000 * 65536, 0x30000 * 16.0},
  };
  padinput[2] = BTN_RIGHT;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t offset[2] = {0, c.length};
    const std::int32_t before[2] = {offset[0], offset[1]};
    UCTL_leadtarget(P(0, 0), offset);
    EXPECT_NEAR(moved(before, offset), c.shift, c.shift * 0.01);
  }
}

TEST_F(Lead, OppositeDirectionsShiftOppositeWays) {
  // Starting from zero, each array ends up holding the shift itself, here the smallest one.
  std::int32_t right[2] = {0, 0}, left[2] = {0, 0};
  padinput[2] = BTN_RIGHT;
  UCTL_leadtarget(P(0, 0), right);
  padinput[2] = BTN_LEFT;
  UCTL_leadtarget(P(0, 0), left);
  EXPECT_NEAR(right[0], -left[0], 64);
  EXPECT_NEAR(right[1], -left[1], 64);
  // Two zero shifts would also pass as opposites, so this makes sure that something moved.
  EXPECT_NE(std::abs(right[0]) + std::abs(right[1]), 0);
}

}  // namespace
