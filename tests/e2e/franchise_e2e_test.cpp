// A franchise year end to end, headless, by input script on the sample
// data: FRANCHISE on the main menu, the franchise team selection, a typed
// coach name, the year menu of year 1 and the coach rating; the whole
// season simulated week by week through PLAYweek (the star bowl's mark
// taken off so it is simulated too); SEASONend and every off-season step
// in order (the retirements' list with its league news and the roster
// without the players who retire, the re-signing list left with its
// players released, an empty trading step, the free-agency board with an
// offer made, one day ended early and the rest of the period run a day a
// frame, the draft board run by the computer teams up to the franchise
// team's turn, its pick asked and made, the rest of the draft advanced to
// its end and the pick left unsigned on SIGNdraft picks) up to START NEW
// SEASON; BACK
// suspends; continuing from the main menu answers the overwrite question
// and opens the franchise again where it was left (its roster file, the
// shipped one, is found), and START NEW SEASON begins year 2; the quit
// confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class FranchiseWalk : public e2e::ScriptedWalk {
 protected:
  // A question with the second button preselected: the first one.
  void yes(int wait) {
    press(kUp, 20);
    press(kEnter, wait);
  }
};

constexpr const char* kFranBackspace = "0x0E";
constexpr const char* kFranKeyS = "0x1F";
constexpr const char* kFranKeyA = "0x1E";
constexpr const char* kFranKeyM = "0x32";

TEST_F(FranchiseWalk, AYearFromTheMainMenuThroughTheOffSeasonAndBack) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  // MAINmenu: GAME MODE to FRANCHISE, START GAME.
  press(kDown);
  for (int i = 0; i < 3; i++) press(kRight);
  press(kUp);
  press(kEnter, 80);
  shot("franchise_teamselect");  // the first team, kept
  press(kDown, 20);
  press(kEnter, 60);  // SELECT TEAM: COACHname
  press(kEnter, 30);  // the name panel
  for (int i = 0; i < 5; i++) press(kFranBackspace, 5);
  for (const char* k : {kFranKeyS, kFranKeyA, kFranKeyM}) press(k, 5);
  press(kEnter, 30);
  press(kEnter, 30);
  shot("franchise_coachname");
  press(kSpace, 80);
  shot("franchise_year1");
  // COACH RATING: six rows down (PLAYER AWARDS is passed over in week 0).
  for (int i = 0; i < 6; i++) press(kDown);
  press(kEnter, 60);
  shot("franchise_coachrating");
  press(kEscape, 40);
  // START plays the week: the last regular week, simulated through.
  press(kSpace, 80);
  press(kLeft, 30);
  press(kSpace, 40);
  yes(900);
  // The four playoff weeks.
  for (int i = 0; i < 4; i++) {
    press(kRight, 30);
    press(kSpace, 40);
    yes(200);
  }
  // The star bowl: its mark off, then simulated.
  press(kRight, 30);
  press(kEnter, 20);
  press(kSpace, 40);
  yes(300);
  press(kSpace, 200);
  shot("franchise_seasonend");
  press(kSpace, 200);  // RETIRE PLAYERS
  shot("franchise_retired");
  press(kTab, 20);     // the menu: LEAGUE NEWS
  press(kEnter, 100);
  shot("franchise_retirednews");
  press(kSpace, 60);
  press(kRight, 20);   // VIEW ROSTER, without the players who retire
  press(kEnter, 80);
  shot("franchise_retiredroster");
  press(kSpace, 60);
  press(kSpace, 100);
  press(kSpace, 200);  // RE-SIGN PLAYERS
  shot("franchise_resign");
  press(kEnter, 60);   // NEGOTIATE CONTRACT for the first player
  shot("franchise_negotiate");
  press(kEscape, 60);  // no offer made
  press(kSpace, 60);
  yes(100);            // released
  press(kSpace, 200);  // PRE-SEASON TRADING: none proposed
  press(kEnter, 100);
  press(kSpace, 200);  // FREEAGENT SIGNING
  press(kEnter, 30);   // an offer to the best free agent: for one year he
  for (int i = 0; i < 10; i++) press(kRight, 5);  // wants more than he asks
  press(kDown, 10);
  press(kDown, 10);
  press(kEnter, 30);   // SUBMIT OFFER
  press(kTab, 10);     // ADVANCE 1 DAY
  for (int i = 0; i < 3; i++) press(kDown, 10);
  press(kEnter, 60);
  shot("franchise_freeagency");
  press(kSpace, 60);
  yes(400);            // to the end of the period, a day a frame
  shot("franchise_freeagencyover");
  press(kSpace, 200);  // ZGR DRAFT: the computer teams pick up to the franchise team's turn
  shot("franchise_draft");
  press(kEnter, 40);   // the best prospect
  shot("franchise_draftask");
  yes(60);
  press(kSpace, 60);
  yes(400);            // to the end of the draft, the team's later picks passed over
  shot("franchise_signpicks");
  press(kSpace, 60);
  yes(100);            // the pick left unsigned is released
  shot("franchise_newseasonstep");
  press(kEscape, 150);  // suspended at the new-season step: the main menu
  // The main menu offers CONT FRANCHSE now: START GAME, OK to the overwrite
  // question.
  press(kEnter, 60);
  yes(120);
  // Opening the franchise names its roster file; the sample franchise was
  // started on the shipped file, which is found where the roster files are
  // looked for: the franchise opens at its season end again.
  shot("franchise_reopened");
  press(kEnter, 120);  // START NEW SEASON
  shot("franchise_year2");
  press(kEscape, 50);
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
