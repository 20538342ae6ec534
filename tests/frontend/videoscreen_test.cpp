// TOLVAR 101 on a screen run, with the disc prompt's answers scripted:
// without the video disc, cancelling its prompt asks for the data disc
// until it is back and leaves the screen on the third frame; with the disc
// the screen stays and shows its picture object.
#include "frontend/videoscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/cinema.h"
#include "core/files/io.h"
#include "frontend/videolib.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

struct VlibScreenAsk {
  std::vector<std::string> asked;
  std::vector<int> answers;
  std::function<void(std::size_t)> before;  // runs before answer n is given
};
VlibScreenAsk* vlibscreenask = nullptr;

int vlibscreenanswer(const char* line1, const char* line2) {
  vlibscreenask->asked.push_back(std::string(line1) + " / " + line2);
  const std::size_t n = vlibscreenask->asked.size() - 1;
  if (vlibscreenask->before) vlibscreenask->before(n);
  return n < vlibscreenask->answers.size() ? vlibscreenask->answers[n] : 0;
}

void vlibscreenrootenter(void*) {}

class VideoLibraryScreen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    screen.up();
    uitest::setupslots();
    PTR_shutdown();
    vlibscreenask = &ask;
    CINEMA_setdiscquestion(vlibscreenanswer);
  }
  void TearDown() override {
    if (SCR_manager()) SCR_end();
    CINEMA_setdiscquestion(nullptr);
    vlibscreenask = nullptr;
    screen.down();
    slotcount = 0;
    FilesTest::TearDown();
  }

  // Starts a run under a root screen and pushes the library; returns the
  // frames stepped until the library is left (or `limit`).
  int run(int limit) {
    EXPECT_NE(SCR_begin(nullptr, screen.layer, &rootscreen, 80, 2048, 20), nullptr);
    SCR_push(&VIDEOlibrary);
    bool entered = false;
    int frames = 0;
    for (int i = 0; i < limit; i++) {
      SCR_step();
      uitest::clearslots();
      if (SCR_current() == &VIDEOlibrary && SCR_state() == SCRS_RUN) entered = true;
      if (entered) frames++;
      if (entered && SCR_current() != &VIDEOlibrary) break;
    }
    return frames;
  }

  screentest::Screen screen;
  VlibScreenAsk ask;
  ScreenDesc rootscreen{vlibscreenrootenter, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  const std::string cd1 = "PLEASE INSERT TOLVAR 99 / CD #1", cd2 = "PLEASE INSERT TOLVAR 99 / CD #2";
};

TEST_F(VideoLibraryScreen, CancellingTheVideoDiscAsksForTheDataDiscAndLeaves) {
  struct Case {
    const char* name;
    bool datadisc;  // the data disc is in at the start
    std::vector<int> answers;
    std::vector<std::string> asked;
  } cases[] = {
      {"the data disc is in: no question for it", true, {0}, {cd2}},
      // The data disc prompt offers no way out: it repeats until the disc
      // is back (put in before the third answer, a RETRY).
      {"the data disc comes back", false, {0, 0, 1}, {cd2, cd1, cd1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ask = VlibScreenAsk{};
    ask.answers = c.answers;
    std::filesystem::remove_all(root / "Tolvar99_2");
    if (!c.datadisc) {
      std::filesystem::remove_all(root / "TOLVAR99");
      ask.before = [this](std::size_t n) {
        if (n == 2) std::filesystem::create_directories(root / "TOLVAR99");
      };
    }
    plat::files_reset();
    const int frames = run(40);
    EXPECT_EQ(ask.asked, c.asked);
    EXPECT_EQ(SCR_current(), &rootscreen) << "the library is left";
    EXPECT_LE(frames, 4) << "the countdown pops it on the third frame";
    EXPECT_GE(IO_finddisc(IO_DISCLABEL), 0);
    SCR_end();
  }
}

TEST_F(VideoLibraryScreen, WithTheVideoDiscTheScreenStaysAndShowsItsPicture) {
  std::filesystem::create_directories(root / "Tolvar99_2" / "UNIV" / "scouting");
  plat::files_reset();
  run(20);
  EXPECT_TRUE(ask.asked.empty());
  ASSERT_EQ(SCR_current(), &VIDEOlibrary);
  const VideoScreenState s = VLIB_state();
  EXPECT_FALSE(s.playing);
  EXPECT_TRUE(s.picture);
  EXPECT_TRUE(s.playimage);
  EXPECT_EQ(s.lit, -1);
  // The caption and the transport images are in their node slots.
  EXPECT_NE(SCR_slot(VLIB_PICTURESLOT), nullptr);
  for (int i = 0; i < VLIB_BUTTONSLOTS; i++) EXPECT_NE(SCR_slot(VLIB_FIRSTBUTTONSLOT + i), nullptr) << i;
  SCR_end();
}

TEST(VideoLibraryButtons, EachButtonShowsItsSlotAndThePlayButtonFollowsItsImage) {
  struct Case {
    int button;
    bool playimage;
    int slot;
  } cases[] = {{1, true, -1}, {2, true, 39}, {3, true, 36}, {4, true, 37}, {5, true, 38},
               {6, true, VLIB_PLAYSLOT}, {6, false, VLIB_PLAYINGSLOT}, {7, false, 35}, {8, true, -1}};
  for (const Case& c : cases) EXPECT_EQ(VLIB_buttonslot(c.button, c.playimage), c.slot) << c.button;
  // Each slot's sprite: the play pair in slots 40 and 41.
  EXPECT_EQ(VLIB_BUTTONSPRITES[VLIB_PLAYSLOT - VLIB_FIRSTBUTTONSLOT], VLIB_PLAYSPRITE);
  EXPECT_EQ(VLIB_BUTTONSPRITES[VLIB_PLAYINGSLOT - VLIB_FIRSTBUTTONSLOT], VLIB_PLAYINGSPRITE);
  EXPECT_EQ(VLIB_BUTTONSPRITES[0], 278);
}

}  // namespace
