// The user's roster files: saving and reading back, the date rule, the
// check that tells a roster file, and names that must stay in ROSTERS\.
#include "leaguescreens/rfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/files/io.h"
#include "platform/files.h"
#include "tests/league/league_fixture.h"
#include "tests/leaguescreens/rost_fixture.h"

namespace {

using leaguetest::RosterFile;

// Reads a little-endian 32-bit value. The top byte is widened to unsigned before its shift, since
// a byte of 0x80 or more would otherwise reach the sign bit of an int.
std::uint32_t rd32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Pins the local date to 3 February 2001, while the rosters in memory are dated 15 August 1999. A
// date in a file thus tells whether it was stamped on saving or carried over.
class RosterFiles : public RostLeagueTest {
 protected:
  void SetUp() override {
    RostLeagueTest::SetUp();
    plat::set_local_date({2001, 2, 3});
  }
};

TEST_F(RosterFiles, ASavedFileHasTheTablesLayoutAndTodaysDate) {
  ASSERT_EQ(RFILE_save("MINE", ".DAT"), 0);
  const Bytes b = get("rosters/MINE.DAT");
  // 126 teams of 221 bytes give 27846, and 40 players of 54 bytes give 2160. With the 36-byte
  // header and the 24-byte info section the file has 30066 bytes.
  const std::uint32_t s0 = 126 * 221, s1 = 40 * 54;
  ASSERT_EQ(b.size(), 36 + s0 + s1 + 24);
  // Three groups of offset, size and zero, one for each section. The sections follow each other
  // without padding: teams at 36, players at 27882, info at 30042.
  const std::uint32_t header[9] = {36, s0, 0, 36 + s0, s1, 0, 36 + s0 + s1, 24, 0};
  for (int i = 0; i < 9; i++) EXPECT_EQ(rd32(b, 4 * static_cast<std::size_t>(i)), header[i]) << i;
  EXPECT_EQ(rd32(b, 36 + s0 + s1), REC_date(2001, 2, 3));
  // Everything else as the rosters in memory, which keep their date.
  Bytes expect = file.image();
  // The four date bytes are taken over from the saved file, so the comparison below allows a
  // difference there and nowhere else.
  for (int i = 0; i < 4; i++) expect[36 + s0 + s1 + static_cast<std::size_t>(i)] = b[36 + s0 + s1 + static_cast<std::size_t>(i)];
  EXPECT_EQ(b, expect);
  EXPECT_EQ(ROSTER_rosters()->info.date, file.date);
  // The header is not part of the checked size: 27848 + 2160 + 24 = 30032, although the file
  // itself has 30066 bytes.
  EXPECT_EQ(RFILE_check("ROSTERS\\MINE.DAT"), s0 + 2 + s1 + 24);  // each section rounded up to 4
  EXPECT_FALSE(std::filesystem::exists(root / "rosters/MINE.DAT.new"));
}

TEST_F(RosterFiles, TempKeepsTheDateInMemoryAndReadsBackExactly) {
  // The name TEMP is recognised whatever its letter case: the file keeps the spelling "tEmP" but
  // gets the date in memory instead of today's. Loading it as "TEMP" finds it again.
  ASSERT_EQ(RFILE_save("tEmP", ".TMP"), 0);
  const Bytes b = get("rosters/tEmP.TMP");
  EXPECT_EQ(b, file.image());
  // Changes made after the save are undone by reading it back.
  ROSTER_rosters()->players[3].jersey = 77;
  ROSTER_rosters()->teams[1].roster[0] = 0xFFFF;
  ASSERT_EQ(RFILE_load("TEMP", ".TMP"), 0);
  EXPECT_EQ(ROSTERFILE_image(*ROSTER_rosters()), file.image());
  EXPECT_EQ(ROSTER_currentdate(), file.date);
}

TEST_F(RosterFiles, LoadingAFileMakesItsDateCurrent) {
  ASSERT_EQ(RFILE_save("DAY", ".DAT"), 0);
  // Saving stamps the file and not the rosters in memory, so the current date stays at 1999 until
  // the file is loaded.
  EXPECT_EQ(ROSTER_currentdate(), file.date);
  ASSERT_EQ(RFILE_load("DAY", ".DAT"), 0);
  EXPECT_EQ(ROSTER_currentdate(), REC_date(2001, 2, 3));
  EXPECT_EQ(ROSTER_rosters()->info.date, REC_date(2001, 2, 3));
}

TEST_F(RosterFiles, AWriteThatFailsIsToldToTheUserAndLeavesNoFile) {
  plat::FileFaults faults;
  faults.fail_rename = true;
  plat::set_file_faults(faults);
  EXPECT_LT(RFILE_save("MINE", ".DAT"), 0);
  // The faults are global and stay in force until cleared, so they are reset before the checks.
  plat::set_file_faults({});
  ASSERT_EQ(boxes.size(), 1u);
  // Searching with rfind from position 0 can match at the very start and nowhere else, so a result
  // of 0 means the message begins with this text.
  EXPECT_EQ(boxes[0].rfind("Tolvar Football: THE ROSTERS COULD NOT BE SAVED TO ROSTERS/MINE.DAT: "
                           "IT COULD NOT BE WRITTEN WHOLE",
                           0),
            0u)
      << boxes[0];
  EXPECT_TRUE(boxes[0].ends_with(". NO FILE WAS WRITTEN.")) << boxes[0];
  EXPECT_TRUE(std::filesystem::is_empty(root / "rosters"));
}

TEST_F(RosterFiles, SavingIsRefusedWithoutTouchingAFile) {
  // A one-letter name, or an extension that is just a dot, returns 0 like a success, yet no file
  // appears. The refusals further down return a negative value instead.
  EXPECT_EQ(RFILE_save("A", ".DAT"), 0);
  EXPECT_EQ(RFILE_save("AB", "."), 0);
  EXPECT_TRUE(std::filesystem::is_empty(root / "rosters"));
  ASSERT_EQ(RFILE_save("TWICE", ".DAT"), 0);
  // A second save under the same name is an error: the existing file is not overwritten.
  EXPECT_LT(RFILE_save("TWICE", ".DAT"), 0);
  // Path separators, a drive colon, a bare ".." and a line break are each refused. Saving and
  // loading report this with a negative value, opening with 0.
  for (const char* name : {"..\\..\\OUT", "../OUT", "C:OUT", "SUB\\OUT", "..", "A\nB"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(RFILE_save(name, ".DAT"), 0);
    EXPECT_LT(RFILE_load(name, ".DAT"), 0);
    EXPECT_EQ(RFILE_open(name, ".DAT"), 0);
  }
  // The extension is checked as well as the name, since it could lead out of the folder just the
  // same.
  EXPECT_LT(RFILE_save("OK", "\\..\\X"), 0);
  EXPECT_FALSE(std::filesystem::exists(root / "OUT.DAT"));
  EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "OUT.DAT"));
}

TEST_F(RosterFiles, AFailedWriteLeavesNothingBehind) {
  plat::FileFaults f;
  f.fail_rename = true;
  plat::set_file_faults(f);
  EXPECT_LT(RFILE_save("LOST", ".DAT"), 0);
  plat::set_file_faults({});
  EXPECT_TRUE(std::filesystem::is_empty(root / "rosters"));
  f = {};
  // 100 bytes are far fewer than the 30066 the file needs, so this write breaks off midway,
  // whereas the case above fails at the rename.
  f.write_budget = 100;
  plat::set_file_faults(f);
  EXPECT_LT(RFILE_save("LOST", ".DAT"), 0);
  plat::set_file_faults({});
  EXPECT_TRUE(std::filesystem::is_empty(root / "rosters"));
}

TEST_F(RosterFiles, ReadingRefusesOtherFilesAndKeepsTheRosters) {
  const Bytes before = ROSTERFILE_image(*ROSTER_rosters());
  EXPECT_LT(RFILE_load("NONE", ".DAT"), 0);
  // 41 players make a section of 2214 bytes where the loaded rosters have 2160, and loading
  // refuses a size that differs.
  RosterFile other = leaguetest::smallleague(41);  // another player section
  put("rosters/OTHER.DAT", other.image());
  EXPECT_LT(RFILE_load("OTHER", ".DAT"), 0);
  RosterFile bad = leaguetest::smallleague(40);
  // The layout is right here; the one position code of 31 is enough to have the whole file
  // refused.
  bad.players[2].position = 31;
  put("rosters/BAD.DAT", bad.image());
  EXPECT_LT(RFILE_load("BAD", ".DAT"), 0);
  // The same sections placed elsewhere than the writer places them.
  Bytes moved = leaguetest::smallleague(40).image();
  // Four zero bytes go in behind the header and the loop below raises the three offsets by 4, so
  // 36 becomes 40. The file still agrees with itself and is refused purely for where its sections
  // lie.
  moved.insert(moved.begin() + 36, 4, 0);
  for (std::size_t at : {0u, 12u, 24u})
    for (int i = 0; i < 4; i++) moved[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((rd32(moved, at) + 4) >> (8 * i));
  put("rosters/MOVED.DAT", moved);
  EXPECT_LT(RFILE_load("MOVED", ".DAT"), 0);
  EXPECT_EQ(ROSTERFILE_image(*ROSTER_rosters()), before);
  EXPECT_EQ(ROSTER_currentdate(), file.date);
}

TEST_F(RosterFiles, TheCheckTellsARosterFile) {
  // Three teams and five players: 664 + 272 + 24 = 960.
  RosterFile small = leaguetest::smallleague(5);
  small.teams = 3;
  small.rosters = {leaguetest::roster({0, 1}), leaguetest::roster({2})};
  put("rosters/SMALL.DAT", small.image());
  EXPECT_EQ(RFILE_check("ROSTERS\\SMALL.DAT"), 960u);
  // The first team's name has to match whole and in letter case: "bears" and the longer "BEARSX"
  // both make the check return 0, its answer for a file it does not accept.
  small.firstname = "bears";
  put("rosters/LOWER.DAT", small.image());
  EXPECT_EQ(RFILE_check("ROSTERS\\LOWER.DAT"), 0u);
  small.firstname = "BEARSX";
  put("rosters/LONGER.DAT", small.image());
  EXPECT_EQ(RFILE_check("ROSTERS\\LONGER.DAT"), 0u);
  put("rosters/TEXT.DAT", Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(RFILE_check("ROSTERS\\TEXT.DAT"), 0u);
  EXPECT_EQ(RFILE_check("ROSTERS\\NONE.DAT"), 0u);
}

TEST_F(RosterFiles, OpeningMakesAFileCurrentAndARefusedOneChangesNothing) {
  ASSERT_EQ(RFILE_save("TEMP", ".TMP"), 0);
  EXPECT_EQ(RFILE_open("TEMP", ".TMP"), 1);
  EXPECT_EQ(std::string(ROSTER_filename()), "TEMP.TMP");
  RosterFile five = leaguetest::smallleague(5);
  // Opening takes a file with 5 players although 40 are loaded, unlike RFILE_load, which insists
  // on the same section size. The team count must still be 126.
  five.rosters = {leaguetest::roster({0, 1, 2})};
  put("rosters/SHORT.DAT", five.image());
  EXPECT_EQ(RFILE_open("SHORT", ".DAT"), 1);
  RosterFile three = leaguetest::smallleague(5);
  three.teams = 3;
  three.rosters.clear();
  put("rosters/THREE.DAT", three.image());
  EXPECT_EQ(RFILE_open("THREE", ".DAT"), 0);  // not the game's 126 teams
  // SHORT.DAT was the last file opened with success, so the refused one has replaced neither the
  // name nor the teams.
  EXPECT_EQ(std::string(ROSTER_filename()), "SHORT.DAT");
  EXPECT_EQ(ROSTER_teamcount(), 126);
}

// The listing: only accepted files, named upper case and cut at the first
// '.', sized by the check; lower-case names match "*.DAT".
TEST_F(RosterFiles, TheListingCountsNamesAndSizesValidFiles) {
  RosterFile small = leaguetest::smallleague(5);
  small.teams = 3;
  small.rosters = {leaguetest::roster({0, 1}), leaguetest::roster({2})};
  put("rosters/SMALL.DAT", small.image());
  put("rosters/my.roster.dat", small.image());
  small.firstname = "bears";
  put("rosters/LOWER.DAT", small.image());
  small.firstname = "BEARSX";
  put("rosters/LONGER.DAT", small.image());
  put("rosters/TEXT.DAT", Bytes{'h', 'e', 'l', 'l', 'o'});
  // Its contents are valid but its extension is not .DAT, so it is left out. Of the six files
  // written, SMALL.DAT and my.roster.dat remain.
  put("rosters/SMALL.TXT", leaguetest::smallleague(5).image());
  ASSERT_EQ(RFILE_count(), 2);
  char name[16], path[300];
  // Listing order ignores letter case: "my.roster.dat" before "SMALL.DAT".
  ASSERT_EQ(RFILE_name(name, sizeof name, path, sizeof path, 0), 1);
  EXPECT_STREQ(name, "MY");
  EXPECT_TRUE(std::string(path).ends_with("MY.ROSTER.DAT")) << path;
  ASSERT_EQ(RFILE_name(name, sizeof name, nullptr, 0, 1), 1);
  EXPECT_STREQ(name, "SMALL");
  EXPECT_EQ(RFILE_size(0), 960u);
  EXPECT_EQ(RFILE_size(1), 960u);
  // Nothing is written for a file that is not there.
  std::strcpy(name, "KEEP");
  EXPECT_EQ(RFILE_name(name, sizeof name, path, sizeof path, 2), 0);
  EXPECT_EQ(RFILE_name(name, sizeof name, path, sizeof path, -1), 0);
  EXPECT_STREQ(name, "KEEP");
  EXPECT_EQ(RFILE_size(2), 0u);
  EXPECT_EQ(RFILE_size(-1), 0u);
}

TEST_F(RosterFiles, TheListingKeepsLongNamesAndWritesWithinTheCallersBuffer) {
  const RosterFile small = leaguetest::smallleague(40);
  const std::string longname(100, 'a');
  put("rosters/" + longname + ".dat", small.image());
  ASSERT_EQ(RFILE_count(), 1);
  char name[8];
  std::memset(name, '#', sizeof name);
  // A size of 6 leaves room for five letters and the terminator. The '#' behind them shows that
  // nothing was written past the size given, though the array is larger.
  ASSERT_EQ(RFILE_name(name, 6, nullptr, 0, 0), 1);
  EXPECT_STREQ(name, "AAAAA");
  EXPECT_EQ(name[6], '#');
  std::string full(400, 0);
  // Either output may be left out by passing null with size 0; here the path alone is wanted, and
  // it keeps all 100 letters.
  ASSERT_EQ(RFILE_name(nullptr, 0, full.data(), full.size(), 0), 1);
  EXPECT_TRUE(std::string(full.c_str()).ends_with(std::string(100, 'A') + ".DAT"));
  EXPECT_GT(RFILE_size(0), 0u);
}

TEST(RosterFileText, CutextEndsAtTheFirstDot) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"my.roster.dat", "my"}, {"PLAIN", "PLAIN"}, {".DAT", ""}, {"", ""}};
  for (const auto& r : rows) {
    std::string t = r.in;
    // The text is cut in place, so each row works on its own writable copy and not on the literal.
    RFILE_cutext(t.data());
    EXPECT_STREQ(t.c_str(), r.out) << r.in;
  }
  RFILE_cutext(nullptr);
  EXPECT_EQ(RFILE_fullname(nullptr), "");
}

}  // namespace
