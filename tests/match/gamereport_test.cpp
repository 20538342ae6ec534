// The game text report of a network match: the whole text of a small
// two-team fixture, the header's other wordings, and the file written
// (line feeds only) or skipped when it cannot be created.
#include "match/gamereport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/input/ctrlconfig.h"
#include "core/gamemain.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "sim/overlay.h"
#include "sim/vocab.h"
#include "tests/support/files_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/testdirs.h"

namespace {

class GameReport : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    resetvalues();
  }
  void TearDown() override {
    netfake::endgame();
    resetvalues();
    FilesTest::TearDown();
  }
  static void resetvalues() {
    MATCHTEAM_reset();
    SIM_resetplaystate();
    skilllevel = 1;
    gamestyle = 0;
    quarterlength = 0;
    onebuttonused = 0;
    CTRL_setkeepconfigs(0);
  }

  // Two players on the home team (one empty slot between them), none on
  // the away team; a local network player of version "V2.09" whose roster
  // is dated 31 December 1999.
  void fixture() {
    NetPlayer* me = netfake::pretendgame(0);
    ASSERT_NE(me, nullptr);
    std::memset(me->info, 0, sizeof me->info);
    const std::uint32_t date = REC_date(1999, 12, 31);
    for (int i = 0; i < 4; i++) me->info[i] = static_cast<std::uint8_t>(date >> (8 * i));
    std::memcpy(me->info + 4, "V2.09", 5);

    MatchTeam& home = matchteams[0];
    REC_settext(home.info.fullname, "HOME TEAM");
    home.score = 21;
    home.ids.fill(PID_EMPTY);
    home.ids[0] = 10;
    PlayerRecord& a = home.records[0];
    REC_settext(a.name, "A. ONE");
    a.position = 0x80 | 0;  // quarterback (and kick returner)
    a.ratings.fill(1);      // 100 / 253 prints 0
    a.ratings[0] = 55;      // 200 pounds
    a.ratings[1] = 74;      // 6'2"
    a.ratings[2] = 253;     // prints 100
    a.ratings[3] = 0;
    a.ratings[4] = 126;     // 12600 / 253 prints 49
    home.ids[2] = 11;
    PlayerRecord& c = home.records[2];
    std::memcpy(c.name.data(), "ABCDEFGHIJKLM", 13);  // fills the field, no terminator
    c.jersey = 'X';                                    // the byte after the name
    c.position = 0x40 | 30;                            // no such position
    c.ratings.fill(0);

    MatchTeam& away = matchteams[1];
    REC_settext(away.info.fullname, "AWAY TEAM");
    away.score = 3;
    away.ids.fill(PID_EMPTY);
  }

  static std::string heading() {
    return "Name        \tPos \tWeight\tHeight\t"
           "STR\tAGI\tSPD\tACC\tAWR\tCTH\tCAR\tTHP\tTHA\tKPW\tKAC\tBTK\tTAK\tIMP\tPBK\tRBK\tINJ\t\n\n";
  }
};

TEST_F(GameReport, TheWholeTextOfAnAbortedGame) {
  fixture();
  skilllevel = 2;
  gamestyle = 1;
  quarterlength = 60;
  onebuttonused = 1;
  CTRL_setkeepconfigs(1);
  period = 7;
  std::string zeros;
  for (int i = 0; i < 14; i++) zeros += "0\t";
  const std::string want =
      "Executable Version: V2.09\n"
      "Roster Used: 12/31/1999\n"
      "Skill Level: All Tolvar\n"
      "Game Style: Arcade\n"
      "Quarter Length: 1 minute\n"
      "A One-Button configured controller was used.\n"
      "Coach Mode active.\n"
      "This game was aborted.\n\n"
      "\n"
      "HOME: HOME TEAM (21)\n\n" +
      heading() +
      "A. ONE      \tQB  \t200   \t6'2\"  \t100\t0\t49\t" + zeros + "\n" +
      "ABCDEFGHIJKLM\t-   \t145   \t0'0\"  \t" + zeros + "0\t0\t0\t\n" +
      "\n"
      "AWAY: AWAY TEAM (3)\n\n" +
      heading() + "\n";
  EXPECT_EQ(GAME_remotereport(), want);
}

// The reports of the fixture's two games, one after the other, against the
// stored text tests/golden/gamereport.txt (written when it is missing and
// TOLVAR_WRITE_GOLDEN=1): a one-minute quarter aborted, then a finished
// game of 30-second quarters, which reads as 0 minutes.
TEST_F(GameReport, TheTwoPlayerFixtureMatchesItsGoldenText) {
  fixture();
  skilllevel = 1;
  gamestyle = 0;
  quarterlength = 60;
  period = 7;
  std::string got = GAME_remotereport();
  got += "--------\n";
  quarterlength = 30;
  period = 4;
  got += GAME_remotereport();

  const std::filesystem::path path = std::filesystem::path(testdirs::tests) / "golden" / "gamereport.txt";
  if (!std::filesystem::exists(path)) {
    const char* w = std::getenv("TOLVAR_WRITE_GOLDEN");
    ASSERT_TRUE(w && std::string(w) == "1") << path << " is missing (run once with TOLVAR_WRITE_GOLDEN=1)";
    std::ofstream(path, std::ios::binary) << got;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str());
}

TEST_F(GameReport, HeaderWordings) {
  struct Case {
    int skill, style, seconds;
    const char* want;
  };
  const Case cases[] = {
      {0, 2, 30, "Skill Level: Easy\nGame Style: One Button\nQuarter Length: 0 minutes\n"},
      {1, 0, 900, "Skill Level: Pro\nGame Style: Traditional\nQuarter Length: 15 minutes\n"},
      {3, 3, 119, "Skill Level: Game Style: Quarter Length: 1 minute\n"},
  };
  for (const Case& c : cases) {
    skilllevel = static_cast<std::uint16_t>(c.skill);
    gamestyle = static_cast<std::uint16_t>(c.style);
    quarterlength = static_cast<std::uint16_t>(c.seconds);
    period = 4;
    std::string out;
    GAME_reportheader(out);
    EXPECT_EQ(out, std::string("Executable Version: \nRoster Used: 0/0/0\n") + c.want) << c.seconds;
  }
}

TEST_F(GameReport, TheFileHasLineFeedsAndIsSkippedWhenItCannotBeMade) {
  startio();
  fixture();
  onebuttonused = 1;
  std::filesystem::create_directories(root / "rosters");
  const std::string text = GAME_remotereport();
  ASSERT_EQ(GAME_writeremote(), 1);
  const Bytes file = get("rosters/remote.txt");
  EXPECT_EQ(std::string(file.begin(), file.end()), text);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(onebuttonused, 0);

  // A folder in the file's place: no report, a diagnostic, the flag still
  // cleared.
  std::filesystem::remove(root / "rosters/remote.txt");
  std::filesystem::create_directories(root / "rosters/remote.txt");
  onebuttonused = 1;
  EXPECT_EQ(GAME_writeremote(), 0);
  EXPECT_TRUE(said("GAME_writeremote"));
  EXPECT_EQ(onebuttonused, 0);
}

}  // namespace
