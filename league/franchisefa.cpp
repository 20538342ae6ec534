// Free agency: the league free-agent list's words and size rule, and a
// player's verdict on an offer.
#include <algorithm>
#include <array>

#include "league/franchise.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"

namespace {

constexpr std::array<int, franrec::GROUPS> kFaTarget = {7, 7, 7, 12, 7, 10, 10, 5, 8, 7, 9, 9, 8, 6, 6, 5, 5};

// Offer terms by career stage: discount accepted, credit per extra year,
// premium for other years (percent).
struct FaTerms {
  int discount, credit, premium;
};
constexpr std::array<FaTerms, 3> kFaTerms = {{{5, 0, 25}, {7, 4, 20}, {9, 6, 15}}};

int faoverall(PlayerId id) {
  PlayerRecord p{};
  ROSTER_copyplayer(id, &p);
  return RATE_player(&p, 0, RATE_OVERALL);
}

}  // namespace

int FRAN_fatarget(int group) { return group >= 0 && group < franrec::GROUPS ? kFaTarget[static_cast<std::size_t>(group)] : 0; }

int FRAN_offerresponse(const PlayerRecord& record, int faasking, int salary, int years) {
  const std::int64_t ask = static_cast<std::int64_t>(FRAN_askingsalary(record, 1, faasking)) * 35000;
  std::int64_t offer = static_cast<std::int64_t>(salary) * 35000;
  const int stage = FRAN_careerstage(record);
  const FaTerms& t = kFaTerms[static_cast<std::size_t>(stage)];
  int most = 0;
  const int preferred = FRAN_contractyears(record, 1, nullptr, &most);
  if (stage == 2) most = 7;  // a declining player takes any length
  const std::int64_t floor = ask * (100 - t.discount) / 100;
  if (offer < floor) {
    if (years > most) return 1;
    offer = offer * (t.credit * (years - preferred) + 100) / 100;
    if (offer < floor) return 1;
  }
  if ((years < preferred || years > most) && offer < ask * (100 + t.premium) / 100) return 1;
  return 0;
}

void FRAN_removefreeagent(PlayerId id) {
  const int at = ROSTER_findfreeagent(id);
  if (at < 0) return;
  ROSTER_removefreeagent(id);
  for (int i = at; i < ROSTER_MAXFREEAGENTS - 1; i++) FRAN_setfaword(i, FRAN_faword(i + 1));
  FRAN_setfaword(ROSTER_MAXFREEAGENTS - 1, 0);
}

int FRAN_addfreeagent(PlayerId id) {
  if (!ROSTER_addfreeagent(id)) {
    // Full: the group furthest over its target loses its weakest player
    // (the first of equal ratings; the first group on ties).
    std::array<int, franrec::GROUPS> count{}, weakest{}, weakrating{};
    weakrating.fill(1 << 30);
    for (int i = 0; i < ROSTER_freeagentcount(); i++) {
      const PlayerId fa = ROSTER_freeagent(i);
      PlayerRecord p{};
      ROSTER_copyplayer(fa, &p);
      const int g = FRAN_posgroup(REC_code(p));
      if (g < 0) continue;
      const auto gi = static_cast<std::size_t>(g);
      count[gi]++;
      const int r = faoverall(fa);
      if (r < weakrating[gi]) weakrating[gi] = r, weakest[gi] = fa;
    }
    int worst = -1, over = -(1 << 30);
    for (int g = 0; g < franrec::GROUPS; g++) {
      const auto gi = static_cast<std::size_t>(g);
      if (count[gi] == 0) continue;
      if (count[gi] - kFaTarget[gi] > over) over = count[gi] - kFaTarget[gi], worst = g;
    }
    if (worst < 0) return -1;
    FRAN_removefreeagent(static_cast<PlayerId>(weakest[static_cast<std::size_t>(worst)]));
    if (!ROSTER_addfreeagent(id)) return -1;
  }
  if (STAT_hasplayermap()) STAT_buildplayermap();
  return ROSTER_findfreeagent(id);
}
