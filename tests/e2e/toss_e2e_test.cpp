// The coin toss on the screen, headless: the toss test program runs a whole
// toss between computer captains over the empty field view, on the sample
// data's pictures and fonts, and is pictured at two steps (golden images):
// the call, with the coin in the air over HEADS and TAILS, and the
// winner's screen with its four choices and the wind arrow. With a damaged
// picture file the toss still runs to its outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class TossOnScreen : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  // A run to its end; with a frame, the screen of that frame is pictured.
  std::string runtoss(int snapshot = -1) {
    fs::remove_all(root_ + "/SNAPSHOT");
    std::vector<std::string> args = {"--root", root_, "--seed", "3", "--frames", "2000", "--log", dir + "/log"};
    if (snapshot >= 0) args.insert(args.end(), {"--snapshot-at", std::to_string(snapshot)});
    const int rc = run("tossdemo", args);
    if (rc != 0) return "exit " + std::to_string(rc) + ": " + output();
    return "";
  }
  std::string golden(const std::string& name) {
    std::string why;
    const auto image = tgatest::read_tga_file(root_ + "/SNAPSHOT/tolv0001.tga", &why);
    if (!image) return why;
    return tgatest::check_golden(name, image->image);
  }
  // The follower's steps the log noted, in order.
  std::vector<int> followersteps() {
    std::vector<int> r;
    std::istringstream in(read(dir + "/log"));
    const std::regex line("tossdemo follower ([0-9]+) frame [0-9]+");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
      if (std::regex_match(s, m, line)) r.push_back(std::stoi(m[1].str()));
    return r;
  }
  std::string root_;
};

TEST_F(TossOnScreen, TheCallAndTheWinnersChoiceArePictured) {
  ASSERT_EQ(runtoss(80), "");
  EXPECT_EQ(golden("toss_call"), "");
  ASSERT_EQ(runtoss(300), "");
  EXPECT_EQ(golden("toss_winner"), "");
  const std::string log = read(dir + "/log");
  for (const char* refused : {"diag PIC_", "diag FLIC", "diag FONT", "diag TOSSVIEW"})
    EXPECT_EQ(log.find(refused), std::string::npos) << refused << " in the log:\n" << log;
}

TEST_F(TossOnScreen, TheSceneRunsEveryStepInOrderAndPrintsOnlyTheOutcome) {
  ASSERT_EQ(runtoss(), "");
  EXPECT_TRUE(std::regex_match(output(), std::regex("kicking [01] endzone [01]\n"))) << output();
  const std::vector<int> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0};
  EXPECT_EQ(followersteps(), want);
}

TEST_F(TossOnScreen, WithADamagedPictureFileTheTossStillEnds) {
  fs::resize_file(root_ + "/ctpix.dat", 10);
  ASSERT_EQ(runtoss(80), "");
  EXPECT_TRUE(std::regex_match(output(), std::regex("kicking [01] endzone [01]\n"))) << output();
  EXPECT_NE(read(dir + "/log").find("diag TOSSVIEW - NO ctpix.dat"), std::string::npos);
}

}  // namespace
