// The front end opens the newest roster file of the sample data at start,
// in a window and headless, and a damaged one ends in the game's own box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/xdisplay.h"

namespace {

using Rosters = e2e::ProgramTest;

const char* const kOpened = "ROSTER_loadnewest rostdata.dat date 07CF080F teams 126 players 1628 free agents 128";

bool noted(const std::vector<std::string>& steps, const std::string& step) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

TEST_F(Rosters, TheGeneratedFileOpensHeadlessAndInAWindow) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string log = dir + "/headless.log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "10", "--log", log}), 0) << output();
  EXPECT_TRUE(noted(steps(log), kOpened)) << read(log);
  // The window back end on a virtual X server, when the machine has one
  // (the program folder of the build holds the same data).
  e2e::XDisplay x;
  if (!x.available()) GTEST_SKIP() << "no Xvfb for the window run";
  const std::string window = dir + "/window.log";
  ASSERT_EQ(run("tolvd3d", {"--window", "--frames", "10", "--log", window},
                {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"}),
            0)
      << output();
  EXPECT_TRUE(noted(steps(window), kOpened)) << read(window);
}

TEST_F(Rosters, ANewerUserFileWinsAndADamagedOneIsSkipped) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  std::string image = read(root + "/rostdata.dat");
  // A copy dated a day later in the rosters folder, and a damaged one dated
  // later still.
  const std::size_t date = image.size() - 24;
  image[date] = 16;
  std::ofstream(root + "/rosters/ROSTNEW.DAT", std::ios::binary) << image;
  image[date + 1] = 9;
  image[36] = 7;  // team 0 numbered 7
  std::ofstream(root + "/rosters/ROSTBAD.DAT", std::ios::binary) << image;
  const std::string log = dir + "/run.log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", "12", "--log", log}), 0) << output();
  EXPECT_TRUE(noted(steps(log), "ROSTER_loadnewest ROSTNEW.DAT date 07CF0810 teams 126 players 1628 free agents 128"))
      << read(log);
}

TEST_F(Rosters, ADamagedRosterFileEndsInTheGamesErrorBox) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  std::string image = read(root + "/rostdata.dat");
  image.resize(image.size() - 10);
  std::ofstream(root + "/rostdata.dat", std::ios::binary | std::ios::trunc) << image;
  EXPECT_NE(run("tolvd3d", {"--headless", "--root", root, "--frames", "12"}), 0);
  // One box, saying what is wrong with the file (it is there: no "Unable
  // To Open File!" first).
  EXPECT_EQ(output().find("Unable To Open File!"), std::string::npos) << output();
  EXPECT_NE(output().find("The roster data file rostdata.dat is damaged ("), std::string::npos) << output();
  EXPECT_NE(output().find("No valid roster data file"), std::string::npos) << output();
}

}  // namespace
