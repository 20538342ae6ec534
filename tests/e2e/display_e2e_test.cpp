// The displays of the programs: tolvpcl's front end drawn in software,
// headless and in a window, and the 3D-board library that no program finds
// (tolv3dfx binds its own board).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/walk.h"
#include "tests/support/tga.h"
#include "tests/support/xdisplay.h"

namespace {

namespace fs = std::filesystem;

using Display = e2e::ProgramTest;

// tolvpcl walked through its front end into a match and out: MAINmenu and
// GAMEsetup drawn in software (golden images), EXHIBITION, PLAY GAME and
// START into the match, and a close request confirmed there.
class SoftwareWalk : public e2e::ScriptedWalk {
 protected:
  void walk() {
    shot(56);            // MAINmenu
    press(60, kEnter);   // START GAME: EXHIBITION
    shot(135);           // GAMEsetup
    press(400, kSpace);  // PLAY GAME
    press(520, kRight);  // CONTROLLERselect: the keyboard plays for the home team
    press(560, kSpace);  // START
    script_ += "frame 900 close\n";
    script_ += "answer \"QUIT THE GAME?\" yes\n";
  }
};

TEST_F(SoftwareWalk, TheFrontEndIsDrawnInSoftwareIntoAMatchAndOutHeadless) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  walk();
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvpcl", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log),
                      {"winDDrawStart", "SWV_setmode", "winSetMode", "SWR_starttextures", "stateloop", "D3D_snapshot",
                       "D3D_snapshot", "GAME_start done", "PAK_confirmquit", "GAME_end", "shutdown", "winDDrawStop"},
                      &missing))
      << missing;
  const std::string text = read(log);
  EXPECT_EQ(text.find("FRAME NOT SHOWN"), std::string::npos) << text;
  EXPECT_EQ(text.find("SCREENSHOT NOT WRITTEN"), std::string::npos) << text;
  EXPECT_EQ(text.find("diag PIC_"), std::string::npos) << text;
  EXPECT_EQ(checkshot(root, 1, "tolvpcl_mainmenu"), "");
  EXPECT_EQ(checkshot(root, 2, "tolvpcl_gamesetup"), "");
}

// The largest difference of one 5-bit channel between two images of one
// size inside the columns [x0, x1) and rows [y0, y1) (-1 when the sizes
// differ).
int swwalkmaxdiff(const tgatest::Image& a, const tgatest::Image& b, int x0, int y0, int x1, int y1) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  int most = 0;
  for (int y = y0; y < std::min(y1, a.height); y++)
    for (int x = x0; x < std::min(x1, a.width); x++) {
      const std::size_t i = static_cast<std::size_t>(y * a.width + x);
      for (int shift : {0, 5, 10})
        most = std::max(most, std::abs(((a.pixels[i] >> shift) & 0x1F) - ((b.pixels[i] >> shift) & 0x1F)));
    }
  return most;
}

TEST_F(SoftwareWalk, AWindowShowsTheSameFrontEnd) {
  e2e::XDisplay x;
  if (!x.available()) GTEST_SKIP() << "no Xvfb";
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string log = dir + "/log";
  EXPECT_EQ(run("tolvpcl", {"--window", "--root", root, "--snapshot-at", "100", "--frames", "120", "--log", log},
                {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"}),
            0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"winDDrawStart", "SWV_setmode", "winSetMode", "stateloop", "winDDrawStop"},
                      &missing))
      << missing;
  // MAINmenu's panel as the headless run draws it. The backdrop behind it
  // changes colour with time, which in a window is the real clock's; and
  // the window's screen may have the other 16-bit layout (5-6-5 against
  // 5-5-5), whose shaded fills round their levels a little differently.
  std::string why;
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  const auto expected = tgatest::read_tga_file(tgatest::golden_path("tolvpcl_mainmenu"), &why);
  ASSERT_TRUE(shot && expected) << why;
  const int diff = swwalkmaxdiff(expected->image, shot->image, 100, 60, 540, 440);
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, 4);
}

TEST_F(Display, NoProgramFindsTheBoardLibrary) {
  // tolvd3d finds no board library and draws through Direct3D; tolv3dfx
  // binds its own board facade instead of looking for one.
  struct Case {
    const char* program;
    const char* backend;
    bool looks;
  };
  for (const Case& c : {Case{"tolvd3d", "RENDER BACK END 1, RENDERER KIND 3", true},
                        Case{"tolv3dfx", "RENDER BACK END 3, RENDERER KIND 1", false}}) {
    SCOPED_TRACE(c.program);
    const std::string log = dir + "/" + c.program + ".log";
    ASSERT_EQ(run(c.program, {"--headless", "--frames", "5", "--log", log}), 0) << output();
    const std::string text = read(log);
    const std::size_t absent = text.find("GLIDE_load - 3D BOARD LIBRARY NOT FOUND");
    const std::size_t backend = text.find(c.backend);
    EXPECT_NE(backend, std::string::npos) << text;
    if (c.looks) {
      EXPECT_NE(absent, std::string::npos) << text;
      EXPECT_LT(absent, backend);
    } else {
      EXPECT_EQ(absent, std::string::npos) << text;
      EXPECT_EQ(text.find("3D BOARD LIBRARY"), std::string::npos) << text;
    }
  }
}

}  // namespace
