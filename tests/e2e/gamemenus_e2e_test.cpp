// The main menu's configuration and practice screens in whole runs on the
// sample data, each quitting with 0:
// - from SYSTEM SETTINGS the controller list opens KEYBOARDconfigure for
//   player 1, a key row takes a new key, leaving stores it, and the
//   settings file the run writes holds the binding;
// - GAME MODE PRACTICE and START GAME open PRACTICEmenu, START PRACTICE
//   goes on to the practice controller choice, and the practice match
//   starts on the practice field with one team against itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs.h"

namespace {

// USET's body in the settings file (the store header, AREC, ROST and CREA
// with their headers, then USET's header), and in it the first controller
// entry's configuration.
constexpr std::size_t kCfgUset = 12 + (12 + 252) + (12 + 5208) + (12 + 6912) + 12;
constexpr std::size_t kCfgEntry = kCfgUset + 68 + 128;

std::string cfgpress(int frame, const char* key) {
  return "frame " + std::to_string(frame) + " key " + key + " down\nframe " + std::to_string(frame + 1) + " key " +
         key + " up\n";
}

class GameMenusRun : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  std::string root_;
};

TEST_F(GameMenusRun, KeyboardConfigureRebindsAKeyAndTheSettingsFileHoldsIt) {
  std::string script;
  int f = 60;
  for (int i = 0; i < 12; i++) script += cfgpress(f += 8, "0xE050");  // down to SYSTEM SETTINGS
  script += cfgpress(f += 10, "0x1C");
  script += cfgpress(f += 30, "0x1C");  // CONFIGURE CONTROLLER: the keyboard
  script += cfgpress(f += 30, "0x1C");
  script += cfgpress(f += 30, "0xE050");
  script += cfgpress(f += 8, "0xE050");  // the first key row
  script += cfgpress(f += 10, "0x1C");
  script += cfgpress(f += 20, "0x2D");  // X
  script += cfgpress(f += 20, "0x01");  // back: stored
  script += "frame " + std::to_string(f + 60) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root_, "--frames", "3000", "--input", write("script", script),
                            "--log", dir + "/log"}),
            0)
      << output();
  const std::string log = read(dir + "/log");
  EXPECT_NE(log.find("KEYBOARDconfigure player 1"), std::string::npos) << log;
  EXPECT_NE(log.find("KEYBOARDconfigure row 0 key 0x2D"), std::string::npos) << log;
  EXPECT_NE(log.find("KEYBOARDconfigure stored"), std::string::npos) << log;
  const std::string file = read(root_ + "/save/TOLV99 SETTINGS");
  ASSERT_EQ(file.size(), 20926u);
  // Binding 8 of slot 0: source 0 (a key), bit 0x2D.
  const std::size_t at = kCfgEntry + 8 * 12;
  EXPECT_EQ(static_cast<unsigned char>(file[at]), 0);
  EXPECT_EQ(static_cast<unsigned char>(file[at + 4]), 0x2D);
  EXPECT_EQ(file.substr(kCfgUset + 68, 8).find('\0') != 0, true) << "the device's name is stored";
}

TEST_F(GameMenusRun, PracticeFromTheMainMenuStartsAPracticeMatch) {
  std::string script;
  int f = 60;
  script += cfgpress(f += 8, "0xE050");  // GAME MODE
  for (int i = 0; i < 6; i++) script += cfgpress(f += 8, "0xE04D");  // to PRACTICE
  script += cfgpress(f += 8, "0xE048");  // START GAME
  script += cfgpress(f += 10, "0x1C");
  script += cfgpress(f += 40, "0x1C");   // START PRACTICE
  script += cfgpress(f += 60, "0xE04B");  // the keyboard to the team's column
  script += cfgpress(f += 20, "0x39");    // start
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
