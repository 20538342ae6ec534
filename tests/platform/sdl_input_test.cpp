// The SDL input source on SDL's dummy drivers, with SDL's virtual
// joysticks standing in for a pad and a stick: devices arrive through the
// window thread's events, their states reach the reader, a game
// controller's buttons come in the documented order, and a device pulled
// out is lost. This test makes the calling thread the window thread.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input.h"
#include "platform/window.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOLVAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAR_SANITIZED 1
#endif
#endif

namespace {

using plat::InputResult;

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TOLVAR_SANITIZED
    GTEST_SKIP() << "SDL's own allocations are not the project's to check";
#endif
    if (!plat::window_backend_sdl()) GTEST_SKIP() << "built without SDL";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy display gives no window the keyboard focus.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    plat::window_reset();
    plat::window_use_backend(plat::window_backend_sdl());
    plat::WindowDesc d;
    d.title = "input test";
    d.proc = [](unsigned, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; };
    d.fullscreen = false;
    if (!plat::window_create(d)) GTEST_SKIP() << "no SDL display";
    created = true;
    plat::input_set_focus(true);
  }
  void TearDown() override {
    if (created) plat::window_destroy();
    plat::window_reset();
    plat::input_set_focus(true);
  }
  static void pump() {
    for (int i = 0; i < 3; i++) plat::window_backend()->poll();
  }
  static plat::InputDeviceInfo stick() {
    for (const plat::InputDeviceInfo& d : plat::input_enumerate())
      if (d.type == plat::DeviceType::Joystick) return d;
    return {};
  }
  static plat::InputHandle open(const plat::InputDeviceInfo& d) {
    const plat::InputHandle h = plat::input_open(d.id);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(plat::input_set_range(h, -255, 255));
    EXPECT_TRUE(plat::input_set_deadzone(h, 2000));
    EXPECT_TRUE(plat::input_acquire(h));
    return h;
  }
  static plat::InputReading read(plat::InputHandle h) {
    pump();
    plat::InputReading r;
    EXPECT_EQ(plat::input_read(h, &r), InputResult::Ok);
    return r;
  }
  bool created = false;
};

TEST_F(SdlInput, AStickIsFoundReadAndPulledOut) {
  const auto all = plat::input_enumerate();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].type, plat::DeviceType::Keyboard);
  EXPECT_EQ(all[1].type, plat::DeviceType::Mouse);
  const int j = plat::input_sdl_virtual_attach(false);
  if (j < 0) GTEST_SKIP() << "no SDL joystick service";
  pump();
  const plat::InputDeviceInfo info = stick();
  ASSERT_NE(info.id, 0u);
  const plat::InputHandle h = open(info);
  plat::InputCaps caps;
  ASSERT_TRUE(plat::input_caps(h, &caps));
  EXPECT_EQ(caps.buttons, 12u);
  EXPECT_EQ(caps.axes, 2u);

  ASSERT_TRUE(plat::input_sdl_virtual_axis(j, 0, 32767));
  ASSERT_TRUE(plat::input_sdl_virtual_button(j, 3, true));
  plat::InputReading r = read(h);
  EXPECT_EQ(r.x, 255);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.buttons[3], 0x80);
  EXPECT_EQ(r.buttons[2], 0);

  ASSERT_TRUE(plat::input_sdl_virtual_axis(j, 0, 0));
  ASSERT_TRUE(plat::input_sdl_virtual_hat(j, 8));  // left
  r = read(h);
  EXPECT_EQ(r.x, -255) << "the hat moves a resting stick";

  ASSERT_TRUE(plat::input_sdl_virtual_detach(j));
  pump();
  EXPECT_EQ(plat::input_read(h, &r), InputResult::Lost);
  EXPECT_EQ(stick().id, 0u);
}

TEST_F(SdlInput, AGameControllersButtonsComeInTheirOrder) {
  const int p = plat::input_sdl_virtual_attach(true);
  if (p < 0) GTEST_SKIP() << "no SDL joystick service";
  pump();
  const plat::InputDeviceInfo info = stick();
  ASSERT_NE(info.id, 0u);
  EXPECT_EQ(info.subtype, plat::DeviceSubtype::Gamepad);
  const plat::InputHandle h = open(info);
  plat::InputCaps caps;
  ASSERT_TRUE(plat::input_caps(h, &caps));
  EXPECT_EQ(caps.buttons, 13u);

  // SDL's controller buttons: 0 bottom face, 6 start, 9 left shoulder,
  // 11 direction pad up; axis 4 the left trigger.
  ASSERT_TRUE(plat::input_sdl_virtual_button(p, 0, true));
  ASSERT_TRUE(plat::input_sdl_virtual_button(p, 6, true));
  ASSERT_TRUE(plat::input_sdl_virtual_button(p, 9, true));
  ASSERT_TRUE(plat::input_sdl_virtual_axis(p, 4, 32767));
  plat::InputReading r = read(h);
  EXPECT_EQ(r.buttons[0], 0x80);
  EXPECT_EQ(r.buttons[4], 0x80) << "left shoulder";
  EXPECT_EQ(r.buttons[6], 0x80) << "left trigger";
  EXPECT_EQ(r.buttons[9], 0x80) << "start";
  EXPECT_EQ(r.buttons[1], 0);

  ASSERT_TRUE(plat::input_sdl_virtual_button(p, 11, true));
  r = read(h);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, -255) << "the direction pad";
  ASSERT_TRUE(plat::input_sdl_virtual_button(p, 11, false));
  ASSERT_TRUE(plat::input_sdl_virtual_axis(p, 0, -32768));
  r = read(h);
  EXPECT_EQ(r.x, -255);
  EXPECT_EQ(r.y, 0);

  // Losing the focus takes it away like any device.
  plat::input_set_focus(false);
  EXPECT_EQ(plat::input_read(h, &r), InputResult::Lost);
  plat::input_set_focus(true);
  EXPECT_TRUE(plat::input_acquire(h));
  ASSERT_TRUE(plat::input_sdl_virtual_detach(p));
}

}  // namespace
