// The line-up of a practice play on a field of 22 players: with a restart
// pending the practice choices (a hidden side's as 0) become the play
// selection's chosen plays and formations and no play call opens; without
// one the play call opens as in a game. And the match start's practice
// step frees the practice spot and the choices.
#include <gtest/gtest.h>

#include "core/seams/match_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/snap_seam.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/betweenplays.h"
#include "match/framerate.h"
#include "match/game.h"
#include "match/intro.h"
#include "match/playselect.h"
#include "match/practiceframe.h"
#include "match/scoresummary.h"
#include "sim/officials.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"

namespace {

class PracticeLineUp : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    tidy();
  }
  void TearDown() override {
    tidy();
    SimTest::TearDown();
  }
  // The team blocks too: a book an earlier test freed may still be named
  // by their play pointers, which the line-up reads.
  static void tidy() {
    MATCHTEAM_reset();
    GAME_resetmatch();
    GAME_weatherreset();
    GAME_summaryreset();
    GAME_introreset();
    FRATE_resetall();
    PRESENTSEAM_reset();
    SNAPSEAM_reset();
    GAME_resetpractice();
    FE_gamemode = 0;
    offensehidden = defensehidden = 0;
    practicex = practicey = 0;
    pcallstate = 0;
    for (int s = 0; s < PCALL_SIDES; s++) pcallplay[s] = pcallformation[s] = 0xFFFF;
  }
};

TEST_F(PracticeLineUp, ARestartPendingBringsThePracticeChoicesInsteadOfAPlayCall) {
  struct Case {
    const char* what;
    std::uint8_t flags;
    std::uint8_t offhidden, defhidden;
    std::uint8_t stage;                   // the play-calling stage after the line-up
    std::uint16_t offplay, offformation;  // the selection's, side 1
    std::uint16_t defplay, defformation;  // side 0
  };
  const Case cases[] = {
      {"both sides chosen", PRF_RESTARTPENDING, 0, 0, 0, 0x2003, 4, 7, 8},
      {"the offense off the field", PRF_RESTARTPENDING, 1, 0, 0, 0, 0, 7, 8},
      {"the defense off the field", PRF_RESTARTPENDING, 0, 1, 0, 0x2003, 4, 0, 0},
      {"no restart pending: the play call opens", 0, 0, 0, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tidy();
    FE_gamemode = 11;
    practiceflags = c.flags;
    offensehidden = c.offhidden;
    defensehidden = c.defhidden;
    practicechoices[PRC_OFFPLAY] = 0x2003;  // flipped
    practicechoices[PRC_OFFFORMATION] = 4;
    practicechoices[PRC_DEFPLAY] = 7;
    practicechoices[PRC_DEFFORMATION] = 8;
    down = 1;
    clockseconds = 300;
    GAME_lineup();
    EXPECT_EQ(pcallstate, c.stage);
    if (c.stage == 0) {
      EXPECT_EQ(pcallplay[1], c.offplay);
      EXPECT_EQ(pcallformation[1], c.offformation);
      EXPECT_EQ(pcallplay[0], c.defplay);
      EXPECT_EQ(pcallformation[0], c.defformation);
    }
  }
}

// Choices left at -1 reach the selection as "no choice".
TEST_F(PracticeLineUp, ChoicesNotMadeReadAsNoChoice) {
  practicechoices[PRC_DEFPLAY] = 9;
  GAME_practicechoose();
  EXPECT_EQ(pcallplay[1], 0xFFFF);
  EXPECT_EQ(pcallformation[1], 0xFFFF);
  EXPECT_EQ(pcallplay[0], 9);
  EXPECT_EQ(pcallformation[0], 0xFFFF);
}

TEST_F(PracticeLineUp, AMatchStartInPracticeFreesTheSpotAndTheChoices) {
  practicex = 5 << 16;
  practicey = 0;
  practicechoices[PRC_OFFPLAY] = 2;
  EXPECT_FALSE(OFF_practicespotfree());
  GAME_practicestart();
  EXPECT_TRUE(OFF_practicespotfree());
  for (std::int16_t c : practicechoices) EXPECT_EQ(c, -1);
}

}  // namespace
