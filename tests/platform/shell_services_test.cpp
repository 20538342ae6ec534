// Platform services the programs' shell leans on: the system pointer's
// place mapped into the frame drawn in a window of any size, presses
// shorter than the time between two reads, signals turned into a routine
// call, and children of a message box that end with their parent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/signals.h"

namespace {

struct MapCase {
  const char* what;
  int x, y, width, height;  // window place and size
  int vx, vy;               // the frame pixel (640 x 480 frame)
};

TEST(PointerToView, LetterboxAndScaleOfTheWindowAreTakenOut) {
  const MapCase cases[] = {
      {"same size", 100, 200, 640, 480, 100, 200},
      {"twice the size", 201, 401, 1280, 960, 100, 200},
      {"wide window: bars left and right", 160 + 300, 360, 1280, 720, 200, 240},
      {"on the left bar", 100, 360, 1280, 720, 0, 240},
      {"on the right bar", 1200, 360, 1280, 720, 639, 240},
      {"tall window: bars above and below", 320, 240 + 120, 640, 720, 320, 240},
      {"over the top bar", 320, 10, 640, 720, 320, 0},
      {"outside the window", -50, 5000, 800, 600, 0, 479},
      {"bottom right corner", 799, 599, 800, 600, 639, 479},
      {"half size", 160, 120, 320, 240, 320, 240},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t vx = -1, vy = -1;
    plat::pointer_to_view(c.x, c.y, c.width, c.height, 640, 480, &vx, &vy);
    EXPECT_EQ(vx, c.vx);
    EXPECT_EQ(vy, c.vy);
  }
}

TEST(PointerToView, EveryWindowPixelLandsWithinAPixelOfWhereItIsDrawn) {
  // The frame pixel a window pixel maps to is the one drawn under it.
  for (const auto& [w, h] : {std::pair{1000, 700}, std::pair{641, 481}, std::pair{1920, 1080}}) {
    const double scale = std::min(w / 640.0, h / 480.0);
    const double ox = (w - 640 * scale) / 2, oy = (h - 480 * scale) / 2;
    for (int x = static_cast<int>(ox); x < w - ox; x += 7)
      for (int y = static_cast<int>(oy); y < h - oy; y += 11) {
        std::int32_t vx, vy;
        plat::pointer_to_view(x, y, w, h, 640, 480, &vx, &vy);
        EXPECT_NEAR(vx, (x - ox) / scale, 1.0) << w << "x" << h << " at " << x << "," << y;
        EXPECT_NEAR(vy, (y - oy) / scale, 1.0) << w << "x" << h << " at " << x << "," << y;
      }
  }
}

TEST(PressLatch, APressShorterThanAReadIsSeenOnceThenLetGo) {
  plat::InputSource::Raw raw;
  plat::PressLatch latch;
  // Down and up before anyone read: the next read sees it down.
  latch.key(raw, 0x48, true);
  latch.key(raw, 0x48, false);
  latch.button(raw, 0, true);
  latch.button(raw, 0, false);
  EXPECT_EQ(raw.keys[0x48], 0x80);
  EXPECT_EQ(raw.buttons & 1u, 1u);
  latch.taken(raw);
  EXPECT_EQ(raw.keys[0x48], 0);
  EXPECT_EQ(raw.buttons & 1u, 0u);
  // A key held across reads stays down and goes up when let go.
  latch.key(raw, 0x50, true);
  latch.taken(raw);
  EXPECT_EQ(raw.keys[0x50], 0x80);
  latch.taken(raw);
  EXPECT_EQ(raw.keys[0x50], 0x80);
  latch.key(raw, 0x50, false);
  EXPECT_EQ(raw.keys[0x50], 0);
  // Up, then down again before a read: down.
  latch.key(raw, 0x4B, true);
  latch.key(raw, 0x4B, false);
  latch.key(raw, 0x4B, true);
  latch.taken(raw);
  EXPECT_EQ(raw.keys[0x4B], 0x80);
}

std::atomic<int> g_requested{0};

TEST(Signals, TheFirstCallsTheRoutineOnAThreadOfItsOwn) {
  g_requested = 0;
  ASSERT_TRUE(plat::signals_install([](int sig) { g_requested = sig; }));
  raise(SIGTERM);
  // The watcher is a thread of its own: on a loaded machine it may take a
  // while to run (at most 10 s here).
  for (int i = 0; i < 5000 && g_requested.load() == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(g_requested.load(), SIGTERM);
  EXPECT_EQ(plat::signals_received(), 1);
  plat::signals_uninstall();
  // A later run in this process starts with no signal pending.
  EXPECT_EQ(plat::signals_received(), 0);
}

TEST(Signals, ASecondSignalEndsTheProcessAtOnce) {
  // In a child, so that the test program goes on.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    plat::signals_install([](int) { pause(); });  // the first is "being honoured" for ever
    raise(SIGINT);
    usleep(100000);
    raise(SIGINT);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
}

// The child a box library forks: with the guard on, it ends when its parent
// is killed outright; with it off it would stay (the fault that was seen).
int survivor(bool guarded) {
  // Orphans come to this process, so that their end can be waited for.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t parent = fork();
  if (parent == 0) {
    plat::message_box_children_die(guarded);
    if (fork() == 0) {
      // The box tells its number once its fork has returned, so that the
      // guard is in place before the parent is killed.
      const pid_t self = getpid();
      (void)!write(fds[1], &self, sizeof self);
      pause();
      _exit(0);
    }
    pause();
    _exit(0);
  }
  pid_t box = 0;
  (void)!read(fds[0], &box, sizeof box);
  close(fds[0]);
  close(fds[1]);
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  // A guarded box ends as soon as it is scheduled (at most 10 s on a loaded
  // machine); an unguarded one is given a second.
  int status = 0;
  for (int i = 0; i < (guarded ? 2000 : 200); i++) {
    if (waitpid(box, &status, WNOHANG) == box) {
      prctl(PR_SET_CHILD_SUBREAPER, 0);
      return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(box, SIGKILL);
  waitpid(box, nullptr, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  return -1;  // still running
}

TEST(MessageBoxChildren, EndWithTheirParentWhileTheGuardIsOn) {
  EXPECT_EQ(survivor(true), SIGKILL);
  EXPECT_EQ(survivor(false), -1);
  plat::message_box_children_die(false);
}

}  // namespace
