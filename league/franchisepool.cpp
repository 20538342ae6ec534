// The free-agent signing period: pool, offers, days, agreements, signings.
#include "league/franchisepool.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"

namespace {

// Runs the free-agent market on one shared pool, which FRAN_buildfreeagents creates and the other
// functions reach through FRAN_freeagentpool. A player holds at most one offer, the best so far,
// set by FRAN_evaloffer and cleared by pool_dropoffer. FRAN_freeagencyday turns offers whose
// patience has run out into agreements, withdraws those their team can no longer honour, then lets
// the computer teams bid in random order. Agreements move only the pool's own totals; rosters and
// contracts change in FRAN_completesignings, which has to run before FRAN_endfreeagency destroys
// the pool.
std::size_t pz(int v) { return static_cast<std::size_t>(v); }

std::unique_ptr<FreeAgentPool>& pool_block() {
  static std::unique_ptr<FreeAgentPool> block;
  return block;
}
FranFaMessage& pool_message() {
  static FranFaMessage routine = nullptr;
  return routine;
}

int pool_userteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}
bool pool_team(int t) { return t >= 0 && t < LEAGUE_TEAMS; }
bool pool_index(const FreeAgentPool* p, int i) { return p && i >= 0 && i < p->count; }

// These limits match the widths of useragreements and agreements, so FRAN_agree cannot write past
// either array.
int pool_limit(int team) { return team == pool_userteam() ? ROSTER_SLOTS : FRAN_CPUAGREEMENTS; }

// Redraws until the value is at least 6, which gives 6 to 15 days and uses a varying number of
// random draws.
int pool_patience() {
  int d = 0;
  do d = static_cast<int>(SYS_randrange(16));
  while (d < 6);
  return d;
}

// 255 marks a class the team gave up on and is left alone; the clamp at 254 keeps ordinary
// counting from ever reaching that mark.
void pool_count(ClassCounts& counts, int c, int delta) {
  if (c < 0 || counts[pz(c)] == 255) return;
  counts[pz(c)] = static_cast<std::uint8_t>(std::clamp(counts[pz(c)] + delta, 0, 254));
}

// Clears a player's best offer: the team's count and marks go with it.
void pool_dropoffer(FreeAgentPool& p, int i) {
  const int t = p.bestteam[pz(i)];
  if (pool_team(t)) {
    const int c = FRAN_posclass(REC_code(p.records[pz(i)]));
    // Only kinds 2 and 3 set a needfilled bit when the bid was made, so only they clear it.
    if ((p.bestkind[pz(i)] == 2 || p.bestkind[pz(i)] == 3) && c >= 0)
      p.needfilled[pz(t)] = static_cast<std::uint16_t>(p.needfilled[pz(t)] & ~(1u << c));
    pool_count(p.counts[pz(t)], c, -1);
  }
  // Patience is not reset here: a better offer inherits the running countdown, and only a
  // withdrawal in FRAN_freeagencyday draws a new one.
  p.useroffer[pz(i)] = false;
  p.bestsalary[pz(i)] = 0;
  p.bestyears[pz(i)] = 0;
  p.bestteam[pz(i)] = 255;
  p.bestkind[pz(i)] = 0;
}

}  // namespace

void FRAN_cpufaneeds() { FRAN_cpumakeroom(ROSTER_SLOTS - FRAN_CPUAGREEMENTS, FRAN_CPUAGREEMENTS); }

FreeAgentPool* FRAN_freeagentpool() { return pool_block().get(); }

FranFaMessage FRAN_setfamessage(FranFaMessage routine) {
  const FranFaMessage old = pool_message();
  pool_message() = routine;
  return old;
}

FreeAgentPool* FRAN_buildfreeagents() {
  auto p = std::make_unique<FreeAgentPool>();
  // 255 means no offer; the default 0 would read as an offer from team 0.
  p->bestteam.fill(255);
  if (!FRAN_worktable()) {
    FRAN_buildworktable();
    p->ownsworktable = true;
  }
  const int n = std::min(ROSTER_freeagentcount(), ROSTER_MAXFREEAGENTS);
  for (int i = 0; i < n; i++) {
    const PlayerId id = ROSTER_freeagent(i);
    PlayerRecord& r = p->records[pz(i)];
    ROSTER_copyplayer(id, &r);
    FRAN_freeagentinfo(i, &r);
    p->ids[pz(i)] = id;
    // The salary from the free-agent word is kept beside the derived asking price because
    // FRAN_evaloffer judges offers by the former and FRAN_fachoice opens its bids with the latter.
    p->faask[pz(i)] = static_cast<std::uint16_t>(FRAN_wordsalary(FRAN_faword(i)));
    p->asking[pz(i)] = static_cast<std::uint16_t>(FRAN_askingsalary(r, 1, p->faask[pz(i)]));
    p->patience[pz(i)] = pool_patience();
    const int c = FRAN_posclass(REC_code(r));
    if (c >= 0) p->available[pz(c)]++;
  }
  p->count = n;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const FranTeamView view = FRAN_teamview(t);
    for (int s = 0; s < view.size; s++) {
      const int c = FRAN_posclass(REC_code(view.recs[pz(s)]));
      if (c >= 0) p->counts[pz(t)][pz(c)]++;
    }
    p->rostersize[pz(t)] = static_cast<std::uint8_t>(view.size);
    // The percentage above the asking price this team will go to when outbidding: an average rank
    // of 10 and a draw of 4 give 6 + 2 + 4 = 12.
    p->raise[pz(t)] = static_cast<std::uint8_t>(6 + FRAN_avgrank(t) / 5 + static_cast<int>(SYS_randrange(9)));
    // Index 0 is a real player, so an empty entry is 0xFFFF, which pool_index rejects.
    for (auto& a : p->agreements[pz(t)]) a = 0xFFFF;
    p->bound[pz(t)] = 151;
    p->payroll[pz(t)] = FRAN_payroll(t, view.ids.data(), view.recs.data());
  }
  p->useragreements.fill(0xFFFF);
  pool_block() = std::move(p);
  return pool_block().get();
}

void FRAN_endfreeagency() {
  // The table is freed only if the pool built it, and before the reset, since the flag lives in
  // the pool.
  if (pool_block() && pool_block()->ownsworktable) FRAN_freeworktable();
  pool_block().reset();
}

int FRAN_evaloffer(int index, int team, int salary, int years) {
  FreeAgentPool* p = FRAN_freeagentpool();
  if (!pool_index(p, index) || !pool_team(team) || p->agreed[pz(index)]) return 1;
  const PlayerRecord& r = p->records[pz(index)];
  if (FRAN_offerresponse(r, p->faask[pz(index)], salary, years)) return 1;
  if (p->bestteam[pz(index)] != 255) {
    const int best = p->bestsalary[pz(index)];
    if (salary < best) return 1;
    if (salary == best) {
      // At equal salary a player in career stage 0 wants no more years than he holds, others want
      // strictly more. With 3 years held, the first accepts 3 or 2, the others need 4.
      const bool developing = FRAN_careerstage(r) == 0;
      const int held = p->bestyears[pz(index)];
      if (developing ? years > held : years <= held) return 1;
    }
  }
  // The old offer has to go first, while its team and kind are still known, so that its class
  // count is given back. This also zeroes bestkind, which the caller sets afterwards.
  pool_dropoffer(*p, index);
  p->bestsalary[pz(index)] = static_cast<std::uint16_t>(std::clamp(salary, 0, 0xFFFF));
  p->bestyears[pz(index)] = static_cast<std::uint8_t>(std::clamp(years, 0, 255));
  p->bestteam[pz(index)] = static_cast<std::uint8_t>(team);
  pool_count(p->counts[pz(team)], FRAN_posclass(REC_code(r)), 1);
  if (team == pool_userteam()) p->useroffer[pz(index)] = true;
  return 0;
}

// Checks neither cap nor roster room; FRAN_freeagencyday does that before calling. The class count
// already rose with the offer, so only roster size, payroll and the available count move here.
void FRAN_agree(int index) {
  FreeAgentPool* p = FRAN_freeagentpool();
  if (!pool_index(p, index) || p->agreed[pz(index)]) return;
  const int t = p->bestteam[pz(index)];
  if (!pool_team(t)) return;
  const int n = p->agreementcount[pz(t)];
  if (t == pool_userteam()) {
    if (n >= ROSTER_SLOTS) return;
    p->useragreements[pz(n)] = static_cast<std::uint16_t>(index);
  } else {
    if (n >= FRAN_CPUAGREEMENTS) return;
    p->agreements[pz(t)][pz(n)] = static_cast<std::uint16_t>(index);
  }
  p->agreementcount[pz(t)]++;
  if (p->rostersize[pz(t)] < 255) p->rostersize[pz(t)]++;
  p->agreed[pz(index)] = true;
  const int c = FRAN_posclass(REC_code(p->records[pz(index)]));
  if (c >= 0 && p->available[pz(c)] > 0) p->available[pz(c)]--;
  p->payroll[pz(t)] += p->bestsalary[pz(index)];
}

int FRAN_faneed(int team, int left, int* kind) {
  int k = 3, c = FRAN_NOCLASS;
  FreeAgentPool* p = FRAN_freeagentpool();
  if (p && pool_team(team)) {
    const ClassCounts& counts = p->counts[pz(team)];
    // 18000 units left give 26 and still start with the statistics; 17100 give 25 and go straight
    // to the quota.
    const int percent = SAFE_div(left * 100, FRAN_PERIOD);
    if (percent < 26) {
      c = FRAN_needbyquota(counts, 0, 0), k = 1;
    } else {
      const bool early = percent > 75;
      const int w = early ? 66 : 50;
      c = FRAN_needbystats(team, counts, w, 21, 0), k = 0;
      if (c == FRAN_NOCLASS) c = FRAN_needbyquota(counts, w, 0), k = 1;
      // The last resort skips classes in needfilled and takes the team's bound by address, so the
      // position of this search can carry over from day to day.
      if (c == FRAN_NOCLASS)
        c = FRAN_needbyorder(team, early ? 75 : 50, 0, &p->bound[pz(team)], p->needfilled[pz(team)]), k = 2;
    }
    if (c == FRAN_NOCLASS) k = 3;
  }
  if (kind) *kind = k;
  return c;
}

int FRAN_fachoice(int team, int positionclass, int kind, int* bid) {
  const FreeAgentPool* p = FRAN_freeagentpool();
  if (!p || !pool_team(team)) return -1;
  std::vector<int> walk;
  for (int i = 0; i < p->count; i++)
    if (!p->agreed[pz(i)] &&
        (positionclass == FRAN_NOCLASS || FRAN_posclass(REC_code(p->records[pz(i)])) == positionclass))
      walk.push_back(i);
  std::stable_sort(walk.begin(), walk.end(), [&](int a, int b) {
    return FRAN_playerrating(p->records[pz(a)]) > FRAN_playerrating(p->records[pz(b)]);
  });
  const int cap = FRAN_salarycap();
  for (int i : walk) {
    // A team never raises its own standing offer.
    if (p->bestteam[pz(i)] == team) continue;
    const int check =
        FRAN_needcheck(team, p->records[pz(i)], FRAN_playerrating(p->records[pz(i)]), kind, p->needfilled[pz(team)]);
    // A check of 2 ends the whole search, while 1 passes over this player only.
    if (check == 2) return -1;
    if (check == 1) continue;
    const bool offered = p->bestteam[pz(i)] != 255;
    const int amount = offered ? p->bestsalary[pz(i)] + 1 : p->asking[pz(i)];
    // With an asking price of 200 and a raise of 12 the ceiling is 224: a standing offer of 223 is
    // topped with 224, one of 224 is left alone.
    if (offered && p->asking[pz(i)] * (100 + p->raise[pz(team)]) / 100 < amount) continue;
    if (amount + p->payroll[pz(team)] > cap) continue;
    if (bid) *bid = amount;
    return i;
  }
  return -1;
}

void FRAN_freeagencyday(int left) {
  FreeAgentPool* p = FRAN_freeagentpool();
  if (!p) return;
  const int user = pool_userteam();
  const int cap = FRAN_salarycap();
  // Zeroed counts drop to -1 in the loop below, so on the closing call each open offer is tried at
  // once.
  if (left <= 0) std::fill(p->patience.begin(), p->patience.end(), 0);
  for (int i = 0; i < p->count; i++) {
    const int t = p->bestteam[pz(i)];
    if (!pool_team(t) || p->agreed[pz(i)]) continue;
    if (--p->patience[pz(i)] > 0) continue;
    // Tested per player, because agreements made earlier in this loop have already used up room
    // and payroll.
    if (p->agreementcount[pz(t)] < pool_limit(t) && p->rostersize[pz(t)] < ROSTER_SLOTS &&
        p->bestsalary[pz(i)] + p->payroll[pz(t)] <= cap)
      FRAN_agree(i);
  }
  for (int i = 0; i < p->count; i++) {
    const int t = p->bestteam[pz(i)];
    if (!pool_team(t) || p->agreed[pz(i)]) continue;
    // Both reasons are worked out before pool_dropoffer, which zeroes the salary they depend on.
    const bool nocap = p->bestsalary[pz(i)] + p->payroll[pz(t)] > cap;
    const bool full = p->rostersize[pz(t)] >= ROSTER_SLOTS;
    if (!nocap && !full && p->agreementcount[pz(t)] < pool_limit(t)) continue;
    pool_dropoffer(*p, i);
    p->patience[pz(i)] = pool_patience();
    if (t == user && pool_message() && (nocap || full))
      pool_message()(nocap ? FRAN_FANOCAP : FRAN_FAROSTERFULL, p->ids[pz(i)]);
  }
  if (left <= 0) return;
  std::array<bool, LEAGUE_TEAMS> visited{};
  int unvisited = LEAGUE_TEAMS;
  if (pool_team(user)) visited[pz(user)] = true, unvisited--;
  // Drawing until an unvisited team comes up gives each computer team one turn in random order, so
  // none has a fixed first pick.
  while (unvisited > 0) {
    const int t = static_cast<int>(SYS_randrange(LEAGUE_TEAMS));
    if (visited[pz(t)]) continue;
    visited[pz(t)] = true;
    unvisited--;
    if (p->agreementcount[pz(t)] >= FRAN_CPUAGREEMENTS || p->rostersize[pz(t)] >= ROSTER_SLOTS) continue;
    int kind = 3;
    const int c = FRAN_faneed(t, left, &kind);
    int bid = 0;
    const int i = FRAN_fachoice(t, c, kind, &bid);
    if (i < 0) {
      // Nobody suitable was found for a quota need, so the class is marked as given up and
      // pool_count will not change it again.
      if (kind == 1 && c >= 0 && c < FRAN_CLASSES) p->counts[pz(t)][pz(c)] = 255;
      continue;
    }
    if (FRAN_evaloffer(i, t, bid, FRAN_contractyears(p->records[pz(i)], 1, nullptr, nullptr)) != 0) continue;
    p->bestkind[pz(i)] = static_cast<std::uint8_t>(kind);
    const int pc = FRAN_posclass(REC_code(p->records[pz(i)]));
    if ((kind == 2 || kind == 3) && pc >= 0) p->needfilled[pz(t)] |= static_cast<std::uint16_t>(1u << pc);
  }
}

int FRAN_signfreeagent(int team, int w, PlayerId id, int salary, int years) {
  if ((w != 0 && w != 1) || !pool_team(team)) return 0;
  const int fa = ROSTER_findfreeagent(id);
  if (fa < 0) return 0;
  // Read before ROSTER_addplayer, after which the free-agent list no longer has him at this index.
  const int grade = FRAN_wordgrade(FRAN_faword(fa));
  const MatchTeam& m = matchteams[w];
  int slot = 0;
  while (slot < ROSTER_SLOTS && m.ids[pz(slot)] != PID_EMPTY) slot++;
  if (slot >= ROSTER_SLOTS || !ROSTER_addplayer(w, id, 1)) return 0;
  FRAN_setgrade(team, slot, grade);
  FRAN_setsalary(team, slot, salary);
  FRAN_setyears(team, slot, years);
  // The words run parallel to the free-agent list, so they close up with it: signing index 5 moves
  // word 6 to 5, and so on, with the last one cleared.
  for (int i = fa; i < ROSTER_MAXFREEAGENTS - 1; i++) FRAN_setfaword(i, FRAN_faword(i + 1));
  FRAN_setfaword(ROSTER_MAXFREEAGENTS - 1, 0);
  if (STAT_hasplayermap()) STAT_buildplayermap();
  return 1;
}

void FRAN_completesignings() {
  FreeAgentPool* p = FRAN_freeagentpool();
  if (!p) return;
  const int user = pool_userteam();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const int n = std::min<int>(p->agreementcount[pz(t)], pool_limit(t));
    for (int k = 0; k < n; k++) {
      const int i = t == user ? p->useragreements[pz(k)] : p->agreements[pz(t)][pz(k)];
      if (!pool_index(p, i)) continue;
      FRAN_loadworkteam(t, 0);
      // Passes the id, not the pool index, since each signing shifts the free-agent list while the
      // pool stays as built. A signing that fails is dropped without a transaction.
      if (!FRAN_signfreeagent(t, 0, p->ids[pz(i)], p->bestsalary[pz(i)], p->bestyears[pz(i)])) continue;
      Transaction tr;
      tr.type = FRT_SIGNED;
      tr.player = p->ids[pz(i)];
      FRAN_addtransaction(t, tr);
      FRAN_lifepump();
    }
    // Emptied whether or not the signings succeeded, so a second call signs nobody again.
    for (auto& a : p->agreements[pz(t)]) a = 0xFFFF;
    p->agreementcount[pz(t)] = 0;
  }
  p->useragreements.fill(0xFFFF);
}
