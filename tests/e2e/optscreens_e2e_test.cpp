// The profile, detail and credits screens end to end, headless, by input
// script from MAINmenu:
// - PLAYBOOK PROFILE, NEW: a name typed, CONTINUE opens PROFILEoptions on
//   the profile's team (golden image); leaving asks to save, YES opens
//   PLAYBOOKprofile, SAVE PROFILE, the new profile, NEW FILE writes
//   SAVE\ANNA.PRO0 with the profile's USPR record.
// - SYSTEM SETTINGS, DETAIL SETTINGS, AUTO DETECT, OK: the sample data has
//   no test replay, so the test is cancelled with its message (golden
//   image) and no setting changes.
// - CREDITS, DEVELOPMENT: the first card pair (golden image); the second
//   pair follows by itself after 420 ticks.
// Each run ends with QUIT and exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class OptScreens : public e2e::ScriptedWalk {
 protected:
  void downs(int first, int count) {
    for (int i = 0; i < count; i++) press(first + 6 * i, kDown);
  }
  // Back to MAINmenu and out through the quit confirmation.
  void quit(int first, int escapes) {
    for (int i = 0; i < escapes; i++) press(first + 40 * i, kEscape);
    script_ += "answer \"QUIT THE GAME?\" yes\n";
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

TEST_F(OptScreens, AProfileIsMadeEditedAndSavedFromTheScreens) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  downs(60, 4);                    // PLAYBOOK PROFILE
  press(90, kEnter);               // NEW
  press(150, kEnter);              // the name entry
  const char* const name[] = {"0x1E", "0x31", "0x31", "0x1E"};  // ANNA
  for (int i = 0; i < 4; i++) press(170 + 4 * i, name[i]);
  press(200, kEnter);              // the name is typed
  press(210, kEnter);              // OK
  downs(240, 4);                   // CONTINUE
  press(270, kEnter);
  shot(330);                       // PROFILEoptions
  press(340, kEscape);             // leaving asks
  press(380, kEnter);              // YES
  press(420, kEnter);              // SAVE PROFILE
  press(440, kDown);               // ANNA, after the sample profile
  press(450, kEnter);
  press(480, kEnter);              // NEW FILE
  quit(540, 3);
  ASSERT_EQ(start(root), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/log"), {"PROF_editenter new", "PROF_editaccept ANNA", "PROF_optionsenter",
                                             "PROF_freeteams", "PROF_filesenter", "PROF_files result 0",
                                             "PAK_confirmquit", "shutdown"},
                      &missing))
      << missing << "\n"
      << read(dir + "/log");
  ASSERT_TRUE(fs::exists(root + "/save/ANNA.PRO0"));
  const std::string file = read(root + "/save/ANNA.PRO0");
  const std::size_t uspr = file.find("USPR");
  ASSERT_NE(uspr, std::string::npos);
  EXPECT_EQ(file.substr(uspr + 12, 5), std::string("ANNA\0", 5)) << "the record's name";
  EXPECT_EQ(golden(root, 1, "frontend_profileoptions"), "");
}

TEST_F(OptScreens, AutoDetectWithoutATestReplayChangesNothing) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  script_ += "memory 65536\ntexturememory 8192\n";
  for (int i = 0; i < 12; i++) press(60 + 4 * i, kDown);  // SYSTEM SETTINGS
  press(120, kEnter);
  downs(160, 2);                   // DETAIL SETTINGS
  press(180, kEnter);
  for (int i = 0; i < 7; i++) press(250 + 4 * i, kDown);  // AUTO DETECT
  press(290, kEnter);
  press(320, kUp);                 // OK (CANCEL is preselected)
  press(330, kEnter);
  shot(380);                       // the result box
  press(400, kEnter);
  quit(440, 3);
  ASSERT_EQ(start(root), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/log"), {"DETAIL_enter", "DETAIL_autodetect asks", "DETAIL_testresult canceled",
                                             "PAK_confirmquit", "shutdown"},
                      &missing))
      << missing;
  EXPECT_EQ(golden(root, 1, "frontend_detailcanceled"), "");
}

TEST_F(OptScreens, CreditsShowPairsThatAdvanceByThemselves) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (int i = 0; i < 13; i++) press(60 + 4 * i, kDown);  // CREDITS
  press(120, kEnter);
  press(180, kEnter);              // DEVELOPMENT
  shot(300);                       // the first pair, slid in
  quit(900, 6);
  ASSERT_EQ(start(root), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(dir + "/log"), {"CREDITS_enter", "CREDITS pair 0 1", "CREDITS pair 2 3",
                                             "PAK_confirmquit", "shutdown"},
                      &missing))
      << missing << "\n"
      << read(dir + "/log");
  EXPECT_EQ(golden(root, 1, "frontend_credits"), "");
}

}  // namespace
