// A fantasy league end to end, headless, by input script on the sample
// data: MAINmenu with GAME MODE at FANTASY DRAFT, START GAME and 4 at the
// size question; FANTASYname entry (golden image), FANTASYteam select
// (golden image) with the human accepting the team offered and the
// computer managers choosing by themselves, the draft board, one pick by the human
// and the computer managers' picks (golden image: the group's list without
// the drafted players and the round's summary), LET CPU FINISH, FANTASYmain menu (golden image), PLAY WEEK (golden image)
// and the week simulated (golden image); BACK twice to MAINmenu and the
// quit confirmation end the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class FantasyWalk : public e2e::ScriptedWalk {
 protected:
  // YES on a question whose NO is preselected.
  void yes() {
    press(kUp, 20);
    press(kEnter, 120);
  }
};

TEST_F(FantasyWalk, AFourPlayerDraftIsFinishedByTheComputerAndItsFirstWeekSimulated) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: GAME MODE to FANTASY DRAFT, START GAME, 4 players.
  press(kDown);
  for (int i = 0; i < 5; i++) press(kRight);
  press(kUp);
  press(kEnter, 80);
  press(kEnter, 80);
  shot();  // fant_names
  press(kSpace, 60);
  shot();  // fant_teams: the first participant choosing
  // FANTASYteam select: the human accepts; the computer managers choose.
  for (int i = 0; i < 4; i++) press(kSpace, 40);
  frame_ += 600;
  // FANTASYdraft: the list takes the focus, the first player is drafted.
  press(kTab, 40);
  press(kEnter, 300);
  shot();  // fant_pick: the round's summary after the computer managers' picks
  press(kSpace, 100);  // the summary closes
  press(kSpace, 100);  // LET CPU FINISH?
  yes();
  frame_ += 6000;
  shot();  // fant_main
  press(kSpace, 100);
  shot();  // fant_week: the human's game marked for the field
  press(kEnter, 30);   // unmarked: nothing left to play on the field
  press(kSpace, 60);   // SIMULATE ALL GAMES?
  yes();
  frame_ += 200;
  shot();  // fant_simulated
  press(kEscape, 60);
  press(kEscape, 60);
  press(kEscape, 60);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  const char* const goldens[] = {"fant_names", "fant_teams", "fant_pick", "fant_main", "fant_week", "fant_simulated"};
  for (std::size_t i = 0; i < std::size(goldens); i++) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/SNAPSHOT/tolv%04zu.tga", root.c_str(), i + 1);
    std::string why;
    const auto image = tgatest::read_tga_file(name, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
  }
}

}  // namespace
