// The injury report from a match over match teams filled by hand: the
// columns of a diagnosed and a fresh injury, the panel, and LEFT / RIGHT
// toggling the two teams, the other without injuries.
#include "leaguescreens/injrepscreen.h"

#include <gtest/gtest.h>

#include "league/matchteam.h"
#include "leaguescreens/injrep.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"

namespace {

class InjuryScreenTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    clearteam(0);
    clearteam(1);
    put(0, 0, 10, POS_QB, 80, 12);
    put(0, 1, 11, POS_LOLB | POSBIT_PUNTRETURN, 80, 55);
    matchteams[0].injuries[0] = InjurySlot{10, 2, 0x42};
    matchteams[0].injuries[1] = InjurySlot{11, 30, INJ_FRESH};
  }
  void TearDown() override {
    RECSCR_injuryexit();
    matchteams[0].injuries.fill(InjurySlot{});
    MatchTest::TearDown();
  }
};

TEST_F(InjuryScreenTest, AMatchShowsBothTeamsInTurn) {
  RECSCR_injuryreport(RECSCR_FROMMATCH);
  RECSCR_injuryenter();
  InjuryScreen& s = RECSCR_injuryscreen();
  ASSERT_EQ(s.injured, 2);
  EXPECT_EQ(RECSCR_injurycell(s, 0, 0), "PLAYER0");
  EXPECT_EQ(RECSCR_injurycell(s, 0, 1), INJ_kindname(2));
  EXPECT_EQ(RECSCR_injurycell(s, 0, 2), "QB");
  EXPECT_EQ(RECSCR_injurycell(s, 0, 3), "2 WEEKS");
  EXPECT_EQ(RECSCR_injurycell(s, 1, 1),
            INJREP_examtext(INJ_kindclass(30), injurykinds[30].bodypart)) << "not yet diagnosed";
  EXPECT_EQ(RECSCR_injurycell(s, 1, 2), "LOLB");
  EXPECT_EQ(RECSCR_injurycell(s, 1, 3), "TBA");
  EXPECT_EQ(RECSCR_injurycell(s, 2, 0), "");
  EXPECT_EQ(s.panel[0], "#12");
  EXPECT_EQ(s.panel[1], "PLAYER0");
  RECSCR_injurypanel(&s, 1);
  EXPECT_EQ(s.panel[0], "#55");

  RECSCR_injuryprocess(EV_RIGHT);
  EXPECT_EQ(s.team, 1);
  EXPECT_EQ(s.injured, 0);
  EXPECT_EQ(RECSCR_injurycell(s, 0, 0), "NO INJURIES.");
  EXPECT_EQ(RECSCR_injurycell(s, 0, 3), "");
  EXPECT_EQ(s.panel[0], "");
  EXPECT_EQ(s.panel[1], "");
  RECSCR_injuryprocess(EV_LEFT);
  EXPECT_EQ(s.team, 0);
  EXPECT_EQ(s.injured, 2);
}

}  // namespace
