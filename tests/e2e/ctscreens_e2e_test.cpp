// The custom team editor end to end, headless, by input script, each
// screen a golden image: MAINmenu's FRONT OFFICE and CUSTOM TEAMS edit a
// copy of the last saved file's team; NAME is typed anew, BACK answered NO
// stays; CHOOSE UNIFORM takes the second built-in team's uniform, whose
// red is raised by one and applied in TEAMuniform; REORDER ROSTER carries
// the first player down three rows and START twice keeps the order;
// STADIUM SELECT picks the third stadium; BACK answered YES leaves the
// editor and the quit confirmation ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

class CustomTeamWalk : public e2e::ProgramTest {
 protected:
  std::string script_;
  int at_ = 60;
  void press(const char* key, int gap = 8) {
    script_ += "frame " + std::to_string(at_) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(at_ + 1) + " key " + key + " up\n";
    at_ += gap;
  }
  void presses(const char* key, int n, int gap = 6) {
    for (int i = 0; i < n; i++) press(key, gap);
  }
  void shot() {
    at_ += 30;
    script_ += "frame " + std::to_string(at_) + " key 0x2E down alt\n";
    at_ += 20;
  }
  void wait(int frames) { at_ += frames; }
};

TEST_F(CustomTeamWalk, EditRenameUniformReorderStadiumAndLeave) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  presses(kDown, 6);             // FRONT OFFICE
  press(kEnter);
  wait(50);
  press(kUp, 10);                // CUSTOM TEAMS
  press(kEnter);
  wait(60);
  shot();                        // 1: CUSTOMteam, the last file's team
  presses(kDown, 3);             // NAME
  press(kEnter);
  wait(30);
  presses("0x0E", 7, 6);         // the old name rubbed out
  for (const char* k : {"0x14", "0x18", "0x30", "0x2E", "0x12", "0x13", "0x1F"}) press(k, 6);
  press(kEnter, 10);             // typed
  press(kEnter, 20);             // OK
  shot();                        // 2: the new name
  press(kEscape, 30);
  shot();                        // 3: the question
  press(kEnter, 30);             // NO (the preselected button)
  presses(kDown, 3);             // CHOOSE UNIFORM
  press(kEnter);
  wait(40);
  presses(kDown, 2);
  shot();                        // 4: CHOOSEteam on the second built-in team
  press(kEnter);
  wait(60);
  presses(kDown, 3);             // RED
  press(kRight);
  presses(kDown, 3);             // APPLY
  press(kEnter, 10);
  shot();                        // 5: TEAMuniform
  press(kEscape, 40);            // back to CUSTOMteam
  presses(kDown, 2);             // ROSTER MANAGEMENT
  press(kEnter);
  wait(30);
  press(kDown);                  // REORDER ROSTER
  press(kEnter);
  wait(60);
  press(kEnter, 10);             // the first player picked up
  presses(kDown, 3, 8);
  shot();                        // 6: carried down three rows
  press(kSpace, 20);
  press(kSpace, 40);
  presses(kDown, 7);             // STADIUM SELECT
  press(kEnter);
  wait(50);
  presses(kDown, 2, 8);
  press(kEnter);
  wait(60);
  shot();                        // 7: the chosen stadium's lines
  press(kEscape, 30);
  press(kUp, 10);                // YES
  press(kEnter, 30);
  press(kEscape, 30);
  press(kEscape, 30);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  const char* const goldens[] = {"ct_editor", "ct_renamed", "ct_question", "ct_choose",
                                 "ct_uniform", "ct_reorder", "ct_stadium"};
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
