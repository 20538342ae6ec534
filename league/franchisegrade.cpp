// Season grades (a player's season statistics against the league's) and the
// team-needs work table: the 30 teams ranked in four team-statistics
// categories with each team's best players of the classes they depend on,
// and the need searches the computer teams choose a position class with.
#include <algorithm>
#include <memory>

#include "core/safediv.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"
#include "render/2d/presenthelp.h"

namespace {

// These values are the position classes as FRAN_posclass returns them. They index the class tables
// below, so the order of the enum and the rows of those tables must change together.
enum : int { GQB, GHB, GFB, GWR, GTE, GOL, GDL, GLB, GDB, GK, GP };

// Rows follow the category order of grade_ranking: passing, rushing, passing allowed, rushing
// allowed. GDL stands in two rows, so it is listed and ranked in both; GK and GP stand in none.
// FRAN_NOCLASS fills the unused slots.
constexpr std::array<std::array<std::uint8_t, FRAN_CLASSSLOTS>, FRAN_CATEGORIES> kGradeCategories = {{
    {GQB, GWR, GTE}, {GHB, GFB, GOL}, {GDL, GDB, FRAN_NOCLASS}, {GDL, GLB, FRAN_NOCLASS}}};
// The season statistic that shows how much a class has played; it is paired with the minimum
// below. A GQB, for example, needs at least 80 in statistic 3.
constexpr std::array<int, FRAN_CLASSES> kGradeClassStat = {3, 9, 9, 13, 13, 0, 0, 0, 0, 32, 35};
constexpr std::array<int, FRAN_CLASSES> kGradeClassMin = {80, 60, 60, 30, 20, 4, 4, 4, 4, 10, 15};
// A position that starts two players is entered twice, because FRAN_startercount and
// FRAN_startergroupcount simply count entries.
constexpr std::array<std::uint8_t, FRAN_STARTERS> kGradeStarters = {
    POS_QB, POS_HB, POS_FB, POS_WR, POS_WR, POS_TE, POS_LT, POS_LG, POS_C, POS_RG, POS_RT, POS_LE,
    POS_RE, POS_DT, POS_LOLB, POS_LILB, POS_RILB, POS_ROLB, POS_LCB, POS_RCB, POS_FS, POS_SS, POS_K, POS_P};

// A graded column: statistic, divisor (-1 none), value kind, inverted.
struct GradeColumn {
  // A negative stat marks an unused column. Statistic 56 is the passer rating and ignores the
  // divisor; with a divisor, kind 1 is read as a percentage and the other kinds as an average.
  int stat, divisor, kind;
  bool inverted;
};
constexpr int GRADE_COLUMNS = 5;
constexpr GradeColumn kGradeNone = {-1, -1, 0, false};
// The column index here is also the index into the range table, so a range is only valid for the
// column it was measured on. Reordering columns means building the ranges again.
constexpr std::array<std::array<GradeColumn, GRADE_COLUMNS>, FRAN_CLASSES> kGradeColumns = {{
    {{{56, 3, 5, false}, {4, 3, 1, false}, {5, 3, 2, false}, {7, 3, 1, true}, kGradeNone}},
    {{{10, 9, 2, false}, {11, 9, 1, false}, {12, 9, 1, true}, {14, 13, 2, false}, {17, -1, 0, true}}},
    {{{10, 9, 2, false}, {11, 9, 1, false}, {12, 9, 1, true}, {14, 13, 2, false}, {17, -1, 0, true}}},
    {{{14, 13, 2, false}, {15, 13, 1, false}, {17, -1, 0, true}, kGradeNone, kGradeNone}},
    {{{14, 13, 2, false}, {15, 13, 1, false}, {17, -1, 0, true}, kGradeNone, kGradeNone}},
    {{{0, -1, 0, false}, kGradeNone, kGradeNone, kGradeNone, kGradeNone}},
    {{{20, -1, 2, false}, {19, -1, 2, false}, {22, -1, 2, false}, {21, -1, 2, false}, kGradeNone}},
    {{{20, -1, 2, false}, {19, -1, 2, false}, {23, -1, 2, false}, {27, -1, 2, false}, kGradeNone}},
    {{{20, -1, 2, false}, {19, -1, 2, false}, {23, -1, 2, false}, {27, -1, 2, false}, kGradeNone}},
    {{{30, 29, 1, false}, {33, 32, 1, false}, {47, -1, 0, false}, kGradeNone, kGradeNone}},
    {{{36, 35, 2, false}, {37, -1, 0, false}, kGradeNone, kGradeNone, kGradeNone}},
}};

using GradeTable = std::array<std::array<GradeRange, GRADE_COLUMNS>, FRAN_CLASSES>;

// Both blocks are optional: a null pointer means not built, and the readers below answer with a
// fallback value then.
struct GradeState {
  std::unique_ptr<GradeTable> ranges;
  std::unique_ptr<TeamNeeds> needs;
};
GradeState& franGrade() {
  static GradeState s;
  return s;
}

// Casts an index for std::array. A negative value would turn into a huge index, so ranges are
// checked before the call.
std::size_t gz(int v) { return static_cast<std::size_t>(v); }

// A player's value in a graded column, as a comparable 16.16 number.
std::int32_t grade_columnvalue(PlayerId id, const GradeColumn& c) {
  std::int32_t v;
  // Tested first because the passer rating's column also has a divisor and would otherwise be read
  // as an average.
  if (c.stat == 56)
    v = static_cast<std::int32_t>(STAT_seasonpasserrating(id));
  else if (c.divisor < 0)
    v = STAT_seasonstat(id, c.stat);
  else if (c.kind == 1)
    v = STAT_seasonpercent(id, c.stat, c.divisor);
  else
    v = STAT_seasonaverage(id, c.stat, c.divisor);
  // Whole counts of kind 2 (tackles, sacks ...) have no decimal part.
  if (c.kind == 2 && c.divisor < 0) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16);
  return GFX_scalevalue(v, c.kind);
}

// Every player who has a statistics record: the league rosters, then the
// free agents.
std::vector<std::pair<PlayerId, PlayerRecord>> grade_allplayers() {
  std::vector<std::pair<PlayerId, PlayerRecord>> out;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(t, ids.data());
    for (PlayerId id : ids) {
      // A roster is filled from the front, so the first empty slot ends it.
      if (id == PID_EMPTY) break;
      PlayerRecord p{};
      ROSTER_copyplayer(id, &p);
      out.emplace_back(id, p);
    }
  }
  for (int k = 0; k < ROSTER_freeagentcount(); k++) {
    PlayerRecord p{};
    ROSTER_copyplayer(ROSTER_freeagent(k), &p);
    out.emplace_back(ROSTER_freeagent(k), p);
  }
  return out;
}

}  // namespace

int FRAN_categoryclass(int category, int slot) {
  // An index out of range gets the same answer as an unused slot, so callers need only one test.
  if (category < 0 || category >= FRAN_CATEGORIES || slot < 0 || slot >= FRAN_CLASSSLOTS) return FRAN_NOCLASS;
  return kGradeCategories[gz(category)][gz(slot)];
}
int FRAN_classstat(int c) { return c >= 0 && c < FRAN_CLASSES ? kGradeClassStat[gz(c)] : 0; }
int FRAN_classminimum(int c) { return c >= 0 && c < FRAN_CLASSES ? kGradeClassMin[gz(c)] : 0; }
bool FRAN_playedenough(PlayerId id, int c) {
  // The range check has to come first: for a bad class both lookups give 0, and a statistic of 0
  // would pass a minimum of 0.
  return c >= 0 && c < FRAN_CLASSES && STAT_seasonstat(id, FRAN_classstat(c)) >= FRAN_classminimum(c);
}
int FRAN_playerrating(const PlayerRecord& r) {
  return FRAN_weightedrating(RATE_player(&r, 0, RATE_OVERALL), FRAN_posclass(REC_code(r)));
}

// An index out of range gives 25, which lies above the codes up to 22 that the work table accepts.
int FRAN_startercode(int i) { return i >= 0 && i < FRAN_STARTERS ? kGradeStarters[gz(i)] : 25; }
int FRAN_startercount(int c) {
  return static_cast<int>(std::count_if(kGradeStarters.begin(), kGradeStarters.end(),
                                        [c](std::uint8_t code) { return FRAN_posclass(code) == c; }));
}
int FRAN_startergroupcount(int g) {
  return static_cast<int>(std::count_if(kGradeStarters.begin(), kGradeStarters.end(),
                                        [g](std::uint8_t code) { return FRAN_posgroup(code) == g; }));
}

// Measures, for each class and used column, the span between the best and the worst value among
// players who played enough, cut into 64 steps. FRAN_gradeof places a single player on that span.
// The season statistics must be readable when this is called, as no player map is built here.
void FRAN_buildgraderanges() {
  auto table = std::make_unique<GradeTable>();
  const auto players = grade_allplayers();
  for (int c = 0; c < FRAN_CLASSES; c++) {
    for (int k = 0; k < GRADE_COLUMNS; k++) {
      const GradeColumn& col = kGradeColumns[gz(c)][gz(k)];
      if (col.stat < 0) continue;
      struct Item {
        std::int32_t raw;
        std::int32_t scaled;
        bool played;
      };
      std::vector<Item> list;
      for (const auto& [id, rec] : players) {
        if (FRAN_posclass(REC_code(rec)) != c) continue;
        // The range is measured on the plain value; inversion is applied later to the finished
        // mark in FRAN_gradeof, which reads its values in the same way.
        const GradeColumn plain = {col.stat, col.divisor, col.kind, false};
        const std::int32_t scaled = grade_columnvalue(id, plain);
        if (scaled == 0) continue;  // the list's trailing zeros are dropped
        list.push_back({scaled, scaled, FRAN_playedenough(id, c)});
      }
      // The range then stays not present, and FRAN_gradeof leaves the column out of its average
      // instead of counting it as zero.
      if (list.empty()) continue;
      std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.raw > b.raw; });
      const Item* first = nullptr;
      const Item* last = nullptr;
      // The list runs from high to low, so the first and last players who played enough hold the
      // two ends. Someone with a few lucky plays cannot stretch the range.
      for (const Item& it : list)
        if (it.played) {
          if (!first) first = &it;
          last = &it;
        }
      // Nobody played enough: both ends become the highest value, the step is 0 and the column
      // gives a mark of 0.
      if (!first) first = last = &list.front();
      GradeRange& r = (*table)[gz(c)][gz(k)];
      r.present = true;
      r.low = last->scaled;
      // With ends of 74.0 and 10.0 in 16.16 form, the difference of 64.0 gives a step of 1.0, or
      // 65536.
      r.step = (first->scaled - last->scaled) / 64;
    }
  }
  // Stored only when complete, so an earlier table stays in use until this point.
  franGrade().ranges = std::move(table);
}
void FRAN_freegraderanges() { franGrade().ranges.reset(); }
bool FRAN_graderanges() { return franGrade().ranges != nullptr; }
GradeRange FRAN_graderange(int c, int k) {
  if (!franGrade().ranges || c < 0 || c >= FRAN_CLASSES || k < 0 || k >= GRADE_COLUMNS) return {};
  return (*franGrade().ranges)[gz(c)][gz(k)];
}

// Averages the player's marks over the columns that have a range. Each mark is a 16.16 number from
// 0 to 64 for values inside the range. With low 10.0 and step 1.0, a value of 42.0 gives the mark
// 32.0, and that column alone gives grade 31.
int FRAN_gradeof(PlayerId id, const PlayerRecord& record) {
  const int c = FRAN_posclass(REC_code(record));
  if (c < 0 || !franGrade().ranges) return 0;
  std::int64_t sum = 0;
  int n = 0;
  for (int k = 0; k < GRADE_COLUMNS; k++) {
    const GradeColumn& col = kGradeColumns[gz(c)][gz(k)];
    const GradeRange& r = (*franGrade().ranges)[gz(c)][gz(k)];
    if (col.stat < 0 || !r.present) continue;
    n++;
    const std::int32_t v = grade_columnvalue(id, {col.stat, col.divisor, col.kind, false});
    std::int64_t mark = 0;
    // A step under 256 would become a divisor of 0 after the shift by 8 below.
    if (v >= r.low && r.step >= 256) {
      mark = SAFE_div(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{v} - r.low, INT32_MAX)),
                      r.step >> 8)
             << 8;
      // Turns the scale round for columns where less is better: 0x400000 is 64.0, so a mark of
      // 50.0 becomes 14.0.
      if (col.inverted) mark = 0x400000 - mark;
    }
    sum += mark;
  }
  // Rounds to the nearest whole mark and takes one off, so the full mark of 64 gives 63; the clamp
  // lifts the -1 from a mark of 0 back to 0.
  int grade = n > 0 ? static_cast<int>(((sum / n) + 0x8000) >> 16) - 1 : 0;
  grade = std::clamp(grade, 0, 63);
  // Too little play proves neither a very good nor a very bad season: a grade of 60 is cut to 44
  // and a grade of 5 is raised to 19.
  if (!FRAN_playedenough(id, c)) grade = std::clamp(grade, 19, 44);
  return grade;
}

// The statistics come from the player in the slot but the position comes from the record, so both
// must belong to the same player. An empty slot or a bad index gives 0.
int FRAN_seasongrade(int team, int slot, const PlayerRecord& record) {
  if (team < 0 || team >= LEAGUE_TEAMS || slot < 0 || slot >= ROSTER_SLOTS) return 0;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  const PlayerId id = ids[gz(slot)];
  return id == PID_EMPTY ? 0 : FRAN_gradeof(id, record);
}

// ---- Team-needs work table ----

namespace {

void grade_ranking(int category, std::uint8_t out[LEAGUE_TEAMS]) {
  // The list the team rankings screen shows under the category's name,
  // made here from the same season team statistics (yards passing and
  // rushing; the defensive ones allowed, fewest first) and sorted the way
  // that list is: an exchange sort that swaps only on a strictly better
  // value, so equal teams come out in the same order as on the screen.
  static constexpr int stat[FRAN_CATEGORIES] = {1, 2, 24, 25};
  std::array<int, LEAGUE_TEAMS> order{}, value{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    order[gz(t)] = t;
    value[gz(t)] = static_cast<std::int16_t>(STAT_seasonteamstat(t, stat[category]));
  }
  const bool fewest = category >= 2;
  // This is not a stable sort. With values 5, 5, 9 for teams 0, 1, 2 and most first, team 2
  // changes places with team 0 and the order is 2, 1, 0. A library sort could order the tied teams
  // differently.
  for (std::size_t i = 0; i < order.size(); i++)
    for (std::size_t j = i + 1; j < order.size(); j++)
      if (fewest ? value[i] > value[j] : value[i] < value[j]) {
        std::swap(order[i], order[j]);
        std::swap(value[i], value[j]);
      }
  for (int t = 0; t < LEAGUE_TEAMS; t++) out[t] = static_cast<std::uint8_t>(order[gz(t)]);
}

bool grade_team(int t) { return t >= 0 && t < LEAGUE_TEAMS; }
bool grade_category(int c) { return c >= 0 && c < FRAN_CATEGORIES; }

}  // namespace

// Builds the whole table aside: first the four rankings, then for each team the listed players,
// their ratings and the averages by category and slot. The search functions below read the
// finished table, which does not follow later roster or statistics changes until it is built
// again.
void FRAN_buildworktable() {
  // Who played enough is read from the season statistics, found through
  // the player maps: built here when missing, and freed again.
  const int maps = STAT_hasplayermap() ? 0 : STAT_buildplayermap();
  auto w = std::make_unique<TeamNeeds>();
  // 255 matches no team, so a place left unfilled is never found by FRAN_place.
  for (auto& r : w->ranking) r.fill(255);
  for (auto& t : w->players)
    for (auto& c : t)
      for (auto& s : c) s.fill(0xFFFF);
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  for (int c = 0; c < FRAN_CATEGORIES; c++) {
    // An installed teamranking routine takes the place of the ranking made here and must fill all
    // 30 places, best team first.
    if (rt && rt->teamranking)
      rt->teamranking(c, w->ranking[gz(c)].data());
    else
      grade_ranking(c, w->ranking[gz(c)].data());
  }
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(t, ids.data());
    std::array<std::array<std::int32_t, FRAN_CLASSSLOTS>, FRAN_CATEGORIES> sums{};
    std::array<std::array<int, FRAN_CLASSSLOTS>, FRAN_CATEGORIES> playedn{};
    for (int s = 0; s < ROSTER_SLOTS && ids[gz(s)] != PID_EMPTY; s++) {
      PlayerRecord p{};
      ROSTER_copyplayer(ids[gz(s)], &p);
      // Codes above 22 are dropped before their class is looked up.
      if (REC_code(p) > 22) continue;
      FRAN_contractinfo(t, s, &p);
      const int cls = FRAN_posclass(REC_code(p));
      const int r = FRAN_playerrating(p);
      const bool played = FRAN_playedenough(ids[gz(s)], cls);
      for (int c = 0; c < FRAN_CATEGORIES; c++) {
        const int k = FRAN_classslot(c, cls);
        if (k < 0) continue;
        std::uint8_t& n = w->counts[gz(t)][gz(c)][gz(k)];
        // Players are listed in roster order until FRAN_LISTED is reached; the sort by rating
        // comes later and only orders those listed.
        if (n < FRAN_LISTED) {
          w->players[gz(t)][gz(c)][gz(k)][n] = ids[gz(s)];
          w->ratings[gz(t)][gz(c)][gz(k)][n] = static_cast<std::int16_t>(r);
          w->played[gz(t)][gz(c)][gz(k)][n] = played ? 1 : 0;
          n++;
        }
        // Outside the listing limit on purpose of the average: a player who no longer fits in the
        // list still counts here if he played enough.
        if (played) {
          sums[gz(c)][gz(k)] += r;
          playedn[gz(c)][gz(k)]++;
        }
      }
    }
    for (int c = 0; c < FRAN_CATEGORIES; c++)
      for (int k = 0; k < FRAN_CLASSSLOTS; k++) {
        // An average of 0 means nobody played enough, and FRAN_weakslot passes over such a slot.
        w->averages[gz(t)][gz(c)][gz(k)] =
            static_cast<std::int16_t>(playedn[gz(c)][gz(k)] ? sums[gz(c)][gz(k)] / playedn[gz(c)][gz(k)] : 0);
        const int n = w->counts[gz(t)][gz(c)][gz(k)];
        auto& ids2 = w->players[gz(t)][gz(c)][gz(k)];
        auto& rat = w->ratings[gz(t)][gz(c)][gz(k)];
        auto& pl = w->played[gz(t)][gz(c)][gz(k)];
        // Puts the best rating first. The three arrays describe the same players by index, so
        // every swap must move all of them; FRAN_lastplayed relies on this order.
        for (int i = 0; i < n - 1; i++)
          for (int j = i + 1; j < n; j++)
            if (rat[gz(j)] > rat[gz(i)]) {
              std::swap(rat[gz(i)], rat[gz(j)]);
              std::swap(ids2[gz(i)], ids2[gz(j)]);
              std::swap(pl[gz(i)], pl[gz(j)]);
            }
      }
  }
  // Replaces and frees the earlier table, so a pointer taken from FRAN_worktable before this call
  // must not be used afterwards.
  franGrade().needs = std::move(w);
  // Only maps built by this call are freed; those the caller already had stay.
  if (maps) STAT_freeplayermap();
}
void FRAN_freeworktable() { franGrade().needs.reset(); }
TeamNeeds* FRAN_worktable() { return franGrade().needs.get(); }

int FRAN_classslot(int category, int c) {
  // The check on c also keeps FRAN_NOCLASS from matching an unused slot.
  if (!grade_category(category) || c < 0 || c >= FRAN_CLASSES) return -1;
  for (int k = 0; k < FRAN_CLASSSLOTS; k++)
    if (kGradeCategories[gz(category)][gz(k)] == c) return k;
  return -1;
}

// Places run from 0, the best, to 29. Without a table or for an unknown team the answer is 30,
// which reads as worse than last.
int FRAN_place(int team, int category) {
  const TeamNeeds* w = FRAN_worktable();
  if (!w || !grade_category(category)) return LEAGUE_TEAMS;
  for (int p = 0; p < LEAGUE_TEAMS; p++)
    if (w->ranking[gz(category)][gz(p)] == team) return p;
  return LEAGUE_TEAMS;
}

int FRAN_avgrank(int team) {
  int sum = 0;
  for (int c = 0; c < FRAN_CATEGORIES; c++) sum += FRAN_place(team, c);
  // Whole division drops the fraction: places 3, 10, 20 and 4 give 37 / 4 = 9.
  return sum / FRAN_CATEGORIES;
}
bool FRAN_rankbelow(int team, int category, int p) { return FRAN_place(team, category) < p; }
// Here p counts from 1, while in FRAN_rankbelow it is compared directly with the place from 0. A
// team at place 9 therefore satisfies both with p = 10.
bool FRAN_rankatleast(int team, int category, int p) { return FRAN_place(team, category) >= p - 1; }

// Finds the last category in which the team is among the first n and whose score is over *bound.
// With n = 10, place 3 in category 2 scores 23. The score goes back into *bound, or 151 when
// nothing is found.
int FRAN_topcategory(int team, std::int16_t* bound, int n) {
  int result = -1, score = 151;
  const int b = bound ? *bound : -1;
  for (int c = 0; c < FRAN_CATEGORIES; c++) {
    const int p = FRAN_place(team, c);
    if (p >= n) continue;
    const int s = n * c + p;
    if (s > b) result = c, score = s;
  }
  // The highest score over the bound is the last one found (scores rise
  // with the category); a second call with it finds nothing above.
  if (bound) *bound = static_cast<std::int16_t>(result < 0 ? 151 : score);
  return result;
}

// Finds the last category in which the team stands at place start - 1 or worse and whose score is
// under *bound. With start 21, place 25 in category 2 scores 25 + 9 * 2 = 43. Passing the returned
// bound in again moves on to lower scores; the 151 written at the end would start the search over.
int FRAN_weakcategory(int team, std::int16_t* bound, int start) {
  int result = -1, score = 151;
  const int b = bound ? *bound : 151;
  for (int c = 0; c < FRAN_CATEGORIES; c++) {
    const int p = FRAN_place(team, c);
    if (p < start - 1) continue;
    const int s = p + (30 - start) * c;
    if (s < b) result = c, score = s;
  }
  if (bound) *bound = static_cast<std::int16_t>(result < 0 ? 151 : score);
  return result;
}

// Averages the team's places in the categories that use the class: GDL at places 4 and 9 gives 13
// / 2 = 6. A class in no category gets 255.
int FRAN_classrank(int team, int c) {
  int sum = 0, n = 0;
  for (int k = 0; k < FRAN_CATEGORIES; k++)
    if (FRAN_classslot(k, c) >= 0) sum += FRAN_place(team, k), n++;
  return n ? sum / n : 255;
}

int FRAN_weakslot(int team, int category) {
  const TeamNeeds* w = FRAN_worktable();
  if (!w || !grade_team(team) || !grade_category(category)) return 0;
  int best = 0, bestavg = 0;
  for (int k = 0; k < FRAN_CLASSSLOTS; k++) {
    const int a = w->averages[gz(team)][gz(category)][gz(k)];
    // Slots without an average are skipped, and on equal averages the earlier slot stays. The
    // result 0 can also mean that there was nothing to compare.
    if (a > 0 && (bestavg == 0 || a < bestavg)) best = k, bestavg = a;
  }
  return best;
}

int FRAN_lastplayed(int team, int category, int slot) {
  const TeamNeeds* w = FRAN_worktable();
  if (!w || !grade_team(team) || !grade_category(category) || slot < 0 || slot >= FRAN_CLASSSLOTS) return -1;
  const int n = std::min<int>(w->counts[gz(team)][gz(category)][gz(slot)], FRAN_LISTED);
  // The list is sorted best first, so searching from the end finds the lowest rated player who
  // played enough.
  for (int i = n - 1; i >= 0; i--)
    if (w->played[gz(team)][gz(category)][gz(slot)][gz(i)]) return i;
  return n - 1;  // nobody played enough: the last listed, -1 when none is
}

// Goes through the team's weak categories and returns the first class in slot order that is still
// under its quota. Each call to FRAN_weakcategory lowers the bound, so the loop ends when no
// category is left.
int FRAN_needbystats(int team, const ClassCounts& counts, int w, int start, std::uint16_t excluded) {
  std::int16_t bound = static_cast<std::int16_t>(30 + 4 * (30 - start));
  for (;;) {
    const int c = FRAN_weakcategory(team, &bound, start);
    if (c < 0) return FRAN_NOCLASS;
    for (int k = 0; k < FRAN_CLASSSLOTS; k++) {
      const int cls = FRAN_categoryclass(c, k);
      // FRAN_NOCLASS must be tested first, before the value is used as a bit number or as an index
      // into counts. Each set bit in excluded rules out the class of that number.
      if (cls == FRAN_NOCLASS || (excluded >> cls & 1) || FRAN_classweight(cls) < w) continue;
      if (counts[gz(cls)] < FRAN_posquota(cls)) return cls;
    }
  }
}

int FRAN_needbyquota(const ClassCounts& counts, int w, std::uint16_t excluded) {
  // The order settles ties, since only a larger shortfall replaces the best so far: with GQB and
  // GHB both one short, GQB is chosen.
  static constexpr int order[FRAN_CLASSES] = {GQB, GHB, GDL, GDB, GLB, GOL, GWR, GFB, GTE, GK, GP};
  int best = FRAN_NOCLASS, most = 0;
  for (int cls : order) {
    // A count of 255 is not a real number of players, so the class is passed over.
    if ((excluded >> cls & 1) || FRAN_classweight(cls) < w || counts[gz(cls)] == 255) continue;
    const int shortfall = FRAN_posquota(cls) - counts[gz(cls)];
    if (shortfall >= 1 && shortfall > most) best = cls, most = shortfall;
  }
  return best;
}

// Takes categories by descending score and returns the first allowed class, without looking at
// quotas. The caller keeps *bound between calls so that the next search goes on below the last
// category; 151 asks for a fresh start.
int FRAN_needbyorder(int team, int w, int start, std::int16_t* bound, std::uint16_t excluded) {
  std::int16_t local = 151;
  std::int16_t& b = bound ? *bound : local;
  if (b == 151) b = static_cast<std::int16_t>(30 + 4 * (30 - start));
  for (;;) {
    int best = -1, bestc = -1;
    for (int c = 0; c < FRAN_CATEGORIES; c++) {
      const int p = FRAN_place(team, c);
      if (p >= LEAGUE_TEAMS) continue;
      // Each category has its own band of 30 scores, so a later category always outranks an
      // earlier one: place 12 in category 1 scores 42, and category 2 begins at 60.
      const int s = p + 30 * c;
      if (s < b && s > best) best = s, bestc = c;
    }
    if (bestc < 0) return FRAN_NOCLASS;
    // Stored before the classes are tried, so the next round or the next call leaves this category
    // behind even if it has other classes to offer.
    b = static_cast<std::int16_t>(best);
    for (int k = 0; k < FRAN_CLASSSLOTS; k++) {
      const int cls = FRAN_categoryclass(bestc, k);
      if (cls == FRAN_NOCLASS || (excluded >> cls & 1) || FRAN_classweight(cls) < w) continue;
      return cls;
    }
  }
}
