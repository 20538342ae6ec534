// The window procedure, activation and the fatal stop, with the calling
// test thread in the window thread's place.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "audio/sndoutput.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/fatal.h"
#include "core/shelllog.h"
#include "core/winmain.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "tests/support/virtual_clock.h"

namespace {

// A message box as the handler saw it, with the thread that asked for it, which the fatal stop
// tests compare.
struct Box {
  std::string title, text;
  std::uint64_t thread;
};
// Guards both lists below, since boxes can be raised from worker and game threads as well as the
// test thread.
std::mutex g_m;
std::vector<Box> g_boxes;
std::vector<int> g_focus;

void focushook(int flag) {
  std::lock_guard g(g_m);
  g_focus.push_back(flag);
}

// Gives each test a headless window served by winProc, a running and active program, and empty
// records of boxes, focus changes and shell steps. The state is global, so SetUp sets it all and
// TearDown puts it back.
class Shell : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // Screenshots of Alt+C go to a program folder of the test's own.
    char pattern[] = "/tmp/tolvar-shell-XXXXXX";
    // mkdtemp writes the finished name into the pattern, which is why it is a local array and not
    // a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    plat::options().root = root_;
    plat::window_reset();
    plat::window_use_backend(plat::window_backend_headless());
    plat::WindowDesc d;
    d.title = "TolvarPC";
    d.proc = winProc;
    ASSERT_TRUE(plat::window_create(d));
    // Answers each box with its default button, so no test stops to wait for a user.
    plat::set_message_box_handler([](const plat::MsgBox& b) {
      std::lock_guard g(g_m);
      g_boxes.push_back({b.title, b.text, plat::thread_current_id()});
      return plat::message_box_default(b.buttons);
    });
    buildkind = BuildKind::Direct3D;
    appstatus = APP_RUNNING;
    APP_activated(true);
    windowlockheld = false;
    winfatalhappened = false;
    // No thread counts as the game thread until a test names one; winFatal behaves differently on
    // that thread.
    winSetGameThread(0);
    appfocushook = nullptr;
    SHELL_recordsteps(true);
    SHELL_clearsteps();
    std::lock_guard g(g_m);
    g_boxes.clear();
    g_focus.clear();
  }
  void TearDown() override {
    // A test may end with the window inactive and the lock still held by this thread. The exchange
    // clears the flag and leaves the lock only if it was really entered.
    if (windowlockheld.exchange(false)) windowlock.leave();
    APP_activated(true);
    appstatus = APP_STARTING;
    appfocushook = nullptr;
    winSetGameThread(0);
    buildkind = BuildKind::Direct3D;
    SHELL_recordsteps(false);
    SHELL_clearsteps();
    plat::set_message_box_handler(nullptr);
    plat::options().root.clear();
    // Taking an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    plat::window_reset();
    VirtualClockTest::TearDown();
  }
  // Whether another thread could take the window lock now.
  static bool lockfree() {
    bool took = false;
    plat::Thread t;
    // Asked from a second thread because the holder may be the test thread itself, whose own try
    // would say nothing about others. A lock taken here is given back at once, so asking changes
    // nothing.
    t.start([&] {
      took = windowlock.try_enter();
      if (took) windowlock.leave();
    });
    t.join();
    return took;
  }
  static bool hasstep(const std::string& s) {
    const auto steps = SHELL_steps();
    return std::find(steps.begin(), steps.end(), s) != steps.end();
  }
  std::string root_;
};

TEST_F(Shell, DeactivatingTwiceLocksOnceAndActivatingTwiceUnlocksOnce) {
  EXPECT_TRUE(lockfree());
  winProc(plat::WMSG_ACTIVATE, 0, 0);
  // The second loss must not enter the lock again, or the single leave on activation would keep it
  // from other threads.
  winProc(plat::WMSG_ACTIVATE, 0, 0);
  EXPECT_EQ(appstatus.load(), APP_INACTIVE);
  EXPECT_TRUE(windowlockheld.load());
  EXPECT_FALSE(lockfree());
  winProc(plat::WMSG_ACTIVATE, 1, 0);
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
  EXPECT_FALSE(windowlockheld.load());
  EXPECT_TRUE(lockfree()) << "entered once, so one leave frees it";
  winProc(plat::WMSG_ACTIVATE, 2, 0);  // active by a click: the same
  EXPECT_TRUE(lockfree());
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
  // Minimised counts as inactive.
  winProc(plat::WMSG_ACTIVATE, 1u << 16, 0);
  EXPECT_EQ(appstatus.load(), APP_INACTIVE);
  EXPECT_FALSE(lockfree());
}

TEST_F(Shell, TheGameThreadWaitsWhileTheWindowIsInactive) {
  winActivate(0);
  std::vector<std::string> order;
  std::mutex m;
  plat::Thread game;
  // The test thread entered the lock through winActivate(0), so this thread blocks until
  // winActivate(1) leaves it.
  game.start([&] {
    windowlock.enter();  // the inactivity check's wait
    windowlock.leave();
    std::lock_guard g(m);
    order.push_back("game goes on");
  });
  // Gives the game thread ample time to slip through if the lock did not hold it.
  plat::sleep_ms(1000);
  {
    std::lock_guard g(m);
    // Noted before the lock is freed, so the order of the two entries does not depend on which
    // thread runs first.
    order.push_back("activate");
  }
  winActivate(1);
  game.join();
  EXPECT_EQ(order, (std::vector<std::string>{"activate", "game goes on"}));
}

TEST_F(Shell, ActivationNeverOverwritesAQuitOrACloseRequest) {
  struct Case {
    std::uint32_t before;
    int active;
    std::uint32_t after;
  };
  const std::vector<Case> cases = {
      {APP_STARTING, 0, APP_INACTIVE},        {APP_STARTING, 1, APP_RUNNING},
      {APP_RUNNING, 0, APP_INACTIVE},         {APP_INACTIVE, 1, APP_RUNNING},
      {APP_QUITTING, 0, APP_QUITTING},        {APP_QUITTING, 1, APP_QUITTING},
      {APP_CLOSEREQUESTED, 0, APP_CLOSEREQUESTED}, {APP_CLOSEREQUESTED, 1, APP_CLOSEREQUESTED},
      {APP_TOFRONTEND, 0, APP_INACTIVE},
  };
  for (const Case& c : cases) {
    appstatus = c.before;
    winActivate(c.active);
    EXPECT_EQ(appstatus.load(), c.after) << c.before << " " << c.active;
    // The lock follows the window even where the status does not: a pending quit keeps its status,
    // yet losing activation still takes the lock.
    EXPECT_EQ(windowlockheld.load(), c.active == 0);
    // Frees the lock for the next case; the status this leaves is overwritten there.
    winActivate(1);
  }
  // A quit prompt answered "stay" while the window is inactive leaves the
  // game paused rather than running.
  appstatus = APP_CLOSEREQUESTED;
  winActivate(0);
  // The pending request outlived the deactivation, and setting the program running settles on
  // inactive because the window still is.
  EXPECT_EQ(APP_setrunning(), APP_INACTIVE);
  winActivate(1);
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
}

TEST_F(Shell, CloseRequestsAtEveryStatus) {
  struct Case {
    std::uint32_t before, after;
    int result;  // of winRequestClose
  };
  // Only a running program takes up a close request; at the other statuses listed the request is
  // dropped and winRequestClose returns 0.
  const std::vector<Case> cases = {
      {APP_STARTING, APP_STARTING, 0},   {APP_INACTIVE, APP_INACTIVE, 0},
      {APP_RUNNING, APP_CLOSEREQUESTED, 1}, {APP_CLOSEREQUESTED, APP_CLOSEREQUESTED, 0},
      {APP_TOFRONTEND, APP_TOFRONTEND, 0},
  };
  for (const Case& c : cases) {
    appstatus = c.before;
    EXPECT_EQ(winProc(plat::WMSG_CLOSE, 0, 0), 0);
    EXPECT_EQ(appstatus.load(), c.after) << c.before;
    EXPECT_TRUE(plat::window_exists());
    // Set again because the close message may have changed it: a running program now has its
    // request, and a second one would return 0.
    appstatus = c.before;
    EXPECT_EQ(winRequestClose(), c.result) << c.before;
  }
  // While quitting the close destroys the window, which ends the loop.
  appstatus = APP_QUITTING;
  winProc(plat::WMSG_CLOSE, 0, 0);
  EXPECT_FALSE(plat::window_exists());
  // The destroy has already left a quit for the loop, so it returns at once with 0.
  EXPECT_EQ(plat::window_run(), 0);
}

TEST_F(Shell, SoundStartsAndStopsOnTheWindowThread) {
  // The sound layer's handler answers message 0x8200 on the window thread:
  // with no library bound a start finds no abilities (-1), a stop is 0.
  static std::vector<std::uint64_t> threads;
  threads.clear();
  SND_freelibrary();
  // The hook notes the thread each step runs on, matching by prefix so that both the start and the
  // stop step count.
  SHELL_setstephook([](const char* name) {
    if (std::string(name).rfind("SND_windowstartstop", 0) == 0) threads.push_back(plat::thread_current_id());
  });
  // Both begin with values other than those expected, so a send that gave no answer would fail the
  // checks.
  std::intptr_t started = 0, stopped = -1;
  plat::Thread game;
  // The sends wait for the window thread's answer, which comes from window_run below; the quit
  // posted last lets that loop end.
  game.start([&] {
    started = plat::window_send(WINMSG_SOUND, 0, 0);
    stopped = plat::window_send(WINMSG_SOUND, 0, 1);
    plat::window_post_quit(0);
  });
  plat::window_run();
  game.join();
  SHELL_setstephook(nullptr);
  EXPECT_EQ(started, -1);
  EXPECT_EQ(stopped, 0);
  EXPECT_TRUE(hasstep("SND_windowstartstop start"));
  EXPECT_TRUE(hasstep("SND_windowstartstop stop"));
  ASSERT_EQ(threads.size(), 2u);
  for (std::uint64_t t : threads) EXPECT_EQ(t, plat::thread_current_id());
}

TEST_F(Shell, HostLookupCompletionSetsTheNamedEvent) {
  winProc(WINMSG_HOSTLOOKUP, 0, 0);  // no events: nothing happens
  auto ok = plat::event_create_named("GETLOCALHOST_EVENT", false);
  auto bad = plat::event_create_named("GETLOCALHOST_ERROREVENT", false);
  winProc(WINMSG_HOSTLOOKUP, 0, 0);
  EXPECT_TRUE(ok->poll());
  EXPECT_FALSE(bad->poll());
  // The high word carries an error code: 0 there sets the first event, anything like 10035 the
  // error event.
  winProc(WINMSG_HOSTLOOKUP, 0, static_cast<std::intptr_t>(10035u << 16));
  // The poll above took the first signal, so this would be true only if the failed lookup had set
  // the event again.
  EXPECT_FALSE(ok->poll());
  EXPECT_TRUE(bad->poll());
}

// The window thread's routines as a program would install them, noting
// what they were asked.
std::string g_shellglide3asked;
int shellglide3init() {
  g_shellglide3asked += "init;";
  return 1;
}
int shellglide3open(int width, int height) {
  g_shellglide3asked += "open " + std::to_string(width) + "x" + std::to_string(height) + ";";
  return 1;
}

TEST_F(Shell, Glide3RequestsRunOnlyInThatProgram) {
  const Glide3WindowRoutines saved = glide3window;
  g_shellglide3asked.clear();
  plat::Event done(false);
  // 77 is neither success (1) nor failure (0), so a request that nobody answered can be told from
  // both.
  Glide3InitRequest init{77, &done};
  // The stray high words must be dropped: 0x0280 is 640 and 0x01E0 is 480.
  Glide3OpenRequest open{0x10280, 0x201E0, 77, &done};  // read as 16-bit: 640 x 480
  glide3window = {nullptr, shellglide3init, shellglide3open};
  winProc(WINMSG_GLIDE3INIT, 0, reinterpret_cast<std::intptr_t>(&init));
  EXPECT_EQ(init.result, 77u) << "tolvd3d ignores it";
  EXPECT_FALSE(done.poll());
  buildkind = BuildKind::Glide3;
  winProc(WINMSG_GLIDE3INIT, 0, reinterpret_cast<std::intptr_t>(&init));
  EXPECT_EQ(init.result, 1u);
  EXPECT_TRUE(done.poll());
  winProc(WINMSG_GLIDE3OPEN, 0, reinterpret_cast<std::intptr_t>(&open));
  EXPECT_EQ(open.result, 1u);
  // The earlier poll used up the init request's signal, so this one comes from the open request.
  EXPECT_TRUE(done.poll());
  EXPECT_EQ(g_shellglide3asked, "init;open 640x480;");
  // Without the layer's routines both requests fail, and still answer.
  glide3window = {nullptr, nullptr, nullptr};
  winProc(WINMSG_GLIDE3INIT, 0, reinterpret_cast<std::intptr_t>(&init));
  // The result still held 1 from before, so 0 means the failure was written; setting the event as
  // well keeps a waiting thread from hanging.
  EXPECT_EQ(init.result, 0u);
  EXPECT_TRUE(done.poll());
  winProc(WINMSG_GLIDE3OPEN, 0, reinterpret_cast<std::intptr_t>(&open));
  EXPECT_EQ(open.result, 0u);
  EXPECT_TRUE(done.poll());
  glide3window = saved;
}

TEST_F(Shell, AltCTakesAScreenshotAndOtherSystemKeysGoOn) {
  EXPECT_EQ(winProc(plat::WMSG_SYSKEYDOWN, plat::SCAN_C, plat::KEYMOD_ALT), 0);
  EXPECT_TRUE(hasstep("D3D_snapshot"));
  SHELL_clearsteps();
  winProc(plat::WMSG_SYSKEYDOWN, 0x2D, plat::KEYMOD_ALT);  // Alt+X: nothing
  winProc(plat::WMSG_KEYDOWN, plat::SCAN_C, 0);            // a plain C: nothing
  EXPECT_TRUE(SHELL_steps().empty());
  // Alt+F4 reaches the default handling, which asks to close.
  winProc(plat::WMSG_SYSKEYDOWN, plat::SCAN_F4, plat::KEYMOD_ALT);
  // The close that Alt+F4 asks for arrives through the message loop, so the loop has to run; this
  // quit then ends it.
  plat::window_post_quit(0);
  plat::window_run();
  EXPECT_EQ(appstatus.load(), APP_CLOSEREQUESTED);
  EXPECT_EQ(winProc(plat::WMSG_SETCURSOR, 0, 0), 1);
}

TEST_F(Shell, AQuitAtTheWindowShowsItsTextAndDestroysTheWindow) {
  // The first parameter is a pointer to the text to show; with 0 there is no box and the window
  // stays.
  winProc(plat::WMSG_QUIT, 0, 0);
  EXPECT_TRUE(plat::window_exists());
  EXPECT_TRUE(g_boxes.empty());
  static const char text[] = "Something went wrong.";
  winProc(plat::WMSG_QUIT, reinterpret_cast<std::uintptr_t>(text), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].title, "FYI Tolvar PC");
  EXPECT_EQ(g_boxes[0].text, text);
  EXPECT_FALSE(plat::window_exists());
}

TEST_F(Shell, TheSoftwareProgramPausesOnTheWindowThreadOncePerLoss) {
  buildkind = BuildKind::Software;
  // Records 0 for each loss of focus and 1 for each return.
  appfocushook = focushook;
  auto deliver = [](unsigned m, std::uintptr_t w) { winProc(m, w, 0); };
  // Lose the focus, get it back, minimise, lose the focus, get it back.
  deliver(plat::WMSG_ACTIVATE, 0);
  deliver(plat::WMSG_ACTIVATEAPP, 0);
  EXPECT_EQ(appstatus.load(), APP_INACTIVE);
  deliver(plat::WMSG_ACTIVATEAPP, 1);
  deliver(plat::WMSG_ACTIVATE, 1);
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
  // The high word marks the window as minimised. In this program the status follows the
  // ACTIVATEAPP messages instead.
  deliver(plat::WMSG_ACTIVATE, 1u << 16);
  EXPECT_EQ(appstatus.load(), APP_RUNNING) << "minimising alone leaves the status";
  deliver(plat::WMSG_ACTIVATEAPP, 0);
  EXPECT_EQ(appstatus.load(), APP_INACTIVE);
  deliver(plat::WMSG_ACTIVATEAPP, 1);
  deliver(plat::WMSG_ACTIVATE, 1);
  // Two losses and two returns give four calls, although more messages than that arrived; the
  // plain activations and the minimising add none.
  EXPECT_EQ(g_focus, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_FALSE(windowlockheld.load()) << "no window lock in this program";
  EXPECT_TRUE(lockfree());
  // A pending quit survives the focus changes here too.
  appstatus = APP_QUITTING;
  deliver(plat::WMSG_ACTIVATEAPP, 0);
  deliver(plat::WMSG_ACTIVATEAPP, 1);
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
}

TEST_F(Shell, FatalOnAnotherThreadReturnsAfterTheBoxAndTheDestroy) {
  bool returned = false;
  plat::Thread worker;
  worker.start([&] {
    // This worker is not named as the game thread, so winFatal comes back to it instead of
    // unwinding it.
    winFatal("Worker failed %d.\n", 5);
    returned = true;
  });
  EXPECT_EQ(plat::window_run(), 0);  // ended by the destroy's quit
  // The worker's variables are read only after the join, since the loop can end before winFatal
  // has returned.
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(winfatalhappened.load());
  EXPECT_STREQ(fataltext(), "Worker failed 5.\n");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].title, "Fatal Error");
  EXPECT_EQ(g_boxes[0].text, "Worker failed 5.\n");
  EXPECT_EQ(g_boxes[0].thread, worker.id()) << "shown on the calling thread";
  EXPECT_EQ(appstatus.load(), APP_RUNNING) << "the status is left to the window thread's end";
}

TEST_F(Shell, FatalOnTheGameThreadUnwindsItAndEndsTheProgram) {
  bool reached = false, unwound = false;
  plat::Thread game;
  game.start([&] {
    // Naming itself as the game thread makes winFatal leave by throwing FatalUnwind, so the line
    // after the call is never reached.
    winSetGameThread(plat::thread_current_id());
    try {
      winFatal("Game failed.\n");
      reached = true;
    } catch (const FatalUnwind&) {
      unwound = true;
    }
  });
  EXPECT_EQ(plat::window_run(), 0);
  game.join();
  EXPECT_FALSE(reached);
  EXPECT_TRUE(unwound);
  // Unlike the worker's case above, a fatal stop on the game thread does set the quitting status.
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "Game failed.\n");
  EXPECT_NE(g_boxes[0].thread, game.id()) << "the box has a thread of its own";
  // The display is released while the box shows (by both threads).
  EXPECT_EQ(SHELL_steps(),
            (std::vector<std::string>{"REND_suspend", "REND_suspend", "REND_resume", "REND_resume"}));
}

}  // namespace
