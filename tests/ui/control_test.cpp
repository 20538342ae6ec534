// The control manager: the button table, the event queue and its ageing,
// TAB and BACK across control flags and types, focus changes, the poll of
// a screen restricted to one slot, and repeat acceleration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gmem.h"
#include "render/2d/presenthelp.h"
#include "tests/ui/ui_fixture.h"

using uitest::queuecodes;
using uitest::Recorder;

TEST(ControlTable, ButtonRowsComeInTheGamesOrderAndTheLastSharedRowNamesAWord) {
  const std::pair<std::uint32_t, int> want[] = {
      {0x10000000, 18}, {0x20000000, 19}, {0x80000000, 20}, {0x00100000, 0},  {0x00400000, 1}, {0x00800000, 2},
      {0x00200000, 3},  {0x40000000, 9},  {0x00080000, 33}, {0x04000000, 4},  {0x08000000, 5}, {0x01000000, 6},
      {0x02000000, 7},  {0x00010000, 34}, {0x00000001, 35}, {0x00008000, 36}, {0x00004000, 37}};
  for (int r = 0; r < CTL_MASKROWS; r++) {
    SCOPED_TRACE(r);
    EXPECT_EQ(CTL_maskmap[r].mask, want[r].first);
    EXPECT_EQ(CTL_maskmap[r].code, want[r].second);
  }
  EXPECT_EQ(CTL_maskmap[CTL_MASKROWS].mask, 0xFFFFFFFFu);
  EXPECT_EQ(CTL_maskmap[CTL_MASKROWS].code, -1);
  EXPECT_EQ(CTL_maskcode(0), EV_NONE);
  EXPECT_EQ(CTL_maskcode(0x10000000 | 0x00004000), EV_PAGEDOWN);
  EXPECT_EQ(CTL_maskcode(0x40000000 | 0x00100000), EV_SELECT);
}

TEST_F(ControlTest, SimultaneousButtonsQueueBySlotThenInTableOrder) {
  // Up and select on the keyboard, help on the pad: slot 0's rows first.
  EXPECT_EQ(frame(0x40000000 | 0x00100000, -1, nullptr, 0x10000000), EV_UP);
  EXPECT_EQ(queuecodes(), (std::vector<int>{EV_UP, EV_SELECT, EV_HELP}));
  EXPECT_EQ(CTL_firstevent()->device, 0);
  EXPECT_EQ(CTL_lastevent()->code, EV_UP);
  // The next poll ages them all away.
  EXPECT_EQ(frame(0), EV_NONE);
  EXPECT_TRUE(queuecodes().empty());
}

TEST_F(ControlTest, AScreenOfOneSlotHearsThatSlotAndTheKeyboardOnly) {
  controllerslots[2].buttons = 0x00400000;  // the mouse's slot: not polled
  EXPECT_EQ(frame(0x40000000, 1, nullptr, 0x00100000), EV_UP);
  ASSERT_EQ(queuecodes(), (std::vector<int>{EV_UP, EV_SELECT}));
  EXPECT_EQ(CTL_firstevent()->device, 1);
  EXPECT_EQ(CTL_firstevent()->next->device, 0);
}

TEST_F(ControlTest, TheQueueKeepsItsLimitAndThePoolNeverGivesMoreThanItHas) {
  CTL_shutdown();
  CTL_init(2);
  EXPECT_EQ(frame(0x40000000 | 0x00100000 | 0x10000000), EV_HELP);
  EXPECT_EQ(queuecodes(), (std::vector<int>{EV_HELP, EV_UP}));
  EXPECT_EQ(CTL_postevent(0, EV_SELECT, nullptr), nullptr);
  EXPECT_EQ(CTL_pushevent(0, EV_SELECT, nullptr), nullptr);
  CTL_shutdown();

  // A limit above the pool is cut to the pool, and the pool runs out no
  // further than its last node.
  CTL_init(CTL_POOLSIZE + 10);
  EXPECT_EQ(CTL_manager()->limit, CTL_POOLSIZE);
  for (int i = 0; i < CTL_POOLSIZE; i++) ASSERT_NE(CTL_pushevent(0, EV_UP, nullptr), nullptr) << i;
  EXPECT_EQ(CTL_pushevent(0, EV_UP, nullptr), nullptr);
  EXPECT_EQ(CTL_queuecount(), CTL_POOLSIZE);
}

TEST_F(ControlTest, FreshEventsOutliveOneAgeingAndRemovedNodesStayRemoved) {
  UiEvent* handled = CTL_pushevent(0, EV_UP, nullptr);
  UiEvent* fresh = CTL_postfreshevent(0, EV_OPTION, nullptr);
  ASSERT_NE(handled, nullptr);
  ASSERT_NE(fresh, nullptr);
  CTL_ageevents();
  EXPECT_EQ(queuecodes(), (std::vector<int>{EV_OPTION}));
  CTL_ageevents();
  EXPECT_TRUE(queuecodes().empty());

  // A node removed twice, or removed from an empty queue, leaves the queue
  // and the pool as they were.
  UiEvent* a = CTL_pushevent(0, EV_UP, nullptr);
  UiEvent* b = CTL_pushevent(0, EV_DOWN, nullptr);
  EXPECT_EQ(CTL_removeevent(a), b);
  EXPECT_EQ(CTL_removeevent(a), nullptr);
  EXPECT_EQ(a->code, EV_NONE);
  EXPECT_EQ(queuecodes(), (std::vector<int>{EV_DOWN}));
  EXPECT_EQ(CTL_queuecount(), 1);
  CTL_removeevent(b);
  UiEvent stray{};
  stray.code = EV_SELECT;
  EXPECT_EQ(CTL_removeevent(&stray), nullptr);
  EXPECT_EQ(stray.code, EV_NONE);
  EXPECT_EQ(CTL_queuecount(), 0);
}

TEST_F(ControlTest, TabWalksTheListSkippingFlaggedControls) {
  struct Case {
    const char* what;
    std::uint8_t flags[3];
    int focused;
    int expectfocus;
    EventCode screen;
    int sounds;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"to the next", {0, 0, 0}, 0, 1, EV_NONE, 1, {"a:12[12]", "b:11[11]"}},
      {"over a skipped one", {0, CTLF_NOTAB, 0}, 0, 2, EV_NONE, 1, {"a:12[12]", "c:11[11]"}},
      {"round to the head", {0, 0, 0}, 2, 0, EV_NONE, 1, {"c:12[12]", "a:11[11]"}},
      {"nowhere to go", {0, CTLF_NOTAB, CTLF_NOTAB}, 0, 0, EV_TAB, 0, {}},
      {"kept focus", {CTLF_KEEPFOCUS, 0, 0}, 0, 0, EV_TAB, 0, {"a:20[20]"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Recorder r[3] = {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}};
    Control* c[3];
    for (int i = 0; i < 3; i++) c[i] = make(CTL_INERT, &r[i], k.flags[i]);
    CTL_setfocus(c[k.focused]);
    log_.clear();
    const int sounds = GFX_selectsounds();
    Control* value = nullptr;
    EXPECT_EQ(frame(0x80000000, -1, &value), k.screen);
    EXPECT_EQ(CTL_focused(), c[k.expectfocus]);
    EXPECT_EQ(value, c[k.expectfocus]);
    EXPECT_EQ(GFX_selectsounds() - sounds, k.sounds);
    EXPECT_EQ(log_, k.heard);
    fresh();
  }
}

TEST_F(ControlTest, BackGoesToMenusEntriesAndPanelsAndRemovesFlaggedControls) {
  struct Case {
    const char* what;
    std::uint8_t type;
    std::uint8_t flags;
    bool head;         // the focused control heads the list
    EventCode answer;  // the handler's result
    EventCode screen;
    bool destroyed;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"grid removed by back", CTL_GRID, CTLF_BACKREMOVES, false, EV_NONE, EV_REMOVED, true, {"f:gone", "o:11[11]"}},
      {"grid at the head stays", CTL_GRID, CTLF_BACKREMOVES, true, EV_NONE, EV_BACK, false, {}},
      {"grid without the flag", CTL_GRID, 0, false, EV_NONE, EV_BACK, false, {}},
      {"menu keeps back", CTL_MENU, CTLF_BACKREMOVES, false, EV_NONE, EV_NONE, false, {"f:19[19]"}},
      {"menu passes back on", CTL_MENU, CTLF_BACKREMOVES, false, EV_BACK, EV_REMOVED, true, {"f:19[19]", "f:gone", "o:11[11]"}},
      {"entry passes back on", CTL_EDIT, 0, false, EV_BACK, EV_BACK, false, {"f:19[19]"}},
      {"panel handles back", CTL_POPUP, CTLF_BACKREMOVES, false, EV_NONE, EV_NONE, false, {"f:19[19]"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Recorder other{"o", nullptr};
    Recorder focused{"f", nullptr, k.answer, k.type == CTL_POPUP};
    Control* f = nullptr;
    if (k.head) {
      f = make(k.type, &focused, k.flags);
      make(CTL_INERT, &other);
    } else {
      make(CTL_INERT, &other, CTLF_NOTAB);
      f = make(k.type, &focused, k.flags);
    }
    CTL_manager()->focus = f;
    log_.clear();
    const int sounds = GFX_selectsounds();
    EXPECT_EQ(frame(0x20000000), k.screen);
    EXPECT_EQ(log_, k.heard);
    EXPECT_EQ(CTL_islisted(f), !k.destroyed);
    EXPECT_EQ(GFX_selectsounds() - sounds, k.destroyed ? 1 : 0);
    if (k.destroyed) {
      EXPECT_EQ(CTL_focused(), CTL_first());
    }
    // The temporary node went; the screen's event is the only one queued.
    EXPECT_EQ(queuecodes(), std::vector<int>{k.screen});
    fresh();
  }
}

TEST_F(ControlTest, BackAnywhereInTheFrameWinsOverTheHead) {
  Recorder menu{"m", nullptr, EV_BACK};
  Control* m = make(CTL_MENU, &menu);
  CTL_manager()->focus = m;
  // Up on the keyboard, back on the pad in the same frame.
  EXPECT_EQ(frame(0x00100000, -1, nullptr, 0x20000000), EV_BACK);
  EXPECT_EQ(log_, std::vector<std::string>{"m:19[19]"});
  EXPECT_EQ(CTL_firstevent()->device, 1);
}

TEST_F(ControlTest, WithoutAFocusTheScreenGetsTheHeadAsItIs) {
  Recorder menu{"m", nullptr};
  make(CTL_MENU, &menu);
  EXPECT_EQ(frame(0x20000000), EV_BACK);
  EXPECT_EQ(frame(0x00400000), EV_DOWN);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ControlTest, FocusChangesTellTheOldControlFirstAndDestroyHandsTheFocusToTheHead) {
  Recorder ra{"a", nullptr}, rb{"b", nullptr}, rc{"c", nullptr};
  Control* a = make(CTL_INERT, &ra);
  Control* b = make(CTL_INERT, &rb);
  Control* c = make(CTL_INERT, &rc);
  CTL_setfocus(b);
  CTL_setfocus(c);
  EXPECT_EQ(log_, (std::vector<std::string>{"b:11[11]", "b:12[12]", "c:11[11]"}));
  EXPECT_TRUE(queuecodes().empty());
  log_.clear();
  CTL_destroy(c);
  EXPECT_EQ(log_, (std::vector<std::string>{"c:gone", "a:11[11]"}));
  EXPECT_EQ(CTL_focused(), a);
  // Raising b puts it first: it takes the focus when a goes.
  CTL_raise(b);
  log_.clear();
  CTL_destroy(a);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:gone", "b:11[11]"}));
  // A control that is not listed is ignored.
  CTL_destroy(a);
  EXPECT_EQ(CTL_focused(), b);
}

TEST_F(ControlTest, APanelThatKeepsTheFocusOnlyLetsItBeCleared) {
  Recorder rp{"p", nullptr}, rx{"x", nullptr}, re{"e", nullptr};
  Control* p = make(CTL_POPUP, &rp, CTLF_KEEPFOCUS);
  Control* x = make(CTL_INERT, &rx);
  CTL_setfocus(p);
  log_.clear();
  CTL_setfocus(x);
  EXPECT_EQ(CTL_focused(), p);
  EXPECT_EQ(CTL_canfocus(x), 0);
  CTL_setfocus(nullptr);
  EXPECT_EQ(CTL_focused(), nullptr);
  EXPECT_TRUE(log_.empty());
  // A text entry loses the focus silently through CTL_dropfocus.
  Control* e = make(CTL_EDIT, &re);
  CTL_setfocus(e);
  log_.clear();
  EXPECT_EQ(CTL_dropfocus(), e);
  EXPECT_EQ(CTL_focused(), nullptr);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(CTL_flags(x, CTLF_NOTAB | CTLF_NOPOINTER, 1), CTLF_NOTAB | CTLF_NOPOINTER);
  EXPECT_EQ(CTL_flags(x, CTLF_NOTAB, 3), CTLF_NOPOINTER);
  EXPECT_EQ(CTL_flags(x, CTLF_NOPOINTER | CTLF_KEEPFOCUS, 2), CTLF_KEEPFOCUS);
  EXPECT_EQ(CTL_flags(x, CTLF_BACKREMOVES, 0), CTLF_BACKREMOVES);
}

TEST_F(ControlTest, OtherCodesGoToTheFocusedControlWhoseResultTheScreenGetsAtTheHead) {
  Recorder r{"g", nullptr};
  Control* g = make(CTL_GRID, &r);
  CTL_manager()->focus = g;
  EXPECT_EQ(frame(0x00400000), EV_DOWN);
  EXPECT_EQ(frame(0x10000000), EV_HELP);  // help is the screen manager's
  EXPECT_EQ(log_, std::vector<std::string>{"g:1[1]"});
}

// A panel that closes itself on the code it is given (as a pop-up does on
// its choice): the screen must not be handed the freed control.
TEST_F(ControlTest, AControlThatClosesOnItsCodeIsNotHandedToTheScreen) {
  classes_[CTL_POPUP].handler = [](Control* c, EventCode code) {
    if (code == EV_SELECT) CTL_destroy(c);
    return EV_NONE;
  };
  Recorder m{"m", nullptr}, p{"p", nullptr};
  Control* menu = make(CTL_MENU, &m);
  Control* panel = make(CTL_POPUP, &p);
  CTL_setfocus(panel);
  ASSERT_EQ(CTL_focused(), panel);
  Control* value = nullptr;
  frame(0x40000000, -1, &value);  // select
  EXPECT_FALSE(CTL_islisted(panel));
  EXPECT_EQ(value, CTL_focused());
  EXPECT_EQ(value, menu);
}

// A direction held down reports at the repeat interval; continuous repeat
// shortens the interval by one step per 30 ticks down to 1, and a pause
// longer than three intervals and two ticks restores 8.
TEST_F(ControlTest, HeldDirectionsRepeatFasterAndAPauseRestoresTheInterval) {
  std::vector<int> intervals;
  int since = 1000;
  for (int tick = 0; tick < 400; tick++) {
    std::uint32_t word = 0;
    if (since >= repeatdelay) {
      word = 0x00400000;
      since = 0;
    }
    since++;
    frame(word);
    if (intervals.empty() || intervals.back() != repeatdelay) intervals.push_back(repeatdelay);
  }
  EXPECT_EQ(intervals, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  // A pause of exactly 3 x 1 + 2 ticks still counts as repeating.
  for (int i = 0; i < 4; i++) frame(0);
  frame(0x00400000);
  EXPECT_EQ(repeatdelay, 1);
  for (int i = 0; i < 5; i++) frame(0);
  frame(0x00400000);
  EXPECT_EQ(repeatdelay, CTL_REPEATSTART);
  // Another code restores it too, and select never speeds up.
  repeatdelay = 3;
  frame(0x00100000);
  EXPECT_EQ(repeatdelay, CTL_REPEATSTART);
  for (int tick = 0; tick < 100; tick++) frame(tick % 8 == 0 ? 0x40000000 : 0);
  EXPECT_EQ(repeatdelay, CTL_REPEATSTART);
}
