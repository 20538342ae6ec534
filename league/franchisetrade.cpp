// Pre-season trading: the computer teams' player-for-player proposals to
// each other and to the user's team, the three passes that settle competing
// proposals, trades carried out, the user's own requests, the trade
// deadline and the rated player lists.
#include <algorithm>
#include <memory>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

// Finds and settles player-for-player trades through a shared block of proposals, which name
// players by their place in the work table's lists, not by id. FRAN_proposetrades sets up the
// block and the projected payrolls. FRAN_tradestep fills it by matching computer teams' weak
// categories with their strong ones, thins out competing proposals in three passes and carries out
// the survivors between computer teams; those to the user's team stay as final. Trades move
// players while the lists stand still, so validity is tested again before a trade is carried out.
// FRAN_endtrades comes last.
std::size_t tz(int v) { return static_cast<std::size_t>(v); }

std::unique_ptr<TradeProposals>& trade_block() {
  static std::unique_ptr<TradeProposals> block;
  return block;
}

int trade_userteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

bool trade_teamok(int t) { return t >= 0 && t < LEAGUE_TEAMS; }

// The work-table entry of a team's list, checked against its bounds.
PlayerId trade_listed(int team, int category, int slot, int index) {
  // Proposals hold raw indices, so each one is checked here, and PID_EMPTY stands for anything out
  // of range, including a missing work table.
  const TeamNeeds* w = FRAN_worktable();
  if (!w || !trade_teamok(team) || category < 0 || category >= FRAN_CATEGORIES || slot < 0 ||
      slot >= FRAN_CLASSSLOTS || index < 0 || index >= FRAN_LISTED ||
      index >= w->counts[tz(team)][tz(category)][tz(slot)])
    return PID_EMPTY;
  return w->players[tz(team)][tz(category)][tz(slot)][tz(index)];
}
int trade_listedrating(int team, int category, int slot, int index) {
  // This call also proves that the table exists and the indices are in range, so the direct access
  // below needs no checks of its own.
  if (trade_listed(team, category, slot, index) == PID_EMPTY) return 0;
  return FRAN_worktable()->ratings[tz(team)][tz(category)][tz(slot)][tz(index)];
}
bool trade_listedplayed(int team, int category, int slot, int index) {
  if (trade_listed(team, category, slot, index) == PID_EMPTY) return false;
  return FRAN_worktable()->played[tz(team)][tz(category)][tz(slot)][tz(index)] != 0;
}
int trade_count(int team, int category, int slot) {
  const TeamNeeds* w = FRAN_worktable();
  if (!w || !trade_teamok(team) || category < 0 || category >= FRAN_CATEGORIES || slot < 0 || slot >= FRAN_CLASSSLOTS)
    return 0;
  return std::min<int>(w->counts[tz(team)][tz(category)][tz(slot)], FRAN_LISTED);
}

// Asks the current roster, not the work table, which makes it the test for whether a listed player
// is still with his team. The walk stops at the first empty slot, so rosters have to be packed.
int trade_slotof(int team, PlayerId id) {
  if (id == PID_EMPTY || !trade_teamok(team)) return -1;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  for (int s = 0; s < ROSTER_SLOTS && ids[tz(s)] != PID_EMPTY; s++)
    if (ids[tz(s)] == id) return s;
  return -1;
}

int trade_group(PlayerId id) {
  PlayerRecord p{};
  ROSTER_copyplayer(id, &p);
  return FRAN_posgroup(REC_code(p));
}

int trade_salary(int team, PlayerId id) {
  const int s = trade_slotof(team, id);
  return s < 0 ? 0 : FRAN_wordsalary(FRAN_contract(team, s));
}

bool trade_healthy(PlayerId id) { return FRAN_injuryinfo(id, 0) == 11; }

// The weighted overall rating of a rostered player in his franchise view.
int trade_rating(int team, PlayerId id) {
  PlayerRecord p{};
  ROSTER_copyplayer(id, &p);
  const int s = trade_slotof(team, id);
  // Only a player found on the roster has a contract slot to take franchise data from; otherwise
  // the plain record is rated.
  if (s >= 0) FRAN_contractinfo(team, s, &p);
  return FRAN_playerrating(p);
}

// Sorts highest first and keeps values and items in step. It is not stable: 5, 5, 7 swaps the
// first 5 with the 7 and so reverses the two equal entries. Replacing it with a library sort can
// change the order of ties.
void trade_exchangesort(RatedList& l) {
  const std::size_t n = l.items.size();
  for (std::size_t i = 0; i + 1 < n; i++)
    for (std::size_t j = i + 1; j < n; j++)
      if (l.values[j] > l.values[i]) {
        std::swap(l.values[i], l.values[j]);
        std::swap(l.items[i], l.items[j]);
      }
}

bool trade_passes(const PlayerRecord& r, int filter, int kind) {
  const int code = REC_code(r);
  // Each kind of filter has its own value for everybody: 255 for position codes, 18 for groups and
  // 12 for classes. An unknown kind passes nobody.
  switch (kind) {
    case 0: return filter == 255 || code == filter;
    case 1: return filter == 18 || FRAN_posgroup(code) == filter;
    case 2: return filter == 12 || FRAN_posclass(code) == filter;
    default: return false;
  }
}

std::int32_t trade_value(const PlayerRecord& r, int column, bool weighted) {
  const int v = RATE_player(&r, 0, column);
  // Weighting applies to the overall rating alone; other columns are returned as they are.
  return column == RATE_OVERALL && weighted ? FRAN_weightedrating(v, FRAN_posclass(REC_code(r))) : v;
}

}  // namespace

void FRAN_proposetrades() {
  auto block = std::make_unique<TradeProposals>();
  if (!FRAN_worktable()) {
    FRAN_buildworktable();
    block->ownsworktable = true;
  }
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    // Goes through work team 0, so whatever was loaded there is overwritten.
    FRAN_loadworkteam(t, 0);
    block->payroll[tz(t)] = FRAN_payroll(t, matchteams[0].ids.data(), matchteams[0].records.data());
  }
  // The new block replaces the old one only when its payrolls are complete.
  trade_block() = std::move(block);
}

void FRAN_endtrades() {
  if (trade_block() && trade_block()->ownsworktable) FRAN_freeworktable();
  trade_block().reset();
}

TradeProposals* FRAN_tradeproposals() { return trade_block().get(); }

// A gives from its strong category y and receives from B's list for x, so aindex belongs with y
// and yslot, bindex with x and xslot.
PlayerId FRAN_tradegiven(const TradeProposal& p) { return trade_listed(p.a, p.y, p.yslot, p.aindex); }
PlayerId FRAN_tradereceived(const TradeProposal& p) { return trade_listed(p.b, p.x, p.xslot, p.bindex); }

// A is weak in category x and strong in y. The search looks for teams that are the reverse, and
// for each suitable player of theirs tries to find one of A's that fills their own gap, within the
// cap on both sides.
void FRAN_propose(int a, int x, int y) {
  TradeProposals* block = FRAN_tradeproposals();
  if (!block || !trade_teamok(a) || x < 0 || x >= FRAN_CATEGORIES || y < 0 || y >= FRAN_CATEGORIES) return;
  std::vector<int> partners;
  // A partner mirrors A: its rank is below 10 in x and at least 20 in y.
  for (int b = 0; b < LEAGUE_TEAMS; b++)
    if (b != a && FRAN_rankbelow(b, x, 10) && FRAN_rankatleast(b, y, 20)) partners.push_back(b);
  if (partners.empty()) return;
  const int xs = FRAN_weakslot(a, x);
  const int weak = FRAN_lastplayed(a, x, xs);
  if (weak < 0) return;  // nobody listed: nothing to replace
  const PlayerId weakid = trade_listed(a, x, xs, weak);
  const int weakgroup = trade_group(weakid);
  // The newcomer must be about 12 % better than the player he replaces: a rating of 75 asks for at
  // least 84.
  const int target = trade_listedrating(a, x, xs, weak) * 112 / 100;
  const int cap = FRAN_salarycap();
  for (int b : partners) {
    for (int i = 0; i < trade_count(b, x, xs); i++) {
      const PlayerId offered = trade_listed(b, x, xs, i);
      if (trade_slotof(b, offered) < 0) continue;
      const int orating = trade_listedrating(b, x, xs, i);
      // A player under the target ends this partner's list if he is of the weak player's group;
      // one of another group is merely skipped.
      if (orating < target) {
        if (trade_group(offered) == weakgroup) break;
        continue;
      }
      // B's weak spot in y: its lowest-rated listed player who played
      // enough and is still on its roster, of another group than its offer.
      const int ys = FRAN_weakslot(b, y);
      PlayerId bweak = PID_EMPTY;
      for (int k = trade_count(b, y, ys) - 1; k >= 0; k--) {
        const PlayerId id = trade_listed(b, y, ys, k);
        if (!trade_listedplayed(b, y, ys, k) || trade_slotof(b, id) < 0) continue;
        if (trade_group(id) == trade_group(offered)) continue;
        bweak = id;
        break;
      }
      if (bweak == PID_EMPTY) continue;
      const int needgroup = trade_group(bweak);
      // A's offer: of the group B needs, within 10 % of B's offer.
      int give = -1;
      // Walks up from the end of the list, so A parts with the lowest-rated player who fits.
      for (int k = trade_count(a, y, ys) - 1; k >= 0; k--) {
        const PlayerId id = trade_listed(a, y, ys, k);
        if (trade_slotof(a, id) < 0 || trade_group(id) != needgroup) continue;
        const int r = trade_listedrating(a, y, ys, k);
        // With B's player at 80, a rating of 88 is still allowed and 89 stops the search, since
        // those further up are rated higher still.
        if (r * 100 > orating * 110) break;
        give = k;
        break;
      }
      if (give < 0) continue;
      const PlayerId given = trade_listed(a, y, ys, give);
      if (!trade_healthy(given) || !trade_healthy(offered)) continue;
      const int sa = trade_salary(a, given), sb = trade_salary(b, offered);
      // Each side loses one salary and takes on the other: if A stands at 200, gives 10 and gets
      // 14, it ends at 204 while B falls by 4. The totals already contain the proposals made
      // before this one, so they are projections, not current payrolls.
      const int pa = block->payroll[tz(a)] - sa + sb, pb = block->payroll[tz(b)] - sb + sa;
      if (pa > cap || pb > cap) continue;
      for (TradeProposal& p : block->proposals) {
        if (p.state != TRADE_FREE) continue;
        // The values follow the field order. The index after x and xs is A's, yet it counts in A's
        // list for y and ys; B's index at the end counts in the list for x and xs.
        p = {TRADE_OPEN,
             static_cast<std::uint8_t>(a),
             static_cast<std::uint8_t>(trade_group(given)),
             static_cast<std::uint8_t>(x),
             static_cast<std::uint8_t>(xs),
             static_cast<std::uint8_t>(give),
             static_cast<std::uint8_t>(b),
             static_cast<std::uint8_t>(trade_group(offered)),
             static_cast<std::uint8_t>(y),
             static_cast<std::uint8_t>(ys),
             static_cast<std::uint8_t>(i)};
        break;
      }
      block->payroll[tz(a)] = pa;
      block->payroll[tz(b)] = pb;
    }
  }
}

// Compares T's own proposals with those made to T in which it would give up a player of the same
// group, and withdraws one of each such pair.
void FRAN_resolveproposer(int t) {
  TradeProposals* block = FRAN_tradeproposals();
  if (!block) return;
  for (TradeProposal& r : block->proposals) {
    if (r.state != TRADE_OPEN || r.a != t) continue;
    for (TradeProposal& s : block->proposals) {
      // An earlier pass of this inner loop may have withdrawn r, which then must not knock out
      // further proposals.
      if (r.state != TRADE_OPEN) break;
      if (&s == &r || s.state != TRADE_OPEN || s.b != t || s.bgroup != r.agroup) continue;
      // The proposal of the category T ranks better in is withdrawn.
      const int pr = FRAN_place(t, r.x), ps = FRAN_place(t, s.y);
      // A lower place is a better one: at place 12 in r's category and 25 in s's, r goes, because
      // T needs help more in the other.
      if (pr < ps) {
        r.state = TRADE_WITHDRAWN;
      } else if (ps < pr) {
        s.state = TRADE_WITHDRAWN;
      } else if (trade_listedrating(s.b, s.x, s.xslot, s.bindex) < trade_listedrating(r.b, r.x, r.xslot, r.bindex)) {
        // On equal places the players the two partners would give are compared. If T's own is at
        // 80 in s and it would receive an 84 in r, s goes; equal ratings cost T its own proposal
        // r.
        s.state = TRADE_WITHDRAWN;
      } else {
        r.state = TRADE_WITHDRAWN;
      }
    }
  }
}

namespace {

// Of competing proposals, the one in which the team concerned gives its
// lowest-rated player (on equal ratings: receives the higher-rated one).
// partner: the team is the proposals' partner, else their proposer.
int trade_gives(const TradeProposal& p, bool partner) {
  return partner ? trade_listedrating(p.b, p.x, p.xslot, p.bindex) : trade_listedrating(p.a, p.y, p.yslot, p.aindex);
}
// What one side gets is what the other side gives, hence the flipped flag.
int trade_gets(const TradeProposal& p, bool partner) { return trade_gives(p, !partner); }
bool trade_better(const TradeProposal& q, const TradeProposal& kept, bool partner) {
  const int gq = trade_gives(q, partner), gk = trade_gives(kept, partner);
  // Giving a 60 beats giving a 70 whatever comes back. A full tie counts as not better, so the
  // earlier proposal stays.
  return gq < gk || (gq == gk && trade_gets(q, partner) > trade_gets(kept, partner));
}

// Keeps the best of the proposals that `takes` admits, per position group
// `groupof` gives; the others get `lost`. The kept one, or null.
template <typename Takes, typename GroupOf>
TradeProposal* trade_keepbest(TradeProposals& block, int group, bool partner, std::uint8_t lost, Takes takes,
                              GroupOf groupof) {
  TradeProposal* kept = nullptr;
  for (TradeProposal& p : block.proposals) {
    if (!takes(p) || groupof(p) != group) continue;
    if (!kept || trade_better(p, *kept, partner)) {
      // The former best is marked lost only when overtaken, so exactly one proposal is left
      // unmarked, and its new state is up to the caller.
      if (kept) kept->state = lost;
      kept = &p;
    } else {
      p.state = lost;
    }
  }
  return kept;
}

}  // namespace

// Groups the proposals made to T by the group of the player it would receive, and chooses one per
// group.
void FRAN_resolvepartner(int t) {
  TradeProposals* block = FRAN_tradeproposals();
  if (!block) return;
  for (int g = 0; g < franrec::GROUPS; g++) {
    TradeProposal* kept = trade_keepbest(
        *block, g, true, TRADE_NOTCHOSEN, [t](const TradeProposal& p) { return p.state == TRADE_OPEN && p.b == t; },
        [](const TradeProposal& p) { return p.agroup; });
    if (kept) kept->state = TRADE_CHOSEN;
  }
}

void FRAN_resolvefinal(int t) {
  TradeProposals* block = FRAN_tradeproposals();
  if (!block) return;
  const int user = trade_userteam();
  // Trades carried out for teams handled earlier may have moved players, so dead proposals go
  // first and cannot win a group from a live one.
  for (TradeProposal& p : block->proposals)
    if ((p.state == TRADE_OPEN || p.state == TRADE_CHOSEN) && p.a == t && !FRAN_tradevalid(p))
      p.state = TRADE_WITHDRAWN;
  std::vector<TradeProposal*> carry;
  for (int g = 0; g < franrec::GROUPS; g++) {
    TradeProposal* kept = trade_keepbest(
        *block, g, false, TRADE_WITHDRAWN,
        [t](const TradeProposal& p) { return (p.state == TRADE_OPEN || p.state == TRADE_CHOSEN) && p.a == t; },
        [](const TradeProposal& p) { return p.bgroup; });
    if (!kept) continue;
    kept->state = TRADE_FINAL;
    // A proposal to the user stays final and is not carried out here.
    if (kept->b != user) carry.push_back(kept);
  }
  for (TradeProposal* p : carry) {
    // Tested once more, because a trade just made in this loop can have sent away a player that a
    // later one needs.
    if (FRAN_tradevalid(*p))
      FRAN_accepttrade(*p);
    else
      p->state = TRADE_WITHDRAWN;
  }
}

void FRAN_tradestep() {
  if (!FRAN_tradeproposals()) return;
  const int user = trade_userteam();
  for (int g = 0; g < LEAGUE_TEAMS; g++) {
    if (g == user) continue;
    // Both bounds are passed by address and last for one team, so each round can go on to its next
    // weak and next strong category. The loop's only exit is a search that returns a negative
    // value.
    std::int16_t weakbound = 70, strongbound = -1;
    for (;;) {
      const int weak = FRAN_weakcategory(g, &weakbound, 21);
      if (weak < 0) break;
      const int strong = FRAN_topcategory(g, &strongbound, 10);
      if (strong < 0) break;
      FRAN_propose(g, weak, strong);
    }
  }
  FRAN_lifepump();
  // The passes run over the teams one after the other, not team by team: choosing a partner's best
  // offer needs all proposers' withdrawals to be settled.
  for (int g = 0; g < LEAGUE_TEAMS; g++)
    if (g != user) FRAN_resolveproposer(g);
  for (int g = 0; g < LEAGUE_TEAMS; g++)
    if (g != user) FRAN_resolvepartner(g);
  FRAN_lifepump();
  std::array<bool, LEAGUE_TEAMS> had{};
  if (trade_teamok(user)) had[tz(user)] = true;
  // The order is random because it matters: a team that trades early can invalidate the proposals
  // of those after it. The user's team is marked beforehand and gets no turn.
  while (std::find(had.begin(), had.end(), false) != had.end()) {
    const int g = static_cast<int>(SYS_randrange(LEAGUE_TEAMS));
    if (had[tz(g)]) continue;
    had[tz(g)] = true;
    FRAN_resolvefinal(g);
  }
  FRAN_lifepump();
  // The trades above may have taken players out of proposals to the user, so these are withdrawn
  // before he is shown them.
  for (TradeProposal& p : FRAN_tradeproposals()->proposals)
    if (p.state != TRADE_FREE && p.state != TRADE_DONE && p.b == user && !FRAN_tradevalid(p))
      p.state = TRADE_WITHDRAWN;
}

// Tests only that both players are still on their rosters. Cap and health were checked when the
// proposal was made and are not looked at again.
int FRAN_tradevalid(const TradeProposal& p) {
  const PlayerId given = FRAN_tradegiven(p), received = FRAN_tradereceived(p);
  return given != PID_EMPTY && received != PID_EMPTY && trade_slotof(p.a, given) >= 0 &&
                 trade_slotof(p.b, received) >= 0
             ? 1
             : 0;
}

void FRAN_tradeplayers(int teama, int wa, int slota, int teamb, int wb, int slotb) {
  // ROSTER_tradeplayers is given slots but no teams, so the caller must have loaded team A as work
  // team 0 and team B as work team 1.
  if (wa != 0 || wb != 1 || !trade_teamok(teama) || !trade_teamok(teamb) || slota < 0 || slotb < 0 ||
      slota >= ROSTER_SLOTS || slotb >= ROSTER_SLOTS)
    return;
  ROSTER_tradeplayers(slota, slotb);
  if (std::uint8_t* r = leaguerec()) {
    // Both contract words are read before either is written, or the second write would copy the
    // first. Each contract follows its player into his new slot.
    const std::uint32_t ca = FRAN_contract(teama, slota), cb = FRAN_contract(teamb, slotb);
    // A team's contracts take 220 bytes, 4 per slot: team 2, slot 3 lies 440 + 12 = 452 bytes in.
    FRANREC_set32(r, franrec::CONTRACTS + 220 * tz(teama) + 4 * tz(slota), cb);
    FRANREC_set32(r, franrec::CONTRACTS + 220 * tz(teamb) + 4 * tz(slotb), ca);
  }
  if (STAT_hasplayermap()) STAT_buildplayermap();
}

void FRAN_accepttrade(TradeProposal& p) {
  if (!FRAN_tradevalid(p)) return;
  // The ids are looked up before the exchange and serve both for the slots and for the booking
  // afterwards.
  const PlayerId given = FRAN_tradegiven(p), received = FRAN_tradereceived(p);
  FRAN_loadworkteam(p.a, 0);
  FRAN_loadworkteam(p.b, 1);
  FRAN_tradeplayers(p.a, 0, trade_slotof(p.a, given), p.b, 1, trade_slotof(p.b, received));
  FRAN_booktrade(p.a, received, given, p.b);
  p.state = TRADE_DONE;
}

void FRAN_booktrade(int a, PlayerId got, PlayerId gave, int b) {
  const auto book = [](int team, PlayerId in, PlayerId out, int other) {
    Transaction t;
    t.type = FRT_TRADE;
    t.player = in;
    t.given = out;
    t.otherteam = static_cast<std::uint8_t>(other);
    FRAN_addtransaction(team, t);
  };
  // One trade makes two transactions, mirrored, so that each team's log shows whom it got and whom
  // it gave.
  book(a, got, gave, b);
  book(b, gave, got, a);
}

int FRAN_isproposed(int team, int state) {
  const TradeProposals* block = FRAN_tradeproposals();
  if (!block) return 0;
  for (const TradeProposal& p : block->proposals)
    if (p.state == state && (p.a == team || p.b == team)) return 1;
  return 0;
}

void FRAN_setbyte(std::uint8_t* address, std::uint8_t value) {
  if (address) *address = value;
}

// Only gives the team's answer, 1 for yes; it moves nobody and does not look at the cap. The
// offered player must be rated at least as high as the wanted one and must improve the team's
// starters in his group.
int FRAN_usertrade(int team, PlayerId wanted, PlayerId offered) {
  const int user = trade_userteam();
  if (!trade_teamok(team) || trade_slotof(team, wanted) < 0 || !trade_teamok(user) || trade_slotof(user, offered) < 0)
    return 0;
  const int rw = trade_rating(team, wanted), ro = trade_rating(user, offered);
  if (ro < rw) return 0;
  // The team's players of the offered player's group, best first.
  const int group = trade_group(offered);
  std::vector<int> ratings;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  for (int s = 0; s < ROSTER_SLOTS && ids[tz(s)] != PID_EMPTY; s++)
    if (trade_group(ids[tz(s)]) == group) ratings.push_back(trade_rating(team, ids[tz(s)]));
  std::stable_sort(ratings.begin(), ratings.end(), std::greater<>());
  const int n = FRAN_startergroupcount(group);
  // With fewer players in the group than starting places, anyone is welcome.
  bool room = static_cast<int>(ratings.size()) < n;
  // Otherwise he must beat one of the starters by about 12 %: a starter at 70 counts as 78, so an
  // offer of 79 gets in and 78 does not.
  for (int i = 0; i < n && i < static_cast<int>(ratings.size()) && !room; i++)
    if (ratings[tz(i)] * 112 / 100 < ro) room = true;
  if (!room) return 0;
  PlayerRecord w{}, o{};
  ROSTER_copyplayer(wanted, &w);
  ROSTER_copyplayer(offered, &o);
  const int cw = FRAN_posclass(REC_code(w));
  // Within the same class the newcomer replaces the one who leaves; across classes the team has to
  // be able to spare him.
  if (cw != FRAN_posclass(REC_code(o))) {
    std::vector<std::pair<int, PlayerId>> sameclass;
    for (int s = 0; s < ROSTER_SLOTS && ids[tz(s)] != PID_EMPTY; s++) {
      PlayerRecord p{};
      ROSTER_copyplayer(ids[tz(s)], &p);
      if (FRAN_posclass(REC_code(p)) == cw) sameclass.emplace_back(trade_rating(team, ids[tz(s)]), ids[tz(s)]);
    }
    std::stable_sort(sameclass.begin(), sameclass.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The only player of his class is never let go.
    if (sameclass.size() < 2) return 0;
    // The best of the class goes only if the next one is close: against a 90, a second man at 75
    // counts as 90 and will do, one at 74 counts as 88 and the team refuses.
    if (sameclass[0].second == wanted && sameclass[1].first * 120 / 100 < rw) return 0;
  }
  return 1;
}

// Weeks 6 to 20 inclusive count as past the deadline; from week 21 on the answer is 0 again.
int FRAN_pastdeadline() { return seasonrec.week >= 6 && seasonrec.week <= 20 ? 1 : 0; }

RatedList FRAN_ratinglist(std::span<const PlayerRecord> records, const std::vector<bool>* excluded, int column,
                          int filter, int kind, bool weighted) {
  RatedList l;
  for (std::size_t i = 0; i < records.size(); i++) {
    // The exclusion list runs parallel to the records and may be shorter; records beyond its end
    // are not excluded.
    if (excluded && i < excluded->size() && (*excluded)[i]) continue;
    if (!trade_passes(records[i], filter, kind)) continue;
    // Items are positions in the given records here, whereas FRAN_draftlist returns player ids.
    l.items.push_back(static_cast<int>(i));
    l.values.push_back(trade_value(records[i], column, weighted));
    if (l.items.size() % 100 == 0) FRAN_lifepump();
  }
  trade_exchangesort(l);
  return l;
}

RatedList FRAN_draftlist(int seasons, const std::vector<bool>* drafted, int column, int filter, int kind,
                         bool weighted) {
  RatedList l;
  // Classes count from 0 while seasons count from 1, so a season count of 0 gives an empty list.
  const int k = seasons - 1;
  if (k < 0 || k >= franrec::CLASSES) return l;
  for (int i = 0; i < 205; i++) {
    if (drafted && tz(i) < drafted->size() && (*drafted)[tz(i)]) continue;
    // Each class has 205 consecutive ids: for seasons 2 and i 4 this is 1650 + 205 + 4 = 1859. The
    // drafted flags use i, the place within the class.
    const PlayerId id = static_cast<PlayerId>(1650 + 205 * k + i);
    PlayerRecord r{};
    genplayer(&r, id);
    if (!trade_passes(r, filter, kind)) continue;
    l.items.push_back(id);
    l.values.push_back(trade_value(r, column, weighted));
    if (i % 100 == 99) FRAN_lifepump();
  }
  trade_exchangesort(l);
  return l;
}
