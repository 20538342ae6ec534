// The UI toolkit's test program run headless by an input script: the menu
// screen (an option pop-up, a slider, a message box), the roster screen
// (with a pop-up panel) and the help pop-up against golden images, and what
// the screens reported along the way, by keyboard and by mouse. The texts
// are drawn by the stand-in pictures with a font the program makes itself.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/scankeys.h"

namespace {


// A key pressed for one frame at the frame given.
struct Press {
  int frame;
  const char* key;
};

// An input script.
class Script {
 public:
  Script& press(int frame, const char* key) { return hold(frame, frame + 1, key); }
  Script& presses(const std::vector<Press>& list) {
    for (const Press& p : list) press(p.frame, p.key);
    return *this;
  }
  // A key held down from one frame until it is let go at another.
  Script& hold(int down, int up, const char* key) {
    return line(down, std::string("key ") + key + " down").line(up, std::string("key ") + key + " up");
  }
  Script& mouse(int frame, int dx, int dy) {
    return line(frame, "mouse " + std::to_string(dx) + " " + std::to_string(dy));
  }
  // The left button pressed for one frame.
  Script& click(int frame) { return line(frame, "mousebutton 0 down").line(frame + 1, "mousebutton 0 up"); }
  Script& line(int frame, const std::string& what) {
    text_ += "frame " + std::to_string(frame) + " " + what + "\n";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The menu comes up at frame 8 of the run with the cursor on TEAM; its
// rows are TEAM, QUARTER, LOCKED (disabled, skipped), ROSTER, DIFFICULTY,
// SOUND and QUIT. First the cursor goes to QUARTER, its option steps to
// 10 MIN, and the cursor passes over the disabled item to ROSTER.
const std::vector<Press> kMenu = {{12, kDown}, {16, kRight}, {20, kDown}};
// Then the roster: the grid moves and pages down to KELLY, TAB goes to the
// name field, which is edited to SMITH, and back to the grid.
const std::vector<Press> kRoster = {
    {24, kEnter},     {32, kDown},      {35, kDown},  {38, kPageDown}, {42, kEnter}, {46, kTab},
    {50, kBackspace}, {53, kBackspace}, {56, "0x1F"}, {59, "0x32"},    {62, "0x17"}, {65, "0x14"},
    {68, "0x23"},     {72, kEnter},     {75, kTab}};
// Back to the menu (on ROSTER), down to QUIT, and YES (the message box's
// first button) ends the program.
const std::vector<Press> kLeave = {{82, kEscape}, {90, kDown}, {94, kDown}, {98, kDown}, {102, kEnter},
                                   {110, kEnter}};

class UiDemo : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }

  // Runs the program with the script, at most `frames` frames, a screenshot
  // at frame `shot`; returns the exit status.
  int run(const Script& script, int frames, int shot) {
    const std::string input = write("script", script.text());
    std::filesystem::remove_all(root_ + "/SNAPSHOT");
    return ProgramTest::run("uidemo", {"--headless", "--root", root_, "--frames", std::to_string(frames),
                                       "--snapshot-at", std::to_string(shot), "--input", input, "--log",
                                       dir + "/log"});
  }

  // The screens' reports, in order.
  std::vector<std::string> reports() {
    std::vector<std::string> out;
    std::istringstream in(read(dir + "/log"));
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

  std::string root_;
};

}  // namespace

TEST_F(UiDemo, TheMenuScreenStepsAnOptionAndSkipsTheDisabledItem) {
  ASSERT_EQ(run(Script().presses(kMenu), 30, 26), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_menu"), "");
  const std::vector<std::string> want = {"enter DEMOmenu", "menu code 14", "menu code 15", "QUARTER 10 MIN",
                                         "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
}

TEST_F(UiDemo, TheRosterScrollsTakesANameAndBackAndQuitEndTheProgram) {
  ASSERT_EQ(run(Script().presses(kMenu).presses(kRoster).presses(kLeave), 200, 78), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_roster"), "");
  const std::vector<std::string> want = {
      "enter DEMOmenu",   "menu code 14",   "menu code 15",   "QUARTER 10 MIN",  "ROSTER",         "menu code 9",
      "menu code 13",     "exit DEMOmenu",  "enter DEMOroster", "roster code 14", "roster code 15", "player KELLY",
      "name SMITH",       "roster code 19", "roster code 13", "exit DEMOroster", "enter DEMOmenu", "menu code 14",
      "menu code 15",     "QUIT",           "quit YES",       "menu code 13",    "exit DEMOmenu",  "end"};
  EXPECT_EQ(reports(), want);
  // QUIT ended the run long before the frame limit.
  EXPECT_NE(read(dir + "/log").find("exit 0"), std::string::npos);
}

// F1 is the help button: while it is held the menu's help for the keyboard
// is up; once it is let go the menu takes keys again.
TEST_F(UiDemo, TheHelpButtonShowsTheScreensHelpWhileItIsHeld) {
  ASSERT_EQ(run(Script().press(26, kDown).press(30, kRight).hold(12, 22, kF1), 36, 16), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_help"), "");
  const std::vector<std::string> want = {"enter DEMOmenu", "menu code 14", "menu code 15", "menu code 18",
                                         "QUARTER 10 MIN", "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
}

// By keyboard: select on DIFFICULTY lists its options in a pop-up over the
// menu with the current one (NORMAL) on the row; down and select choose
// HARD. On SOUND right and left step the slider (7 at the start). Select
// on QUIT asks in a message box: down and select answer NO and the menu
// goes on; the second time select answers YES.
TEST_F(UiDemo, TheKeyboardWorksTheOptionPopUpTheSliderAndTheMessageBox) {
  Script script;
  script.presses({{12, kDown}, {16, kDown}, {20, kDown}, {24, kEnter}, {34, kDown}, {38, kEnter}})
      .presses({{44, kDown}, {48, kRight}, {52, kRight}, {56, kRight}, {60, kRight}, {64, kLeft}})
      .presses({{68, kDown}, {72, kEnter}, {84, kDown}, {88, kEnter}, {94, kEnter}, {100, kEnter}});
  ASSERT_EQ(run(script, 130, 30), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_options"), "");
  const std::vector<std::string> want = {
      "enter DEMOmenu", "menu code 14", "menu code 15", "DIFFICULTY HARD", "SOUND 8",       "SOUND 9",
      "SOUND 10",       "SOUND 9",      "QUIT",         "quit NO",         "QUIT",          "quit YES",
      "menu code 13",   "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
  // The same run shows the message box while it asks (the slider stopped at
  // its end: the fourth right changed nothing).
  ASSERT_EQ(run(script, 130, 80), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_msgbox"), "");
  EXPECT_EQ(reports(), want);
}

// SPACE on the roster asks whether to release the player under the cursor
// in a pop-up panel of three buttons, NO first: down and select answer
// CANCEL; BACK closes it unanswered; up and select answer YES. The grid has
// the keys again after each.
TEST_F(UiDemo, ThePopUpPanelAsksAboutThePlayerUnderTheCursor) {
  Script script;
  script.presses({{12, kDown}, {16, kDown}, {24, kEnter}, {32, kSpace}, {44, kDown}, {48, kEnter}})
      .presses({{54, kDown}, {58, kSpace}, {62, kEscape}, {68, kDown}, {72, kSpace}, {76, kUp}, {80, kEnter}})
      .presses({{86, kEnter}, {92, kEscape}});
  ASSERT_EQ(run(script, 110, 40), 0) << output();
  EXPECT_EQ(shotcheck("uidemo_release"), "");
  const std::vector<std::string> want = {
      "enter DEMOmenu",      "menu code 14",         "menu code 15",  "ROSTER",          "menu code 9",
      "menu code 13",        "exit DEMOmenu",        "enter DEMOroster", "roster code 14", "roster code 15",
      "ask release ADAMS",   "release ADAMS CANCEL", "ask release BAKER", "release BAKER BACK",
      "ask release CLARK",   "release CLARK YES",    "player CLARK",  "roster code 19",  "roster code 13",
      "exit DEMOroster",     "enter DEMOmenu",       "menu code 14",  "menu code 15",    "exit DEMOmenu",
      "end"};
  EXPECT_EQ(reports(), want);
}

// By mouse. The pointer starts at the middle of the screen (320, 240) and
// shows on its first movement; a movement of the script is halved on the
// screen, and one that follows a second or more without the mouse moving
// is spread over that time, so a small first movement wakes the mouse and
// the others follow closely. Onto DIFFICULTY and click: the pop-up opens
// with NORMAL on that row; two rows down (PRO) and click. Onto the
// slider's knob (at 7), press and drag it left, and let go. Onto QUIT and
// click; the message box has a pointer of its own, from the middle again:
// onto NO and click, then QUIT again and onto YES and click.
TEST_F(UiDemo, TheMouseWorksTheOptionPopUpTheSliderAndTheMessageBox) {
  Script script;
  script.mouse(10, 1, 0).mouse(12, 0, 60).click(14).mouse(20, 0, 120).click(24);
  script.mouse(30, 264, -60).line(34, "mousebutton 0 down").mouse(36, -40, 0).mouse(38, -40, 0).mouse(40, -58, 0);
  script.line(42, "mousebutton 0 up").mouse(46, -264, 60).click(50).mouse(56, 180, 116).click(60);
  script.click(66).mouse(72, -180, 116).click(76);
  ASSERT_EQ(run(script, 100, 58), 0) << output();
  const std::vector<std::string> want = {"enter DEMOmenu", "menu code 14", "menu code 15", "DIFFICULTY PRO",
                                         "SOUND 6",        "SOUND 5",      "SOUND 4",      "SOUND 1",
                                         "QUIT",           "quit NO",      "QUIT",         "quit YES",
                                         "menu code 13",   "exit DEMOmenu", "end"};
  EXPECT_EQ(reports(), want);
}

// The pop-up panel by mouse: moving onto CANCEL makes it current and a
// click chooses it; BACK then leaves the roster.
TEST_F(UiDemo, TheMouseChoosesAPopUpPanelButton) {
  Script script;
  script.presses({{12, kDown}, {16, kDown}, {24, kEnter}, {32, kSpace}});
  script.mouse(36, 1, 0).mouse(38, 240, 116).click(42).press(50, kEscape);
  ASSERT_EQ(run(script, 70, 66), 0) << output();
  const std::vector<std::string> want = {
      "enter DEMOmenu", "menu code 14",      "menu code 15",         "ROSTER",         "menu code 9",
      "menu code 13",   "exit DEMOmenu",     "enter DEMOroster",     "roster code 14", "roster code 15",
      "ask release ADAMS", "release ADAMS CANCEL", "roster code 19", "roster code 13", "exit DEMOroster",
      "enter DEMOmenu", "menu code 14",      "menu code 15",         "exit DEMOmenu",  "end"};
  EXPECT_EQ(reports(), want);
}
