// Controller and keyboard configuration on fake devices: the exchange of
// two buttons' effects, the nine-button layout's button capture and its
// labels, the exit questions of both layouts, a key taken from the other
// keyboard player, the reserved keys, and the settings record a slot
// leaves (device name cut and terminated, the configuration's bytes, the
// type byte in the settings and in the live table).
#include "gamemenus/ctrlconfig.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/gamemenus_seam.h"
#include "frontend/settings.h"
#include "tests/support/input_fixture.h"

namespace {

ControlConfig cfgblank() {
  ControlConfig c{};
  for (ControlBinding& b : c.bindings) b = {BIND_NONE, 255, 0};
  for (int n = 0; n < 9; n++) c.bindings[static_cast<std::size_t>(8 + n)] = {BIND_BUTTON, static_cast<std::uint32_t>(n), 0};
  return c;
}

// A pad whose buttons 1-8 carry effects 1-8.
ControlConfig cfgfull() {
  ControlConfig c = cfgblank();
  for (int n = 0; n < 8; n++) c.bindings[static_cast<std::size_t>(8 + n)].flag = CTLCFG_effectflag(n + 1);
  return c;
}

std::vector<std::string> cfgasked;
std::vector<bool> cfganswers;
bool cfganswer(const CtlCfgQuestion& q) {
  cfgasked.emplace_back(q.lines[0]);
  const bool a = cfganswers.empty() ? false : cfganswers.front();
  if (!cfganswers.empty()) cfganswers.erase(cfganswers.begin());
  return a;
}

class CtrlConfig : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    cfgasked.clear();
    cfganswers.clear();
  }
  void TearDown() override {
    CTLCFG_install(nullptr);
    FE_resetsettings();
    for (std::uint8_t& b : slotstyles) b = 0;
    InputTest::TearDown();
  }
};

TEST_F(CtrlConfig, GivingAButtonAnotherButtonsEffectSwapsThem) {
  ControlConfig c = cfgfull();
  CTLCFG_seteffect(c, 0, 3);  // BUTTON 1 takes what BUTTON 3 had
  EXPECT_EQ(CTLCFG_effectofbutton(c, 0), 3);
  EXPECT_EQ(CTLCFG_effectofbutton(c, 2), 1);
  CTLCFG_seteffect(c, 1, 0);  // "-"
  EXPECT_EQ(CTLCFG_effectofbutton(c, 1), 0);
  EXPECT_EQ(c.bindings[9].flag, 0u);
  EXPECT_EQ(CTLCFG_effectofbutton(c, 9), 0) << "past the eight buttons";
}

TEST_F(CtrlConfig, NineButtonCaptureExchangesButtonsAndLabelsPastTheCount) {
  ControlConfig c = cfgfull();
  c.bindings[16].flag = CTLCFG_START;  // START on button 9
  CTLCFG_assignbutton(c, CTLCFG_effectflag(1), 4);  // effect 1 to button 4, which effect 4 used
  EXPECT_EQ(CTLCFG_buttonofflag(c, CTLCFG_effectflag(1)), 4);
  EXPECT_EQ(CTLCFG_buttonofflag(c, CTLCFG_effectflag(4)), 1) << "the two effects exchange buttons";
  EXPECT_EQ(CTLCFG_buttonlabel(c, CTLCFG_effectflag(1), 6), "BUTTON 4");
  EXPECT_EQ(CTLCFG_buttonlabel(c, CTLCFG_START, 6), " - ") << "button 9 on a six-button device";
  EXPECT_EQ(CTLCFG_buttonlabel(c, 0x100, 6), " - ") << "no binding carries it";
}

TEST_F(CtrlConfig, ExitQuestionsOfBothLayouts) {
  // Nine-button layout, START and the one-button effect past the count:
  // both asked, NO then YES leaves.
  ControlConfig c = cfgblank();
  c.bindings[15].flag = CTLCFG_START;       // button 8
  c.bindings[16].flag = CTLCFG_ONEBUTTON;   // button 9
  cfganswers = {false, true};
  EXPECT_TRUE(CTLCFG_checkexit(c, true, 6, cfganswer));
  ASSERT_EQ(cfgasked.size(), 2u);
  EXPECT_EQ(cfgasked[0], "THE START EFFECT DOES NOT HAVE A BUTTON");
  EXPECT_EQ(cfgasked[1], "'ONE BUTTON' EFFECT DOES NOT HAVE A BUTTON");
  cfgasked.clear();
  cfganswers = {true, false};
  EXPECT_FALSE(CTLCFG_checkexit(c, true, 6, cfganswer)) << "the last answer decides";
  cfgasked.clear();
  EXPECT_TRUE(CTLCFG_checkexit(cfgblank(), true, 6, cfganswer)) << "no START anywhere: nothing asked";
  EXPECT_TRUE(cfgasked.empty());

  // Button-effect layout.
  EXPECT_TRUE(CTLCFG_checkexit(cfgfull(), false, 8, cfganswer));
  EXPECT_TRUE(cfgasked.empty());
  ControlConfig part = cfgfull();
  CTLCFG_seteffect(part, 1, 0);  // the one-button effect's button cleared
  cfganswers = {false};
  EXPECT_FALSE(CTLCFG_checkexit(part, false, 8, cfganswer)) << "NO stays";
  cfgasked.clear();
  cfganswers = {true, true};
  EXPECT_TRUE(CTLCFG_checkexit(part, false, 8, cfganswer));
  ASSERT_EQ(cfgasked.size(), 2u);
  EXPECT_EQ(cfgasked[0], "SOME BUTTONS HAVE NOT BEEN ASSIGNED.");
  EXPECT_EQ(cfgasked[1], "A BUTTON HAS NOT BEEN ASSIGNED TO THE");
}

TEST_F(CtrlConfig, AKeyIsTakenFromTheOtherPlayerAndReservedKeysAreRefused) {
  ControlConfig p1 = cfgblank(), p2 = cfgblank();
  p2.bindings[3] = {BIND_KEY, 0x1E, 0};  // player 2's up on A
  CTLCFG_bindkey(p1, p2, 0, 0, 0x1E);     // player 1's first effect on A
  EXPECT_EQ(p1.bindings[8].source, BIND_KEY);
  EXPECT_EQ(p1.bindings[8].bit, 0x1Eu);
  EXPECT_EQ(p2.bindings[3].source, BIND_NONE);
  EXPECT_EQ(p2.bindings[3].bit, 255u);
  EXPECT_EQ(CTLCFG_keylabel(p1, 0), "A");
  EXPECT_EQ(CTLCFG_keybinding(8), 3);
  EXPECT_EQ(CTLCFG_keybinding(11), 2);
  for (int code : {1, 0x3B, 0x44, 0x57, 0x58, 0, 256}) {
    EXPECT_FALSE(CTLCFG_keyaccepted(code)) << code;
    ControlConfig before = p1;
    CTLCFG_bindkey(p1, p2, 0, 1, code);
    EXPECT_EQ(p1.bindings[9].source, before.bindings[9].source) << code;
  }
  EXPECT_TRUE(CTLCFG_keyaccepted(0x1C)) << "ENTER is a named key";
}

TEST_F(CtrlConfig, KeyNamesAreCutToTheirRowBuffers) {
  ControlConfig c = cfgblank();
  for (int code = 1; code < 256; code++) {
    c.bindings[8] = {BIND_KEY, static_cast<std::uint32_t>(code), 0};
    EXPECT_LT(CTLCFG_keylabel(c, 0).size(), CTLCFG_KEYNAME) << code;
  }
}

TEST_F(CtrlConfig, LeavingStoresTheSlotInTheSettingsAndTheLiveTable) {
  const std::string longname(200, 'X');
  startslots("without mouse\ndevice p gamepad \"" + longname + "\" buttons 9\n");
  CTLCFG_install(FE_storecontroller);
  const int slot = 1;
  ControlConfig* live = CTRL_config(slot, 0);
  ASSERT_NE(live, nullptr);
  CTLCFG_seteffect(*live, 0, 3);
  CTLCFG_store(slot, CTLCFG_TYPEONEBUTTON);
  const ControllerEntry& e = usersettings.controllers[slot];
  EXPECT_EQ(e.name[126], 'X');
  EXPECT_EQ(e.name[127], 0) << "a long device name is cut and terminated";
  std::array<std::uint8_t, CTRL_CONFIGBYTES> bytes{};
  CTRL_configtobytes(*live, bytes);
  EXPECT_EQ(e.config, bytes);
  EXPECT_EQ(usersettings.customflags[slot], 4);
  EXPECT_EQ(slotstyles[slot], 4);

  // The type byte survives the settings block's round trip.
  std::array<std::uint8_t, USERSETTINGS_BYTES> raw{};
  FE_writesettings(usersettings, raw);
  UserSettings back{};
  EXPECT_EQ(FE_readsettings(raw, back), 0);
  EXPECT_EQ(back.customflags[slot], 4);
  EXPECT_EQ(back.controllers[slot], e);
}

TEST_F(CtrlConfig, EffectNamesByContext) {
  EXPECT_EQ(CTLCFG_padnames(0).size(), 9u);
  EXPECT_EQ(CTLCFG_padnames(3).size(), 7u);
  EXPECT_STREQ(CTLCFG_padnames(3)[6], "-");
  EXPECT_STREQ(CTLCFG_rownames(2)[3], "HURDLE");
  EXPECT_STREQ(CTLCFG_keynames(1)[1], "2- CLOSEST/1 BTN");
  EXPECT_STREQ(CTLCFG_keynames(7)[0], "1- AUD/DIVE") << "an unknown context shows QB";
}

}  // namespace
