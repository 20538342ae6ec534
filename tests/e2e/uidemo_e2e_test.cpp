// The UI toolkit's test program run headless by an input script: the menu
// screen, the roster screen and the help pop-up against golden images, and
// what the screens reported along the way. The texts are drawn by the stand-in pictures with
// a font the program makes itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

// Keys by scan code: each pressed for one frame at the frame given.
struct Press {
  int frame;
  const char* key;
};
constexpr const char* kDown = "0xE050";
constexpr const char* kRight = "0xE04D";
constexpr const char* kPageDown = "0xE051";
constexpr const char* kEnter = "0x1C";
constexpr const char* kTab = "0x0F";
constexpr const char* kEscape = "0x01";
constexpr const char* kBackspace = "0x0E";
constexpr const char* kF1 = "0x3B";

// A key held down from one frame until it is let go at another.
struct Hold {
  int down, up;
  const char* key;
};

// The menu comes up at frame 8 of the run: the cursor goes to QUARTER, its
// option steps to 10 MIN, and the cursor passes over the disabled item to
// ROSTER.
const std::vector<Press> kMenu = {{12, kDown}, {16, kRight}, {20, kDown}};
// Then the roster: the grid moves and pages down to KELLY, TAB goes to the
// name field, which is edited to SMITH, and back to the grid.
const std::vector<Press> kRoster = {
    {24, kEnter},     {32, kDown},      {35, kDown},  {38, kPageDown}, {42, kEnter}, {46, kTab},
    {50, kBackspace}, {53, kBackspace}, {56, "0x1F"}, {59, "0x32"},    {62, "0x17"}, {65, "0x14"},
    {68, "0x23"},     {72, kEnter},     {75, kTab}};
// Back to the menu, and QUIT ends the program.
const std::vector<Press> kLeave = {{82, kEscape}, {90, kDown}, {94, kEnter}};

class UiDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tolvar-uidemo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/root";
    fs::create_directories(dir_ + "/config");
    fs::create_directories(dir_ + "/run");
    const std::string mkdata = std::string(TOLVAR_BINARY_DIR) + "/tools/mkdata/mkdata";
    ASSERT_EQ(std::system(("'" + mkdata + "' '" + root_ + "' > /dev/null").c_str()), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the program with the presses, at most `frames` frames, a
  // screenshot at frame `shot`; returns the exit status.
  int run(const std::vector<std::vector<Press>>& presses, int frames, int shot, const std::vector<Hold>& holds = {}) {
    std::string script;
    for (const Hold& h : holds)
      script += "frame " + std::to_string(h.down) + " key " + h.key + " down\nframe " + std::to_string(h.up) + " key " +
                h.key + " up\n";
    for (const auto& list : presses)
      for (const Press& p : list)
        script += "frame " + std::to_string(p.frame) + " key " + p.key + " down\nframe " +
                  std::to_string(p.frame + 1) + " key " + p.key + " up\n";
    std::ofstream(dir_ + "/script") << script;
    fs::remove_all(root_ + "/SNAPSHOT");
    const std::string command = "XDG_CONFIG_HOME='" + dir_ + "/config' XDG_RUNTIME_DIR='" + dir_ + "/run' '" +
                                TOLVAR_BINARY_DIR + "/uidemo' --headless --root '" + root_ + "' --frames " +
                                std::to_string(frames) + " --snapshot-at " + std::to_string(shot) + " --input '" +
                                dir_ + "/script' --log '" + dir_ + "/log' > '" + dir_ + "/output' 2>&1";
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string read(const std::string& path) const {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // The screens' reports, in order.
  std::vector<std::string> reports() const {
    std::vector<std::string> out;
    std::istringstream in(read(dir_ + "/log"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("uidemo ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }

  std::string shotcheck(const std::string& golden) const {
    std::string why;
    const auto shot = tgatest::read_tga_file(root_ + "/SNAPSHOT/tolv0001.tga", &why);
    if (!shot) return why;
    return tgatest::check_golden(golden, shot->image);
  }

  std::string dir_, root_;
};

}  // namespace

TEST_F(UiDemo, TheMenuScreenStepsAnOptionAndSkipsTheDisabledItem) {
  ASSERT_EQ(run({kMenu}, 30, 26), 0) << read(dir_ + "/output");
  EXPECT_EQ(shotcheck("uidemo_menu"), "");
  const std::vector<std::string> want = {"enter DEMOmenu", "menu code 14", "menu code 15", "QUARTER 10 MIN",
                                         "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
}

TEST_F(UiDemo, TheRosterScrollsTakesANameAndBackAndQuitEndTheProgram) {
  ASSERT_EQ(run({kMenu, kRoster, kLeave}, 200, 78), 0) << read(dir_ + "/output");
  EXPECT_EQ(shotcheck("uidemo_roster"), "");
  const std::vector<std::string> want = {
      "enter DEMOmenu",   "menu code 14",   "menu code 15",   "QUARTER 10 MIN",  "ROSTER",         "menu code 9",
      "menu code 13",     "exit DEMOmenu",  "enter DEMOroster", "roster code 14", "roster code 15", "player KELLY",
      "name SMITH",       "roster code 19", "roster code 13", "exit DEMOroster", "enter DEMOmenu", "menu code 14",
      "menu code 15",     "QUIT",           "menu code 9",    "menu code 13",    "exit DEMOmenu",  "end"};
  EXPECT_EQ(reports(), want);
  // QUIT ended the run long before the frame limit.
  const std::string log = read(dir_ + "/log");
  EXPECT_NE(log.find("exit 0"), std::string::npos);
}

// F1 is the help button: while it is held the menu's help for the keyboard
// is up; once it is let go the menu takes keys again.
TEST_F(UiDemo, TheHelpButtonShowsTheScreensHelpWhileItIsHeld) {
  ASSERT_EQ(run({{{26, kDown}, {30, kRight}}}, 36, 16, {{12, 22, kF1}}), 0) << read(dir_ + "/output");
  EXPECT_EQ(shotcheck("uidemo_help"), "");
  const std::vector<std::string> want = {"enter DEMOmenu", "menu code 14", "menu code 15", "menu code 18",
                                         "QUARTER 10 MIN", "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
}
