// Input devices over the headless machine: what is opened and how, the
// states a poll makes of keyboards, mice and sticks, and devices that go
// away (the focus, a pulled cable) and come back.
#include "core/input/devices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/input_fixture.h"

namespace {

// Drives the device layer directly, with no controller slots in between, so each test decides when
// a poll happens.
class Devices : public InputTest {
 protected:
  // Opens the machine's devices.
  void open(const std::string& text) {
    // The machine has to be described before INPUT_init, which lists its devices once. The
    // keyboard and mouse come first, so a test's own devices start at index 2.
    machine(text);
    ASSERT_EQ(INPUT_init(), 1);
  }
  // Runs the script up to the given frame and then polls once, so events from several frames can
  // arrive in a single poll. Frames do not run backwards: a number already reached just polls
  // again.
  void pollat(std::uint64_t frame) {
    while (frames < frame) step();
    INPUT_pollall();
  }
  // Returns a copy, so a state taken earlier stays as it was when a later poll changes the device.
  static InputState stateof(int d) {
    InputState s;
    INPUT_getstate(d, &s);
    return s;
  }
};

TEST_F(Devices, EveryUsableDeviceIsOpenedWithItsKindAndName) {
  // The device of kind other is left out, so the count is keyboard, mouse and four of the five. A
  // wheel counts as a joystick and an unspecified device as a pad.
  open(
      "device pad gamepad \"Test Pad\" buttons 12\n"
      "device stick joystick\n"
      "device wheel wheel\n"
      "device loose unspecified\n"
      "device box other\n");
  ASSERT_EQ(devicecount, 6);
  const int kinds[] = {INPUT_KEYBOARD, INPUT_MOUSE, INPUT_PAD, INPUT_JOYSTICK, INPUT_JOYSTICK, INPUT_PAD};
  for (int d = 0; d < 6; d++) {
    EXPECT_EQ(INPUT_kind(d), kinds[d]) << d;
    EXPECT_EQ(INPUT_isusable(d), 1) << d;
  }
  char name[8];
  INPUT_name(2, name, sizeof name);
  EXPECT_STREQ(name, "Test Pa") << "cut to the buffer";
  INPUT_name(6, name, sizeof name);
  EXPECT_STREQ(name, "NO DEVI");
  char full[32];
  INPUT_name(-1, full, sizeof full);
  EXPECT_STREQ(full, "NO DEVICE");
  EXPECT_EQ(INPUT_kind(6), 0);
  EXPECT_EQ(INPUT_kind(255), 0);

  AxisInfo info;
  INPUT_axisinfo(0, &info);
  EXPECT_EQ(info.kind, INPUT_KEYBOARD);
  EXPECT_EQ(info.keys, 256);
  EXPECT_EQ(info.buttons, 0);
  INPUT_axisinfo(2, &info);
  EXPECT_EQ(info.keys, 0);
  EXPECT_EQ(info.buttons, 12);
  EXPECT_EQ(info.axes, 2u);
  // A bad index must still fill the structure; the values left from device 2 may not show through.
  INPUT_axisinfo(9, &info);
  EXPECT_EQ(info.kind, INPUT_NONE);
  EXPECT_EQ(info.buttons, 0);
  EXPECT_EQ(info.axes, 0u);

  // The second argument is the index to search after, with -1 for the start. Passing each result
  // back in walks all pads: 2, then 5, then -1 for no more.
  EXPECT_EQ(INPUT_findkind(INPUT_PAD, -1), 2);
  EXPECT_EQ(INPUT_findkind(INPUT_PAD, 2), 5);
  EXPECT_EQ(INPUT_findkind(INPUT_PAD, 5), -1);
  EXPECT_EQ(INPUT_findkind(INPUT_NONE, -1), -1);
}

TEST_F(Devices, NoInputServiceMeansNoDevices) {
  plat::input_use_source(nullptr);
  EXPECT_EQ(INPUT_init(), 0);
  EXPECT_EQ(devicecount, 0);
  EXPECT_EQ(INPUT_pollall(), 0);
  EXPECT_EQ(stateof(0).kind, INPUT_NONE);
}

TEST_F(Devices, AtMostSixteenAreOpened) {
  std::string text;
  // With the keyboard and mouse ahead of them, fourteen of the twenty pads fit and the last one
  // has index 15.
  for (int i = 0; i < 20; i++) text += "device p" + std::to_string(i) + " gamepad\n";
  open(text);
  EXPECT_EQ(devicecount, 16);
  EXPECT_EQ(INPUT_kind(15), INPUT_PAD);
}

TEST_F(Devices, AStickThatCannotBeHadAtTheStartIsNotCountedButKeyboardAndMouseAre) {
  // Without the focus no device can be taken. The keyboard and mouse keep their places and are
  // tried again later; the pad is dropped from the count.
  plat::input_set_focus(false);
  open("device pad gamepad\nframe 1 key 0x1E down\n");
  ASSERT_EQ(devicecount, 2);
  EXPECT_EQ(INPUT_isusable(0), 0);
  EXPECT_EQ(INPUT_isusable(1), 0);
  EXPECT_EQ(stateof(0).kind, INPUT_NONE);

  plat::input_set_focus(true);
  pollat(1);  // taken again, nothing read yet
  EXPECT_EQ(INPUT_isusable(0), 1);
  EXPECT_FALSE(stateof(0).key(0x1E));
  pollat(2);
  EXPECT_TRUE(stateof(0).key(0x1E));
}

TEST_F(Devices, KeysRememberTheReadBeforeForNewlyPressedKeys) {
  open(
      "frame 1 key 0x1E down\n"
      "frame 1 key 0xE048 down\n"
      "frame 3 key 0x30 down\n"
      "frame 4 key 0x2A down\n"
      "frame 5 key 0x3A down\n"
      "frame 6 key 0x2A up\n");
  // An extended scan code takes the low byte with the top bit set: 0xE048 becomes 0x48 + 0x80 =
  // 0xC8, key 200.
  pollat(1);
  const InputState s = stateof(0);
  EXPECT_TRUE(s.key(0x1E));
  EXPECT_TRUE(s.key(0xC8)) << "the extended Up key is key 200";
  // The search starts after the key given and returns 0 at the end, so a loop can feed each result
  // back in. A last argument of 1 asks for keys that were up at the read before.
  EXPECT_EQ(INPUT_nextpressed(0, 0, nullptr, 1), 0x1E);
  EXPECT_EQ(INPUT_nextpressed(0, 0x1E, nullptr, 1), 0xC8);
  EXPECT_EQ(INPUT_nextpressed(0, 0xC8, nullptr, 1), 0);
  EXPECT_EQ(INPUT_nextpressed(0, 255, nullptr, 0), 0);
  EXPECT_EQ(INPUT_anykey(0, nullptr), 1);
  pollat(2);
  EXPECT_EQ(INPUT_nextpressed(0, 0, nullptr, 1), 0) << "a held key is new only once";
  EXPECT_EQ(INPUT_nextpressed(0, 0, nullptr, 0), 0x1E);
  pollat(3);
  EXPECT_EQ(INPUT_nextpressed(0, 0, nullptr, 1), 0x30);
  // Shifted: exactly one of a shift key and the CAPITAL key.
  EXPECT_EQ(INPUT_shiftstate(0), 0);
  pollat(4);
  EXPECT_EQ(INPUT_shiftstate(0), 1);
  pollat(5);
  EXPECT_EQ(INPUT_shiftstate(0), 0);
  pollat(6);
  EXPECT_EQ(INPUT_shiftstate(0), 1);
  // A state of the caller's own.
  InputState mine;
  EXPECT_EQ(INPUT_anykey(0, &mine), 0);
  // Keys are packed eight to a byte, so bit 0 of byte 2 is key 2 * 8 + 0 = 16.
  mine.data[STATE_KEYS + 2] = 0x01;  // key 16
  EXPECT_EQ(INPUT_nextpressed(0, 0, &mine, 1), 16);
}

TEST_F(Devices, TheMouseSpreadsItsMotionOverTheUnitsSinceItLastDidAnything) {
  open(
      "frame 1 mouse 120 -30 1\n"
      "frame 1 mousebutton 0 down\n"
      "frame 2 mouse 10 0\n"
      "frame 2 mousebutton 0 up\n");
  // Far more than 60 units lie between the mouse's last activity and this clock, so the limit
  // applies: 120 / 60 = 2, and -30 / 60 is cut to 0.
  gameclock = 10000;
  pollat(1);  // the mouse never did anything: spread over the most, 60 units
  InputState s = stateof(1);
  EXPECT_EQ(s.axis(AXIS_MOUSEX), 2);
  EXPECT_EQ(s.axis(AXIS_MOUSEY), 0);
  EXPECT_EQ(s.axis(AXIS_WHEEL), 2);
  EXPECT_EQ(s.data[STATE_BUTTONS + 4], 0x01) << "button 32";
  // The direction bits come from the motion before it is divided: up is set although the Y axis
  // reads 0.
  EXPECT_EQ(s.data[STATE_DIRECTIONS + 1], DIR_XPLUS | DIR_YMINUS | DIR_WHEELPLUS);
  EXPECT_EQ(inputdevices[1].lastactive, gameclock);
  pollat(2);
  s = stateof(1);
  // The mouse was active a moment ago, so the 10 comes through undivided.
  EXPECT_EQ(s.axis(AXIS_MOUSEX), 10);
  EXPECT_EQ(s.data[STATE_DIRECTIONS + 1], DIR_XPLUS);
  EXPECT_EQ(s.data[STATE_BUTTONS + 4], 0);
}

TEST_F(Devices, SticksGiveAxesButtonsAndDirectionBits) {
  open(
      "device pad gamepad axes 4\n"
      "frame 1 axis pad x 32767\n"
      "frame 1 axis pad y 16384\n"
      "frame 1 button pad 0 down\n"
      "frame 1 button pad 9 down\n"
      "frame 2 axis pad x 0\n"
      "frame 2 axis pad y 0\n"
      "frame 2 axis pad slider1 -32768\n"
      "frame 2 axis pad slider2 32767\n"
      "frame 3 axis pad x 3000\n");
  pollat(1);
  InputState s = stateof(2);
  EXPECT_EQ(s.axis(AXIS_X), 255);
  // Half deflection gives 96 and not 127, so the scale does not run straight from the centre.
  EXPECT_EQ(s.axis(AXIS_Y), 96);
  EXPECT_EQ(s.data[STATE_DIRECTIONS], DIR_XPLUS | DIR_YPLUS);
  EXPECT_EQ(s.data[STATE_BUTTONS], 0x01);
  // Button 9 is bit 1 of the second byte.
  EXPECT_EQ(s.data[STATE_BUTTONS + 1], 0x02);
  // A centred stick whose sliders read: the negated sliders stand in.
  pollat(2);
  s = stateof(2);
  // Slider 1 is at -32768, whose negative does not fit 16 bits; it must still come out as 255 and
  // not wrap round.
  EXPECT_EQ(s.axis(AXIS_X), 255);
  EXPECT_EQ(s.axis(AXIS_Y), -255);
  EXPECT_EQ(s.data[STATE_DIRECTIONS], DIR_XPLUS | DIR_YMINUS);
  // Inside the dead zone the stick is centred, and the sliders still
  // stand in.
  pollat(3);
  EXPECT_EQ(stateof(2).axis(AXIS_X), 255);
}

TEST_F(Devices, APulledOutStickReadsAsNoDeviceAndStaysSo) {
  open(
      "device pad gamepad\n"
      "frame 1 button pad 2 down\n"
      "frame 2 unplug pad\n"
      "frame 4 plug pad gamepad\n");
  pollat(1);
  EXPECT_TRUE(stateof(2).bit(STATE_BUTTONS, 2));
  // The failed read must also wipe the stored state, otherwise button 2 would seem held for good.
  pollat(2);
  EXPECT_EQ(INPUT_isusable(2), 0);
  EXPECT_EQ(stateof(2).kind, INPUT_NONE);
  EXPECT_FALSE(inputdevices[2].state.bit(STATE_BUTTONS, 2)) << "the state is cleared";
  pollat(4);
  EXPECT_EQ(INPUT_isusable(2), 0) << "the one plugged in again is a new device";
  // Starting again builds the list afresh, so the dead entry is gone and the new pad takes index
  // 2.
  ASSERT_EQ(INPUT_init(), 1);
  EXPECT_EQ(devicecount, 3);
  EXPECT_EQ(INPUT_isusable(2), 1) << "found at the next start";
}

}  // namespace
