// The Glide 3 program as a user starts it: back end 3 over its own layer
// and the board facade that draws through the software device, headless
// (front-end frames against golden images, and against what tolvd3d shows
// of the same frames) and in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"
#include "tests/support/xdisplay.h"

namespace {

using Glide3Program = e2e::ProgramTest;

// The grid animation in the top left corner runs with the screen's time;
// it is left out of comparisons between programs.
void glide3e2emaskgrid(tgatest::Image* i) {
  for (int y = 0; y < std::min(i->height, 70); y++)
    for (int x = 0; x < std::min(i->width, 100); x++) i->pixels[static_cast<std::size_t>(y * i->width + x)] = 0;
}

// The largest difference of one 5-bit channel between two images of one
// size (-1 when the sizes differ).
int glide3e2emaxdiff(const tgatest::Image& a, const tgatest::Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  int most = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i++)
    for (int shift : {0, 5, 10}) {
      const int ca = (a.pixels[i] >> shift) & 0x1F, cb = (b.pixels[i] >> shift) & 0x1F;
      most = std::max(most, std::abs(ca - cb));
    }
  return most;
}

TEST_F(Glide3Program, FrontEndFramesComeThroughTheBoardLayerAsTolvd3dShowsThem) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  struct Shot {
    int frame;
    const char* golden;  // this program's picture
    const char* d3d;     // tolvd3d's picture of the same screen
  };
  // MAINmenu; then START GAME: EXHIBITION into GAMEsetup.
  const std::string enter = std::string("frame 60 key ") + kEnter + " down\nframe 61 key " + kEnter + " up\n";
  const std::string scripts[] = {"", enter};
  const Shot plan[] = {{56, "tolv3dfx_mainmenu", "frontend_mainmenu"}, {135, "tolv3dfx_gamesetup", "frontend_gamesetup"}};
  for (std::size_t i = 0; i < std::size(plan); i++) {
    const Shot& s = plan[i];
    SCOPED_TRACE(s.golden);
    std::filesystem::remove_all(root + "/SNAPSHOT");
    const std::string log = dir + "/log" + std::to_string(i);
    const std::string frame = std::to_string(s.frame);
    ASSERT_EQ(run("tolv3dfx", {"--headless", "--root", root, "--frames", std::to_string(s.frame + 4), "--snapshot-at",
                               frame, "--input", write("script" + std::to_string(i), scripts[i]), "--log", log}),
              0)
        << output();
    const std::string text = read(log);
    // The start-up names back end 3, bound to the program's own board.
    EXPECT_NE(text.find("RENDER BACK END 3, RENDERER KIND 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("3D BOARD LIBRARY"), std::string::npos) << text;
    EXPECT_EQ(text.find("GLIDE3_draw"), std::string::npos) << text;
    std::string why;
    auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
    ASSERT_TRUE(shot) << why;
    EXPECT_EQ(tgatest::check_golden(s.golden, shot->image), "");
    // What tolvd3d shows of the same screen, but for rounding in the
    // board's 16-bit colour.
    auto d3d = tgatest::read_tga_file(tgatest::golden_path(s.d3d), &why);
    ASSERT_TRUE(d3d) << why;
    glide3e2emaskgrid(&shot->image);
    glide3e2emaskgrid(&d3d->image);
    const int most = glide3e2emaxdiff(d3d->image, shot->image);
    EXPECT_GE(most, 0);
    EXPECT_LE(most, 1);
  }
}

TEST_F(Glide3Program, RunsInAWindow) {
  e2e::XDisplay x;
  if (!x.available()) GTEST_SKIP() << "no Xvfb";
  const std::string log = dir + "/log";
  EXPECT_EQ(run("tolv3dfx", {"--window", "--frames", "20", "--log", log}, {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"}),
            0)
      << output();
  EXPECT_NE(read(log).find("RENDER BACK END 3, RENDERER KIND 1"), std::string::npos);
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"REND_init", "REND_setmode", "stateloop", "REND_shutdown"}, &missing)) << missing;
}

}  // namespace
