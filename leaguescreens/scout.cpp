/*
 * Turns depth-chart ratings and statistics into the numbers and texts of the scouting report.
 * Constant row tables say which statistics a row needs and how they combine; SCOUT_valuetext reads
 * a row and hands it to the formatter for its kind. Ratings and statistics arrive through
 * callbacks, so the code here keeps no state and knows neither teams nor screens. SCOUT_rowcount
 * must agree with the tables, because it tells the grid how many rows to ask for.
 */
#include "leaguescreens/scout.h"

#include <algorithm>
#include <cstdio>

#include "core/safediv.h"
#include "league/records.h"
#include "league/stats.h"

const std::array<const char*, SCOUT_UNITS> SCOUT_unitlabels{
    "QUARTERBACK", "RUNNING BACKS", "WIDE RECEIVERS", "OFFENSIVE LINE",
    "DEFENSIVE LINE", "LINEBACKERS", "SECONDARY", "SPECIAL TEAMS",
};

// The two numbers in a row are statistic codes passed to the callback. RUSHING prints 21 and 2
// side by side, while RUSH AVG divides 2 by 21, hence the swapped order. Kinds that need one
// statistic leave the second at 0.
const std::array<ScoutRow, SCOUT_TEAMROWS> SCOUT_teamrows{{
    {"FIRST DOWNS", SCK_VALUE, 12, 0, 0},
    {"TOTAL YARDS", SCK_VALUE, 0, 0, 0},
    {"RUSHING", SCK_PAIR, 21, 2, SCO_MINUS},
    {"RUSH AVG", SCK_RATIO, 2, 21, SCO_SLASH},
    {"PASSING", SCK_PAIR, 22, 1, SCO_MINUS},
    {"PASS AVG", SCK_RATIO, 1, 22, SCO_SLASH},
    {"3RD DOWNS", SCK_PAIR, 5, 4, SCO_SLASH},
    {"4TH DOWNS", SCK_PAIR, 7, 6, SCO_SLASH},
    {"TIME OF POSS", SCK_TIME, 11, 0, 0},
    {"PENALTIES", SCK_PAIR, 8, 9, SCO_MINUS},
    {"TURNOVERS", SCK_VALUE, 3, 0, 0},
}};

const std::array<const char*, SCOUT_GROUPS> SCOUT_groupnames{"QB", "RB", "WR", "DEF"};

namespace {

// These codes number a player's season statistics, not a team's: 5 is the passing yards here but
// the first third-down figure in SCOUT_teamrows. The RATING row has no codes of its own because
// SCOUT_valuetext reads 3 to 7 for it.
constexpr ScoutRow kScoutQbRows[] = {
    {"YARDS", SCK_VALUE, 5, 0, 0},     {"CMP/ATT", SCK_PAIR, 4, 3, SCO_SLASH}, {"COMP %", SCK_RATIO, 4, 3, SCO_PERCENT},
    {"AVERAGE", SCK_RATIO, 5, 3, SCO_SLASH}, {"TDS", SCK_VALUE, 6, 0, 0},     {"INTS", SCK_VALUE, 7, 0, 0},
    {"RATIO", SCK_RATIO, 6, 7, SCO_SLASH},   {"RATING", SCK_RATING, 0, 0, 0},
};
constexpr ScoutRow kScoutRbRows[] = {
    {"RUSHING", SCK_PAIR, 9, 10, SCO_MINUS},    {"AVERAGE", SCK_RATIO, 10, 9, SCO_SLASH}, {"RUSH TDS", SCK_VALUE, 11, 0, 0},
    {"RECEIVING", SCK_PAIR, 13, 14, SCO_MINUS}, {"AVERAGE", SCK_RATIO, 14, 13, SCO_SLASH},
    {"REC TDS", SCK_VALUE, 15, 0, 0},           {"FUMBLES", SCK_VALUE, 12, 0, 0},
};
constexpr ScoutRow kScoutWrRows[] = {
    {"RECEIVING", SCK_PAIR, 13, 14, SCO_MINUS}, {"AVERAGE", SCK_RATIO, 14, 13, SCO_SLASH},
    {"AFTER CATCH", SCK_VALUE, 16, 0, 0},       {"AVG AFTER", SCK_RATIO, 16, 13, SCO_SLASH},
    {"REC TDS", SCK_VALUE, 15, 0, 0},           {"DROPS", SCK_VALUE, 17, 0, 0},
    {"FUMBLES", SCK_VALUE, 12, 0, 0},
};
constexpr ScoutRow kScoutDefRows[] = {
    {"TACKLES", SCK_VALUE, 19, 0, 0},     {"SACKS", SCK_VALUE, 20, 0, 0},
    {"HURRIES", SCK_VALUE, 21, 0, 0},     {"KNOCKDOWNS", SCK_VALUE, 22, 0, 0},
    {"FORCED FUMB", SCK_VALUE, 27, 0, 0}, {"RECOVERED FUMB", SCK_VALUE, 28, 0, 0},
    {"INT", SCK_VALUE, 23, 0, 0},         {"INT TDS", SCK_VALUE, 25, 0, 0},
};

}  // namespace

std::span<const ScoutRow> SCOUT_grouprows(int group) {
  switch (group) {
    case 0: return kScoutQbRows;
    case 1: return kScoutRbRows;
    case 2: return kScoutWrRows;
    case 3: return kScoutDefRows;
    default: return {};
  }
}

const char* SCOUT_operator(int code) {
  static constexpr const char* kOps[4] = {" + ", " - ", " / ", " % "};
  return code >= 0 && code < 4 ? kOps[code] : "";
}

std::string SCOUT_ratiotext(int a, int b, bool percent) {
  if (b == 0) return "N / A";
  // Scaling by 100 before dividing keeps the tenths of a percentage: 2 of 3 gives 200 / 3, so 66
  // whole, remainder 2, then 20 / 3 = 6 tenths, shown as "66.6%". The tenths are cut off, not
  // rounded.
  const std::int32_t n = percent ? 100 * a : a;
  const std::int32_t whole = SAFE_div(n, b);
  // The absolute value keeps a negative remainder from putting a second minus sign after the
  // point.
  const std::int32_t tenths = std::abs(SAFE_div(SAFE_mod(n, b) * 10, b));
  char text[32];
  std::snprintf(text, sizeof text, percent ? "%ld.%ld%%" : "%ld.%ld", static_cast<long>(whole),
                static_cast<long>(tenths));
  return text;
}

std::string SCOUT_timetext(int seconds) {
  const long s = std::max(seconds, 0);
  char text[24];
  // The seconds are padded to two digits, so 125 seconds read "2:05".
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

std::string SCOUT_valuetext(const ScoutRow& row, const ScoutStat& stat) {
  char text[48];
  switch (row.kind) {
    case SCK_VALUE: return std::to_string(stat(row.first));
    case SCK_PAIR:
      std::snprintf(text, sizeof text, "%d%s%d", stat(row.first), SCOUT_operator(row.op), stat(row.second));
      return text;
    // For a ratio the operator only chooses between percentage and plain quotient; it is not
    // printed.
    case SCK_RATIO: return SCOUT_ratiotext(stat(row.first), stat(row.second), row.op == SCO_PERCENT);
    case SCK_RATING: {
      const std::uint32_t r = STAT_passerrating(stat(3), stat(4), stat(5), stat(6), stat(7));
      // The rating comes packed, whole part in the high 16 bits and decimals in the low 16. The
      // low half is printed as a plain number, not as a binary fraction: 0x00550003 reads "85.3".
      std::snprintf(text, sizeof text, "%ld.%ld", static_cast<long>(r >> 16), static_cast<long>(r & 0xFFFF));
      return text;
    }
    case SCK_TIME: return SCOUT_timetext(stat(row.first));
    default: return {};
  }
}

int SCOUT_startersum(const ScoutStarter& starter, int side, int row, int position, int count) {
  int sum = 0;
  for (int order = count - 1; order >= 0; order--) sum += starter(side, row, position, order);
  return sum;
}

std::array<int, SCOUT_UNITS> SCOUT_unitratings(const ScoutStarter& s, int defplaybook, int special) {
  std::array<int, SCOUT_UNITS> r{};
  r[0] = SCOUT_startersum(s, 0, 0, POS_QB, 1);
  // The halfback weighs three times the fullback: 80 and 60 give (240 + 60) / 4 = 75. Like the
  // other averages here, the division drops the fraction.
  r[1] = (3 * SCOUT_startersum(s, 0, 0, POS_HB, 1) + SCOUT_startersum(s, 0, 0, POS_FB, 1)) / 4;
  // The three receivers are looked up in depth-chart row 1 but the tight end in row 0; each counts
  // a quarter.
  r[2] = (SCOUT_startersum(s, 0, 1, POS_WR, 3) + SCOUT_startersum(s, 0, 0, POS_TE, 1)) / 4;
  r[3] = (SCOUT_startersum(s, 0, 0, POS_C, 1) + SCOUT_startersum(s, 0, 0, POS_LG, 1) +
          SCOUT_startersum(s, 0, 0, POS_LT, 1) + SCOUT_startersum(s, 0, 0, POS_RG, 1) +
          SCOUT_startersum(s, 0, 0, POS_RT, 1)) / 5;
  // Both ends and these three linebackers count under either playbook, so they are summed once.
  // Despite its name, outside also includes the left inside linebacker.
  const int ends = SCOUT_startersum(s, 1, 0, POS_RE, 1) + SCOUT_startersum(s, 1, 0, POS_LE, 1);
  const int outside = SCOUT_startersum(s, 1, 0, POS_LOLB, 1) + SCOUT_startersum(s, 1, 0, POS_LILB, 1) +
                      SCOUT_startersum(s, 1, 0, POS_ROLB, 1);
  // Playbook 0 is rated with four linemen and three linebackers; any other with three linemen and
  // four linebackers. The divisors follow those counts, and the fourth linebacker is looked up in
  // row 1.
  if (defplaybook == 0) {
    r[4] = (ends + SCOUT_startersum(s, 1, 0, POS_DT, 2)) / 4;
    r[5] = outside / 3;
  } else {
    r[4] = (ends + SCOUT_startersum(s, 1, 0, POS_DT, 1)) / 3;
    r[5] = (outside + SCOUT_startersum(s, 1, 1, POS_RILB, 1)) / 4;
  }
  r[6] = (SCOUT_startersum(s, 1, 0, POS_RCB, 1) + SCOUT_startersum(s, 1, 0, POS_LCB, 1) +
          SCOUT_startersum(s, 1, 0, POS_SS, 1) + SCOUT_startersum(s, 1, 0, POS_FS, 1)) / 4;
  r[7] = special;
  return r;
}

bool SCOUT_ingroup(int group, std::uint8_t position) {
  switch (group) {
    case 0: return position == POS_QB;
    case 1: return position == POS_HB || position == POS_FB;
    case 2: return position == POS_WR || position == POS_TE;
    // The range test relies on the defensive position codes lying together from POS_LE to POS_SS.
    case 3: return position >= POS_LE && position <= POS_SS;
    default: return false;
  }
}

int SCOUT_groupsum(std::span<const std::uint8_t> positions, std::span<const std::uint16_t> ids, int group,
                   int statistic, const std::function<int(std::uint16_t, int)>& seasonstat) {
  int sum = 0;
  // Position and id of a slot are paired by index, so both spans must be in the same slot order;
  // the shorter one sets the limit.
  const std::size_t n = std::min(positions.size(), ids.size());
  for (std::size_t i = 0; i < n; i++)
    if (ids[i] != PID_EMPTY && SCOUT_ingroup(group, positions[i])) sum += seasonstat(ids[i], statistic);
  return sum;
}

int SCOUT_rowcount(int view, int choice) {
  // The choice is a group in the POSITION view and a matchup in the TEAM view. An unknown group
  // has no rows.
  if (view == SCV_POSITION) return static_cast<int>(SCOUT_grouprows(choice).size());
  return choice == SCM_STATS ? SCOUT_TEAMROWS : SCOUT_UNITS;
}
