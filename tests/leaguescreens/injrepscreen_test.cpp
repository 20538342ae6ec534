// The injury report from a match over match teams filled by hand: the
// columns of a diagnosed and a fresh injury, the panel, and LEFT / RIGHT
// toggling the two teams, the other without injuries (blank panel,
// portrait 0).
#include "leaguescreens/injrepscreen.h"

#include <gtest/gtest.h>

#include "league/matchteam.h"
#include "leaguescreens/injrep.h"
#include "leaguescreens/port.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"

namespace {

// A portrait file that is open and holds no faces: requests are recorded
// and nothing is read.
const PortFiles kInjTestPortraits = {
    [](const char*) -> std::uint16_t { return 3; },
    [](const char*, std::uint32_t) -> std::uint16_t { return 3; },
    [](std::uint16_t h) -> std::uint16_t { return h; },
    [](std::uint16_t, std::uint32_t) -> std::uint32_t { return 0; },
    [](std::uint16_t, std::uint32_t, void*) -> int { return 0; },
    [](int) -> int { return 0; },
    [](std::uint16_t, std::uint32_t) -> int { return 0; },
    [](std::uint16_t, std::uint32_t, const void*) {},
};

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
    ROSTER_findplayer(0, 10)->portrait = 321;
    ROSTER_findplayer(0, 11)->portrait = 654;
    PORT_setfiles(&kInjTestPortraits);
  }
  void TearDown() override {
    RECSCR_injuryexit();
    PORT_setfiles(nullptr);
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
  EXPECT_EQ(PORT_wanted(0), 321) << "the face of the row under the cursor";
  RECSCR_injurypanel(&s, 1);
  EXPECT_EQ(s.panel[0], "#55");
  EXPECT_EQ(s.portrait, 654);

  RECSCR_injuryprocess(EV_RIGHT);
  EXPECT_EQ(s.team, 1);
  EXPECT_EQ(s.injured, 0);
  EXPECT_EQ(RECSCR_injurycell(s, 0, 0), "NO INJURIES.");
  EXPECT_EQ(RECSCR_injurycell(s, 0, 3), "");
  EXPECT_EQ(s.panel[0], "");
  EXPECT_EQ(s.panel[1], "");
  EXPECT_EQ(PORT_wanted(0), 0) << "no injuries: portrait 0";
  RECSCR_injuryprocess(EV_LEFT);
  EXPECT_EQ(s.team, 0);
  EXPECT_EQ(s.injured, 2);
}

}  // namespace
