// TRADEplayer in a fantasy season, its handlers driven by events without a
// screen run: the first team is the viewed fantasy team, the shift keys
// step over the fantasy league's teams, a game of the current round
// played by either team refuses the trade, and leaving remembers the
// first column's team.
#include "leaguescreens/frutradescr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/fantrecord.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruiscreens.h"
#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchiselife.h"
#include "tests/league/franleague_fixture.h"
#include "tests/league/league_fixture.h"
#include "ui/control.h"

namespace {

std::vector<std::string> frutrtestasked;
int frutrtestanswer(const char* l1, const char* l2, const char*, const char*, const char*, int) {
  frutrtestasked.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : ""));
  return 0;
}
const FoffShell kFrutrTestShell{frutrtestanswer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Four fantasy participants on the small league's teams 1 and 0 (20
// players each) and two empty ones, in that league order.
class FruiFantasyTradeScreen : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    FRUI_resetscreens();
    previous_ = FOFF_setshell(&kFrutrTestShell);
    frutrtestasked.clear();
    FANT_resetrecord();
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = 4;
    const std::uint16_t teams[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; i++) {
      fantasyrec.teams[static_cast<std::size_t>(i)] = teams[i];
      fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    fantasyrec.week = -1;
    statmode = 4;
    FANT_buildbracket();
    FANT_setorder();
    FANT_viewedteam = 1;
  }
  void TearDown() override {
    FOFF_setshell(previous_);
    FRUI_resetscreens();
    FANT_viewedteam = 0;
    statmode = 3;
    FANT_allteams();
    FANT_resetrecord();
    LeagueFilesTest::TearDown();
  }
  static void press(EventCode code) { TRADEplayer.process(nullptr, nullptr, code); }
  // The week-0 game of participant p (team fantasyrec.teams[p]).
  static ScheduleGame* gameof(int p) {
    for (int s = 0; s < FANT_gamesinweek(0); s++) {
      ScheduleGame* g = FANT_bracketgame(0, s);
      if (g && (g->home == p || g->away == p)) return g;
    }
    return nullptr;
  }
  const FoffShell* previous_ = nullptr;
};

TEST_F(FruiFantasyTradeScreen, TheRoundsPlayedGameRefusesAndTheFirstTeamIsRemembered) {
  TRADEplayer.enter(nullptr);
  EXPECT_EQ(matchteams[0].ids[0], 20) << "the viewed fantasy team (team 1) comes first";
  // Give player 20 (a strong safety), then step to the next fantasy team.
  press(EV_SELECT);
  press(EV_PAIRNEXT);
  EXPECT_EQ(matchteams[1].ids[0], 0) << "the next team of the fantasy league: team 0";
  // Nothing played yet: the position rule speaks (team 1 has one safety).
  press(EV_SELECT);
  ASSERT_EQ(frutrtestasked.size(), 1u);
  EXPECT_EQ(frutrtestasked[0].rfind("EACH TEAM MUST HAVE A MINIMUM OF", 0), 0u) << frutrtestasked[0];
  // Team 0's game of this round played: refused before any other rule.
  ScheduleGame* g = gameof(1);
  ASSERT_NE(g, nullptr);
  FANT_scoregame(*g, 14, 7, true);
  frutrtestasked.clear();
  press(EV_SELECT);
  ASSERT_EQ(frutrtestasked.size(), 1u);
  EXPECT_EQ(frutrtestasked[0], "CANNOT TRADE OR RELEASE|PLAYERS FROM TEAMS WHICH HAVE");
  // Back to the first column, another first team, and out: remembered.
  press(EV_BACK);
  press(EV_PAIRPREVIOUS);
  EXPECT_EQ(matchteams[0].ids[0], PID_EMPTY) << "the league's last team (team 3) holds nobody";
  press(EV_BACK);
  TRADEplayer.exit(nullptr);
  EXPECT_EQ(FANT_viewedteam, 3);
}

// TRADEplayer in a franchise of thirty teams, the franchise team 3.
class FruiFranchiseTradeScreen : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    FRAN_setuserteam(3);
    FRUI_resetscreens();
    previous_ = FOFF_setshell(&kFrutrTestShell);
    frutrtestasked.clear();
  }
  void TearDown() override {
    FOFF_setshell(previous_);
    FRUI_resetscreens();
    FRAN_freeworktable();
    FRAN_freegraderanges();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    LeagueFilesTest::TearDown();
  }
  static void press(EventCode code) { TRADEplayer.process(nullptr, nullptr, code); }
  static PlayerId first(int team) { return FRAN_teamview(team).ids[0]; }
  leaguetest::RosterFile file_ = FRANLEAGUE_thirtyteams();
  const FoffShell* previous_ = nullptr;
};

TEST_F(FruiFranchiseTradeScreen, AComputerTeamsPlayerFirstDoesNothingAndBackDropsTheChoice) {
  ASSERT_NE(first(3), first(4));
  TRADEplayer.enter(nullptr);
  EXPECT_EQ(matchteams[0].ids[0], first(3)) << "the franchise team first";
  press(EV_PAIRNEXT);
  ASSERT_EQ(matchteams[0].ids[0], first(4));
  matchteams[1].ids[0] = 0x7777;  // untouched while no player is given
  press(EV_SELECT);
  EXPECT_EQ(matchteams[1].ids[0], 0x7777) << "a computer team's player cannot be given";
  press(EV_PAIRPREVIOUS);
  press(EV_SELECT);
  EXPECT_EQ(matchteams[1].ids[0], first(3)) << "the second column starts with the first's team";
  // BACK drops the choice: the shift keys step the first column again.
  press(EV_BACK);
  press(EV_PAIRNEXT);
  EXPECT_EQ(matchteams[0].ids[0], first(4));
  EXPECT_TRUE(frutrtestasked.empty());
  TRADEplayer.exit(nullptr);
}

}  // namespace
