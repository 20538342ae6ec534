// The platform input layer: key numbers, the SDL key table, and the
// headless devices of the input script (listing, hot-plugging, the focus,
// axis ranges and dead zones, the mouse, force-feedback effect slots).
#include "platform/input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/script.h"
#include "platform/window.h"
#include "tests/support/virtual_clock.h"

namespace {

using plat::DeviceType;
using plat::InputResult;

// A plain scan code from 0x01 to 0x7F is its own key number; one with the prefix 0xE0 gets 0x80
// added to its low byte, so 0xE01C gives 0x9C. Low bytes of 0x00 or 0x80 and other prefixes, as in
// 0x1C1C or 0xE11D, give 0, which stands for no key.
TEST(KeyNumbers, ScanCodesAndKeyNumbersTurnIntoEachOther) {
  struct Case {
    unsigned scancode, key;
  };
  const Case cases[] = {{0x01, 0x01}, {0x1C, 0x1C}, {0x7F, 0x7F}, {0xE01C, 0x9C}, {0xE048, 0xC8},
                        {0xE05D, 0xDD}, {0x00, 0},   {0x80, 0},    {0xE000, 0},    {0xE080, 0},
                        {0x1C1C, 0},    {0xE11D, 0}};
  for (const Case& c : cases) EXPECT_EQ(plat::key_from_scancode(c.scancode), c.key) << std::hex << c.scancode;
  // The round trip covers both halves of the key range, which shows that no two of these keys
  // share a scan code.
  for (unsigned k = 1; k < 256; k++) {
    if (k == 0x80) continue;  // 0xE000 is no key
    EXPECT_EQ(plat::key_from_scancode(plat::scancode_from_key(k)), k) << k;
  }
}

// Inserting into a set reports false for a value already there, so a repeat on either side of the
// table is caught: one SDL key giving two key numbers, or two SDL keys giving the same one. Key
// numbers must lie from 1 to 254.
TEST(KeyNumbers, TheSdlTableGivesEveryKeyFromOneSdlKeyOnly) {
  const auto table = plat::input_sdl_keymap();
  if (table.empty()) GTEST_SKIP() << "built without SDL";
  std::set<int> sdl;
  std::set<unsigned> keys;
  for (const plat::KeymapEntry& e : table) {
    EXPECT_TRUE(sdl.insert(e.sdlscancode).second) << "SDL scan code " << e.sdlscancode << " twice";
    EXPECT_TRUE(keys.insert(e.key).second) << "key " << e.key << " twice";
    EXPECT_GT(e.key, 0u);
    EXPECT_LT(e.key, 255u);
  }
}

// Runs the input layer on scripted devices and a virtual clock. A test describes its devices with
// machine(), moves the script on with window_frame_paced, and then looks at the devices through
// handles. Source, focus, script and window state are shared by the whole process, so TearDown
// puts each of them back.
class Headless : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::window_reset();
    plat::input_set_focus(true);
  }
  void TearDown() override {
    plat::input_use_source(nullptr);
    plat::input_headless_reset();
    plat::input_script() = plat::InputScript{};
    plat::input_set_focus(true);
    plat::window_reset();
    VirtualClockTest::TearDown();
  }
  // Replaces the devices of an earlier call, so one test may describe several machines in turn.
  // Handles and ids should be fetched again afterwards. A failed ASSERT leaves only this helper,
  // not the test that called it.
  void machine(const char* text) {
    std::string error;
    ASSERT_TRUE(plat::script_parse(text, &plat::input_script(), &error)) << error;
    // The headless devices are reset once the new script is in place, so that they start from it
    // and not from what the last machine left behind.
    plat::input_headless_reset();
    plat::input_use_source(plat::input_source_headless());
  }
  // The first listed device of a type (id 0 when none).
  static plat::InputDeviceInfo first(DeviceType type) {
    for (const plat::InputDeviceInfo& d : plat::input_enumerate())
      if (d.type == type) return d;
    return {};
  }
  // Opens and acquires the first device of a type.
  static plat::InputHandle take(DeviceType type) {
    const plat::InputHandle h = plat::input_open(first(type).id);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the handle.
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(plat::input_acquire(h));
    return h;
  }
};

// With no source even a plausible id such as 1 opens nothing; handle 0 is the sign of failure.
TEST_F(Headless, NoSourceMeansNoDevices) {
  plat::input_use_source(nullptr);
  EXPECT_FALSE(plat::input_available());
  EXPECT_TRUE(plat::input_enumerate().empty());
  EXPECT_EQ(plat::input_open(1), 0u);
}

// Six devices come from four lines, because the machine has a keyboard and a mouse of its own. The
// second keyboard moves ahead of the mouse although the pad was declared before it; the others
// keep the order of the script.
TEST_F(Headless, TheMachineListsKeyboardsThenMiceThenTheRest) {
  machine(
      "device pad gamepad \"Test Pad\" buttons 6\n"
      "device kb2 keyboard\n"
      "device wheel wheel\n"
      "device box other\n");
  const auto all = plat::input_enumerate();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].type, DeviceType::Keyboard);
  EXPECT_EQ(all[0].name, "Keyboard");
  EXPECT_EQ(all[1].type, DeviceType::Keyboard);
  EXPECT_EQ(all[2].type, DeviceType::Mouse);
  EXPECT_EQ(all[3].name, "Test Pad");
  EXPECT_EQ(all[3].subtype, plat::DeviceSubtype::Gamepad);
  EXPECT_EQ(all[4].subtype, plat::DeviceSubtype::Wheel);
  EXPECT_EQ(all[5].type, DeviceType::Other);
  const plat::InputHandle h = plat::input_open(all[3].id);
  plat::InputCaps caps;
  ASSERT_TRUE(plat::input_caps(h, &caps));
  EXPECT_EQ(caps.buttons, 6u);
  // The script gave no axes for the pad, so this is the default count.
  EXPECT_EQ(caps.axes, 2u);
  EXPECT_TRUE(caps.flags & plat::CAPS_ATTACHED);
  EXPECT_FALSE(caps.flags & plat::CAPS_FORCEFEEDBACK);
  plat::input_close(h);

  // Taking away the two built-in devices leaves an empty list, which also shows that the four
  // devices of the first script are gone.
  machine("without keyboard\nwithout mouse\n");
  EXPECT_TRUE(plat::input_enumerate().empty());
}

// Follows one label through plug, unplug and plug again. The label stays the same, but the id
// changes, and a handle is bound to the id it was opened with.
TEST_F(Headless, DevicesComeAndGoAtTheirFramesAndComeBackAsNewDevices) {
  machine(
      "frame 5 plug pad gamepad\n"
      "frame 5 button pad 3 down\n"
      "frame 8 unplug pad\n"
      "frame 10 plug pad gamepad\n");
  EXPECT_EQ(first(DeviceType::Joystick).id, 0u);
  // Pacing goes straight to frame 5 and runs both events of that frame in script order: the pad
  // has to be plugged in before its button can go down.
  plat::window_frame_paced(5);
  const std::uint32_t before = first(DeviceType::Joystick).id;
  ASSERT_NE(before, 0u);
  const plat::InputHandle h = take(DeviceType::Joystick);
  plat::InputReading r;
  ASSERT_EQ(plat::input_read(h, &r), InputResult::Ok);
  EXPECT_EQ(r.buttons[3], 0x80);

  plat::window_frame_paced(8);
  // The read tells the loss, and the handle is no longer acquired. Acquiring it again fails
  // because the device itself is gone, unlike after a loss of focus.
  EXPECT_EQ(plat::input_read(h, &r), InputResult::Lost);
  EXPECT_FALSE(plat::input_acquired(h));
  EXPECT_FALSE(plat::input_acquire(h));
  EXPECT_EQ(first(DeviceType::Joystick).id, 0u);

  plat::window_frame_paced(10);
  const std::uint32_t after = first(DeviceType::Joystick).id;
  EXPECT_NE(after, 0u);
  EXPECT_NE(after, before);
  EXPECT_FALSE(plat::input_acquire(h)) << "the old handle stays with the device that went";
}

// Losing the focus drops the acquisition, and getting it back does not restore it: the reader has
// to acquire again, which is refused while the focus is away. The handle itself stays valid
// throughout.
TEST_F(Headless, LosingTheFocusTakesEveryDeviceAwayUntilItIsAcquiredAgain) {
  machine("frame 1 key 0x1E down\n");
  plat::window_frame_paced(1);
  const plat::InputHandle kb = take(DeviceType::Keyboard);
  plat::InputReading r;
  ASSERT_EQ(plat::input_read(kb, &r), InputResult::Ok);
  EXPECT_EQ(r.keys[0x1E], 0x80);

  plat::input_set_focus(false);
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Lost);
  EXPECT_FALSE(plat::input_acquire(kb));
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Lost);

  plat::input_set_focus(true);
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Lost) << "not acquired again by itself";
  EXPECT_TRUE(plat::input_acquire(kb));
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Ok);

  // A loss that is over before the next read still took the device away.
  plat::input_set_focus(false);
  plat::input_set_focus(true);
  EXPECT_FALSE(plat::input_acquired(kb));
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Lost);
  EXPECT_TRUE(plat::input_acquire(kb));
  EXPECT_EQ(plat::input_read(kb, &r), InputResult::Ok);
}

// The dead zone counts in ten-thousandths of the half range: 2000 takes 6553 of 32767. What is
// left, 26214 steps, is spread over the range and rounded, so 16384 gives (16384 - 6553) x 255 /
// 26214 = 95.6, thus 96, and 7000 gives 4. 6600 is just past the dead zone but still rounds to 0.
TEST_F(Headless, AxesAreScaledIntoTheRangeAfterTheDeadZone) {
  struct Case {
    int raw, scaled;
  };
  const Case cases[] = {{0, 0},     {6553, 0},     {-6553, 0},     {6600, 0},   {32767, 255},
                        {-32768, -255}, {16384, 96}, {-16384, -96}, {7000, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // The y axis gets the mirrored value, to show that both directions scale alike. 32768 does not
    // fit a signed 16-bit axis, so the lowest x is paired with 32767, and both ends reach the full
    // 255.
    const int y = c.raw == -32768 ? 32767 : -c.raw;
    const std::string text = "device j joystick\nframe 1 axis j x " + std::to_string(c.raw) +
                             "\nframe 1 axis j y " + std::to_string(y) + "\n";
    machine(text.c_str());
    plat::window_frame_paced(1);
    const plat::InputHandle h = plat::input_open(first(DeviceType::Joystick).id);
    ASSERT_TRUE(plat::input_set_range(h, -255, 255));
    ASSERT_TRUE(plat::input_set_deadzone(h, 2000));
    ASSERT_TRUE(plat::input_acquire(h));
    plat::InputReading r;
    ASSERT_EQ(plat::input_read(h, &r), InputResult::Ok);
    EXPECT_EQ(r.x, c.scaled);
    EXPECT_EQ(r.y, c.raw == -32768 ? 255 : -c.scaled);
    // Each case paces frame 1 anew, so the window state is cleared before the next machine is set
    // up.
    plat::window_reset();
  }
  // Ranges and dead zones belong to sticks only.
  const plat::InputHandle kb = plat::input_open(first(DeviceType::Keyboard).id);
  EXPECT_FALSE(plat::input_set_range(kb, -255, 255));
  EXPECT_FALSE(plat::input_set_deadzone(kb, 2000));
}

// The hat stands in for a stick at rest and pushes it to the ends of the range. Frame 1 holds up
// and left, frame 2 moves the stick with the hat still held, and frame 3 lets the hat go.
TEST_F(Headless, TheDirectionPadMovesAResistingStickToTheEnds) {
  machine(
      "device p gamepad\n"
      "frame 1 hat p up left\n"
      "frame 2 axis p x 20000\n"
      "frame 3 hat p\n");
  const plat::InputHandle h = plat::input_open(first(DeviceType::Joystick).id);
  plat::input_set_range(h, -255, 255);
  plat::input_set_deadzone(h, 2000);
  plat::input_acquire(h);
  plat::InputReading r;
  plat::window_frame_paced(1);
  ASSERT_EQ(plat::input_read(h, &r), InputResult::Ok);
  EXPECT_EQ(r.x, -255);
  EXPECT_EQ(r.y, -255);
  plat::window_frame_paced(2);
  plat::input_read(h, &r);
  // 20000 lies outside the dead zone and scales to about 131. Once one axis has moved the hat
  // gives way on both, so y falls back to 0 although up is still held.
  EXPECT_GT(r.x, 0) << "the stick wins when it is moved";
  EXPECT_LT(r.x, 255);
  EXPECT_EQ(r.y, 0);
  plat::window_frame_paced(3);
  plat::input_read(h, &r);
  EXPECT_EQ(r.y, 0);
}

// Motion is relative: the two moves of frame 1 add up to 5 + 2 = 7 and -3 + 1 = -2, and two wheel
// steps down count 120 each, thus -240. Reading takes the sums away, so the second read finds 0.
TEST_F(Headless, MouseMotionAddsUpUntilItIsRead) {
  machine(
      "frame 1 mouse 5 -3\n"
      "frame 1 mouse 2 1 -2\n"
      "frame 1 mousebutton 1 down\n"
      "frame 3 mouse 9 9\n");
  // The mouse is acquired before the frames are paced, since motion counts only while the device
  // is held.
  const plat::InputHandle m = take(DeviceType::Mouse);
  // Stops at frame 2, so that the move of frame 3 is still to come and can fall into the time
  // without focus below.
  plat::window_frame_paced(2);
  plat::InputReading r;
  ASSERT_EQ(plat::input_read(m, &r), InputResult::Ok);
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.y, -2);
  EXPECT_EQ(r.wheel, -240);
  EXPECT_EQ(r.buttons[1], 0x80);
  EXPECT_EQ(r.buttons[0], 0);
  plat::input_read(m, &r);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.wheel, 0);
  // Motion while the device is away is not reported afterwards.
  plat::input_set_focus(false);
  plat::window_frame_paced(3);
  EXPECT_EQ(plat::input_read(m, &r), InputResult::Lost);
  plat::input_set_focus(true);
  ASSERT_TRUE(plat::input_acquire(m));
  plat::input_read(m, &r);
  EXPECT_EQ(r.x, 0);
}

// The pad has two effect slots, so the third effect is turned away as full until one is released.
// Playing is judged by the virtual clock, so no real time passes here.
TEST_F(Headless, EffectsFillTheDevicesSlotsAndPlayForTheirLength) {
  machine("device p gamepad force 2\n");
  const plat::InputHandle h = take(DeviceType::Joystick);
  plat::InputCaps caps;
  plat::input_caps(h, &caps);
  EXPECT_TRUE(caps.flags & plat::CAPS_FORCEFEEDBACK);
  EXPECT_EQ(caps.effectslots, 2u);

  plat::EffectParams p;
  p.type = plat::EffectType::Sine;
  p.duration_ms = 100;
  std::uint32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(plat::input_effect_create(h, p, &a), plat::EffectResult::Ok);
  EXPECT_EQ(plat::input_effect_create(h, p, &b), plat::EffectResult::Ok);
  EXPECT_EQ(plat::input_effect_create(h, p, &c), plat::EffectResult::Full);
  // Two rounds of 100 ms last 200 ms: the effect still plays at 199 and has ended at 200.
  EXPECT_TRUE(plat::input_effect_start(h, a, 2));
  EXPECT_TRUE(plat::input_effect_playing(h, a));
  EXPECT_FALSE(plat::input_effect_playing(h, b));
  plat::clock_advance(199);
  EXPECT_TRUE(plat::input_effect_playing(h, a));
  plat::clock_advance(1);
  EXPECT_FALSE(plat::input_effect_playing(h, a));
  // Releasing b and not a means that the next effect must get number 2 again, with a left
  // untouched for the start that is tried later.
  plat::input_effect_release(h, b);
  EXPECT_EQ(plat::input_effect_create(h, p, &c), plat::EffectResult::Ok);
  EXPECT_EQ(c, b) << "the freed slot is used again";

  plat::input_set_focus(false);
  EXPECT_FALSE(plat::input_acquire(h));
  EXPECT_FALSE(plat::input_effect_start(h, a, 1)) << "a device that is away plays nothing";
  const std::vector<std::string> log = plat::input_headless_take_effectlog();
  // The refused start leaves no entry, and neither does the effect that ran out by itself. Gain
  // 10000 and direction 0 are the defaults of EffectParams, as only type and length were set.
  const std::vector<std::string> want = {"create 1 sine gain 10000 dir 0", "create 2 sine gain 10000 dir 0", "full",
                                         "start 1 x2", "release 2", "create 2 sine gain 10000 dir 0"};
  EXPECT_EQ(log, want);

  // A device without force feedback makes no effects.
  plat::input_set_focus(true);
  machine("device q gamepad\n");
  const plat::InputHandle q = take(DeviceType::Joystick);
  EXPECT_EQ(plat::input_effect_create(q, p, &a), plat::EffectResult::Failed);
}

TEST(InputScript, EventsThatWouldBeDroppedAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"frame 1 close\nframe 5 button pad 0 down", "line 2: button: no device is labelled 'pad'"},
      {"frame 5 axis stick x 10", "line 1: axis: no device is labelled 'stick'"},
      {"frame 5 unplug ghost", "line 1: unplug: no device is labelled 'ghost'"},
      {"device pad gamepad buttons 4\nframe 5 button pad 4 down", "line 2: button: 'pad' has 4 buttons (0 to 3)"},
      {"device pad gamepad\nframe 5 button pad 10 up", "line 2: button: 'pad' has 10 buttons (0 to 9)"},
      {"device pad gamepad buttons 0\nframe 5 button pad 0 up", "line 2: button: 'pad' has no buttons"},
      {"device pad gamepad\nframe 5 axis pad slider1 0", "line 2: axis: 'pad' has 2 axes; slider1 needs axes 3"},
      {"device pad gamepad axes 3\nframe 5 axis pad slider2 0", "line 2: axis: 'pad' has 3 axes; slider2 needs axes 4"},
      {"frame 5 button mouse 0 down", "line 1: button: 'mouse' is a mouse, not a game pad or joystick (use 'mousebutton')"},
      {"device k keyboard\nframe 5 hat k up", "line 2: hat: 'k' is a keyboard, not a game pad or joystick"},
      {"device pad gamepad\n\ndevice pad joystick", "line 3: device label 'pad' is taken already (line 1)"},
      {"device mouse gamepad", "line 1: device label 'mouse' is taken already (the machine's own mouse)"},
      {"without mouse\nframe 3 mouse 1 1", "line 2: mouse: the machine has no mouse ('without mouse' on line 1)"},
      {"without mouse\nframe 3 mousebutton 0 down", "line 2: mousebutton: the machine has no mouse"},
      {"frame 0 close", "line 1: 'frame 0 close' comes before the game runs; the earliest close is at frame 1"},
  };
  for (const Case& c : cases) {
    plat::InputScript s;
    std::string error;
    EXPECT_FALSE(plat::script_parse(c.script, &s, &error)) << c.script;
    // The expected text need only be part of the message, so a row may leave out how the message
    // ends.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " -> " << error;
  }
  // What the same devices allow, including a label that comes back after
  // it was pulled out, and the machine's keyboard replaced by a pad.
  plat::InputScript s;
  std::string error;
  // Checks follow the script as it goes: button 11 is allowed only because 'pad' came back as a
  // joystick with 12 buttons, where the first one had 4. The label 'keyboard' is free for a pad
  // once the machine's own keyboard is taken away.
  EXPECT_TRUE(plat::script_parse("device pad gamepad buttons 4 axes 3\nframe 5 button pad 3 down\n"
                                 "frame 6 axis pad slider1 5\nframe 7 unplug pad\nframe 8 plug pad joystick buttons 12\n"
                                 "frame 9 button pad 11 down\nwithout keyboard\ndevice keyboard gamepad\n"
                                 "frame 10 hat keyboard up\nat 1 close\n",
                                 &s, &error))
      << error;
}

// Each line is parsed as a whole script of its own. Among the device lines, 33 buttons, a single
// axis and 'force' without a count are refused. Only the presence of a message is checked here,
// not its wording.
TEST(InputScript, DeviceLinesAreChecked) {
  const char* const bad[] = {
      "device p",                        "device p gamepad buttons 33",  "device p gamepad axes 1",
      "device p spaceship",              "device p gamepad force",       "device p gamepad colour 3",
      "frame 1 device p gamepad",        "plug p gamepad",               "frame 1 axis p z 10",
      "frame 1 axis p x 40000",          "frame 1 axis p x -32769",      "frame 1 button p 32 down",
      "frame 1 button p 3 pressed",      "frame 1 mousebutton 4 down",   "frame 1 mouse 1",
      "frame 1 mouse x 1",               "frame 1 hat p sideways",       "without joystick",
      "frame 1 unplug",                  "frame 1 mouse 1 2 3 4",
  };
  for (const char* line : bad) {
    plat::InputScript s;
    std::string error;
    EXPECT_FALSE(plat::script_parse(line, &s, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
  plat::InputScript s;
  std::string error;
  // These lines sit at the edges of what is accepted: a quoted name with spaces, no buttons at
  // all, slider2 on a pad with the 4 axes it needs, and the lowest axis value. A device plugged at
  // a frame may be unplugged at a time.
  EXPECT_TRUE(plat::script_parse(
      "device p gamepad \"Pad With A Name\" buttons 0 axes 4 force 8\nwithout keyboard\n"
      "frame 2 plug j joystick\nat 50 unplug j\nframe 3 axis p slider2 -32768\nframe 3 hat p up right\n"
      "frame 4 mouse -3 4 -1\n",
      &s, &error))
      << error;
}

}  // namespace
