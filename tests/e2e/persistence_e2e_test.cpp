// The settings file and the quit confirmation in whole runs on the sample
// data: a close request answered QUIT ends the game in order with the
// settings file written; answered CANCEL the game goes on; options changed
// on the option screens of the toolkit's test program are in the file the
// run writes, and the next run of the game loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace {

// Where USET's body lies in the settings file: the store header, then the
// chunks AREC, ROST and CREA with their headers, then USET's header.
constexpr std::size_t kUset = 12 + (12 + 252) + (12 + 5208) + (12 + 6912) + 12;

class Persistence : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  int game(const std::string& script, int frames, int shot) {
    return run("tolvd3d", {"--headless", "--root", root_, "--frames", std::to_string(frames), "--snapshot-at",
                           std::to_string(shot), "--input", write("script", script), "--log", dir + "/log"});
  }
  std::string settingsfile() { return read(root_ + "/save/TOLV99 SETTINGS"); }
  int u16(const std::string& file, std::size_t at) {
    return static_cast<unsigned char>(file.at(at)) | static_cast<unsigned char>(file.at(at + 1)) << 8;
  }
  bool shot() const { return std::filesystem::exists(root_ + "/SNAPSHOT/tolv0001.tga"); }
  std::string root_;
};

// Keys by scan code, pressed for one frame.
std::string press(int frame, const char* key) {
  return "frame " + std::to_string(frame) + " key " + key + " down\nframe " + std::to_string(frame + 1) + " key " +
         key + " up\n";
}

TEST_F(Persistence, ACloseAnsweredQuitEndsTheGameWithTheSettingsWritten) {
  ASSERT_FALSE(std::filesystem::exists(root_ + "/save/TOLV99 SETTINGS"));
  ASSERT_EQ(game("frame 20 close\nanswer \"QUIT THE GAME?\" yes\n", 2000, 1500), 0) << output();
  EXPECT_FALSE(shot()) << "the game ended long before frame 1500";
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/log"),
                      {"PAK_loadsettingsfile", "stateloop", "PAK_confirmquit", "shutdown", "PAK_savesettingsfile",
                       "destroy"},
                      &missing))
      << missing;
  const std::string file = settingsfile();
  ASSERT_EQ(file.size(), 20926u);
  EXPECT_EQ(file.substr(0, 4), "TF98");
  EXPECT_EQ(file.substr(file.size() - 6), std::string("V2.09\0", 6));
  EXPECT_EQ(u16(file, kUset + 1), 300) << "the default quarter";
  EXPECT_NE(output().find("[QUIT THE GAME?] QUIT THE GAME? -> yes"), std::string::npos) << output();
}

TEST_F(Persistence, ACloseAnsweredCancelGoesOn) {
  ASSERT_EQ(game("frame 20 close\nanswer \"QUIT THE GAME?\" no\n", 60, 50), 0) << output();
  EXPECT_TRUE(shot()) << "frame 50 came after the question";
  EXPECT_EQ(settingsfile().size(), 20926u) << "written at the end of the run";
}

// A question nobody answers does not keep the program from ending: a
// signal, or the run's frame limit, ends it in order with the settings
// written.
TEST_F(Persistence, AnUnansweredCloseStillEndsOnASignalOrTheFrameLimit) {
  ASSERT_EQ(game("frame 20 close\nframe 40 signal TERM\n", 100, 90), 0) << output();
  EXPECT_EQ(settingsfile().size(), 20926u);
  EXPECT_FALSE(shot()) << "the signal ended the run at frame 40";
  std::filesystem::remove(root_ + "/save/TOLV99 SETTINGS");
  ASSERT_EQ(game("frame 20 close\n", 100, 90), 0) << output();
  EXPECT_TRUE(shot()) << "the question was up until the last frame";
  EXPECT_EQ(settingsfile().size(), 20926u);
}

// On the toolkit's test program: GAME OPTIONS (six rows down) steps the
// quarter length to 6 minutes and is left with BACK, which keeps it; SOUND
// OPTIONS steps the music up twice and is left with BACK, which drops it;
// then the window is closed and the question answered QUIT.
TEST_F(Persistence, OptionsChangedOnTheScreensAreWrittenAndLoadedByTheNextRun) {
  const char* down = "0xE050";
  std::string script;
  int f = 12;
  for (int i = 0; i < 6; i++, f += 4) script += press(f, down);
  script += press(f, "0x1C");      // GAME OPTIONS
  script += press(f += 12, "0xE04D");  // QTR LENGTH 6 MINUTES
  script += press(f += 6, "0x01");     // BACK
  script += press(f += 12, down);      // SOUND OPTIONS
  script += press(f += 4, "0x1C");
  script += press(f += 12, "0xE04D");
  script += press(f += 4, "0xE04D");
  script += press(f += 6, "0x01");
  script += "frame " + std::to_string(f + 12) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(run("uidemo", {"--headless", "--root", root_, "--frames", "400", "--input", write("script", script),
                           "--log", dir + "/log"}),
            0)
      << output();
  const std::string log = read(dir + "/log");
  EXPECT_NE(log.find("uidemo GAME OPTIONS"), std::string::npos) << log;
  EXPECT_NE(log.find("uidemo SOUND OPTIONS"), std::string::npos) << log;
  std::string file = settingsfile();
  ASSERT_EQ(file.size(), 20926u);
  EXPECT_EQ(u16(file, kUset + 1), 360) << "BACK keeps the game options";
  EXPECT_EQ(static_cast<unsigned char>(file[kUset + 11]), 70) << "BACK drops the sound changes";

  // The game loads the file and writes it back with the same options.
  ASSERT_EQ(game("frame 20 close\nanswer \"QUIT THE GAME?\" yes\n", 2000, 1500), 0) << output();
  file = settingsfile();
  EXPECT_EQ(u16(file, kUset + 1), 360);
}

// Counts the times `part` is in `text`.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

TEST_F(Persistence, ASettingsSaveThatFailsIsSaidOnStandardErrorAndTheOldFileIsKept) {
  const std::string quit = "frame 20 close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(game(quit, 2000, 1500), 0) << output();
  const std::string old = settingsfile();
  ASSERT_EQ(old.size(), 20926u);
  // The new file cannot be made: its temporary name is taken by a folder
  // (a read-only folder would do the same, but not for every user).
  std::filesystem::create_directory(root_ + "/save/.TOLV99 SETTINGS.new");
  ASSERT_EQ(game(quit, 2000, 1500), 0) << output();
  EXPECT_EQ(count(output(), "THE SETTINGS COULD NOT BE SAVED TO save/TOLV99 SETTINGS: THE NEW FILE COULD NOT BE MADE"),
            1)
      << output();
  EXPECT_NE(output().find("THE OLD FILE IS KEPT."), std::string::npos) << output();
  EXPECT_EQ(settingsfile(), old);
}

TEST_F(Persistence, ADamagedSettingsFileIsPutAsideAndTheDefaultsServe) {
  std::filesystem::create_directories(root_ + "/save");
  const std::string junk(300, 'x');
  write("junk", junk);
  std::filesystem::copy_file(dir + "/junk", root_ + "/save/TOLV99 SETTINGS");
  ASSERT_EQ(game("frame 20 close\nanswer \"QUIT THE GAME?\" yes\n", 2000, 1500), 0) << output();
  EXPECT_EQ(count(output(), "THE SETTINGS FILE save/TOLV99 SETTINGS IS DAMAGED; THE DEFAULT SETTINGS ARE USED. "
                            "IT WAS KEPT AS save/TOLV99 SETTINGS.damaged."),
            1)
      << output();
  EXPECT_EQ(read(root_ + "/save/TOLV99 SETTINGS.damaged"), junk);
  const std::string file = settingsfile();
  ASSERT_EQ(file.size(), 20926u);
  EXPECT_EQ(u16(file, kUset + 1), 300) << "the default quarter";
}

// A damaged profile found at start is put aside and said once; the next
// run starts quietly.
TEST_F(Persistence, ADamagedProfileIsPutAsideAndSaidOnce) {
  std::filesystem::create_directories(root_ + "/save");
  const std::string junk(500, 'p');
  write("junk", junk);
  std::filesystem::copy_file(dir + "/junk", root_ + "/save/JOE.PRO0");
  const std::string quit = "frame 20 close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(game(quit, 2000, 1500), 0) << output();
  EXPECT_EQ(count(output(), "THE PROFILE FILE save/JOE.PRO0 IS DAMAGED; IT IS LEFT OUT. "
                            "IT WAS KEPT AS save/JOE.damaged.PRO0."),
            1)
      << output();
  EXPECT_EQ(read(root_ + "/save/JOE.damaged.PRO0"), junk);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/save/JOE.PRO0"));
  ASSERT_EQ(game(quit, 2000, 1500), 0) << output();
  EXPECT_EQ(output().find("DAMAGED"), std::string::npos) << output();
}

}  // namespace

namespace {

// Every choice of the settings block that the game's own screens offer,
// changed in tolvd3d, survives a restart: MAINmenu's QTR LENGTH, then each
// GAMEoptions item stepped once away from its default (left for those
// that start on their last choice), left with BACK, and the game closed.
// The next run loads the file and writes the same choices back.
class Restart : public Persistence {};

struct Choice {
  const char* what;
  std::size_t offset;
  int value;  // after the script
};

TEST_F(Restart, EveryFrontEndChoiceOfTheSettingsBlockSurvivesARestart) {
  const char* down = "0xE050";
  const char* left = "0xE04B";
  const char* right = "0xE04D";
  std::string script;
  int f = 60;
  for (int i = 0; i < 3; i++) script += press(f += 10, down);  // QTR LENGTH
  for (int i = 0; i < 2; i++) script += press(f += 10, left);  // 5 minutes down to 3
  for (int i = 0; i < 2; i++) script += press(f += 10, down);  // GAME OPTIONS
  script += press(f += 10, "0x1C");
  f += 60;
  // quarter, skill, injuries, commentary, fatigue, pass mode, trade
  // deadline, player lock, keep configurations, salary cap
  const char* steps[] = {right, right, left, left, left, right, left, right, right, right};
  for (const char* key : steps) {
    script += press(f += 10, key);
    script += press(f += 10, down);
  }
  script += press(f += 20, "0x01");  // BACK keeps the options
  script += "frame " + std::to_string(f + 60) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(game(script, 2000, 1900), 0) << output();

  const Choice choices[] = {
      {"quarter length (GAMEoptions, one up from MAINmenu's 3 minutes)", 1, 240},
      {"skill", 4, 2},
      {"injuries", 5, 0},
      {"commentary", 6, 0},
      {"fatigue", 7, 0},
      {"salary cap", 8, 1},
      {"trade deadline", 9, 0},
      {"player lock", 10, 1},
      {"pass mode", 16, 1},
      {"keep configurations", 17, 1},
  };
  const auto check = [&](const char* run) {
    const std::string file = settingsfile();
    ASSERT_EQ(file.size(), 20926u) << run;
    for (const Choice& c : choices) {
      const int v = c.offset == 1 ? u16(file, kUset + 1) : static_cast<unsigned char>(file[kUset + c.offset]);
      EXPECT_EQ(v, c.value) << run << ": " << c.what;
    }
  };
  check("the run that changed them");
  // Restarted, the game takes them from the file and writes them back.
  ASSERT_EQ(game("frame 100 close\nanswer \"QUIT THE GAME?\" yes\n", 2000, 1900), 0) << output();
  check("the next run");
}

// MAINmenu's QTR LENGTH alone, the issue as a player met it: the next run
// shows the quarter length chosen before.
TEST_F(Restart, MainMenusQuarterLengthSurvivesARestart) {
  std::string script;
  int f = 60;
  for (int i = 0; i < 3; i++) script += press(f += 10, "0xE050");
  for (int i = 0; i < 4; i++) script += press(f += 10, "0xE04B");  // 1 minute
  script += "frame " + std::to_string(f + 30) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(game(script, 2000, 1900), 0) << output();
  EXPECT_EQ(u16(settingsfile(), kUset + 1), 60);
  ASSERT_EQ(game("frame 100 close\nanswer \"QUIT THE GAME?\" yes\n", 2000, 1900), 0) << output();
  EXPECT_EQ(u16(settingsfile(), kUset + 1), 60);
}

}  // namespace
