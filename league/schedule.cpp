/*
 * Builds a 17-week schedule by randomised search and installs it as a new season. GEN_build ranks
 * the clubs of each group, sets their byes, makes a pool of 240 games and fills the weeks from it
 * in order; a week that cannot be filled sends games back to the pool, and repeated failures start
 * the search over. When the weeks are complete, the games get their kinds and are sorted. Teams
 * and weeks count from 0. The old standings have to last until the build is done, as the ranking
 * reads them, so genschedule changes seasonrec only afterwards.
 */
#include "league/schedule.h"

#include <algorithm>
#include <vector>

#include "core/debug.h"
#include "core/random.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

constexpr int kWeeks = 17;
constexpr int kTeams = 30;
// These counts fit the weeks set in byes() and add up to 240: in week 4 six clubs rest, which
// leaves (30 - 6) / 2 = 12 games. The two have to change together.
constexpr int kGamesPerWeek[kWeeks] = {15, 15, 13, 13, 12, 13, 13, 12, 14, 15, 15, 15, 15, 15, 15, 15, 15};
constexpr int kHolidayWeek[GEN_YEARS] = {12, 12, 12, 12, 13, 13, 12, 12, 12, 12, 13, 12, 12, 12, 12};
constexpr int kKindOrder[15] = {7, 8, 10, 12, 14, 1, 2, 3, 4, 5, 6, 9, 11, 13, 15};
constexpr int kTeamOrder[kTeams] = {6,  7,  4,  9,  28, 1,  25, 14, 12, 8,  15, 22, 2,  26, 19,
                                    13, 20, 10, 29, 11, 5,  17, 21, 24, 3,  30, 18, 27, 23, 16};
constexpr int kLateHost[kTeams] = {0, 0, 0, 2, 0, 2, 2, 2, 0, 0, 0, 0, 0, 2, 0,
                                   0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0};
constexpr int kRanks[3][kTeams] = {
    {4, 3, 4, 4, 5, 3, 1, 2, 3, 1, 1, 4, 3, 1, 2, 5, 5, 3, 4, 2, 5, 2, 3, 4, 2, 5, 2, 5, 1, 1},
    {3, 2, 1, 4, 5, 5, 2, 1, 2, 1, 3, 2, 2, 1, 4, 5, 5, 2, 3, 1, 4, 4, 5, 3, 4, 3, 5, 3, 1, 4},
    {3, 3, 2, 1, 4, 4, 3, 2, 3, 1, 4, 2, 4, 2, 5, 2, 5, 5, 4, 1, 1, 1, 4, 3, 5, 3, 5, 5, 1, 2},
};
constexpr int kOpposing[18] = {2, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 1, 1, 2, 0, 0, 1, 2};
// The row is the host's group. buildpool uses entries 0 and 2 after its swaps, so entries 1 and 3
// are the values the swaps bring in. kPlacePlaces works the same way, with place - 1 as its row.
constexpr int kPlaceDivisions[6][4] = {{1, 2, 2, 1}, {2, 0, 0, 2}, {0, 1, 1, 0},
                                       {2, 1, 1, 2}, {0, 2, 2, 0}, {1, 0, 0, 1}};
constexpr int kPlacePlaces[5][4] = {{1, 1, 3, 2}, {2, 2, 1, 4}, {3, 3, 5, 1}, {4, 4, 2, 5}, {5, 5, 4, 3}};
constexpr int kFailuresPerRestart = 10;

bool (*weekcheck)(int week) = nullptr;
GenStats laststats;

struct PoolGame {
  int visitor, host;
};

// group is conference * 3 + division, and place runs from 1 to 5. streak counts home games in a
// row upward and away games downward, so -2 is two away in a row; a bye leaves it unchanged.
struct Run {
  int year = 0;
  int holiday = 12;
  std::array<int, kTeams> group{}, place{}, bye{}, streak{};
  std::array<bool, kTeams> scheduled{};
  std::array<bool, kWeeks> hosts1416{};
  std::vector<PoolGame> pool;
  GenSchedule buffer{};
};

int teamof(const Run& r, int group, int place) {
  for (int t = 0; t < kTeams; t++)
    if (r.group[static_cast<std::size_t>(t)] == group && r.place[static_cast<std::size_t>(t)] == place) return t;
  return -1;
}

// Division places from the standings still held by the season.
void places(Run& r) {
  for (int g = 0; g < 6; g++) {
    std::vector<std::uint16_t> teams;
    for (int t = 0; t < kTeams; t++)
      if (r.group[static_cast<std::size_t>(t)] == g) teams.push_back(static_cast<std::uint16_t>(t));
    SEAS_sortteams(teams.data(), static_cast<int>(teams.size()));
    for (std::size_t i = 0; i < teams.size(); i++) r.place[teams[i]] = static_cast<int>(i) + 1;
  }
}

void byes(Run& r) {
  std::array<int, 6> order = {2, 3, 4, 1, 5, 0};
  // Each year turns the order one step to the right, so year 1 starts with group 0, then 2, 3 and
  // 4.
  for (int i = 0; i < r.year; i++) std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
  for (int t = 0; t < kTeams; t++) {
    const int g = r.group[static_cast<std::size_t>(t)];
    const int at = static_cast<int>(std::find(order.begin(), order.end(), g) - order.begin());
    // Places 1 to 4 of a group rest together, in weeks 2 to 7 by the group's position. The six
    // fifth places go in pairs to weeks 4, 7 and 8, which keeps the number of resting clubs even
    // so that the others can pair up.
    if (r.place[static_cast<std::size_t>(t)] < 5)
      r.bye[static_cast<std::size_t>(t)] = 2 + at;
    else if (at == 0 || at == 2)
      r.bye[static_cast<std::size_t>(t)] = 4;
    else if (at == 1 || at == 5)
      r.bye[static_cast<std::size_t>(t)] = 7;
    else
      r.bye[static_cast<std::size_t>(t)] = 8;
  }
}

void buildpool(Run& r) {
  const int mod = r.year % 3;
  for (int host = 0; host < kTeams; host++) {
    const int g = r.group[static_cast<std::size_t>(host)];
    const int conference = g / 3;
    for (int v = 0; v < kTeams; v++)
      if (v != host && r.group[static_cast<std::size_t>(v)] == g) r.pool.push_back({v, host});
    // Only a 0 in the pattern gives a game, at home to the club of that rank in the opposing
    // group. For a host of rank 4 in conference 0 in year 0, the left turn by 3 gives 0 2 1 0 1
    // and the right turn by 1 gives 1 0 2 1 0, so ranks 2 and 5 visit.
    std::array<int, 5> pattern = conference == 0 ? std::array<int, 5>{1, 0, 1, 0, 2} : std::array<int, 5>{0, 1, 0, 1, 2};
    const int rank = kRanks[mod][host];
    std::rotate(pattern.begin(), pattern.begin() + (rank - 1) % 5, pattern.end());
    const int right = ((r.year + 3) / 3) % 5;
    std::rotate(pattern.rbegin(), pattern.rbegin() + right, pattern.rend());
    const int opposing = (1 - conference) * 3 + kOpposing[g * 3 + mod];
    for (int v = 0; v < kTeams; v++)
      if (r.group[static_cast<std::size_t>(v)] == opposing && pattern[static_cast<std::size_t>(kRanks[mod][v] - 1)] == 0)
        r.pool.push_back({v, host});
    int d[4], p[4];
    for (int i = 0; i < 4; i++) {
      d[i] = kPlaceDivisions[g][i];
      p[i] = kPlacePlaces[r.place[static_cast<std::size_t>(host)] - 1][i];
    }
    // Places swap at each step and divisions at every other one, so the pairings repeat after four
    // years. A first-placed host in group 0 gets place 1 of division 1 and place 3 of division 2
    // in year 0, then place 1 of division 2 and place 2 of division 1 in year 1.
    for (int i = 0; i < r.year; i++) {
      if (i % 2 == 0) {
        std::swap(d[0], d[1]);
        std::swap(d[2], d[3]);
      }
      std::swap(p[0], p[1]);
      std::swap(p[2], p[3]);
    }
    for (int k : {0, 2}) {
      const int v = teamof(r, conference * 3 + d[k], p[k]);
      if (v >= 0) r.pool.push_back({v, host});
    }
  }
}

void shuffle(Run& r) {
  const auto n = static_cast<std::uint32_t>(r.pool.size());
  for (std::uint32_t j = 0; j < n; j++) {
    const std::uint32_t k = SYS_randrange(n);
    if (k != j) std::swap(r.pool[j], r.pool[k]);
  }
}

bool feasible(const Run& r, const PoolGame& g, int w) {
  const auto v = static_cast<std::size_t>(g.visitor);
  const auto h = static_cast<std::size_t>(g.host);
  if (r.bye[v] == w || r.bye[h] == w || r.scheduled[v] || r.scheduled[h]) return false;
  // Teams 9 and 17 do not travel in the holiday week, so they cannot meet then, and assignkinds
  // finds a separate game for each.
  if (w == r.holiday && (g.visitor == 9 || g.visitor == 17)) return false;
  // Up to week 8 a club may have two home or two away games in a row, later three: a visitor at -2
  // is refused in week 5 but accepted in week 10.
  const int limit = w <= 8 ? 2 : 3;
  if (r.streak[v] <= -limit || r.streak[h] >= limit) return false;
  // Up to week 14, teams 14 and 16 do not both host in one week, except in a week when either has
  // its bye.
  if (w <= 14 && w != r.bye[14] && w != r.bye[16] && (g.host == 14 || g.host == 16) &&
      r.hosts1416[static_cast<std::size_t>(w)])
    return false;
  // Two clubs may not play their return game in the very next week.
  if (w > 0)
    for (const GenGame& p : r.buffer[static_cast<std::size_t>(w - 1)])
      if (p.visitor == g.host && p.host == g.visitor) return false;
  return true;
}

void applystreaks(Run& r, int visitor, int host) {
  int& v = r.streak[static_cast<std::size_t>(visitor)];
  int& h = r.streak[static_cast<std::size_t>(host)];
  v = v > 0 ? -1 : v - 1;
  h = h < 0 ? 1 : h + 1;
}

int fillweek(Run& r, int w) {
  r.scheduled.fill(false);
  r.hosts1416[static_cast<std::size_t>(w)] = false;
  int placed = 0;
  for (int slot = 0; slot < kGamesPerWeek[w]; slot++) {
    std::vector<std::size_t> ok;
    for (std::size_t i = 0; i < r.pool.size(); i++)
      if (feasible(r, r.pool[i], w)) ok.push_back(i);
    // Stopping early returns fewer games than planned, which GEN_build treats as a failed week.
    if (ok.empty()) break;
    std::size_t best = ok[0];
    int bestshared = -1, beststreak = -1;
    for (std::size_t a : ok) {
      const PoolGame& g = r.pool[a];
      int shared = 0;
      // The number of other candidates sharing a club shows how many this choice would block. The
      // lowest number wins, and a tie goes to the game that ends the longer streaks: a host two
      // away and a visitor one at home make 3. A game that blocks nothing is taken at once.
      for (std::size_t b : ok) {
        if (b == a) continue;
        const PoolGame& o = r.pool[b];
        if (o.visitor == g.visitor || o.visitor == g.host || o.host == g.visitor || o.host == g.host) shared++;
      }
      const int streak = std::max(0, -r.streak[static_cast<std::size_t>(g.host)]) +
                         std::max(0, r.streak[static_cast<std::size_t>(g.visitor)]);
      if (shared == 0) {
        best = a;
        break;
      }
      if (bestshared < 0 || shared < bestshared || (shared == bestshared && streak > beststreak)) {
        best = a;
        bestshared = shared;
        beststreak = streak;
      }
    }
    const PoolGame g = r.pool[best];
    GenGame& s = r.buffer[static_cast<std::size_t>(w)][static_cast<std::size_t>(slot)];
    s.visitor = static_cast<std::int16_t>(g.visitor);
    s.host = static_cast<std::int16_t>(g.host);
    applystreaks(r, g.visitor, g.host);
    r.scheduled[static_cast<std::size_t>(g.visitor)] = r.scheduled[static_cast<std::size_t>(g.host)] = true;
    if (g.host == 14 || g.host == 16) r.hosts1416[static_cast<std::size_t>(w)] = true;
    r.pool.erase(r.pool.begin() + static_cast<std::ptrdiff_t>(best));
    placed++;
  }
  if (const auto& pump = SEAS_routines().pump) pump();
  return placed;
}

// Weeks w down to `to` give their games back to the pool's tail.
void stepback(Run& r, int w, int to) {
  for (int k = w; k >= to; k--)
    for (GenGame& s : r.buffer[static_cast<std::size_t>(k)]) {
      if (s.visitor >= 0) r.pool.push_back({s.visitor, s.host});
      s = GenGame{};
    }
  // Streaks cannot be undone game by game, since a turn from -3 to 1 loses the old count, so they
  // are replayed from the weeks that stay. The shuffle then gives the retry a different order of
  // candidates.
  r.streak.fill(0);
  for (int k = 0; k < to; k++)
    for (const GenGame& s : r.buffer[static_cast<std::size_t>(k)])
      if (s.visitor >= 0) applystreaks(r, s.visitor, s.host);
  shuffle(r);
}

void assignkinds(Run& r) {
  std::array<int, kTeams> lastmonday;
  lastmonday.fill(-10);
  const int h = r.holiday;
  for (int w = 0; w < kWeeks; w++) {
    auto& week = r.buffer[static_cast<std::size_t>(w)];
    const int n = kGamesPerWeek[w];
    std::array<int, 15> kind;
    kind.fill(-1);
    auto has = [&](int s, int t) { return week[static_cast<std::size_t>(s)].visitor == t || week[static_cast<std::size_t>(s)].host == t; };
    // Monday night.
    int monday = -1, bestsum = 0;
    for (int s = 0; s < n; s++) {
      const GenGame& g = week[static_cast<std::size_t>(s)];
      // A club with kind 4 in week 3 can have it again from week 7 on.
      if (w > 0 && (lastmonday[static_cast<std::size_t>(g.visitor)] > w - 4 || lastmonday[static_cast<std::size_t>(g.host)] > w - 4))
        continue;
      // These games are left for kinds 5 and 6 below.
      if (w == h && (g.host == 9 || g.host == 17)) continue;
      const int sum = r.place[static_cast<std::size_t>(g.visitor)] + r.place[static_cast<std::size_t>(g.host)];
      if (monday < 0 || sum < bestsum) {
        monday = s;
        bestsum = sum;
      }
    }
    // Last week's Monday and Sunday-night games (after its sort).
    const GenGame* lastmon = nullptr;
    const GenGame* lastsun = nullptr;
    if (w > 0) {
      const auto& prev = r.buffer[static_cast<std::size_t>(w - 1)];
      const int pn = kGamesPerWeek[w - 1];
      for (int s = 0; s < pn; s++)
        if (prev[static_cast<std::size_t>(s)].kind == 4 || prev[static_cast<std::size_t>(s)].kind == 14)
          lastmon = &prev[static_cast<std::size_t>(s)];
      // kKindOrder puts kind 3 directly before kind 4 at the end of a week, so when both are
      // present the kind 3 game is at pn - 2.
      if (pn >= 2) lastsun = &prev[static_cast<std::size_t>(pn - 2)];
    }
    if (monday >= 0) {
      kind[static_cast<std::size_t>(monday)] = 4;
      lastmonday[static_cast<std::size_t>(week[static_cast<std::size_t>(monday)].visitor)] = w;
      lastmonday[static_cast<std::size_t>(week[static_cast<std::size_t>(monday)].host)] = w;
    }
    if (w == h - 5) {
      for (int s = 0; s < n; s++) {
        if (kind[static_cast<std::size_t>(s)] >= 0) continue;
        if (lastmon && (has(s, lastmon->visitor) || has(s, lastmon->host))) continue;
        kind[static_cast<std::size_t>(s)] = 7;
        break;
      }
    }
    if (w == h) {
      int next = 5;
      for (int s = 0; s < n; s++)
        if (has(s, 9) || has(s, 17)) kind[static_cast<std::size_t>(s)] = next++;
    }
    if (w > 14) {
      // In even years week 15 takes the game of team 14 and week 16 that of team 16; odd years
      // reverse this.
      const int first = (r.year % 2) != (w % 2) ? 14 : 16;
      for (int s = 0; s < n; s++)
        if (has(s, first)) {
          kind[static_cast<std::size_t>(s)] = 8;
          break;
        }
      for (int s = 0; s < n; s++)
        if (kind[static_cast<std::size_t>(s)] < 0 && !has(s, 14) && !has(s, 16)) {
          kind[static_cast<std::size_t>(s)] = 10;
          break;
        }
    }
    if (w != h - 5)
      for (int s = 0; s < n; s++) {
        if (kind[static_cast<std::size_t>(s)] >= 0) continue;
        if (lastsun && (has(s, lastsun->visitor) || has(s, lastsun->host))) continue;
        kind[static_cast<std::size_t>(s)] = 3;
        break;
      }
    for (int s = 0; s < 15; s++) {
      GenGame& g = week[static_cast<std::size_t>(s)];
      if (g.visitor < 0)
        g.kind = 0;
      else
        g.kind = static_cast<std::int16_t>(kind[static_cast<std::size_t>(s)] >= 0 ? kind[static_cast<std::size_t>(s)]
                                                                                 : kLateHost[g.host] == 2 ? 2 : 1);
    }
    auto before = [](const GenGame& a, const GenGame& b) {
      if (kKindOrder[a.kind] != kKindOrder[b.kind]) return kKindOrder[a.kind] < kKindOrder[b.kind];
      return kTeamOrder[a.visitor] < kTeamOrder[b.visitor];
    };
    // Only the n filled games are sorted, because an empty slot's negative visitor cannot index
    // kTeamOrder. A club plays once a week, so no two games tie on the visitor.
    for (int pass = n - 1; pass >= 1; pass--)
      for (int s = 0; s < pass; s++)
        if (before(week[static_cast<std::size_t>(s + 1)], week[static_cast<std::size_t>(s)]))
          std::swap(week[static_cast<std::size_t>(s)], week[static_cast<std::size_t>(s + 1)]);
    // Kind 7 sorts ahead of the other kinds its week can have, so week[0] shows whether one was
    // given. Kinds 1 to 4 become 11 to 14 here, which is why the search for last week's Monday
    // game accepts both 4 and 14.
    if (w >= h || week[0].kind == 7)
      for (int s = 0; s < n; s++) {
        GenGame& g = week[static_cast<std::size_t>(s)];
        if (g.kind >= 1 && g.kind <= 4) g.kind = static_cast<std::int16_t>(g.kind + 10);
      }
  }
}

}  // namespace

GenStats GEN_laststats() { return laststats; }
void GEN_setweekcheck(bool (*refuse)(int week)) { weekcheck = refuse; }

bool GEN_build(int year, GenSchedule& out) {
  laststats = GenStats{};
  if (year < 0 || year >= GEN_YEARS) {
    errorf("genschedule - year %d is not 0-%d\n", year, GEN_YEARS - 1);
    return false;
  }
  Run r;
  r.year = year;
  r.holiday = kHolidayWeek[year];
  std::array<int, 6> members{};
  for (int t = 0; t < kTeams; t++) {
    const int c = SEAS_conference(t), d = SEAS_division(t);
    if (c < 0 || c > 1 || d < 0 || d > 2) {
      errorf("genschedule - club %d has conference %d, division %d\n", t, c, d);
      return false;
    }
    r.group[static_cast<std::size_t>(t)] = c * 3 + d;
    members[static_cast<std::size_t>(c * 3 + d)]++;
  }
  for (int g = 0; g < 6; g++)
    if (members[static_cast<std::size_t>(g)] != 5) {
      errorf("genschedule - group %d holds %d clubs, not 5\n", g, members[static_cast<std::size_t>(g)]);
      return false;
    }
  // The seed is the year alone, so the shuffles do not depend on random numbers drawn before this
  // call.
  SYS_seedrandom(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(year))));
  places(r);
  byes(r);
  buildpool(r);
  shuffle(r);
  // Each host adds 4 games in its group, 2 against the opposing group and 2 by place, so 30 hosts
  // with 8 each give 240, as many as the weeks hold.
  if (r.pool.size() != GEN_GAMES) {
    errorf("genschedule - the game pool holds %zu games\n", r.pool.size());
    return false;
  }
  int failures = 0;
  int w = 0;
  while (w < kWeeks) {
    const int placed = fillweek(r, w);
    // A full week that weekcheck refuses counts as a failure too.
    if (placed == kGamesPerWeek[w] && !(weekcheck && weekcheck(w))) {
      w++;
      continue;
    }
    laststats.failures++;
    int to;
    // The eleventh failure since the last restart clears all weeks; filled weeks in between do not
    // reset the count. Before that only some weeks are redone: a failure in week 12 goes back to
    // 9, in week 5 to 2, and in week 1 to 0.
    if (++failures > kFailuresPerRestart) {
      failures = 0;
      to = 0;
      if (++laststats.restarts > GEN_MAXRESTARTS) {
        errorf("genschedule - no schedule found after %d restarts\n", GEN_MAXRESTARTS);
        return false;
      }
    } else {
      to = w > 8 ? 9 : w >= 3 ? w - 3 : 0;
    }
    stepback(r, w, to);
    w = to;
  }
  assignkinds(r);
  out = r.buffer;
  return true;
}

bool genschedule(int year) {
  GenSchedule s;
  if (!GEN_build(year, s)) return false;
  SeasonRecord& rec = seasonrec;
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (int k = 0; k < SEAS_SLOTS; k++) {
      ScheduleGame g;
      // Weeks past the seventeenth get empty games. Kinds go up to 14, so the shifted value fits
      // the byte (14 gives 0xE0) and the low nibble stays GS_UNPLAYED.
      if (w < kWeeks) {
        const GenGame& x = s[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)];
        if (x.visitor >= 0) {
          g.home = static_cast<std::uint8_t>(x.host);
          g.away = static_cast<std::uint8_t>(x.visitor);
        }
        g.flags = static_cast<std::uint8_t>(x.kind << 4);
      }
      rec.games[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)] = g;
    }
  rec.standings.fill(StandingsEntry{});
  rec.magic = SEAS_SEASONMAGIC;
  rec.week = 0;
  leagueteams.count = SEAS_TEAMS;
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = rec.order[static_cast<std::size_t>(i)];
  rec.offense.player.fill(0xFFFF);
  rec.defense.player.fill(0xFFFF);
  rec.mvp = 0;
  SEAS_attachnew();
  SEAS_markusergames();
  return true;
}

bool SEAS_generateschedule() {
  const SeasonRoutines& r = SEAS_routines();
  if (STAT_mode() != 3) STAT_detach();
  if (r.injurylistloaded && r.injurylistloaded() && r.saveinjurylist) r.saveinjurylist();
  // The slot of -1 sends the roster chunks back to the store they came from before a new season is
  // set up.
  if (ROSTER_rostmode() == 1) ROSTER_attachchunks(0, -1);
  if (r.waitpanel) r.waitpanel(1);
  for (int i = 0; i < 2; i++)
    if (r.pump) r.pump();
  // The year is drawn before GEN_build reseeds the generator with it. A failed build leaves
  // seasonrec as it was, so the message below holds.
  const bool done = genschedule(static_cast<int>(SYS_randrange(GEN_YEARS)));
  if (r.waitpanel) r.waitpanel(0);
  for (int i = 0; i < 2; i++)
    if (r.pump) r.pump();
  if (!done && r.message) r.message("NO SCHEDULE COULD BE MADE.", "THE CURRENT SEASON IS KEPT.");
  return done;
}
