// Controller configurations: defaults by device kind and pad model (and
// for devices with fewer buttons), binding order, key names against the
// SDL key table, key characters, the One Button style, and configurations
// from the settings save.
#include "core/input/ctrlconfig.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "sim/vocab.h"
#include "ui/pointer.h"
#include "tests/support/input_fixture.h"

namespace {

// The tests here write the match globals directly, so each one has to leave them as the next
// expects.
class Configs : public InputTest {
 protected:
  // Undoes what the One Button test sets. A 0xFF in entry 0 makes the match list empty, since 0xFF
  // ends the list. The globals go back before the base class takes its own part down.
  void TearDown() override {
    matchcontrollers[0] = 0xFF;
    controllerteam[2] = 0;
    playflags = 0;
    CTRL_setkeepconfigs(0);
    InputTest::TearDown();
  }
};

struct Bound {
  std::uint32_t button;
  std::uint32_t flag;
};

// One device and the ten button bindings it must get. The kind, name and button count are pasted
// into the script text, so they must be words the script reader knows. All ten rows are compared
// even when the device has fewer buttons.
struct PadCase {
  const char* kind;
  const char* name;
  int buttons;
  Bound bindings[10];  // bindings 8-17
};

// With fewer than ten buttons, the row at position buttons - 1 must carry BTN_ONE. With 6 buttons
// that is row 5, binding 13, which loses BTN_PAIRSECOND; with 8 it is row 7, which loses BTN_5.
// The position counts, not the button number: the six-button SideWinder changes the row that reads
// button 7. Its two spellings also show that the model name is matched without regard to case.
const PadCase kPads[] = {
    {"gamepad", "Any Pad", 10,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_ONE}, {9, BTN_TWO}}},
    {"gamepad", "Any Pad", 9,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_ONE}, {9, BTN_TWO}}},
    {"gamepad", "Any Pad", 6,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_ONE}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_ONE}, {9, BTN_TWO}}},
    {"unspecified", "Any Pad", 8,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_ONE}, {8, BTN_ONE}, {9, BTN_TWO}}},
    {"joystick", "Any Stick", 10,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_TWO}, {9, BTN_ONE}}},
    {"flight", "Any Stick", 9,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_ONE}, {9, BTN_ONE}}},
    {"gamepad", "Gravis Gamepad Pro", 10,
     {{0, BTN_1}, {1, BTN_2}, {2, BTN_3}, {3, BTN_4}, {4, BTN_PAIRFIRST}, {5, BTN_PAIRSECOND}, {6, BTN_6},
      {7, BTN_5}, {8, BTN_TWO}, {9, BTN_ONE}}},
    {"gamepad", "MICROSOFT SIDEWINDER GAME PAD", 10,
     {{3, BTN_1}, {0, BTN_2}, {1, BTN_3}, {4, BTN_4}, {6, BTN_PAIRFIRST}, {7, BTN_PAIRSECOND}, {5, BTN_6},
      {2, BTN_5}, {9, BTN_TWO}, {8, BTN_ONE}}},
    {"gamepad", "microsoft sidewinder game pad", 6,
     {{3, BTN_1}, {0, BTN_2}, {1, BTN_3}, {4, BTN_4}, {6, BTN_PAIRFIRST}, {7, BTN_ONE}, {5, BTN_6},
      {2, BTN_5}, {9, BTN_TWO}, {8, BTN_ONE}}},
};

TEST_F(Configs, PadsAndSticksGetTheTableOfTheirModelInAllThreeConfigurations) {
  for (const PadCase& c : kPads) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.name + " " + std::to_string(c.buttons));
    // Without a mouse the pad lands in slot 1, straight after the keyboard in slot 0.
    startslots(std::string("without mouse\ndevice p ") + c.kind + " \"" + c.name + "\" buttons " +
               std::to_string(c.buttons) + "\n");
    ASSERT_EQ(slotcount, 2);
    const ControllerSlot& s = controllerslots[1];
    EXPECT_EQ(s.flags, SLOT_LOCAL | SLOT_BINDINGS | SLOT_STICK);
    for (int i = 0; i < CTRL_CONFIGS; i++) {
      const ControlConfig& cfg = s.configs[i];
      // The bits run in pairs with the second one first: left is bit 1 and right is bit 0, up is
      // bit 3 and down is bit 2.
      const ControlBinding dirs[4] = {{BIND_DIRECTION, 1, BTN_LEFT},
                                      {BIND_DIRECTION, 0, BTN_RIGHT},
                                      {BIND_DIRECTION, 3, BTN_UP},
                                      {BIND_DIRECTION, 2, BTN_DOWN}};
      for (int b = 0; b < 4; b++) {
        EXPECT_EQ(cfg.bindings[b].source, dirs[b].source);
        EXPECT_EQ(cfg.bindings[b].bit, dirs[b].bit);
        EXPECT_EQ(cfg.bindings[b].flag, dirs[b].flag);
      }
      for (int b = 4; b < 8; b++) EXPECT_EQ(cfg.bindings[b].source, BIND_NONE);
      // Bindings 8 to 17 hold the buttons, so binding b is compared with row b - 8 of the case.
      for (int b = 8; b < 18; b++) {
        EXPECT_EQ(cfg.bindings[b].source, BIND_BUTTON) << b;
        EXPECT_EQ(cfg.bindings[b].bit, c.bindings[b - 8].button) << b;
        EXPECT_EQ(cfg.bindings[b].flag, c.bindings[b - 8].flag) << b;
      }
      for (int b = 18; b < CTRL_BINDINGS; b++) EXPECT_EQ(cfg.bindings[b].source, BIND_NONE);
    }
  }
}

TEST_F(Configs, TheKeyboardRowFollowsTheSlotAndDrivesTheWord) {
  // Scan code 0x1F is key 31, S, and 0x1E is key 30, A. The two slots counted below are the first
  // keyboard and the mouse; kb2 gets none.
  startslots("device kb2 keyboard\nframe 1 key 0x1F down\nframe 2 key 0x1E down\n");
  ASSERT_EQ(slotcount, 2) << "only the first keyboard is bound";
  EXPECT_EQ(keyboarddevice, 0);
  const ControlConfig* menus = CTRL_config(0, 1);
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->bindings[20].source, BIND_KEY);
  EXPECT_EQ(menus->bindings[20].bit, 201u);
  EXPECT_EQ(menus->bindings[20].flag, BTN_PAGEUP);
  // An unused binding has the source BIND_NONE and keeps 255 as its bit.
  EXPECT_EQ(menus->bindings[17].source, BIND_NONE);
  EXPECT_EQ(menus->bindings[17].bit, 255u);
  EXPECT_EQ(CTRL_config(0, 2)->bindings[16].bit, 156u) << "NUM ENTER";
  // Configurations 0 to 2 exist for a slot, and slots end at 15. One past either end gives null,
  // not a neighbour's data.
  EXPECT_EQ(CTRL_config(0, 3), nullptr);
  EXPECT_EQ(CTRL_config(16, 0), nullptr);

  CTRL_setmode(0);
  EXPECT_EQ(poll(), BTN_1) << "S in match play";
  // The mode picks the configuration that turns keys into the word. S is still held at this poll
  // and A has gone down as well, so the zero shows that neither is bound in menus.
  CTRL_setmode(1);
  EXPECT_EQ(poll(), 0u) << "S does nothing in menus";

  // The second row: a second player on the same keyboard, in slot 1.
  ASSERT_EQ(CTRL_bindslot(1, 1), 1);
  EXPECT_EQ(CTRL_config(1, 0)->bindings[0].bit, 30u) << "A is left";
  EXPECT_EQ(CTRL_config(1, 0)->bindings[19].flag, BTN_TWO);
  // The second row has a left key in match play but nothing in that place in menus, so the two
  // configurations of slot 1 must be looked at separately.
  EXPECT_EQ(CTRL_config(1, 1)->bindings[0].source, BIND_NONE);
  // A keyboard further down plays like the first.
  ASSERT_EQ(CTRL_bindslot(5, 1), 1);
  EXPECT_EQ(CTRL_config(5, 0)->bindings[0].bit, 75u);
  EXPECT_EQ(CTRL_bindslot(16, 1), 0);
}

TEST_F(Configs, WithoutAKeyboardTheMouseTakesSlotZero) {
  // With no keyboard the numbering closes up: the mouse moves to slot 0 and the pad to slot 1.
  startslots("without keyboard\ndevice p gamepad\n");
  EXPECT_EQ(keyboarddevice, -1);
  EXPECT_EQ(controllerslots[0].kind, INPUT_MOUSE);
  EXPECT_EQ(controllerslots[0].flags, SLOT_LOCAL);
  EXPECT_EQ(PTR_slot(), 0);
  EXPECT_EQ(controllerslots[1].kind, INPUT_PAD);
  // The keyboard lookups have different ways to say none: keyboarddevice is -1, the first keyboard
  // slot is 255 and the next key is 0. A letter's character still comes out, because it needs no
  // keyboard to be present.
  EXPECT_EQ(CTRL_firstkeyboard(), 255);
  EXPECT_EQ(CTRL_nextkey(0), 0);
  EXPECT_EQ(CTRL_keychar(30), 'A');
}

TEST_F(Configs, EveryNamedKeyComesFromExactlyOneSdlKey) {
  startslots("");
  const auto table = plat::input_sdl_keymap();
  if (table.empty()) GTEST_SKIP() << "built without SDL";
  int named = 0;
  // Code 255 is left out because it has the name NONE without being a key.
  for (int code = 1; code < 255; code++) {
    char name[16];
    CTRL_keyname(code, name);
    if (!name[0]) continue;
    named++;
    int from = 0;
    // Adds one for each table entry that gives this code. A sum of 0 would be a named key that
    // cannot be pressed, and 2 would be two SDL keys falling together on one code.
    for (const plat::KeymapEntry& e : table) from += e.key == static_cast<unsigned>(code);
    EXPECT_EQ(from, 1) << name << " (" << code << ")";
  }
  // Guards the loop itself: if names came back empty, every code would be skipped and the checks
  // above would pass without testing anything.
  EXPECT_GT(named, 100);
}

TEST_F(Configs, KeysHaveTheirNames) {
  startslots("frame 1 key 0x36 down\n");
  struct Case {
    int code;
    const char* name;
  };
  // Codes inside the table without a name (84, 202) and codes outside it (300, -4) both give an
  // empty string. The code itself is returned unchanged in either case.
  const Case cases[] = {{1, "ESCAPE"},     {2, "1"},         {11, "0"},        {14, "BACKSPACE"}, {16, "Q"},
                        {26, "L BRACKET"}, {42, "LEFT SHFT"}, {50, "M"},       {58, "CAPITAL"},   {59, "F1"},
                        {68, "F10"},       {83, "DECIMAL"},   {84, ""},        {87, "F11"},       {102, "F15"},
                        {146, "COLON"},    {151, "UNLABELED"}, {156, "NUM ENTER"}, {183, "SYSRQ"}, {199, "HOME"},
                        {202, ""},         {211, "DELETE"},   {221, "APPMENU"}, {255, "NONE"},    {0, ""},
                        {300, ""},         {-4, ""}};
  for (const Case& c : cases) {
    char name[16];
    // Filling the buffer first means an empty name has to be written; a call that left the buffer
    // alone would show up as a row of x.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(CTRL_keyname(c.code, name), c.code);
    EXPECT_STREQ(name, c.name) << c.code;
  }
  poll();  // RIGHT SHFT held
  char name[16];
  // Key 2 was "1" in the table above, before the shift key was read. A name follows the shift
  // state only where the character changes, so Q stays Q.
  CTRL_keyname(2, name);
  EXPECT_STREQ(name, "!");
  CTRL_keyname(16, name);
  EXPECT_STREQ(name, "Q");
}

TEST_F(Configs, KeysGiveTheirCharactersWithTheShiftState) {
  // Each poll moves on one frame, so the four polls below see no shift, shift, shift with CAPITAL,
  // and CAPITAL alone.
  startslots("frame 2 key 0x2A down\nframe 3 key 0x3A down\nframe 4 key 0x2A up\n");
  struct Case {
    int code;
    int plain, shifted;
  };
  // The digit row changes with shift but the number pad does not: key 11 gives 0 and then a
  // bracket, key 82 gives 0 both times. 0xFF means the key has no character, while code 0 gives 0.
  // Editing keys give control codes: 8 for both BACKSPACE and DELETE, 13 for both ENTER keys.
  const Case cases[] = {{2, '1', '!'},   {10, '9', '('},  {11, '0', ')'},  {12, '-', '-'},  {74, '-', '-'},
                        {13, '=', '='},  {14, 8, 8},      {211, 8, 8},     {15, 9, 9},      {16, 'Q', 'Q'},
                        {26, '[', '{'},  {27, ']', '}'},  {28, 13, 13},    {156, 13, 13},   {30, 'A', 'A'},
                        {39, 0xFF, 0xFF}, {40, '\'', '"'}, {44, 'Z', 'Z'}, {51, ',', '<'},  {52, '.', '>'},
                        {53, '/', '?'},  {55, '*', '*'},  {57, ' ', ' '},  {71, '7', '7'},  {81, '3', '3'},
                        {82, '0', '0'},  {78, '+', '+'},  {83, '.', '.'},  {147, '_', '_'}, {1, 7, 7},
                        {0, 0, 0},       {41, 0xFF, 0xFF}, {200, 0xFF, 0xFF}};
  poll();
  for (const Case& c : cases) EXPECT_EQ(CTRL_keychar(c.code), c.plain) << c.code;
  poll();  // shift
  for (const Case& c : cases) EXPECT_EQ(CTRL_keychar(c.code), c.shifted) << c.code;
  poll();  // shift and CAPITAL: not shifted
  EXPECT_EQ(CTRL_keychar(2), '1');
  poll();  // CAPITAL alone
  // CAPITAL acts on digits too, not just on letters: it works as a shift until a real shift key
  // cancels it.
  EXPECT_EQ(CTRL_keychar(2), '!');
}

TEST_F(Configs, TheOneButtonStyleKeepsTwoButtonsForAPlayAndGivesTheRestBack) {
  startslots("device pad gamepad\n");
  // Slots 0 and 2 are the keyboard and the pad. Entry 40 names no slot and must be passed over
  // without touching memory outside the slots; 0xFF ends the list.
  const std::uint8_t list[] = {0, 2, 40, 0xFF};
  std::memcpy(matchcontrollers, list, sizeof list);
  controllerteam[0] = 0;
  // The two players are on different teams, so that restoring has to bring back both the offense
  // and the defense flag.
  controllerteam[2] = 1;
  playflags = PF_HUMANOFFENSE | PF_HUMANDEFENSE;
  ControlConfig before[CTRL_SLOTS];
  for (int s = 0; s < CTRL_SLOTS; s++) before[s] = controllerslots[s].configs[0];
  // Compares all bytes of the match play configuration, so a change in any field of any binding
  // counts.
  auto same = [&](int s) {
    return std::memcmp(&before[s], &controllerslots[s].configs[0], sizeof(ControlConfig)) == 0;
  };

  // Off: nothing changes.
  CTRL_saveconfigs();
  CTRL_cleanconfigs();
  EXPECT_TRUE(same(0));
  EXPECT_EQ(playflags, PF_HUMANOFFENSE | PF_HUMANDEFENSE);
  CTRL_restoreconfigs();
  EXPECT_TRUE(same(0));

  CTRL_setkeepconfigs(1);
  EXPECT_EQ(CTRL_keepconfigs(), 1);
  // Saving has to come before cleaning, because cleaning removes the bindings that the restore
  // puts back.
  CTRL_saveconfigs();
  CTRL_cleanconfigs();
  // While the style is in force neither side counts as human, though both players are still in the
  // list.
  EXPECT_EQ(playflags, 0u);
  for (int s : {0, 2}) {
    int kept = 0;
    for (const ControlBinding& b : controllerslots[s].configs[0].bindings) {
      // Removed bindings stay in the array as BIND_NONE, so they are stepped over and not counted.
      if (b.source == BIND_NONE) continue;
      EXPECT_TRUE(b.flag == BTN_ONE || b.flag == BTN_TWO) << s;
      kept++;
    }
    EXPECT_GE(kept, 2) << s;
  }
  EXPECT_TRUE(same(1)) << "not in the match";
  CTRL_restoreconfigs();
  EXPECT_TRUE(same(0));
  EXPECT_TRUE(same(2));
  EXPECT_EQ(playflags, PF_HUMANOFFENSE | PF_HUMANDEFENSE) << "both sides have a human again";
  EXPECT_EQ(CTRL_inmatchlist(1), 1);
  EXPECT_EQ(CTRL_inmatchlist(2), 0);
}

// A valid configuration at the edge of every limit: key 255, button 39, direction 15 and raw 383
// are the highest bits accepted. The unused bindings carry a bit far out of range, which must be
// ignored because their source is BIND_NONE.
ControlConfig customconfig() {
  ControlConfig c{};
  for (ControlBinding& b : c.bindings) b = {BIND_NONE, 0x12345678, 0};
  c.bindings[0] = {BIND_KEY, 255, BTN_1};
  c.bindings[1] = {BIND_BUTTON, 39, BTN_2};
  c.bindings[2] = {BIND_DIRECTION, 15, BTN_UP};
  c.bindings[3] = {BIND_RAW, 383, BTN_3};
  return c;
}

TEST_F(Configs, AConfigurationFromOutsideIsCheckedBeforeItIsTaken) {
  startslots("device pad gamepad\n");
  const ControlConfig good = customconfig();
  EXPECT_EQ(CTRL_setconfig(2, &good, 0), 1);
  // The copy must match to the byte, the odd bits of the unused bindings included.
  EXPECT_EQ(std::memcmp(CTRL_config(2, 0), &good, sizeof good), 0);

  struct Bad {
    int binding;
    ControlBinding b;
  };
  // Each row breaks one rule by the smallest step: sources 4 and -2 name no kind, and bits 256,
  // 40, 16 and 384 are one past their limits. The last row shows that binding 23 is looked at too,
  // and that the bit is compared unsigned: as a signed -1 it would slip under 256.
  const Bad bad[] = {{5, {4, 0, BTN_1}},         {5, {-2, 0, BTN_1}},        {0, {BIND_KEY, 256, BTN_1}},
                     {1, {BIND_BUTTON, 40, BTN_2}}, {2, {BIND_DIRECTION, 16, 0}}, {3, {BIND_RAW, 384, 0}},
                     {23, {BIND_KEY, 0xFFFFFFFF, 0}}};
  for (const Bad& x : bad) {
    SCOPED_TRACE(x.binding);
    diagnostics.clear();
    ControlConfig c = customconfig();
    c.bindings[static_cast<std::size_t>(x.binding)] = x.b;
    EXPECT_EQ(CTRL_setconfig(2, &c, 1), 0);
    // A refused configuration is not kept in part. Binding 9 would hold 0x12345678 had the custom
    // one been taken, and binding 0 would be a key.
    EXPECT_EQ(CTRL_config(2, 1)->bindings[9].bit, 1u) << "the pad's default is back";
    EXPECT_EQ(CTRL_config(2, 1)->bindings[0].source, BIND_DIRECTION);
    EXPECT_TRUE(said("CTRL_setconfig"));
  }
  EXPECT_EQ(CTRL_setconfig(16, &good, 0), 0);
  EXPECT_EQ(CTRL_setconfig(0, &good, 3), 0);
  EXPECT_EQ(CTRL_setconfig(0, nullptr, 0), 0);
}

TEST(ConfigBytes, TheSettingsFormReadsAndWritesFieldByField) {
  // Written from the format: 24 bindings of {i32 source, u32 bit, u32 flag},
  // little-endian.
  std::vector<std::uint8_t> bytes;
  // Lowest byte first: 75 becomes 4B 00 00 00.
  auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; i++) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  le32(0);
  le32(75);
  le32(0x800000);
  // The source is signed, so these four bytes are -1, which is BIND_NONE.
  le32(0xFFFFFFFF);
  le32(255);
  le32(0);
  le32(1);
  le32(39);
  le32(0x80000000);
  // Fills bindings 3 to 23 with a pattern that depends on the index. Binding 23 gets bit 23 % 4 =
  // 3 and flag 0x100000 shifted by 3, which is 0x800000.
  for (int b = 3; b < 24; b++) {
    le32(2);
    le32(static_cast<std::uint32_t>(b % 4));
    le32(0x100000u << (b % 4));
  }
  // 24 bindings of 12 bytes make 288.
  ASSERT_EQ(bytes.size(), CTRL_CONFIGBYTES);
  ControlConfig c;
  ASSERT_TRUE(CTRL_configfrombytes(bytes, &c));
  EXPECT_EQ(c.bindings[0].source, BIND_KEY);
  EXPECT_EQ(c.bindings[0].bit, 75u);
  EXPECT_EQ(c.bindings[0].flag, BTN_LEFT);
  EXPECT_EQ(c.bindings[1].source, BIND_NONE);
  EXPECT_EQ(c.bindings[1].bit, 255u);
  EXPECT_EQ(c.bindings[2].flag, BTN_1);
  EXPECT_EQ(c.bindings[23].bit, 3u);
  EXPECT_EQ(c.bindings[23].flag, 0x800000u);
  EXPECT_TRUE(CTRL_configvalid(c));
  std::array<std::uint8_t, CTRL_CONFIGBYTES> back{};
  CTRL_configtobytes(c, back);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
  // The size must fit exactly: 287 bytes are refused here and 289 below.
  bytes.pop_back();
  EXPECT_FALSE(CTRL_configfrombytes(bytes, &c));
  bytes.resize(CTRL_CONFIGBYTES + 1);
  EXPECT_FALSE(CTRL_configfrombytes(bytes, &c));
}

}  // namespace
