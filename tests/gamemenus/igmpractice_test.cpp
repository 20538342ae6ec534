// The practice pause menu's rules: when CHOOSE NEW PLAY and CHANGE
// PLAYBOOK are offered, resuming with and without changed settings, the
// new-play and re-spot requests, and ratings changed in a match team's
// record (100 stored 255, 50 stored 128).
#include "gamemenus/igmpractice.h"

#include <gtest/gtest.h>

#include "core/playstate.h"
#include "gamemenus/practicemenu.h"
#include "league/matchteam.h"
#include "match/practiceframe.h"
#include "sim/flow.h"
#include "tests/league/league_fixture.h"

namespace {

// The practice settings, the practice flags and the match teams are globals, so they are reset
// both before and after each test. The play-calling state is saved and put back instead.
class IgmPractice : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    PRAC_reset();
    practiceflags = 0;
    callstate_ = pcallstate;
  }
  void TearDown() override {
    pcallstate = callstate_;
    practiceflags = 0;
    PRAC_reset();
    leaguetest::resetleague();
  }
  std::uint16_t callstate_ = 0;
};

TEST_F(IgmPractice, NewPlayAndPlaybookOffered) {
  struct Case {
    bool unchanged;
    int side, callstate;
    bool offered;
  } const cases[] = {
      {true, PRAC_OFFENSE, 1, true},     {true, PRAC_DEFENSE, 2, true},    {false, PRAC_OFFENSE, 1, false},
      {true, PRAC_KICKOFF, 1, false},    {true, PRAC_KICKRETURN, 1, false}, {true, PRAC_OFFENSE, 4, false},
      {true, PRAC_OFFENSE, 12, false},
  };
  // The menu item needs all three at once: unchanged settings, offense or defense as the side, and
  // a suitable play-calling state. Of the states tried, 1 and 2 pass while 4 and 12 do not.
  for (const Case& c : cases)
    EXPECT_EQ(PRAC_newplayoffered(c.unchanged, c.side, c.callstate), c.offered)
        << c.unchanged << " " << c.side << " " << c.callstate;
  EXPECT_TRUE(PRAC_playbookoffered(0, 1, 1));
  EXPECT_FALSE(PRAC_playbookoffered(-1, 1, 1)) << "no play state";
  EXPECT_FALSE(PRAC_playbookoffered(0, 0, 1)) << "the side copy changed";
}

TEST_F(IgmPractice, ResumeUnchangedContinuesAndChangedAsksForANewPlay) {
  practicesettings.side = PRAC_OFFENSE;
  // The copies must be taken after the side is set. They then match the live settings, which is
  // what makes the first resume count as unchanged.
  PRAC_takecopies();
  // State 4 and flag 0x4000 are markers: the unchanged resume has to leave both alone, and the
  // changed one further down has to replace them with 5 and 0.
  pcallstate = 4;
  playflags = 0x4000;
  PRAC_resume();
  EXPECT_EQ(practicesettings.request, 0);
  EXPECT_EQ(pcallstate, 4);
  EXPECT_EQ(playflags, 0x4000u);
  EXPECT_EQ(practiceflags, 0) << "an unchanged resume asks nothing of the practice flow";

  practicesettings.copyside = PRAC_KICKOFF;  // CONTROL SETUP changed the side
  // The copy asks for the DEFENSE switch together with a kick-off, so the 0 expected in defenseoff
  // below shows that the side overrules it.
  practicesettings.copydefense = 1;
  EXPECT_FALSE(PRAC_unchanged());
  PRAC_resume();
  EXPECT_EQ(practicesettings.request, PRAC_NEWPLAY);
  EXPECT_EQ(practiceflags, PRF_RESTART) << "the practice flow restarts from the spot";
  EXPECT_EQ(pcallstate, 5);
  EXPECT_EQ(playflags, 0u);
  EXPECT_EQ(practicesettings.side, PRAC_KICKOFF) << "the copies applied";
  EXPECT_EQ(practicesettings.defenseoff, 0) << "no DEFENSE switch for KICK OFF";
  EXPECT_EQ(practicesettings.kicking, 1);
  EXPECT_EQ(practicesettings.scrimmage, 0);

  // Clears what the resume left behind, so the request and flag checked next can only come from
  // the re-spot.
  practicesettings.request = 0;
  practiceflags = 0;
  pcallstate = 4;
  PRAC_respot();
  EXPECT_EQ(practicesettings.request, PRAC_RESPOT);
  EXPECT_EQ(practiceflags, PRF_RESET) << "the practice flow re-spots the ball";
  EXPECT_EQ(pcallstate, 4) << "a re-spot keeps the play-calling state";
}

TEST_F(IgmPractice, RatingsChangeTheRecord) {
  PlayerRecord& r = matchteams[1].records[7];
  // Starts from 0, so the 255 below must have been written by the call.
  r.ratings[COL_SPD] = 0;
  PRAC_setrating(1, 7, PCOL_SPD, 100);
  EXPECT_EQ(r.ratings[COL_SPD], 255);
  EXPECT_EQ(PRAC_rating(1, 7, PCOL_SPD), 100);
  // 50 * 255 / 100 is 127.5, stored rounded up as 128. Reading back, 128 * 100 / 255 is about 50.2
  // and gives 50 again, so a rating does not drift when it is shown and stored.
  PRAC_setrating(1, 7, PCOL_KAC, 50);
  EXPECT_EQ(r.ratings[COL_KAC], 128);
  EXPECT_EQ(PRAC_rating(1, 7, PCOL_KAC), 50);
  PRAC_setrating(1, 99, PCOL_KAC, 50);  // no roster slot: nothing
  // Reading a slot outside the roster gives 0 and does not touch a record.
  EXPECT_EQ(PRAC_rating(1, 99, PCOL_KAC), 0);
  struct Case {
    PracticeColumn column;
    int record;
  } const cases[] = {{PCOL_AGI, COL_AGI}, {PCOL_THP, COL_THP}, {PCOL_PBK, COL_PBK}, {PCOL_TAK, COL_TAK},
                     {PCOL_KPW, COL_KPW}};
  // The menu's columns and the record's are separate enumerations, so each pair is checked by
  // name.
  for (const Case& c : cases) EXPECT_EQ(PRAC_recordcolumn(c.column), c.record) << static_cast<int>(c.column);
}

}  // namespace
