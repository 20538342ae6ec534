// The off-season's two market steps driven as the franchise screens drive
// them: 75 days of free agency in which the user makes an offer every
// fifth day, then the four-round draft in which the user takes the best
// player of the class left at each of his picks and signs his draftees at
// their asks.
// The rules of every day and pick are checked on the way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchiselife.h"
#include "league/franchisepool.h"
#include "league/records.h"

struct FranMarketResult {
  std::array<int, LEAGUE_TEAMS> signedfa{}, drafted{};
};

// The user's offer of the day: the best player he does not hold yet whose
// ask (plus a tenth) fits his payroll, for the years the player prefers;
// none once his roster would leave no room for his draftees.
inline void FRANMARKET_useroffer(FreeAgentPool& p, int user) {
  int held = p.rostersize[static_cast<std::size_t>(user)];
  for (int i = 0; i < p.count; i++) held += p.useroffer[static_cast<std::size_t>(i)] ? 1 : 0;
  if (held >= ROSTER_SLOTS - FRAN_DRAFTROUNDS) return;
  int best = -1;
  for (int i = 0; i < p.count; i++) {
    const auto z = static_cast<std::size_t>(i);
    if (p.agreed[z] || p.useroffer[z]) continue;
    if (p.asking[z] * 110 / 100 + p.payroll[static_cast<std::size_t>(user)] > FRAN_salarycap()) continue;
    if (best < 0 || FRAN_playerrating(p.records[z]) > FRAN_playerrating(p.records[static_cast<std::size_t>(best)]))
      best = i;
  }
  if (best < 0) return;
  const auto z = static_cast<std::size_t>(best);
  const int salary = std::max<int>(p.asking[z] * 110 / 100, p.bestsalary[z] + 1);
  FRAN_evaloffer(best, user, salary, FRAN_contractyears(p.records[z], 1, nullptr, nullptr));
}

// Every team's transactions, a line each: team, type, player.
inline std::string FRANMARKET_transactions() {
  std::ostringstream s;
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int i = 0; i < FRAN_transactioncount(t); i++)
      s << t << ' ' << int{FRAN_transaction(t, i)->type} << ' ' << FRAN_transaction(t, i)->player << '\n';
  return s.str();
}

// Free agency for the franchise's user team `user`.
inline void FRANMARKET_freeagency(int user, FranMarketResult& out) {
  leaguerec()[franrec::STAGE] = FRAN_FREEAGENCY;
  FRAN_cpufaneeds();
  FreeAgentPool* pool = FRAN_buildfreeagents();
  EXPECT_NE(pool, nullptr);
  if (!pool) return;
  for (int left = FRAN_PERIOD - FRAN_DAYUNITS; left > 0; left -= FRAN_DAYUNITS) {
    if (left % (5 * FRAN_DAYUNITS) == 0) FRANMARKET_useroffer(*pool, user);
    FRAN_freeagencyday(left);
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      EXPECT_LE(pool->agreementcount[static_cast<std::size_t>(t)], t == user ? ROSTER_SLOTS : 3);
      EXPECT_LE(pool->rostersize[static_cast<std::size_t>(t)], ROSTER_SLOTS);
    }
  }
  FRAN_freeagencyday(0);
  for (int t = 0; t < LEAGUE_TEAMS; t++) out.signedfa[static_cast<std::size_t>(t)] = pool->agreementcount[static_cast<std::size_t>(t)];
  FRAN_completesignings();
  FRAN_endfreeagency();
}

// The draft: the user takes the best player of the class left.
inline void FRANMARKET_draft(int user, FranMarketResult& out) {
  leaguerec()[franrec::STAGE] = FRAN_DRAFT;
  FRAN_cpudraftneeds();
  DraftState* d = FRAN_startdraft();
  EXPECT_NE(d, nullptr);
  if (!d) return;
  for (int round = 0; round < FRAN_DRAFTROUNDS; round++)
    for (std::uint8_t t : d->order) {
      if (t != user) {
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
  for (int k = 0; k < d->pickcount[static_cast<std::size_t>(user)]; k++) {
    const PlayerId id = d->picks[static_cast<std::size_t>(user)][static_cast<std::size_t>(k)];
    PlayerRecord r{};
    genplayer(&r, id);
    const int ask = FRAN_askingsalary(r, 2, k), years = FRAN_contractyears(r, 2, nullptr, nullptr);
    EXPECT_EQ(FRAN_acceptoffer(r, ask, years, k), 0);
    FRAN_loadworkteam(user, 0);
    EXPECT_EQ(FRAN_signdraftee(user, 0, id, ask, years), 1);
  }
  FRAN_enddraft();
}

// Free agency, then the draft.
inline FranMarketResult FRANMARKET_run(int user) {
  FranMarketResult out;
  FRANMARKET_freeagency(user, out);
  FRANMARKET_draft(user, out);
  return out;
}
