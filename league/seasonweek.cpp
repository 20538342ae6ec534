// The season's week: settling the games nobody plays on the field, the
// week's preparation, finishing and advance with the playoff pairings.
#include <cstring>

#include "core/gamemain.h"
#include "league/franchise.h"
#include "league/qsim.h"
#include "league/season.h"
#include "league/seasongame.h"
#include "league/statstore.h"

namespace {

// SEAS_prepareweek sets both values: the chosen user game's slot and its kind. When it finds no
// user game, the slot goes back to -1 while the kind keeps its last value.
int currentkind = 0;
int currentgame = -1;

ScheduleGame& weekgame(int slot) {
  return seasonrec.games[seasonrec.week][static_cast<std::size_t>(slot)];
}

// The game that settling steps: the match's copy of the week while a match
// holds one, else the season's own.
ScheduleGame* settlinggame(int slot) {
  if (slot < 0 || slot >= SEAS_SLOTS) return nullptr;
  if (auto* copy = SEAS_weekgames()) return &(*copy)[static_cast<std::size_t>(slot)];
  return &weekgame(slot);
}

void addperiod(ScheduleGame& g, int slot, int period) {
  const auto& p = weekscores[static_cast<std::size_t>(slot)][static_cast<std::size_t>(period)];
  g.homescore = static_cast<std::uint8_t>(g.homescore + p[0]);
  g.awayscore = static_cast<std::uint8_t>(g.awayscore + p[1]);
}

// Steps 3 and 4 of the preparation: one game from state 1 to 7, finishing
// the week after each step.
void settle(int slot) {
  // Six rounds cover the longest path: one simulates, four add the quarters and the sixth adds
  // overtime. A game decided after the fourth quarter is made final in round five, so the sixth
  // call leaves it alone.
  ScheduleGame& g = weekgame(slot);
  g.setstate(GS_TOSIMULATE);
  for (int i = 0; i < 6; i++) {
    SEAS_playgame(slot);
    SEAS_finishweek();
  }
}

// The test is strict, so a level score names the away team.
int winner(const ScheduleGame& g) { return g.homescore > g.awayscore ? g.home : g.away; }

ScheduleGame& game(int week, int slot) {
  return seasonrec.games[static_cast<std::size_t>(week)][static_cast<std::size_t>(slot)];
}

void pair(ScheduleGame& g, int home, int away, int kind) {
  // The whole entry is reset first, so no score, state or user mark of an earlier game in the slot
  // survives. The kind goes into the high four bits: kind 11 gives 0xB0.
  g = ScheduleGame{};
  g.home = static_cast<std::uint8_t>(home);
  g.away = static_cast<std::uint8_t>(away);
  g.flags = static_cast<std::uint8_t>(kind << 4);
}

// Seed n (1-6) of a conference.
int seed(int conference, int n) {
  // Conference 1 holds entries 0-5 and conference 0 entries 6-11, so seed 3 of conference 0 is
  // entry 8.
  return seasonrec.seeds[static_cast<std::size_t>((conference == 1 ? 0 : 6) + n - 1)].team;
}

// Week 18 of one conference: slots `first` and first + 1 from week 17's.
void secondround(int conference, int first, int kinda, int kindb) {
  // The top seed meets the lowest seed left. If 6 beat 3, then 1 hosts 6 and 2 hosts the winner of
  // 4 and 5; if 3 won, 1 hosts that winner and 2 hosts 3.
  const ScheduleGame& a = game(17, first);      // 3 hosts 6
  const ScheduleGame& b = game(17, first + 1);  // 4 hosts 5
  const int six = seed(conference, 6);
  if (winner(a) == six) {
    pair(game(18, first), seed(conference, 1), six, kinda);
    pair(game(18, first + 1), seed(conference, 2), winner(b), kindb);
  } else {
    pair(game(18, first), seed(conference, 1), winner(b), kinda);
    pair(game(18, first + 1), seed(conference, 2), winner(a), kindb);
  }
}

// The better seed hosts. Seed 1 plays in slot `first`, so if it loses, the team that beat it is
// the lowest seed left and the winner of the other game is home.
void conferencefinal(int conference, int first, int slot, int kind) {
  const ScheduleGame& a = game(18, first);
  const ScheduleGame& b = game(18, first + 1);
  if (winner(a) == seed(conference, 1))
    pair(game(19, slot), winner(a), winner(b), kind);
  else
    pair(game(19, slot), winner(b), winner(a), kind);
}

}  // namespace

void SEAS_resetweekplay() {
  currentkind = 0;
  currentgame = -1;
}

int SEAS_currentkind() { return currentkind; }
int SEAS_currentgame() { return currentgame; }

// Moves one game forward by one state per call, so a full result needs repeated calls. User games
// and slots out of range are left as they are.
void SEAS_playgame(int slot) {
  ScheduleGame* g = settlinggame(slot);
  if (!g || g->usergame) return;
  const int state = g->state();
  switch (state) {
    case GS_TOSIMULATE: {
      quarterlength = seasonrec.quarterlength;
      std::uint8_t pair[2] = {g->home, g->away};
      std::uint8_t result[QSIM_RESULTBYTES] = {};
      // A game the simulation refuses (reported there) is settled as a
      // scoreless one, so that the week can still end.
      if (!QSIM_playgame(pair, result)) std::memset(result, 0, sizeof result);
      // The result holds home and away points in turn for five periods, so bytes 4 and 5 are the
      // third quarter's. They wait in weekscores; the game's own score grows only as the later
      // states add each period.
      auto& row = weekscores[static_cast<std::size_t>(slot)];
      for (int p = 0; p < 5; p++) {
        row[static_cast<std::size_t>(p)][0] = result[2 * p];
        row[static_cast<std::size_t>(p)][1] = result[2 * p + 1];
      }
      g->setstate(GS_SIMULATED);
      break;
    }
    case 2:
    case 3:
    case 4:
      // States 2, 3 and 4 add quarters 0, 1 and 2 of the row and move to the next state.
      addperiod(*g, slot, state - 2);
      g->setstate(state + 1);
      break;
    case 5:
      addperiod(*g, slot, 3);
      // Only a level score after the fourth quarter leads to overtime. Overtime is added once and
      // ends the game even if the score is still level.
      g->setstate(g->homescore != g->awayscore ? GS_FINISHED : GS_OVERTIME);
      break;
    case GS_OVERTIME:
      addperiod(*g, slot, 4);
      g->setstate(GS_FINISHED);
      break;
    default:
      break;
  }
}

void SEAS_simgame(int slot) { SEAS_playgame(slot); }

void SEAS_simweek() {
  // One step for each slot, not a whole game: a simulated game needs further calls before its
  // score is complete.
  for (int s = 0; s < SEAS_SLOTS; s++) SEAS_playgame(s);
}

// Books finished games into the standings. Moving a game to GS_FINAL before booking it keeps a
// repeated call, such as those in settle, from counting it twice.
void SEAS_finishweek() {
  const int week = seasonrec.week;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    ScheduleGame& g = weekgame(s);
    if (g.empty() || g.state() != GS_FINISHED) continue;
    g.setstate(GS_FINAL);
    // Playoff games and games with a team number outside the league become final without touching
    // the standings. The team test also keeps the two standings lookups in range.
    if (week >= SEAS_REGULARWEEKS || g.home >= SEAS_TEAMS || g.away >= SEAS_TEAMS) continue;
    StandingsEntry& h = seasonrec.standings[g.home];
    StandingsEntry& a = seasonrec.standings[g.away];
    h.pointsfor = static_cast<std::uint16_t>(h.pointsfor + g.homescore);
    h.pointsagainst = static_cast<std::uint16_t>(h.pointsagainst + g.awayscore);
    a.pointsfor = static_cast<std::uint16_t>(a.pointsfor + g.awayscore);
    a.pointsagainst = static_cast<std::uint16_t>(a.pointsagainst + g.homescore);
    const bool conference = SEAS_conference(g.home) == SEAS_conference(g.away);
    const bool division = conference && SEAS_division(g.home) == SEAS_division(g.away);
    auto count = [&](StandingsEntry& e, int result) {  // 0 win, 1 loss, 2 tie
      // Rows are overall, conference and division, columns are win, loss and tie. A division game
      // raises three counters for each team, a conference game two, any other game one.
      std::int8_t* cols[3][3] = {{&e.wins, &e.losses, &e.ties},
                                 {&e.confwins, &e.conflosses, &e.confties},
                                 {&e.divwins, &e.divlosses, &e.divties}};
      ++*cols[0][result];
      if (conference) ++*cols[1][result];
      if (division) ++*cols[2][result];
    };
    if (g.homescore > g.awayscore) {
      count(h, 0);
      count(a, 1);
    } else if (g.homescore < g.awayscore) {
      count(h, 1);
      count(a, 0);
    } else {
      count(h, 2);
      count(a, 2);
    }
  }
}

int SEAS_prepareweek(ScheduleGame* out, int preferred) {
  // This must come before any settling, because it fills the score rows of games already under way
  // or over with 1 and would overwrite freshly simulated scores.
  SEAS_markweekflags();
  int users = 0;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame& g = weekgame(s);
    if (!g.empty() && g.state() == GS_UNPLAYED && g.usergame) users++;
  }
  currentgame = -1;
  // With no user game left, every unplayed game is settled at once. The caller gets 0 and `out` is
  // not written.
  if (users == 0) {
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame& g = weekgame(s);
      if (!g.empty() && g.state() == GS_UNPLAYED && !g.usergame) settle(s);
    }
    return 0;
  }
  int chosen = -1;
  // The preferred slot counts only if it holds an unplayed user game; otherwise the first such
  // slot is taken. Since users is above 0 here, a game is certain to be found.
  if (preferred >= 0 && preferred < SEAS_SLOTS) {
    const ScheduleGame& p = weekgame(preferred);
    if (!p.empty() && p.state() == GS_UNPLAYED && p.usergame) chosen = preferred;
  }
  for (int s = 0; s < SEAS_SLOTS && chosen < 0; s++) {
    const ScheduleGame& g = weekgame(s);
    if (!g.empty() && g.state() == GS_UNPLAYED && g.usergame) chosen = s;
  }
  currentkind = weekgame(chosen).kind();
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame& g = weekgame(s);
    if (g.empty() || g.state() != GS_UNPLAYED || g.usergame) continue;
    // While several user games remain, games of a higher kind than the chosen one stay unplayed
    // for a later call. With the last user game everything else is settled.
    if (g.kind() <= currentkind || users == 1) settle(s);
  }
  if (out) *out = weekgame(chosen);
  currentgame = chosen;
  return users;
}

void SEAS_markusergames() {
  bool anyuser = false;
  for (std::uint8_t f : seasonrec.userteam) anyuser = anyuser || f;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    ScheduleGame& g = weekgame(s);
    if (g.empty() || g.state() != GS_UNPLAYED) continue;
    // The all-star squads (team numbers above the league) are nobody's
    // own team: their game is a user game when the user has any team.
    auto user = [&](int t) { return t < SEAS_TEAMS ? seasonrec.userteam[static_cast<std::size_t>(t)] != 0 : anyuser; };
    // One user side is enough. An empty away side is tested first so that it is not taken for an
    // all-star squad.
    g.usergame = user(g.home) || (g.away != SEAS_EMPTY && user(g.away)) ? 1 : 0;
  }
}

void SEAS_markweekflags() {
  for (int s = 0; s < SEAS_SLOTS; s++)
    if (weekgame(s).state() != GS_UNPLAYED)
      for (auto& p : weekscores[static_cast<std::size_t>(s)]) p.fill(1);
}

void SEAS_clearweek(SeasonRecord& rec) {
  if (rec.week >= SEAS_WEEKS) return;
  for (ScheduleGame& g : rec.games[rec.week]) g = ScheduleGame{};
}

void SEAS_advanceweek() {
  const SeasonRoutines& r = SEAS_routines();
  // The franchise step gets the week that is ending, so it runs before the week number changes. It
  // also runs in the last week, where the function then returns without advancing.
  if (leaguerec()) FRAN_weekadvance(seasonrec.week);
  const int last = seasonrec.custom ? 20 : 21;
  if (seasonrec.week >= last) return;
  seasonrec.week++;
  if (r.advanceinjuries) r.advanceinjuries();
  const int week = seasonrec.week;
  switch (week) {
    case 17:
      // The week number has already moved on, so this empties the new week and leaves the previous
      // week's results for the pairings to read.
      SEAS_clearweek(seasonrec);
      SEAS_divisionwinners1(seasonrec);
      SEAS_wildcards1(seasonrec);
      SEAS_divisionwinners0(seasonrec);
      SEAS_wildcards0(seasonrec);
      // Seeds 1 and 2 have no game in week 17. Conference 1 uses slots 0 and 1, conference 0 slots
      // 2 and 3, and secondround and conferencefinal rely on this layout.
      pair(game(17, 0), seed(1, 3), seed(1, 6), 9);
      pair(game(17, 1), seed(1, 4), seed(1, 5), 11);
      pair(game(17, 2), seed(0, 3), seed(0, 6), 10);
      pair(game(17, 3), seed(0, 4), seed(0, 5), 12);
      break;
    case 18:
      SEAS_clearweek(seasonrec);
      secondround(1, 0, 9, 11);
      secondround(0, 2, 10, 12);
      break;
    case 19:
      SEAS_clearweek(seasonrec);
      conferencefinal(1, 0, 0, 0);
      conferencefinal(0, 2, 1, 2);
      break;
    case 20: {
      SEAS_clearweek(seasonrec);
      // The conference finals put conference 1 in slot 0 and conference 0 in slot 1 of week 19,
      // hence the crossed indexes. Bit 0 of the league record's byte 3 then decides which champion
      // is home.
      const int champion0 = winner(game(19, 1));
      const int champion1 = winner(game(19, 0));
      const std::uint8_t* f = leaguerec();
      if (f && (f[3] & 1))
        pair(game(20, 0), champion1, champion0, 1);
      else
        pair(game(20, 0), champion0, champion1, 1);
      // Without the season's statistics there is nobody to choose from.
      if (STAT_block()) seasonrec.mvp = STAT_leaguemvp();
      break;
    }
    case 21:
      for (ScheduleGame& g : seasonrec.games[21]) {
        g.home = SEAS_EMPTY;
        g.flags = 0;
        g.usergame = 0;
      }
      game(21, 0).home = SEAS_ALLSTARHOME;
      game(21, 0).away = SEAS_ALLSTARAWAY;
      game(21, 0).flags = 1 << 4;
      break;
    default:
      for (ScheduleGame& g : seasonrec.games[static_cast<std::size_t>(week)]) {
        // Keeps the kind in the high four bits and clears the low ones.
        g.flags &= 0xF0;
        g.usergame = 0;
      }
      break;
  }
  // This runs last because the pairings above leave the user mark at 0.
  SEAS_markusergames();
}
