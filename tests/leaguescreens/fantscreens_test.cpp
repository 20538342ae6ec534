// The main menu's start of a fantasy draft: the erase question, the size
// question of three buttons and the new league's record.
#include "leaguescreens/fantscreens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/gamemain.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "league/season.h"
#include "tests/league/league_fixture.h"

namespace {

// What the two shell callbacks below return: erase 1 agrees and 0 refuses; the answer is the index
// of the button, or -1 when the size question is cancelled.
int fantscreenserase = 1;
int fantscreensanswer = -1;
std::vector<std::string> fantscreensasked;

int fantscreensconfirm() { return fantscreenserase; }
// Keeps the wording with its buttons, so a test can check both the text and that the question was
// asked just once.
int fantscreensquestion(const char* a, const char* b, const char* b1, const char* b2, const char* b3) {
  fantscreensasked.push_back(std::string(a) + "/" + b + " [" + b1 + "|" + b2 + "|" + b3 + "]");
  return fantscreensanswer;
}
const FantShell kFantScreensShell{fantscreensconfirm, fantscreensquestion, nullptr, nullptr};

class FantStart : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // FANT_setshell hands back the shell it replaces, which TearDown needs in order to restore it.
    old = FANT_setshell(&kFantScreensShell);
    oldquarter = quarterlength;
    fantscreensasked.clear();
  }
  void TearDown() override {
    FANT_setshell(old);
    // The quarter length is a global that the test overwrites, and later tests would otherwise
    // start their leagues with 180.
    quarterlength = oldquarter;
    FANT_resetrecord();
    seasonrec.magic = 0;
    fantscreenserase = 1;
    fantscreensanswer = -1;
    LeagueFilesTest::TearDown();
  }
  const FantShell* old = nullptr;
  std::uint16_t oldquarter = 0;
};

TEST_F(FantStart, TheAnswersGiveTheLeague) {
  struct Case {
    int erase, answer, result, count;
  };
  // Results are -1 for a refused erase, 0 for a cancelled size question and 1 for a started draft.
  // Answers 0, 1 and 2 give 4, 8 and 16 participants.
  const Case cases[] = {{0, 0, -1, 0}, {1, -1, 0, 0}, {1, 0, 1, 4}, {1, 1, 1, 8}, {1, 2, 1, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FANT_resetrecord();
    // Set to a nonzero value before each case, so that an erased season can be told from one left
    // alone.
    seasonrec.magic = 0x1234;
    fantscreenserase = c.erase;
    fantscreensanswer = c.answer;
    fantscreensasked.clear();
    quarterlength = 180;
    EXPECT_EQ(FANT_startdraft(), c.result);
    if (c.result < 0) {
      EXPECT_TRUE(fantscreensasked.empty());
      EXPECT_EQ(seasonrec.magic, 0x1234) << "a refused erase changes nothing";
      continue;
    }
    ASSERT_EQ(fantscreensasked.size(), 1u);
    EXPECT_EQ(fantscreensasked[0], "HOW MANY PLAYERS ARE/IN THIS DRAFT? [4|8|16]");
    // The erase comes before the size answer takes effect: cancelling the size question still
    // leaves the old season erased.
    EXPECT_EQ(seasonrec.magic, 0);
    EXPECT_EQ(fantasyrec.magic, 0);
    if (c.result == 0) continue;
    EXPECT_EQ(fantasyrec.count, c.count);
    EXPECT_EQ(fantasyrec.quarterlength, 180);
    EXPECT_EQ(fantasyrec.week, -1);
    EXPECT_STREQ(fantasyrec.names[1].data(), "PLAYER 2");
    EXPECT_EQ(fantasyrec.human[0], 1);
  }
}

// The end of a complete draft hands the season its teams; the roster,
// reorder and trade screens read the viewed team as a team id from then on.
class FantFinish : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
  }
  // FANT_reset takes back the four-team list and the statistics mode that a finished draft leaves
  // behind.
  void TearDown() override {
    FANT_reset();
    FANT_resetrecord();
    FANT_viewedteam = 0;
    LeagueFilesTest::TearDown();
  }
};

TEST_F(FantFinish, TheViewedTeamIsTheFirstHumansTeamId) {
  const struct {
    std::array<std::uint8_t, 4> human;
    int viewed;
  } cases[] = {
      {{0, 0, 1, 1}, 111},  // participant 2's team, not the number 2
      {{0, 1, 0, 0}, 108},
      {{0, 0, 0, 0}, 110},  // all computer managers: participant 0's team
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewed);
    FANT_resetrecord();
    fantasyrec.count = 4;
    fantasyrec.week = -1;
    // The teams are out of order on purpose: participant 2 holds 111 and participant 0 holds 110,
    // so neither a participant number nor 108 plus that number passes for the team id.
    const std::uint16_t teams[] = {110, 108, 111, 109};
    for (std::size_t i = 0; i < 4; i++) {
      fantasyrec.teams[i] = teams[i];
      fantasyrec.seeding[i] = static_cast<std::uint16_t>(i);
      fantasyrec.human[i] = c.human[i];
    }
    FANT_finishdraft();
    EXPECT_EQ(FANT_viewedteam, c.viewed);
    EXPECT_EQ(fantasyrec.magic, SEAS_FANTASYMAGIC);
    EXPECT_EQ(STAT_mode(), 4);
    ASSERT_EQ(leagueteams.count, 4);
    // Looks the id up in the season's list and reads it back; an id outside the four teams would
    // not return itself.
    EXPECT_EQ(leagueteams.teams[STAT_leagueslot(FANT_viewedteam)], FANT_viewedteam) << "a team the season holds";
    // Each case has to start from the full league again, not from the four teams of the case
    // before.
    FANT_reset();
  }
}

}  // namespace
