// The help pop-up: choosing a text's variant and resolving its phrase
// tokens (bounded by the buffer, the phrase table and the text's end), the
// icon tokens that the formatter turns into help-font characters, and the
// pop-up itself under a screen run: its lines, its object, the node slots
// it borrows and gives back, its sounds, and the release of the button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/seams/frontend_seam.h"
#include "ui/fesprites.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/objects.h"
#include "render/views.h"
#include "tests/support/netfake.h"
#include "tests/support/render_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/help.h"
#include "ui/msgfmt.h"
#include "ui/screen.h"

namespace {

// A screen help in the three-variant form, keys, mouse and pads.
const char* const kScreenHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~7 "
    "~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|BUT3 = ~9.| |~1 OR ~2.";

std::string pick(const char* text, int variant, std::size_t size = HELP_TEXTSIZE) {
  std::vector<char> buffer(size + 16, '#');
  const std::size_t n = HELP_pickvariant(buffer.data(), size, text, variant);
  // Nothing is written past the buffer.
  for (std::size_t i = size; i < buffer.size(); i++) EXPECT_EQ(buffer[i], '#') << "byte " << i;
  EXPECT_EQ(std::strlen(buffer.data()), n);
  return std::string(buffer.data());
}

std::string phrase(int n) { return HELP_phrase(n); }

class HelpTextTest : public ::testing::Test {
 protected:
  void SetUp() override { DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); }); }
  void TearDown() override { DEBUG_setsink(nullptr); }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics_)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> diagnostics_;
};

}  // namespace

TEST_F(HelpTextTest, VariantsAndPhraseTokensResolve) {
  struct Case {
    const char* text;
    int variant;
    std::string want;
  };
  const Case cases[] = {
      {kScreenHelp, 0,
       "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|ESC = PREVIOUS SCREEN.| |"
       "RIGHT CLICK FOR MOUSE HELP OR PRESS BUT4 FOR JOYSTICK HELP."},
      // The mouse variant starts with phrase 4 and ends with phrase 1, OR,
      // phrase 3 and a full stop.
      {kScreenHelp, 1,
       "LEFT CLICK ON:|   BUTTON = SELECT THAT OPTION.|   LEFT NAVIGATOR = PREVIOUS SCREEN.|   QUIT = RETURN TO "
       "LAUNCHER.| |PRESS F1 FOR KEYBOARD HELP OR PRESS BUT4 FOR JOYSTICK HELP."},
      {kScreenHelp, 2,
       "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|BUT3 = PREVIOUS SCREEN.| |"
       "PRESS F1 FOR KEYBOARD HELP OR RIGHT CLICK FOR MOUSE HELP."},
      // Without '@' variant 0 is the whole text.
      {"~A = KICK.|~B = PASS.", 0, "~A = KICK.|~B = PASS."},
      // Phrase 13 carries icon tokens of its own, left for the formatter.
      {"~13 RECORDS", 0, "~G ~I SCROLLBAR = SCROLL RECORDS"},
      // Tokens right after each other, and a third digit read as one.
      {"~4~5", 0, phrase(4) + phrase(5)},
      {"~1~2.", 0, phrase(1) + phrase(2) + "."},
      {"~012X", 0, phrase(12) + "X"},
      // Digits after the third are text.
      {"~0011", 0, phrase(1) + "1"},
      // Out-of-range phrases give nothing.
      {"A~15B", 0, "AB"},
      {"A~999B", 0, "AB"},
      {"A~1234B", 0, "A4B"},
      // A tilde before anything else, or at the very end, stays.
      {"~Z ~ ~", 0, "~Z ~ ~"},
      {"KEYS~@MOUSE~", 0, "KEYS~"},
      {"KEYS~@MOUSE~", 1, "MOUSE~"},
      // A phrase token does not reach into the next variant.
      {"~1@2", 0, phrase(1)},
      // Empty variants stay empty; missing ones give variant 0.
      {"KEYS@@PAD", 1, ""},
      {"KEYS@", 1, ""},
      {"KEYS@MOUSE", 2, "KEYS"},
      {"ONLY", 1, "ONLY"},
      {"KEYS@MOUSE@PAD", -1, "KEYS"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pick(c.text, c.variant), c.want) << c.text << " variant " << c.variant;
  EXPECT_TRUE(said("HELP_pickvariant - NO PHRASE 15"));
  EXPECT_TRUE(said("HELP_pickvariant - NO VARIANT 2, VARIANT 0 TAKEN"));
  EXPECT_EQ(HELP_phrase(-1), nullptr);
  EXPECT_EQ(HELP_phrase(HELP_PHRASES), nullptr);
}

TEST_F(HelpTextTest, ATextLongerThanItsBufferIsCut) {
  const std::string plain(600, 'X');
  EXPECT_EQ(pick(plain.c_str(), 0), std::string(HELP_TEXTSIZE - 1, 'X'));
  EXPECT_TRUE(said("HELP TEXT CUT AT 499 BYTES"));
  // Phrases that grow a short text past the buffer are cut too, also in
  // the middle of a phrase.
  std::string tokens;
  for (int i = 0; i < 4; i++) tokens += "~0";
  const std::string whole = phrase(0) + phrase(0) + phrase(0) + phrase(0);
  ASSERT_GT(whole.size(), HELP_TEXTSIZE);
  EXPECT_EQ(pick(tokens.c_str(), 0), whole.substr(0, HELP_TEXTSIZE - 1));
  // A small buffer, and one with room for the terminator only.
  EXPECT_EQ(pick("~1", 0, 6), "PRESS");
  EXPECT_EQ(pick("KEYS", 0, 1), "");
  EXPECT_EQ(HELP_pickvariant(nullptr, 10, "KEYS", 0), 0u);
}

// The icon tokens become characters of the help font: phrase 13 before a
// word turns into the up and down arrows.
TEST_F(HelpTextTest, IconTokensBecomeHelpFontCharacters) {
  HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  FONT_resetslots();
  FontStyle style;
  style.proportional = false;
  const std::vector<std::uint8_t> font = MKIMG_font(style);
  const int slot = FONT_loaddata(font, 0);
  ASSERT_GE(slot, 0);

  const std::string text = pick("~13 RECORDS@~A~B~C~D~E~F~G~H~I~J~K~L", 0);
  PrmText lines[SCR_HELPLINES + 1] = {SCR_HELPLINES};
  MSGFMT_format(text.c_str(), HELP_icons(), lines, HELP_WIDTH, static_cast<std::int16_t>(slot));
  EXPECT_STREQ(reinterpret_cast<const char*>(lines[1]), "[ ] SCROLLBAR = SCROLL RECORDS");
  MSGFMT_free(lines);
  const std::string all = pick("~13 RECORDS@~A~B~C~D~E~F~G~H~I~J~K~L", 1);
  MSGFMT_format(all.c_str(), HELP_icons(), lines, HELP_WIDTH, static_cast<std::int16_t>(slot));
  EXPECT_STREQ(reinterpret_cast<const char*>(lines[1]), "a_`bLR[\\]^cd");
  MSGFMT_free(lines);
  // Every icon character has a design in the font the help is drawn in.
  for (std::size_t k = 1; k < HELP_icons().size(); k++)
    EXPECT_GT(MKIMG_glyphwidth(HELP_icons()[k][0]), 0) << HELP_icons()[k];
  FONT_freeall();
  GMEM_shutdown();
}

// ---- The pop-up under a screen run ------------------------------------

namespace {

std::vector<EventCode>* g_heard = nullptr;
void helpenter(void*) {}
EventCode listen(void*, Control*, EventCode code) {
  if (g_heard && code != EV_NONE) g_heard->push_back(code);
  return EV_NONE;
}

}  // namespace

class HelpPopUpTest : public RenderFrontTest {
 protected:
  void SetUp() override {
    RenderFrontTest::SetUp();
    appstatus = APP_RUNNING;
    fixedstepmode = 1;
    fixedstepunits = 1;
    config_ = frontendconfig;
    prmInstallClasses(&config_);
    ASSERT_EQ(OBJ_init(&config_), 1);
    prmResetAll();
    framelayer = OBJ_createlayer(0, 0, nullptr);
    FONT_resetslots();
    FontStyle style;
    style.proportional = false;
    font_ = MKIMG_font(style);
    const auto slot = static_cast<std::int16_t>(FONT_loaddata(font_, 0));
    ASSERT_EQ(slot, HELP_FONT);
    cell_ = FONT_textwidth(slot, "A");
    prmSetFonts(slot, slot, slot, slot);
    package_ = MKSCR_frontendpackage();
    ASSERT_EQ(prmUsePackage(false, package_), 1);
    uitest::setupslots();
    PTR_shutdown();
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    g_heard = &heard_;
    screen_ = ScreenDesc{helpenter, listen, nullptr, kScreenHelp, "HELPME", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  }
  void TearDown() override {
    if (SCR_manager()) SCR_end();
    netfake::endgame();
    g_heard = nullptr;
    DEBUG_setsink(nullptr);
    OBJ_shutdown();
    framelayer = nullptr;
    prmUnloadPackages();
    prmResetAll();
    FONT_freeall();
    slotcount = 0;
    fixedstepmode = 0;
    fixedstepunits = 3;
    RenderFrontTest::TearDown();
  }

  // The effects played, as the sound manager mirrors them to the other
  // machine of a network game whose host shares its sound (message 11,
  // subtype 0: the effect id at byte 4).
  static void listentosound() {
    ASSERT_NE(netfake::pretendgame(0x2001), nullptr);
  }
  static std::vector<int> effectsplayed() {
    std::vector<int> out;
    for (const netfake::Sent& m : netfake::broadcasts())
      if (m.bytes.size() == 10 && m.bytes[0] == 11 && m.bytes[1] == 0) out.push_back(m.bytes[4]);
    return out;
  }

  // A run with the node table of the front end (16 + 18 slots).
  ScreenManager* begin() {
    ScreenManager* m = SCR_begin(nullptr, nullptr, &screen_, 18, 2048, 20);
    EXPECT_NE(m, nullptr);
    for (int i = 0; i < 10 && SCR_state() != SCRS_RUN; i++) step();
    heard_.clear();
    return m;
  }
  int step(std::uint32_t keyboard = 0, std::uint32_t pad = 0) {
    controllerslots[0].buttons = keyboard;
    controllerslots[1].buttons = pad;
    const int state = SCR_step();
    uitest::clearslots();
    return state;
  }
  static std::vector<std::string> shownlines(const ScreenManager* m) {
    std::vector<std::string> out;
    for (int i = 1; i <= SCR_HELPLINES; i++)
      if (m->helplines[i]) out.emplace_back(reinterpret_cast<const char*>(m->helplines[i]));
    return out;
  }
  // Objects of their own in the slots the pop-up borrows.
  void fillslots() {
    for (int slot : HELP_SLOTS) {
      own_[slot] = SCR_newsprite(0, slot, 0);
      ASSERT_NE(own_[slot], nullptr);
    }
  }

  DisplayConfig config_{};
  std::vector<std::uint8_t> font_, package_;
  int cell_ = 0;
  ScreenDesc screen_{};
  std::vector<EventCode> heard_;
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics_)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> diagnostics_;
  DisplayObject* own_[32] = {};
};

TEST_F(HelpPopUpTest, TheHelpButtonShowsThePadVariantUntilReleased) {
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  fillslots();
  listentosound();
  const std::int64_t free = GMEM_largestfree(0);

  // From the pad: variant 2, formatted into lines with the icon table.
  EXPECT_EQ(step(0, BTN_4), SCRS_HELP);
  EXPECT_EQ(m->helpup, 1);
  EXPECT_EQ(effectsplayed(), std::vector<int>{HELP_EFFECT});
  EXPECT_EQ(shownlines(m), (std::vector<std::string>{"[ ] = MOVE CURSOR.", "\\ ^ = CHANGE OPTION.",
                                                     "BUT2 = SELECT OPTION.", "BUT3 = PREVIOUS SCREEN.", " ",
                                                     "PRESS F1 FOR KEYBOARD HELP OR RIGHT CLICK FOR MOUSE HELP."}));
  // The object: item 8 of the package with the lines as its text table,
  // in the manager's own layer.
  ASSERT_NE(m->helpobject, nullptr);
  PrmInstance* prm = prmInstance(m->helpobject);
  ASSERT_NE(prm, nullptr);
  EXPECT_EQ(prm->rec.item, HELP_ITEM);
  EXPECT_EQ(prm->localtext, m->helplines);
  bool inlayer = false;
  for (DisplayObject* o = m->screenlayer->oldest; o; o = o->next) inlayer |= o == m->helpobject;
  EXPECT_TRUE(inlayer);
  // The borrowed slots hold the front end's defaults.
  for (int slot : HELP_SLOTS) EXPECT_EQ(SCR_slot(slot), FE_defaultobject(slot)) << slot;
  EXPECT_EQ(heard_, std::vector<EventCode>{EV_HELP});

  // Held: it stays up (the raw poll reads the words as they are).
  controllerslots[1].buttons = BTN_4;
  EXPECT_EQ(HELP_waitrelease(), EV_HELP);
  EXPECT_EQ(SCR_step(), SCRS_HELP);
  // Released: 19 on the next poll, and the pop-up goes.
  uitest::clearslots();
  EXPECT_EQ(HELP_waitrelease(), EV_BACK);
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(m->helpup, 0);
  EXPECT_EQ(m->helpobject, nullptr);
  EXPECT_EQ(effectsplayed(), (std::vector<int>{HELP_EFFECT, HELP_EFFECT}));
  for (int slot : HELP_SLOTS) EXPECT_EQ(SCR_slot(slot), own_[slot]) << slot;
  EXPECT_TRUE(shownlines(m).empty());
  EXPECT_EQ(m->helplines[0], static_cast<PrmText>(SCR_HELPLINES));
  // The lines went back to the heap (the object after the frame).
  step();
  EXPECT_EQ(GMEM_largestfree(0), free);

  // From the keyboard: variant 0, whose last line is the other two hints.
  EXPECT_EQ(step(BTN_4), SCRS_HELP);
  EXPECT_EQ(shownlines(m).front(), "[ ] = MOVE CURSOR.");
  EXPECT_EQ(shownlines(m).back(), "RIGHT CLICK FOR MOUSE HELP OR PRESS BUT4 FOR JOYSTICK HELP.");
  EXPECT_EQ(step(), SCRS_RUN);
}

TEST_F(HelpPopUpTest, ASwitchWhileTheHelpIsUpGivesTheSlotsBack) {
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  fillslots();
  EXPECT_EQ(step(BTN_4), SCRS_HELP);
  ScreenDesc other = screen_;
  SCR_push(&other);
  EXPECT_EQ(step(), SCRS_SWITCH);
  EXPECT_EQ(m->helpup, 0);
  EXPECT_EQ(m->helpobject, nullptr);
  for (int slot : HELP_SLOTS) EXPECT_EQ(SCR_slot(slot), own_[slot]) << slot;
  // Hiding again changes nothing and plays nothing.
  listentosound();
  HELP_hide(m);
  EXPECT_TRUE(effectsplayed().empty());
  for (int slot : HELP_SLOTS) EXPECT_EQ(SCR_slot(slot), own_[slot]) << slot;
}

TEST_F(HelpPopUpTest, AHelpOfMoreThanElevenLinesShowsItsFirstEleven) {
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  HELP_show(m, "L1|L2|L3|L4|L5|L6|L7|L8|L9|L10|L11|L12|L13");
  EXPECT_EQ(shownlines(m), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10",
                                                     "L11"}));
  // Lines are at most 500 pixels wide.
  HELP_show(m, std::string(200, 'W').c_str());
  const std::vector<std::string> lines = shownlines(m);
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_LE(FONT_textwidth(HELP_FONT, l), HELP_WIDTH);
  EXPECT_EQ(lines.front().size(), static_cast<std::size_t>(HELP_WIDTH / cell_));
  HELP_hide(m);
  EXPECT_EQ(m->helpobject, nullptr);
}

TEST_F(HelpPopUpTest, ShowingAgainReplacesThePopUpAndKeepsTheScreensSlots) {
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  fillslots();
  HELP_showvariant(m, kScreenHelp, 1);
  DisplayObject* first = m->helpobject;
  HELP_showvariant(m, kScreenHelp, 0);
  EXPECT_NE(m->helpobject, nullptr);
  EXPECT_NE(m->helpobject, first);
  HELP_hide(m);
  // The screen's own objects come back, not the defaults of the first show.
  for (int slot : HELP_SLOTS) EXPECT_EQ(SCR_slot(slot), own_[slot]) << slot;
}

TEST_F(HelpPopUpTest, ASmallNodeTableKeepsWhatItHas) {
  SCR_begin(nullptr, nullptr, &screen_, 0, 2048, 20);
  ScreenManager* m = SCR_manager();
  ASSERT_NE(m, nullptr);
  DisplayObject* own = SCR_newsprite(0, 15, 0);
  HELP_show(m, "ONE LINE");
  EXPECT_EQ(m->helpup, 1);
  EXPECT_EQ(SCR_slot(15), own);
  HELP_hide(m);
  EXPECT_EQ(m->helpup, 0);
}

TEST_F(HelpPopUpTest, AnOverlongHelpIsCutBeforeItIsShown) {
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  std::string text;
  for (int i = 0; i < 40; i++) text += "~0 ";
  text += "@MOUSE";
  HELP_showvariant(m, text.c_str(), 0);
  EXPECT_EQ(m->helpup, 1);
  // The lines hold the first 499 bytes but for the blanks they were
  // broken at.
  std::string shown;
  for (const std::string& l : shownlines(m)) shown += l + " ";
  EXPECT_LE(shown.size(), HELP_TEXTSIZE);
  EXPECT_GT(shown.size(), HELP_TEXTSIZE - 20);
  EXPECT_EQ(shown.find("MOUSE"), std::string::npos);
  EXPECT_TRUE(said("HELP TEXT CUT AT 499 BYTES"));
  HELP_hide(m);
}

TEST_F(HelpPopUpTest, EndingTheRunWithTheHelpUpFreesItsLines) {
  const std::int64_t free = GMEM_largestfree(0);
  ScreenManager* m = begin();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(step(BTN_4), SCRS_HELP);
  ASSERT_EQ(m->helpup, 1);
  SCR_end();
  EXPECT_EQ(SCR_manager(), nullptr);
  VIEW_flushframelayer();
  EXPECT_EQ(GMEM_largestfree(0), free);
}
