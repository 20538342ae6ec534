// The scouting report's rules, apart from drawing: the unit ratings of a
// team's depth chart, the position groups and their sums, the row tables
// of the team and group statistics, and the value texts of their rows.
//
// Settled choices:
// - A depth-chart starter that is missing (ROSTER_findbypos answers -1)
//   contributes 0 to his unit's rating; the divisor stays the unit's.
// - A player whose position byte carries a returner mark is in no group:
//   the byte is compared whole with the group's position codes.
// - A ratio whose divisor is 0 reads "N / A"; a time below 0 reads as 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Row kinds and operators of the statistics tables.
enum ScoutKind : std::uint8_t { SCK_VALUE, SCK_PAIR, SCK_RATIO, SCK_RATING, SCK_TIME };
enum ScoutOperator : std::uint8_t { SCO_PLUS, SCO_MINUS, SCO_SLASH, SCO_PERCENT };
struct ScoutRow {
  const char* label;
  std::uint8_t kind;
  std::uint8_t first;
  std::uint8_t second;
  std::uint8_t op;
};

inline constexpr int SCOUT_UNITS = 8;
inline constexpr int SCOUT_TEAMROWS = 11;
inline constexpr int SCOUT_GROUPS = 4;  // QB, RB, WR, DEF
inline constexpr int SCOUT_VISIBLEROWS = 8;
enum ScoutView : std::uint16_t { SCV_TEAM, SCV_POSITION };
enum ScoutMatchup : std::uint16_t { SCM_RATINGS, SCM_STATS };

extern const std::array<const char*, SCOUT_UNITS> SCOUT_unitlabels;
extern const std::array<ScoutRow, SCOUT_TEAMROWS> SCOUT_teamrows;
extern const std::array<const char*, SCOUT_GROUPS> SCOUT_groupnames;
// The rows of a group (0-3) and their count (8, 7, 7, 8).
std::span<const ScoutRow> SCOUT_grouprows(int group);

// " + ", " - ", " / ", " % " for 0-3; "" else.
const char* SCOUT_operator(int code);
// A row's value text; `stat` answers a statistic of the row's side (a
// group sum in the POSITION view, a team statistic in the TEAM view).
using ScoutStat = std::function<int(int statistic)>;
std::string SCOUT_valuetext(const ScoutRow& row, const ScoutStat& stat);
// The ratio text of a / b: "N / A" for b = 0, else "%ld.%ld" of the
// quotient (x 100 and "%" after it for the percent operator).
std::string SCOUT_ratiotext(int a, int b, bool percent);
// "%ld:%02ld" of seconds.
std::string SCOUT_timetext(int seconds);

// A starter's rating percent by side (0 offence, 1 defence), depth-chart
// row, position code and order; 0 for a missing starter.
using ScoutStarter = std::function<int(int side, int row, int position, int order)>;
// The sum of `count` starters of a position (orders count - 1 down to 0).
int SCOUT_startersum(const ScoutStarter& starter, int side, int row, int position, int count);
// The eight unit ratings, in the order of SCOUT_unitlabels; `special` is
// the special-teams rating of the 55 records.
std::array<int, SCOUT_UNITS> SCOUT_unitratings(const ScoutStarter& starter, int defplaybook, int special);

// Whether a position byte (compared whole) belongs to a group.
bool SCOUT_ingroup(int group, std::uint8_t position);
// The sum of a season statistic over a roster's players of a group; the
// spans are the 55 position bytes and the 55 player ids.
int SCOUT_groupsum(std::span<const std::uint8_t> positions, std::span<const std::uint16_t> ids, int group,
                   int statistic, const std::function<int(std::uint16_t id, int statistic)>& seasonstat);
// The grid's row count of a view and choice; whether it fits the visible
// rows (the grid's fit flag).
int SCOUT_rowcount(int view, int choice);
inline constexpr bool SCOUT_fits(int rows) { return rows <= SCOUT_VISIBLEROWS; }
