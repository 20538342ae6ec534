// Practice from the main menu in a whole run on the sample data: GAME MODE
// PRACTICE and START GAME open PRACTICEmenu, START PRACTICE goes on to the
// practice controller choice, and the practice match starts on the
// practice field with one team against itself; the run quits with 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs.h"

namespace {

std::string pracpress(int frame, const char* key) {
  return "frame " + std::to_string(frame) + " key " + key + " down\nframe " + std::to_string(frame + 1) + " key " +
         key + " up\n";
}

class PracticeRun : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  std::string root_;
};

TEST_F(PracticeRun, PracticeFromTheMainMenuStartsAPracticeMatch) {
  std::string script;
  int f = 60;
  script += pracpress(f += 8, "0xE050");  // GAME MODE
  for (int i = 0; i < 6; i++) script += pracpress(f += 8, "0xE04D");  // to PRACTICE
  script += pracpress(f += 8, "0xE048");  // START GAME
  script += pracpress(f += 10, "0x1C");
  script += pracpress(f += 40, "0x1C");   // START PRACTICE
  script += pracpress(f += 60, "0xE04B");  // the keyboard to the team's column
  script += pracpress(f += 20, "0x39");    // start
  script += "frame " + std::to_string(f + 900) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root_, "--frames", "4000", "--input", write("script", script),
                            "--log", dir + "/log"}),
            0)
      << output();
  const std::string log = read(dir + "/log");
  EXPECT_NE(log.find("PRACTICEmenu START PRACTICE"), std::string::npos) << log;
  EXPECT_NE(log.find("stadium 120"), std::string::npos) << log;
}

}  // namespace
