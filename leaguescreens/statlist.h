// Sorted statistics lists: the list type every league list screen reads
// (statistics leaders, team statistics, standings, rosters by a rating,
// draft and free-agent pools, depth-chart pickers), the column descriptors
// that say which value a column shows, the player and team filters, the
// value rules, the exchange sort and the texts of the values. Usable from
// any subsystem at or above this folder; it draws nothing.
//
// Settled choices:
// - A player list scans every item that passes its filter. When more pass
//   than the list holds, the capacity best by the list's sort order are
//   kept (ties: the earlier scanned first); a list that fits is filled and
//   sorted exactly as if the scan had stopped at the capacity.
// - STLF_EXCLUDE reads its byte array (extra2) at a dense index of the
//   player (STLIST_excludeindex): a roster id below the roster's player
//   count is its own index, a created player 0x8000 | n sits at player
//   count + n. Any other id, or an index past the array, fails the filter
//   with a diagnostic. The fantasy draft's drafted flags use the same index.
// - A call that asks for a team list and a player list at once
//   (STLF_TEAMS with STLF_MATCHTEAM or STLF_LEAGUE) is refused with a
//   diagnostic (null list): one of the two lists would be lost.
// - ANYSTAT's extra1 is an index into STLIST_category (0 = A .. 10 = K);
//   an index outside it passes nobody.
// - The list and its arrays are ordinary C++ memory owned by the caller
//   and released by STLIST_free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "league/records.h"

// ---- Columns -------------------------------------------------------------------
enum StatColumnKind : std::uint8_t {
  STK_COUNT = 0, STK_PERCENT = 1, STK_AVERAGE = 2, STK_TIME = 3, STK_FIXED = 4, STK_RATING = 5,
  STK_INVPERCENT = 6, STK_END = 255,
};

// One column of a statistics table. label: two zero-terminated heading
// lines stored back to back (the team comparison's labels are one line).
struct StatColumn {
  std::uint8_t kind = STK_END;
  std::uint8_t stat = 0;   // player statistic 0-56, team statistic 0-33, or kind 4's value
  std::uint8_t base = 0;   // the divisor statistic of kinds 1, 2 and 6
  std::int8_t order = 0;   // player lists: 0 largest first, else smallest first
  const char* label = "";
};
// The second heading line of a column ("" when there is none).
const char* STLIST_label2(const StatColumn& column);

inline constexpr int STLIST_CATEGORYCOLUMNS = 32;
struct StatCategory {
  const char* title = "";
  const char* leaders = "";
  std::uint16_t group = 0;  // 1 passing .. 9 offensive line
  std::array<StatColumn, STLIST_CATEGORYCOLUMNS> columns{};
};

// The categories A-K in that order, and the sequences the screens use.
inline constexpr int STLIST_CATEGORIES = 11;
enum StatCategoryIndex : int {
  STC_A, STC_B, STC_C, STC_D, STC_E, STC_F, STC_G, STC_H, STC_I, STC_J, STC_K,
};
extern const std::array<StatCategory, STLIST_CATEGORIES> STLIST_category;
extern const std::array<int, 8> STLIST_seasoncategories;  // A B C E F G H I
extern const std::array<int, 6> STLIST_gamecategories;    // J B C D F G
// The category of contract negotiation for a position code (0-22); -1 for
// any other code.
int STLIST_contractcategory(int position);
// The team comparison: 27 columns and the end entry.
inline constexpr int STLIST_TEAMCOLUMNS = 27;
extern const std::array<StatColumn, STLIST_TEAMCOLUMNS + 1> STLIST_teamcolumns;

// ---- Flags ---------------------------------------------------------------------
inline constexpr std::uint32_t STLF_TEAMS = 0x00000001;
inline constexpr std::uint32_t STLF_MATCHTEAM = 0x00000002;
inline constexpr std::uint32_t STLF_LEAGUE = 0x00000004;
inline constexpr std::uint32_t STLF_ALLTEAMS = 0x00000010;
inline constexpr std::uint32_t STLF_CONF1 = 0x00000100;
inline constexpr std::uint32_t STLF_CONF1DIV0 = 0x00000200;
inline constexpr std::uint32_t STLF_CONF1DIV1 = 0x00000400;
inline constexpr std::uint32_t STLF_CONF1DIV2 = 0x00000800;
inline constexpr std::uint32_t STLF_CONF0 = 0x00001000;
inline constexpr std::uint32_t STLF_CONF0DIV0 = 0x00002000;
inline constexpr std::uint32_t STLF_CONF0DIV1 = 0x00004000;
inline constexpr std::uint32_t STLF_CONF0DIV2 = 0x00008000;
inline constexpr std::uint32_t STLF_ANYSTAT = 0x00020000;
inline constexpr std::uint32_t STLF_BYPOSITION = 0x00040000;
inline constexpr std::uint32_t STLF_POSITION = 0x00080000;
inline constexpr std::uint32_t STLF_RATING = 0x00100000;
inline constexpr std::uint32_t STLF_HEALTHY = 0x00200000;
inline constexpr std::uint32_t STLF_FITS = 0x00400000;
inline constexpr std::uint32_t STLF_OFFENSE = 0x00800000;
inline constexpr std::uint32_t STLF_DEFENSE = 0x01000000;
inline constexpr std::uint32_t STLF_TEAMSTAT = 0x02000000;
inline constexpr std::uint32_t STLF_FREEAGENTS = 0x04000000;
inline constexpr std::uint32_t STLF_EXCLUDE = 0x08000000;
inline constexpr std::uint32_t STLF_POSITION2 = 0x10000000;
inline constexpr std::uint32_t STLF_ORDER = 0x20000000;
inline constexpr std::uint32_t STLF_MINIMUM = 0x40000000;

// Standings columns of team lists without STLF_TEAMSTAT.
enum StandingsColumn : int {
  STS_NET = 0,      // wins - losses + ties / 2 (halved toward zero)
  STS_LOSSES = 1,
  STS_TIES = 2,
  STS_FOR = 3,      // points scored
  STS_AGAINST = 4,  // points allowed
};

// The team filter of the flags for a team's conference and division bytes
// (-1: a team without a record, which only STLF_ALLTEAMS passes).
bool STLIST_teamfilter(std::uint32_t flags, int conference, int division);
// Whether team lists of a team statistic (0-30) sort smallest first.
bool STLIST_teamstatascending(int stat);

// ---- The list ------------------------------------------------------------------
struct StatList {
  std::uint16_t capacity = 0;
  std::uint16_t count = 0;
  std::vector<std::int32_t> items;   // roster slot 0-54, PlayerId or league slot 0-29
  std::vector<std::int32_t> values;  // the sort value of the item in the same position
};

// What a list's values come from: a column of statistics, or (team lists
// without STLF_TEAMSTAT) a standings column.
struct StatSource {
  const StatColumn* column = nullptr;
  int standing = 0;
  StatSource(const StatColumn* c) : column(c) {}  // NOLINT: a column is the usual source
  StatSource(const StatColumn& c) : column(&c) {}  // NOLINT
  static StatSource standings(int n) {
    StatSource s(nullptr);
    s.standing = n;
    return s;
  }
};

StatList* STLIST_alloc(int capacity);
void STLIST_free(StatList* list);
// team: the match team (0 home, 1 away) of STLF_MATCHTEAM lists; the rating
// column of STLF_RATING (255 the overall). capacity: the list's size, and
// for team lists the number of league slots scanned (at most 30).
StatList* STLIST_build(std::uint32_t flags, int capacity, StatSource column, int team, std::uint32_t extra1);
StatList* STLIST_buildex(std::uint32_t flags, int capacity, StatSource column, int team, std::uint32_t extra1,
                         std::span<const std::uint8_t> extra2, std::uint32_t extra3);
// The exchange sort: equal values are never swapped with each other.
void STLIST_sort(StatList* list, bool ascending);

std::int32_t STLIST_value(int item, const StatColumn& column, int team, std::uint32_t flags);
// The text of STLIST_value by the column's kind (player lists).
void STLIST_formatvalue(int item, const StatColumn& column, int team, std::uint32_t flags, std::span<char> text);
// One team's entry of the team comparison: team is the match team in
// statistics mode 0, the league slot otherwise.
void STLIST_teamstatline(const StatColumn& column, int team, std::span<char> text);
std::int32_t STLIST_teamcolumnvalue(const StatColumn& column, int team);
// Seconds as minutes, ":" and two-digit seconds.
void STLIST_timetext(int seconds, std::span<char> text);
// A packed average (whole part high, tenths low, both signed) as text.
void STLIST_averagetext(std::int32_t value, std::span<char> text);
// A match team's rating as a bar length (x 10 / 13, at most 77); kinds 0
// team, 1 offence, 2 defence, 3 special teams, others 0.
std::int16_t STLIST_teamvalue(int team, int kind);

// A bar's span record: words 2 and 3 are its start and end (low 16 bits
// written). Side 0 sets end = start + length, others start = end - length.
void STLIST_setrange(std::array<std::int32_t, 4>& span, int length, int side);
// Moves position toward limit by speed x frameticks (direction 0 up, 1
// down): 0 while short of the limit, -1 (position = limit) on reaching it;
// other directions change nothing and give 0.
int STLIST_scrollstep(int speed, std::int32_t& position, std::int32_t limit, int direction);
// Whether a position code fits a lineup slot kind (low 6 bits used).
int STLIST_positionfits(int kind, int position);
// The dense index of a player for the exclusion and drafted-flag arrays;
// -1 (with a diagnostic) for an id that has none.
int STLIST_excludeindex(PlayerId id);

// Lists over an array of player records: record i passes when its position
// byte equals position (255 any) and bit i of mask is clear (a record past
// the mask's bytes counts as clear); value RATE_player; largest first.
StatList* STLIST_buildrated(std::span<const PlayerRecord> records, int column, int position,
                            std::span<const std::uint8_t> mask);
// Writes a 16-bit value little-endian into bytes 15 and 16 of a player
// record image.
void STLIST_setu16(std::span<std::uint8_t> record, std::uint16_t value);

// The texts of one list row.
inline constexpr int STLIST_LINEVALUES = 5;
struct StatListLine {
  std::array<char, 24> name{};      // player name, or the team nickname ("FRAGT": no team)
  std::array<char, 4> jersey{};
  std::array<char, 6> position{};
  std::array<std::array<char, 12>, STLIST_LINEVALUES> values{};
};
// A rated list's row: name, jersey number and position name of the record,
// then five rating columns (RATE_positionscore), each but WGT scaled
// x 100 / 253.
void STLIST_ratingline(const PlayerRecord& record, std::span<const int, STLIST_LINEVALUES> columns, StatListLine& line);
// A match team slot's row: the team's nickname and two column values.
void STLIST_gameline(int team, int slot, const StatColumn& first, const StatColumn& second, StatListLine& line);
// A league player's row: his team's nickname ("FRAGT" without a team) and
// two season column values.
void STLIST_seasonline(PlayerId player, const StatColumn& first, const StatColumn& second, StatListLine& line);

// Long scans run one frame of the screens every 100 items (the game's
// PRE_frame); tests may put a routine of their own (null: none) and get
// the previous one back.
using StatListFrame = void (*)();
StatListFrame STLIST_setframe(StatListFrame frame);
