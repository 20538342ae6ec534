// The playoff tree end to end, headless, by input script on the sample
// data, reached as a user reaches it: a season is started, PLAYweek
// simulates it through the regular season and on into the playoffs, TEAM
// SELECT flags every team, and PLAY WEEK's first marked game goes through
// the controller selection, whose confirmation in a playoff week pushes
// PLAYOFFtree. Its picture is taken in weeks 18 and 20 (golden images);
// BACK returns through the controller selection and PLAYweek to the week
// menu, and the quit confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class ShPlayoffTree : public e2e::ProgramTest {
 protected:
  std::string script_;
  int frame_ = 60;
  void press(const char* key, int wait = 10) {
    script_ += "frame " + std::to_string(frame_) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(frame_ + 1) + " key " + key + " up\n";
    frame_ += wait;
  }
  void shot() {
    script_ += "frame " + std::to_string(frame_) + " key 0x2E down alt\n";
    frame_ += 10;
  }
  // On PLAYweek showing the current week without marked games: START
  // and YES over "SIMULATE ALL GAMES?" (NO is preselected).
  void simulate(int wait) {
    press(kSpace, 40);
    press(kUp, 20);
    press(kEnter, wait);
  }
  // From the week menu (cursor on TEAM SELECT): every row toggled.
  void toggleall() {
    press(kEnter, 60);
    for (int i = 0; i < 30; i++) {
      press(kEnter, 6);
      press(kDown, 6);
    }
    press(kEscape, 50);
  }
  // From the week menu: PLAY WEEK, START on the first marked game, START
  // on the controller selection; the tree's picture, and BACK to the menu.
  void tree() {
    press(kSpace, 60);
    press(kSpace, 200);
    press(kSpace, 200);
    shot();
    press(kEscape, 60);
    press(kEscape, 60);
    press(kEscape, 60);
  }
};

TEST_F(ShPlayoffTree, ShowsTheReachedPlayoffWeeks) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: GAME MODE to SEASON, START GAME, YES to the official rosters.
  press(kDown);
  press(kRight);
  press(kUp);
  press(kEnter, 60);
  press(kEnter, 110);
  // PLAYweek: every game through week 17 of the schedule, then week 17
  // (the wildcard round).
  press(kSpace, 60);
  for (int i = 0; i < 16; i++) press(kRight);
  simulate(300);
  press(kRight);
  simulate(200);
  press(kEscape, 50);
  toggleall();  // every team flagged
  tree();       // week 18
  toggleall();  // none flagged: weeks 18 and 19 simulated
  press(kSpace, 60);
  simulate(200);
  press(kRight);
  simulate(200);
  press(kEscape, 50);
  toggleall();
  tree();  // week 20
  press(kEscape, 50);
  press(kEscape, 50);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  const char* goldens[] = {"league_playofftree18", "league_playofftree20"};
  for (std::size_t i = 0; i < 2; i++) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/SNAPSHOT/tolv%04zu.tga", root.c_str(), i + 1);
    std::string why;
    const auto image = tgatest::read_tga_file(name, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
  }
}

}  // namespace
