// PLAYBOOKselect in a practice pause: a choice waits for the question's
// CONTINUE, then sets the playbook copy and both teams' playbook; the list
// starts on the playbook copy. The practice options that follow from the
// DEFENSE switch. (The set-up side and message 65 are tested with
// GAMEsetup, tests/frontend/setup_test.cpp.)
#include "gamemenus/playbookselect.h"

#include <gtest/gtest.h>

#include "gamemenus/igmpractice.h"
#include "gamemenus/practicemenu.h"
#include "league/matchteam.h"
#include "match/practiceframe.h"
#include "match/practicestate.h"
#include "tests/league/league_fixture.h"
#include "ui/control.h"

namespace {

class PlaybookSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    PRAC_reset();
    PBSEL_reset();
    CTL_init(20);
  }
  void TearDown() override {
    CTL_shutdown();
    practiceflags = 0;  // a resume with changed settings asks the practice flow for a new play
    PBSEL_reset();
    PRAC_reset();
    for (MatchTeam& t : matchteams) t.playbookoverride = 0xFFFF;
    leaguetest::resetleague();
  }
};

int pbselasked = 0;
bool pbselanswer = false;
bool pbselask() {
  pbselasked++;
  return pbselanswer;
}

TEST_F(PlaybookSelect, APracticeChoiceWaitsForContinue) {
  practicesettings.playbook = practicesettings.copyplaybook = 4;
  PRAC_takecopies();
  for (MatchTeam& t : matchteams) t.playbookoverride = 4;

  PRAC_pushpracticebook();
  EXPECT_EQ(PBSEL_mode(), 2);
  PLAYBOOKselect.enter(nullptr);
  EXPECT_EQ(PBSEL_startrow(), 4) << "the list starts on the playbook copy";

  pbselasked = 0;
  pbselanswer = false;  // CANCEL: the list stays, nothing changes
  EXPECT_FALSE(PBSEL_choosepractice(11, pbselask));
  EXPECT_EQ(pbselasked, 1);
  EXPECT_EQ(practicesettings.copyplaybook, 4);
  EXPECT_EQ(matchteams[0].playbookoverride, 4);
  EXPECT_TRUE(PRAC_unchanged());

  EXPECT_FALSE(PBSEL_choosepractice(30, pbselask)) << "no such league team";
  EXPECT_FALSE(PBSEL_choosepractice(-1, pbselask));
  EXPECT_EQ(pbselasked, 1) << "refused before asking";

  pbselanswer = true;  // CONTINUE
  EXPECT_TRUE(PBSEL_choosepractice(11, pbselask));
  EXPECT_EQ(practicesettings.copyplaybook, 11);
  EXPECT_EQ(matchteams[0].playbookoverride, 11);
  EXPECT_EQ(matchteams[1].playbookoverride, 11);
  EXPECT_FALSE(PRAC_unchanged()) << "resuming asks for a new play";
  PLAYBOOKselect.exit(nullptr);
  EXPECT_EQ(PBSEL_mode(), 0);
}

TEST_F(PlaybookSelect, DefenseOffLeavesTheDefenseWithoutAChoice) {
  struct Case {
    int side, defenseoff;
    std::uint8_t defensenochoice;
  } const cases[] = {
      {PRAC_OFFENSE, 1, 1}, {PRAC_OFFENSE, 0, 0}, {PRAC_DEFENSE, 1, 0}, {PRAC_KICKOFF, 1, 0}, {PRAC_KICKRETURN, 0, 0},
  };
  for (const Case& c : cases) {
    practicesettings.side = static_cast<std::uint8_t>(c.side);
    practicesettings.defenseoff = static_cast<std::uint8_t>(c.defenseoff);
    PRAC_apply();
    EXPECT_EQ(practicenochoice[0], c.defensenochoice) << c.side << " " << c.defenseoff;
    EXPECT_EQ(practicenochoice[1], 0);
  }
  // Resuming a pause applies the copies and the options with them.
  practicesettings.side = PRAC_OFFENSE;
  practicesettings.defenseoff = 0;
  PRAC_takecopies();
  practicesettings.copydefense = 1;
  PRAC_resume();
  EXPECT_EQ(practicenochoice[0], 1);
}

}  // namespace
