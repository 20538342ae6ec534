// A season's weeks end to end, headless, by input script on the sample
// data, through the menus a user takes.
//
// Played on the field: MAINmenu with the quarter length stepped down to one
// minute, GAME MODE to SEASON, START GAME, the official rosters; PLAY WEEK,
// the first game marked (golden image) and started; CONTROLLERselect with
// the keyboard left in the middle (golden image), so both teams play by
// the computer; the match; back on PLAYweek the week is settled and the
// next one shown (golden image: week 2 with week 1's records); BACK twice
// to MAINmenu, SAVE / LOAD, SEASON, SAVE NEW writes "TOLV99 WK 2.SEA0" (the
// current week, 2, as every season title names it); QUIT exits 0. A second
// run loads that file on the same screen, continues the season from
// MAINmenu (the week menu of week 2, golden image) and shows week 1's
// scores (golden image) and the standings (golden image).
//
// Read: PLAY WEEK (golden image), START and YES simulate week 1 (golden
// image of its scores), the week menu of week 2, PLAY WEEK, RIGHT to week
// 6, START and YES simulate through it (golden image), INDIVIDUAL STATS
// (golden image), RUSHING sorted by yards (golden image), TEAM STATS
// (golden image); BACK to MAINmenu and QUIT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/walk.h"

namespace {

// The one-minute match ends at about frame 40,000 (the run is the same
// every time); the keys after it wait until kSeasonWeekAfterMatch, and a
// key press and its undo every 600 frames keep the front end awake
// meanwhile (nobody's controller is in the match).
constexpr int kSeasonWeekKeepAwake = 30000;
constexpr int kSeasonWeekAfterMatch = 56000;

class SeasonWeekWalk : public e2e::ScriptedWalk {
 protected:
  // A fresh script for another run of the program in the same folder.
  void restart(const std::string& root) {
    script_.clear();
    frame_ = 60;
    goldens_.clear();
    std::filesystem::remove_all(root + "/SNAPSHOT");
  }
  // MAINmenu: GAME MODE to SEASON, START GAME, YES to the official rosters;
  // with `oneminute` QTR LENGTH is first stepped from 5 minutes to 1.
  void startseason(bool oneminute) {
    if (oneminute) {
      for (int i = 0; i < 3; i++) press(kDown);
      for (int i = 0; i < 4; i++) press(kLeft);
      for (int i = 0; i < 2; i++) press(kUp);
    } else {
      press(kDown);
    }
    press(kRight);
    press(kUp);
    press(kEnter, 60);
    press(kEnter, 110);
  }
  // MAINmenu: SAVE / LOAD (GAMEinfo on ALL), the kind stepped to SEASON.
  void seasonfiles() {
    for (int i = 0; i < 10; i++) press(kDown, 6);
    press(kEnter, 100);
    press(kRight, 30);
  }
  // YES on a question whose NO is preselected.
  void yes(int wait) {
    press(kUp, 20);
    press(kEnter, wait);
  }
  // The quit confirmation answered, the program run; its log.
  std::string runwalk(const std::string& root, const char* logname) {
    script_ += "answer \"QUIT THE GAME?\" yes\n";
    const std::string log = dir + "/" + logname;
    EXPECT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
        << output();
    return log;
  }
};

TEST_F(SeasonWeekWalk, AWeekGamePlayedOnTheFieldIsSavedAndTheSeasonContinuedFromTheFile) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  script_ += "freespace 512000\n";
  startseason(true);
  press(kSpace, 60);  // PLAY WEEK
  press(kEnter, 20);  // the first game marked
  shot("seasonweek_marked");
  press(kSpace, 200);  // START: the marked game to the field
  shot("seasonweek_controllers");
  press(kSpace, 120);  // START with the keyboard in the middle
  for (int f = kSeasonWeekKeepAwake; f < kSeasonWeekAfterMatch; f += 600) {
    script_ += "frame " + std::to_string(f) + " key " + kDown + " down\n";
    script_ += "frame " + std::to_string(f + 1) + " key " + kDown + " up\n";
    script_ += "frame " + std::to_string(f + 10) + " key " + kUp + " down\n";
    script_ += "frame " + std::to_string(f + 11) + " key " + kUp + " up\n";
  }
  frame_ = kSeasonWeekAfterMatch;
  shot("seasonweek_afterfield");  // PLAYweek of week 2
  press(kEscape, 60);             // the week menu
  press(kEscape, 60);             // MAINmenu: the season closed
  seasonfiles();
  press(kDown, 10);  // SAVE NEW
  press(kEnter, 200);
  press(kEnter, 60);  // "SAVED CORRECTLY."
  press(kEscape, 60);
  press(kEscape, 50);
  std::string log = runwalk(root, "log1");
  std::vector<std::string> starts;
  for (const std::string& s : steps(log))
    if (s.rfind("GAME_start away", 0) == 0) starts.push_back(s);
  ASSERT_EQ(starts.size(), 1u) << read(log);
  EXPECT_NE(starts[0].find(" quarter 60 "), std::string::npos) << starts[0];
  std::string missing;
  EXPECT_TRUE(inorder(steps(log),
                      {"stateloop", "GAME_start done", "GAME_end", "FMGR_enter GAMEinfo", "PAK_confirmquit", "shutdown"},
                      &missing))
      << missing;
  checkgoldens(root);
  const std::string saved = root + "/save/TOLV99 WK 2.SEA0";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(std::filesystem::file_size(saved), 91158u);

  // The second run: LOAD, CONT SEASON, week 1's scores and the standings.
  restart(root);
  script_ += "freespace 512000\n";
  seasonfiles();
  for (int i = 0; i < 3; i++) press(kDown, 10);  // LOAD
  press(kEnter, 30);                              // to the list
  press(kEnter, 200);                             // the file
  press(kEnter, 60);                              // "LOADED CORRECTLY."
  press(kEscape, 60);                             // MAINmenu: CONT SEASON is current
  press(kEnter, 100);                             // START GAME
  shot("seasonweek_continued");
  press(kSpace, 60);  // PLAY WEEK
  press(kLeft, 20);   // week 1
  shot("seasonweek_week1played");
  press(kEscape, 60);
  for (int i = 0; i < 3; i++) press(kDown, 10);
  press(kEnter, 60);  // TEAM STANDINGS
  shot("seasonweek_standings");
  press(kEscape, 60);
  press(kEscape, 60);
  press(kEscape, 50);
  log = runwalk(root, "log2");
  missing.clear();
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "FMGR_enter GAMEinfo", "PAK_confirmquit", "shutdown"}, &missing))
      << missing;
  for (const std::string& s : steps(log)) EXPECT_NE(s.rfind("GAME_start", 0), 0u) << s;
  checkgoldens(root);
}

TEST_F(SeasonWeekWalk, WeeksSimulatedFromPlayWeekAndTheirStatisticsRead) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  startseason(false);
  press(kSpace, 60);  // PLAY WEEK
  shot("seasonweek_playweek");
  press(kSpace, 40);  // START: "SIMULATE ALL GAMES?"
  yes(200);
  shot("seasonweek_week1scores");
  press(kEscape, 60);  // the week menu of week 2
  press(kSpace, 60);   // PLAY WEEK
  for (int i = 0; i < 4; i++) press(kRight, 20);
  press(kSpace, 40);  // START: through the selected week
  yes(600);
  shot("seasonweek_week6");
  press(kEscape, 60);
  for (int i = 0; i < 4; i++) press(kDown, 10);
  press(kEnter, 30);   // STATISTICS: its pop-up
  press(kEnter, 100);  // INDIVIDUAL STATS
  shot("seasonweek_playerstats");
  press(kDown, 20);  // CATEGORY
  press(kRight, 30);
  press(kDown, 20);  // SORT
  press(kRight, 30);
  shot("seasonweek_rushingyards");
  press(kEscape, 60);
  press(kEnter, 30);
  press(kDown, 10);
  press(kEnter, 100);  // TEAM STATS
  shot("seasonweek_teamstats");
  press(kEscape, 60);
  press(kEscape, 60);
  press(kEscape, 50);
  const std::string log = runwalk(root, "log");
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  for (const std::string& s : steps(log)) EXPECT_NE(s.rfind("GAME_start", 0), 0u) << s;
  checkgoldens(root);
}

}  // namespace
