// The main menu's start of a tournament: the erase question, the size
// question and the new record; and the tree's position per game.
#include "leaguescreens/tournscreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamemain.h"
#include "league/matchteam.h"
#include "league/season.h"
#include "league/tournrecord.h"
#include "leaguescreens/foffrules.h"
#include "tests/league/league_fixture.h"

namespace {

int tournscreenserase = 1;
int tournscreensanswer = -1;
std::vector<std::string> tournscreenslines;

int tournscreensconfirm() { return tournscreenserase; }
// Notes a question as "first/second [button|button] preselect", with null texts written as empty,
// then gives the scripted answer: 0 or 1 for a button, -1 for backing out. The third text is not
// noted.
int tournscreensmessage(const char* a, const char* b, const char*, const char* b1, const char* b2, int preselect) {
  tournscreenslines.push_back(std::string(a ? a : "") + "/" + (b ? b : "") + " [" + (b1 ? b1 : "") + "|" +
                              (b2 ? b2 : "") + "] " + std::to_string(preselect));
  return tournscreensanswer;
}

const TournShell kTournScreensShell{tournscreensconfirm, nullptr, nullptr, nullptr};
const FoffShell kTournScreensFoff{tournscreensmessage, nullptr, nullptr, nullptr, nullptr,
                                  nullptr,             nullptr, nullptr, nullptr};

class TournStart : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // Each setshell call returns the shell it replaces; TearDown hands these back, as the shells
    // and the two game settings outlive the test.
    oldfoff = FOFF_setshell(&kTournScreensFoff);
    oldtourn = TOURN_setshell(&kTournScreensShell);
    oldquarter = quarterlength;
    oldstyle = gamestyle;
    tournscreenslines.clear();
  }
  void TearDown() override {
    FOFF_setshell(oldfoff);
    TOURN_setshell(oldtourn);
    quarterlength = oldquarter;
    gamestyle = oldstyle;
    TOURN_resetrecord();
    seasonrec.magic = 0;
    tournscreenserase = 1;
    tournscreensanswer = -1;
    LeagueFilesTest::TearDown();
  }
  const FoffShell* oldfoff = nullptr;
  const TournShell* oldtourn = nullptr;
  std::uint16_t oldquarter = 0, oldstyle = 0;
};

TEST_F(TournStart, RefusedEraseChangesNothing) {
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
  tourneyrec.clubs = 8;
  // 0 is a refusal of the erase question. It ends the start with -1, while backing out later, at
  // the size question, gives 0.
  tournscreenserase = 0;
  EXPECT_EQ(TOURN_start(), -1);
  EXPECT_EQ(tourneyrec.magic, SEAS_TOURNEYMAGIC);
  EXPECT_TRUE(tournscreenslines.empty()) << "no size question without the erase";
}

TEST_F(TournStart, BackingOutOfTheSizeQuestionLeavesTheModesCleared) {
  // Both records carry a magic beforehand, so the zeros below show that the start cleared them.
  // The erase comes before the size question, and backing out of that does not bring the old modes
  // back.
  seasonrec.magic = 0x1234;
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
  tournscreensanswer = -1;
  EXPECT_EQ(TOURN_start(), 0);
  EXPECT_EQ(tourneyrec.magic, 0);
  EXPECT_EQ(seasonrec.magic, 0);
  ASSERT_EQ(tournscreenslines.size(), 1u);
  EXPECT_EQ(tournscreenslines[0], "HOW MANY PLAYERS ARE/IN THIS TOURNAMENT? [8|16] 0");
}

TEST_F(TournStart, TheAnswerGivesTheCountAndANewBracket) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    TOURN_resetrecord();
    // Resume flags, settings and an old name are planted first, so that the checks can tell a
    // fresh record from one left alone.
    TOURN_resumeflags[0] = TOURN_resumeflags[1] = 1;
    quarterlength = 120;
    gamestyle = 2;
    tournscreensanswer = answer;
    std::strcpy(tourneyrec.entries[5].name.data(), "OLDNAME");
    ASSERT_EQ(TOURN_start(), 1);
    const int count = answer == 0 ? 8 : 16;
    EXPECT_EQ(tourneyrec.clubs, count);
    EXPECT_EQ(tourneyrec.magic, SEAS_TOURNEYMAGIC);
    EXPECT_EQ(tourneyrec.current, 0);
    EXPECT_EQ(tourneyrec.quarterlength, 120) << "the game settings are kept in the record";
    EXPECT_EQ(tourneyrec.style, 2);
    EXPECT_EQ(TOURN_resumeflags[0], 0);
    EXPECT_EQ(TOURN_resumeflags[1], 0);
    for (int i = 0; i < TOURN_MAXENTRIES; i++) {
      EXPECT_STREQ(tourneyrec.entries[static_cast<std::size_t>(i)].name.data(), "A");
      // All the entries get their own number as team, even those past the count when only 8 play.
      EXPECT_EQ(tournteams[static_cast<std::size_t>(i)], i);
    }
    for (int g = 0; g < TOURN_GAMES; g++) {
      const TourneyGame& game = tourneyrec.games[static_cast<std::size_t>(g)];
      // The first round has count / 2 games, and game g pairs entries 2g and 2g + 1: with 8
      // players game 3 is 6 against 7. The games of later rounds stay unfilled at the start.
      if (g < count / 2) {
        EXPECT_EQ(game.visitors, 2 * g);
        EXPECT_EQ(game.home, 2 * g + 1);
      } else {
        EXPECT_FALSE(game.filled()) << g;
      }
    }
  }
}

TEST(TournTree, TheWideTreeMovesToTheCursorGamesHalf) {
  struct Case {
    int clubs, game, x;
  };
  // The 8-club tree never moves. With 16 clubs a game in the right half, such as 4, 10 or 13,
  // shifts the tree by the full amount, one in the left half leaves it at 0, and the final, 14,
  // sits halfway.
  const Case cases[] = {
      {8, 0, 0}, {8, 2, 0}, {8, 5, 0}, {8, 6, 0},
      {16, 0, 0}, {16, 3, 0}, {16, 4, -TOURNUI_TREE16SHIFT}, {16, 7, -TOURNUI_TREE16SHIFT},
      {16, 9, 0}, {16, 10, -TOURNUI_TREE16SHIFT}, {16, 12, 0}, {16, 13, -TOURNUI_TREE16SHIFT},
      {16, 14, -TOURNUI_TREE16SHIFT / 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TOURNUI_treescroll(c.clubs, c.game), c.x) << c.clubs << " game " << c.game;
}

}  // namespace
