// The playbook choice end to end, headless, by input script:
// - practice from the main menu: the person pauses the practice (the
//   practice pause menu over the frozen field), opens CONTROL SETUP and
//   CHANGE PLAYBOOK, moves to the third team and confirms the question's
//   CONTINUE (the question shows in the menus' box; back on CONTROL
//   SETUP), resumes (a new play call, with the new playbook), pauses again and ends the
//   practice with END PRACTICE and YES, which brings the main menu back;
// - the exhibition set-up: select on AWAY TEAM lists the playbooks, a
//   choice comes back to GAMEsetup, whose away side then shows the chosen
//   playbook's team.
// Each run quits with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scankeys.h"
#include "tests/support/walk.h"

namespace {

class PlaybookWalk : public e2e::ScriptedWalk {
 protected:
  void SetUp() override {
    e2e::ScriptedWalk::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  std::vector<std::string> starting(const std::string& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : steps(log))
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  std::string root_;
};

TEST_F(PlaybookWalk, PracticeChangesItsPlaybookInThePauseAndEndsBackAtTheMainMenu) {
  // GAME MODE to PRACTICE, START GAME, START PRACTICE, the keyboard to
  // the team's column and start.
  press(kDown, 8);
  for (int i = 0; i < 6; i++) press(kRight, 8);
  press(kUp, 8);
  press(kEnter, 40);
  press(kEnter, 60);
  press(kLeft, 20);
  press(kSpace, 1000);  // the practice's first play call comes up
  press(kSpace, 60);    // START: the practice pause menu
  shot("practice_pause");
  for (int i = 0; i < 3; i++) press(kDown);  // CONTROL SETUP
  press(kEnter, 40);
  for (int i = 0; i < 3; i++) press(kDown);  // CHANGE PLAYBOOK
  press(kEnter, 40);
  press(kDown);
  press(kDown, 30);  // the third team
  shot("practice_playbookselect");
  press(kEnter, 30);  // the question, CANCEL first
  press(kUp, 20);     // CONTINUE
  shot("practice_question");  // the question in the menus' box
  press(kEnter, 40);  // back on CONTROL SETUP
  press(kEscape, 40);  // the pause menu
  press(kSpace, 200);  // resumes: a new play with the new playbook
  press(kSpace, 60);   // pauses again
  press(kUp, 20);      // END PRACTICE, the last row
  press(kEnter, 30);   // the question, NO first
  press(kUp, 20);      // YES
  press(kEnter, 300);  // the practice ends: the main menu
  shot("practice_ended");
  script_ += "frame " + std::to_string(frame_ + 60) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root_, "--input", write("script", script_), "--log", log}), 0)
      << output();
  EXPECT_EQ(starting(log, "IGM_screen"),
            (std::vector<std::string>{"IGM_screen PRACTICEpause", "IGM_screen PRACTICEcontrol",
                                      "IGM_screen PLAYBOOKselect", "IGM_screen PRACTICEcontrol",
                                      "IGM_screen PRACTICEpause", "IGM_screen PRACTICEpause"}))
      << read(log);
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"PRACTICEmenu START PRACTICE", "PLAYBOOKselect", "GAME_end"}, &missing))
      << missing;
  checkgoldens(root_);
}

TEST_F(PlaybookWalk, TheExhibitionSetUpChoosesTheAwaySidesPlaybook) {
  press(kEnter, 90);  // EXHIBITION: GAMEsetup
  press(kDown);       // AWAY TEAM
  press(kEnter, 60);  // its playbooks
  press(kDown);
  press(kDown, 30);
  shot("setup_playbookselect");
  press(kEnter, 90);  // chosen: GAMEsetup again
  shot("setup_playbookchosen");
  press(kEscape, 60);
  script_ += "frame " + std::to_string(frame_ + 60) + " close\nanswer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root_, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"PLAYBOOKselect", "PAK_confirmquit"}, &missing)) << missing;
  checkgoldens(root_);
}

}  // namespace
