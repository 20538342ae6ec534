// The pointer: the motion routines of the modes driven by a scripted mouse
// through the controller poll (stick box, dead zone, pushes against the
// bounds, edge scrolling, the button words), the state stack, and the hot
// spots of screen objects written byte by byte (the order a press is
// offered in, enter and leave, double presses, drag and drop).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/support/input_fixture.h"
#include "ui/pointer.h"

namespace {

// ---- Modes ------------------------------------------------------------------

struct ModeCase {
  const char* name;
  int mode;
  const char* script;               // the frames' mouse lines
  std::vector<std::uint32_t> words;  // the driving slot's word in frames 1, 2, ...
};

constexpr std::uint32_t kStick = 0x00000002u;

const ModeCase kModeCases[] = {
    // Pad emulation A: a push past the 30-pixel box gives the direction
    // once and recentres, so 10 pixels a frame report right every 4th frame.
    {"PadAPushesPastTheBoxOnce", 2,
     "frame 1 mouse 20 0\nframe 2 mouse 20 0\nframe 3 mouse 20 0\nframe 4 mouse 20 0\n"
     "frame 5 mouse 20 0\nframe 6 mouse 20 0\nframe 7 mouse 20 0\nframe 8 mouse 20 0\n",
     {0, 0, 0, BTN_RIGHT, 0, 0, 0, BTN_RIGHT}},
    {"PadAUpDownAndButtons", 2,
     "frame 1 mouse 0 -62\nframe 2 mouse 0 62\nframe 3 mousebutton 0 down\nframe 4 mousebutton 0 up\n"
     "frame 5 mousebutton 1 down\n",
     {BTN_UP, BTN_DOWN, BTN_ONE, 0, BTN_2}},
    {"PadBSelectsWithButtonOneAndStartsWithTwo", 3,
     "frame 1 mouse -62 0\nframe 2 mousebutton 0 down\nframe 3 mousebutton 0 up\nframe 4 mousebutton 1 down\n",
     {BTN_LEFT, BTN_2, 0, BTN_ONE}},
    {"PopUpListsBackWithButtonTwo", 10, "frame 1 mousebutton 0 down\nframe 2 mousebutton 1 down\n", {BTN_2, BTN_3}},
    // The stick at the start of a play: 10 pixels out is inside the dead
    // zone, 11 is right; button 1 recentres.
    {"StickDeadZone", 8,
     "frame 1 mouse 20 0\nframe 2 mouse 2 0\nframe 3 mouse 0 -24\nframe 4 mousebutton 0 down\n"
     "frame 5 mousebutton 0 up\n",
     {kStick, kStick | BTN_RIGHT, kStick | BTN_RIGHT | BTN_UP, kStick | BTN_RIGHT | BTN_UP | BTN_2, kStick}},
    // The menu pointer: help while button 2 is down.
    {"MenuHelpWhileButtonTwoIsDown", 1,
     "frame 1 mousebutton 1 down\nframe 3 mousebutton 1 up\nframe 4 mousebutton 0 down\n", {BTN_4, BTN_4, 0, 0}},
    {"IdleStartsOnButtonOne", 0, "frame 1 mouse 40 40\nframe 2 mousebutton 0 down\nframe 3 mousebutton 0 up\n",
     {0, BTN_ONE, 0}},
    {"PlayCallingStartsWhileButtonTwoIsDown", 4, "frame 1 mousebutton 1 down\n", {BTN_ONE, BTN_ONE}},
    // Instant replay: pushes give the four face buttons; holding button 2
    // makes a stick; button 1 overrides all.
    {"ReplayPushesAndStick", 13,
     "frame 1 mouse -62 0\nframe 2 mouse 0 62\nframe 3 mousebutton 1 down\nframe 4 mouse 24 0\n"
     "frame 5 mousebutton 0 down\n",
     {BTN_1, BTN_4, 0x08000002u, 0x08000002u | BTN_RIGHT, BTN_ONE}},
};

class PointerModes : public InputTest, public ::testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    screenwidth = 640;
    screenheight = 480;
  }
  void TearDown() override {
    PTR_shutdown();
    InputTest::TearDown();
  }
  // The keyboard in slot 0, the mouse in slot 1 driving the pointer.
  void start(const std::string& script, int mode) {
    startslots(script);
    CTRL_setedgemask(0);
    ASSERT_EQ(PTR_slot(), 1);
    const int mouse = INPUT_findkind(INPUT_MOUSE, -1);
    ASSERT_GE(mouse, 0);
    inputdevices[mouse].lastactive = gameclock;  // the motion is not spread
    PTR_init();
    ASSERT_EQ(PTR_mode(), 0);
    if (mode != 0) PTR_pushmode(0, mode);
    ASSERT_EQ(PTR_mode(), mode);
  }
  std::uint32_t frame() {
    step();
    CTRL_poll();
    return CTRL_buttons(1);
  }
  int x() const { return static_cast<std::int16_t>(PTR_position() & 0xFFFF); }
  int y() const { return static_cast<std::int16_t>(PTR_position() >> 16); }
};

TEST_P(PointerModes, WriteTheDrivingSlotsWord) {
  const ModeCase& c = GetParam();
  start(c.script, c.mode);
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i < c.words.size(); i++) words.push_back(frame());
  EXPECT_EQ(words, c.words);
}

INSTANTIATE_TEST_SUITE_P(Table, PointerModes, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerModes, TheMenuPointerMovesAtHalfSpeedWithinTheScreen) {
  start("frame 1 mouse 21 -9\nframe 2 mouse -2000 0\nframe 3 mouse 0 3000\n", 1);
  EXPECT_EQ(x(), 320);
  EXPECT_EQ(y(), 240);
  frame();
  EXPECT_EQ(x(), 330);  // 21 / 2 rounds down
  EXPECT_EQ(y(), 235);  // -9 / 2 rounds down too (an arithmetic shift)
  EXPECT_EQ(PTR_current->activity, 0x01);
  frame();
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(PTR_buttons() & PTRB_LEFTEDGE, PTRB_LEFTEDGE);
  frame();
  EXPECT_EQ(y(), 480);
  EXPECT_EQ(PTR_buttons() & (PTRB_LEFTEDGE | PTRB_BOTTOMEDGE), PTRB_BOTTOMEDGE);
  frame();
  EXPECT_EQ(PTR_current->activity, 0);
}

TEST_F(PointerModes, EdgeScrollGrowsBeyondTheDeadZoneToTheBound) {
  start("frame 1 mouse 60 0\nframe 2 mouse -20 -60\nframe 3 mouse -60 30\n", 8);
  struct Row {
    int x, y;
  };
  std::vector<Row> got;
  for (int i = 0; i < 3; i++) {
    frame();
    int ex = 0, ey = 0;
    PTR_edgescroll(&ex, &ey);
    got.push_back({ex, ey});
  }
  // (30, 0): the bound; (20, -30): half way, and the other bound; (-10, -15).
  EXPECT_EQ(got[0].x, 255);
  EXPECT_EQ(got[0].y, 0);
  EXPECT_EQ(got[1].x, 127);
  EXPECT_EQ(got[1].y, -255);
  EXPECT_EQ(got[2].x, 0);
  EXPECT_EQ(got[2].y, -63);
  // Without the stick bit in the slot's word there is no scrolling.
  CTRL_setbuttons(1, 0);
  int ex = 1, ey = 1;
  PTR_edgescroll(&ex, &ey);
  EXPECT_EQ(ex, 0);
  EXPECT_EQ(ey, 0);
}

TEST_F(PointerModes, ADormantPointerWakesOnMovementOrAPress) {
  start("frame 2 mouse 4 0\nframe 4 mousebutton 0 down\n", 1);
  for (int wake : {2, 4}) {
    PTR_setflags(PTRS_DORMANT, PTRS_VISIBLE);
    for (int f = static_cast<int>(frames) + 1; f < wake; f++) {
      frame();
      EXPECT_EQ(PTR_flags() & (PTRS_VISIBLE | PTRS_DORMANT), PTRS_DORMANT) << "frame " << f;
    }
    frame();
    EXPECT_EQ(PTR_flags() & (PTRS_VISIBLE | PTRS_DORMANT | PTRS_READ), PTRS_VISIBLE | PTRS_READ) << "frame " << wake;
  }
}

TEST_F(PointerModes, TheStackPopsOnlyItsOwnModeAndCarriesTheButtonsOver) {
  start("frame 1 mousebutton 0 down\n", 1);
  frame();
  EXPECT_EQ(PTR_buttons() & (PTRB_1 | PTRB_1CHANGED), PTRB_1 | PTRB_1CHANGED);
  PTR_pushmode(1, 8);  // a copy of the menu state, made a stick box
  EXPECT_EQ(PTR_mode(), 8);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(PTR_flags() & PTRS_VISIBLE, 0);
  EXPECT_EQ(PTR_buttons() & PTRB_1, PTRB_1);
  PTR_popmode(1);  // not the current mode: nothing
  EXPECT_EQ(PTR_mode(), 8);
  frame();  // the button stays down: no longer a change
  EXPECT_EQ(PTR_buttons() & (PTRB_1 | PTRB_1CHANGED), PTRB_1);
  PTR_popmode(8);
  EXPECT_EQ(PTR_mode(), 1);
  EXPECT_EQ(x(), 320);
  EXPECT_EQ(PTR_buttons() & (PTRB_1 | PTRB_1CHANGED), PTRB_1);
  PTR_pushmode(0, 3);
  PTR_popmode(PTRM_ANY);
  EXPECT_EQ(PTR_mode(), 1);
  PTR_popall();
  EXPECT_EQ(PTR_mode(), -1);
  frame();  // without a state the pointer does nothing
  EXPECT_EQ(PTR_buttons(), 0);
}

TEST_F(PointerModes, ThePreSnapItemsEndOnAPress) {
  start("frame 1 mouse 30 0\nframe 2 mousebutton 1 down\n", 6);
  PTR_pushmode(0, PTRM_PRESNAP);
  EXPECT_EQ(PTR_isfreemode(), 1);
  EXPECT_EQ(frame(), kStick | BTN_RIGHT);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(PTR_mode(), 6);
  EXPECT_EQ(PTR_isfreemode(), 0);
}

}  // namespace

// ---- Hot spots --------------------------------------------------------------

namespace {

std::vector<std::string>* g_log = nullptr;

// A routine's user data: its name and the result it gives.
struct Spot {
  const char* name;
  std::int32_t result = 1;
  std::int32_t doubleresult = 1;
};

std::int32_t logas(const char* what, std::int32_t sub, void* user, std::int32_t result) {
  g_log->push_back(std::string(what) + " " + static_cast<Spot*>(user)->name + " " + std::to_string(sub));
  return result;
}
std::int32_t onenter(std::int32_t sub, std::int32_t, void* user) { return logas("enter", sub, user, 1); }
std::int32_t onleave(std::int32_t sub, std::int32_t, void* user) { return logas("leave", sub, user, 0); }
std::int32_t onpress(std::int32_t sub, std::int32_t, void* user) {
  return logas("press", sub, user, static_cast<Spot*>(user)->result);
}
std::int32_t ondouble(std::int32_t sub, std::int32_t, void* user) {
  return logas("double", sub, user, static_cast<Spot*>(user)->doubleresult);
}
std::int32_t ondrop(std::int32_t sub, std::int32_t element, void* object) {
  g_log->push_back("drop on " + std::to_string(sub) + " element " + std::to_string(element) +
                   (static_cast<GrabObject*>(object)->flags & 0x01 ? " grabbed" : ""));
  return 0;
}
std::int32_t released(std::int32_t, std::int32_t, void* object) {
  g_log->push_back("released");
  PTR_firegrab(static_cast<GrabObject*>(object));
  return 0;
}

}  // namespace

class HotSpots : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // Item 0: sub-prims 21 at (10, 10), 22 at (12, 12) and 23 at (100, 100),
    // each a 5 x 5 marker box; the sheet's own marker covers 0..50.
    const Bytes second = package({headed(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 5, 5)})}), {{5, 0, 0, 5, 5}})});
    const Bytes sheet = headed(list({cat({{12, 0, 21}, w16(10), w16(10)}), cat({{12, 0, 22}, w16(12), w16(12)}),
                                     cat({{12, 0, 23}, w16(100), w16(100)})}),
                               {{7, 0, 0, 50, 50}});
    use(package({sheet}), second);
    g_log = &log_;
    PTR_init();
    PTR_setflags(PTRS_VISIBLE, PTRS_DORMANT);
    gameclock = 1000;
    near_ = make(0, nullptr, 3);  // depth 5
    far_ = make(0, nullptr, 7);   // depth 9
    far_->x = 0;
    OBJ_show(near_);
    OBJ_show(far_);
  }
  void TearDown() override {
    PTR_shutdown();
    g_log = nullptr;
    PrmTest::TearDown();
  }

  void attach(DisplayObject* o, int ref, Spot* spot, std::uint32_t flags = 0) {
    const HotSpotRoutines set{nullptr, onenter, onleave, onpress, ondouble, nullptr, flags, spot};
    ASSERT_TRUE(PTR_attach(prmInstance(o), ref, &set));
  }
  // One hot-spot test with the pointer at (x, y) and the given buttons.
  void at(int x, int y, std::uint8_t buttons = 0) {
    PTR_setposition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    PTR_current->buttons = buttons;
    PTR_testhotspots();
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }

  static constexpr std::uint8_t kPress1 = PTRB_1 | PTRB_1CHANGED;
  static constexpr std::uint8_t kPress2 = PTRB_2 | PTRB_2CHANGED;

  DisplayObject* near_ = nullptr;
  DisplayObject* far_ = nullptr;
  std::vector<std::string> log_;
  Spot n21{"n"}, n22{"n"}, nsheet{"n"}, f21{"f"}, f22{"f"}, fsheet{"f"};
};

TEST_F(HotSpots, APressIsOfferedNearestSheetFirstAndHighestSubObjectFirst) {
  attach(near_, 21, &n21, PTRF_BUTTON2);
  attach(near_, 22, &n22);
  attach(near_, -1, &nsheet);
  attach(far_, 21, &f21);
  attach(far_, 22, &f22);
  attach(far_, -1, &fsheet);
  at(13, 13);
  // Entered in scan order: the last sheet on the stack first.
  EXPECT_EQ(take(), (std::vector<std::string>{"enter f 22", "enter f 21", "enter f -1", "enter n 22", "enter n 21",
                                              "enter n -1"}));
  struct Case {
    std::uint8_t buttons;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {kPress1, {"press n 22", "press n -1", "press f 22", "press f 21", "press f -1"}},
      {kPress2, {"press n 21"}},
      {kPress1 | kPress2, {"press n 22", "press n 21", "press n -1", "press f 22", "press f 21", "press f -1"}},
  };
  for (const Case& c : cases) {
    gameclock += 100;  // no double press
    at(13, 13, c.buttons);
    EXPECT_EQ(take(), c.offered) << int(c.buttons);
  }
  // The first result other than 1 ends the offer.
  nsheet.result = 0;
  gameclock += 100;
  at(13, 13, kPress1);
  EXPECT_EQ(take(), (std::vector<std::string>{"press n 22", "press n -1"}));
}

TEST_F(HotSpots, EnterLeaveAndReenterFollowThePointer) {
  attach(near_, 21, &n21, PTRF_REENTER);
  attach(near_, 23, &n22);
  at(13, 13);
  EXPECT_EQ(take(), std::vector<std::string>{"enter n 21"});
  at(14, 14);
  EXPECT_EQ(take(), std::vector<std::string>{"enter n 21"});  // again every frame
  at(101, 101);
  EXPECT_EQ(take(), (std::vector<std::string>{"leave n 21", "enter n 23"}));
  at(101, 101);
  EXPECT_EQ(take(), std::vector<std::string>{});
  // An element that is not marked active is no hot spot unless its set says
  // so; a hidden pointer has none.
  PTR_setactive(prmInstance(near_), 23, false);
  at(101, 101);
  EXPECT_EQ(take(), std::vector<std::string>{"leave n 23"});
  PTR_setactive(prmInstance(near_), 23, true);
  PTR_setflags(0, PTRS_VISIBLE);
  at(101, 101);
  EXPECT_EQ(PTR_hotspots(), nullptr);
  PTR_setflags(PTRS_VISIBLE, 0);
  at(101, 101);
  EXPECT_EQ(take(), std::vector<std::string>{"enter n 23"});
  PTR_popmode(0);
  EXPECT_EQ(take(), std::vector<std::string>{"leave n 23"});
}

TEST_F(HotSpots, ASecondPressInsideTheWindowIsADoublePress) {
  attach(near_, 22, &n22);
  n22.result = 0;
  at(13, 13);
  take();
  struct Case {
    int after;  // ticks after the first press
    std::int32_t doubleresult;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {10, 0, {"press n 22", "double n 22"}},
      {10, 1, {"press n 22", "double n 22", "press n 22"}},
      {19, 1, {"press n 22", "double n 22", "press n 22"}},
      {20, 1, {"press n 22", "press n 22"}},
      {25, 0, {"press n 22", "press n 22"}},
  };
  for (const Case& c : cases) {
    gameclock += 100;
    n22.doubleresult = c.doubleresult;
    at(13, 13, kPress1);
    gameclock += static_cast<std::uint32_t>(c.after);
    at(13, 13, kPress1);
    EXPECT_EQ(take(), c.heard) << c.after << " ticks, double press gives " << c.doubleresult;
  }
  // A double press closes the window: a third press is an ordinary one.
  gameclock += 100;
  n22.doubleresult = 0;
  at(13, 13, kPress1);
  gameclock += 5;
  at(13, 13, kPress1);
  gameclock += 5;
  at(13, 13, kPress1);
  EXPECT_EQ(take(), (std::vector<std::string>{"press n 22", "double n 22", "press n 22"}));
}

TEST_F(HotSpots, ACapturingRoutineSeesEveryTestFirst) {
  attach(near_, 22, &n22);
  at(13, 13);
  take();
  static int calls = 0;
  calls = 0;
  PTR_setcapture([](std::int32_t, std::int32_t, void*, PointerState*) -> std::int32_t { return ++calls > 1 ? 1 : 0; },
                 nullptr);
  at(13, 13, kPress1);
  EXPECT_EQ(take(), std::vector<std::string>{});  // held back by the capture
  gameclock += 100;
  at(13, 13, kPress1);
  EXPECT_EQ(take(), std::vector<std::string>{"press n 22"});
  EXPECT_EQ(calls, 2);
  PTR_setcapture(nullptr, nullptr);
}

TEST_F(HotSpots, ACellIsDraggedAndDroppedOnATarget) {
  GrabObject object{};
  object.grab = PTR_grabcell;
  object.drag = PTR_dragmove;
  object.drop = released;
  far_->x = 200;  // the drop target: the far sheet, out of the way
  const HotSpotRoutines source{&object, nullptr, nullptr, nullptr, nullptr, nullptr, PTRF_GRAB, nullptr};
  ASSERT_TRUE(PTR_attach(prmInstance(near_), 21, &source));
  const HotSpotRoutines target{&object, nullptr, nullptr, nullptr, nullptr, ondrop, PTRF_DROPTARGET, nullptr};
  ASSERT_TRUE(PTR_attach(prmInstance(far_), -1, &target));

  at(11, 11, kPress1);
  EXPECT_EQ(object.flags & 0x01, 0x01);
  EXPECT_EQ(PTR_image(), 3);
  EXPECT_EQ(PTR_captured(), 1);
  EXPECT_EQ(object.grabsubobject, 21);
  EXPECT_EQ(object.offset[0], 1);  // the pointer's place on the cell
  // Dragging over the target while the button is down.
  at(230, 20, PTRB_1);
  EXPECT_EQ(take(), std::vector<std::string>{});
  EXPECT_EQ(PTR_findgrab(&object)->sheet, prmInstance(far_)->stackindex);
  // Released: the drop reaches the target, and everything is put back.
  at(230, 20, PTRB_1CHANGED);
  EXPECT_EQ(take(), (std::vector<std::string>{"released", "drop on -1 element 7 grabbed"}));
  EXPECT_EQ(object.flags & 0x01, 0);
  EXPECT_EQ(object.droptarget.drop, ondrop);
  EXPECT_EQ(object.grabbedby.flags, 0u);
  EXPECT_EQ(PTR_captured(), 0);
  EXPECT_EQ(PTR_hotspots(), nullptr);
  EXPECT_EQ(PTR_image(), 0);
  // Dropped where no target is: nothing is called, the grab still ends.
  at(11, 11, kPress1);
  at(400, 400, PTRB_1);
  at(400, 400, PTRB_1CHANGED);
  EXPECT_EQ(take(), std::vector<std::string>{"released"});
  EXPECT_EQ(object.flags & 0x01, 0);
}
