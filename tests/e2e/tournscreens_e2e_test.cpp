// A tournament end to end, headless, by input script on the sample data:
// MAINmenu with the quarter length stepped down to one minute, GAME MODE to
// TOURNAMENT, START GAME and 8 at the size question; two names typed on
// TOURNEYnames and the names confirmed (golden image), every participant's
// team accepted in the random order on TOURNEYteams (golden image before
// the last) and confirmed, TOURNAMENTmenu (golden image), the tree (golden image), game 0
// played on the field with both teams left to the computer, TOURNAMENTmenu
// again after the match and the tree with the game's score and the cursor
// on the next game (golden image); BACK to MAINmenu and the quit
// confirmation end the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

// The one-minute match ends at about frame 40,000 (the run is the same
// every time); the keys after it wait until kTournAfterMatch, and a key
// press and its undo every 600 frames keep the front end awake meanwhile
// (nobody's controller in the match, they change nothing while it plays).
constexpr int kTournKeepAwake = 30000;
constexpr int kTournAfterMatch = 56000;

class TournScreens : public e2e::ScriptedWalk {
 protected:
  // A name typed into the entry panel of the cursor row, accepted.
  void typename_(const std::vector<const char*>& keys) {
    press(kEnter, 30);
    for (const char* k : keys) press(k, 6);
    press(kEnter, 20);  // the field is done with
    press(kEnter, 30);  // OK
  }
  // YES on a confirmation whose NO is preselected.
  void yes() {
    press(kUp, 20);
    press(kEnter, 80);
  }
};

TEST_F(TournScreens, AnEightPlayerTournamentIsSetUpAndItsFirstGamePlayedIntoTheTree) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: QUARTER down to one minute, GAME MODE to TOURNAMENT, START GAME.
  for (int i = 0; i < 3; i++) press(kDown);
  for (int i = 0; i < 4; i++) press(kLeft);
  for (int i = 0; i < 2; i++) press(kUp);
  for (int i = 0; i < 4; i++) press(kRight);
  press(kUp);
  press(kEnter, 80);
  press(kEnter, 80);  // 8 players
  // TOURNEYnames: "ANN" and "BOB" on the first two rows.
  typename_({"0x1E", "0x31", "0x31"});
  press(kDown, 20);
  typename_({"0x30", "0x18", "0x30"});
  shot();  // tourn_names
  press(kSpace, 60);
  yes();
  // TOURNEYteams: each participant accepts the team offered.
  for (int i = 0; i < 7; i++) press(kSpace, 40);
  shot();  // tourn_teams: seven accepted, the last one choosing
  press(kSpace, 60);
  yes();
  shot();  // tourn_menu
  press(kSpace, 80);
  shot();  // tourn_tree
  press(kEnter, 200);  // game 0 to the field: CONTROLLERselect
  press(kSpace, 120);  // START with nobody at a controller
  for (int f = kTournKeepAwake; f < kTournAfterMatch; f += 600) {
    script_ += "frame " + std::to_string(f) + " key " + kDown + " down\n";
    script_ += "frame " + std::to_string(f + 1) + " key " + kDown + " up\n";
    script_ += "frame " + std::to_string(f + 10) + " key " + kUp + " down\n";
    script_ += "frame " + std::to_string(f + 11) + " key " + kUp + " up\n";
  }
  frame_ = kTournAfterMatch;
  press(kSpace, 100);  // TOURNAMENTmenu after the match: the tree
  shot();              // tourn_treescore
  press(kEscape, 60);
  press(kEscape, 60);
  press(kEscape, 60);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::vector<std::string> starts;
  for (const std::string& s : steps(log))
    if (s.rfind("GAME_start away", 0) == 0) starts.push_back(s);
  ASSERT_EQ(starts.size(), 1u) << read(log);
  EXPECT_NE(starts[0].find(" quarter 60 "), std::string::npos) << starts[0];
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "GAME_start done", "GAME_end", "PAK_confirmquit", "shutdown"}, &missing))
      << missing;
  const char* const goldens[] = {"tourn_names", "tourn_teams", "tourn_menu", "tourn_tree", "tourn_treescore"};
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
