// Continuing a season from the main menu: the roster file its RNAM chunk
// names is found and checked before season play opens, a date mismatch
// applies the file with a notice, a missing or hostile name refuses the
// continue, and a season without a name gets one.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "tests/league/league_fixture.h"

namespace {

std::vector<std::string> contsaid;
std::vector<int> contapplied;  // the ask argument of each offer
std::string contanswer;        // RNAM written when the offer is taken ("" declines)
int contslot = -1;

int contstoreslot() { return contslot; }
void contnotice(const char* a, const char* b, const char* c) {
  std::string s = a ? a : "";
  if (b) s += std::string(" / ") + b;
  if (c) s += std::string(" / ") + c;
  contsaid.push_back(s);
}
void contmessage(const char* a, const char* b) { contnotice(a, b, nullptr); }
void contapply(int slot, int ask) {
  contapplied.push_back(ask);
  if (ask && contanswer.empty()) return;
  std::array<std::uint8_t, 32> b{};
  const std::string name = ask ? contanswer : std::string(ROSTER_filename());
  for (std::size_t i = 0; i < name.size() && i < 31; i++) b[i] = static_cast<std::uint8_t>(name[i]);
  BRAM_writechunk("RNAM", b.data(), slot);
}

class SeasonContinue : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    auto file = leaguetest::smallleague(60);
    put("rostdata.dat", file.image());
    file.date = 0x07D00202;
    put("ROSTERS/MINE.DAT", file.image());
    auto old = leaguetest::smallleague(60);
    old.date = 0x07CE0505;
    put("ROSTERS/rostold.dat", old.image());
    ROSTER_loadnewest();
    contsaid.clear();
    contapplied.clear();
    contanswer.clear();
    contslot = season();
    routines_.storeslot = contstoreslot;
    routines_.message = contmessage;
    routines_.notice = contnotice;
    routines_.applyroster = contapply;
    SEAS_setroutines(&routines_);
    SEAS_templateseason(0);
  }
  void TearDown() override {
    SEAS_close();
    SEAS_setroutines(nullptr);
    seasonrec = SeasonRecord{};
    contslot = -1;
    LeagueFilesTest::TearDown();
  }
  void rnam(const std::string& name) {
    std::array<std::uint8_t, 32> b{};
    for (std::size_t i = 0; i < name.size() && i < 32; i++) b[i] = static_cast<std::uint8_t>(name[i]);
    BRAM_writechunk("RNAM", b.data(), season());
  }
  std::string storedrnam() {
    std::array<char, 33> b{};
    BRAM_readchunk("RNAM", b.data(), season());
    return b.data();
  }
  SeasonRoutines routines_{};
};

// The named file is opened, not the file that merely carries the stored
// date, and a loaded file other than the season's is offered first.
TEST_F(SeasonContinue, TheNamedFileIsOpenedAndCheckedByDate) {
  struct Case {
    std::uint32_t stored;
    const char* said;
  };
  const Case cases[] = {
      {0x07D00202, nullptr},
      {0x07CE0505,
       "SEASON DATE AND ROSTER DATE DO NOT / MATCH.  THE SEASON WILL BE UPDATED / TO USE THE NEW ROSTER."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    contsaid.clear();
    contapplied.clear();
    ROSTER_loadnewest();
    rnam("mine.dat");
    putdate(season(), c.stored);
    EXPECT_EQ(SEAS_continue(), 1);
    EXPECT_STREQ(ROSTER_filename(), "mine.dat") << "opened by its plain name";
    EXPECT_EQ(ROSTER_attachedslot(), season()) << "season play is open";
    EXPECT_EQ(storedate(season()), 0x07D00202u) << "the file's date is the season's now";
    if (c.said) {
      ASSERT_EQ(contsaid.size(), 1u);
      EXPECT_EQ(contsaid[0], c.said);
      EXPECT_EQ(contapplied, (std::vector<int>{1, 0})) << "offered, then applied without a question";
    } else {
      EXPECT_TRUE(contsaid.empty());
      EXPECT_EQ(contapplied, std::vector<int>{1}) << "rostdata.dat was loaded: offered, declined";
    }
    SEAS_close();
  }
  // With the season's own file loaded there is nothing to offer.
  contapplied.clear();
  putdate(season(), 0x07D00202);
  EXPECT_EQ(SEAS_continue(), 1);
  EXPECT_TRUE(contapplied.empty());
}

TEST_F(SeasonContinue, ALoadedFileTakenForTheSeasonStaysOpen) {
  rnam("MINE.DAT");
  putdate(season(), 0x07D00202);
  contanswer = "rostdata.dat";
  EXPECT_EQ(SEAS_continue(), 1);
  EXPECT_STREQ(ROSTER_filename(), "rostdata.dat");
  EXPECT_EQ(storedrnam(), "rostdata.dat");
  EXPECT_TRUE(contsaid.empty());
}

// A name that is missing, hostile or names a damaged file refuses the
// continue: the user is told, the rosters in use stay and season play
// stays closed, even when another file carries the season's stored date.
TEST_F(SeasonContinue, MissingAndHostileNamesRefuseTheContinue) {
  put("ROSTERS/BAD.DAT", std::vector<std::uint8_t>(300, 0x5A));
  struct Case {
    std::string rnam;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"GONE.DAT", "GONE.DAT"},         {"BAD.DAT", "BAD.DAT"},      {"../rostdata.dat", ""},
      {"ROSTERS\\MINE.DAT", ""},        {"..", ""},                  {"MI\x01NE.DAT", ""},
      {"C:MINE.DAT", ""},               {std::string(32, 'A'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rnam);
    contsaid.clear();
    rnam(c.rnam);
    putdate(season(), 0x07CE0505);
    const std::uint32_t before = ROSTER_currentdate();
    EXPECT_EQ(SEAS_continue(), 0);
    ASSERT_EQ(contsaid.size(), 1u);
    EXPECT_EQ(contsaid[0], std::string("UNABLE TO OPEN SEASON ROSTER FILE / ") + c.shown);
    EXPECT_EQ(ROSTER_currentdate(), before);
    EXPECT_STREQ(ROSTER_filename(), "rostdata.dat");
    EXPECT_NE(ROSTER_attachedslot(), season()) << "season play stays closed";
    EXPECT_TRUE(contapplied.empty());
    EXPECT_EQ(storedate(season()), 0x07CE0505u);
  }
}

// A season without a name opens with the roster date check and takes the
// current file's name; only an older plain season is told to be saved again.
TEST_F(SeasonContinue, ASeasonWithoutANameGetsOne) {
  for (int custom : {0, 1}) {
    SCOPED_TRACE(custom);
    contsaid.clear();
    rnam("");
    seasonrec.custom = static_cast<std::uint8_t>(custom);
    putdate(season(), ROSTER_currentdate());
    EXPECT_EQ(SEAS_continue(), 1);
    EXPECT_EQ(storedrnam(), "ROSTDATA.DAT");
    EXPECT_EQ(ROSTER_attachedslot(), season());
    if (custom) {
      EXPECT_TRUE(contsaid.empty());
    } else {
      ASSERT_EQ(contsaid.size(), 1u);
      EXPECT_EQ(contsaid[0], "UPDATED SEASON FILE.  PLEASE / OVERWRITE THE ORIGINAL WITH THIS / UPDATED VERSION.");
    }
    SEAS_close();
  }
}

}  // namespace
