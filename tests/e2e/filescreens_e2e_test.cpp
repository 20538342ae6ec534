// The file screens end to end, headless, by input script: MAINmenu's
// SAVE / LOAD opens the file manager as GAMEinfo on ALL with the sample
// data's playbook profile listed (golden image, with the free space fixed
// by the script); DELETE moves to the list, the file is picked, the
// question (CANCEL preselected) is moved to CONTINUE and the file is gone;
// BACK returns to MAINmenu and BACK with the quit confirmation ends the
// program with exit code 0. The test program filesdemo opens the
// roster-files screen SAVEload from MAINmenu's ROSTER EDIT (golden image of
// the sample data's user roster files: MY and SAMPLE listed, the three
// files that are not roster files left out); SAVE NEW takes a typed name
// and writes ROSTERS\MYTEAM.DAT, and after the screen the rosters kept
// aside in TEMP.TMP are gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class FileScreens : public e2e::ScriptedWalk {
 protected:
};

TEST_F(FileScreens, GameInfoListsTheSaveFolderAndDeletesAFile) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  ASSERT_TRUE(fs::exists(root + "/save/SAMPLE.PRO0"));
  ASSERT_TRUE(fs::exists(root + "/save/ANVILS.TEM0"));
  script_ += "freespace 512000\n";
  for (int i = 0; i < 10; i++) press(60 + 6 * i, kDown);  // to SAVE / LOAD
  press(130, kEnter);
  shot(200);                                               // GAMEinfo
  for (int i = 0; i < 4; i++) press(210 + 6 * i, kDown);   // DELETE
  press(240, kEnter);                                      // to the list
  press(250, kEnter);                                      // the first file (ANVILS)
  press(300, kUp);                                         // CONTINUE
  press(310, kEnter);
  press(380, kEscape);                                     // back to MAINmenu
  press(420, kEscape);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "FMGR_enter GAMEinfo", "PAK_confirmquit", "shutdown"}, &missing))
      << missing << "\n"
      << read(log);
  EXPECT_FALSE(fs::exists(root + "/save/ANVILS.TEM0")) << "DELETE, CONTINUE removed the file";
  EXPECT_TRUE(fs::exists(root + "/save/SAMPLE.PRO0"));
  std::string why;
  const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(image) << why;
  EXPECT_EQ(tgatest::check_golden("frontend_gameinfo", image->image), "");
}

TEST_F(FileScreens, SaveLoadSavesTheRostersUnderATypedName) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  script_ += "freespace 512000\n";
  for (int i = 0; i < 7; i++) press(60 + 6 * i, kDown);  // to ROSTER EDIT
  press(110, kEnter);
  shot(180);                                              // SAVEload
  press(190, kDown);                                      // SAVE NEW
  press(200, kEnter);
  const char* const name[] = {"0x32", "0x15", "0x14", "0x12", "0x1E", "0x32"};  // MYTEAM
  for (int i = 0; i < 6; i++) press(240 + 4 * i, name[i]);
  press(290, kEnter);                                     // the name is typed
  press(300, kEnter);                                     // SAVE
  press(380, kEscape);                                    // back to MAINmenu
  press(420, kEscape);                                    // (taken by the return)
  press(460, kEscape);
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("filesdemo", {"--root", root, "--input", write("script", script_), "--log", log}), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"FMGR_rosterenter", "PAK_confirmquit", "shutdown"}, &missing)) << missing;
  EXPECT_NE(read(log).find("filesdemo screen SAVEload"), std::string::npos) << read(log);
  EXPECT_TRUE(fs::exists(root + "/rosters/MYTEAM.DAT"));
  EXPECT_FALSE(fs::exists(root + "/rosters/TEMP.TMP"));
  std::string why;
  const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(image) << why;
  EXPECT_EQ(tgatest::check_golden("frontend_saveload", image->image), "");
}

}  // namespace
