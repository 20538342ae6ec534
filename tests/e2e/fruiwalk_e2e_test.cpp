// The franchise year's trade, news and roster screens end to end, headless,
// by input script on the sample data: a new franchise, LEAGUE NEWS for the
// league and for one team, the franchise FRONT OFFICE's TRADE PLAYER (the
// franchise team's list, a player chosen, the other column stepped to the
// next team, a player asked for and the computer team's answer), VIEW
// ROSTER and its ROSTER BREAKDOWN, back to the year menu and the main
// menu; the quit confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class FruiWalk : public e2e::ScriptedWalk {
 protected:
};

constexpr const char* kFruiWalkRightShift = "0x36";

TEST_F(FruiWalk, NewsTradeAndRosterScreensOfAFranchise) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: GAME MODE to FRANCHISE, START GAME; the first team; the
  // coach name as it stands.
  press(kDown);
  for (int i = 0; i < 3; i++) press(kRight);
  press(kUp);
  press(kEnter, 80);
  press(kDown, 20);
  press(kEnter, 60);
  press(kSpace, 80);
  // LEAGUE NEWS: five rows down (PLAYER AWARDS is passed over in week 0).
  for (int i = 0; i < 5; i++) press(kDown);
  press(kEnter, 60);
  shot("fruiwalk_news");
  press(kRight, 30);  // the first team's news
  shot("fruiwalk_newsteam");
  press(kEnter, 60);
  // FRONT OFFICE, two rows further; TRADE PLAYER.
  for (int i = 0; i < 2; i++) press(kDown);
  press(kEnter, 60);
  press(kEnter, 60);
  shot("fruiwalk_trade");
  press(kDown);
  press(kDown);
  press(kEnter, 30);  // the player given; the other column
  press(kFruiWalkRightShift, 30);  // the next team
  press(kDown, 20);
  shot("fruiwalk_tradeget");
  press(kEnter, 60);  // asked: the computer team answers
  shot("fruiwalk_tradeanswer");
  press(kEnter, 40);
  press(kEscape, 30);  // the choice dropped
  press(kEscape, 40);  // back to the front office
  // VIEW ROSTER: three rows down.
  for (int i = 0; i < 3; i++) press(kDown);
  press(kEnter, 60);
  shot("fruiwalk_roster");
  press(kDown);
  press(kDown);
  press(kEnter, 40);
  shot("fruiwalk_breakdown");
  press(kEnter, 40);
  press(kEscape, 40);
  press(kEscape, 40);  // the year menu
  press(kEscape, 80);  // suspended: the main menu
  press(kEscape, 50);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  script_ += "frame " + std::to_string(frame_ + 400) + " close\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  checkgoldens(root);
}

}  // namespace
