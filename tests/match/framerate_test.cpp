// The frame-rate notice: measuring windows of live play, the notice that
// three slow windows in a row prepare, and the one-notice slot it shares
// with the lobby's latency warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/gameclock.h"
#include "frontend/femain.h"
#include "match/framerate.h"
#include "sim/vocab.h"

namespace {

class FrameRate : public ::testing::Test {
 protected:
  void SetUp() override {
    savedmode_ = FE_gamemode;
    savedflags_ = playflags;
    savedticks_ = frameticks;
    FE_gamemode = FEMODE_EXHIBITION;
    FRATE_resetall();
    FRATE_start();
  }
  void TearDown() override {
    FE_gamemode = savedmode_;
    playflags = savedflags_;
    frameticks = savedticks_;
    FRATE_resetall();
  }
  // Frames of live play, each of `ticks` ticks.
  void live(int frames, int ticks) {
    playflags |= PF_LIVE;
    frameticks = static_cast<std::uint32_t>(ticks);
    for (int i = 0; i < frames; i++) FRATE_check();
  }
  // One frame with the ball dead.
  void dead() {
    playflags &= ~PF_LIVE;
    frameticks = 1;
    FRATE_check();
  }
  // A slow window and the pause after it.
  void slowwindow() {
    live(FRATE_WINDOW, 8);
    live(FRATE_SLOWPAUSE / 8 + 1, 8);
  }
  std::uint16_t savedmode_ = 0;
  std::uint32_t savedflags_ = 0, savedticks_ = 1;
};

TEST_F(FrameRate, ThreeSlowWindowsInARowPrepareTheNoticeOnce) {
  slowwindow();
  slowwindow();
  EXPECT_EQ(slowwindows, 2);
  live(FRATE_WINDOW, 6);  // a fast window between: the count starts again
  EXPECT_EQ(slowwindows, 0);
  slowwindow();
  slowwindow();
  EXPECT_EQ(framerateslow, 0);
  live(FRATE_WINDOW, 7);  // 7-tick frames are slow
  EXPECT_EQ(framerateslow, 1);
  EXPECT_EQ(FRATE_noticepending(), 0) << "prepared only when the ball is dead";
  dead();
  ASSERT_EQ(FRATE_noticepending(), 1);
  EXPECT_STREQ(pendingnotice.description.lines[0], "THE CURRENT FRAME RATE IS LOW.  LOWER");
  EXPECT_STREQ(pendingnotice.description.lines[1], "DETAIL SETTINGS AND QUIT ANY OTHER");
  EXPECT_STREQ(pendingnotice.description.lines[2], "APPLICATIONS TO IMPROVE GAME PLAY.");
  EXPECT_STREQ(pendingnotice.description.buttons[0], "CONTINUE");
  EXPECT_EQ(pendingnotice.description.buttons[1], nullptr);
  EXPECT_EQ(frameratearmed, 0);
  EXPECT_EQ(slowwindows, 0);
  EXPECT_EQ(framerateslow, 0);

  // Taken by the pause menu; a second slow stretch stays silent until the
  // detail settings screen arms the check again.
  FRATE_clearnotice();
  for (int i = 0; i < 3; i++) slowwindow();
  dead();
  EXPECT_EQ(FRATE_noticepending(), 0);
  EXPECT_EQ(slowwindows, 0);
  frameratearmed = 1;
  for (int i = 0; i < 3; i++) slowwindow();
  dead();
  EXPECT_EQ(FRATE_noticepending(), 1);
}

TEST_F(FrameRate, WindowsCountOnlyLiveFramesAfterThePause) {
  live(FRATE_WINDOW - 1, 8);
  EXPECT_EQ(framesamples, FRATE_WINDOW - 1);
  EXPECT_EQ(sampleticks, 8 * (FRATE_WINDOW - 1));
  dead();  // a dead ball neither counts nor restarts the window
  EXPECT_EQ(framesamples, FRATE_WINDOW - 1);
  live(1, 8);
  EXPECT_EQ(slowwindows, 1);
  EXPECT_EQ(samplepause, FRATE_SLOWPAUSE);
  EXPECT_EQ(framesamples, 0);
  // The pause: 300 ticks pass before the next frame is counted.
  live(37, 8);  // 296 ticks: still pausing
  EXPECT_EQ(framesamples, 0);
  live(1, 8);
  EXPECT_EQ(framesamples, 1) << "the frame that ends the pause counts";
  // A window that averages 6.97 ticks is fast.
  FRATE_reset();
  live(FRATE_WINDOW - 1, 7);
  live(1, 6);
  EXPECT_EQ(slowwindows, 0);
}

TEST_F(FrameRate, NoCheckInPracticeOrADemo) {
  for (std::uint16_t mode : {FEMODE_PRACTICE, FEMODE_DEMO}) {
    FE_gamemode = mode;
    FRATE_reset();
    live(FRATE_WINDOW, 10);
    EXPECT_EQ(framesamples, 0) << mode;
    EXPECT_EQ(slowwindows, 0) << mode;
  }
}

TEST_F(FrameRate, OneNoticeSlotSharedWithTheLatencyWarning) {
  const PendingNotice latency = FRATE_makenotice("LATENCY IS TOO HIGH TO PLAY THE GAME.", nullptr, nullptr, "CONTINUE");
  // A pending latency notice keeps the frame-rate notice from being
  // prepared (the check does not even measure).
  ASSERT_EQ(FRATE_setnotice(latency), 1);
  for (int i = 0; i < 3; i++) slowwindow();
  dead();
  EXPECT_EQ(slowwindows, 0);
  EXPECT_STREQ(pendingnotice.description.lines[0], "LATENCY IS TOO HIGH TO PLAY THE GAME.");
  EXPECT_EQ(frameratearmed, 1);
  // The frame-rate notice keeps a later latency notice out.
  FRATE_clearnotice();
  for (int i = 0; i < 3; i++) slowwindow();
  dead();
  ASSERT_EQ(FRATE_noticepending(), 1);
  EXPECT_EQ(FRATE_setnotice(latency), 0);
  EXPECT_STREQ(pendingnotice.description.lines[0], "THE CURRENT FRAME RATE IS LOW.  LOWER");
  // FRATE_start clears a notice, FRATE_reset does not.
  FRATE_reset();
  EXPECT_EQ(FRATE_noticepending(), 1);
  FRATE_start();
  EXPECT_EQ(FRATE_noticepending(), 0);
}

}  // namespace
