// The video library end to end, headless, by input script: MAINmenu's
// TOLVAR 101 (golden image of the scouting list with the caption over the
// window and the transport buttons), the coverage types with their second
// menu (golden), a video played in the window, paused and played again
// with the on-screen buttons (goldens: the caption hidden, the lit button,
// the same frame twice while paused, the play button's second image), over
// the whole screen (golden), BACK twice stopping and forgetting it, then
// back through the menus to MAINmenu and QUIT. Without the video disc, the
// library's prompt cancelled leaves the user on MAINmenu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class VideoLibraryWalk : public e2e::ScriptedWalk {
 protected:
  void click(int frame) {
    script_ += "frame " + std::to_string(frame) + " mousebutton 0 down\n";
    script_ += "frame " + std::to_string(frame + 1) + " mousebutton 0 up\n";
  }
  void golden(const std::string& root, int n, const char* name) { EXPECT_EQ(checkshot(root, n, name), "") << name; }
};

TEST_F(VideoLibraryWalk, ListsPlaysInTheWindowAndFullScreenAndStops) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (int i = 0; i < 11; i++) press(60 + 6 * i, kDown);  // to TOLVAR 101
  press(140, kEnter);
  shot(220);                                              // the scouting videos
  press(230, kRight);                                     // HISTORY: the grid takes the keys
  press(240, kEscape);                                    // back to the category menu
  press(250, kRight);                                     // COVERAGE TYPES
  shot(290);
  press(300, kEnter);                                     // the first front plays
  script_ += "frame 320 pointer 194 428\n";                // onto the pause button: lit
  click(324);                                             // paused
  shot(336);
  shot(346);                                              // the same frame: still paused
  script_ += "frame 350 pointer 302 428\n";                // onto the play button
  click(352);                                             // plays on; its second image
  shot(360);
  press(370, "0x2A");                                     // LEFT SHIFT: the whole screen
  shot(420);
  press(430, kEscape);                                    // stop
  press(440, kEscape);                                    // forget: the grid has the keys again
  shot(450);
  press(460, kEscape);                                    // grid: to the second menu
  press(480, kEscape);                                    // second menu: gone
  press(500, kEscape);                                    // category menu: MAINmenu
  press(560, kEscape);                                    // QUIT
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing << "\n"
                                                                                           << read(log);
  golden(root, 1, "frontend_videolibrary");
  golden(root, 2, "frontend_videocoverage");
  golden(root, 3, "frontend_videopaused");
  golden(root, 4, "frontend_videopaused");
  golden(root, 5, "frontend_videowindow");
  golden(root, 6, "frontend_videofull");
  golden(root, 7, "frontend_videoforgotten");
}

TEST_F(VideoLibraryWalk, WithoutTheVideoDiscCancellingThePromptStaysOnTheMainMenu) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  std::filesystem::remove_all(std::filesystem::path(root) / "Tolvar99_2");
  for (int i = 0; i < 11; i++) press(60 + 6 * i, kDown);  // to TOLVAR 101
  press(140, kEnter);
  shot(170);                                              // the prompt for the video disc
  press(180, kEscape);                                    // cancelled
  shot(210);                                              // MAINmenu again
  press(220, kEscape);                                    // QUIT
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing << "\n"
                                                                                           << read(log);
  golden(root, 1, "frontend_videodiscprompt");
  golden(root, 2, "frontend_videonodisc");
}

}  // namespace
