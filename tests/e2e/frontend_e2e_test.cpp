// The front end's stand-in shows its screen from the sample data's screen
// package and fonts: the screenshot of a headless run against a golden
// image (a message box with three lines and two buttons, the cursor on the
// highlighted first button, a text field with its text, a box outline).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

using FrontEnd = e2e::ProgramTest;

TEST_F(FrontEnd, TheStandInDrawsItsScreenFromTheScreenPackage) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "30", "--snapshot-at", "20"}), 0) << output();
  std::string why;
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("frontend_standin", shot->image), "");
}

}  // namespace
