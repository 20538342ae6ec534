// The message box over front-end panel items written byte by byte: the
// panel and backing chosen by line width and button count, the result for
// each button layout and event sequence (moves at the ends, select, start,
// back, the options), a pointer click on a button plate, and the key-wait
// and wait panels.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "render/2d/presenthelp.h"
#include "core/gamemain.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/msgbox.h"
#include "ui/pointer.h"

namespace {

// One character either side of the width limit: without buttons, 29 characters still take panel
// 808 while 30 move to 776.
const char* const k29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABC";
const char* const k30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";

TEST(MsgBoxLayout, ThePanelFollowsTheButtonsAndTheLongestLine) {
  struct Case {
    int buttons;
    const char* line;
    std::uint16_t panel, backing, cursor;
    int labels;
  };
  // Rows come in pairs that differ only in line length. With one button both lengths give the same
  // panel and backing, so that pair guards against a width switch there. The label count is the
  // three text lines plus the buttons, so 3 buttons make 6.
  const Case cases[] = {
      {0, k29, 808, 864, 0, 3},   {0, k30, 776, 832, 0, 3},   {1, k29, 784, 824, 888, 4}, {1, k30, 784, 824, 888, 4},
      {2, k29, 800, 872, 888, 5}, {2, k30, 768, 840, 888, 5}, {3, k29, 792, 880, 888, 6}, {3, k30, 760, 848, 888, 6},
  };
  for (const Case& c : cases) {
    MessageBox box{};
    MSGBOX_clear(&box);
    box.lines[0] = "SHORT";
    // The long line goes in the last slot with the middle one left unset, so a layout that
    // measured only the first line, or stopped at a gap, would choose the narrower panel.
    box.lines[2] = c.line;
    for (int i = 0; i < c.buttons; i++) box.buttons[i] = "B";
    const MsgBoxLayout l = MSGBOX_layout(&box);
    EXPECT_EQ(l.panel, c.panel) << c.buttons << " buttons, line of " << std::strlen(c.line);
    EXPECT_EQ(l.backing, c.backing) << c.buttons;
    EXPECT_EQ(l.cursor, c.cursor) << c.buttons;
    EXPECT_EQ(l.labels, c.labels) << c.buttons;
  }
  // The caller's own panel and cursor, without backing.
  MessageBox box{};
  box.buttons[0] = "OK";
  box.options = MSGBOX_CUSTOM;
  box.panel = 1200;
  box.cursor = 1208;
  const MsgBoxLayout l = MSGBOX_layout(&box);
  EXPECT_EQ(l.panel, 1200);
  EXPECT_EQ(l.backing, 0);
  EXPECT_EQ(l.cursor, 1208);
  // Clearing leaves the custom ids.
  box.spare[1] = 7;
  // Nonzero values put in beforehand show that clearing really writes the buttons, options and
  // spare fields, while panel keeps its 1200.
  MSGBOX_clear(&box);
  EXPECT_EQ(box.buttons[0], nullptr);
  EXPECT_EQ(box.options, 0);
  EXPECT_EQ(box.spare[1], 0);
  EXPECT_EQ(box.panel, 1200);
}

// The events the box's frames give, and what a frame does first.
std::deque<int> g_events;
// Counts calls to nextevent. It is raised before the hook runs, so the hook sees 1 for the first
// frame.
int g_frames = 0;
void (*g_onframe)(int frame) = nullptr;

EventCode nextevent() {
  g_frames++;
  if (g_onframe) g_onframe(g_frames);
  // An empty queue answers back, which ends the box's loop, so a wrong sequence shows up as a
  // failed expectation and not as a hang. The frame limit does the same for a queue that never
  // runs dry.
  if (g_events.empty() || g_frames > 50) return EV_BACK;  // a test that forgot its end
  const int e = g_events.front();
  g_events.pop_front();
  return static_cast<EventCode>(e);
}

// Searches the instance stack from index 0 and skips null entries. A null result means that no
// panel or backing with this item is showing, which the tests use to check for absence as well.
PrmInstance* prmofitem(std::uint16_t item) {
  for (std::int32_t i = 0; i < prmStackDepth(); i++)
    if (PrmInstance* p = prmStackEntry(i); p && p->rec.item == item) return p;
  return nullptr;
}

}  // namespace

class MsgBoxTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // Items 0..888 of the front-end package (entry n is item 8n): every
    // panel has the six texts and the button plates 21-23; the rest are
    // plain shapes.
    std::vector<Bytes> items;
    // The item number must equal eight times the position in the package, so every entry up to 111
    // (item 888) is built, including those no test looks at.
    for (int n = 0; n <= 111; n++) {
      const int item = 8 * n;
      if (item >= 760 && item <= 816) {
        std::vector<Bytes> c;
        // Six texts cover the largest box: three lines and three button labels.
        for (int t = 0; t < 6; t++)
          c.push_back(textcmd(0, PRMSRC_LOCAL, 0, -1, 200, 150 + 30 * t, Bytes{static_cast<std::uint8_t>(t)}));
        for (int b = 0; b < 3; b++)
          c.push_back(cat({Bytes{12, 0, static_cast<std::uint8_t>(21 + b)}, w16(190), w16(240 + 30 * b)}));
        Bytes l{2, 0, 0, 0};
        for (const Bytes& x : c) l.insert(l.end(), x.begin(), x.end());
        l.push_back(0xFF);
        items.push_back(l);
      } else {
        items.push_back(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 4, 4)})}));
      }
    }
    const Bytes second = package({headed(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 20, 20)})}), {{5, 0, 0, 20, 20}})});
    use(package(items), second);
    uitest::setupslots();
    CTL_init(20);
    PTR_init();
    PTR_pushmode(0, PTRM_MENU);
    g_events.clear();
    g_frames = 0;
    g_onframe = nullptr;
    MSGBOX_setframehook(nextevent);
    // The sound counters are running totals, so each test compares against the values taken here.
    moves_ = GFX_movesounds();
    selects_ = GFX_selectsounds();
  }
  void TearDown() override {
    MSGBOX_setframehook(nullptr);
    MSGBOX_closewait();
    PTR_shutdown();
    CTL_shutdown();
    slotcount = 0;
    appmode.current = nullptr;
    PrmTest::TearDown();
  }
  int moves() const { return GFX_movesounds() - moves_; }
  int selects() const { return GFX_selectsounds() - selects_; }

  int moves_ = 0, selects_ = 0;
};

TEST_F(MsgBoxTest, TheResultForEachLayoutAndSequence) {
  struct Case {
    const char* name;
    int buttons;
    std::uint8_t options;
    std::vector<int> events;
    int result, moves, selects;
  };
  // A small number in options is the button the cursor starts on: with 3 buttons and 2, down finds
  // no further button and makes no move sound. From 0, down, down, up visits 1, 2, 1, which is
  // three moves and the answer 1. Back answers -1 but still gives the select sound.
  const Case cases[] = {
      {"down then select", 2, 0, {EV_DOWN, EV_SELECT}, 1, 1, 1},
      {"up at the first button", 2, 0, {EV_UP, EV_SELECT}, 0, 0, 1},
      {"down at the last button", 3, 2, {EV_DOWN, EV_SELECT}, 2, 0, 1},
      {"there and back, then start", 3, 0, {EV_DOWN, EV_DOWN, EV_UP, EV_START}, 1, 3, 1},
      {"other codes are ignored", 2, 1, {EV_NONE, EV_LEFT, EV_OPTIONUP, EV_SELECT}, 1, 0, 1},
      {"back", 2, 0, {EV_DOWN, EV_BACK}, -1, 1, 1},
      {"back gives the cursor with option 0x08", 2, MSGBOX_CURSOR, {EV_DOWN, EV_BACK}, 1, 1, 1},
      {"one button does not move", 1, 0, {EV_DOWN, EV_UP, EV_SELECT}, 0, 0, 1},
      {"no buttons: select", 0, 0, {EV_SELECT}, 0, 0, 1},
      {"no buttons: start", 0, 0, {EV_NONE, EV_START}, 0, 0, 1},
      {"no buttons: back", 0, 0, {EV_BACK}, -1, 0, 1},
      {"silent", 2, MSGBOX_SILENT, {EV_DOWN, EV_SELECT}, 1, 0, 0},
      {"a default beyond the buttons takes the last", 2, 3, {EV_SELECT}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    MessageBox box{};
    MSGBOX_clear(&box);
    box.lines[0] = "DELETE THE SAVED GAME?";
    static const char* const kLabels[3] = {"YES", "NO", "MAYBE"};
    for (int i = 0; i < c.buttons; i++) box.buttons[i] = kLabels[i];
    box.options = c.options;
    // All cases share one fixture, so the queue, the frame count and both sound baselines are set
    // afresh before each box.
    g_events.assign(c.events.begin(), c.events.end());
    g_frames = 0;
    moves_ = GFX_movesounds();
    selects_ = GFX_selectsounds();
    EXPECT_EQ(MSGBOX_show(&box), c.result) << c.name;
    // One event is taken per frame and the last one must end the box. Ending early leaves the
    // count short, and running on pushes it past the list.
    EXPECT_EQ(g_frames, static_cast<int>(c.events.size())) << c.name;
    EXPECT_EQ(moves(), c.moves) << c.name;
    EXPECT_EQ(selects(), c.selects) << c.name;
    EXPECT_EQ(prmStackDepth(), 0) << c.name << ": everything is torn down";
  }
}

// Another view of the box (the in-game menus' box) reads the cursor's
// button every frame; none runs before or after.
std::vector<int> g_seen;
TEST_F(MsgBoxTest, TheCursorsButtonIsKnownWhileTheBoxRuns) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = "CHANGING PLAYBOOKS";
  box.buttons[0] = "CONTINUE";
  box.buttons[1] = "CANCEL";
  box.options = 1;
  EXPECT_EQ(MSGBOX_currentbutton(), -1);
  g_seen.clear();
  // The hook runs before its frame's event is handed out, so each entry shows the effect of the
  // earlier events: 1 from the starting option, 0 after up, 1 after down.
  g_onframe = [](int) { g_seen.push_back(MSGBOX_currentbutton()); };
  g_events = {EV_UP, EV_DOWN, EV_SELECT};
  EXPECT_EQ(MSGBOX_show(&box), 1);
  EXPECT_EQ(g_seen, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(MSGBOX_currentbutton(), -1);
}

TEST_F(MsgBoxTest, AClickOnAButtonPlateAnswersAsSelectWould) {
  g_onframe = [](int frame) {
    // Three buttons and a longest line of 22 characters choose panel 792 with backing 880.
    PrmInstance* panel = prmofitem(792);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(prmofitem(880) != nullptr, true);  // the backing
    EXPECT_EQ(PTR_mode(), PTRM_MENU);
    EXPECT_EQ(PTR_flags() & PTRS_LIMITED, PTRS_LIMITED);
    EXPECT_EQ(PTR_current->capturedata, panel->object);
    HotSpotRoutines plate{};
    // The routines are fetched through the middle plate but are told the plate number on each
    // call, so the same set serves for 22 and 23 below.
    ASSERT_TRUE(PTR_routinesof(panel, 21 + 1, &plate));
    if (frame == 1) {
      EXPECT_EQ(plate.enter(22, 5, plate.user), 0);  // hovering moves the cursor
    }
    if (frame == 2) {
      // Pressing plate 23 moves the cursor from 1 to 2 and answers at once. With the hover from 0
      // to 1 that makes the two moves counted after the box.
      EXPECT_EQ(plate.press(23, 5, plate.user), 0);
    }
  };
  // Only empty events, so the answer can come from the pointer alone. The third stays unused
  // because the box ends in frame 2.
  g_events = {EV_NONE, EV_NONE, EV_NONE};
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = "PLEASE INSERT THE DISC";
  box.buttons[0] = "CANCEL";
  box.buttons[1] = "RETRY";
  box.buttons[2] = "HELP";
  // Kept to check that the box takes its own pointer state off again and uncovers this very one.
  PointerState* below = PTR_current;
  EXPECT_EQ(MSGBOX_show(&box), 2);
  EXPECT_EQ(g_frames, 2);
  EXPECT_EQ(moves(), 2);
  // The screen's own pointer state is back, quietened until the pointer moves.
  EXPECT_EQ(PTR_current, below);
  EXPECT_EQ(PTR_mode(), PTRM_MENU);
  EXPECT_EQ(PTR_flags() & (PTRS_VISIBLE | PTRS_DORMANT | PTRS_LIMITED), PTRS_DORMANT);
}

TEST_F(MsgBoxTest, TheFocusGoesAndComesBack) {
  uitest::Recorder r{"list", nullptr};
  Control* c = CTL_create(CTL_INERT, &r);
  CTL_setfocus(c);
  // The control must not hold the focus while the box is up, or it could compete for the input.
  g_onframe = [](int) { EXPECT_EQ(CTL_focused(), nullptr); };
  g_events = {EV_SELECT};
  MessageBox box{};
  MSGBOX_clear(&box);
  box.buttons[0] = "CONTINUE";
  EXPECT_EQ(MSGBOX_show(&box), 0);
  EXPECT_EQ(CTL_focused(), c);
  // The recorder is a local and goes away before TearDown shuts the controls down, so the control
  // must let go of it first.
  c->state = nullptr;
}

TEST_F(MsgBoxTest, WithoutAControlManagerThereIsNoBox) {
  CTL_shutdown();
  MessageBox box{};
  MSGBOX_clear(&box);
  box.buttons[0] = "OK";
  EXPECT_EQ(MSGBOX_show(&box), -1);
  EXPECT_EQ(g_frames, 0);
  // Puts a manager back for TearDown, which shuts it down again.
  CTL_init(20);
}

TEST_F(MsgBoxTest, TheWaitPanelsRunOnlyInTheFrontEnd) {
  MessageBox box{};
  MSGBOX_clear(&box);
  box.lines[0] = "CONNECTING";
  // Queued so that a wait which did run would return EV_DOWN; the 0 and the untouched frame count
  // show that it never asked for an event.
  g_events = {EV_DOWN};
  appmode.current = nullptr;
  EXPECT_EQ(MSGBOX_waitkey(&box), 0);
  MSGBOX_openwait(&box);
  EXPECT_FALSE(MSGBOX_waiting());
  EXPECT_EQ(g_frames, 0);

  appmode.current = gamefrontend;
  // Empty events keep the wait going; the first other code ends it and is returned as it is.
  g_events = {EV_NONE, EV_NONE, EV_RIGHT};
  EXPECT_EQ(MSGBOX_waitkey(&box), EV_RIGHT);
  EXPECT_EQ(selects(), 1);
  EXPECT_EQ(prmStackDepth(), 0);
  MSGBOX_openwait(&box);
  EXPECT_TRUE(MSGBOX_waiting());
  EXPECT_NE(prmofitem(808), nullptr);
  EXPECT_NE(prmofitem(864), nullptr);
  // Thirty characters change the panel from 808 to 776, so the new panel can be told from the one
  // it replaces.
  box.lines[1] = k30;
  MSGBOX_openwait(&box);  // a second one replaces the first
  EXPECT_EQ(prmofitem(808), nullptr);
  EXPECT_NE(prmofitem(776), nullptr);
  MSGBOX_closewait();
  EXPECT_FALSE(MSGBOX_waiting());
  EXPECT_EQ(prmStackDepth(), 0);
}
