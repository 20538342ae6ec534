// The season's records and reports end to end, headless, by input script
// on the sample data: SEASON on the main menu; week 1 simulated from
// PLAYweek; the scouting report of a week-2 game opened by LEFT SHIFT
// (RATINGS, STATS, then POSITION on its QB group); the injury report and
// its next team; the player awards of week 1; back to the week menu,
// which closes the season, and the quit confirmation ends the program.
// A second walk plays a season through week 19 and opens PLAYER AWARDS on
// the final's week: the league MVP, then week 17's awards by LEFT. Each
// screen is a golden image.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

constexpr const char* kRecWalkLeftShift = "0x2A";

class RecordsWalk : public e2e::ScriptedWalk {
 protected:
  // A question with the second button preselected: the first one.
  void yes(int wait) {
    press(kUp, 20);
    press(kEnter, wait);
  }
};

TEST_F(RecordsWalk, ScoutingInjuriesAndAwardsOfASeason) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: GAME MODE to SEASON, START GAME, YES to the official rosters.
  press(kDown);
  press(kRight);
  press(kUp);
  press(kEnter, 60);
  press(kEnter, 110);
  // START opens PLAYweek; week 1 is simulated through.
  press(kSpace, 80);
  press(kSpace, 40);
  yes(400);
  shot("recwalk_afterweek1");
  press(kRight, 30);
  shot("recwalk_week2");
  press(kRecWalkLeftShift, 80);
  shot("recwalk_scoutratings");
  press(kDown, 20);  // MATCHUP: STATS
  press(kRight, 40);
  shot("recwalk_scoutstats");
  press(kUp, 20);  // VIEW: POSITION, its first group QB
  press(kRight, 40);
  shot("recwalk_scoutqb");
  press(kEscape, 60);  // PLAYweek
  press(kEscape, 60);  // the week menu, on TEAM SELECT
  for (int i = 0; i < 6; i++) press(kDown, 20);  // INJURY REPORT
  press(kEnter, 80);
  shot("recwalk_injuries");
  press(kRight, 60);  // the next team
  shot("recwalk_injuriesnext");
  press(kEscape, 60);
  press(kUp, 20);  // PLAYER AWARDS
  press(kEnter, 80);
  shot("recwalk_awards");
  press(kEscape, 60);
  const std::string log = dir + "/log";
  press(kEscape, 50);  // the week menu closes the season
  press(kEscape, 50);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  checkgoldens(root);
}

TEST_F(RecordsWalk, TheLeagueMvpAfterTheConferenceFinals) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  press(kDown);
  press(kRight);
  press(kUp);
  press(kEnter, 60);
  press(kEnter, 110);
  // PLAYweek: every game through week 17, then weeks 18 and 19 (no team
  // is the user's: each week is simulated).
  auto simulate = [this](int wait) {
    press(kSpace, 40);
    yes(wait);
  };
  press(kSpace, 60);
  for (int i = 0; i < 16; i++) press(kRight);
  simulate(300);
  press(kRight);
  simulate(200);
  press(kEscape, 50);
  press(kSpace, 60);
  simulate(200);
  press(kRight);
  simulate(200);
  press(kEscape, 50);  // the week menu in week 20, on TEAM SELECT
  for (int i = 0; i < 5; i++) press(kDown, 20);  // PLAYER AWARDS
  press(kEnter, 80);
  shot("recwalk_mvp");
  press(kLeft, 80);  // back to a week: the last one, 17
  shot("recwalk_mvpweek17");
  press(kEscape, 60);
  press(kEscape, 50);
  press(kEscape, 50);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  checkgoldens(root);
}

}  // namespace
