// The front office end to end, headless, by input script, each screen a
// golden image: MAINmenu's FRONT OFFICE (seven items); SIGN PLAYER signs
// the first free agent to the first team, which leaves room on the full
// free-agent list of the sample data; CREATE PLAYER makes a free agent
// (a typed name, WR), whose ratings screen is seeded and a rating raised;
// START and SAVE AND EXIT store him. SIGN PLAYER signs him to the first
// team, RELEASE PLAYER releases him again, DELETE PLAYER deletes him and
// REORDER ROSTER swaps the first WR with the first listed player; BACK
// leaves and the quit confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class FrontOffice : public e2e::ScriptedWalk {
 protected:
  void down(int frame, int n) {
    for (int i = 0; i < n; i++) press(frame + 6 * i, kDown);
  }
  void up(int frame, int n) {
    for (int i = 0; i < n; i++) press(frame + 6 * i, kUp);
  }
  void pagedown(int frame, int n) {
    for (int i = 0; i < n; i++) press(frame + 4 * i, kPageDown);
  }
};

TEST_F(FrontOffice, CreateSignReleaseDeleteAndReorder) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  down(60, 6);                   // to FRONT OFFICE
  press(110, kEnter);
  shot(170);                     // 1: FRONToffice
  // SIGN PLAYER: the first free agent (YES is above the preselected NO).
  down(180, 1);
  press(186, kEnter);
  press(260, kEnter);
  press(300, kUp);
  press(310, kEnter);
  press(360, kEscape);
  // CREATE PLAYER: FREE AGENT, the name ZED, WR.
  down(400, 3);
  press(420, kEnter);
  down(480, 1);
  press(486, kEnter);
  press(520, "0x2C");
  press(524, "0x12");
  press(528, "0x20");
  press(540, kEnter);            // the name is typed
  press(550, kEnter);            // OK
  down(580, 1);
  for (int i = 0; i < 3; i++) press(586 + 6 * i, kRight);
  shot(640);                     // 2: the first CREATEplayer screen
  press(650, kSpace);
  press(730, kRight);            // AGI raised
  shot(760);                     // 3: the ratings, seeded
  press(770, kSpace);
  press(800, kUp);               // SAVE AND EXIT
  press(810, kEnter);
  // SIGN PLAYER: him, the last free agent.
  up(880, 3);
  press(900, kEnter);
  pagedown(960, 13);
  shot(1020);                    // 4: SIGNplayer, him highlighted
  press(1030, kEnter);
  press(1060, kUp);
  press(1070, kEnter);
  press(1110, kEscape);
  // RELEASE PLAYER: him, the last of the team.
  down(1150, 1);
  press(1160, kEnter);
  pagedown(1220, 7);
  shot(1260);                    // 5: RELEASEplayer, him highlighted
  press(1270, kEnter);
  press(1300, kUp);
  press(1310, kEnter);
  press(1350, kEscape);
  // DELETE PLAYER: him.
  down(1390, 3);
  press(1410, kEnter);
  shot(1470);                    // 6: DELETEplayer
  press(1480, kEnter);
  press(1510, kUp);
  press(1520, kEnter);
  press(1560, kEscape);
  // REORDER ROSTER: WR, the first of the chart with the first listed.
  up(1600, 2);
  press(1620, kEnter);
  for (int i = 0; i < 3; i++) press(1680 + 6 * i, kRight);
  press(1730, kEnter);           // to the chart
  press(1740, kEnter);           // the first WR
  press(1750, kEnter);           // the first listed player
  shot(1800);                    // 7: REORDERroster after the swap
  press(1830, kEscape);
  press(1870, kEscape);
  press(1910, kEscape);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  const char* const goldens[] = {"foff_menu",    "foff_create", "foff_ratings", "foff_sign",
                                 "foff_release", "foff_delete", "foff_reorder"};
  for (int i = 0; i < 7; i++) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/SNAPSHOT/tolv%04d.tga", root.c_str(), i + 1);
    std::string why;
    const auto image = tgatest::read_tga_file(name, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(tgatest::check_golden(goldens[i], image->image), "") << goldens[i];
  }
}

}  // namespace
