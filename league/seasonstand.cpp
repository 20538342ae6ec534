// The season's standings: sorting with the tie-breaks, the playoff seeds,
// the clinch status and the league ranking.
#include <algorithm>
#include <vector>

#include "core/random.h"
#include "core/safediv.h"
#include "core/seams/leaguescreens_seam.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

constexpr int kGamesPerTeam = 16;

// A team without a standings entry reads as all zeros, so callers need no null check.
const StandingsEntry& entry(int team) {
  static const StandingsEntry none{};
  const StandingsEntry* e = SEAS_standings(team);
  return e ? *e : none;
}

bool fantasymode() { return statmode == 4; }

// The final games of the regular season (the fantasy weeks in fantasy
// mode).
template <class F>
void eachfinal(F f) {
  int weeks = SEAS_REGULARWEEKS;
  if (fantasymode()) {
    const int n = FANT_weekcount();
    // A fantasy week count outside 1-22 visits no game at all, which leaves every head-to-head
    // record empty.
    weeks = n > 0 && n <= SEAS_WEEKS ? n : 0;
  }
  for (int w = 0; w < weeks; w++)
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame* g = SEAS_game(w, s);
      if (g && !g->empty() && g->state() == GS_FINAL) f(*g);
    }
}

// Points (2 a win, 1 a tie) and games of `team` against `other`.
struct Record {
  int points = 0, games = 0, wins = 0, losses = 0;
};
// Walks the whole schedule on each call and reads the scores from the side of `team`. A 24-17 win
// and a 20-20 tie give 3 points, 2 games, 1 win and 0 losses.
Record against(int team, int other) {
  Record r;
  eachfinal([&](const ScheduleGame& g) {
    int own, their;
    if (g.home == team && g.away == other) {
      own = g.homescore;
      their = g.awayscore;
    } else if (g.away == team && g.home == other) {
      own = g.awayscore;
      their = g.homescore;
    } else {
      return;
    }
    r.games++;
    if (own > their) {
      r.points += 2;
      r.wins++;
    } else if (own == their) {
      r.points += 1;
    } else {
      r.losses++;
    }
  });
  return r;
}

// Scale of 0 to 1000, where 1000 is a perfect record: 3 points from 2 games give 3 * 500 / 2 =
// 750. No games also counts as 1000, so when none of the tied teams has a game the measure drops
// nobody.
int percent(int points, int games) { return games == 0 ? 1000 : SAFE_div(points * 500, games); }
int columnpercent(int wins, int losses, int ties) {
  const int games = wins + losses + ties;
  return games == 0 ? 1000 : SAFE_div(wins * 1000 + ties * 500, games);
}

bool onedivision(const std::vector<int>& t) {
  for (int x : t)
    if (SEAS_conference(x) != SEAS_conference(t[0]) || SEAS_division(x) != SEAS_division(t[0])) return false;
  return true;
}

// Keeps the teams whose measure is the highest.
template <class M>
void keepbest(std::vector<int>& t, M measure) {
  std::vector<int> values;
  for (int x : t) values.push_back(measure(x));
  const int best = *std::max_element(values.begin(), values.end());
  std::vector<int> kept;
  for (std::size_t i = 0; i < t.size(); i++)
    if (values[i] == best) kept.push_back(t[i]);
  t = kept;
}

// Clubs of one division are compared by their combined record against the other tied clubs. Across
// divisions only a sweep decides, because those clubs need not all have met.
void headtohead(std::vector<int>& t) {
  if (onedivision(t)) {
    keepbest(t, [&](int x) {
      int points = 0, games = 0;
      for (int y : t)
        if (y != x) {
          const Record r = against(x, y);
          points += r.points;
          games += r.games;
        }
      return percent(points, games);
    });
    return;
  }
  for (int x : t) {
    bool beatall = true;
    for (int y : t) {
      if (y == x) continue;
      const Record r = against(x, y);
      // A sweep needs at least one game against each rival and a win in all of them; a single tie
      // spoils it.
      if (r.games == 0 || r.wins != r.games) beatall = false;
    }
    if (beatall) {
      t = {x};
      return;
    }
  }
  // Without a sweeping winner, the clubs that lost every game to every other tied club drop out
  // and the rest go on to the next step.
  std::vector<int> kept;
  for (int x : t) {
    bool lostall = true;
    for (int y : t) {
      if (y == x) continue;
      const Record r = against(x, y);
      if (r.games == 0 || r.losses != r.games) lostall = false;
    }
    if (!lostall) kept.push_back(x);
  }
  if (!kept.empty()) t = kept;
}

// Compares records against the opponents that every tied team has met at least once. Tied teams
// are not opponents here. With no common opponent all of them score 1000 and stay.
void commongames(std::vector<int>& t) {
  std::vector<int> common;
  for (int o = 0; o < SEAS_TEAMS; o++) {
    bool all = true;
    for (int x : t) all = all && x != o && against(x, o).games > 0;
    if (all) common.push_back(o);
  }
  keepbest(t, [&](int x) {
    int points = 0, games = 0;
    for (int o : common) {
      const Record r = against(x, o);
      points += r.points;
      games += r.games;
    }
    return percent(points, games);
  });
}

// Sums the score margins of final games within the conference, narrowed to division games when the
// tied clubs share a division.
void netpoints(std::vector<int>& t) {
  const bool division = onedivision(t);
  keepbest(t, [&](int x) {
    int net = 0;
    eachfinal([&](const ScheduleGame& g) {
      const bool home = g.home == x;
      if (!home && g.away != x) return;
      const int other = home ? g.away : g.home;
      if (SEAS_conference(other) != SEAS_conference(x)) return;
      if (division && SEAS_division(other) != SEAS_division(x)) return;
      net += home ? g.homescore - g.awayscore : g.awayscore - g.homescore;
    });
    return net;
  });
}

void seasonnet(std::vector<int>& t) {
  keepbest(t, [](int x) { return entry(x).pointsfor - entry(x).pointsagainst; });
}

// The clubs of division d of conference c, best first.
std::vector<std::uint16_t> standingorder(int c, int d) {
  std::vector<std::uint16_t> div;
  for (int t = 0; t < SEAS_TEAMS; t++)
    if (SEAS_conference(t) == c && SEAS_division(t) == d) div.push_back(static_cast<std::uint16_t>(t));
  SEAS_sortteams(div.data(), static_cast<int>(div.size()));
  return div;
}

// Conference `c`'s first seed slot in the record.
std::size_t seedbase(int c) { return c == 1 ? 0 : 6; }

void divisionwinners(SeasonRecord& rec, int c) {
  std::vector<std::uint16_t> leaders;
  for (int d = 0; d < 3; d++) {
    const std::vector<std::uint16_t> div = standingorder(c, d);
    if (div.empty()) continue;
    leaders.push_back(div[0]);
  }
  SEAS_sortteams(leaders.data(), static_cast<int>(leaders.size()));
  for (std::size_t i = 0; i < 3; i++)
    SEAS_fillseed(i < leaders.size() ? leaders[i] : 0, rec.seeds[seedbase(c) + i]);
}

// Must run after the division winners are seeded: it reads the conference's first three seeds to
// leave those clubs out, then fills the next three slots (3-5 for conference 1, 9-11 for
// conference 0).
void wildcards(SeasonRecord& rec, int c) {
  std::vector<std::uint16_t> rest;
  for (int t = 0; t < SEAS_TEAMS; t++) {
    if (SEAS_conference(t) != c) continue;
    bool leader = false;
    for (std::size_t i = 0; i < 3; i++) leader = leader || rec.seeds[seedbase(c) + i].team == t;
    if (!leader) rest.push_back(static_cast<std::uint16_t>(t));
  }
  SEAS_sortteams(rest.data(), static_cast<int>(rest.size()));
  for (std::size_t i = 0; i < 3; i++)
    SEAS_fillseed(i < rest.size() ? rest[i] : 0, rec.seeds[seedbase(c) + 3 + i]);
}

int gamesleft(int team) { return std::max(0, kGamesPerTeam - entry(team).played()); }

// Whether `behind` can no longer catch `ahead` on wins.
bool outofreach(int ahead, int behind) {
  return gamesleft(behind) == 0 || entry(ahead).wins > entry(behind).wins + gamesleft(behind);
}

}  // namespace

// Returns the number of the better team, or -1 when they are level. Equal points from fewer games
// played rank higher.
int SEAS_compareteams(int a, int b) {
  const StandingsEntry& x = entry(a);
  const StandingsEntry& y = entry(b);
  if (x.points() != y.points()) return x.points() > y.points() ? a : b;
  if (x.played() != y.played()) return x.played() < y.played() ? a : b;
  return -1;
}

// Sorts in place in two stages: a bubble sort on points and games played, then the tie-breaks
// inside each run of level teams.
void SEAS_sortteams(std::uint16_t* list, int count) {
  if (!list || count < 2) return;
  for (int pass = count - 1; pass >= 1; pass--)
    for (int i = 0; i < pass; i++)
      if (SEAS_compareteams(list[i], list[i + 1]) == list[i + 1] && list[i] != list[i + 1])
        std::swap(list[i], list[i + 1]);
  // Each round settles only the first place of the run, and the next round breaks the tie again
  // among those left. If 4, 9 and 12 are level and 12 wins, the order becomes 12, 9, 4, and then 9
  // and 4 are compared as a pair.
  for (int i = 0; i + 1 < count; i++) {
    int end = i;
    while (end + 1 < count && SEAS_compareteams(list[end], list[end + 1]) == -1) end++;
    if (end == i) continue;
    const int first = SEAS_breaktie(list + i, end - i + 1);
    for (int k = i; k <= end; k++)
      if (list[k] == first) {
        std::swap(list[i], list[k]);
        break;
      }
  }
}

// Each step narrows the list until one team is left. The last step draws at random, so clubs level
// in everything may be ordered differently on the next call, and the draw advances the random
// sequence.
int SEAS_breaktie(const std::uint16_t* list, int count) {
  if (!list || count <= 0) return -1;
  std::vector<int> t(list, list + count);
  const bool many = count > 2;
  bool restarted = false;
  int step = 1;
  while (t.size() > 1) {
    const std::size_t before = t.size();
    switch (step) {
      case 1:
        headtohead(t);
        break;
      case 2:
        if (onedivision(t)) {
          keepbest(t, [](int x) { return columnpercent(entry(x).divwins, entry(x).divlosses, entry(x).divties); });
          break;
        }
        // Clubs of different divisions skip the division record and use the conference record
        // already at this step; step 3 then repeats it without effect.
        [[fallthrough]];
      case 3:
        keepbest(t, [](int x) { return columnpercent(entry(x).confwins, entry(x).conflosses, entry(x).confties); });
        break;
      case 4:
        if (fantasymode())
          seasonnet(t);
        else
          commongames(t);
        break;
      case 5:
        if (fantasymode())
          seasonnet(t);
        else
          netpoints(t);
        break;
      case 6:
        seasonnet(t);
        break;
      default:
        t = {t[SAFE_umod(SYS_random(), static_cast<std::uint32_t>(t.size()))]};
        break;
    }
    step++;
    // When a group of three or more shrinks to two, the pair starts again at head-to-head. This
    // happens once per call, so the loop ends at the latest with the random draw.
    if (many && !restarted && before > 2 && t.size() == 2) {
      restarted = true;
      step = 1;
    }
  }
  return t[0];
}

void SEAS_fillseed(int team, PlayoffSeed& seed) {
  const StandingsEntry& e = entry(team);
  seed.team = static_cast<std::uint8_t>(team);
  seed.points = static_cast<std::uint8_t>(e.points());
  seed.losses = static_cast<std::uint8_t>(e.losses);
}

void SEAS_divisionwinners1(SeasonRecord& rec) { divisionwinners(rec, 1); }
void SEAS_wildcards1(SeasonRecord& rec) { wildcards(rec, 1); }
void SEAS_divisionwinners0(SeasonRecord& rec) { divisionwinners(rec, 0); }
void SEAS_wildcards0(SeasonRecord& rec) { wildcards(rec, 0); }

// Returns 2 for a decided conference lead, 1 for a decided division, 0 for a decided place among
// the next three, -1 while such a place can still be reached, and -2 when it cannot or the team is
// out of range.
int SEAS_clinchstatus(int team) {
  if (team < 0 || team >= SEAS_TEAMS) return -2;
  const int c = SEAS_conference(team);
  std::vector<std::uint16_t> decidedleaders, leaders;
  bool leadsdecided = false;
  for (int d = 0; d < 3; d++) {
    const std::vector<std::uint16_t> div = standingorder(c, d);
    if (div.empty()) continue;
    leaders.push_back(div[0]);
    const bool decided = div.size() < 2 || outofreach(div[0], div[1]);
    if (!decided) continue;
    decidedleaders.push_back(div[0]);
    if (div[0] == team) leadsdecided = true;
  }
  if (leadsdecided) {
    SEAS_sortteams(leaders.data(), static_cast<int>(leaders.size()));
    if (leaders[0] == team && (leaders.size() < 2 || outofreach(team, leaders[1]))) return 2;
    return 1;
  }
  // Only leaders of decided divisions are left out; the leader of an open division still competes
  // here for the three places.
  std::vector<std::uint16_t> rest;
  for (int t = 0; t < SEAS_TEAMS; t++)
    if (SEAS_conference(t) == c && std::find(decidedleaders.begin(), decidedleaders.end(), t) == decidedleaders.end())
      rest.push_back(static_cast<std::uint16_t>(t));
  SEAS_sortteams(rest.data(), static_cast<int>(rest.size()));
  const auto at = std::find(rest.begin(), rest.end(), team) - rest.begin();
  if (at < 3 && (rest.size() < 4 || outofreach(team, rest[3]))) return 0;
  // Drawing level with the third club on wins is enough to stay in contention: 9 wins against 6
  // with 3 games left gives -1, with 2 left -2.
  if (rest.size() >= 3 && entry(rest[2]).wins - entry(team).wins <= gamesleft(team)) return -1;
  if (rest.size() < 3) return -1;
  return -2;
}

std::array<std::uint8_t, SEAS_TEAMS> SEAS_rankleague() {
  std::array<std::uint8_t, SEAS_TEAMS> out{};
  for (int i = 0; i < SEAS_TEAMS; i++) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // Wins count +2, ties +1 and losses -2, so 10 wins, 5 losses and 1 tie give 11. Level keys go by
  // net points, then by the lower position through the stable sort; nothing random is involved,
  // unlike in SEAS_sortteams.
  auto key = [](int t) { return 2 * entry(t).wins + entry(t).ties - 2 * entry(t).losses; };
  auto net = [](int t) { return entry(t).pointsfor - entry(t).pointsagainst; };
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
    if (key(a) != key(b)) return key(a) > key(b);
    return net(a) > net(b);
  });
  return out;
}

// Rank 0 is the best; a team that is not in the list gets 30.
int SEAS_leaguerank(int team) {
  const auto list = SEAS_rankleague();
  for (int i = 0; i < SEAS_TEAMS; i++)
    if (list[static_cast<std::size_t>(i)] == team) return i;
  return SEAS_TEAMS;
}
