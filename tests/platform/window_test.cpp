/*
 * Drives the window layer through a recording procedure on a virtual clock. A test creates a
 * window, lets another thread or an input script feed it messages, and runs the loop on its own
 * thread until a quit is posted, whose code window_run returns. The procedure logs each message in
 * one shared list under a mutex, and the test compares that list with what it expects after
 * joining the other thread. The script parser is also tested alone, and so are message boxes
 * answered from a script.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/script.h"
#include "platform/thread.h"
#include "tests/support/virtual_clock.h"

namespace {

// One call of the procedure. The time is counted from the window's start, not read straight off
// the clock, so it compares directly with the times in a script.
struct Seen {
  unsigned message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
  std::uint64_t thread;
  std::uint32_t ms;
};

std::mutex g_m;
std::vector<Seen> g_seen;

// Logs the message, then answers it: 0x500 returns twice its wparam, so a sender can tell that its
// own call was answered, and 0x501 ends the loop with wparam as the code.
std::intptr_t recordproc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  {
    // The lock ends with this block, before the switch. If window_default led back into this
    // procedure with the mutex still held, the thread would block on itself.
    std::lock_guard g(g_m);
    g_seen.push_back({message, wparam, lparam, plat::thread_current_id(), plat::clock_ms() - plat::window_start_ms()});
  }
  switch (message) {
    case 0x500:
      return static_cast<std::intptr_t>(wparam * 2);
    case 0x501:
      plat::window_post_quit(static_cast<int>(wparam));
      return 0;
    case plat::WMSG_CLOSE:
      // No other test here quits with 9, so 9 from window_run means that the close message got
      // through.
      plat::window_post_quit(9);
      return 0;
    default:
      return plat::window_default(message, wparam, lparam);
  }
}

// Takes the mutex itself, so it must not be called while g_m is held.
std::vector<unsigned> messages() {
  std::lock_guard g(g_m);
  std::vector<unsigned> r;
  for (const Seen& s : g_seen) r.push_back(s.message);
  return r;
}

class Window : public VirtualClockTest {
 protected:
  // The log and the input script are global, so both are emptied here or a test would see what the
  // one before it left.
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::window_reset();
    plat::input_script() = plat::InputScript{};
    std::lock_guard g(g_m);
    g_seen.clear();
  }
  void TearDown() override {
    // A headless window answers message boxes from the script. Both hooks are removed so that they
    // do not outlive the test.
    plat::set_message_box_handler(nullptr);
    plat::set_message_box_script(nullptr);
    plat::input_script() = plat::InputScript{};
    plat::window_reset();
    VirtualClockTest::TearDown();
  }
  // Call it on the thread that will run the loop. The procedure gets WMSG_CREATE during this call,
  // so that message is the first in each log.
  void create(const plat::WindowBackend* backend = nullptr) {
    plat::window_use_backend(backend);
    plat::WindowDesc d;
    d.title = "test";
    d.proc = recordproc;
    ASSERT_TRUE(plat::window_create(d));
  }
};

TEST_F(Window, SendWaitsForTheProcedureOnTheWindowThread) {
  create();
  const std::uint64_t me = plat::thread_current_id();
  std::intptr_t result = -1;
  bool posted = false;
  plat::Thread other;
  // The send returns after the procedure has handled 0x500 on the window's thread, and then 0x501
  // is posted, so the two are logged in that order.
  ASSERT_TRUE(other.start([&] {
    result = plat::window_send(0x500, 21, 0);
    posted = plat::window_post(0x501, 7, 0);
  }));
  // The loop must run while the other thread waits in its send; joining first would leave both
  // waiting for each other.
  EXPECT_EQ(plat::window_run(), 7);
  other.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(posted);
  {
    std::lock_guard g(g_m);
    ASSERT_EQ(g_seen.size(), 3u);  // create, 0x500, 0x501
    for (const Seen& s : g_seen) EXPECT_EQ(s.thread, me) << s.message;
  }
  // The window is closed now: nothing more reaches the procedure.
  EXPECT_EQ(plat::window_send(0x500, 1, 0), 0);
  EXPECT_FALSE(plat::window_post(0x500, 1, 0));
  EXPECT_EQ(messages().size(), 3u);
}

TEST_F(Window, ASendStillQueuedWhenTheLoopEndsGetsZero) {
  create();
  // Starts at -1 so that the 0 given to an unanswered send can be told from no answer at all.
  std::intptr_t result = -1;
  plat::Thread other;
  ASSERT_TRUE(other.start([&] {
    // The quit is posted before the send, so the loop ends without handling 0x500. The sender must
    // then be let go with 0, or the join below would never return.
    plat::window_post_quit(3);
    result = plat::window_send(0x500, 21, 0);
  }));
  EXPECT_EQ(plat::window_run(), 3);
  other.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages(), (std::vector<unsigned>{plat::WMSG_CREATE}));
}

TEST_F(Window, CallsRunOnTheWindowThreadAndOnTheCallerWithoutALoop) {
  // Without a window the routine runs at once on the caller.
  std::uint64_t ran = 0;
  plat::window_call([&] { ran = plat::thread_current_id(); });
  EXPECT_EQ(ran, plat::thread_current_id());

  create();
  const std::uint64_t me = plat::thread_current_id();
  // Cleared because the first call left this same thread's id here, and the last check would pass
  // on the old value.
  ran = 0;
  plat::Thread other;
  ASSERT_TRUE(other.start([&] {
    plat::window_call([&] { ran = plat::thread_current_id(); });
    plat::window_post_quit(0);
  }));
  plat::window_run();
  other.join();
  EXPECT_EQ(ran, me);
}

TEST_F(Window, AltF4AsksToCloseAndDestroyReachesTheProcedure) {
  create();
  // The procedure has no case for this key, so window_default turns it into WMSG_CLOSE, which
  // posts the quit with 9.
  plat::window_deliver(plat::WMSG_SYSKEYDOWN, plat::SCAN_F4, plat::KEYMOD_ALT);
  EXPECT_EQ(plat::window_run(), 9);  // the close asked for by the default handling
  EXPECT_EQ(messages(), (std::vector<unsigned>{plat::WMSG_CREATE, plat::WMSG_SYSKEYDOWN, plat::WMSG_CLOSE}));
  plat::window_reset();
  {
    std::lock_guard g(g_m);
    g_seen.clear();
  }
  create();
  // The procedure is told during the call; no loop runs here.
  plat::window_destroy();
  EXPECT_FALSE(plat::window_exists());
  EXPECT_EQ(messages(), (std::vector<unsigned>{plat::WMSG_CREATE, plat::WMSG_DESTROY}));
  plat::window_destroy();  // once only
  EXPECT_EQ(messages().size(), 2u);
}

TEST(Script, ParsesWhatIsWrittenAndRefusesTheRest) {
  plat::InputScript s;
  std::string error;
  const char* good =
      "# a comment\n"
      "\n"
      "frame 10 deactivate   # trailing comment\n"
      "at 5000 activate\n"
      "frame 0x20 key 0x2E down alt\n"
      "frame 33 key 0xE048 up shift ctrl\n"
      "at 100 minimise\n"
      "frame 40 close\n"
      "answer \"QUIT THE GAME?\" yes\r\n";
  ASSERT_TRUE(plat::script_parse(good, &s, &error)) << error;
  ASSERT_EQ(s.events.size(), 7u);
  EXPECT_EQ(s.events[0].when, plat::ScriptEvent::When::Frame);
  EXPECT_EQ(s.events[0].at, 10u);
  EXPECT_EQ(s.events[0].verb, "deactivate");
  EXPECT_EQ(s.events[0].line, 3);
  EXPECT_EQ(s.events[1].when, plat::ScriptEvent::When::Time);
  EXPECT_EQ(s.events[1].at, 5000u);
  // Numbers may be decimal or hexadecimal: 0x20 is frame 32.
  EXPECT_EQ(s.events[2].at, 32u);
  EXPECT_EQ(s.events[2].args, (std::vector<std::string>{"0x2E", "down", "alt"}));
  EXPECT_EQ(s.events[6].when, plat::ScriptEvent::When::Standing);
  // The quotes are gone, the spaces inside them are kept, and the carriage return at the line's
  // end is not part of the last word.
  EXPECT_EQ(s.events[6].args, (std::vector<std::string>{"QUIT THE GAME?", "yes"}));

  // why is a piece of the expected message, so the wording around it may change.
  struct Bad {
    const char* text;
    const char* why;
  };
  const std::vector<Bad> bad = {
      {"frame x deactivate", "line 1: bad number"},
      {"frame 10", "needs a number and a verb"},
      {"deactivate", "needs 'frame N' or 'at MS'"},
      {"frame 10 answer \"X\" yes", "takes no frame or time"},
      {"frame 1 key 0x2E sideways", "needs a scan code"},
      {"frame 1 key 0x10000 down", "needs a scan code"},
      {"frame 1 key 0x2E down hyper", "unknown modifier"},
      {"frame 1 jump", "unknown event 'jump'"},
      {"answer \"X\" maybe", "unknown answer"},
      {"answer \"X\"", "needs a title and an answer"},
      {"frame 1 close now", "takes no arguments"},
      {"answer \"QUIT yes", "unterminated quote"},
      {"frame 99999999999 close", "bad number"},
      {"\n\nframe 1 jump", "line 3:"},
  };
  for (const Bad& b : bad) {
    plat::InputScript out;
    // Starts with one event in it, so an empty list afterwards proves that a failed parse clears
    // its output.
    out.events.resize(1);
    error.clear();
    EXPECT_FALSE(plat::script_parse(b.text, &out, &error)) << b.text;
    EXPECT_NE(error.find(b.why), std::string::npos) << b.text << " -> " << error;
    EXPECT_TRUE(out.events.empty());
  }
  // One character over the limit. The length is what gets reported, though the line is not a valid
  // event either.
  EXPECT_FALSE(plat::script_parse(std::string(plat::kScriptMaxLine + 1, 'a'), &s, &error));
  EXPECT_NE(error.find("too long"), std::string::npos);
}

TEST(Script, Numbers) {
  std::uint64_t v = 0;
  EXPECT_TRUE(plat::script_number("0x2e", 0xFF, &v));
  EXPECT_EQ(v, 0x2Eu);
  // The limit itself is allowed and the next number is not.
  EXPECT_TRUE(plat::script_number("255", 255, &v));
  EXPECT_FALSE(plat::script_number("256", 255, &v));
  // A prefix without digits, a sign, and letters after the digits are refused; the number has to
  // fill the whole text.
  EXPECT_FALSE(plat::script_number("0x", 255, &v));
  EXPECT_FALSE(plat::script_number("-1", 255, &v));
  EXPECT_FALSE(plat::script_number("12a", 255, &v));
  EXPECT_FALSE(plat::script_number("", 255, &v));
  EXPECT_TRUE(plat::script_number("18446744073709551615", UINT64_MAX, &v));
  // This is 2 to the 64th, which would wrap to 0 and then pass the check against the limit, so the
  // overflow must be noticed while the digits are read.
  EXPECT_FALSE(plat::script_number("18446744073709551616", UINT64_MAX, &v));
}

TEST_F(Window, HeadlessPlaysTheScriptByFrameAndByTime) {
  std::string error;
  ASSERT_TRUE(plat::script_parse("frame 3 deactivate\n"
                                 "at 500 activate\n"
                                 "frame 5 key 0x2E down alt\n"
                                 "frame 5 key 0x1C down\n"
                                 "at 700 close\n",
                                 &plat::input_script(), &error))
      << error;
  create(plat::window_backend_headless());
  plat::Thread game;
  // Stands in for the game: it reports a frame every 17 ms and stops after frame 6, at 102 ms. The
  // loop then waits for the timed lines at 500 and 700.
  ASSERT_TRUE(game.start([] {
    for (std::uint64_t f = 1; f <= 6; f++) {
      plat::sleep_ms(17);
      plat::window_frame_paced(f);
    }
  }));
  EXPECT_EQ(plat::window_run(), 9);  // the close
  game.join();
  // Held to the end of the test because the log is read directly below.
  std::lock_guard g(g_m);
  std::vector<std::pair<unsigned, std::uintptr_t>> got;
  for (const Seen& s : g_seen) got.emplace_back(s.message, s.wparam);
  // One script line can give two messages, and their order differs: going inactive sends
  // WMSG_ACTIVATE first, coming back sends WMSG_ACTIVATEAPP first. The key with Alt arrives as
  // WMSG_SYSKEYDOWN, the one without as WMSG_KEYDOWN.
  const std::vector<std::pair<unsigned, std::uintptr_t>> want = {
      {plat::WMSG_CREATE, 0},         {plat::WMSG_ACTIVATE, 0},  {plat::WMSG_ACTIVATEAPP, 0},
      {plat::WMSG_SYSKEYDOWN, 0x2E},  {plat::WMSG_KEYDOWN, 0x1C}, {plat::WMSG_ACTIVATEAPP, 1},
      {plat::WMSG_ACTIVATE, 1},       {plat::WMSG_CLOSE, 0},
  };
  EXPECT_EQ(got, want);
  // Frame 3 is paced at 51 ms, frame 5 at 85; the timed ones come on time.
  EXPECT_EQ(g_seen[1].ms, 51u);
  EXPECT_EQ(g_seen[3].ms, 85u);
  EXPECT_EQ(g_seen[3].lparam, static_cast<std::intptr_t>(plat::KEYMOD_ALT));
  // Index 5 is the first of the two messages sent by the activate line, and index 7 is the close.
  EXPECT_EQ(g_seen[5].ms, 500u);
  EXPECT_EQ(g_seen[7].ms, 700u);
}

TEST_F(Window, HeadlessAnswersMessageBoxesByTitle) {
  std::string error;
  ASSERT_TRUE(plat::script_parse("answer \"Question\" yes\n"
                                 "answer \"Question\" no\n"
                                 "answer \"Other\" retry\n"
                                 "answer \"Plain\" yes\n"
                                 "answer \"Sure?\" ok\n"
                                 "answer \"Sure?\" cancel\n",
                                 &plat::input_script(), &error));
  create(plat::window_backend_headless());
  plat::MsgBox q;
  q.title = "Question";
  q.buttons = plat::MsgButtons::YesNo;
  // Answers with the same title are used up in the order of the script: yes, then no. The third
  // box finds none left.
  EXPECT_EQ(plat::message_box(q), plat::MsgAnswer::Yes);
  EXPECT_EQ(plat::message_box(q), plat::MsgAnswer::No);
  EXPECT_EQ(plat::message_box(q), plat::MsgAnswer::No) << "none left: the default";
  plat::MsgBox o;
  o.title = "Other";
  o.buttons = plat::MsgButtons::RetryCancel;
  EXPECT_EQ(plat::message_box(o), plat::MsgAnswer::Retry);
  // An answer the box does not offer is taken as meant, and said so.
  plat::MsgBox p;
  p.title = "Plain";
  p.buttons = plat::MsgButtons::OkCancel;
  // The note about the replaced answer goes to stderr, so it is captured around this one call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::message_box(p), plat::MsgAnswer::Ok);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("-> ok (script line 4 says yes)"), std::string::npos);
  plat::MsgBox sure;
  sure.title = "Sure?";
  sure.buttons = plat::MsgButtons::YesNo;
  // The same works the other way round: on a Yes/No box ok counts as Yes and cancel as No.
  EXPECT_EQ(plat::message_box(sure), plat::MsgAnswer::Yes);
  EXPECT_EQ(plat::message_box(sure), plat::MsgAnswer::No);
}

// The game's own panels take a scripted answer only when the script holds
// one; then they ask their user.
TEST_F(Window, HeadlessAnswersTheGamesOwnPanelsOnlyFromTheScript) {
  std::string error;
  ASSERT_TRUE(plat::script_parse("answer \"QUIT THE GAME?\" yes\n", &plat::input_script(), &error));
  plat::MsgBox q;
  q.title = "QUIT THE GAME?";
  q.buttons = plat::MsgButtons::YesNo;
  // Starts as Cancel, which the script does not hold, so a Yes below must have been written by the
  // call.
  plat::MsgAnswer a = plat::MsgAnswer::Cancel;
  plat::set_message_box_script(nullptr);
  EXPECT_FALSE(plat::message_box_scripted(q, &a)) << "no back end: nobody scripted one";
  // Creating the headless window is what connects the script to the boxes; the script was already
  // parsed before the refused call above.
  create(plat::window_backend_headless());
  EXPECT_TRUE(plat::message_box_scripted(q, &a));
  EXPECT_EQ(a, plat::MsgAnswer::Yes);
  EXPECT_FALSE(plat::message_box_scripted(q, &a)) << "each answer is used once";
  q.title = "OTHER";
  // The title has to match. A false result tells the panel to ask its user.
  EXPECT_FALSE(plat::message_box_scripted(q, &a));
}

}  // namespace
