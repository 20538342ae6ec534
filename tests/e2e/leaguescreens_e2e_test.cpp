// The league screens end to end, headless, by input script on the sample
// data: one row per screen a user reaches from MAINmenu, each a golden
// image. The walk starts a season (SEASON, the official rosters) and opens
// the week menu's screens one after the other from "WEEK !" (the schedule
// and the rankings stepped on to the second team, the team selection with
// the first two teams flagged); BACK from the week menu closes the season.
// CUST SEASON then fills a division (one team swapped), YES starts the
// custom season's week menu, whose hidden FRONT OFFICE the cursor skips;
// BACK and the quit confirmation end the program with exit code 0. A
// placeholder's caption-only screen fails its row's golden.
//
// The playoff tree is reached as a user reaches it: PLAYweek simulates the
// season through the regular season into the playoffs, TEAM SELECT flags
// every team, and PLAY WEEK's first marked game goes through the
// controller selection, whose confirmation in a playoff week pushes
// PLAYOFFtree (pictures in weeks 18 and 20); BACK returns through the
// controller selection and PLAYweek to the week menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

// One screen of the walk: the keys that reach it from the week menu (the
// menu's cursor is where the previous row left it), the keys pressed on
// it before its picture, and its golden.
struct LeagueScreenRow {
  const char* golden;
  std::vector<const char*> reach;
  std::vector<const char*> before;
};

class LeagueScreens : public e2e::ScriptedWalk {
 protected:
  // MAINmenu: GAME MODE to SEASON, START GAME, YES to the official rosters.
  void startseason() {
    press(kDown);
    press(kRight);
    press(kUp);
    press(kEnter, 60);
    press(kEnter, 110);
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
  // Runs the script (ending with the quit confirmation) and checks the
  // pictures in order against their goldens.
  void runandcheck(const std::string& root, const std::vector<std::string>& goldens) {
    script_ += "answer \"QUIT THE GAME?\" yes\n";
    const std::string log = dir + "/log";
    ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
        << output();
    std::string missing;
    EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
    for (std::size_t i = 0; i < goldens.size(); i++) {
      char name[64];
      std::snprintf(name, sizeof name, "%s/SNAPSHOT/tolv%04zu.tga", root.c_str(), i + 1);
      std::string why;
      const auto image = tgatest::read_tga_file(name, &why);
      ASSERT_TRUE(image) << why;
      EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
    }
  }
};

TEST_F(LeagueScreens, SeasonHubScreensFromTheMainMenu) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  startseason();
  shot();  // WEEK !
  const LeagueScreenRow rows[] = {
      {"league_schedule", {kDown, kDown, kEnter}, {kRight}},
      {"league_standings", {kDown, kEnter}, {}},
      {"league_playweek", {kUp, kUp, kEnter}, {}},
      // STATISTICS opens its pop-up: TEAM RANKINGS is its third choice.
      {"league_rankings", {kDown, kDown, kDown, kEnter, kDown, kDown, kEnter}, {kRight}},
      // TEAM SELECT (the first item) flagging the first two league teams.
      {"league_teamselect", {kUp, kUp, kUp, kUp, kEnter}, {kEnter, kDown, kEnter}},
  };
  for (const LeagueScreenRow& r : rows) {
    for (std::size_t i = 0; i < r.reach.size(); i++) press(r.reach[i], i + 1 == r.reach.size() ? 60 : 20);
    for (const char* k : r.before) press(k, 40);
    shot();
    press(kEscape, 40);
  }
  press(kEscape, 50);  // the week menu closes the season
  // CUST SEASON (after the erase warning): the first team of the first
  // division swapped for the first free one, YES, and the custom season's
  // week menu without FRONT OFFICE.
  // GAME MODE offers CONT SEASON now: three steps on to CUST SEASON.
  press(kDown);
  press(kRight);
  press(kRight);
  press(kRight);
  press(kUp);
  press(kEnter, 60);
  press(kUp, 20);  // CONTINUE (CANCEL is preselected)
  press(kEnter, 80);
  press(kDown, 20);
  press(kRight, 40);
  shot();  // CUSTOMseason
  press(kSpace, 60);
  press(kUp, 20);  // YES (NO is preselected)
  press(kEnter, 120);
  press(kUp, 20);  // up from TEAM SELECT skips the hidden FRONT OFFICE
  shot();  // the custom WEEK !
  press(kEscape, 50);
  press(kEscape, 50);
  std::vector<std::string> goldens = {"league_week"};
  for (const LeagueScreenRow& r : rows) goldens.push_back(r.golden);
  goldens.push_back("league_customseason");
  goldens.push_back("league_customweek");
  runandcheck(root, goldens);
}

TEST_F(LeagueScreens, PlayoffTreeInWeeks18And20) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  startseason();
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
  runandcheck(root, {"league_playofftree18", "league_playofftree20"});
}

}  // namespace
