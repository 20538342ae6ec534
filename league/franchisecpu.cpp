// The computer teams' roster care: every week, and once when a new season
// starts, each team fills the position classes that fell below their
// minimums from the free-agent list (releasing a spare player when it has
// no room or no money) and orders its roster so that its best players
// stand in the 24 starting slots.
#include <algorithm>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchiselife.h"
#include "league/franchisepool.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"

namespace {

std::size_t cz(int v) { return static_cast<std::size_t>(v); }

int cpu_overall(const PlayerRecord& r) { return RATE_player(&r, 0, RATE_OVERALL); }

// With no league record the answer is 255, which matches no team index, so callers that index by
// it test it against LEAGUE_TEAMS first.
int cpu_userteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

// A working copy of one free-agent entry. takenby stays 255 until a team claims him; the claim is
// only a reservation, and the signing follows at the end of FRAN_cpurosterfix.
struct CpuFreeAgent {
  PlayerId id;
  PlayerRecord rec;
  int ask;
  int takenby = 255;
};

// Keeps the grade and salary a player had before his release, so that they can be put on his
// free-agent entry at the end of the pass.
struct CpuReleased {
  PlayerId id;
  int grade, salary;
};

}  // namespace

// Counting stops at the first empty id, so the roster must be packed from slot 0; a player behind
// a gap would not be counted.
int FRAN_countposgroup(const MatchTeam& team, int c) {
  int n = 0;
  for (int s = 0; s < ROSTER_SLOTS && team.ids[cz(s)] != PID_EMPTY; s++)
    if (FRAN_posclass(REC_code(team.records[cz(s)])) == c) n++;
  return n;
}

int FRAN_rosterok(const MatchTeam& team) {
  for (int c = 0; c < FRAN_CLASSES; c++)
    if (FRAN_countposgroup(team, c) < FRAN_posquota(c)) return 0;
  return 1;
}

// Only marks slots; the caller does the releasing. In mode 0 count is the number of free places
// wanted: with 55 slots, 50 players and count 7, k is 7 + 50 - 55 = 2. In other modes k is count
// itself. Fewer may be marked, because no class is taken below its quota, and any tells whether
// there was at least one.
RosterSet55 FRAN_releaselist(int team, int count, int mode, bool* any) {
  RosterSet55 set{};
  if (any) *any = false;
  if (team < 0 || team >= LEAGUE_TEAMS) return set;
  const FranTeamView t = FRAN_teamview(team);
  int k = mode == 0 ? count + t.size - ROSTER_SLOTS : count;
  std::array<int, FRAN_CLASSES> counts{};
  for (int s = 0; s < t.size; s++) {
    const int c = FRAN_posclass(REC_code(t.recs[cz(s)]));
    if (c >= 0) counts[cz(c)]++;
  }
  std::array<bool, FRAN_CLASSES> excluded{};
  // Each turn either marks a player and lowers k or excludes a class, so the loop ends even when k
  // can't be met.
  while (k > 0) {
    int chosen = -1;
    // Takes the class with the most players among those above quota. The scan runs downwards with
    // a strict comparison, so a tie goes to the higher class number.
    for (int c = FRAN_CLASSES - 1; c >= 0; c--) {
      if (excluded[cz(c)] || counts[cz(c)] <= FRAN_posquota(c)) continue;
      if (chosen < 0 || counts[cz(c)] > counts[cz(chosen)]) chosen = c;
    }
    if (chosen < 0) break;
    std::vector<int> slots;
    for (int s = 0; s < t.size; s++)
      if (!set[cz(s)] && FRAN_posclass(REC_code(t.recs[cz(s)])) == chosen) slots.push_back(s);
    std::stable_sort(slots.begin(), slots.end(),
                     [&](int a, int b) { return cpu_overall(t.recs[cz(a)]) > cpu_overall(t.recs[cz(b)]); });
    int marked = -1;
    // The slots are sorted best first, so walking from the back finds the lowest overall rating
    // whose injury field 0 is 11. Others are passed over, and if nobody qualifies the class is
    // excluded below.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if (FRAN_injuryinfo(t.ids[cz(*it)], 0) == 11) {
        marked = *it;
        break;
      }
    if (marked < 0) {
      excluded[cz(chosen)] = true;
      continue;
    }
    set[cz(marked)] = true;
    if (any) *any = true;
    counts[cz(chosen)]--;
    k--;
  }
  return set;
}

// Contracts are stored by team and slot, not with the player, so the id, the record and the
// contract word must all change places together. matchteams[w] must already hold this team, since
// the ids and records come from there.
void FRAN_swapcontracts(int team, int w, int a, int b) {
  if ((w != 0 && w != 1) || team < 0 || team >= LEAGUE_TEAMS || a < 0 || b < 0 || a >= ROSTER_SLOTS ||
      b >= ROSTER_SLOTS || a == b)
    return;
  std::uint8_t* r = leaguerec();
  if (r) {
    // Both words are read before either is written. A team takes 220 bytes and a slot 4, so team
    // 2, slot 3 lies 452 bytes past CONTRACTS.
    const std::uint32_t ca = FRAN_contract(team, a), cb = FRAN_contract(team, b);
    FRANREC_set32(r, franrec::CONTRACTS + 220 * cz(team) + 4 * cz(a), cb);
    FRANREC_set32(r, franrec::CONTRACTS + 220 * cz(team) + 4 * cz(b), ca);
  }
  MatchTeam& m = matchteams[w];
  const PlayerId ia = m.ids[cz(a)], ib = m.ids[cz(b)];
  // The statistics follow the players by id through the player maps: with
  // none built the move found no record and each player kept the other's
  // season statistics, so the maps are built for it when missing.
  const int built = STAT_hasplayermap() ? 0 : STAT_buildplayermap();
  if (ia != PID_EMPTY && ib != PID_EMPTY) STAT_moveplayer(ia, ib, 1);
  std::swap(m.ids[cz(a)], m.ids[cz(b)]);
  std::swap(m.records[cz(a)], m.records[cz(b)]);
  // The maps end up as they were found: those built just for this move are freed, those that
  // existed before are rebuilt after the swap.
  ROSTER_storeteamrost(w);
  if (built)
    STAT_freeplayermap();
  else
    STAT_buildplayermap();
}

// Changes nothing in the league; FRAN_cpulineup carries the plan out. Starters are chosen first by
// exact position code, then improved from the same position group, and everyone left over follows
// class by class. chosen holds current roster slots, order the matching ids.
LineupPlan FRAN_lineupplan(int team) {
  LineupPlan plan;
  plan.chosen.fill(-1);
  plan.order.fill(PID_EMPTY);
  plan.codes.fill(25);
  const FranTeamView t = FRAN_teamview(team);
  plan.size = t.size;
  std::array<bool, ROSTER_SLOTS> used{};
  // Returns the unused slot with the highest overall rating that passes the test, or -1. On equal
  // ratings the lower slot stays.
  auto best = [&](auto fits) {
    int found = -1;
    for (int s = 0; s < t.size; s++)
      if (!used[cz(s)] && fits(REC_code(t.recs[cz(s)])) &&
          (found < 0 || cpu_overall(t.recs[cz(s)]) > cpu_overall(t.recs[cz(found)])))
        found = s;
    return found;
  };
  for (int i = 0; i < FRAN_STARTERS; i++) {
    const int code = FRAN_startercode(i);
    const int s = best([code](int c) { return c == code; });
    if (s >= 0) used[cz(s)] = true, plan.chosen[cz(i)] = static_cast<std::int16_t>(s);
  }
  // A free player of the same group replaces the first choice only if he is strictly better: a 75
  // displaces a 70, another 70 does not. The displaced player becomes free again, for later
  // starting slots or for the reserves.
  for (int i = 0; i < FRAN_STARTERS; i++) {
    const int group = FRAN_posgroup(FRAN_startercode(i));
    const int s = best([group](int c) { return FRAN_posgroup(c) == group; });
    if (s < 0) continue;
    const int cur = plan.chosen[cz(i)];
    if (cur < 0 || cpu_overall(t.recs[cz(s)]) > cpu_overall(t.recs[cz(cur)])) {
      if (cur >= 0) used[cz(cur)] = false;
      used[cz(s)] = true;
      plan.chosen[cz(i)] = static_cast<std::int16_t>(s);
    }
  }
  int n = FRAN_STARTERS;
  for (int c = 0; c < FRAN_CLASSES; c++)
    for (;;) {
      const int s = best([c](int code) { return FRAN_posclass(code) == c; });
      if (s < 0) break;
      used[cz(s)] = true;
      plan.chosen[cz(n++)] = static_cast<std::int16_t>(s);
    }
  // Players of no class (none in a franchise roster) keep their order.
  for (int s = 0; s < t.size && n < static_cast<int>(plan.chosen.size()); s++)
    if (!used[cz(s)]) plan.chosen[cz(n++)] = static_cast<std::int16_t>(s);
  // Empty starting slots leave the order and their position entries.
  int out = 0;
  // Closes the gaps in place. out never passes i, so no entry is overwritten before it has been
  // read.
  for (int i = 0; i < n; i++) {
    const int s = plan.chosen[cz(i)];
    if (s < 0) continue;
    if (out < ROSTER_SLOTS) plan.order[cz(out)] = t.ids[cz(s)];
    // Code and rating move with the starter: if slot 3 is empty, the starter of slot 4 lands in 3
    // with the code of 4. A reserve who moves up among the starters gets no code here and keeps
    // 25.
    if (i < FRAN_STARTERS && out < FRAN_STARTERS) {
      plan.codes[cz(out)] = static_cast<std::uint8_t>(FRAN_startercode(i));
      plan.ratings[cz(out)] = static_cast<std::int16_t>(cpu_overall(t.recs[cz(s)]));
    }
    plan.chosen[cz(out++)] = static_cast<std::int16_t>(s);
  }
  for (int i = out; i < static_cast<int>(plan.chosen.size()); i++) plan.chosen[cz(i)] = -1;
  return plan;
}

// The plan is made before the team is loaded into work team 0, which replaces whatever that held.
void FRAN_cpulineup(int team) {
  if (team < 0 || team >= LEAGUE_TEAMS) return;
  const LineupPlan plan = FRAN_lineupplan(team);
  FRAN_loadworkteam(team, 0);
  MatchTeam& m = matchteams[0];
  // Puts the right player into slot i by one swap, so slots before i are final and the search can
  // start at i. From C, A, B to A, B, C: swapping 0 and 1 gives A, C, B, then 1 and 2 finishes. An
  // id that isn't found is skipped.
  for (int i = 0; i < plan.size && i < ROSTER_SLOTS; i++) {
    const PlayerId id = plan.order[cz(i)];
    if (id == PID_EMPTY) break;
    int at = i;
    while (at < ROSTER_SLOTS && m.ids[cz(at)] != id) at++;
    if (at < ROSTER_SLOTS && at != i) FRAN_swapcontracts(team, 0, i, at);
  }
  for (int i = 0; i < FRAN_STARTERS && i < plan.size; i++) {
    // Also skips the filler code 25, so such a player keeps his position.
    if (plan.codes[cz(i)] > 22) continue;
    PlayerRecord& r = m.records[cz(i)];
    // Only the code bits change, the other bits of position stay. A starter picked by group thus
    // takes the code of the slot he fills.
    r.position = static_cast<std::uint8_t>((r.position & ~POS_CODEMASK) | plan.codes[cz(i)]);
    ROSTER_setrostposition(m.info.number, m.ids[cz(i)], r.position);
  }
  ROSTER_storeteamrost(0);
}

// Claims are only noted in local figures until every team is done, while releases reach the real
// roster at once. size, payroll and counts therefore run ahead of the stored rosters and must be
// updated with each claim and release.
void FRAN_cpurosterfix() {
  if (!leaguerec()) return;
  // The context: every free agent in his franchise view with his ask, and
  // per team its size, class counts and payroll.
  std::vector<CpuFreeAgent> fas;
  for (int k = 0; k < ROSTER_freeagentcount() && k < ROSTER_MAXFREEAGENTS; k++) {
    CpuFreeAgent f{ROSTER_freeagent(k), {}, 0};
    // The record is read by id but the franchise data by list index k, so the list must not change
    // while this loop runs.
    ROSTER_copyplayer(f.id, &f.rec);
    FRAN_freeagentinfo(k, &f.rec);
    f.ask = FRAN_askingsalary(f.rec, 1, FRAN_wordsalary(FRAN_faword(k)));
    fas.push_back(f);
  }
  std::array<int, LEAGUE_TEAMS> size{}, payroll{};
  std::array<ClassCounts, LEAGUE_TEAMS> counts{};
  std::array<bool, LEAGUE_TEAMS> done{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const FranTeamView ct = FRAN_teamview(t);
    size[cz(t)] = ct.size;
    payroll[cz(t)] = FRAN_payroll(t, ct.ids.data(), ct.recs.data());
    int injured = 0;
    for (int s = 0; s < ct.size; s++) {
      const int c = FRAN_posclass(REC_code(ct.recs[cz(s)]));
      const int weeks = FRAN_injuryinfo(ct.ids[cz(s)], 4);
      // Up to four players with one of these two values are left out of the class counts, so the
      // team may look for a replacement. They still take a roster slot and stay in the payroll; a
      // fifth is counted normally.
      if (injured < 4 && (weeks == 64 || weeks == 96)) {
        injured++;
        continue;
      }
      if (c >= 0) counts[cz(t)][cz(c)]++;
    }
    bool ok = true;
    for (int c = 0; c < FRAN_CLASSES; c++) ok = ok && counts[cz(t)][cz(c)] >= FRAN_posquota(c);
    done[cz(t)] = ok;
  }
  const int user = cpu_userteam();
  // The user's team is never visited. The test keeps 255 from being used as an index.
  if (user < LEAGUE_TEAMS) done[cz(user)] = true;
  std::vector<CpuReleased> released;
  const int cap = FRAN_salarycap();
  int visits = 0;
  while (std::find(done.begin(), done.end(), false) != done.end()) {
    if (++visits % 100 == 0) FRAN_lifepump();
    // Teams are drawn at random, so no fixed order decides who claims first. Draws of finished
    // teams are simply repeated.
    const int t = static_cast<int>(SYS_randrange(LEAGUE_TEAMS));
    if (done[cz(t)]) continue;
    const int c = FRAN_needbyquota(counts[cz(t)], 0, 0);
    if (c == FRAN_NOCLASS) {
      done[cz(t)] = true;
      continue;
    }
    for (;;) {
      std::vector<int> pool;
      for (int i = 0; i < static_cast<int>(fas.size()); i++)
        if (fas[cz(i)].takenby == 255 && FRAN_posclass(REC_code(fas[cz(i)].rec)) == c) pool.push_back(i);
      // done stays false here, so the team is drawn again and can turn to another short class.
      if (pool.empty()) {
        counts[cz(t)][cz(c)] = 255;  // nobody to sign: no longer counts as short
        break;
      }
      std::stable_sort(pool.begin(), pool.end(), [&](int a, int b) {
        return FRAN_playerrating(fas[cz(a)].rec) > FRAN_playerrating(fas[cz(b)].rec);
      });
      // The pool runs best first, so the first affordable man is the best affordable one. With 500
      // left under the cap and asks of 700, 450 and 300, the 450 is taken; an ask that exactly
      // reaches the cap still fits.
      int found = -1;
      for (int i : pool)
        if (payroll[cz(t)] + fas[cz(i)].ask <= cap) {
          found = i;
          break;
        }
      if (found >= 0 && size[cz(t)] < ROSTER_SLOTS) {
        fas[cz(found)].takenby = t;
        payroll[cz(t)] += fas[cz(found)].ask;
        counts[cz(t)][cz(c)]++;
        size[cz(t)]++;
        // One claim ends the team's part in this pass; another short class waits for the next
        // call.
        done[cz(t)] = true;
        break;
      }
      bool any = false;
      // No roster slot or no money: one spare player goes and the inner loop tries again with the
      // new figures. Once nobody can be spared, the team is finished.
      const RosterSet55 set = FRAN_releaselist(t, 1, 1, &any);
      if (!any) {
        done[cz(t)] = true;
        break;
      }
      const FranTeamView ct = FRAN_teamview(t);
      int slot = 0;
      while (slot < ROSTER_SLOTS && !set[cz(slot)]) slot++;
      const PlayerId id = ct.ids[cz(slot)];
      // The contract word belongs to the slot, so it is read while the player still holds it,
      // before the release below.
      const std::uint32_t word = FRAN_contract(t, slot);
      PlayerRecord stored{};
      ROSTER_copyplayer(id, &stored);
      released.push_back({id, FRAN_wordgrade(word), stored.ratings[COL_SAL]});
      if (ct.recs[cz(slot)].contractyears > 0) payroll[cz(t)] -= FRAN_wordsalary(word);
      const int rc = FRAN_posclass(REC_code(ct.recs[cz(slot)]));
      // A count of 255 is the marker for a class with nobody to sign and must not be lowered.
      if (rc >= 0 && counts[cz(t)][cz(rc)] != 255 && counts[cz(t)][cz(rc)] > 0) counts[cz(t)][cz(rc)]--;
      size[cz(t)]--;
      FRAN_loadworkteam(t, 0);
      FRAN_releaseplayer(t, 0, id, false);
      Transaction tr;
      tr.type = FRT_RELEASED;
      tr.player = id;
      FRAN_addtransaction(t, tr);
    }
  }
  // Signings take effect at the end of the pass.
  std::array<bool, LEAGUE_TEAMS> signed_{};
  for (const CpuFreeAgent& f : fas) {
    if (f.takenby == 255) continue;
    FRAN_loadworkteam(f.takenby, 0);
    // A signing that fails is dropped, without a transaction or a new lineup for its team.
    if (!FRAN_signfreeagent(f.takenby, 0, f.id, f.ask, FRAN_contractyears(f.rec, 1, nullptr, nullptr))) continue;
    Transaction tr;
    tr.type = FRT_SIGNED;
    tr.player = f.id;
    FRAN_addtransaction(f.takenby, tr);
    signed_[cz(f.takenby)] = true;
    FRAN_lifepump();
  }
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    if (signed_[cz(t)]) FRAN_cpulineup(t);
  // Released players are listed last, with their old grade and salary. No team could claim them in
  // this pass, because fas was filled before they were let go.
  for (const CpuReleased& r : released) {
    const int at = FRAN_addfreeagent(r.id);
    if (at < 0) continue;
    FRAN_setfagrade(at, r.grade);
    FRAN_setfasalary(at, r.salary);
  }
}

void FRAN_cpuweekly() { FRAN_cpurosterfix(); }

// Orders every computer team, whereas the weekly run orders only those that signed somebody.
void FRAN_cpunewseason() {
  FRAN_cpurosterfix();
  const int user = cpu_userteam();
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    if (t != user) FRAN_cpulineup(t);
}
