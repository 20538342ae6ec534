// The franchise draft: order, state, computer picks, booking and signing.
#include "league/franchisedraft.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

std::size_t dz(int v) { return static_cast<std::size_t>(v); }

// Owns the one draft state, which is null when no draft is running. FRAN_draftstate hands out a
// plain pointer into it, which dies when the draft ends or another one starts.
std::unique_ptr<DraftState>& draft_block() {
  static std::unique_ptr<DraftState> block;
  return block;
}

int draft_userteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

bool draft_team(int t) { return t >= 0 && t < LEAGUE_TEAMS; }

// Prospects are generated from their id whenever they are needed, so the draft state only has to
// keep ids and indexes.
PlayerRecord draft_prospect(PlayerId id) {
  PlayerRecord r{};
  genplayer(&r, id);
  return r;
}

}  // namespace

// The contract data is laid over the copied record, so the copy must come first. Reading stops at
// the first empty id; size is the number of players before it, and entries of recs from there on
// hold no player.
FranTeamView FRAN_teamview(int team) {
  FranTeamView t;
  t.ids.fill(PID_EMPTY);
  ROSTER_getteamplayers(team, t.ids.data());
  for (int s = 0; s < ROSTER_SLOTS && t.ids[dz(s)] != PID_EMPTY; s++) {
    ROSTER_copyplayer(t.ids[dz(s)], &t.recs[dz(s)]);
    FRAN_contractinfo(team, s, &t.recs[dz(s)]);
    t.size = s + 1;
  }
  return t;
}

// The first prospect id of the current season's class: season 1 gives PID_FIRSTPROSPECT, season 3
// lies two classes further. Without a league record, or outside the stored classes, it is -1.
int FRAN_draftbase() {
  const std::uint8_t* r = leaguerec();
  if (!r) return -1;
  const int k = r[franrec::SEASONS] - 1;
  if (k < 0 || k >= franrec::CLASSES) return -1;
  return PID_FIRSTPROSPECT + FRAN_CLASSPROSPECTS * k;
}

// Returns the teams in picking order: first those not collected from the playoffs, worst first,
// then the losers of each playoff round, and the champion last.
std::array<std::uint8_t, LEAGUE_TEAMS> FRAN_draftorder() {
  const auto ranked = SEAS_rankleague();  // best first
  // Turns the ranking around, so that place[team] is the team's rank and a larger number means a
  // worse record.
  std::array<int, LEAGUE_TEAMS> place{};
  for (int i = 0; i < LEAGUE_TEAMS; i++)
    if (ranked[dz(i)] < LEAGUE_TEAMS) place[ranked[dz(i)]] = i;
  std::vector<int> collected;
  auto taken = [&](int t) { return std::find(collected.begin(), collected.end(), t) != collected.end(); };
  // The playoff losers round by round, the worse record first in a round.
  for (int week = SEAS_REGULARWEEKS; week <= SEAS_REGULARWEEKS + 3; week++) {
    std::vector<int> losers;
    for (int slot = 0; slot < SEAS_SLOTS; slot++) {
      const ScheduleGame* g = SEAS_game(week, slot);
      if (!g || g->empty()) continue;
      const int loser = g->homescore < g->awayscore ? g->home : g->away;
      // A team is entered once only, even if it turns up as loser in more than one game.
      if (draft_team(loser) && !taken(loser) &&
          std::find(losers.begin(), losers.end(), loser) == losers.end())
        losers.push_back(loser);
    }
    // Of two losers ranked 20 and 9, the one ranked 20 picks first.
    std::stable_sort(losers.begin(), losers.end(), [&](int a, int b) { return place[dz(a)] > place[dz(b)]; });
    collected.insert(collected.end(), losers.begin(), losers.end());
  }
  // Only the first game found in the last playoff week decides the champion.
  for (int slot = 0; slot < SEAS_SLOTS; slot++) {
    const ScheduleGame* g = SEAS_game(SEAS_REGULARWEEKS + 3, slot);
    if (!g || g->empty()) continue;
    const int champion = g->homescore > g->awayscore ? g->home : g->away;
    if (draft_team(champion) && !taken(champion)) collected.push_back(champion);
    break;
  }
  std::array<std::uint8_t, LEAGUE_TEAMS> order{};
  int n = 0;
  for (int i = LEAGUE_TEAMS - 1; i >= 0; i--) {
    const int t = ranked[dz(i)];
    if (draft_team(t) && !taken(t)) order[dz(n++)] = static_cast<std::uint8_t>(t);
  }
  for (int t : collected) order[dz(n++)] = static_cast<std::uint8_t>(t);
  return order;
}

// Brings each computer team down to limit players and up to need in cap room, releasing at most
// candidates players. A team that meets both already is left alone.
void FRAN_cpumakeroom(int limit, int candidates) {
  if (!leaguerec()) return;
  const int user = draft_userteam();
  const int need = FRAN_growsalary(85);
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    if (t == user) continue;
    const FranTeamView view = FRAN_teamview(t);
    int size = view.size;
    int room = FRAN_salarycap() - FRAN_payroll(t, view.ids.data(), view.recs.data());
    if (size <= limit && room >= need) continue;
    bool any = false;
    // Marks as many players as may go; the loop then clears the marks that turn out not to be
    // needed. With limit 48, 50 players and enough money, the first two marked slots stay and the
    // rest are cleared.
    RosterSet55 set = FRAN_releaselist(t, candidates, 1, &any);
    if (!any) continue;
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (!set[dz(s)]) continue;
      if (s >= view.size || !(size > limit || room < need)) {
        set[dz(s)] = false;
        continue;
      }
      Transaction tr;
      tr.type = FRT_RELEASED;
      tr.player = view.ids[dz(s)];
      FRAN_addtransaction(t, tr);
      room += FRAN_wordsalary(FRAN_contract(t, s));
      size--;
    }
    // The releases are made together after the loop, so the slot numbers in set and view stay
    // valid while it runs.
    FRAN_releasemarked(t, set, true);
  }
}

// Leaves one free roster slot for each draft round.
void FRAN_cpudraftneeds() { FRAN_cpumakeroom(ROSTER_SLOTS - FRAN_DRAFTROUNDS, FRAN_DRAFTROUNDS); }

DraftState* FRAN_draftstate() { return draft_block().get(); }

// Fills a new block and installs it only when complete, replacing any earlier draft. Counts,
// roster sizes and payrolls are copies taken now; FRAN_recordpick keeps them current as picks are
// booked, since the real rosters don't change until the signing.
DraftState* FRAN_startdraft() {
  auto d = std::make_unique<DraftState>();
  // A work table that already exists belongs to someone else. Only one built here is freed by
  // FRAN_enddraft.
  if (!FRAN_worktable()) {
    FRAN_buildworktable();
    d->ownsworktable = true;
  }
  const int base = FRAN_draftbase();
  // Turns the base id back into a class index. At -1 no prospects are counted and the pick
  // functions refuse to work.
  d->draftclass = base < 0 ? -1 : (base - PID_FIRSTPROSPECT) / FRAN_CLASSPROSPECTS;
  for (int i = 0; base >= 0 && i < FRAN_CLASSPROSPECTS; i++) {
    const int c = FRAN_posclass(REC_code(draft_prospect(static_cast<PlayerId>(base + i))));
    if (c >= 0) d->left[dz(c)]++;
  }
  d->order = FRAN_draftorder();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const FranTeamView view = FRAN_teamview(t);
    d->rostersize[dz(t)] = static_cast<std::uint8_t>(view.size);
    for (int s = 0; s < view.size; s++) {
      const int c = FRAN_posclass(REC_code(view.recs[dz(s)]));
      if (c >= 0) d->counts[dz(t)][dz(c)]++;
    }
    d->picks[dz(t)].fill(PID_EMPTY);
    // The starting value of the bound that FRAN_needbyorder gets by address, kept per team so that
    // it carries over from pick to pick.
    d->bound[dz(t)] = 151;
    d->payroll[dz(t)] = FRAN_payroll(t, view.ids.data(), view.recs.data());
  }
  draft_block() = std::move(d);
  return draft_block().get();
}

// The table is freed before the block is dropped, because the ownership flag is stored in the
// block.
void FRAN_enddraft() {
  if (draft_block() && draft_block()->ownsworktable) FRAN_freeworktable();
  draft_block().reset();
}

// pick counts from 1, unlike round elsewhere. kind reports how the class was found: 0 by
// statistics, 1 by quota, 2 by order, 3 when there is none. Each method is tried only if the one
// before found nothing, and the last round looks at the plain quotas alone.
int FRAN_draftneed(int team, int pick, int* kind) {
  int k = 3, c = FRAN_NOCLASS;
  DraftState* d = FRAN_draftstate();
  if (d && draft_team(team) && pick >= 1 && pick <= FRAN_DRAFTROUNDS) {
    const ClassCounts& counts = d->counts[dz(team)];
    if (pick == FRAN_DRAFTROUNDS) {
      c = FRAN_needbyquota(counts, 0, 0);
      k = 1;
    } else {
      const int w = pick == 1 ? 66 : 50;
      c = FRAN_needbystats(team, counts, w, 21, 0), k = 0;
      if (c == FRAN_NOCLASS) c = FRAN_needbyquota(counts, w, 0), k = 1;
      if (c == FRAN_NOCLASS) {
        c = FRAN_needbyorder(team, w, 0, &d->bound[dz(team)], d->needfilled[dz(team)]), k = 2;
      }
    }
    // The attempts above set k even when they fail, so it is put back to 3 here.
    if (c == FRAN_NOCLASS) k = 3;
  }
  if (kind) *kind = k;
  return c;
}

// Returns 0 to take the prospect, 1 to skip him and 2 to end the search. Only kinds 2 and 3 are
// tested; the others come from a shortage and pass at once.
int FRAN_needcheck(int team, const PlayerRecord& record, int value, int kind, std::uint16_t needfilled) {
  if (kind != 2 && kind != 3) return 0;
  const TeamNeeds* w = FRAN_worktable();
  const int c = FRAN_posclass(REC_code(record));
  if (!w || !draft_team(team) || c < 0) return 1;
  int category = -1, slot = -1;
  // The first category with a slot for the class is used, and slot keeps the value that ended the
  // loop.
  for (int k = 0; k < FRAN_CATEGORIES && category < 0; k++)
    if ((slot = FRAN_classslot(k, c)) >= 0) category = k;
  if (category < 0) return 1;
  const int n = std::min<int>(w->counts[dz(team)][dz(category)][dz(slot)], FRAN_LISTED);
  const auto& ratings = w->ratings[dz(team)][dz(category)][dz(slot)];
  if (kind == 3) {
    // Bit c is set once the team has used a kind 2 or 3 pick on class c.
    if (needfilled >> c & 1) return 1;
    // Compares with the usual starters and one more. He is taken if the list is shorter than that,
    // or if he beats any of them by more than ten percent: against a 70 the limit is 77, so 78
    // passes and 77 does not.
    const int firsts = FRAN_startercount(c) + 1;
    if (n < firsts) return 0;
    for (int i = 0; i < firsts; i++)
      if (ratings[dz(i)] * 110 / 100 < value) return 0;
    return 1;
  }
  // Kind 2: the weakest of his position code who played enough.
  int weakest = -1;
  for (int i = 0; i < n; i++) {
    if (!w->played[dz(team)][dz(category)][dz(slot)][dz(i)]) continue;
    PlayerRecord p{};
    ROSTER_copyplayer(w->players[dz(team)][dz(category)][dz(slot)][dz(i)], &p);
    if (REC_code(p) == REC_code(record)) weakest = i;  // the lists run best first
  }
  if (weakest < 0) return 1;
  // Here reaching the limit is enough: with a weakest man of 70, a prospect of 77 is taken and one
  // of 76 ends the search.
  return ratings[dz(weakest)] * 110 / 100 > value ? 2 : 0;
}

// Returns the index within the class, not the player id, or -1 if nobody suits.
int FRAN_pickprospect(int team, int positionclass, int kind, int round) {
  const DraftState* d = FRAN_draftstate();
  if (!d || d->draftclass < 0 || !draft_team(team) || round < 0 || round >= FRAN_DRAFTROUNDS) return -1;
  const int base = PID_FIRSTPROSPECT + FRAN_CLASSPROSPECTS * d->draftclass;
  const std::vector<bool> drafted(d->drafted.begin(), d->drafted.end());
  const RatedList list = FRAN_draftlist(d->draftclass + 1, &drafted, RATE_OVERALL, positionclass, 2, true);
  const int cap = FRAN_salarycap();
  for (std::size_t i = 0; i < list.items.size(); i++) {
    const PlayerRecord r = draft_prospect(static_cast<PlayerId>(list.items[i]));
    const int check = FRAN_needcheck(team, r, list.values[i], kind, d->needfilled[dz(team)]);
    if (check == 2) return -1;
    if (check == 1) continue;
    // Too expensive means skipped, not stopped, as a later prospect may ask less.
    if (FRAN_askingsalary(r, 2, round) + d->payroll[dz(team)] > cap) continue;
    return list.items[i] - base;
  }
  return -1;
}

// Chooses and books one computer pick; round counts from 0. A result of -1 means that the team
// passes, for instance with a full roster.
int FRAN_draftpick(int round, int team) {
  DraftState* d = FRAN_draftstate();
  if (!d || !draft_team(team) || round < 0 || round >= FRAN_DRAFTROUNDS) return -1;
  if (d->rostersize[dz(team)] >= ROSTER_SLOTS) return -1;
  int kind = 3;
  const int c = FRAN_draftneed(team, round + 1, &kind);
  int index = FRAN_pickprospect(team, c, kind, round);
  if (index < 0) {
    // The class furthest below its minimum, never a kicker or punter.
    int best = -1, ratio = 0;
    for (int k = 0; k <= 8; k++) {
      if (d->left[dz(k)] == 0) continue;
      // The count as a percentage of the minimum: 3 of 4 gives 75 and 1 of 2 gives 50, so the
      // second class is chosen. Ties go to the lower class number.
      const int r = SAFE_div(d->counts[dz(team)][dz(k)] * 100, FRAN_posquota(k));
      if (best < 0 || r < ratio) best = k, ratio = r;
    }
    if (best >= 0) {
      // Kind 4 passes FRAN_needcheck untested, so only the salary cap can still rule a prospect
      // out.
      kind = 4;
      index = FRAN_pickprospect(team, best, kind, round);
    }
  }
  if (index < 0 || !FRAN_recordpick(team, index, round)) return -1;
  const PlayerRecord r = draft_prospect(static_cast<PlayerId>(FRAN_draftbase() + index));
  const int pc = FRAN_posclass(REC_code(r));
  if ((kind == 2 || kind == 3) && pc >= 0) d->needfilled[dz(team)] |= static_cast<std::uint16_t>(1u << pc);
  d->pickkind[dz(index)] = static_cast<std::uint8_t>(kind);
  return index;
}

// Every check comes before the first change, so a refused pick leaves the state untouched. The
// player only joins the roster later, when he is signed.
int FRAN_recordpick(int team, int index, int round) {
  DraftState* d = FRAN_draftstate();
  if (!d || d->draftclass < 0 || !draft_team(team) || index < 0 || index >= FRAN_CLASSPROSPECTS || round < 0 ||
      round >= FRAN_DRAFTROUNDS || d->drafted[dz(index)] || d->pickcount[dz(team)] >= FRAN_DRAFTROUNDS)
    return 0;
  const PlayerId id = static_cast<PlayerId>(PID_FIRSTPROSPECT + FRAN_CLASSPROSPECTS * d->draftclass + index);
  const PlayerRecord r = draft_prospect(id);
  const int c = FRAN_posclass(REC_code(r));
  if (c >= 0) {
    // Stops at 255, so the count can't wrap round to zero.
    if (d->counts[dz(team)][dz(c)] < 255) d->counts[dz(team)][dz(c)]++;
    if (d->left[dz(c)] > 0) d->left[dz(c)]--;
  }
  d->picks[dz(team)][d->pickcount[dz(team)]++] = id;
  d->rostersize[dz(team)]++;
  d->drafted[dz(index)] = true;
  d->payroll[dz(team)] += FRAN_askingsalary(r, 2, round);
  return 1;
}

// matchteams[w] must hold the team. The first empty slot is looked up before the player is added,
// because grade, salary and years are then written to that slot and must land on his contract.
int FRAN_signdraftee(int team, int w, PlayerId id, int salary, int years) {
  if ((w != 0 && w != 1) || !draft_team(team)) return 0;
  const MatchTeam& m = matchteams[w];
  int slot = 0;
  while (slot < ROSTER_SLOTS && m.ids[dz(slot)] != PID_EMPTY) slot++;
  if (slot >= ROSTER_SLOTS || !ROSTER_addplayer(w, id, 0)) return 0;
  FRAN_setgrade(team, slot, 31);
  FRAN_setsalary(team, slot, salary);
  FRAN_setyears(team, slot, years);
  if (STAT_hasplayermap()) STAT_buildplayermap();
  return 1;
}

// Must run before FRAN_enddraft, because the picks exist only in the draft state. The user's own
// picks are not signed here.
void FRAN_cpudraft() {
  const DraftState* d = FRAN_draftstate();
  if (!d || d->draftclass < 0) return;
  const int user = draft_userteam();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    if (t == user) continue;
    for (int k = 0; k < d->pickcount[dz(t)] && k < FRAN_DRAFTROUNDS; k++) {
      const PlayerId id = d->picks[dz(t)][dz(k)];
      if (id == PID_EMPTY) continue;
      FRAN_loadworkteam(t, 0);
      const PlayerRecord r = draft_prospect(id);
      const int cut = static_cast<int>(SYS_randrange(6));
      // Takes 0 to 5 percent off the ask, so an ask of 200 becomes 190 to 200.
      const int salary = FRAN_askingsalary(r, 2, k) * (100 - cut) / 100;
      if (!FRAN_signdraftee(t, 0, id, salary, FRAN_contractyears(r, 2, nullptr, nullptr))) continue;
      Transaction tr;
      tr.type = FRT_SIGNED;
      tr.player = id;
      FRAN_addtransaction(t, tr);
      FRAN_lifepump();
    }
  }
  // The prospects nobody took, weakest first.
  const std::vector<bool> drafted(d->drafted.begin(), d->drafted.end());
  const RatedList list = FRAN_draftlist(d->draftclass + 1, &drafted, RATE_OVERALL, FRAN_NOCLASS, 2, false);
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
    const PlayerId id = static_cast<PlayerId>(*it);
    const int at = FRAN_addfreeagent(id);
    if (at < 0) continue;
    FRAN_setfagrade(at, FRAN_randomgrade());
    FRAN_setfasalary(at, FRAN_askingsalary(draft_prospect(id), 2, 3));
  }
}
