// The roster editing screens end to end, headless, by input script on the
// sample data, each screen a golden image. MAINmenu's ROSTER EDIT opens the
// roster editor's front office and its ROSTER EDIT the roster grid: 100 is
// typed on the first player's SPD, TEAM is stepped away and back and the
// value stays; EDIT PLAYER renames the player ABE and steps his weight. BACK
// returns to the front office, SAVE/LOAD saves the rosters as EDITED and
// the roster grid opened again shows the edits. Then MAINmenu's FRONT
// OFFICE, CUSTOM TEAMS and ROSTER MANAGEMENT's CUSTOMIZE ROSTER open the
// custom roster; ADD EXISTING PLAYER copies a built-in roster (CONTINUE),
// BACK returns on player 0, CREATE PLAYER opens the player edit on the new
// player, BACK returns on him and DELETE PLAYER answered YES removes him
// again; the user roster files of the sample data and EDITED are listed
// on the way (SAMPLE and MY taken, three others left out). BACK,
// the editor's question answered YES, BACK and the quit confirmation end
// the program with exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/scankeys.h"
#include "tests/support/walk.h"

namespace {

namespace fs = std::filesystem;

class RosterEditWalk : public e2e::ScriptedWalk {
 protected:
  void presses(const char* key, int n, int wait = 8) {
    for (int i = 0; i < n; i++) press(key, wait);
  }
  void type(std::initializer_list<const char*> keys) {
    for (const char* k : keys) press(k, 6);
  }
};

TEST_F(RosterEditWalk, EditSaveReopenAndTheCustomRoster) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  script_ += "freespace 512000\n";
  presses(kDown, 7);                 // ROSTER EDIT
  press(kEnter, 60);
  shot("redit_frontoffice");
  presses(kDown, 2);                 // ROSTER EDIT
  press(kEnter, 60);
  shot("redit_editor");
  press(kTab, 10);                   // to the grid, on STR
  presses(kRight, 2);                // SPD
  press(kEnter, 30);
  presses(kBackspace, 3, 6);
  type({"0x02", "0x0B", "0x0B"});    // 100
  press(kEnter, 10);                 // typed
  press(kEnter, 60);                 // OK
  press(kTab, 20);                   // to the menu
  press(kDown);                      // TEAM
  press(kRight, 30);
  press(kLeft, 30);
  shot("redit_typed");
  press(kDown);                      // EDIT PLAYER
  press(kEnter, 60);
  press(kEnter, 30);                 // NAME
  presses(kBackspace, 12, 6);
  type({"0x1E", "0x30", "0x12"});    // ABE
  press(kEnter, 10);
  press(kEnter, 30);
  presses(kDown, 6);                 // WEIGHT
  press(kRight, 20);
  shot("redit_player");
  press(kEscape, 60);                // ROSTERedit
  press(kEscape, 60);                // FRONToffice
  presses(kDown, 1);                 // SAVE/LOAD
  press(kEnter, 80);
  press(kDown);                      // SAVE NEW
  press(kEnter, 30);
  type({"0x12", "0x20", "0x17", "0x14", "0x12", "0x20"});  // EDITED
  press(kEnter, 10);
  press(kEnter, 80);                 // SAVE
  press(kEscape, 60);                // from the list to the menu
  press(kEscape, 80);                // FRONToffice
  presses(kUp, 1);                   // ROSTER EDIT
  press(kEnter, 60);
  shot("redit_reopened");
  press(kEscape, 60);
  press(kEscape, 60);                // MAINmenu
  presses(kDown, 6);                 // FRONT OFFICE
  press(kEnter, 60);
  press(kUp, 10);                    // CUSTOM TEAMS
  press(kEnter, 60);
  presses(kDown, 2);                 // ROSTER MANAGEMENT
  press(kEnter, 30);
  press(kEnter, 60);                 // CUSTOMIZE ROSTER
  shot("redit_custom");
  press(kDown);                      // ADD EXISTING PLAYER
  press(kEnter, 60);
  shot("redit_add");
  presses(kDown, 3);                 // COPY ROSTER
  press(kEnter, 30);
  press(kUp, 10);                    // CONTINUE
  press(kEnter, 30);
  shot("redit_copied");
  press(kEscape, 60);                // CUSTOMroster on player 0
  shot("redit_customback");
  presses(kDown, 3);                 // CREATE PLAYER
  press(kEnter, 60);
  shot("redit_created");
  press(kEscape, 60);
  presses(kDown, 4);                 // DELETE PLAYER
  press(kEnter, 30);
  press(kUp, 10);                    // YES
  press(kEnter, 30);
  shot("redit_deleted");
  press(kEscape, 40);                // CUSTOMteam
  press(kEscape, 30);
  press(kUp, 10);                    // YES
  press(kEnter, 30);
  press(kEscape, 30);                // MAINmenu
  press(kEscape, 30);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "FMGR_rosterenter", "PAK_confirmquit", "shutdown"}, &missing))
      << missing;
  EXPECT_TRUE(fs::exists(root + "/rosters/EDITED.DAT"));
  EXPECT_FALSE(fs::exists(root + "/rosters/TEMP.TMP"));
  checkgoldens(root);
}

}  // namespace
