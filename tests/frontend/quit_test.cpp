// The quit confirmation: the panel's lines for each case, its loop (moves
// wrap, BACK is CANCEL, select, start, a pointer click), the status it
// leaves, the unsaved kinds it names, waiting while nothing can show the
// panel, and the answers a headless run's script gives.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/appstate.h"
#include "render/2d/presenthelp.h"
#include "core/input/ctrl.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/season.h"
#include "league/statstore.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "frontend/quit.h"
#include "platform/msgbox.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/pointer.h"

namespace {

// Flattens the result for one comparison: the four 32-byte rows come first and the returned line
// count follows as the fifth string.
std::vector<std::string> lines(int kind, int profile) {
  char out[4][32];
  const int n = PAK_quitlines(kind, profile, out);
  std::vector<std::string> v(out, out + 4);
  v.push_back(std::to_string(n));
  return v;
}

// A kind of -1 names no file. With a profile as well, the kind's line loses its full stop and an
// AND line follows, which makes four lines in place of three. A kind with no text of its own, such
// as 9, falls back to DATA FILE. Rows past the count hold one blank.
TEST(QuitLines, EveryCase) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines(-1, 0), (V{"QUIT THE GAME?", " ", " ", " ", "1"}));
  EXPECT_EQ(lines(0, 1), (V{"YOU MAY HAVE UNSAVED ", "SEASON INFORMATION", "AND PLAYBOOK PROFILE DATA.",
                            "ARE YOU SURE YOU WANT TO QUIT?", "4"}));
  EXPECT_EQ(lines(1, 1), (V{"YOU MAY HAVE UNSAVED ", "FRANCHISE INFORMATION", "AND PLAYBOOK PROFILE DATA.",
                            "ARE YOU SURE YOU WANT TO QUIT?", "4"}));
  EXPECT_EQ(lines(-1, 1), (V{"YOU MAY HAVE UNSAVED ", "PLAYBOOK PROFILE DATA.", "ARE YOU SURE YOU WANT TO QUIT?", " ",
                             "3"}));
  EXPECT_EQ(lines(2, 0), (V{"YOU MAY HAVE UNSAVED ", "FANTASY DRAFT INFORMATION.", "ARE YOU SURE YOU WANT TO QUIT?",
                            " ", "3"}));
  EXPECT_EQ(lines(9, 0), (V{"YOU MAY HAVE UNSAVED ", "DATA FILE INFORMATION.", "ARE YOU SURE YOU WANT TO QUIT?",
                            " ", "3"}));
}

// The button words of the panel's frames, and what the frame does first.
std::deque<std::uint32_t> g_words;
int g_frames = 0;
void (*g_onframe)(int frame) = nullptr;

// Stands in for the input of one panel frame. Once the queue is empty, or after 50 frames, it
// presses BACK, so a panel that would wait for more input ends as CANCEL and does not hang the
// run.
std::uint32_t nextwords() {
  // The count goes up before the callback runs, so the callback sees 1 on the first frame.
  g_frames++;
  // The callback runs before the words are taken, so what it does is in place when the panel
  // handles this frame's buttons.
  if (g_onframe) g_onframe(g_frames);
  if (g_words.empty() || g_frames > 50) return BTN_3;  // a test that forgot its end
  const std::uint32_t w = g_words.front();
  g_words.pop_front();
  return w;
}

// The texts of the panel the last script question showed, and its answer.
std::string g_asked;
int g_scripted = -1;  // -1: no scripted answer

}  // namespace

// Sets up what the panel uses: sprite packages, controller slots, the pointer in menu mode, a
// profile block and a pending close request. Input comes from nextwords and box answers from
// g_scripted.
class Quit : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_frontendpackage(), MKSCR_subprimpackage());
    uitest::setupslots();
    CTL_init(20);
    PTR_init();
    PTR_pushmode(0, PTRM_MENU);
    // The hooks are plain functions that work on globals, so these are reset before the hooks are
    // installed.
    g_words.clear();
    g_frames = 0;
    g_onframe = nullptr;
    g_asked.clear();
    g_scripted = -1;
    PAK_setquitframehook(nextwords);
    // The text is recorded even when no answer is scripted. Returning false leaves the question to
    // the panel; otherwise 0 answers Yes and other values from 0 up answer No.
    plat::set_message_box_script([](const plat::MsgBox& box, plat::MsgAnswer* a) {
      g_asked = box.title + ": " + box.text;
      if (g_scripted < 0) return false;
      *a = g_scripted == 0 ? plat::MsgAnswer::Yes : plat::MsgAnswer::No;
      return true;
    });
    // The sound counters are kept as starting values, so that moves() and selects() give just this
    // test's share.
    moves_ = GFX_movesounds();
    selects_ = GFX_selectsounds();
    // block_ owns the profile block and the global merely points at it, so TearDown clears the
    // pointer before the fixture frees the block.
    block_ = std::make_unique<ProfileBlock>();
    PROF_block = block_.get();
    appstatus = APP_CLOSEREQUESTED;
  }
  void TearDown() override {
    // Both hooks are taken out first, before the state they refer to is torn down.
    plat::set_message_box_script(nullptr);
    PAK_setquitframehook(nullptr);
    PROF_block = nullptr;
    SEAS_clearmarkers();
    SEAS_reset();
    STAT_reset();
    FRANTEST_use(false);
    appstatus = APP_RUNNING;
    PTR_shutdown();
    CTL_shutdown();
    slotcount = 0;
    PrmTest::TearDown();
  }
  int moves() const { return GFX_movesounds() - moves_; }
  int selects() const { return GFX_selectsounds() - selects_; }
  int moves_ = 0, selects_ = 0;
  std::unique_ptr<ProfileBlock> block_;
};

TEST_F(Quit, ThePanelsLoop) {
  struct Case {
    std::vector<std::uint32_t> words;
    int result;
    int moves;
  };
  // In the second case the first frame brings no button, DOWN wraps from CANCEL to QUIT with one
  // move sound, and the last word selects it. The last case moves to QUIT as well, yet BACK still
  // gives PAK_CANCEL.
  const Case cases[] = {
      {{BTN_2}, PAK_CANCEL, 0},                       // CANCEL is preselected
      {{0, BTN_DOWN, BTN_2}, PAK_QUIT, 1},            // down from CANCEL wraps to QUIT
      {{BTN_UP, BTN_ONE}, PAK_QUIT, 1},               // start selects too
      {{BTN_DOWN, BTN_DOWN, BTN_2}, PAK_CANCEL, 2},
      {{BTN_DOWN, BTN_3}, PAK_CANCEL, 1},             // BACK always means CANCEL
  };
  for (const Case& c : cases) {
    g_words.assign(c.words.begin(), c.words.end());
    // Restarted for each case, since the 50-frame stop in nextwords would otherwise count over the
    // whole table.
    g_frames = 0;
    const int m = moves(), s = selects();
    EXPECT_EQ(PAK_quitpanel(-1, 0), c.result);
    EXPECT_EQ(moves() - m, c.moves);
    EXPECT_EQ(selects() - s, 2) << "as it opens and as it closes";
  }
}

// The handlers are called from inside a frame, as a pointer event would arrive while the loop
// runs. Id 21 is the QUIT button and 22 is CANCEL.
TEST_F(Quit, ThePointerHoversAndClicksTheButtons) {
  g_words = {0, 0, 0};
  g_onframe = [](int frame) {
    if (frame == 1) PAK_quithover(21, 0, nullptr);  // onto QUIT
    if (frame == 2) {
      EXPECT_EQ(PAK_quitselection(), PAK_QUIT);
      PAK_quitclick(22, 0, nullptr);  // a click on CANCEL
    }
  };
  EXPECT_EQ(PAK_quitpanel(0, 0), PAK_CANCEL);
  EXPECT_EQ(g_frames, 2) << "the click ends the loop";
  // The hover onto QUIT makes the one move sound; the click that goes to CANCEL adds none.
  EXPECT_EQ(moves(), 1);
}

TEST_F(Quit, QuitEndsTheGameCancelGoesOn) {
  g_words = {BTN_DOWN, BTN_2};
  EXPECT_EQ(PAK_confirmquit(), 1);
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
  // The first answer left APP_QUITTING behind, so the request is set up again before the second
  // question.
  appstatus = APP_CLOSEREQUESTED;
  g_words = {BTN_3};
  g_frames = 0;
  EXPECT_EQ(PAK_confirmquit(), 0);
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
}

TEST_F(Quit, ThePanelNamesWhatIsUnsaved) {
  // The scripted No ends every question of this test the same way, so the state can be built up
  // step by step and just the wording changes.
  g_scripted = 1;
  // The box text is the panel's used lines joined with " / ". With nothing unsaved the one line
  // equals the title, so it appears twice.
  PAK_confirmquit();
  EXPECT_EQ(g_asked, "QUIT THE GAME?: QUIT THE GAME?");
  PROF_new();
  PAK_confirmquit();
  EXPECT_EQ(g_asked, "QUIT THE GAME?: YOU MAY HAVE UNSAVED  / PLAYBOOK PROFILE DATA. / ARE YOU SURE YOU WANT TO QUIT?");
  // The season needs its record marked with the magic number and statmode set to be named.
  seasonrec.magic = SEAS_SEASONMAGIC;
  statmode = 1;
  PAK_confirmquit();
  EXPECT_EQ(g_asked, "QUIT THE GAME?: YOU MAY HAVE UNSAVED  / SEASON INFORMATION / AND PLAYBOOK PROFILE DATA. / "
                     "ARE YOU SURE YOU WANT TO QUIT?");
  // Two kinds: the panel names neither, nor the profile.
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
  PAK_confirmquit();
  EXPECT_EQ(g_asked, "QUIT THE GAME?: YOU MAY HAVE UNSAVED  / DATA FILE INFORMATION. / ARE YOU SURE YOU WANT TO QUIT?");
  EXPECT_EQ(appstatus.load(), APP_RUNNING);
}

// With no sprites and no answer, the request must neither be dropped nor taken as consent: the
// result is 0 and the status stays as it was.
TEST_F(Quit, WithoutTheSpritePackageTheRequestWaitsUnlessScripted) {
  prmUnloadPackages();
  EXPECT_EQ(PAK_confirmquit(), 0);
  EXPECT_EQ(appstatus.load(), APP_CLOSEREQUESTED) << "asked again on a later frame";
  EXPECT_EQ(g_frames, 0);
  // A scripted answer needs no drawing, so the same request now goes through.
  g_scripted = 0;
  EXPECT_EQ(PAK_confirmquit(), 1);
  EXPECT_EQ(appstatus.load(), APP_QUITTING);
  EXPECT_EQ(g_frames, 0) << "no panel was shown";
  EXPECT_EQ(PAK_quitpanel(-1, 0), PAK_CANCEL) << "the panel itself cannot show";
}

TEST_F(Quit, AScriptedAnswerIsTakenAfterThePanelsFirstFrame) {
  g_scripted = 0;
  // Two words are queued, but the frame count of 1 shows that the answer ended the panel before
  // the second was read.
  g_words = {0, 0};
  EXPECT_EQ(PAK_confirmquit(), 1);
  EXPECT_EQ(g_frames, 1);
}

// The frame callback calls back into PAK_confirmquit while the panel is open. The inner call
// returns 1 without opening a second panel, and the outer one goes on to its own result: the
// select on the next frame takes the preselected CANCEL.
TEST_F(Quit, ThePanelsOwnFramesAreAnsweredQuit) {
  g_words = {0, BTN_2};
  g_onframe = [](int frame) {
    if (frame == 1) {
      EXPECT_EQ(PAK_confirmquit(), 1) << "re-entered from a frame of the panel";
    }
  };
  EXPECT_EQ(PAK_confirmquit(), 0);
}

// The words are empty, so no button ends this panel; the loop has to notice the changed status by
// itself, in the frame where it changed. Writing APP_RUNNING back on the way out would cancel the
// quit.
TEST_F(Quit, AProgramSetToQuitWhileThePanelIsUpEnds) {
  g_words = {0, 0, 0, 0};
  g_onframe = [](int frame) {
    if (frame == 2) APP_quit();  // a signal, or the run's last frame
  };
  EXPECT_EQ(PAK_confirmquit(), 1);
  EXPECT_EQ(appstatus.load(), APP_QUITTING) << "not set back to running";
  EXPECT_EQ(g_frames, 2);
}
