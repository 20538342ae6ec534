// The play-call screen on the display, headless, on the sample data's
// screen package, pictures and fonts: the play-calling test program runs a
// case through the game's start-up over the empty field view and is
// pictured (golden images) at a person's window in formation mode, at the
// offense in play mode with its thumbnails, flipped, and at practice set
// B. The state walk the log notes is the one the headless check walks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/testdirs.h"

namespace {

namespace fs = std::filesystem;

class PlaycallOnScreen : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  // A run of a case, pictured at a frame; "" when it ran to its end.
  std::string draw(const std::string& name, int snapshot) {
    fs::remove_all(root_ + "/SNAPSHOT");
    const std::vector<std::string> args = {"--draw", name, "--root", root_, "--frames", "600",
                                           "--snapshot-at", std::to_string(snapshot), "--log", dir + "/log"};
    const int rc = run("tests/playcalldemo/playcalldemo", args);
    if (rc != 0) return "exit " + std::to_string(rc) + ": " + output();
    return "";
  }
  std::string golden(const std::string& name) {
    std::string why;
    const auto image = tgatest::read_tga_file(root_ + "/SNAPSHOT/tolv0001.tga", &why);
    if (!image) return why;
    return tgatest::check_golden(name, image->image);
  }
  // The program's notes of the walk: "STATE at game frame N" lines.
  std::vector<std::string> walk() {
    std::vector<std::string> r;
    std::istringstream in(read(dir + "/log"));
    const std::regex note("playcalldemo (frame [0-9]+: .*) at game frame [0-9]+");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
      if (std::regex_search(s, m, note)) r.push_back(m[1].str());
    return r;
  }
  void nodiagnostics() {
    const std::string log = read(dir + "/log");
    for (const char* refused : {"diag PIC_", "diag FLIC", "diag FONT", "diag prm", "diag PCALL"})
      EXPECT_EQ(log.find(refused), std::string::npos) << refused << " in the log:\n" << log;
  }
  std::string root_;
};

TEST_F(PlaycallOnScreen, APersonsWindowInFormationMode) {
  ASSERT_EQ(draw("person-offense", 40), "");
  EXPECT_EQ(golden("playcall_formation"), "");
  nodiagnostics();
  // The walk on the screen is the headless one (two ticks a frame) the
  // test program's golden file holds.
  std::vector<std::string> headless;
  std::istringstream in(e2e::readfile(std::string(testdirs::source) + "/tests/golden/playcalldemo.txt"));
  const std::string prefix = "person-offense-constant ";
  for (std::string s; std::getline(in, s);)
    if (s.rfind(prefix, 0) == 0 && s.rfind(prefix + "frame 0:", 0) != 0) headless.push_back(s.substr(prefix.size()));
  ASSERT_FALSE(headless.empty());
  EXPECT_EQ(walk(), headless) << read(dir + "/log");
}

TEST_F(PlaycallOnScreen, TheOffenseInPlayModeFlipped) {
  ASSERT_EQ(draw("offense-flipped", 60), "");
  EXPECT_EQ(golden("playcall_flipped"), "");
  nodiagnostics();
}

TEST_F(PlaycallOnScreen, PracticeSetB) {
  ASSERT_EQ(draw("practice-2-setb", 40), "");
  EXPECT_EQ(golden("playcall_practice_setb"), "");
  nodiagnostics();
}

}  // namespace
