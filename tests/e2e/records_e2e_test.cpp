// The records screens end to end, headless, by input script: MAINmenu's
// ALL - TIME RECORDS with the cursor moved over two records (golden
// image), back; GAME OPTIONS, PENALTY LEVELS (golden image), RIGHT SHIFT
// (golden image), ACCEPT, and QUIT: the settings file written at shutdown
// carries the new levels. START GAME's set-up opens the scouting report of
// its two sides (golden image of the eight unit ratings).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

class RecordScreens : public e2e::ScriptedWalk {
 protected:
  void golden(const std::string& root, int n, const char* name) { EXPECT_EQ(checkshot(root, n, name), "") << name; }
};

// The 19 penalty levels of the settings file's USET chunk (its body 12
// bytes after the tag; the levels at body bytes 19-37).
std::string recordspenalties(const std::string& settings) {
  const std::size_t at = settings.find("USET");
  if (at == std::string::npos || settings.size() < at + 12 + 38) return {};
  std::string out;
  for (std::size_t k = 0; k < 19; k++) out += static_cast<char>('0' + settings[at + 12 + 19 + k]);
  return out;
}

TEST_F(RecordScreens, AllTimeRecordsAndPenaltyLevels) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (int i = 0; i < 8; i++) press(60 + 6 * i, kDown);   // to ALL - TIME RECORDS
  press(120, kEnter);
  press(190, kDown);                                      // over two records
  press(200, kDown);
  shot(240);                                              // ALL - TIMErecords
  press(250, kEscape);                                    // back to MAINmenu
  for (int i = 0; i < 5; i++) press(300 + 6 * i, kDown);  // to GAME OPTIONS (the menu opens on its top)
  press(330, kEnter);
  for (int i = 0; i < 10; i++) press(400 + 6 * i, kDown); // to PENALTY LEVELS
  press(470, kEnter);
  shot(540);                                              // PENALTYlevels
  press(550, "0x36");                                     // RIGHT SHIFT
  shot(580);
  press(590, kEnter);                                     // ACCEPT
  press(650, kEscape);                                    // GAME OPTIONS
  press(700, kEscape);                                    // QUIT
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "PAK_confirmquit", "shutdown"}, &missing)) << missing << "\n"
                                                                                           << read(log);
  golden(root, 1, "frontend_alltimerecords");
  golden(root, 2, "frontend_penaltylevels");
  golden(root, 3, "frontend_penaltyshift");
  // The rows' kinds (0-9, 16 and 17) went up by one from the defaults, and
  // with kinds 1-3 the penalty table's twins 15-13.
  EXPECT_EQ(recordspenalties(read(root + "/save/TOLV99 SETTINGS")), "4444444444777444447");
}

TEST_F(RecordScreens, ScoutingReportOfTheExhibitionSides) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  press(80, kEnter);                                      // START GAME
  for (int i = 0; i < 7; i++) press(260 + 6 * i, kDown);  // to SCOUTING REPORT
  press(320, kEnter);
  shot(420);                                              // SCOUTINGreport
  press(440, kEscape);                                    // back to the set-up
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log,
                            "--frames", "520"}),
            0)
      << output();
  golden(root, 1, "frontend_scoutingreport");
}

}  // namespace
