// The roster-files screen's file work: the names it takes, saving under a
// new name, loading, overwriting and deleting, the rosters kept aside in
// TEMP.TMP while it is shown, and a failed write that leaves the old file.
#include "frontend/rosterfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/femsg.h"
#include "league/roster.h"
#include "leaguescreens/rfile.h"
#include "platform/date.h"
#include "platform/files.h"
#include "tests/league/league_fixture.h"

namespace {

// The message hook is a plain function with no state of its own, so the boxes shown go into this
// list, which the tests read and clear.
std::vector<std::string>& rostertestboxes() {
  static std::vector<std::string> b;
  return b;
}
int rostertestanswer = -2;  // -2: the preselected button

// Joins the lines that are present with " / " and records them as one string. With
// rostertestanswer at -2 it returns the preselected button, so a test that sets nothing behaves
// like a user who just confirms.
int rostertestbox(const char* const lines[3], const char* const buttons[2], int preselect) {
  std::string t;
  for (int i = 0; i < 3; i++)
    if (lines[i]) t += std::string(t.empty() ? "" : " / ") + lines[i];
  (void)buttons;
  rostertestboxes().push_back(t);
  return rostertestanswer == -2 ? preselect : rostertestanswer;
}

// Starts each test with one loaded original roster, an empty rosters folder, a fixed date and
// recorded message boxes. The tests call the FMGR functions directly, with FMGR_rosterbegin and
// FMGR_rosterend around them as the screen's opening and closing.
class RosterFilesScreen : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // Kept as a member so that a test can compare files with the original's bytes.
    file = leaguetest::smallleague(40);
    put("rostdata.dat", file.image());
    std::filesystem::create_directories(root / "rosters");
    // The file must be in place before this call, which makes it the current roster.
    ROSTER_loadnewest();
    plat::set_local_date({2001, 2, 3});
    rostertestboxes().clear();
    rostertestanswer = -2;
    FE_setmessagehook(rostertestbox);
  }
  void TearDown() override {
    // Faults, the fixed date and the hook are global and would otherwise stay for later tests.
    FE_setmessagehook(nullptr);
    plat::set_file_faults({});
    plat::clear_local_date();
    LeagueFilesTest::TearDown();
  }
  bool exists(const char* name) { return std::filesystem::exists(root / "rosters" / name); }
  // Reads the listing afresh on each call; the names come without their extension.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const FmgrRosterFile& f : FMGR_rosterlisting()) out.push_back(f.name);
    return out;
  }
  // Saving and deleting change the listing, so tests look a row up by name right before using it.
  // A name that is not listed gives -1.
  int rowof(const std::string& name) {
    const auto n = names();
    for (std::size_t i = 0; i < n.size(); i++)
      if (n[i] == name) return static_cast<int>(i);
    return -1;
  }
  leaguetest::RosterFile file;
};

// A base name has 2 to 13 characters after the extension is cut, and keeps its letter case. ".DAT"
// leaves nothing and is refused. Separators, colons, blanks and tabs are refused too, as is
// ROSTDATA in capitals, small or mixed letters, because that name belongs to the original.
TEST(RosterFileNames, TypedNamesAreCutAndChecked) {
  const struct {
    const char* typed;
    const char* base;  // null: refused
  } cases[] = {
      {"MYTEAM", "MYTEAM"},   {"MYTEAM.XYZ", "MYTEAM"}, {"my-team_2", "my-team_2"}, {"AB", "AB"},
      {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},
      {"ABCDEFGHIJKLMN", nullptr},  // 14 characters
      {"A", nullptr},         {"", nullptr},          {".DAT", nullptr},        {"..", nullptr},
      {"../ETC", nullptr},    {"A\\B", nullptr},      {"A/B", nullptr},         {"C:X", nullptr},
      {"ROSTDATA", nullptr},  {"rostdata", nullptr},  {"RostData.dat", nullptr}, {"MY TEAM", nullptr},
      {"TAB\tX", nullptr},
  };
  for (const auto& c : cases) {
    std::string base;
    // The result must be true exactly for the cases with a base; the output string is looked at
    // just for those.
    EXPECT_EQ(FMGR_rosterbase(c.typed, &base), c.base != nullptr) << c.typed;
    if (c.base) {
      EXPECT_EQ(base, c.base) << c.typed;
    }
  }
  EXPECT_FALSE(FMGR_rosterbase(nullptr, nullptr));
}

TEST_F(RosterFilesScreen, TheRostersAreKeptAsideWhileShownAndTempIsGoneAfter) {
  FMGR_rosterbegin();
  EXPECT_TRUE(exists("TEMP.TMP"));
  // While the screen is up there are two names: the current file is TEMP.TMP, and the remembered
  // one is what FMGR_rosterend goes back to, with .DAT added.
  EXPECT_EQ(FMGR_rosterremembered(), "rostdata");
  EXPECT_STREQ(ROSTER_filename(), "TEMP.TMP");
  FMGR_rosterend();
  EXPECT_FALSE(exists("TEMP.TMP"));
  EXPECT_STREQ(ROSTER_filename(), "rostdata.DAT");
}

TEST_F(RosterFilesScreen, RefusedNamesWriteNothing) {
  FMGR_rosterbegin();
  for (const char* typed : {"ROSTDATA", "X", "", "..", "A/B"}) {
    // Cleared for each name, so a size of 1 proves that this refusal showed exactly one box.
    rostertestboxes().clear();
    EXPECT_EQ(FMGR_rostersaveas(typed), -1) << typed;
    ASSERT_EQ(rostertestboxes().size(), 1u) << typed;
    EXPECT_EQ(rostertestboxes()[0], "INVALID FILE NAME.");
  }
  EXPECT_TRUE(names().empty());
  FMGR_rosterend();
}

TEST_F(RosterFilesScreen, SaveNewCutsTheExtensionAndBecomesTheFileAfterTheScreen) {
  FMGR_rosterbegin();
  ASSERT_EQ(FMGR_rostersaveas("MYTEAM.XYZ"), 0);
  EXPECT_TRUE(exists("MYTEAM.DAT"));
  EXPECT_FALSE(exists("MYTEAM.XYZ"));
  EXPECT_EQ(names(), std::vector<std::string>{"MYTEAM"});
  // The save changes the remembered name and not the current file; the new name takes effect when
  // the screen ends.
  EXPECT_EQ(FMGR_rosterremembered(), "MYTEAM");
  EXPECT_STREQ(ROSTER_filename(), "TEMP.TMP");
  EXPECT_EQ(FMGR_rosterlisting()[0].size, static_cast<std::uint32_t>(file.image().size()));
  FMGR_rosterend();
  EXPECT_STREQ(ROSTER_filename(), "MYTEAM.DAT");
  EXPECT_FALSE(exists("TEMP.TMP"));
}

TEST_F(RosterFilesScreen, DeletingTheLoadedFileMakesTheOriginalCurrent) {
  FMGR_rosterbegin();
  ASSERT_EQ(FMGR_rostersaveas("ONE"), 0);
  ASSERT_EQ(FMGR_rostersaveas("TWO"), 0);
  // TWO was saved last, so ONE has to be loaded to be the remembered file when it is deleted.
  FMGR_rosterload(rowof("ONE"));
  EXPECT_EQ(FMGR_rosterremembered(), "ONE");
  // CANCEL is preselected: nothing happens.
  FMGR_rosterdelete(rowof("ONE"));
  EXPECT_TRUE(exists("ONE.DAT"));
  // Answer 0 is the button that confirms the deletion.
  rostertestanswer = 0;
  FMGR_rosterdelete(rowof("ONE"));
  EXPECT_FALSE(exists("ONE.DAT"));
  EXPECT_EQ(FMGR_rosterremembered(), "ROSTDATA");
  // TWO is not the remembered file, so deleting it must leave the fallback to ROSTDATA alone.
  FMGR_rosterdelete(rowof("TWO"));
  EXPECT_EQ(FMGR_rosterremembered(), "ROSTDATA");
  FMGR_rosterend();
  EXPECT_STREQ(ROSTER_filename(), "ROSTDATA.DAT");
}

TEST_F(RosterFilesScreen, OverwriteKeepsTheNameAndTheOriginalIsProtected) {
  FMGR_rosterbegin();
  ASSERT_EQ(FMGR_rostersaveas("KEEP"), 0);
  // A changed roster overwrites the file under the same name.
  ROSTER_rosters()->players[3].jersey = 77;
  FMGR_rosteroverwrite(rowof("KEEP"));
  EXPECT_EQ(names(), std::vector<std::string>{"KEEP"});
  const auto bytes = get("rosters/KEEP.DAT");
  // The file is parsed again and the jersey read from it, which shows that the changed roster
  // reached the disk and not just memory.
  RosterSet set;
  RosterSections s;
  std::string why;
  ASSERT_TRUE(ROSTERFILE_parse(bytes, true, &set, &s, &why)) << why;
  EXPECT_EQ(set.players[3].jersey, 77);
  // No file with the .NEW extension may be left beside the finished one.
  EXPECT_FALSE(exists("KEEP.NEW"));
  // A copy of the original in the folder can be neither overwritten nor deleted.
  put("rosters/ROSTDATA.DAT", file.image());
  rostertestboxes().clear();
  // Overwriting the original is refused without a question, while deleting asks first and refuses
  // afterwards. The answer is therefore set to 0 before the delete; the preselected CANCEL would
  // end it before the refusal.
  FMGR_rosteroverwrite(rowof("ROSTDATA"));
  rostertestanswer = 0;
  FMGR_rosterdelete(rowof("ROSTDATA"));
  EXPECT_EQ(rostertestboxes(), (std::vector<std::string>{"CANNOT OVERWRITE THE ORIGINAL / ROSTER FILE.",
                                                         "DO YOU REALLY WANT TO / DELETE THIS FILE?",
                                                         "CANNOT DELETE THE ORIGINAL / ROSTER FILE."}));
  EXPECT_EQ(get("rosters/ROSTDATA.DAT"), file.image());
  FMGR_rosterend();
}

TEST_F(RosterFilesScreen, AFailedWriteLeavesTheOldFileWhole) {
  FMGR_rosterbegin();
  ASSERT_EQ(FMGR_rostersaveas("SAFE"), 0);
  const auto before = get("rosters/SAFE.DAT");
  // The roster in memory now differs from the file, so a write that got through would show up in
  // the comparison.
  ROSTER_rosters()->players[3].jersey = 55;
  // The two rounds pair different faults with different paths: a failing rename under overwrite,
  // and a write budget of 100 under save-as with an existing name.
  for (int kind = 0; kind < 2; kind++) {
    plat::FileFaults faults;
    if (kind == 0) {
      faults.fail_rename = true;
    } else {
      faults.write_budget = 100;
    }
    plat::set_file_faults(faults);
    if (kind == 0)
      FMGR_rosteroverwrite(rowof("SAFE"));
    else
      EXPECT_EQ(FMGR_rostersaveas("SAFE"), -1);
    // Faults are lifted before the checks, so the checks themselves run on normal file access.
    plat::set_file_faults({});
    EXPECT_EQ(get("rosters/SAFE.DAT"), before) << kind;
    EXPECT_FALSE(exists("SAFE.NEW")) << kind;
  }
  FMGR_rosterend();
}

}  // namespace
