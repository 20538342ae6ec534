// The headless back end tells a long stretch without a drawn frame, with
// its reason, once per stretch.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/script.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "tests/support/virtual_clock.h"

namespace {

// Posting quit on the close message is what lets window_run come back in play, which can then join
// the game thread.
std::intptr_t closeproc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == plat::WMSG_CLOSE) {
    plat::window_post_quit(0);
    return 0;
  }
  return plat::window_default(message, wparam, lparam);
}

class HeadlessStall : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // The window state and the input script outlive a single test, so both are cleared before and
    // after each one.
    plat::window_reset();
    plat::input_script() = plat::InputScript{};
  }
  void TearDown() override {
    plat::input_script() = plat::InputScript{};
    plat::window_reset();
    VirtualClockTest::TearDown();
  }
  // Plays a script while a game thread paces `frames` frames, waits
  // `pause` ms, then paces one more; returns what the run said.
  std::string play(const char* script, std::uint64_t frames, std::uint32_t pause) {
    std::string error;
    EXPECT_TRUE(plat::script_parse(script, &plat::input_script(), &error)) << error;
    plat::window_use_backend(plat::window_backend_headless());
    plat::WindowDesc d;
    d.title = "test";
    d.proc = closeproc;
    EXPECT_TRUE(plat::window_create(d));
    plat::Thread game;
    EXPECT_TRUE(game.start([=] {
      for (std::uint64_t f = 1; f <= frames; f++) {
        // The sleeps run on the virtual clock: three frames end at 3 x 17 = 51 ms, and with a
        // pause of 50000 the fourth comes at 50051 ms, ahead of the close at 60000.
        plat::sleep_ms(17);
        plat::window_frame_paced(f);
      }
      plat::sleep_ms(pause);
      plat::window_frame_paced(frames + 1);
    }));
    testing::internal::CaptureStderr();
    plat::window_run();
    // Joined before the capture is read, so that nothing the game thread says is missed.
    game.join();
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(HeadlessStall, AGameThatStopsDrawingIsToldOnce) {
  const std::string said = play("at 60000 close\n", 3, 50000);
  EXPECT_NE(said.find("headless run: no frame drawn for 20000 ms of the run's clock: the game is busy or waiting (the "
                      "last frame was 3)"),
            std::string::npos)
      << said;
  // The second search starts one character past the first hit. The pause spans 20000 ms more than
  // twice over, so a notice that repeated itself would be found here.
  EXPECT_EQ(said.find("no frame drawn", said.find("no frame drawn") + 1), std::string::npos) << said;
}

TEST_F(HeadlessStall, ShortPausesAreNotTold) {
  EXPECT_EQ(play("at 20000 close\n", 3, 15000), "");
}

}  // namespace
