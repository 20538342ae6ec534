// The off-season's two market steps run as the franchise screens run them,
// on the thirty-team league after one completed season: 75 days of free
// agency with the user's offers, then a four-round draft with the user's
// picks and his draftees signed. The run is checked for its rules and run
// again from the same start and seed: the record, the rosters and the
// transactions come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchisepool.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "tests/league/franleague_fixture.h"
#include "tests/league/franmarket_drive.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

constexpr int kOffseasonUser = 4;

struct OffseasonResult {
  std::vector<std::uint8_t> fran;
  std::array<std::uint8_t, ROSTERTABLE_BYTES> rost{};
  std::string transactions;
  std::array<int, LEAGUE_TEAMS> signedfa{}, drafted{};
};

class FranOffseason : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    leaguerec()[franrec::SEASONS] = 1;
    leaguerec()[franrec::USERTEAM] = kOffseasonUser;
    // A few more free agents and teams of different sizes: team t is
    // short of linebackers by t % 3 and holds t % 5 spares.
    PlayerId spare = 1055;
    for (int i = 0; i < 10; i++) ASSERT_GE(FRAN_addfreeagent(spare++), 0);
    const PlayerId lb = static_cast<PlayerId>(POS_LOLB);
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      std::vector<PlayerId> ids = roster(t);
      for (int k = 0; k < t % 3; k++) {
        const auto it = std::find_if(ids.begin(), ids.end(), [&](PlayerId id) { return REC_code(rec(id)) == lb; });
        if (it != ids.end()) ids.erase(it);
      }
      for (int k = 0; k < t % 5 && spare < 1095; k++) ids.push_back(spare++);
      ASSERT_TRUE(FRANLEAGUE_setroster(t, ids));
    }
    for (PlayerId id = 0; id < 1095; id++) rec(id).ratings.fill(static_cast<std::uint8_t>(80 + id * 37 % 120));
    FRAN_newtransactions(FRAN_NEWSWIDTH);
  }
  void TearDown() override {
    FRAN_enddraft();
    FRAN_endfreeagency();
    FRAN_freetransactions();
    FRAN_freeworktable();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    SEAS_reset();
    LeagueFilesTest::TearDown();
  }
  leaguetest::RosterFile file_ = FRANLEAGUE_thirtyteams();
  static PlayerRecord& rec(PlayerId id) { return ROSTER_playerrecords()[id]; }
  static std::vector<PlayerId> roster(int team) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ids.fill(PID_EMPTY);
    ROSTER_getteamplayers(team, ids.data());
    std::vector<PlayerId> out;
    for (PlayerId id : ids)
      if (id != PID_EMPTY) out.push_back(id);
    return out;
  }

  OffseasonResult run() {
    SYS_seedrandom(1999);
    OffseasonResult out;
    const FranMarketResult market = FRANMARKET_run(kOffseasonUser);
    out.signedfa = market.signedfa;
    out.drafted = market.drafted;
    leaguerec()[franrec::STAGE] = FRAN_NEWSEASON;
    out.fran.assign(leaguerec(), leaguerec() + LEAGUERECORD_BYTES);
    ROSTTABLE_write(*ROSTER_rosttable(), out.rost);
    out.transactions = FRANMARKET_transactions();
    return out;
  }
};

TEST_F(FranOffseason, FreeAgencyAndDraftKeepTheirRulesAndRepeat) {
  std::array<std::size_t, LEAGUE_TEAMS> before{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) before[static_cast<std::size_t>(t)] = roster(t).size();
  const OffseasonResult first = run();
  int signings = 0;
  std::set<PlayerId> everyone;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const auto z = static_cast<std::size_t>(t);
    const std::vector<PlayerId> r = roster(t);
    EXPECT_LE(r.size(), static_cast<std::size_t>(ROSTER_SLOTS)) << t;
    if (t != kOffseasonUser) {
      EXPECT_LE(first.signedfa[z], 3) << t;
    }
    EXPECT_LE(first.drafted[z], FRAN_DRAFTROUNDS) << t;
    signings += first.signedfa[z];
    for (PlayerId id : r) EXPECT_TRUE(everyone.insert(id).second) << "player " << id << " on two teams";
    // Every player with a contract: the team's payroll stays under the cap.
    const FranTeamView v = FRAN_teamview(t);
    EXPECT_LE(FRAN_payroll(t, v.ids.data(), v.recs.data()), FRAN_salarycap()) << t;
  }
  EXPECT_GT(signings, 0);
  EXPECT_GT(first.signedfa[kOffseasonUser], 0) << "the user's offers were taken";
  EXPECT_EQ(first.drafted[kOffseasonUser], 4);
  const std::vector<PlayerId> user = roster(kOffseasonUser);
  EXPECT_EQ(user.size(), before[kOffseasonUser] + static_cast<std::size_t>(first.signedfa[kOffseasonUser]) + 4u);
  for (int i = 0; i < ROSTER_freeagentcount(); i++)
    EXPECT_EQ(everyone.count(ROSTER_freeagent(i)), 0u) << "a free agent on a team";

  TearDown();
  SetUp();
  const OffseasonResult second = run();
  EXPECT_EQ(first.fran, second.fran);
  EXPECT_EQ(first.rost, second.rost);
  EXPECT_EQ(first.transactions, second.transactions);
}

}  // namespace
