// A franchise player's current state, derived every time from his stored
// record, the completed seasons and his contract (nothing is written back),
// and the off-season steps that act on it: retirements, re-signing of
// expiring contracts and releases.
#include <algorithm>

#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"

namespace {

// Casting turns a negative int into a huge index, so callers must range-check a value before
// passing it here.
std::size_t az(int v) { return static_cast<std::size_t>(v); }

// One career shape. The curve values are cumulative percentages, and progression only ever uses
// the difference between two of them.
struct CareerRow {
  std::uint8_t topeak, peak;
  std::array<std::uint8_t, 14> t;  // T(1) .. T(14)
};
// In row 0 the peak comes after 2 years and lasts 9, so T rises to 31 at year 11 and then falls to
// 29, 26 and 23.
constexpr std::array<CareerRow, 20> kCareer = {{
    {2, 9, {14, 27, 28, 28, 28, 29, 29, 29, 30, 30, 31, 29, 26, 23}},
    {2, 9, {14, 27, 28, 28, 29, 29, 29, 30, 30, 31, 31, 28, 25, 22}},
    {2, 9, {14, 27, 28, 28, 29, 29, 29, 30, 30, 31, 30, 27, 24, 21}},
    {2, 8, {14, 27, 28, 28, 29, 29, 30, 30, 31, 31, 28, 25, 23, 20}},
    {3, 8, {10, 18, 27, 28, 28, 29, 29, 29, 30, 31, 30, 27, 24, 21}},
    {3, 8, {10, 18, 27, 28, 28, 29, 29, 29, 30, 31, 31, 28, 25, 22}},
    {3, 7, {10, 18, 27, 28, 28, 29, 29, 30, 30, 31, 29, 26, 23, 20}},
    {3, 7, {10, 18, 27, 28, 28, 29, 29, 30, 30, 31, 29, 27, 24, 22}},
    {4, 7, {7, 14, 21, 27, 28, 28, 29, 29, 29, 30, 31, 28, 25, 22}},
    {4, 7, {7, 14, 21, 27, 28, 28, 29, 29, 30, 31, 31, 28, 25, 22}},
    {4, 6, {7, 14, 21, 27, 28, 28, 29, 29, 30, 31, 29, 26, 23, 20}},
    {4, 6, {7, 14, 21, 27, 28, 29, 29, 30, 30, 31, 28, 25, 22, 20}},
    {5, 6, {6, 11, 17, 22, 27, 28, 28, 29, 29, 30, 31, 28, 25, 22}},
    {5, 6, {6, 11, 17, 22, 27, 28, 28, 29, 29, 30, 31, 29, 26, 23}},
    {5, 5, {6, 11, 17, 22, 27, 28, 29, 29, 30, 31, 29, 27, 24, 21}},
    {5, 5, {6, 11, 17, 22, 27, 28, 29, 29, 30, 31, 28, 25, 23, 20}},
    {6, 5, {5, 10, 14, 18, 23, 27, 28, 28, 29, 30, 30, 27, 24, 21}},
    {6, 5, {5, 10, 14, 18, 23, 27, 28, 29, 29, 30, 31, 28, 25, 22}},
    {6, 5, {5, 10, 14, 18, 23, 27, 28, 29, 29, 31, 31, 29, 26, 23}},
    {6, 5, {5, 10, 14, 18, 23, 27, 28, 29, 30, 31, 29, 26, 23, 20}},
}};

// Progression weights (percent) by class and player type over the 17
// rating columns STR .. INJ; classes with one player type have one row.
using AgeWeights = std::array<std::int8_t, 17>;
// `types` tells how many of the three rows are filled. The others are all zero, and picking one
// would silently cancel a player's progression.
struct AgeClassWeights {
  int types;
  std::array<AgeWeights, 3> rows;
};
// Indexed by position class, so the order must match what FRAN_posclass returns. The weights of a
// row need not add up to 100; the first row adds up to 87.
constexpr std::array<AgeClassWeights, FRAN_CLASSES> kAgeWeights = {{
    {3, {{{6, 10, 1, 1, 13, 2, 8, 3, 18, 0, 0, 12, 1, 0, 0, 0, 12},
          {5, 5, 1, 1, 15, 2, 5, 3, 20, 0, 0, 8, 1, 0, 0, 0, 14},
          {7, 15, 2, 2, 12, 2, 10, 1, 12, 0, 0, 20, 1, 0, 0, 0, 11}}}},
    {3, {{{10, 10, 1, 1, 15, 15, 15, 0, 0, 0, 0, 15, 1, 0, 5, 5, 15},
          {12, 6, 1, 1, 15, 10, 15, 0, 0, 0, 0, 20, 1, 0, 5, 5, 11},
          {6, 13, 2, 2, 15, 15, 15, 0, 0, 0, 0, 15, 1, 0, 5, 5, 11}}}},
    {3, {{{15, 10, 1, 1, 15, 15, 20, 0, 0, 0, 0, 15, 1, 0, 6, 6, 7},
          {20, 5, 1, 1, 15, 5, 10, 0, 0, 0, 0, 10, 1, 0, 20, 20, 7},
          {15, 15, 1, 1, 15, 15, 20, 0, 0, 0, 0, 15, 1, 0, 6, 6, 7}}}},
    {3, {{{10, 12, 2, 1, 17, 17, 10, 0, 0, 0, 0, 10, 0, 0, 1, 10, 15},
          {10, 12, 1, 1, 20, 20, 12, 0, 0, 0, 0, 13, 0, 0, 1, 10, 11},
          {10, 18, 4, 2, 14, 14, 10, 0, 0, 0, 0, 10, 0, 0, 1, 10, 13}}}},
    {1, {{{18, 10, 2, 1, 15, 15, 15, 0, 0, 0, 0, 10, 1, 0, 15, 15, 6}}}},
    {1, {{{15, 15, 2, 1, 20, 1, 1, 1, 1, 0, 0, 1, 1, 0, 20, 20, 6}}}},
    {3, {{{15, 12, 1, 1, 17, 4, 6, 0, 0, 0, 0, 4, 15, 0, 0, 0, 10},
          {15, 12, 1, 1, 20, 4, 6, 0, 0, 0, 0, 4, 20, 0, 0, 0, 8},
          {20, 12, 2, 1, 13, 4, 6, 0, 0, 0, 0, 4, 15, 0, 0, 0, 10}}}},
    {1, {{{18, 10, 1, 1, 15, 5, 5, 0, 0, 0, 0, 3, 25, 0, 0, 0, 10}}}},
    {1, {{{12, 20, 1, 2, 20, 15, 10, 0, 0, 0, 0, 5, 5, 0, 1, 1, 10}}}},
    {1, {{{1, 15, 1, 1, 15, 2, 5, 0, 0, 5, 20, 1, 1, 0, 1, 1, 6}}}},
    {1, {{{1, 15, 1, 1, 15, 2, 5, 0, 0, 5, 20, 1, 1, 0, 1, 1, 6}}}},
}};

constexpr std::array<int, FRAN_CLASSES> kRetireAge = {35, 33, 33, 33, 33, 36, 35, 34, 33, 37, 37};
// Percent taken off the overall rating for each year from the retirement age on, that first year
// included. Both tables are indexed by position class.
constexpr std::array<int, FRAN_CLASSES> kRetireDecline = {10, 8, 8, 8, 8, 12, 10, 9, 8, 13, 13};

// Re-signing terms by career stage.
constexpr std::array<int, 3> kResignDiscount = {5, 7, 9};
// Terms of FRAN_marketask: a percentage starts at base and gains slope percent of (30 - place).
// What it lacks to 100, split by divisor, is the markup.
struct MarketRow {
  int base, slope, divisor;
};
// Indexed by career stage. For a declining player the percentage is 95 + (30 - place), so up to
// place 25 he asks no markup; a developing one at place 30 asks 25 percent more.
constexpr std::array<MarketRow, 3> kMarket = {{{75, 65, 1}, {85, 85, 2}, {95, 100, 3}}};

// Without a record this gives 0, so years and ages then come out as they are stored.
int age_seasons() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::SEASONS] : 0;
}

// The contracts after a slot move up one and the last is cleared.
void age_closecontracts(int team, int slot) {
  std::uint8_t* r = leaguerec();
  if (!r || team < 0 || team >= LEAGUE_TEAMS || slot < 0 || slot >= ROSTER_SLOTS) return;
  // Contract words are matched to players by slot number alone, so this must accompany each roster
  // removal, with the slot the player held before it. Whole words move, which carries the bits
  // that are not ours along with their contract.
  for (int s = slot; s < ROSTER_SLOTS - 1; s++)
    FRANREC_set32(r, franrec::CONTRACTS + 220 * az(team) + 4 * az(s), FRAN_contract(team, s + 1));
  FRANREC_set32(r, franrec::CONTRACTS + 220 * az(team) + 4 * (ROSTER_SLOTS - 1), 0);
}

// The player map is rebuilt only where one already exists; this never creates one.
void age_rebuildmaps() {
  if (STAT_hasplayermap()) STAT_buildplayermap();
}

// The franchise view of a team's slot.
PlayerRecord age_view(int team, int slot, PlayerId id) {
  // The copy must be a fresh stored one, because FRAN_contractinfo adds the completed seasons to
  // what it finds. That function takes the player id from the roster slot, so `id` has to be the
  // player in this very slot.
  PlayerRecord p{};
  ROSTER_copyplayer(id, &p);
  FRAN_contractinfo(team, slot, &p);
  return p;
}

}  // namespace

// A row outside 0-19 falls back to row 0, as in FRAN_careercurve, so both describe the same
// career. Either pointer may be null.
void FRAN_careerpeak(int row, int* topeak, int* peaklength) {
  const CareerRow& r = kCareer[az(row >= 0 && row < 20 ? row : 0)];
  if (topeak) *topeak = r.topeak;
  if (peaklength) *peaklength = r.peak;
}

// T(0) is 0, the start of a career. Past year 14 the last step repeats: row 0 gives 23 - 3 = 20
// for year 15, and far enough out the value drops below zero.
int FRAN_careercurve(int row, int k) {
  const CareerRow& r = kCareer[az(row >= 0 && row < 20 ? row : 0)];
  if (k <= 0) return 0;
  if (k <= 14) return r.t[az(k - 1)];
  return r.t[13] + (r.t[13] - r.t[12]) * (k - 14);
}

// Id 1650 is in class 0, 1855 in class 1 and 4519 in class 13. All other ids give -1, which the
// callers read as a player who was not drafted in the franchise.
int FRAN_prospectclass(PlayerId id) {
  return id >= 1650 && id < 1650 + 205 * franrec::CLASSES ? (id - 1650) / 205 : -1;
}

// A prospect of class k has 0 years once k + 1 seasons are complete, so class 0 after 4 seasons
// has 3. Classes still to come clamp to 0. The record must be the stored one; a view already
// includes the seasons, which would be counted twice.
int FRAN_yearspro(PlayerId id, const PlayerRecord& record) {
  const int n = age_seasons();
  const int k = FRAN_prospectclass(id);
  const int y = k >= 0 ? n - k - 1 : record.ratings[COL_YRS] + n;
  return std::clamp(y, 0, 255);
}

// A prospect's stored age belongs to the moment when k seasons are complete: class 2 with a stored
// age of 21 is 24 after 5 seasons, while a player from the original rosters would be 26. This too
// needs the stored record.
int FRAN_age(PlayerId id, const PlayerRecord& record) {
  const int n = age_seasons();
  const int k = FRAN_prospectclass(id);
  return std::clamp(record.age + (k >= 0 ? n - k : n), 0, 255);
}

// Replaces whatever work team w held. The ids must be fetched before the records, which are loaded
// from them.
void FRAN_loadworkteam(int team, int w) {
  if ((w != 0 && w != 1) || team < 0 || team >= LEAGUE_TEAMS) return;
  MatchTeam& m = matchteams[w];
  ROSTER_getteaminfo(team, &m.info);
  ROSTER_getteamplayers(team, m.ids.data());
  ROSTER_loadteamplayers(team, m.ids.data(), m.records.data());
}

// Applies the whole change since the player's first franchise year in one go, in 16.16 fixed
// point. The curve gives a percentage of his rating sum, potential scales it, and the class
// weights spread it over the 17 columns. It must start from stored ratings, since running it on
// its own result would apply the change again.
void FRAN_progress(PlayerId id, PlayerRecord* record, int grade) {
  if (!record) return;
  const int c = FRAN_posclass(REC_code(*record));
  if (c < 0) return;
  const std::int64_t m = (std::int64_t{record->potential} << 16) / 100;
  // The grade becomes a share of (grade + 1) / 64: grade 31 gives 32768, one half, and grade 63
  // gives 65536, the full amount.
  const std::int64_t l = ((std::int64_t{100} * (grade + 1)) << 16) / 64 / 100;
  std::int64_t sum = 0;
  for (int j = COL_STR; j <= COL_INJ; j++) sum += record->ratings[az(j)];
  const AgeClassWeights& cw = kAgeWeights[az(c)];
  int d = 0;
  // The tens of the type code must name the player's own class and the units his type: 32 is class
  // 3, type 2. On a mismatch the class's first row is used.
  if (record->typecode / 10 == c && record->typecode % 10 < cw.types) d = record->typecode % 10;
  const int row = record->careerrow < 20 ? record->careerrow : 0;
  int p = 0, q = 0;
  FRAN_careerpeak(row, &p, &q);
  const int y = FRAN_yearspro(id, *record);
  // Years pro when the player entered the franchise: the stored years for an original player, 0
  // for a prospect. The phases below measure the curve from g to y.
  const int g = std::max(0, y - age_seasons());
  auto T = [row](int k) { return FRAN_careercurve(row, k); };
  // The product is formed before the shift, so the result is delta percent of the factor, still in
  // 16.16.
  auto part = [](int delta, std::int64_t factor) { return ((std::int64_t{delta} << 16) / 100) * factor >> 16; };
  std::int64_t o = 0;
  // Growth up to the peak year. With row 0, g = 0, y = 2 and grade 31, T rises by 27 and half of
  // that counts, 13.5 percent.
  if (g < p) o += part(T(std::min(y, p)) - T(g), l);
  // The peak years are measured from T(p + 1) unless the player entered the franchise later than
  // year p, so the step from p to p + 1 adds nothing here.
  if (y > p && g < p + q) {
    const int start = g > p ? T(g) : T(p + 1);
    const int end = y > p + q ? T(p + q) : T(y);
    o += part(end - start, l);
  }
  // In decline the grade works the other way round: the factor is the remainder to 65536, so grade
  // 63 loses nothing and grade 0 loses nearly the full fall.
  if (y > p + q) {
    // Beyond 14 years the curve keeps falling by its last step, for the
    // start of the decline as for its end.
    const int start = g > p + q ? T(g) : T(p + q + 1);
    o += part(T(y) - start, 65536 - l);
  }
  o *= sum;
  if (o == 0) return;
  // Continuing the example, 13.5 percent of a rating sum of 1700 is about 229 points; potential 80
  // leaves about 183, and a column with weight 10 gains 18.
  const std::int64_t t = o * m >> 16;
  for (int j = 0; j < 17; j++) {
    const std::int64_t change = t * cw.rows[az(d)][az(j)] / 100;
    // Rounded toward minus infinity.
    const std::int64_t whole = change >= 0 ? change >> 16 : -((-change + 65535) >> 16);
    auto& v = record->ratings[az(COL_STR + j)];
    v = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v + whole, 0, 255));
  }
}

namespace {

// The view of a stored record: no stored salary, the contract's years, the
// current years pro and age, and, once a season is completed, the ratings
// progressed by the grade.
void age_applyview(PlayerId id, int years, int grade, PlayerRecord* record) {
  // The stored values are kept aside because the record is overwritten in place, while years, age
  // and progression must all be worked out from the stored ones.
  const PlayerRecord stored = *record;
  record->ratings[COL_SAL] = 0;  // the salary lives in the contract
  record->contractyears = static_cast<std::uint8_t>(years);
  record->ratings[COL_YRS] = static_cast<std::uint8_t>(FRAN_yearspro(id, stored));
  record->age = static_cast<std::uint8_t>(FRAN_age(id, stored));
  // Before the first completed season the entry years and current years are equal, so progression
  // would change nothing anyway.
  if (age_seasons() >= 1) {
    // Progression reads the stored years; the view's years are its result.
    PlayerRecord work = stored;
    FRAN_progress(id, &work, grade);
    // Only the rating columns are taken over, so the stored years and age in the work copy do not
    // replace the view's.
    for (int j = COL_STR; j <= COL_INJ; j++) record->ratings[az(j)] = work.ratings[az(j)];
  }
}

}  // namespace

// The record must come in with stored values; a second call on the same record would age and
// progress the player again. With no franchise loaded, or a position code above 22, it is left
// untouched.
void FRAN_contractinfo(int team, int slot, PlayerRecord* record) {
  if (!record || !leaguerec() || team < 0 || team >= LEAGUE_TEAMS || slot < 0 || slot >= ROSTER_SLOTS) return;
  if (REC_code(*record) > 22) return;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  const std::uint32_t w = FRAN_contract(team, slot);
  age_applyview(ids[az(slot)], FRAN_wordyears(w), FRAN_wordgrade(w), record);
}

// Works like FRAN_contractinfo, but the grade comes from the free-agent word and the contract
// years are 0. The index must still belong to the same player the record was copied from.
void FRAN_freeagentinfo(int index, PlayerRecord* record) {
  if (!record || !leaguerec() || index < 0 || index >= ROSTER_freeagentcount()) return;
  if (REC_code(*record) > 22) return;
  age_applyview(ROSTER_freeagent(index), 0, FRAN_wordgrade(FRAN_faword(index)), record);
}

int FRAN_retireage(int c) { return c >= 0 && c < FRAN_CLASSES ? kRetireAge[az(c)] : 255; }
int FRAN_retiredecline(int c) { return c >= 0 && c < FRAN_CLASSES ? kRetireDecline[az(c)] : 0; }

// Expects a view, since the age must be current. Class 0 at age 37 loses (37 - 35 + 1) * 10 = 30
// percent: an overall of 160 becomes 112 and he retires, while 163 becomes 114 and he stays. Once
// the loss reaches 100 percent, no rating keeps him.
bool FRAN_retiresbyage(const PlayerRecord& r) {
  const int c = FRAN_posclass(REC_code(r));
  if (c < 0 || r.age < FRAN_retireage(c)) return false;
  const int overall = RATE_player(&r, 0, RATE_OVERALL);
  return overall * (100 - (r.age - FRAN_retireage(c) + 1) * FRAN_retiredecline(c)) / 100 < 114;
}

// The marks are slot numbers of the roster as it stands now, so they must be used before any
// player is added or removed.
RosterSet55 FRAN_retirelist(int team, bool* any) {
  RosterSet55 set{};
  if (any) *any = false;
  if (team < 0 || team >= LEAGUE_TEAMS) return set;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  int injured = 0;
  for (int s = 0; s < ROSTER_SLOTS && ids[az(s)] != PID_EMPTY; s++) {
    const PlayerId id = ids[az(s)];
    // At most four players a team are marked for injury; one beyond that can still be marked by
    // age.
    if (injured < 4 && FRAN_injuryinfo(id, 0) != 11 && FRAN_injuryinfo(id, 1) >= 78) {
      set[az(s)] = true;
      injured++;
      continue;
    }
    if (FRAN_retiresbyage(age_view(team, s, id))) set[az(s)] = true;
  }
  if (any) *any = std::find(set.begin(), set.end(), true) != set.end();
  return set;
}

// Work team w must hold this team, because the slot is looked up there and then used for the
// team's contracts. The slot is found before the removal, and a player who is not there changes
// nothing.
void FRAN_retireone(int team, int w, PlayerId id) {
  if (w != 0 && w != 1) return;
  const int slot = ROSTER_findslot(w, id);
  if (slot >= ROSTER_SLOTS) return;
  ROSTER_removeplayer(w, slot);
  age_closecontracts(team, slot);
  age_rebuildmaps();
}

int FRAN_retireplayers(int team, const RosterSet55& set) {
  if (team < 0 || team >= LEAGUE_TEAMS) return 0;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  // Ids are collected first because each removal shifts the slots. With slots 3 and 5 marked, the
  // second player sits in slot 4 once the first is gone. The transactions are entered while all of
  // them are still on the roster.
  std::vector<PlayerId> leaving;
  for (int s = 0; s < ROSTER_SLOTS && ids[az(s)] != PID_EMPTY; s++) {
    if (!set[az(s)]) continue;
    Transaction t;
    t.type = FRT_RETIRED;
    t.detail = FRAN_injuryinfo(ids[az(s)], 0) != 11 ? 1 : 0;
    t.player = ids[az(s)];
    FRAN_addtransaction(team, t);
    leaving.push_back(ids[az(s)]);
  }
  for (PlayerId id : leaving) {
    // The work team is reloaded for each player so that the slot search sees the roster after the
    // previous removal.
    FRAN_loadworkteam(team, 0);
    FRAN_retireone(team, 0, id);
  }
  return static_cast<int>(leaving.size());
}

void FRAN_faretire() {
  // Runs from the end because a removal shifts the later entries down; going forward would skip
  // the player who moves into the freed index.
  for (int k = ROSTER_freeagentcount() - 1; k >= 0; k--) {
    const PlayerId id = ROSTER_freeagent(k);
    PlayerRecord p{};
    ROSTER_copyplayer(id, &p);
    FRAN_freeagentinfo(k, &p);
    if (REC_code(p) <= 22 && FRAN_retiresbyage(p)) FRAN_removefreeagent(id);
  }
}

void FRAN_cpuretire() {
  const std::uint8_t* r = leaguerec();
  if (!r) return;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    // The user's team is left out, as its retirements are not decided here. With no user team
    // (255) the test never matches and all teams are handled.
    if (t == r[franrec::USERTEAM]) continue;
    bool any = false;
    const RosterSet55 set = FRAN_retirelist(t, &any);
    if (any) FRAN_retireplayers(t, set);
  }
  FRAN_faretire();
}

// ---- Re-signing ----

int FRAN_marketask(const PlayerRecord& record, int ask, int place) {
  const MarketRow& m = kMarket[az(FRAN_careerstage(record))];
  // For a developing player at place 20, 65 * 10 / 100 + 75 gives 81, so an ask of 200 grows by 19
  // percent to 238.
  const int f = m.slope * (30 - place) / 100 + m.base;
  if (f >= 100) return ask;
  // The ask grows by (100 - f) / divisor percent of itself, to the nearest unit.
  const int percent = (100 - f) / m.divisor;
  return ask + (ask * percent + 50) / 100;
}

// The caller owns the list and must hand it to FRAN_freeresignlist. Work team 0 is overwritten on
// the way. A bad team or no loaded record gives null.
ResignList* FRAN_resignlist(int team) {
  if (team < 0 || team >= LEAGUE_TEAMS || !leaguerec()) return nullptr;
  auto* list = new ResignList;
  list->team = team;
  // An existing work table is borrowed; one built here is noted in the list, so that only its
  // builder frees it.
  if (!FRAN_worktable()) {
    FRAN_buildworktable();
    list->ownsworktable = true;
  }
  list->avgplace = FRAN_avgrank(team);
  FRAN_loadworkteam(team, 0);
  // Expiring contracts show no years left and are not part of this payroll, which is why a new
  // contract later adds its full salary.
  list->payroll = FRAN_payroll(team, matchteams[0].ids.data(), matchteams[0].records.data());
  for (int s = 0; s < ROSTER_SLOTS && matchteams[0].ids[az(s)] != PID_EMPTY; s++) {
    const PlayerRecord& p = matchteams[0].records[az(s)];
    if (p.contractyears != 0) continue;
    list->expiring[az(s)] = true;
    list->expiringcount++;
    const int ask = FRAN_marketask(p, FRAN_askingsalary(p, 0, FRAN_wordsalary(FRAN_contract(team, s))), list->avgplace);
    const int discount = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(kResignDiscount[az(FRAN_careerstage(p))] + 1)));
    // The random discount is settled once and stored, so repeated offers are judged against the
    // same ask.
    list->ask[az(s)] = ask * (100 - discount) / 100;
  }
  return list;
}

void FRAN_freeresignlist(ResignList* list) {
  if (!list) return;
  if (list->ownsworktable) FRAN_freeworktable();
  delete list;
}

// Returns 1 for refused and 0 for taken, and changes nothing; FRAN_applycontract writes an
// accepted deal. A slot whose contract is not expiring always refuses.
int FRAN_negotiate(const ResignList& list, int slot, int salary, int years) {
  if (slot < 0 || slot >= ROSTER_SLOTS || !list.expiring[az(slot)]) return 1;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(list.team, ids.data());
  const PlayerRecord p = age_view(list.team, slot, ids[az(slot)]);
  // The free agent's verdict with the list's ask; re-signing credits fewer
  // extra years than free agency does.
  static constexpr int credit[3] = {0, 3, 5}, premium[3] = {25, 20, 15};
  const int stage = FRAN_careerstage(p);
  const std::int64_t ask = std::int64_t{list.ask[az(slot)]} * 35000;
  std::int64_t offer = std::int64_t{salary} * 35000;
  int most = 0;
  const int preferred = FRAN_contractyears(p, 0, nullptr, &most);
  // A declining player welcomes any length up to 7 years, the most the three-bit years field can
  // hold.
  if (stage == 2) most = 7;
  const std::int64_t floor = ask * (100 - kResignDiscount[az(stage)]) / 100;
  // Below the floor, extra years can make up for money. At his peak, with an ask of 100 units, the
  // floor is 93; an offer of 90 with two years more than preferred counts as 90 * 1.06 = 95.4 and
  // passes. A developing player gets no such credit.
  if (offer < floor) {
    if (years > most) return 1;
    offer = offer * (credit[stage] * (years - preferred) + 100) / 100;
    if (offer < floor) return 1;
  }
  // A length outside the wanted range has to be bought: a player at his peak asking 100 units then
  // needs 120.
  if ((years < preferred || years > most) && offer < ask * (100 + premium[stage]) / 100) return 1;
  return 0;
}

// Call once per slot, as each call adds the salary to the payroll again.
void FRAN_applycontract(ResignList& list, int slot, int salary, int years) {
  if (slot < 0 || slot >= ROSTER_SLOTS) return;
  FRAN_setsalary(list.team, slot, salary);
  FRAN_setyears(list.team, slot, years);
  list.payroll += salary;
}

// Only marks the list; the contracts and roster stay as they are. The marks are reset at the start
// but the payroll is not, so a second run on the same list would count the re-signed salaries
// twice.
void FRAN_cpuresigndecide(ResignList& list) {
  const TeamNeeds* w = FRAN_worktable();
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(list.team, ids.data());
  list.resign.fill(false);
  list.release.fill(false);
  list.resigncount = list.releasecount = 0;
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (!list.expiring[az(s)] || ids[az(s)] == PID_EMPTY) continue;
    const PlayerRecord p = age_view(list.team, s, ids[az(s)]);
    const int stage = FRAN_careerstage(p);
    const int cls = FRAN_posclass(REC_code(p));
    const int v = FRAN_playerrating(p);
    // The first category that lists the class is taken; -1 sends the player to the simpler rules
    // below.
    int category = -1;
    for (int c = 0; c < FRAN_CATEGORIES && category < 0; c++)
      if (FRAN_classslot(c, cls) >= 0) category = c;
    bool letgo = false;
    if (category >= 0) {
      static constexpr int chance[3] = {7, 9, 2};
      if (p.ratings[COL_YRS] >= 2 && p.ratings[COL_IMP] < 245) {
        letgo = static_cast<int>(SYS_randrange(100)) < chance[stage];
      } else if (stage == 2 || (stage == 1 && FRAN_classrank(list.team, cls) >= 20)) {
        const int k = FRAN_classslot(category, cls);
        // Without a work table the count is 0, which skips the loop and the division.
        const int listed = w ? w->counts[az(list.team)][az(category)][az(k)] : 0;
        int atleast = 0;
        for (int i = 0; i < listed && i < FRAN_LISTED; i++)
          if (w->ratings[az(list.team)][az(category)][az(k)][az(i)] >= v) atleast++;
        // Let go when about two thirds of the team's listed players are at least as good. Integer
        // division makes two of three exactly 66, which passes.
        if (listed > 0 && atleast * 100 / listed >= 66) letgo = true;
      }
    } else {
      static constexpr int chance[3] = {3, 5, 2};
      letgo = static_cast<int>(SYS_randrange(100)) < chance[stage];
      if (stage == 2 && FRAN_wordgrade(FRAN_contract(list.team, s)) < 32) letgo = true;
    }
    // The cap is tested last and overrides a decision to keep. Each re-signing raises the payroll,
    // so players in lower slots get the cap room first.
    if (!letgo && list.ask[az(s)] + list.payroll > FRAN_salarycap()) letgo = true;
    if (letgo) {
      list.release[az(s)] = true;
      list.releasecount++;
    } else {
      list.resign[az(s)] = true;
      list.resigncount++;
      list.payroll += list.ask[az(s)];
    }
  }
}

// Must run before FRAN_resignplayers, whose removals shift the slots that the marks and asks refer
// to.
void FRAN_cpuresignapply(ResignList& list) {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(list.team, ids.data());
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (!list.resign[az(s)] || ids[az(s)] == PID_EMPTY) continue;
    const PlayerRecord p = age_view(list.team, s, ids[az(s)]);
    // The salary field has 10 bits, so 1023 is the most it can hold.
    FRAN_setsalary(list.team, s, std::min(list.ask[az(s)], 1023));
    FRAN_setyears(list.team, s, FRAN_contractyears(p, 0, nullptr, nullptr));
    Transaction t;
    t.type = FRT_RESIGNED;
    t.player = ids[az(s)];
    FRAN_addtransaction(list.team, t);
  }
}

// Despite the name, this carries out the releases. They are entered as transactions first, while
// the slots still match the marks, and the players then go to free agency.
void FRAN_resignplayers(ResignList& list) {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(list.team, ids.data());
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (!list.release[az(s)] || ids[az(s)] == PID_EMPTY) continue;
    Transaction t;
    t.type = FRT_RELEASED;
    t.player = ids[az(s)];
    FRAN_addtransaction(list.team, t);
  }
  FRAN_releasemarked(list.team, list.release, true);
}

// The order for each team is decide, write contracts, release. If no work table exists beforehand,
// each team's list builds and frees its own, so the next team is judged on rosters that include
// the earlier releases.
void FRAN_cpuresign() {
  const std::uint8_t* r = leaguerec();
  if (!r) return;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    if (t == r[franrec::USERTEAM]) continue;
    ResignList* list = FRAN_resignlist(t);
    if (!list) continue;
    FRAN_cpuresigndecide(*list);
    FRAN_cpuresignapply(*list);
    FRAN_resignplayers(*list);
    FRAN_freeresignlist(list);
  }
}

// ---- Releases ----

void FRAN_releaseplayer(int team, int w, PlayerId id, bool tofreeagency) {
  if ((w != 0 && w != 1) || team < 0 || team >= LEAGUE_TEAMS) return;
  const int slot = ROSTER_findslot(w, id);
  if (slot >= ROSTER_SLOTS) return;
  // Salary and grade are read before anything moves, because closing the contract puts the next
  // player's word in this slot. The salary passed on is the one in the stored record, not the one
  // in the contract.
  PlayerRecord stored{};
  ROSTER_copyplayer(id, &stored);
  const int storedsal = stored.ratings[COL_SAL];
  const int grade = FRAN_wordgrade(FRAN_contract(team, slot));
  ROSTER_removeplayer(w, slot);
  if (tofreeagency) {
    const int at = FRAN_addfreeagent(id);
    // If the list has no place for him he is still off the team, and no free-agent word is
    // written.
    if (at >= 0) {
      FRAN_setfagrade(at, grade);
      FRAN_setfasalary(at, storedsal);
    }
  } else {
    age_rebuildmaps();
  }
  age_closecontracts(team, slot);
}

void FRAN_releasemarked(int team, const RosterSet55& set, bool tofreeagency) {
  if (team < 0 || team >= LEAGUE_TEAMS) return;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  std::vector<PlayerId> marked;
  for (int s = 0; s < ROSTER_SLOTS && ids[az(s)] != PID_EMPTY; s++)
    if (set[az(s)]) marked.push_back(ids[az(s)]);
  // As with retirements, players are followed by id and the work team is reloaded each time, since
  // every release shifts the slots behind it.
  for (PlayerId id : marked) {
    FRAN_loadworkteam(team, 0);
    FRAN_releaseplayer(team, 0, id, tofreeagency);
  }
}
