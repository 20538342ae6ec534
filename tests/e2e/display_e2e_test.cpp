// The displays of the programs: tolvpcl's plain surfaces, headless and in
// a window, and the 3D-board library that no program finds (tolv3dfx binds
// its own board).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/xdisplay.h"

namespace {

namespace fs = std::filesystem;

using Display = e2e::ProgramTest;

TEST_F(Display, TheSoftwareProgramShowsFramesFromItsSurfacesHeadless) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvpcl", {"--headless", "--root", root, "--frames", "60", "--snapshot-at", "40", "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"winDDrawStart", "SWV_setmode", "winSetMode", "stateloop", "winDDrawStop"},
                      &missing))
      << missing;
  const std::string text = read(log);
  EXPECT_EQ(text.find("FRAME NOT SHOWN"), std::string::npos) << text;
  EXPECT_EQ(text.find("LOCKED SURFACE LOST"), std::string::npos);
  // Frame 40 as shown: the root view's background and the overlay line.
  std::string why;
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("tolvpcl_frame40", shot->image), "");
}

TEST_F(Display, TheSoftwareProgramRunsInAWindow) {
  e2e::XDisplay x;
  if (!x.available()) GTEST_SKIP() << "no Xvfb";
  const std::string log = dir + "/log";
  EXPECT_EQ(run("tolvpcl", {"--window", "--frames", "20", "--log", log}, {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"}),
            0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"winDDrawStart", "SWV_setmode", "winSetMode", "stateloop", "winDDrawStop"},
                      &missing))
      << missing;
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
