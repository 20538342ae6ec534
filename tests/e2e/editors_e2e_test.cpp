// The play and playbook editors end to end, headless, by input script from
// MAINmenu: a new profile (PLAYBOOK PROFILE, NEW, a name, CONTINUE) opens
// PROFILEoptions; CUSTOM PLAYBOOKS opens PLAYBOOKeditor, where a formation
// and its first set are chosen and a play is placed in the custom row
// (golden image); closing the window then quits through the confirmation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class Editors : public e2e::ScriptedWalk {
 protected:
  void downs(int first, int count) {
    for (int i = 0; i < count; i++) press(first + 6 * i, kDown);
  }
  // MAINmenu to PROFILEoptions on a new profile named ANNA.
  void newprofile() {
    downs(60, 4);  // PLAYBOOK PROFILE
    press(90, kEnter);
    press(150, kEnter);
    const char* const name[] = {"0x1E", "0x31", "0x31", "0x1E"};
    for (int i = 0; i < 4; i++) press(170 + 4 * i, name[i]);
    press(200, kEnter);
    press(210, kEnter);
    downs(240, 4);  // CONTINUE
    press(270, kEnter);
  }
  int start(const std::string& root) {
    return run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", dir + "/log"});
  }
  std::string golden(const std::string& root, int n, const char* name) {
    std::string why;
    const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/tolv000" + std::to_string(n) + ".tga", &why);
    if (!image) return why;
    return tgatest::check_golden(name, image->image);
  }
};

TEST_F(Editors, APlayIsPlacedInTheCustomPlaybook) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  newprofile();
  press(340, kEnter);  // CUSTOM PLAYBOOKS
  press(380, kEnter);  // the first formation
  press(400, kEnter);  // its first set
  press(420, kEnter);  // the source play under the box
  press(440, kEnter);  // onto the free custom cell
  shot(470);           // PLAYBOOKeditor
  script_ += "frame 520 close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  ASSERT_EQ(start(root), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/log"), {"PROF_optionsenter", "D3D_snapshot", "shutdown"}, &missing))
      << missing << "\n"
      << read(dir + "/log");
  EXPECT_EQ(golden(root, 1, "frontend_playbookeditor"), "");
}

}  // namespace
