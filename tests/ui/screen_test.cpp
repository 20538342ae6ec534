// The screen manager's state machine, frame by frame: entering and
// showing a screen, push, pop, replace and requests, BACK under the
// descriptor flags (also with an empty stack), the return stack's limit,
// help, pause, the quit check and the end of a run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "render/2d/presenthelp.h"
#include "core/debug.h"
#include "core/hardware.h"
#include "core/gamemode.h"
#include "core/seams/frontend_seam.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "tests/support/render_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/screen.h"
#include "ui/help.h"

namespace {

// The hooks in a ScreenDesc are plain functions, so the log and the per-test callbacks reach them
// through these globals. SetUp points this one at the fixture's log_.
std::vector<std::string>* g_log = nullptr;
std::function<void(EventCode)> g_onprocess;
std::function<void()> g_onenter;

// Looks up the current screen at the moment of the call, so a log line names whichever screen is
// current when its hook runs. With no screen or a null name it gives "?", as a std::string must
// not be built from null.
std::string nameof() { return SCR_current() && SCR_current()->name ? SCR_current()->name : "?"; }

void enter(void* work) {
  g_log->push_back(nameof() + " enter");
  // The work area is refilled on every entry.
  const auto* w = static_cast<const std::uint8_t*>(work);
  // Samples only the two ends of the 2048 bytes that begin() asks for; index 2047 has to follow
  // that size if it changes.
  if (w[0] != 0xFF || w[2047] != 0xFF) g_log->push_back("work not filled");
  // Dirties the area so that the check above can pass on a later entry only if the bytes were
  // filled again, as when A, B, C and A again are entered in one run.
  static_cast<std::uint8_t*>(work)[0] = 0;
  if (g_onenter) g_onenter();
}

EventCode process(void*, Control*, EventCode code) {
  // EV_NONE stays out of the log, so idle frames need no place in the expected lists. It is not 0:
  // code 0 is a real event, and the input slot test expects "A 0".
  if (code != EV_NONE) g_log->push_back(nameof() + " " + std::to_string(code));
  if (g_onprocess) g_onprocess(code);
  return EV_NONE;
}

void leave(void*) { g_log->push_back(nameof() + " exit"); }

ScreenDesc makescreen(const char* name, std::uint8_t flags = 0) {
  return ScreenDesc{enter, process, leave, nullptr, name, SCR_NOARGUMENT, SCR_ANYSLOT, flags, 0};
}

}  // namespace

class ScreenTest : public RenderFrontTest {
 protected:
  void SetUp() override {
    RenderFrontTest::SetUp();
    appstatus = APP_RUNNING;
    fixedstepmode = 1;
    fixedstepunits = 1;
    config_ = frontendconfig;
    ASSERT_EQ(OBJ_init(&config_), 1);
    framelayer = OBJ_createlayer(0, 0, nullptr);
    // Gives slot 0 to the keyboard, 1 to the pad and 2 to the mouse; step() and the tests index
    // the slots by this order.
    uitest::setupslots();
    PTR_shutdown();
    // The sink captures this fixture, so TearDown has to remove it before the fixture goes away.
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    g_log = &log_;
    g_onprocess = nullptr;
    g_onenter = nullptr;
    a_ = makescreen("A");
    b_ = makescreen("B");
    c_ = makescreen("C");
  }
  void TearDown() override {
    // A test may have ended its run already. This comes before g_log is cleared because ending a
    // run can still call leave(), which writes to the log, and before OBJ_shutdown because it
    // hands slot objects to framelayer.
    if (SCR_manager()) SCR_end();
    g_log = nullptr;
    g_onprocess = nullptr;
    g_onenter = nullptr;
    DEBUG_setsink(nullptr);
    OBJ_shutdown();
    framelayer = nullptr;
    slotcount = 0;
    fixedstepmode = 0;
    fixedstepunits = 3;
    appstatus = APP_RUNNING;
    RenderFrontTest::TearDown();
  }

  // A failed assertion returns only from this helper; the calling test goes on.
  void begin(ScreenDesc* first) { ASSERT_NE(SCR_begin(nullptr, nullptr, first, 0, 2048, 20), nullptr); }

  // One frame with the keyboard's and the pad's words.
  int step(std::uint32_t keyboard = 0, std::uint32_t pad = 0) {
    // Writes slots 0 and 1 only, so a word that a test puts into slot 2 beforehand survives until
    // SCR_step.
    controllerslots[0].buttons = keyboard;
    controllerslots[1].buttons = pad;
    const int state = SCR_step();
    // Zeroes the words of all slots after the frame, so a button passed to step() is down for one
    // frame. A test that needs it held sets the slot and calls SCR_step itself.
    uitest::clearslots();
    return state;
  }

  // Steps until the run state (or at most n frames); returns the state.
  int settle(int n = 10) {
    // Starts from the present state: if that is already the run state, no frame is stepped.
    // SCR_push changes the state at once, but SCR_request waits for the next frame, so a request
    // needs one step() before settle().
    int s = SCR_state();
    for (int i = 0; i < n && s != SCRS_RUN && s != SCRS_FINISHED; i++) s = step();
    return s;
  }

  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics_)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  DisplayConfig config_{};
  std::vector<std::string> log_;
  std::vector<std::string> diagnostics_;
  ScreenDesc a_{}, b_{}, c_{};
};

TEST_F(ScreenTest, AScreenIsEnteredShownAndThenGetsEveryFrameEvent) {
  begin(&a_);
  EXPECT_EQ(SCR_current(), &a_);
  EXPECT_EQ(step(), SCRS_FADEIN);
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(step(0x00400000), SCRS_RUN);
  EXPECT_EQ(step(), SCRS_RUN);
  // 14 comes in the frame that enters the screen, 15 in the one that reaches the run state, and 1
  // is the button of the third frame. The fourth frame adds nothing.
  EXPECT_EQ(log_, (std::vector<std::string>{"A enter", "A 14", "A 15", "A 1"}));
}

TEST_F(ScreenTest, PushPopAndReplaceSwitchThroughLeaveAndSwitch) {
  begin(&a_);
  settle();
  g_onprocess = [&](EventCode code) {
    if (code == EV_SELECT && SCR_current() == &a_) SCR_push(&b_);
    // Does not fire on the select that pushed B: SCR_push only schedules the switch, and A stays
    // current until it has been left.
    if (code == EV_SELECT && SCR_current() == &b_) SCR_replace(&c_);
    if (code == EV_START && SCR_current() == &c_) SCR_pop();
  };
  log_.clear();
  EXPECT_EQ(step(0x40000000), SCRS_LEAVE);
  EXPECT_EQ(step(), SCRS_SWITCH);
  EXPECT_EQ(step(), SCRS_ENTER);
  EXPECT_EQ(SCR_current(), &b_);
  // The depth is the index of the top entry: 0 means one screen is stacked, -1 means none.
  EXPECT_EQ(SCR_stackdepth(), 0);
  EXPECT_EQ(SCR_stackentry(0), &a_);
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(log_, (std::vector<std::string>{"A 9", "A 13", "A exit", "B enter", "B 14", "B 15"}));

  log_.clear();
  step(0x40000000);
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &c_);
  EXPECT_EQ(SCR_stackdepth(), 0);  // replace leaves the stack alone
  step(0x00080000);
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &a_);
  EXPECT_EQ(SCR_stackdepth(), -1);
  EXPECT_EQ(log_, (std::vector<std::string>{"B 9", "B 13", "B exit", "C enter", "C 14", "C 15", "C 33", "C 13",
                                            "C exit", "A enter", "A 14", "A 15"}));
}

TEST_F(ScreenTest, BackFollowsTheDescriptorFlags) {
  struct Case {
    const char* what;
    std::uint8_t flags;
    bool stacked;  // a screen lies below on the return stack
    int state;     // after the BACK frame
    int depth;
    int sounds;
  };
  const Case cases[] = {
      {"back to the screen below", 0, true, SCRS_LEAVE, -1, 1},
      {"empty stack: nothing", 0, false, SCRS_RUN, -1, 0},
      {"ends the run", SCRF_BACKENDS, false, SCRS_LEAVE, 0, 1},
      {"left to the screen", SCRF_OWNBACK, true, SCRS_RUN, 0, 0},
      {"left to the screen wins", SCRF_OWNBACK | SCRF_BACKENDS, false, SCRS_RUN, -1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The manager works with a pointer to this local descriptor, so the SCR_end at the bottom of
    // the loop must close the run before it goes out of scope.
    ScreenDesc top = makescreen("T", k.flags);
    begin(&top);
    if (k.stacked) SCR_stackpush(&a_);
    settle();
    log_.clear();
    // The count runs on across the cases, so each one compares the difference.
    const int sounds = GFX_selectsounds();
    EXPECT_EQ(step(0x20000000), k.state);
    EXPECT_EQ(SCR_stackdepth(), k.depth);
    EXPECT_EQ(GFX_selectsounds() - sounds, k.sounds);
    EXPECT_EQ(log_.front(), "T 19");
    // An exact comparison, so the row that combines both flags is left out: there the screen keeps
    // running.
    if (k.flags == SCRF_BACKENDS) {
      // The run ends with the screen left on the stack.
      EXPECT_EQ(step(), SCRS_SWITCH);
      EXPECT_EQ(step(), SCRS_FINISHED);
      EXPECT_EQ(SCR_stackentry(0), &top);
      EXPECT_EQ(log_, (std::vector<std::string>{"T 19", "T 13", "T exit"}));
    }
    SCR_end();
  }
}

TEST_F(ScreenTest, PushingNoScreenEndsTheRunAfterLeaveAndExit) {
  begin(&a_);
  settle();
  g_onprocess = [](EventCode code) {
    // The current screen still goes onto the stack, which is why a_ is entry 0 after the run has
    // finished.
    if (code == EV_SELECT) SCR_push(nullptr);
  };
  log_.clear();
  step(0x40000000);
  EXPECT_EQ(settle(), SCRS_FINISHED);
  EXPECT_EQ(SCR_stackentry(0), &a_);
  EXPECT_EQ(log_, (std::vector<std::string>{"A 9", "A 13", "A exit"}));
}

TEST_F(ScreenTest, ARootRequestEmptiesTheStackAndALaterBackDoesNothing) {
  begin(&c_);
  SCR_stackpush(&a_);
  SCR_stackpush(&b_);
  settle();
  // The stack holds a_ below b_. The root request goes to the bottom entry, a_, although b_ is the
  // screen it names.
  SCR_request(&b_, SCRREQ_ROOT);
  EXPECT_EQ(step(), SCRS_LEAVE);
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &a_);
  EXPECT_EQ(SCR_stackdepth(), -1);
  EXPECT_EQ(step(0x20000000), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &a_);
  // A push request, carried out at the start of the next frame.
  SCR_request(&c_, SCRREQ_PUSH);
  // The state is still run until this frame takes up the request; settle() alone would return
  // without stepping.
  step();
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &c_);
  EXPECT_EQ(SCR_stackentry(0), &a_);
  // A root request with an empty stack is ignored; so is a cleared one.
  SCR_stackremove(&a_);
  SCR_request(&a_, SCRREQ_ROOT);
  EXPECT_EQ(step(), SCRS_RUN);
  SCR_request(&a_, SCRREQ_PUSH);
  // An empty request replaces the pending push before a frame can carry it out.
  SCR_request(nullptr, SCRREQ_NONE);
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &c_);
}

TEST_F(ScreenTest, TheReturnStackRefusesAnEleventhEntry) {
  begin(&a_);
  settle();
  // Nine entries of b_ give depth 8. The SCR_push below then stacks the current screen, a_, as the
  // tenth, at depth 9.
  for (int i = 0; i < SCR_STACKSIZE - 1; i++) SCR_stackpush(&b_);
  EXPECT_EQ(SCR_stackdepth(), SCR_STACKSIZE - 2);
  SCR_push(&b_);  // the tenth entry: accepted
  EXPECT_EQ(SCR_stackdepth(), SCR_STACKSIZE - 1);
  EXPECT_EQ(settle(), SCRS_RUN);
  diagnostics_.clear();
  // A refused push must not start a switch either, hence the checks that the state stays run and
  // b_ stays current.
  SCR_push(&c_);
  SCR_stackpush(&c_);
  EXPECT_EQ(SCR_stackdepth(), SCR_STACKSIZE - 1);
  EXPECT_EQ(SCR_state(), SCRS_RUN);
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &b_);
  EXPECT_TRUE(said("RETURN STACK FULL"));
  // Stack removal closes the gaps.
  SCR_stackremove(&b_);
  EXPECT_EQ(SCR_stackdepth(), 0);
  EXPECT_EQ(SCR_stackentry(0), &a_);
  SCR_stackdrop();
  // The second drop finds the stack empty and leaves the depth at -1.
  SCR_stackdrop();
  EXPECT_EQ(SCR_stackdepth(), -1);
}

TEST_F(ScreenTest, PoppingAnEmptyStackEndsTheProgramAndChangesNothingElse) {
  begin(&a_);
  settle();
  // Differs from BACK on an empty stack, which does nothing. The run itself is untouched here; it
  // is the quit check of a later step that would finish it.
  SCR_pop();
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
  EXPECT_EQ(SCR_state(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &a_);
}

TEST_F(ScreenTest, TheQuitCheckEndsTheRunAtOnceWithoutAFrame) {
  begin(&a_);
  settle();
  DisplayObject* kept = OBJ_createfree(0, nullptr);
  // Element 0 of the list holds the slot count, so element 3 is slot 2.
  SCR_slots()[3] = reinterpret_cast<PrmTable>(kept);
  log_.clear();
  appstatus = APP_QUITTING;
  const std::uint64_t frames = SYS_framecount;
  FE_gamemode = 0;
  EXPECT_EQ(step(), SCRS_FINISHED);
  EXPECT_EQ(SYS_framecount, frames);
  // The exit hook runs, but the 13 of an ordinary leave is not sent.
  EXPECT_EQ(log_, std::vector<std::string>{"A exit"});
  EXPECT_EQ(FE_gamemode, 7);
  EXPECT_EQ(SCR_slot(2), nullptr);  // emptied, not destroyed
  OBJ_destroyfree(kept);
  // During the enter state the check waits.
  SCR_end();
  log_.clear();
  // The status is still quitting, yet the first frame enters B and sends 14; the second frame ends
  // the run.
  begin(&b_);
  EXPECT_EQ(step(), SCRS_FADEIN);
  EXPECT_EQ(step(), SCRS_FINISHED);
  EXPECT_EQ(log_, (std::vector<std::string>{"B enter", "B 14", "B exit"}));
}

TEST_F(ScreenTest, HelpRaisesThePopUpWhileTheButtonIsHeld) {
  // The variant shows in the first line of the pop-up.
  const char* help = "KEYS@MOUSE@PAD";
  a_.help = help;
  begin(&a_);
  settle();
  log_.clear();
  auto firstline = []() -> std::string {
    const PrmText line = SCR_manager()->helplines[1];
    return line ? reinterpret_cast<const char*>(line) : "";
  };
  // From the pad: variant 2; the screen hears 18 in every case.
  EXPECT_EQ(step(0, 0x10000000), SCRS_HELP);
  EXPECT_EQ(firstline(), "PAD");
  EXPECT_EQ(SCR_manager()->helpup, 1);
  EXPECT_NE(SCR_manager()->helpobject, nullptr);
  EXPECT_EQ(log_, std::vector<std::string>{"A 18"});
  // HELP_waitrelease reads the raw words: held keeps it up.
  controllerslots[1].buttons = 0x10000000;
  EXPECT_EQ(SCR_step(), SCRS_HELP);
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(SCR_manager()->helpup, 0);
  EXPECT_EQ(SCR_manager()->helpobject, nullptr);
  // From the keyboard: variant 0.
  step(0x10000000);
  EXPECT_EQ(firstline(), "KEYS");
  step();
  // A switch while the help is up hides it on the way out.
  step(0x10000000);
  SCR_push(&b_);
  EXPECT_EQ(step(), SCRS_SWITCH);
  EXPECT_EQ(SCR_manager()->helpup, 0);
  EXPECT_EQ(SCR_manager()->helpobject, nullptr);
  settle();
  // Flags2 0x08: no pop-up, but the screen still hears 18.
  b_.flags2 = SCRF2_NOHELP;
  b_.help = help;
  log_.clear();
  EXPECT_EQ(step(0x10000000), SCRS_RUN);
  EXPECT_EQ(SCR_manager()->helpobject, nullptr);
  EXPECT_EQ(log_, std::vector<std::string>{"B 18"});
  // A screen without a help text raises no pop-up either.
  b_.flags2 = 0;
  b_.help = nullptr;
  EXPECT_EQ(step(0x10000000), SCRS_RUN);
  EXPECT_EQ(SCR_manager()->helpup, 0);
}

TEST_F(ScreenTest, APauseResumesTheStateItInterrupted) {
  begin(&a_);
  settle();
  log_.clear();
  SCR_pause();
  EXPECT_EQ(SCR_state(), SCRS_PAUSED);
  // Were the paused state remembered as the interrupted one, the next step could not return to
  // run.
  SCR_pause();  // a second pause changes nothing
  EXPECT_EQ(step(), SCRS_RUN);
  EXPECT_EQ(log_, std::vector<std::string>{"A 16"});
}

TEST_F(ScreenTest, ASwitchAskedForByAnEnterHandlerIsOverwrittenButRemembered) {
  g_onenter = [&]() {
    if (SCR_current() == &a_) SCR_push(&b_);
  };
  begin(&a_);
  EXPECT_EQ(step(), SCRS_FADEIN);
  // The push has stored its target, but entering then sets the fade-in state over the leave state,
  // so A goes on to run.
  EXPECT_EQ(SCR_manager()->next, &b_);
  EXPECT_EQ(settle(), SCRS_RUN);
  EXPECT_EQ(SCR_current(), &a_);
}

TEST_F(ScreenTest, AScreenWithoutAProcessRoutineHearsNothing) {
  // The leave hook is null too, so neither the select nor the end of the run adds to the log.
  ScreenDesc quiet{enter, nullptr, nullptr, nullptr, "Q", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  begin(&quiet);
  settle();
  step(0x40000000);
  SCR_push(nullptr);
  EXPECT_EQ(settle(), SCRS_FINISHED);
  EXPECT_EQ(log_, std::vector<std::string>{"Q enter"});
}

TEST_F(ScreenTest, TheEndOfARunKeepsTheKeptSlotsAndRestoresTheTargetList) {
  PrmTable before[3] = {2, 0, 0};
  prmSetTargetLayer(before);
  begin(&a_);
  EXPECT_EQ(prmTargetLayer(), SCR_slots());
  EXPECT_EQ(SCR_slots()[0], 17u);  // 16 slots
  // Keeps slots 0 and 1. The object in slot 1 stays with the test, which destroys it; the one in
  // slot 5 passes to framelayer.
  SCR_keepslots(2);
  DisplayObject* kept = OBJ_createfree(0, nullptr);
  DisplayObject* gone = OBJ_createfree(0, nullptr);
  SCR_slots()[1 + 1] = reinterpret_cast<PrmTable>(kept);
  SCR_slots()[5 + 1] = reinterpret_cast<PrmTable>(gone);
  // Counted after both objects exist, so an equal count after SCR_end shows that neither was
  // freed, only moved or let go.
  const int freeobjects = OBJ_freeobjects();
  SCR_end();
  EXPECT_EQ(prmTargetLayer(), before);
  EXPECT_EQ(SCR_current(), nullptr);
  EXPECT_EQ(SCR_workarea(), nullptr);
  EXPECT_EQ(SCR_result(), SCR_ANYSLOT);
  EXPECT_EQ(framelayer->oldest, gone);
  EXPECT_EQ(OBJ_freeobjects(), freeobjects);
  OBJ_destroyfree(kept);
  // The restored list is a local array, so it must not stay the target after the test.
  prmSetTargetLayer(nullptr);
}

TEST_F(ScreenTest, TheFirstDescriptorNamesTheInputSlot) {
  // Set before begin() because the run takes its input slot from the first descriptor.
  a_.inputslot = 1;
  begin(&a_);
  settle();
  log_.clear();
  step(0, 0x00400000);        // the pad: slot 1
  step(0x00100000);           // the keyboard always counts
  // This word would arrive as select, code 9, if the mouse's slot were read.
  controllerslots[2].buttons = 0x40000000;  // the mouse's slot does not
  step();
  EXPECT_EQ(log_, (std::vector<std::string>{"A 1", "A 0"}));
  SCR_setresult(2);
  EXPECT_EQ(SCR_result(), 2);
}
