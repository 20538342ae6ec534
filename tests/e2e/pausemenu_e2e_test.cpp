// The pause menu end to end, headless, by input script: a person at the
// keyboard on the home team of a one-minute exhibition calls the first
// plays, pauses with the space bar (the menu over the frozen field), opens
// the scoring summary, goes back, opens the settings, sets the player
// labels to BY POS, leaves with START, looks at the statistics of his
// team's players (STATISTICS, then its PLAYER STATS) and turns substitutions to manual, and resumes the game
// with START; the game goes on and a close request, confirmed, ends the
// program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class PauseMenu : public e2e::ProgramTest {
 protected:
  std::string script_;
  void press(int frame, const char* key) {
    script_ += "frame " + std::to_string(frame) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(frame + 1) + " key " + key + " up\n";
  }
  void shot(int frame) {
    script_ += "frame " + std::to_string(frame) + " key 0x2E down alt\n";
    script_ += "frame " + std::to_string(frame + 1) + " key 0x2E up alt\n";
  }
  // MAINmenu's QUARTER down to one minute, EXHIBITION, PLAY GAME, the
  // keyboard to the home team and START; the last frame used.
  int toexhibition() {
    int f = 60;
    for (int i = 0; i < 3; i++) press(f += 10, kDown);
    for (int i = 0; i < 4; i++) press(f += 10, kLeft);
    for (int i = 0; i < 3; i++) press(f += 10, kUp);
    press(f += 10, kEnter);
    press(f += 90, kSpace);
    press(f += 90, kRight);
    press(f += 120, kSpace);
    return f;
  }
  std::vector<std::string> igmsteps(const std::string& log) {
    std::vector<std::string> out;
    for (const std::string& s : steps(log))
      if (s.rfind("IGM_", 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(PauseMenu, APersonPausesLooksAtTheScoringSummarySetsLabelsByPositionAndResumes) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const int start = toexhibition();
  // The toss's choice, then the person's play calls.
  press(start + 1600, kEnter);
  const int p = start + 5900;
  for (int f = start + 1900; f <= p - 100; f += 300) press(f, kEnter);
  press(p, kSpace);  // START: the pause menu
  shot(p + 60);
  for (int i = 0; i < 6; i++) press(p + 100 + 10 * i, kDown);  // SCORING SUMMARY
  press(p + 200, kEnter);
  shot(p + 260);
  press(p + 300, kEscape);  // back to the menu, the cursor where it was
  press(p + 350, kDown);    // SETTINGS
  press(p + 400, kEnter);
  for (int i = 0; i < 5; i++) press(p + 450 + 10 * i, kDown);  // PLAYER LABELS
  press(p + 520, kRight);   // BY NUM
  press(p + 540, kRight);   // BY POS
  shot(p + 580);
  press(p + 620, kSpace);   // leaves the settings
  for (int i = 0; i < 3; i++) press(p + 680 + 10 * i, kUp);  // STATISTICS
  press(p + 720, kEnter);   // the STATISTICS menu
  press(p + 740, kDown);    // PLAYER STATS
  press(p + 750, kEnter);
  press(p + 770, kRight);   // the other team, which had the ball
  press(p + 780, "0x1F");   // BUT1 (S on the match's keys): the focus on the list of players
  shot(p + 800);
  press(p + 820, kEscape);  // back to the STATISTICS menu
  press(p + 850, kEscape);  // back to the pause menu
  for (int i = 0; i < 2; i++) press(p + 880 + 10 * i, kUp);  // SUBSTITUTIONS
  press(p + 920, kEnter);
  press(p + 960, kLeft);    // AUTO to MANUAL: the manual items come
  shot(p + 1000);
  press(p + 1040, kEscape);  // back to the menu
  press(p + 1100, kSpace);   // resumes the game
  script_ += "frame " + std::to_string(p + 1400) + " close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  EXPECT_EQ(igmsteps(log), (std::vector<std::string>{"IGM_screen PAUSED - player !", "IGM_screen SCORINGsummary",
                                                     "IGM_screen PAUSED - player !", "IGM_screen GAMEsettings",
                                                     "IGM_screen PAUSED - player !", "IGM_screen STATISTICS",
                                                     "IGM_screen STATS", "IGM_screen STATISTICS",
                                                     "IGM_screen PAUSED - player !", "IGM_screen SUBSTITUTIONS",
                                                     "IGM_screen PAUSED - player !"}))
      << read(log);
  const char* const goldens[] = {"pause_menu", "pause_scoringsummary", "pause_settings_bypos", "pause_stats",
                                 "pause_substitutions"};
  const char* const files[] = {"tolv0001.tga", "tolv0002.tga", "tolv0003.tga", "tolv0004.tga", "tolv0005.tga"};
  for (int i = 0; i < 5; i++) {
    std::string why;
    const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/" + files[i], &why);
    ASSERT_TRUE(image) << files[i] << ": " << why;
    EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
  }
}

// Later in the same kind of match the person pauses while his play call
// is up, calls a timeout (the menu closes and the timeout is called for
// his team), pauses again and asks for the drive summary of a drive that
// has no plays yet: the box says so, and after it the menu is back with
// the cursor on DRIVE SUMMARY.
TEST_F(PauseMenu, APersonCallsATimeoutAndFindsTheNewDriveEmpty) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const int start = toexhibition();
  press(start + 1600, kEnter);  // the toss's choice
  press(start + 1900, kEnter);  // the kick-off's call
  press(start + 2100, kSpace);  // a pause while the next call is up, left at once
  press(start + 2160, kEscape);
  press(start + 2200, kEnter);
  const int b = start + 2500;
  press(b - 100, kSpace);  // the pause at the next call
  press(b - 70, kDown);    // CALL TIMEOUT
  press(b - 60, kEnter);
  press(b - 20, kSpace);   // paused again
  for (int i = 0; i < 5; i++) press(b + 10 + 10 * i, kDown);  // DRIVE SUMMARY
  press(b + 60, kEnter);
  shot(b + 100);
  press(b + 130, kEscape);  // OK
  shot(b + 170);
  press(b + 200, kSpace);   // resumes
  script_ += "frame " + std::to_string(b + 400) + " close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  EXPECT_EQ(igmsteps(log), (std::vector<std::string>{"IGM_screen PAUSED - player !", "IGM_screen PAUSED - player !",
                                                     "IGM_timeout 0", "IGM_screen PAUSED - player !"}))
      << read(log);
  const char* const goldens[] = {"pause_emptydrive", "pause_backondrive"};
  const char* const files[] = {"tolv0001.tga", "tolv0002.tga"};
  for (int i = 0; i < 2; i++) {
    std::string why;
    const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/" + files[i], &why);
    ASSERT_TRUE(image) << files[i] << ": " << why;
    EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
  }
}

}  // namespace
