/*
 * Builds sorted lists of players or teams for statistics and roster screens, and turns their
 * values into text. STLIST_buildex picks a team or a player scan from the flags; the scan filters
 * candidates, stores an item and a sort value for each, and ends in STLIST_sort. What an item
 * means depends on the flags: a league slot, a player id or a roster slot of a match team, so the
 * same flags and team must be used when formatting it. StatColumn describes how a figure is read,
 * and the lists and the text routines share it. Lists belong to the caller, while the frame hook
 * run during long scans is shared by the whole program.
 */
#include "leaguescreens/statlist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "core/debug.h"
#include "core/gameclock.h"
#include "league/franchise.h"
#include "gamemenus/teamload.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "sim/injury.h"

namespace {

constexpr StatColumn stlistcol(int kind, int stat, int base, const char* label) {
  return StatColumn{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(stat), static_cast<std::uint8_t>(base),
                    0, label};
}
constexpr StatColumn stlistcnt(int stat, const char* label) { return stlistcol(STK_COUNT, stat, 0, label); }
constexpr StatColumn stlistpct(int stat, int base, const char* label) { return stlistcol(STK_PERCENT, stat, base, label); }
constexpr StatColumn stlistavg(int stat, int base, const char* label) { return stlistcol(STK_AVERAGE, stat, base, label); }
// Closes a column table; the scan of a category in stlistpasses stops at the first STK_END entry,
// so real columns must not follow it.
constexpr StatColumn stlistend() { return StatColumn{}; }

// Labels hold their two heading lines back to back.
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsA{
    stlistcol(STK_RATING, 56, 3, "QB \0RTG"), stlistcnt(4, "PASS \0COMP"), stlistcnt(3, "PASS \0ATT"), stlistpct(4, 3, "PASS \0PCT"),
    stlistcnt(5, "PASS \0YDS"), stlistavg(5, 3, "PASS \0AVG"), stlistcnt(6, "PASS \0TDS"), stlistcnt(7, "INT \0"), stlistcnt(8, "TIMES \0SACKD"),
    stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsB{
    stlistcnt(9, "RUSH \0ATT"), stlistcnt(10, "RUSH \0YDS"), stlistavg(10, 9, "RUSH \0AVG"), stlistcnt(11, "RUSH \0TDS"), stlistcnt(12, "FMBL \0"),
    stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsC{
    stlistcnt(13, "REC \0"), stlistcnt(14, "REC \0YDS"), stlistavg(14, 13, "REC \0AVG"), stlistcnt(15, "REC \0TDS"), stlistcnt(16, "RAC \0YDS"),
    stlistavg(16, 13, "RAC \0AVG"), stlistcnt(17, "DROPS \0"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsD{
    stlistcnt(19, "TKLS \0"), stlistcnt(20, "SACKS \0"), stlistcnt(23, "INT \0"), stlistcnt(22, "KNOCK \0DOWNS"), stlistcnt(21, "HURR\0IES"),
    stlistcnt(27, "FUMBL \0CAUSD"), stlistcnt(28, "FUMBL \0RECOV"), stlistcnt(46, "TIPS \0"), stlistend()};
// The same columns as stlistcolumnsD without stat 46. The season set uses this table and the game
// set uses the longer one.
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsE{
    stlistcnt(19, "TKLS \0"), stlistcnt(20, "SACKS \0"), stlistcnt(23, "INT \0"), stlistcnt(22, "KNOCK \0DOWNS"), stlistcnt(21, "HURR\0IES"),
    stlistcnt(27, "FUMBL \0CAUSD"), stlistcnt(28, "FUMBL \0RECOV"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsF{
    stlistcnt(30, "FG \0MADE"), stlistcnt(29, "FG \0ATT"), stlistpct(30, 29, "FG \0PCT"), stlistcnt(31, "FGS \0BLKD"), stlistcnt(33, "XP \0MADE"),
    stlistcnt(32, "XP \0ATT"), stlistpct(33, 32, "XP \0PCT"), stlistcnt(34, "XP \0BLKD"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsG{
    stlistcnt(35, "PUNTS \0"), stlistcnt(36, "PUNT \0YDS"), stlistavg(36, 35, "PUNT \0AVG"), stlistcnt(37, "PUNTS \0IN 20"),
    stlistcnt(38, "PUNTS \0BLKD"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsH{
    stlistcnt(40, "KICK \0RET"), stlistcnt(41, "RET \0YDS"), stlistavg(41, 40, "RET \0AVG"), stlistcnt(42, "TDS \0"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsI{
    stlistcnt(43, "PUNT \0RET"), stlistcnt(44, "RET \0YDS"), stlistavg(44, 43, "RET \0AVG"), stlistcnt(45, "TDS \0"), stlistend()};
// Passing columns for a single game. They leave out the passer rating, since STLIST_value reads
// STK_RATING from the season figures even in a match list.
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsJ{
    stlistcnt(4, "PASS \0COMP"), stlistcnt(3, "PASS \0ATT"), stlistpct(4, 3, "PCT \0"), stlistcnt(5, "PASS \0YDS"), stlistavg(5, 4, "PASS \0AVG"),
    stlistcnt(6, "PASS \0TDS"), stlistcnt(7, "INT \0"), stlistcnt(8, "TIMES \0SACKD"), stlistend()};
constexpr std::array<StatColumn, STLIST_CATEGORYCOLUMNS> stlistcolumnsK{stlistcnt(18, "SACKS \0ALLWD"), stlistend()};

// Sort direction of team statistics 0-30 in team lists: 1 smallest first
// (turnovers, penalties and what the other side gained).
constexpr std::array<std::uint8_t, 31> kTeamAscending{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0};

StatListFrame stlistframe = PRE_frame;

// The hook may be null, in which case long scans simply run through without it.
void stlistrunframe() {
  if (stlistframe) stlistframe();
}

// Keeps the low 16 bits as a signed number, so 32767 is the largest value that survives; 40000
// comes out as -25536.
std::int32_t stlists16(int v) { return static_cast<std::int16_t>(v); }

// The team number of a league slot for the team filter.
int stlistslotteam(int slot) { return STAT_mode() == 1 ? slot : STAT_slotteam(slot); }

// Gives null when no team records are loaded or the number is out of range, which covers the 255
// used for players without a team as long as there are fewer teams than that.
const TeamInfo* stlistteaminfo(int team) {
  TeamRecord* teams = ROSTER_teamrecords();
  if (!teams || team < 0 || team >= ROSTER_teamcount()) return nullptr;
  return &teams[team].info;
}

// A slot without team data is passed on as conference -1 and division -1, so it fails any
// conference or division filter and can pass just through STLF_ALLTEAMS.
bool stlistteampasses(std::uint32_t flags, int slot) {
  const TeamInfo* info = stlistteaminfo(stlistslotteam(slot));
  return STLIST_teamfilter(flags, info ? info->conference : -1, info ? info->division : -1);
}

// A team statistic column's value for a team number (league lists) or a
// match team (statistics mode 0 comparisons).
std::int32_t stlistteamstatvalue(const StatColumn& c, int team, bool match) {
  auto stat = [&](int id) { return match ? STAT_teamstat(team, id) : STAT_seasonteamstat(team, id); };
  switch (c.kind) {
    case STK_COUNT:
    case STK_TIME:
      return stlists16(stat(c.stat));
    // The inverted kind gives the plain percentage here; subtracting from 100 is left to the
    // routines that write the text.
    case STK_PERCENT:
    case STK_INVPERCENT:
      return stlists16(STAT_percent(stat(c.stat), stat(c.base)));
    // An average is not cut to 16 bits like the others, because its whole part sits in the high
    // half of the word and its tenths in the low half.
    case STK_AVERAGE:
      return STAT_average(stat(c.stat), stat(c.base));
    case STK_FIXED:
      return c.stat;
    default:
      return 0;
  }
}

// Team statistics are kept by team number (the slot's team in the league
// list); standings rows by league slot.
std::int32_t stlistteamvalue(std::uint32_t flags, const StatSource& source, int slot) {
  if (flags & STLF_TEAMSTAT) return source.column ? stlistteamstatvalue(*source.column, STAT_slotteam(slot), false) : 0;
  const StandingsEntry* e = SEAS_standings(slot);
  if (!e) return 0;
  switch (source.standing) {
    case STS_NET:
      // A tie counts half, in whole numbers: 9 wins, 6 losses and 1 tie give 3, and a second tie
      // raises that to 4.
      return e->wins - e->losses + e->ties / 2;
    case STS_LOSSES:
      return e->losses;
    case STS_TIES:
      return e->ties;
    case STS_FOR:
      return stlists16(e->pointsfor);
    case STS_AGAINST:
      return stlists16(e->pointsagainst);
    default:
      return 0;
  }
}

StatList* stlistteams(std::uint32_t flags, int capacity, const StatSource& source) {
  StatList* list = STLIST_alloc(capacity);
  bool ascending = false;
  if (flags & STLF_TEAMSTAT) {
    ascending = STLIST_teamstatascending(source.column ? source.column->stat : 0);
  } else {
    ascending = source.standing == STS_LOSSES || source.standing == STS_AGAINST;
  }
  // Capacity bounds the slots looked at, not the teams that pass, so the arrays cannot overflow. A
  // filtered list with capacity 10 considers slots 0 to 9 and no others; pass SEAS_TEAMS to cover
  // the league.
  const int slots = std::min(capacity, SEAS_TEAMS);
  for (int s = 0; s < slots; s++) {
    if (!stlistteampasses(flags, s)) continue;
    list->items[list->count] = s;
    list->values[list->count] = stlistteamvalue(flags, source, s);
    list->count++;
  }
  STLIST_sort(list, ascending);
  return list;
}

// The arguments of one player scan. The flags decide what extra1 means: a category index for
// STLF_ANYSTAT, a position code for the position tests, a kind for STLF_FITS. extra3 is the least
// base value for STLF_MINIMUM but a position code for STLF_POSITION2, so those two cannot be given
// separate values in one call. extra2 holds a flag per STLIST_excludeindex place.
struct StatListScan {
  std::uint32_t flags;
  const StatColumn* column;
  int team;
  std::uint32_t extra1;
  std::span<const std::uint8_t> extra2;
  std::uint32_t extra3;
};

// The absence of STLF_LEAGUE alone makes a list a match list; STLF_MATCHTEAM is looked at just
// when STLIST_buildex chooses the kind of scan.
bool stlistmatch(std::uint32_t flags) { return (flags & STLF_LEAGUE) == 0; }

// The player id of a list item (a roster slot of a match team, or the id).
PlayerId stlistitemplayer(int item, std::uint32_t flags, int team) {
  if (!stlistmatch(flags)) return static_cast<PlayerId>(item);
  // With STLF_RATING the records come from match team 0, whatever team was asked for; stlistrecord
  // applies the same rule so that id and record belong together.
  const int t = (flags & STLF_RATING) ? 0 : team;
  if (t < 0 || t > 1 || item < 0 || item >= ROSTER_SLOTS) return PID_EMPTY;
  return matchteams[t].ids[static_cast<std::size_t>(item)];
}

// Folds any number but 1 to team 0, unlike stlistitemplayer, which turns an out-of-range team into
// PID_EMPTY.
int stlistmatchteam(int team) { return team == 1 ? 1 : 0; }

// The record of a list item: the match team's own record of the slot, the
// roster's record of a league player.
const PlayerRecord* stlistrecord(int item, std::uint32_t flags, int team) {
  if (stlistmatch(flags)) {
    const int t = (flags & STLF_RATING) ? 0 : team;
    if (t < 0 || t > 1 || item < 0 || item >= ROSTER_SLOTS) return nullptr;
    if (matchteams[t].ids[static_cast<std::size_t>(item)] == PID_EMPTY) return nullptr;
    return &matchteams[t].records[static_cast<std::size_t>(item)];
  }
  return ROSTER_getplayer(static_cast<PlayerId>(item));
}

// The position byte carries the code in its low six bits and two return roles in the top bits. A
// byte of 0x85 therefore matches code 5 and also POS_KR, while 0x45 matches code 5 and POS_PR.
bool stlistpositionis(const PlayerRecord* r, std::uint32_t want) {
  if (!r) return false;
  if (want == POS_KR) return (r->position & 0x80) != 0;
  if (want == POS_PR) return (r->position & 0x40) != 0;
  return static_cast<std::uint32_t>(r->position & 0x3F) == want;
}

// The two kinds of list use different tests: a match asks whether the slot can play, while a
// league player must have no injury at all.
bool stlistcanplay(int item, const StatListScan& a) {
  if (stlistmatch(a.flags)) return INJ_canplay(stlistmatchteam(a.team), item) != 0;
  return INJ_getinfo(static_cast<PlayerId>(item), 4) == INJ_NONE;
}

int stlistposition(int item, const StatListScan& a);

bool stlistoffense(int item, const StatListScan& a) {
  if (stlistmatch(a.flags)) return PRE_isoffenseorkicker(stlistmatchteam(a.team), item) != 0;
  const int p = stlistposition(item, a);
  return p <= 9 || p == POS_K || p == POS_P;
}

// A missing record gives 255, which lies outside the six-bit range and so equals no real position
// code.
int stlistposition(int item, const StatListScan& a) {
  const PlayerRecord* r = stlistrecord(item, a.flags, a.team);
  return r ? (r->position & 0x3F) : 255;
}

// The tests run in a fixed order, and several of them settle the answer by returning. With
// STLF_ANYSTAT, STLF_POSITION or STLF_FITS set, flags tested further down have no effect;
// STLF_POSITION together with STLF_HEALTHY, for example, does not look at injuries. Moving a test
// changes which flag combinations work.
bool stlistpasses(int item, const StatListScan& a) {
  const std::uint32_t f = a.flags;
  const bool league = !stlistmatch(f);
  const PlayerId id = stlistitemplayer(item, f, a.team);
  if (f & STLF_EXCLUDE) {
    const int i = STLIST_excludeindex(id);
    if (i < 0) return false;
    // A flag array too short for the player rejects him and logs it, so the caller has to size it
    // for the whole roster plus the created players.
    if (static_cast<std::size_t>(i) >= a.extra2.size()) {
      errorf("STLIST_buildex - exclusion index %d of player %u past the %zu flags\n", i, id, a.extra2.size());
      return false;
    }
    if (a.extra2[static_cast<std::size_t>(i)] != 0) return false;
  }
  if (league) {
    const int team = STAT_playerteam(id);
    // Team 255 means the player is on no team, so there is no conference or division to filter by;
    // he passes under STLF_ALLTEAMS or STLF_FREEAGENTS.
    if (team == 255) {
      if (!(f & (STLF_ALLTEAMS | STLF_FREEAGENTS))) return false;
    } else if (!stlistteampasses(f, STAT_leagueslot(team))) {
      return false;
    }
  }
  // The minimum is held against the base of a rate, not the rate itself. For the passing
  // percentage, stat 4 over stat 3, an extra3 of 100 asks for 100 of stat 3; count columns ignore
  // the minimum.
  if ((f & STLF_MINIMUM) && a.column &&
      (a.column->kind == STK_PERCENT || a.column->kind == STK_AVERAGE || a.column->kind == STK_RATING)) {
    // The cast makes the comparison unsigned, so a total that went negative in 16 bits turns into
    // a very large number and passes the minimum.
    const auto v = static_cast<std::uint32_t>(stlists16(STAT_seasonstat(id, a.column->base)));
    if (v < a.extra3) return false;
  }
  if (f & STLF_ANYSTAT) {
    if (!league && id == PID_EMPTY) return false;
    if (a.extra1 >= STLIST_category.size()) return false;
    // One nonzero column is enough, and a negative value counts too, so a player with nothing but
    // lost yards stays in the list.
    for (const StatColumn& c : STLIST_category[a.extra1].columns) {
      if (c.kind == STK_END) break;
      if (STLIST_value(item, c, a.team, f) != 0) return true;
    }
    return false;
  }
  // STLF_BYPOSITION in the flags asks for sorting by position. It narrows the list to one position
  // just when extra1 carries the bit as well, with the code in its low byte; otherwise the
  // remaining tests decide.
  if ((f & STLF_BYPOSITION) && (a.extra1 & STLF_BYPOSITION))
    return stlistposition(item, a) == static_cast<int>(a.extra1 & 0xFF);
  if (f & STLF_POSITION) return stlistpositionis(stlistrecord(item, f, a.team), a.extra1);
  if ((f & STLF_HEALTHY) && !stlistcanplay(item, a)) return false;
  if ((f & STLF_OFFENSE) && !stlistoffense(item, a)) return false;
  if ((f & STLF_DEFENSE) && stlistoffense(item, a)) return false;
  if (f & STLF_FITS) return STLIST_positionfits(static_cast<int>(a.extra1), stlistposition(item, a)) != 0;
  if (f & STLF_POSITION2) return stlistpositionis(stlistrecord(item, f, a.team), a.extra3);
  // Match rosters can have empty slots, which are dropped here; league ids come from
  // STAT_nextplayer and need no such check.
  return league || id != PID_EMPTY;
}

// The sort value is chosen by precedence: roster order, then position, then the column. A league
// list asked for by order gets 0 throughout, which leaves it in scan order because STLIST_sort
// does not swap equals.
std::int32_t stlistplayervalue(int item, const StatListScan& a) {
  if (a.flags & STLF_ORDER) {
    if (!stlistmatch(a.flags)) return 0;
    return ROSTER_orderbyte(stlistmatchteam(a.team), item);
  }
  if (a.flags & STLF_BYPOSITION) return stlistposition(item, a);
  if (!a.column) return 0;
  std::int32_t v = STLIST_value(item, *a.column, a.team, a.flags);
  // Shifts negative averages in the stored sort value: 0xFFFE0000 (-2.0) becomes 0xFFFDFFFF, and
  // 0xFFFE0005 becomes 0xFFFD0004. Displayed text is not affected, since STLIST_formatvalue asks
  // STLIST_value again.
  if (!stlistmatch(a.flags) && (a.flags & STLF_ANYSTAT) && a.column->kind == STK_AVERAGE && v < 0)
    v -= (v & 0xFFFF) ? 0x10001 : 1;
  return v;
}

struct StatListEntry {
  std::int32_t item, value;
};

StatList* stlistplayers(std::uint32_t flags, int capacity, const StatSource& source, int team, std::uint32_t extra1,
                        std::span<const std::uint8_t> extra2, std::uint32_t extra3) {
  const StatListScan a{flags, source.column, team, extra1, extra2, extra3};
  const bool ascending = (flags & STLF_BYPOSITION) || (source.column && source.column->order != 0);
  const bool league = !stlistmatch(flags);
  // An upper bound on the steps, so the walk ends even if STAT_nextplayer does not report its end;
  // a match list walks the roster slots instead.
  const int limit = league ? (STAT_istourney() ? 880 : STATB_RECORDS) : ROSTER_SLOTS;
  std::vector<StatListEntry> passed;
  int item = league ? STAT_nextplayer(-1) : 0;
  for (int step = 0; step < limit; step++) {
    if (item < 0 || item == 0xFFFF) break;
    // Runs the hook before steps 100, 200 and so on, keeping the program's frame work going during
    // a long league scan.
    if (step > 0 && step % 100 == 0) stlistrunframe();
    if (stlistpasses(item, a)) passed.push_back({item, stlistplayervalue(item, a)});
    item = league ? STAT_nextplayer(item) : item + 1;
  }
  // More passed than the list holds: keep the best by the sort order, the
  // earlier scanned first among equals, in scan order.
  if (passed.size() > static_cast<std::size_t>(capacity)) {
    // Sorts indexes, not entries, so scan order can be restored after the cut. Values 5, 9, 7, 9
    // with capacity 3, largest first, order as 1, 3, 2, 0; the cut leaves 1, 3, 2 and the second
    // sort gives 1, 2, 3. Scan order matters because STLIST_sort places equal values according to
    // the order it receives them in.
    std::vector<std::size_t> order(passed.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return ascending ? passed[x].value < passed[y].value : passed[x].value > passed[y].value;
    });
    order.resize(static_cast<std::size_t>(capacity));
    std::sort(order.begin(), order.end());
    std::vector<StatListEntry> kept;
    for (std::size_t i : order) kept.push_back(passed[i]);
    passed = std::move(kept);
  }
  StatList* list = STLIST_alloc(capacity);
  for (const StatListEntry& e : passed) {
    list->items[list->count] = e.item;
    list->values[list->count] = e.value;
    list->count++;
  }
  STLIST_sort(list, ascending);
  return list;
}

// Formats that print a single number ignore b, which printf allows. Text too long for the span is
// cut and still terminated, and an empty span is left untouched.
int stlistput(std::span<char> text, const char* format, long a, long b = 0) {
  if (text.empty()) return 0;
  return std::snprintf(text.data(), text.size(), format, a, b);
}

void stlistclear(std::span<char> text) {
  if (!text.empty()) text[0] = '\0';
}

}  // namespace

// An entry's place here is the index STLF_ANYSTAT takes in extra1, so entries must stay in step
// with the STC codes. Some titles appear twice because the season and game sets want different
// columns under the same heading.
const std::array<StatCategory, STLIST_CATEGORIES> STLIST_category{{
    {"PASSING STATS", "PASSING LEADERS", 1, stlistcolumnsA},
    {"RUSHING STATS", "RUSHING LEADERS", 2, stlistcolumnsB},
    {"RECEIVING STATS", "RECEIVING LEADERS", 3, stlistcolumnsC},
    {"DEFENSIVE STATS", "DEFENSIVE LEADERS", 4, stlistcolumnsD},
    {"DEFENSIVE STATS", "DEFENSIVE LEADERS", 4, stlistcolumnsE},
    {"KICK STATS", "KICK LEADERS", 5, stlistcolumnsF},
    {"PUNT STATS", "PUNT LEADERS", 6, stlistcolumnsG},
    {"KICK RTN. STATS", "KICK RTN. LEADERS", 7, stlistcolumnsH},
    {"PUNT RTN. STATS", "PUNT RTN. LEADERS", 8, stlistcolumnsI},
    {"PASSING STATS", "PASSING LEADERS", 1, stlistcolumnsJ},
    {"OFFENSIVE STATS", "OFFENSIVE LEADERS", 9, stlistcolumnsK},
}};
const std::array<int, 8> STLIST_seasoncategories{STC_A, STC_B, STC_C, STC_E, STC_F, STC_G, STC_H, STC_I};
const std::array<int, 6> STLIST_gamecategories{STC_J, STC_B, STC_C, STC_D, STC_F, STC_G};

// Maps a position to the category shown for it. The range tests rely on the line codes running
// from POS_LT to POS_RT and the defensive codes from POS_LE to POS_SS without foreign codes
// between them. Other values give -1, which must be checked before indexing STLIST_category.
int STLIST_contractcategory(int position) {
  if (position == POS_QB) return STC_A;
  if (position == POS_HB || position == POS_FB) return STC_B;
  if (position == POS_WR || position == POS_TE) return STC_C;
  if (position >= POS_LT && position <= POS_RT) return STC_K;
  if (position >= POS_LE && position <= POS_SS) return STC_D;
  if (position == POS_K) return STC_F;
  if (position == POS_P) return STC_G;
  return -1;
}

// These numbers are team statistics, counted separately from the player statistics above: 4 is
// third downs here but completed passes there. The labels are single strings without a second
// heading line, and the extra place holds the end mark.
const std::array<StatColumn, STLIST_TEAMCOLUMNS + 1> STLIST_teamcolumns{
    stlistcnt(32, "SCORE"),
    stlistcol(STK_TIME, 11, 0, "TIME OF POSS."),
    stlistcnt(12, "FIRST DOWNS"),
    stlistcnt(1, "OFF. PASSING"),
    stlistcnt(2, "OFF. RUSHING"),
    stlistcnt(0, "TOTAL OFF."),
    stlistcnt(8, "PENALTIES"),
    stlistcnt(9, "PENALTY YDS."),
    stlistcnt(33, "SP. TEAMS YDS."),
    stlistcnt(10, "TOTAL YDS."),
    stlistcnt(4, "THIRD DOWNS"),
    stlistcnt(5, "THIRD DNS. CONV."),
    stlistpct(5, 4, "THIRD DOWN PCT."),
    stlistcnt(6, "FOURTH DOWNS"),
    stlistcnt(7, "FOURTH DNS. CONV."),
    stlistpct(7, 6, "FOURTH DOWN PCT."),
    stlistcnt(13, "2 PT. ATTEMPTS"),
    stlistcnt(14, "2 PT. CONV. MADE"),
    stlistcnt(3, "TURNOVERS"),
    stlistcnt(15, "OFF. REDZONE #"),
    stlistcnt(16, "OFF. REDZONE TDS"),
    stlistcnt(17, "OFF. REDZONE FGS"),
    stlistpct(16, 15, "OFF REDZONE TD. %"),
    stlistcnt(18, "DEF. REDZONE #"),
    stlistcnt(19, "DEF. REDZONE TDS"),
    stlistcnt(20, "DEF. REDZONE FGS"),
    stlistcol(STK_INVPERCENT, 19, 18, "DEF REDZONE TD. %"),
    stlistend(),
};

// Bits 0x0F00 belong to conference 1 and 0xF000 to conference 0; a division bit is the group's
// division 0 bit shifted by the division. Ask for one conference at a time: with bits of both
// groups set, a conference 1 team is turned away by the second test. STLF_ALLTEAMS beside a
// division bit lets in the whole of that conference, since a division mismatch does not clear an
// earlier pass.
bool STLIST_teamfilter(std::uint32_t flags, int conference, int division) {
  bool pass = (flags & STLF_ALLTEAMS) != 0;
  if (flags & 0x0F00) {
    if (conference != 1) {
      pass = false;
    } else if ((flags & STLF_CONF1) || (division >= 0 && division <= 2 && (flags & (STLF_CONF1DIV0 << division)))) {
      pass = true;
    }
  }
  if (flags & 0xF000) {
    if (conference != 0) return false;
    if ((flags & STLF_CONF0) || (division >= 0 && division <= 2 && (flags & (STLF_CONF0DIV0 << division)))) pass = true;
  }
  return pass;
}

// Numbers outside the table, such as the score (32), count as largest first.
bool STLIST_teamstatascending(int stat) {
  return stat >= 0 && stat <= 30 && kTeamAscending[static_cast<std::size_t>(stat)] != 0;
}

// Steps over the first string's terminator to the second one, so the label must hold two strings
// back to back as in the category tables: "PASS \0YDS" gives "YDS".
const char* STLIST_label2(const StatColumn& column) {
  if (!column.label) return "";
  return column.label + std::strlen(column.label) + 1;
}

// The arrays are sized to the full capacity at once and count tells how much is in use. Sizes are
// clamped to 0 to 65535, so a builder that fills by its own capacity must keep it within that
// range. The caller releases the list with STLIST_free.
StatList* STLIST_alloc(int capacity) {
  const int n = std::clamp(capacity, 0, 0xFFFF);
  auto* list = new StatList;
  list->capacity = static_cast<std::uint16_t>(n);
  list->items.assign(static_cast<std::size_t>(n), 0);
  list->values.assign(static_cast<std::size_t>(n), 0);
  return list;
}

void STLIST_free(StatList* list) { delete list; }

// The short form passes no exclusion flags and a minimum of 0. STLF_EXCLUDE would therefore reject
// each player, and STLF_MINIMUM would reject none; both need STLIST_buildex.
StatList* STLIST_build(std::uint32_t flags, int capacity, StatSource column, int team, std::uint32_t extra1) {
  return STLIST_buildex(flags, capacity, column, team, extra1, {}, 0);
}

// Gives null, with a logged error, when the flags name both kinds of list or neither, so the
// result needs a check before use. A valid request that matches nothing gives an empty list
// instead.
StatList* STLIST_buildex(std::uint32_t flags, int capacity, StatSource column, int team, std::uint32_t extra1,
                         std::span<const std::uint8_t> extra2, std::uint32_t extra3) {
  const bool players = (flags & (STLF_MATCHTEAM | STLF_LEAGUE)) != 0;
  if ((flags & STLF_TEAMS) && players) {
    errorf("STLIST_buildex - a team list and a player list asked at once (flags 0x%08X)\n", flags);
    return nullptr;
  }
  if (flags & STLF_TEAMS) return stlistteams(flags, capacity, column);
  if (players) return stlistplayers(flags, capacity, column, team, extra1, extra2, extra3);
  errorf("STLIST_buildex - no kind of list asked (flags 0x%08X)\n", flags);
  return nullptr;
}

// An exchange sort that compares each place with all later ones, so its time grows with the square
// of the count. Equal values are not swapped with each other but may still change order: 5a, 5b, 9
// sorted largest first gives 9, 5b, 5a. Another sorting method would show tied players in a
// different order.
void STLIST_sort(StatList* list, bool ascending) {
  if (!list) return;
  const std::size_t n = std::min<std::size_t>(list->count, list->items.size());
  for (std::size_t i = 0; i < n; i++)
    for (std::size_t j = i + 1; j < n; j++) {
      const bool swap = ascending ? list->values[i] > list->values[j] : list->values[i] < list->values[j];
      if (!swap) continue;
      std::swap(list->items[i], list->items[j]);
      std::swap(list->values[i], list->values[j]);
    }
}

std::int32_t STLIST_value(int item, const StatColumn& column, int team, std::uint32_t flags) {
  const bool league = !stlistmatch(flags);
  if (flags & STLF_RATING) {
    const PlayerId id = stlistitemplayer(item, flags, team);
    const PlayerRecord* found = stlistrecord(item, flags, team);
    if (!found) return 0;
    // Works on a copy because FRAN_contractinfo is handed a writable record, and the roster's own
    // record must stay as it is.
    PlayerRecord record = *found;
    if (FRAN_activerec()) FRAN_contractinfo(STAT_playerteam(id), STAT_playerslot(id), &record);
    return static_cast<std::uint16_t>(RATE_player(&record, 0, team));
  }
  const int t = stlistmatchteam(team);
  const PlayerId id = league ? static_cast<PlayerId>(item) : stlistitemplayer(item, flags, team);
  switch (column.kind) {
    case STK_COUNT:
    case STK_TIME:
      // Stat 56 is the passer rating, a packed value with its whole part in the high half; cutting
      // it to 16 bits would lose that part.
      if (league)
        return column.stat == 56 ? static_cast<std::int32_t>(STAT_seasonpasserrating(id))
                                 : stlists16(STAT_seasonstat(id, column.stat));
      return stlists16(STAT_playerstat(t, item, column.stat));
    case STK_PERCENT:
    case STK_INVPERCENT:
      return stlists16(league ? STAT_seasonpercent(id, column.stat, column.base)
                        : STAT_playerpercent(t, item, column.stat, column.base));
    case STK_AVERAGE:
      return league ? STAT_seasonaverage(id, column.stat, column.base)
                    : STAT_playeraverage(t, item, column.stat, column.base);
    case STK_FIXED:
      return column.stat;
    case STK_RATING:
      return id == PID_EMPTY ? 0 : static_cast<std::int32_t>(STAT_seasonpasserrating(id));
    default:
      return 0;
  }
}

// The high half is the whole part and the low half the tenths, both signed: 0x00040007 reads
// "4.7". A whole part of zero cannot show a sign, so 0x0000FFFD needs the separate branch to read
// "-0.3".
void STLIST_averagetext(std::int32_t value, std::span<char> text) {
  const int whole = static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16);
  const int tenths = static_cast<std::int16_t>(value & 0xFFFF);
  if (whole == 0 && tenths < 0)
    stlistput(text, "-%ld.%ld", 0, std::labs(tenths));
  else
    stlistput(text, "%ld.%ld", whole, std::labs(tenths));
}

// Takes the seconds as a signed 16-bit number; 754 reads "12:34". The remainder loses its sign so
// that -75 reads "-1:15" with a single minus.
void STLIST_timetext(int seconds, std::span<char> text) {
  const int s = static_cast<std::int16_t>(seconds);
  stlistput(text, "%ld:%02ld", s / 60, std::labs(s % 60));
}

// Works the value out again from the item, so item, team and flags must be those the list was
// built with. Kinds without a case here, such as STK_TIME, leave the text empty.
void STLIST_formatvalue(int item, const StatColumn& column, int team, std::uint32_t flags, std::span<char> text) {
  const std::int32_t v = STLIST_value(item, column, team, flags);
  switch (column.kind) {
    case STK_COUNT:
      stlistput(text, "%ld", v);
      break;
    case STK_PERCENT:
      stlistput(text, "%ld%%", v);
      break;
    case STK_AVERAGE:
    case STK_RATING:
      STLIST_averagetext(v, text);
      break;
    case STK_INVPERCENT:
      stlistput(text, "%ld%%", 100 - v);
      break;
    default:
      stlistclear(text);
      break;
  }
}

// Gives the raw figure of a match team; an STK_INVPERCENT column is not yet subtracted from 100.
std::int32_t STLIST_teamcolumnvalue(const StatColumn& column, int team) {
  if (team < 0 || team > 1) return 0;
  return stlistteamstatvalue(column, team, true);
}

void STLIST_teamstatline(const StatColumn& column, int team, std::span<char> text) {
  const bool match = STAT_mode() == 0;
  if (match && (team < 0 || team > 1)) {
    stlistclear(text);
    return;
  }
  // In statistics mode 0 the argument is match team 0 or 1; in the other modes it is a league slot
  // and has to be turned into a team number first.
  const int who = match ? team : STAT_slotteam(team);
  const std::int32_t v = stlistteamstatvalue(column, who, match);
  switch (column.kind) {
    case STK_COUNT:
    case STK_PERCENT:
      stlistput(text, "%ld", stlists16(v));
      break;
    case STK_AVERAGE:
      STLIST_averagetext(v, text);
      break;
    case STK_TIME:
      STLIST_timetext(v, text);
      break;
    case STK_INVPERCENT: {
      // Stat 18 is the base of the one inverted team column. With 5 trips and 2 touchdowns the
      // percentage is 40 and the line shows 60; without any trips the value is shown unsubtracted,
      // so an unused red zone does not read as a perfect 100.
      const std::int32_t trips = stlistteamstatvalue(stlistcnt(18, ""), who, match);
      stlistput(text, "%ld", trips != 0 ? 100 - v : v);
      break;
    }
    default:
      stlistclear(text);
      break;
  }
}

std::int16_t STLIST_teamvalue(int team, int kind) {
  if (team < 0 || team > 1) {
    errorf("STLIST_teamvalue - no match team %d\n", team);
    return 0;
  }
  const MatchTeam& m = matchteams[team];
  const PlayerRecord* records = m.records.data();
  int rating = 0;
  switch (kind) {
    case 0:
      rating = ROSTER_teamrating(records, m.info.defplaybook);
      break;
    case 1:
      rating = ROSTER_offenserating(records);
      break;
    case 2:
      rating = ROSTER_defenserating(records, m.info.defplaybook);
      break;
    case 3:
      rating = ROSTER_specialrating(records);
      break;
    default:
      return 0;
  }
  // Scales the rating by 10/13 in whole numbers and caps it at 77: 91 gives 70, 100 gives 76, and
  // 102 would give 78 but stays at 77.
  return static_cast<std::int16_t>(std::min(rating * 10 / 13, 77));
}

// The low halves of words 2 and 3 are the start and end of a range; the high halves hold other
// data and are kept. Side 0 holds the start and moves the end, any other side does the reverse:
// for 100 to 300 and length 50, side 0 gives 100 to 150 and side 1 gives 250 to 300.
void STLIST_setrange(std::array<std::int32_t, 4>& span, int length, int side) {
  std::array<std::int32_t, 4> copy = span;
  auto low16 = [](std::int32_t word, int value) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & 0xFFFF0000u) |
                                     (static_cast<std::uint32_t>(value) & 0xFFFFu));
  };
  const int start = static_cast<std::int16_t>(copy[2] & 0xFFFF);
  const int end = static_cast<std::int16_t>(copy[3] & 0xFFFF);
  if (side == 0)
    copy[3] = low16(copy[3], start + length);
  else
    copy[2] = low16(copy[2], end - length);
  span = copy;
}

// Moves by speed times the elapsed ticks, so the pace does not depend on the frame rate. It
// returns -1 once the limit is reached and 0 before that: from 95 toward 100 at speed 4 over 3
// ticks, 107 is held at 100 and -1 returned. A direction other than 0 or 1 moves nothing. The sum
// is taken in 64 bits so that it cannot overflow before the clamp.
int STLIST_scrollstep(int speed, std::int32_t& position, std::int32_t limit, int direction) {
  const std::int64_t step = static_cast<std::int64_t>(speed) * static_cast<std::int64_t>(frameticks);
  if (direction == 0) {
    const std::int64_t next = position + step;
    if (next < limit) {
      position = static_cast<std::int32_t>(next);
      return 0;
    }
    position = limit;
    return -1;
  }
  if (direction == 1) {
    const std::int64_t next = position - step;
    if (next > limit) {
      position = static_cast<std::int32_t>(next);
      return 0;
    }
    position = limit;
    return -1;
  }
  return 0;
}

// The low six bits of kind select a band, and each upper bound relies on the tests before it
// having returned: kind 18 gets past the test for 16 and takes cornerbacks, safeties and wide
// receivers. Kinds 25 and 28 to 63 accept no position.
int STLIST_positionfits(int kind, int position) {
  const int k = kind & 0x3F;
  auto in = [&](std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), position) != codes.end(); };
  if (k == 0) return position == POS_QB;
  if (k <= 2) return in({POS_HB, POS_FB});
  if (k <= 4) return in({POS_WR, POS_TE, POS_HB, POS_FB, POS_LCB, POS_RCB, POS_FS, POS_SS, POS_QB});
  if (k <= 9) return position >= POS_LT && position <= POS_RT;
  if (k <= 16) return position >= POS_LE && position <= POS_ROLB;
  if (k <= 20) return in({POS_LCB, POS_RCB, POS_FS, POS_SS, POS_WR});
  if (k <= 22) return in({POS_K, POS_P});
  if (k <= 24) return in({POS_WR, POS_HB, POS_FB, POS_LE, POS_RE, POS_FS, POS_LCB, POS_RCB, POS_SS});
  if (k == 26) return (position >= POS_QB && position <= POS_RT) || (position >= POS_LCB && position <= POS_P);
  if (k == 27) return position >= POS_LE && position <= POS_SS;
  return 0;
}

// Gives roster and created players one continuous numbering, roster first: with 1500 roster
// records, created player 3 has place 1503. Other ids have no place and give -1.
int STLIST_excludeindex(PlayerId id) {
  const auto players = static_cast<int>(ROSTER_recordcount());
  if (id < players) return id;
  if ((id & PID_CREATED) && (id & 0x7FFF) < STATB_CREATED) return players + (id & 0x7FFF);
  errorf("STLIST_excludeindex - player %u has no place among %d players and %d created\n", id, players,
         STATB_CREATED);
  return -1;
}

// Items are indexes into the records passed in, not player ids, so the list is meaningful just
// with that same span. Position 255 takes all positions. A set mask bit leaves its record out,
// lowest bit first: record 10 is bit 2 of byte 1. Records past the end of the mask are kept.
StatList* STLIST_buildrated(std::span<const PlayerRecord> records, int column, int position,
                            std::span<const std::uint8_t> mask) {
  StatList* list = STLIST_alloc(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size() && i < list->capacity; i++) {
    if (i > 0 && i % 100 == 0) stlistrunframe();
    if (position != 255 && records[i].position != position) continue;
    const std::size_t byte = i / 8;
    if (byte < mask.size() && (mask[byte] >> (i % 8)) & 1) continue;
    list->items[list->count] = static_cast<std::int32_t>(i);
    list->values[list->count] = RATE_player(records.data(), static_cast<int>(i), column);
    list->count++;
  }
  STLIST_sort(list, false);
  return list;
}

// Stores the value low byte first in bytes 15 and 16, so 0x1234 becomes 0x34, 0x12. Writing single
// bytes avoids an unaligned 16-bit store at an odd offset, and the size test covers the last byte
// touched.
void STLIST_setu16(std::span<std::uint8_t> record, std::uint16_t value) {
  if (record.size() < 17) {
    errorf("STLIST_setu16 - a record of %zu bytes\n", record.size());
    return;
  }
  record[15] = static_cast<std::uint8_t>(value & 0xFF);
  record[16] = static_cast<std::uint8_t>(value >> 8);
}

namespace {
// Cuts the text to N - 1 characters and terminates it; a null source gives an empty string.
template <std::size_t N>
void stlistcopy(std::array<char, N>& to, const char* from) {
  std::snprintf(to.data(), N, "%s", from ? from : "");
}

const char* stlistnickname(int team) {
  const TeamInfo* info = stlistteaminfo(team);
  return info ? info->shortname.data() : "";
}
}  // namespace

void STLIST_ratingline(const PlayerRecord& record, std::span<const int, STLIST_LINEVALUES> columns, StatListLine& line) {
  line = StatListLine{};
  // The record's name can fill all 12 bytes without a terminator; the thirteenth, zeroed byte
  // supplies it.
  std::array<char, 13> name{};
  std::memcpy(name.data(), record.name.data(), 12);
  stlistcopy(line.name, name.data());
  std::snprintf(line.jersey.data(), line.jersey.size(), "%d", record.jersey);
  stlistcopy(line.position, REC_positionname(record.position & 0x3F));
  for (std::size_t i = 0; i < columns.size(); i++) {
    int v = RATE_positionscore(&record, 0, columns[i]);
    // Brings a score on a 253 scale to 0 to 100, so 253 gives 100 and 200 gives 79. The weight is
    // a real measure and is shown as it is.
    if (columns[i] != COL_WGT) v = v * 100 / 253;
    std::snprintf(line.values[i].data(), line.values[i].size(), "%d", v);
  }
}

// The name here is the team's, not the player's. The line is cleared before the team is checked,
// so a bad team number leaves it blank instead of showing the previous player's figures.
void STLIST_gameline(int team, int slot, const StatColumn& first, const StatColumn& second, StatListLine& line) {
  line = StatListLine{};
  if (team < 0 || team > 1) return;
  stlistcopy(line.name, matchteams[team].info.shortname.data());
  STLIST_formatvalue(slot, first, team, STLF_MATCHTEAM, line.values[0]);
  STLIST_formatvalue(slot, second, team, STLF_MATCHTEAM, line.values[1]);
}

// Team 255, a player on no team, has no short name to look up and gets a fixed text. The team
// argument of 0 is a filler, since league values are found by player id.
void STLIST_seasonline(PlayerId player, const StatColumn& first, const StatColumn& second, StatListLine& line) {
  line = StatListLine{};
  const int team = STAT_playerteam(player);
  stlistcopy(line.name, team == 255 ? "FRAGT" : stlistnickname(team));
  STLIST_formatvalue(player, first, 0, STLF_LEAGUE, line.values[0]);
  STLIST_formatvalue(player, second, 0, STLF_LEAGUE, line.values[1]);
}

// Hands back the previous hook so the caller can put it back afterwards; setting null turns the
// calls off.
StatListFrame STLIST_setframe(StatListFrame frame) {
  const StatListFrame old = stlistframe;
  stlistframe = frame;
  return old;
}
