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

  // The user's offer of the day: the best player he does not hold yet whose
  // ask (plus a tenth) fits his payroll, for the years the player prefers.
  static void useroffer(FreeAgentPool& p) {
    int best = -1;
    for (int i = 0; i < p.count; i++) {
      const auto z = static_cast<std::size_t>(i);
      if (p.agreed[z] || p.useroffer[z]) continue;
      if (p.asking[z] * 110 / 100 + p.payroll[kOffseasonUser] > FRAN_salarycap()) continue;
      if (best < 0 || FRAN_playerrating(p.records[z]) > FRAN_playerrating(p.records[static_cast<std::size_t>(best)]))
        best = i;
    }
    if (best < 0) return;
    const auto z = static_cast<std::size_t>(best);
    const int salary = std::max<int>(p.asking[z] * 110 / 100, p.bestsalary[z] + 1);
    FRAN_evaloffer(best, kOffseasonUser, salary, FRAN_contractyears(p.records[z], 1, nullptr, nullptr));
  }

  OffseasonResult run() {
    SYS_seedrandom(1999);
    OffseasonResult out;
    // Free agency.
    leaguerec()[franrec::STAGE] = FRAN_FREEAGENCY;
    FRAN_cpufaneeds();
    FreeAgentPool* pool = FRAN_buildfreeagents();
    EXPECT_NE(pool, nullptr);
    if (!pool) return out;
    for (int left = FRAN_PERIOD - FRAN_DAYUNITS; left > 0; left -= FRAN_DAYUNITS) {
      if (left % (5 * FRAN_DAYUNITS) == 0) useroffer(*pool);
      FRAN_freeagencyday(left);
      for (int t = 0; t < LEAGUE_TEAMS; t++) {
        EXPECT_LE(pool->agreementcount[static_cast<std::size_t>(t)], t == kOffseasonUser ? ROSTER_SLOTS : 3);
        EXPECT_LE(pool->rostersize[static_cast<std::size_t>(t)], ROSTER_SLOTS);
      }
    }
    FRAN_freeagencyday(0);
    for (int t = 0; t < LEAGUE_TEAMS; t++) out.signedfa[static_cast<std::size_t>(t)] = pool->agreementcount[static_cast<std::size_t>(t)];
    FRAN_completesignings();
    FRAN_endfreeagency();
    // The draft: the user takes the best prospect left.
    leaguerec()[franrec::STAGE] = FRAN_DRAFT;
    FRAN_cpudraftneeds();
    DraftState* d = FRAN_startdraft();
    for (int round = 0; round < FRAN_DRAFTROUNDS; round++)
      for (std::uint8_t t : d->order) {
        if (t != kOffseasonUser) {
          FRAN_draftpick(round, t);
          continue;
        }
        const std::vector<bool> taken(d->drafted.begin(), d->drafted.end());
        const RatedList list = FRAN_draftlist(1, &taken, 255, FRAN_NOCLASS, 2, true);
        if (!list.items.empty()) {
          EXPECT_EQ(FRAN_recordpick(t, list.items[0] - FRAN_draftbase(), round), 1);
        }
      }
    for (int t = 0; t < LEAGUE_TEAMS; t++) out.drafted[static_cast<std::size_t>(t)] = d->pickcount[static_cast<std::size_t>(t)];
    FRAN_cpudraft();
    // The user's draftees take their asking salary for the years they want.
    for (int k = 0; k < d->pickcount[kOffseasonUser]; k++) {
      const PlayerId id = d->picks[kOffseasonUser][static_cast<std::size_t>(k)];
      PlayerRecord r{};
      genplayer(&r, id);
      const int ask = FRAN_askingsalary(r, 2, k), years = FRAN_contractyears(r, 2, nullptr, nullptr);
      EXPECT_EQ(FRAN_acceptoffer(r, ask, years, k), 0);
      FRAN_loadworkteam(kOffseasonUser, 0);
      EXPECT_EQ(FRAN_signdraftee(kOffseasonUser, 0, id, ask, years), 1);
    }
    FRAN_enddraft();
    leaguerec()[franrec::STAGE] = FRAN_NEWSEASON;
    out.fran.assign(leaguerec(), leaguerec() + LEAGUERECORD_BYTES);
    ROSTTABLE_write(*ROSTER_rosttable(), out.rost);
    std::ostringstream s;
    for (int t = 0; t < LEAGUE_TEAMS; t++)
      for (int i = 0; i < FRAN_transactioncount(t); i++)
        s << t << ' ' << int{FRAN_transaction(t, i)->type} << ' ' << FRAN_transaction(t, i)->player << '\n';
    out.transactions = s.str();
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
