// The pop-up panel control (panel choice, wrap, select and back, display
// only, the text-entry kind), the option pop-up's first visible option and
// its choice, and the free-standing list, over panels written byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/seams/match_seam.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

// Points at the running fixture's heard_, because the routines below are plain functions with no
// access to the fixture. SetUp sets it and TearDown clears it, so a routine called outside a test
// would write through null.
std::vector<std::string>* g_heard = nullptr;

EventCode button0(Control*, int) { g_heard->push_back("button 0"); return EV_NONE; }
EventCode button1(Control*, int) { g_heard->push_back("button 1"); return EV_NONE; }
EventCode button2(Control*, int) { g_heard->push_back("button 2"); return EV_NONE; }
EventCode backout(Control*, int) { g_heard->push_back("back"); return EV_NONE; }
// The two list entries log the event code they are handed and return different values, 7 and 8, so
// a test can check both which one ran and that its result is passed back.
EventCode entryA(EventCode code) { g_heard->push_back("A " + std::to_string(code)); return 7; }
EventCode entryB(EventCode code) { g_heard->push_back("B " + std::to_string(code)); return 8; }

// A panel item: local texts 1..texts, row sub-prims 21.. (rows of them,
// 20 pixels apart from y 100) and the edge piece 9.
prmtest::Bytes panelitem(int texts, int rows) {
  using namespace prmtest;
  Bytes out{2, 0, 0, 0};
  for (int i = 0; i < texts; i++) {
    // Text i lies 10 pixels below the top of row i: row 1 starts at y 120 and its text is at 130.
    Bytes t = textcmd(0, PRMSRC_LOCAL, 0, -1, 300, 110 + 20 * i, Bytes{static_cast<std::uint8_t>(i)});
    out.insert(out.end(), t.begin(), t.end());
  }
  for (int i = 0; i < rows; i++) {
    // Numbering the rows from POPUP_FIRSTBUTTON lets the tests find row i again with
    // prmSubPrimFind.
    Bytes s = cat({Bytes{12, 0, static_cast<std::uint8_t>(POPUP_FIRSTBUTTON + i)}, w16(290), w16(100 + 20 * i)});
    out.insert(out.end(), s.begin(), s.end());
  }
  // The edge piece goes directly under the last row, at y 160 for three rows. An item without rows
  // gets none.
  if (rows) {
    Bytes e = cat({Bytes{12, 0, 9}, w16(290), w16(100 + 20 * rows)});
    out.insert(out.end(), e.begin(), e.end());
  }
  out.push_back(0xFF);
  return out;
}

// An item's place in the package is its id divided by 8, so these are items 250 and 251. The list
// panel has the highest id and sets the size of the item vector in SetUp; a panel with a higher id
// needs that size raised.
constexpr int kOptionPanel = 2000;  // four rows
constexpr int kListPanel = 2008;    // three rows

}  // namespace

// Runs pop-ups without real devices: a test writes a button word into a controller slot, lets the
// controls take one event, and then looks at the panel's state and at what the routines logged in
// heard_.
class PopupTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // Every id up to the list panel names an item: button panels with
    // three button plates, others empty.
    std::vector<Bytes> items(kListPanel / 8 + 1, list({}));
    // Every button panel gets three plates whatever its button count, so a wrong panel choice
    // shows only in the item id that a test compares.
    for (int id = 760; id <= 816; id += 8) items[id / 8] = panelitem(6, 3);
    items[POPUP_ENTRYPANEL / 8] = panelitem(6, 2);
    items[kOptionPanel / 8] = panelitem(12, 4);
    items[kListPanel / 8] = panelitem(12, 3);
    // The button plates (item 0 of the second package) carry a marker, so
    // that the pointer's routines can be attached to them.
    use(package(items), package({headed(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 10, 10)})}), {{5, 0, 0, 10, 10}})}));
    uitest::setupslots();
    CTL_init(20);
    g_heard = &heard_;
  }
  void TearDown() override {
    // A test may end with a pop-up still open. POPUP_active is asked again before the second
    // close, so a record that the first close has removed is not handed on. Both must come before
    // CTL_shutdown, because the pop-up holds a control.
    if (POPUP_active()) POPUP_closeoptions(POPUP_active());
    if (POPUP_active()) POPUP_closelist(POPUP_active());
    CTL_shutdown();
    slotcount = 0;
    // Cleared only after the controls are shut down, so a routine run by the shutdown could still
    // log.
    g_heard = nullptr;
    netfake::endgame();
    // The lock flags are global and would otherwise block the input of later tests.
    inputlockflags = 0;
    PrmTest::TearDown();
  }

  // Plays one frame with the given word in slot 0 and returns the event it gave. The slots are
  // cleared afterwards, so that the same word in two calls in a row counts as two presses.
  EventCode frame(std::uint32_t keyboard) {
    controllerslots[0].buttons = keyboard;
    const EventCode code = CTL_getevent(-1, nullptr);
    uitest::clearslots();
    return code;
  }

  // Opens a panel on the shared desc_. The control keeps working with that spec and writes to it,
  // so it has to outlive the panel, and a second call overwrites the spec of the first. Texts 4 to
  // 6 are the labels of buttons 0 to 2.
  Control* panel(int buttons, std::uint16_t options = POPUP_KINDBUTTONS) {
    desc_ = PopupSpec{};
    desc_.options = options;
    desc_.buttons = static_cast<std::uint8_t>(buttons);
    desc_.routines = routines_;
    // A PrmText holds either a small text number or the address of a string, hence the casts here
    // and the plain 6 that a test later finds in text[0].
    desc_.text[1] = reinterpret_cast<PrmText>("LINE");
    desc_.text[4] = reinterpret_cast<PrmText>("YES");
    desc_.text[5] = reinterpret_cast<PrmText>("NO");
    desc_.text[6] = reinterpret_cast<PrmText>("MAYBE");
    return CTL_create(CTL_POPUP, &desc_);
  }
  // For use only while the panel is open; after it closes, the tests use the control's pointer
  // just to ask whether it is still listed.
  PopupState* state(Control* c) { return static_cast<PopupState*>(c->state); }

  PopupSpec desc_{};
  // Entries 0 to 2 belong to the buttons and entry 3 to back. The spec refers to this array, so a
  // test can change an entry before it opens a panel.
  PopupRoutine routines_[4] = {button0, button1, button2, backout};
  std::vector<std::string> heard_;
};

// The button count and the longest line choose the item together. In the pairs tested the narrow
// panel's id is 32 above the wide one's: 760 and 792 for three buttons, 784 and 816 for one.
TEST_F(PopupTest, ButtonPanelsAreChosenByButtonsAndLineWidth) {
  const std::string wide(31, 'W'), narrow(29, 'N');
  struct Case {
    int buttons;
    const std::string* line;
    int panel, backing;
  };
  const Case cases[] = {{3, &wide, 760, 848}, {3, &narrow, 792, 880}, {0, &narrow, 808, 864},
                        {1, &narrow, 816, 856}, {2, &wide, 768, 840},   {1, &wide, 784, 824}};
  for (const Case& k : cases) {
    PopupSpec s{};
    s.buttons = static_cast<std::uint8_t>(k.buttons);
    s.text[2] = reinterpret_cast<PrmText>(k.line->c_str());
    EXPECT_EQ(POPUP_panelitem(&s), k.panel) << k.buttons << " " << k.line->size();
    EXPECT_EQ(POPUP_backingitem(&s), k.backing) << k.buttons << " " << k.line->size();
  }
  // A 30-character line is wide already.
  const std::string thirty(30, 'T');
  // No buttons are set, so 776 is the wide partner of 808 in the table. The line is in text 3 here
  // and in text 2 above, so both places count towards the width.
  PopupSpec s{};
  s.text[3] = reinterpret_cast<PrmText>(thirty.c_str());
  EXPECT_EQ(POPUP_panelitem(&s), 776);
}

TEST_F(PopupTest, UpAndDownWrapAndSelectRunsTheCurrentButton) {
  Control* c = panel(3);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CTL_focused(), c);
  EXPECT_EQ(c->flags & 0x07, CTLF_NOTAB | CTLF_KEEPFOCUS | CTLF_BACKREMOVES);
  EXPECT_EQ(desc_.text[0], 6u);
  ASSERT_NE(state(c)->panel, nullptr);
  EXPECT_EQ(prmInstance(state(c)->panel)->rec.item, 792);
  EXPECT_EQ(state(c)->current, 0);
  frame(0x00100000);  // up from 0: the last
  EXPECT_EQ(state(c)->current, 2);
  // The cursor sits on the plate of button 2.
  EXPECT_EQ(state(c)->cursor->y, state(c)->panel->y + 140);
  frame(0x00400000);  // down from the last: 0
  EXPECT_EQ(state(c)->current, 0);
  frame(0x00400000);
  // The counter runs on between tests, so only the difference across the press is compared.
  const int sounds = GFX_selectsounds();
  frame(0x40000000);
  EXPECT_EQ(heard_, std::vector<std::string>{"button 1"});
  EXPECT_EQ(GFX_selectsounds() - sounds, 1);
  EXPECT_FALSE(CTL_islisted(c));
  EXPECT_EQ(CTL_first(), nullptr);
}

TEST_F(PopupTest, BackRunsRoutineThreeOnlyWhenSetAndSelectWithoutButtonsRunsRoutineZero) {
  Control* c = panel(2);
  frame(0x20000000);
  EXPECT_FALSE(CTL_islisted(c));
  EXPECT_EQ(heard_, std::vector<std::string>{"back"});
  heard_.clear();
  // With no back routine the panel must still close, only without a call.
  routines_[3] = nullptr;
  c = panel(2);
  frame(0x20000000);
  EXPECT_FALSE(CTL_islisted(c));
  EXPECT_TRUE(heard_.empty());
  c = panel(0);
  EXPECT_EQ(prmInstance(state(c)->panel)->rec.item, 808);
  EXPECT_EQ(state(c)->cursor, nullptr);
  frame(0x40000000);
  EXPECT_FALSE(CTL_islisted(c));
  EXPECT_EQ(heard_, std::vector<std::string>{"button 0"});
}

TEST_F(PopupTest, DisplayOnlyPanelsIgnoreSelectAndBack) {
  Control* c = panel(2, POPUP_KINDBUTTONS | POPUPF_DISPLAY);
  frame(0x40000000);
  frame(0x20000000);
  EXPECT_TRUE(CTL_islisted(c));
  EXPECT_TRUE(heard_.empty());
  // Up and down still move the cursor.
  frame(0x00400000);
  EXPECT_EQ(state(c)->current, 1);
  // Neither select nor back closes this panel, so the test removes it itself.
  CTL_destroy(c);
}

TEST_F(PopupTest, CloseOthersRemovesEveryOtherPanel) {
  // The first panel needs a spec of its own, because panel() would overwrite desc_ while it is
  // open. It must also be open before the second one, whose creation does the closing.
  PopupSpec other{};
  other.options = POPUP_KINDBUTTONS;
  other.buttons = 1;
  Control* a = CTL_create(CTL_POPUP, &other);
  Control* b = panel(2, POPUP_KINDBUTTONS | POPUPF_CLOSEOTHERS);
  EXPECT_FALSE(CTL_islisted(a));
  EXPECT_TRUE(CTL_islisted(b));
}

// The entry kind has two phases. At first an edit field is the secondary control, the cursor is
// hidden and select only ends the entry. After that the secondary is the panel itself, and up,
// down and select work the two buttons as on a button panel.
TEST_F(PopupTest, TheFirstSelectOfTheEntryKindOnlyLeavesEntryMode) {
  char buffer[16] = "NAME";
  desc_ = PopupSpec{};
  desc_.options = POPUP_KINDENTRY;
  desc_.entrysize = 12;
  desc_.routines = routines_;
  // Text 4 is the buffer being edited, so the button labels start at text 5: button 0 is OK and
  // button 1 is CANCEL. The button count is left at 0 here, and creating the control sets it to 2.
  desc_.text[4] = reinterpret_cast<PrmText>(buffer);
  desc_.text[5] = reinterpret_cast<PrmText>("OK");
  desc_.text[6] = reinterpret_cast<PrmText>("CANCEL");
  Control* c = CTL_create(CTL_POPUP, &desc_);
  ASSERT_NE(c, nullptr);
  PopupState* s = state(c);
  EXPECT_EQ(desc_.buttons, 2);
  EXPECT_TRUE(desc_.options & POPUPF_ENTRYMODE);
  EXPECT_EQ(prmInstance(s->panel)->rec.item, POPUP_ENTRYPANEL);
  ASSERT_NE(s->secondary, c);
  EXPECT_EQ(s->secondary->type, CTL_EDIT);
  EXPECT_FALSE(s->cursor->flags & OBJF_VISIBLE);
  // Up and down belong to the field while it has the input.
  CTL_postevent(0, EV_DOWN, nullptr);
  POPUP_handler(c, EV_DOWN);
  EXPECT_EQ(s->current, 0);
  CTL_postevent(0, EV_SELECT, nullptr);
  POPUP_handler(c, EV_SELECT);
  EXPECT_TRUE(CTL_islisted(c));
  EXPECT_FALSE(desc_.options & POPUPF_ENTRYMODE);
  EXPECT_TRUE(s->cursor->flags & OBJF_VISIBLE);
  EXPECT_EQ(s->secondary, c);
  EXPECT_EQ(CTL_first(), c);
  EXPECT_STREQ(buffer, "NAME");
  EXPECT_TRUE(heard_.empty());
  CTL_postevent(0, EV_DOWN, nullptr);
  POPUP_handler(c, EV_DOWN);
  CTL_postevent(0, EV_SELECT, nullptr);
  POPUP_handler(c, EV_SELECT);
  EXPECT_FALSE(CTL_islisted(c));
  EXPECT_EQ(heard_, std::vector<std::string>{"button 1"});
  // The field went with the panel.
  EXPECT_EQ(CTL_first(), nullptr);
}

// With ten options in four rows, 6, 7 and 9 give a first option of current - 3, which puts the
// current one on the last row. Options 4 and 5 still give 0, so the table fixes the step between 5
// and 6. A list shorter than the rows starts at 0.
TEST(PopupLayout, TheFirstVisibleOptionKeepsTheCurrentOneInTheLastRows) {
  struct Case {
    int current, count, rows, first;
  };
  const Case cases[] = {{7, 10, 4, 4}, {5, 10, 4, 0}, {9, 10, 4, 6}, {4, 10, 4, 0}, {0, 2, 4, 0}, {6, 10, 4, 3}};
  for (const Case& k : cases)
    EXPECT_EQ(POPUP_firstoption(k.current, k.count, k.rows), k.first) << k.current;
}

// Adds a list of ten options with option 7 current, and an owner control for the pop-up to report
// to. The entries point into labels_, so the strings must stay unchanged while a pop-up is open.
class OptionPopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    for (int i = 0; i < 10; i++) {
      labels_[i] = "OPTION " + std::to_string(i);
      entries_[i] = OptionEntry{labels_[i].c_str(), nullptr};
    }
    options_ = OptionList{10, 7, entries_};
    owner_ = CTL_create(CTL_INERT, nullptr);
  }
  std::string labels_[10];
  OptionEntry entries_[10];
  OptionList options_{};
  Control* owner_ = nullptr;
};

TEST_F(OptionPopupTest, OpensAtTheOwnerRowFromTheFirstVisibleOption) {
  OptionList one{1, 0, entries_};
  // A list with a single option offers no choice, and no pop-up opens.
  EXPECT_EQ(POPUP_openoptions(kOptionPanel, &one, 0, owner_, 0), nullptr);
  // The owner row is packed with y in the high half and x in the low half, here y 300 and x 290.
  OptionPopup* p = POPUP_openoptions(kOptionPanel, &options_, 300u << 16 | 290u, owner_, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(POPUP_active(), p);
  EXPECT_EQ(p->first, 4);
  EXPECT_EQ(p->rows, 4);
  // Option 7 is row 3: its row lies on the owner row.
  PrmInstance* i = prmInstance(p->panel);
  // Row 3 is at 100 + 60 = 160 within the item, so the panel itself has to be placed at y 140.
  EXPECT_EQ(p->panel->y + prmSubPrimFind(i, POPUP_FIRSTBUTTON + 3)->y, 300);
  EXPECT_EQ(CTL_focused(), p->menu);
  EXPECT_EQ(p->menu->flags, CTLF_KEEPFOCUS | CTLF_BACKREMOVES);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->text[1])), "OPTION 4");
  POPUP_closeoptions(p);
  EXPECT_EQ(POPUP_active(), nullptr);
  options_.current = 5;
  p = POPUP_openoptions(kOptionPanel, &options_, 300u << 16 | 290u, owner_, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->first, 0);
}

TEST_F(OptionPopupTest, RowsThatWouldEndNearTheScreenEdgesAreLeftOut) {
  // The owner row near the top: the rows above y 18 scroll off.
  OptionPopup* p = POPUP_openoptions(kOptionPanel, &options_, 30u << 16, owner_, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->first, 4);
  PrmInstance* i = prmInstance(p->panel);
  EXPECT_GE(p->panel->y + prmSubPrimFind(i, POPUP_FIRSTBUTTON)->y, 18);
  POPUP_closeoptions(p);
  // Near the bottom: rows below the screen height less 36 are dropped.
  options_.current = 0;
  p = POPUP_openoptions(kOptionPanel, &options_, 420u << 16, owner_, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->first, 0);
  EXPECT_EQ(p->rows, 2);  // rows at 420 and 440; 460 lies below 444
  // The instance is fetched again because the earlier one belonged to the panel that was closed.
  EXPECT_FALSE(prmSubPrimFind(i = prmInstance(p->panel), POPUP_FIRSTBUTTON + 2)->flags & PRMF_VISIBLE);
}

TEST_F(OptionPopupTest, TheChoiceBecomesTheOwnersOptionAndReportsTwentyNine) {
  OptionPopup* p = POPUP_openoptions(kOptionPanel, &options_, 300u << 16, owner_, 0);
  ASSERT_NE(p, nullptr);
  frame(0x00400000);  // down to option 8
  EXPECT_EQ(frame(0x40000000), EV_OPTION);
  EXPECT_EQ(options_.current, 8);
  EXPECT_EQ(POPUP_active(), nullptr);
  EXPECT_EQ(CTL_first(), owner_);
  // Back closes without a choice.
  p = POPUP_openoptions(kOptionPanel, &options_, 300u << 16, owner_, 0);
  ASSERT_NE(p, nullptr);
  // Up moves only the menu's cursor, to option 7. The owner's list is written on select, so back
  // leaves 8 in place.
  frame(0x00100000);
  frame(0x20000000);
  EXPECT_EQ(POPUP_active(), nullptr);
  EXPECT_EQ(options_.current, 8);
}

// The list is driven through POPUP_input and not through the controls' events, and its cursor
// stops at both ends where the button panel wraps. An entry's routine gets the event code, 28 for
// select, and its result becomes the result of POPUP_input.
TEST_F(PopupTest, TheListMovesWithoutWrapAndRunsTheChosenEntry) {
  ASSERT_NE(netfake::pretendgame(0x180), nullptr);
  OptionPopup* p = POPUP_openlist(kListPanel, 8);
  ASSERT_NE(p, nullptr);
  // Opening the list takes flag 0x100 from the local player and leaves 0x80. Closing it must give
  // the flag back, which is checked after the choice.
  EXPECT_EQ(NETG_playerflags(NETG_localplayer()) & 0x180, 0x80u);
  EXPECT_EQ(p->rows, 3);
  POPUP_addentry(p, "PLAY", entryA);
  POPUP_addentry(p, "QUIT", entryB);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->text[2])), "QUIT");
  PrmInstance* i = prmInstance(p->panel);
  EXPECT_TRUE(prmSubPrimFind(i, POPUP_FIRSTBUTTON + 1)->flags & PRMF_VISIBLE);
  // The panel has three rows but only two entries, so the plate of the third stays hidden.
  EXPECT_FALSE(prmSubPrimFind(i, POPUP_FIRSTBUTTON + 2)->flags & PRMF_VISIBLE);
  // The pointer may have no slot, which shows as a negative number; slot 0 then stands in as the
  // array index.
  const int slot = PTR_slot() < 0 ? 0 : PTR_slot();
  auto step = [&](std::uint32_t word) {
    controllerslots[slot].buttons = word;
    const EventCode r = POPUP_input();
    uitest::clearslots();
    return r;
  };
  step(0x00100000);  // up at 0: nothing
  EXPECT_EQ(p->listcursor, 0);
  step(0x00400000);
  EXPECT_EQ(p->listcursor, 1);
  step(0x00400000);  // down at the last: nothing
  EXPECT_EQ(p->listcursor, 1);
  // While the pop-up lock is set, an up press that would otherwise move the cursor to 0 is
  // ignored.
  inputlockflags = INPUTLOCK_POPUP;
  step(0x00100000);
  EXPECT_EQ(p->listcursor, 1);
  inputlockflags = 0;
  EXPECT_EQ(step(0x40000000), 8);
  EXPECT_EQ(heard_, std::vector<std::string>{"B 28"});
  EXPECT_EQ(POPUP_active(), nullptr);
  EXPECT_EQ(NETG_playerflags(NETG_localplayer()) & 0x180, 0x180u);
  EXPECT_EQ(POPUP_input(), EV_NONE);
  // Back and close leave without a choice.
  p = POPUP_openlist(kListPanel, 8);
  POPUP_addentry(p, "PLAY", entryA);
  step(0x20000000);
  EXPECT_EQ(POPUP_active(), nullptr);
  p = POPUP_openlist(kListPanel, 8);
  POPUP_closelist(p);
  POPUP_closelist(nullptr);
  EXPECT_EQ(POPUP_active(), nullptr);
  // Only the one choice above was logged, so neither back nor the direct close ran an entry.
  EXPECT_EQ(heard_.size(), 1u);
}

namespace {
void enteronly(void*) {}
}  // namespace

// A run that ends with an option pop-up or a list open closes it: the
// record would otherwise point into controls and layers that are gone.
TEST_F(OptionPopupTest, TheEndOfAScreenRunClosesAnOpenPopup) {
  ScreenDesc screen{enteronly, nullptr, nullptr, nullptr, "POPUPS", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  // The option pop-up has to come first: it needs owner_, which does not outlive the first run.
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list);
    ASSERT_NE(SCR_begin(nullptr, nullptr, &screen, 0, 2048, 20), nullptr);
    OptionPopup* p = list ? POPUP_openlist(kListPanel, POPUP_CURSORITEM)
                          : POPUP_openoptions(kOptionPanel, &options_, 300u << 16 | 290u, owner_, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(POPUP_active(), p);
    SCR_end();
    EXPECT_EQ(POPUP_active(), nullptr);
    EXPECT_NE(PTR_mode(), PTRM_POPUPLIST);
    owner_ = nullptr;
    // The end of the run took the controls with it, so they are set up again for the second pass
    // and for TearDown.
    CTL_init(20);
  }
}

TEST_F(PopupTest, AClickOnAButtonChoosesIt) {
  Control* c = panel(3);
  ASSERT_NE(c, nullptr);
  HotSpotRoutines set{};
  // The test takes the press routine from the plate and calls it directly, without moving a
  // pointer. A result of 0 means the press was taken, and 1 lets it be offered further.
  ASSERT_TRUE(PTR_routinesof(prmInstance(state(c)->panel), POPUP_FIRSTBUTTON + 1, &set));
  EXPECT_EQ(set.press(POPUP_FIRSTBUTTON + 1, 0, set.user), 0);
  EXPECT_EQ(state(c)->current, 1);
  // The press comes from the hot-spot test of this frame's poll, whose
  // event the focused panel then takes.
  EXPECT_EQ(uitest::queuecodes(), std::vector<int>{EV_SELECT});
  // The press has only set the current button and queued a select; the button's routine runs when
  // the panel handles that event.
  POPUP_handler(c, EV_SELECT);
  EXPECT_EQ(heard_, std::vector<std::string>{"button 1"});
  EXPECT_FALSE(CTL_islisted(c));

  // A display-only panel takes no clicks.
  heard_.clear();
  c = panel(2, POPUP_KINDBUTTONS | POPUPF_DISPLAY);
  ASSERT_TRUE(PTR_routinesof(prmInstance(state(c)->panel), POPUP_FIRSTBUTTON + 1, &set));
  EXPECT_EQ(set.press(POPUP_FIRSTBUTTON + 1, 0, set.user), 1);
  EXPECT_TRUE(uitest::queuecodes().empty());
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(CTL_islisted(c));
}
