// The franchise's weekly work: the user coach's record, every coach's job
// security, the owner's message and league news, and the start-of-week
// roster check.
#include <array>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/roster.h"
#include "league/season.h"

namespace {

// A coaching news entry with its sentence drawn now.
void franweek_news(FranTransactionType type, int team, int sentences) {
  Transaction t;
  t.type = type;
  t.detail = static_cast<std::uint8_t>(SYS_randrange(static_cast<std::uint32_t>(sentences)));
  FRAN_addtransaction(team, t);
}

// Least number of players per position class, indexed by the result of FRAN_posclass. The entries
// add up to 35, so a roster that passes FRAN_checkroster holds at least 35 classed players.
constexpr std::array<int, 11> kQuota = {2, 2, 1, 4, 2, 7, 5, 5, 5, 1, 1};

// Gives -1 both without a franchise record and when the stored team byte is not below
// LEAGUE_TEAMS, so callers need one test for a negative number.
int userteam() {
  const std::uint8_t* r = leaguerec();
  const int t = r ? r[franrec::USERTEAM] : 255;
  return t < LEAGUE_TEAMS ? t : -1;
}

// Higher security gives a lower class: 14 and up is 0, 6 to 13 is 1, 2 to 5 is 2, and anything
// below 2, negatives included, is 3. FRAN_ownerreview acts on 2 and 3.
int securityclass(int s) { return s >= 14 ? 0 : s >= 6 ? 1 : s >= 2 ? 2 : 3; }

// Reads the counter as signed 16 bits. The record is not tested here, so a caller must have found
// leaguerec() non-null first.
int get16(std::size_t at) { return static_cast<std::int16_t>(FRANREC_le16(leaguerec(), at)); }

// The result of a game for a team: 1 win, 0 tie, -1 loss (team A = home).
int resultfor(const ScheduleGame& g, int team) {
  const int own = team == g.home ? g.homescore : g.awayscore;
  const int other = team == g.home ? g.awayscore : g.homescore;
  return own > other ? 1 : own < other ? -1 : 0;
}

// The last slot of a week that holds the team, or null.
const ScheduleGame* lastgameof(int week, int team) {
  const ScheduleGame* found = nullptr;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = SEAS_game(week, s);
    // There is no break after a match, so a later slot replaces an earlier one. A team without a
    // game that week leaves the result null.
    if (g && !g->empty() && (g->home == team || g->away == team)) found = g;
  }
  return found;
}

}  // namespace

// A class outside 0 to 10 has quota 0, which no count can fall short of.
int FRAN_posquota(int c) { return c >= 0 && c < 11 ? kQuota[static_cast<std::size_t>(c)] : 0; }

void FRAN_clearseasonrecord() { FRAN_setseasonrecord(0, 0, 0); }

// Adds the user's game of the week to the stored totals. Nothing marks a week as counted, so a
// second call for the same week would count the game twice.
void FRAN_updatecoachrecord(int week) {
  std::uint8_t* r = leaguerec();
  const int user = userteam();
  if (!r || user < 0) return;
  const ScheduleGame* g = SEAS_findgame(user, week);
  if (!g || g->empty()) return;
  const bool home = g->home == user;
  const int own = home ? g->homescore : g->awayscore;
  const int other = home ? g->awayscore : g->homescore;
  if (own > other) {
    // The new total goes in the column that changed and -1 in the other two; the tie and loss
    // branches do the same.
    FRAN_setseasonrecord(get16(franrec::WINS) + 1, -1, -1);
    FRAN_setcareerrecord(get16(franrec::CAREERWINS) + 1, -1, -1);
    if (week == 20) r[franrec::TITLES]++;
    // A margin equal to the stored one changes nothing: with 17 stored, a win by 24 replaces it
    // and another by 17 does not.
    if (own - other > r[franrec::BIGWIN]) r[franrec::BIGWIN] = static_cast<std::uint8_t>(own - other);
  } else if (own == other) {
    FRAN_setseasonrecord(-1, get16(franrec::TIES) + 1, -1);
    FRAN_setcareerrecord(-1, get16(franrec::CAREERTIES) + 1, -1);
  } else {
    FRAN_setseasonrecord(-1, -1, get16(franrec::LOSSES) + 1);
    FRAN_setcareerrecord(-1, -1, get16(franrec::CAREERLOSSES) + 1);
    if (other - own > r[franrec::BIGLOSS]) r[franrec::BIGLOSS] = static_cast<std::uint8_t>(other - own);
  }
  // Point totals are kept in 16 bits and wrap: 65530 plus 10 is stored as 4.
  FRAN_setpoints((FRANREC_le16(r, franrec::POINTSFOR) + own) & 0xFFFF,
                 (FRANREC_le16(r, franrec::POINTSAGAINST) + other) & 0xFFFF);
  // Must stay below the record update, because the comparison reads back wins and losses that
  // include this game. Ties are ignored: 7-6-3 counts as a winning season, 8-8 does not.
  if (week == 16) {
    if (get16(franrec::WINS) > get16(franrec::LOSSES)) r[franrec::WINSEASONS]++;
    const int status = SEAS_clinchstatus(user);
    if (status >= 0 && status <= 2) r[franrec::BERTHS]++;
  }
}

// Collects every game's effect in `change` first and then writes each team's security once. Like
// the coach record, it must run once per week, since it adds to the stored value.
void FRAN_updatesecurity(int week) {
  const std::uint8_t* r = leaguerec();
  if (!r || week < 0 || week > 20) return;
  // Indexed by phase: weeks 0 to 16 use entry 0 (plus or minus 1), weeks 17 to 20 use entries 1 to
  // 4. A loss in week 17 is worth -5, a win in week 20 is worth 5.
  static constexpr int loser[5] = {-1, -5, -4, -3, -2}, winner[5] = {1, 2, 3, 4, 5};
  const int phase = week >= 17 ? week - 16 : 0;
  std::array<int, LEAGUE_TEAMS> change{};
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = SEAS_game(week, s);
    if (!g || g->empty() || g->home >= LEAGUE_TEAMS || g->away >= LEAGUE_TEAMS) continue;
    const bool bwins = g->awayscore > g->homescore;
    int ca = bwins ? loser[phase] : winner[phase];
    int cb = bwins ? winner[phase] : loser[phase];
    if (phase == 0 && week > 0) {
      // A second win (or loss) in a row counts double; a tie never does.
      const int ra = resultfor(*g, g->home), rb = resultfor(*g, g->away);
      // Null when the team had no game the week before, and then nothing is doubled. A loss after
      // a loss turns -1 into -2.
      const ScheduleGame* pa = lastgameof(week - 1, g->home);
      const ScheduleGame* pb = lastgameof(week - 1, g->away);
      if (ra != 0 && pa && resultfor(*pa, g->home) == ra) ca *= 2;
      if (rb != 0 && pb && resultfor(*pb, g->away) == rb) cb *= 2;
    }
    if (phase > 0) {
      // The remainder scales weeks 17 to 20: with SEASONS at 3, a loss in week 17 costs 15; with
      // SEASONS at 4 these weeks change nothing.
      const int m = r[franrec::SEASONS] % 4;
      ca *= m;
      cb *= m;
    }
    change[g->home] += ca;
    change[g->away] += cb;
  }
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const int v = FRAN_security(t) + change[static_cast<std::size_t>(t)];
    // Capped at 30 only: 29 plus 2 becomes 30, while a low value is passed on as it is, even below
    // 0.
    FRAN_setsecurity(t, v > 30 ? 30 : v);
  }
}

// Posts news for each team whose security is low, gives a replaced computer coach a fresh value,
// and picks the owner's message group for the user. It reads security as FRAN_updatesecurity left
// it, so it has to run afterwards.
void FRAN_ownerreview(int week) {
  const std::uint8_t* r = leaguerec();
  if (!r) return;
  const int user = userteam();
  const auto order = SEAS_rankleague();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const int cls = securityclass(FRAN_security(t));
    if (cls == 2) franweek_news(FRT_HOTSEAT, t, FRAN_HOTSEATSENTENCES);
    if (cls == 3) franweek_news(FRT_REPLACED, t, FRAN_REPLACEDSENTENCES);
    if (t != user) {
      if (cls == 3) {
        // The team's place in the league ranking decides the new coach's starting security. A team
        // not found in the ranking ends with place LEAGUE_TEAMS.
        int place = 0;
        while (place < LEAGUE_TEAMS && order[static_cast<std::size_t>(place)] != t) place++;
        FRAN_setsecurity(t, FRAN_newsecurity(place));
      }
      continue;
    }
    int group;
    const ScheduleGame* g = SEAS_findgame(user, week);
    // The week limit makes week 21 count as not played, whatever SEAS_findgame returned.
    const bool played = g && !g->empty() && week <= 20;
    const int result = played ? resultfor(*g, user) : 0;
    if (week == 21) {
      group = r[franrec::SEASONS] >= 14 ? 3 : 2;
    } else if (!played) {
      const int status = SEAS_clinchstatus(user);
      // Without a game, weeks up to 16 give 7. Week 17 gives 11 when the clinch status is 0 to 2;
      // otherwise the last line decides, 2 for week 20 and 13 for the rest.
      if (week <= 16) group = 7;
      else if (week == 17 && status >= 0 && status <= 2) group = 11;
      else group = week == 20 ? 2 : 13;
    } else if (result < 0 && cls == 2) {
      group = week <= 16 ? 8 : 22;
    } else if (result < 0 && cls == 3) {
      group = week <= 16 ? 9 : 23;
    } else if (week <= 15) {
      group = result > 0 ? 4 : result < 0 ? 5 : 6;
    } else if (week == 16) {
      const int status = SEAS_clinchstatus(user);
      group = status == 0 ? 10 : status == 1 || status == 2 ? 11 : 12;
    } else {
      // Two groups per week from 17 on: a win in week 17 gives 14 and a loss 15, a win in week 20
      // gives 20 and a loss 21.
      group = 14 + 2 * (week - 17) + (result > 0 ? 0 : 1);
    }
    FRAN_setcoachvalues(group, 255);
  }
}

// Week 21 skips both counting steps and still gets the review, which has its own message groups
// for it.
void FRAN_weekresults(int week) {
  if (week >= 0 && week <= 20) {
    FRAN_updatecoachrecord(week);
    FRAN_updatesecurity(week);
  }
  FRAN_ownerreview(week);
}

void FRAN_weekadvance(int week) {
  if (!leaguerec()) return;
  FRAN_clearweeklog();
  FRAN_weekresults(week);
  FRAN_cpuweekly();
}

// Returns 1 when the week may start, also when there is no user team, and 0 at the first short
// class, so one message appears however many classes are short.
int FRAN_checkroster() {
  const int user = userteam();
  if (user < 0) return 1;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(user, ids.data());
  std::array<int, 11> counts{};
  for (PlayerId id : ids) {
    if (id == PID_EMPTY) continue;
    PlayerRecord p{};
    ROSTER_copyplayer(id, &p);
    const int c = FRAN_posclass(REC_code(p));
    // A negative class counts toward no quota.
    if (c >= 0) counts[static_cast<std::size_t>(c)]++;
  }
  for (int c = 0; c < 11; c++) {
    if (counts[static_cast<std::size_t>(c)] < FRAN_posquota(c)) {
      // The current table is read by swapping in null and taking the returned pointer; the next
      // call puts it back. Without that second call the routines would stay unset.
      const FranchiseRoutines* rt = FRAN_setroutines(nullptr);
      FRAN_setroutines(rt);
      if (rt && rt->message)
        rt->message("INSUFFICIENT PLAYERS IN THE VARIOUS", "POSITIONS TO START THE NEW WEEK.",
                    "PLEASE CHECK YOUR ROSTER BREAKDOWN.", "CONTINUE");
      return 0;
    }
  }
  return 1;
}
