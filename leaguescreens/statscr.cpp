/*
 * Supplies the statistics screens with their option lists, sorted lists, cell texts and side
 * panels. A grouping or a category and sort column becomes flags and a StatColumn, from which
 * STLIST_build or STLIST_buildex makes a list the caller releases with STLIST_free. The column
 * functions then turn one row and column of that list into text, and the panel functions describe
 * a single player or team. Team player lists hold slots of matchteams[0], so that shared entry
 * must keep the same team for as long as such a list is shown.
 */
#include "leaguescreens/statscr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "league/matchteam.h"
#include "league/records.h"
#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "render/2d/presenthelp.h"

namespace {

// Narrows the int arguments to the byte fields of StatColumn so the table below stays readable.
// The order field keeps its default 0, which has meaning for player lists only.
constexpr StatColumn statscrcol(int kind, int stat, int base, const char* label) {
  StatColumn c;
  c.kind = static_cast<std::uint8_t>(kind);
  c.stat = static_cast<std::uint8_t>(stat);
  c.base = static_cast<std::uint8_t>(base);
  c.label = label;
  return c;
}
constexpr StatColumn statscrcnt(int stat, const char* label) { return statscrcol(STK_COUNT, stat, 0, label); }

// Text too long for the span is cut and still terminated, and a null string gives an empty text.
// The check for an empty span leaves no byte to write to.
void statscrput(std::span<char> text, const char* s) {
  if (!text.empty()) std::snprintf(text.data(), text.size(), "%s", s ? s : "");
}

// Called first by the column functions, so that each early return leaves an empty text instead of
// the buffer's previous contents.
void statscrclear(std::span<char> text) {
  if (!text.empty()) text[0] = 0;
}

// The name is a fixed array that may fill up without a terminator, so the length is bounded by the
// array size.
std::string statscrname(const PlayerRecord& r) {
  return std::string(r.name.data(), strnlen(r.name.data(), r.name.size()));
}

}  // namespace

// The order is relied on elsewhere: STATSCR_divisiongrouping computes indexes into this table,
// with conference 1's divisions starting at 3 and conference 0's at 6.
const std::array<StatGrouping, STATSCR_SEASONGROUPINGS> STATSCR_seasongroupings{{
    {"ZGR", STLF_ALLTEAMS},
    {"ATC", STLF_CONF1},
    {"NTC", STLF_CONF0},
    {"ATC EAST", STLF_CONF1DIV0},
    {"ATC CENTRAL", STLF_CONF1DIV1},
    {"ATC WEST", STLF_CONF1DIV2},
    {"NTC EAST", STLF_CONF0DIV0},
    {"NTC CENTRAL", STLF_CONF0DIV1},
    {"NTC WEST", STLF_CONF0DIV2},
}};

const std::array<const char*, STATSCR_CATEGORIES> STATSCR_categorylabels{
    "PASSING", "RUSHING", "RECEIVING", "DEFENSIVE", "KICKING", "PUNTING", "KICK RTN.", "PUNT RTN.",
};

int STATSCR_groupingcount(int mode) { return mode == 2 || mode == 4 ? 1 : STATSCR_SEASONGROUPINGS; }

const char* STATSCR_groupinglabel(int mode, int grouping) {
  if (grouping < 0 || grouping >= STATSCR_groupingcount(mode)) return "";
  if (mode == 2) return "TOURNEY";
  if (mode == 4) return "FANTASY LG.";
  return STATSCR_seasongroupings[static_cast<std::size_t>(grouping)].label;
}

// Modes 2 and 4 have the single grouping 0, which covers all teams. An index out of range gives no
// flags.
std::uint32_t STATSCR_groupingflags(int mode, int grouping) {
  if (grouping < 0 || grouping >= STATSCR_groupingcount(mode)) return 0;
  if (mode == 2 || mode == 4) return STLF_ALLTEAMS;
  return STATSCR_seasongroupings[static_cast<std::size_t>(grouping)].flags;
}

// Example: conference 0, division 2 gives 6 + 2 = 8, the NTC WEST row. An unknown conference or
// division falls back to 0, the whole league.
int STATSCR_divisiongrouping(int conference, int division) {
  if (division < 0 || division > 2) return 0;
  if (conference == 1) return 3 + division;
  if (conference == 0) return 6 + division;
  return 0;
}

namespace {

// Run this after the labels are complete. The entries point at the characters of the label strings
// and the list points at the entries, so changing the labels afterwards, or copying the options,
// leaves pointers that do not belong to the new state.
void statscrfinish(StatScrOptions& options) {
  options.entries.clear();
  for (const std::string& l : options.labels) options.entries.push_back(OptionEntry{l.c_str(), nullptr});
  // The list's count is one byte, so entries past 255 are not offered.
  options.list.count = static_cast<std::uint8_t>(std::min<std::size_t>(options.entries.size(), 255));
  options.list.current = 0;
  options.list.entries = options.entries.data();
}

}  // namespace

// Groupings come first and teams after them, so a choice at or above options.groupings is team
// number choice - groupings. That number indexes leagueteams.teams in modes 2 and 4, and the
// SEAS_orderteamname order otherwise.
void STATSCR_teamoptions(int mode, StatScrOptions& options) {
  options.labels.clear();
  options.groupings = STATSCR_groupingcount(mode);
  for (int g = 0; g < options.groupings; g++) options.labels.emplace_back(STATSCR_groupinglabel(mode, g));
  if (mode == 2 || mode == 4) {
    const int n = std::min<int>(leagueteams.count, static_cast<int>(leagueteams.teams.size()));
    for (int i = 0; i < n; i++) options.labels.emplace_back(SEAS_teamname(leagueteams.teams[static_cast<std::size_t>(i)]));
  } else {
    for (int i = 0; i < SEAS_TEAMS; i++) options.labels.emplace_back(SEAS_orderteamname(i));
  }
  statscrfinish(options);
}

// The heading lines are joined with no separator; the space comes from the end of the first line,
// as in "TOTAL " and "YARDS".
std::string STATSCR_joinedlabel(const StatColumn& column) {
  if (!column.label) return "";
  return std::string(column.label) + STLIST_label2(column);
}

// With groupings at 0, the index of an entry is directly the sort column number.
void STATSCR_sortoptions(std::span<const StatColumn> columns, StatScrOptions& options) {
  options.labels.clear();
  options.groupings = 0;
  for (const StatColumn& c : columns) options.labels.push_back(STATSCR_joinedlabel(c));
  statscrfinish(options);
}

// The minimum grows with the weeks played: base 3 in week 5 gives 8 x 5 = 40. Other bases,
// including the 0 of plain count columns, and modes other than 1 and 4 set no minimum.
int SEASUI_minimumattempts(int base) {
  int perweek = 0;
  switch (base) {
    case 3: perweek = 8; break;
    case 9: perweek = 6; break;
    case 13: perweek = 3; break;
    default: return 0;
  }
  switch (STAT_mode()) {
    case 1: return perweek * seasonrec.week;
    case 4: return perweek * fantasyrec.week;
    default: return 0;
  }
}

// The columns end at the first STK_END entry, or at the array's end when all are used. The span
// points into the constant table, so it stays valid.
std::span<const StatColumn> STATSCR_columns(int category) {
  if (category < 0 || category >= STLIST_CATEGORIES) return {};
  const auto& columns = STLIST_category[static_cast<std::size_t>(category)].columns;
  std::size_t n = 0;
  while (n < columns.size() && columns[n].kind != STK_END) n++;
  return std::span<const StatColumn>(columns.data(), n);
}

StatList* STATSCR_leaguelist(std::uint32_t groupingflags, int category, int sortcolumn) {
  const auto columns = STATSCR_columns(category);
  // An unknown category still yields a list to free. Returning here also keeps the clamp below
  // from getting an upper bound of -1.
  if (columns.empty()) return STLIST_alloc(0);
  const StatColumn& sort = columns[static_cast<std::size_t>(std::clamp<int>(sortcolumn, 0, static_cast<int>(columns.size()) - 1))];
  // The category goes in as extra1, the index STLF_ANYSTAT filters by, and the minimum as extra3.
  // The minimum follows the sort column's divisor, so changing the sort can change who is listed.
  return STLIST_buildex(groupingflags | STLF_LEAGUE | STLF_ANYSTAT | STLF_MINIMUM, STATSCR_LEAGUECAPACITY, sort, 0,
                        static_cast<std::uint32_t>(category), {},
                        static_cast<std::uint32_t>(SEASUI_minimumattempts(sort.base)));
}

StatList* STATSCR_teamlist(int team, int category, int sortcolumn) {
  const auto columns = STATSCR_columns(category);
  if (columns.empty()) return STLIST_alloc(0);
  // Overwrites matchteams[0] with the chosen team. This must happen before the build, because a
  // STLF_MATCHTEAM list for team 0 reads its players there and its items are slots in that entry.
  MatchTeam& m = matchteams[0];
  ROSTER_getteaminfo(team, &m.info);
  ROSTER_getteamplayers(team, m.ids.data());
  ROSTER_loadteamplayers(team, m.ids.data(), m.records.data());
  const StatColumn& sort = columns[static_cast<std::size_t>(std::clamp<int>(sortcolumn, 0, static_cast<int>(columns.size()) - 1))];
  return STLIST_build(STLF_MATCHTEAM | STLF_ANYSTAT, ROSTER_SLOTS, sort, 0, static_cast<std::uint32_t>(category));
}

// Column 0 is the player's name and column n shows the category's column n - 1. An empty list puts
// its message in row 0, column 0 only.
void SEASUI_playerstatscolumn(const PlayerStatsView& view, int row, int column, std::span<char> text) {
  statscrclear(text);
  const int count = view.list ? view.list->count : 0;
  if (column == 0 && count == 0) {
    if (row == 0) statscrput(text, "NO PLAYERS WITH THIS STAT.");
    return;
  }
  if (row < 0 || row >= count) return;
  const int item = view.list->items[static_cast<std::size_t>(row)];
  if (column == 0) {
    // An item is a roster slot in a team list but a PlayerId in a league list, so view.teamlist
    // must match the way the list was built.
    const PlayerRecord* r = view.teamlist ? (item >= 0 && item < ROSTER_SLOTS ? &matchteams[0].records[static_cast<std::size_t>(item)] : nullptr)
                                          : ROSTER_getplayer(static_cast<PlayerId>(item));
    if (r) statscrput(text, statscrname(*r).c_str());
    return;
  }
  const auto columns = STATSCR_columns(view.category);
  if (column < 1 || column > static_cast<int>(columns.size())) return;
  // The flag tells the formatter which kind of item it gets, matching the split above.
  STLIST_formatvalue(item, columns[static_cast<std::size_t>(column - 1)], 0, view.teamlist ? 0u : STLF_LEAGUE, text);
}

// Returns a default panel when the row is outside the list or the player has no record.
PlayerPanel STATSCR_playerpanel(const PlayerStatsView& view, int row) {
  PlayerPanel p;
  if (!view.list || row < 0 || row >= view.list->count) return p;
  const int item = view.list->items[static_cast<std::size_t>(row)];
  const PlayerRecord* r = nullptr;
  std::string team;
  if (view.teamlist) {
    if (item >= 0 && item < ROSTER_SLOTS) r = &matchteams[0].records[static_cast<std::size_t>(item)];
    team = matchteams[0].info.shortname.data();
  } else {
    r = ROSTER_getplayer(static_cast<PlayerId>(item));
    const int t = STAT_playerteam(static_cast<PlayerId>(item));
    // Team 255 means the player has no team and shows as "FRAGT"; a team whose record is not found
    // shows an empty name.
    const TeamRecord* rec = t == 255 ? nullptr : ROSTER_teamrec(t);
    team = t == 255 ? "FRAGT" : (rec ? rec->info.shortname.data() : "");
  }
  if (!r) return p;
  p.portrait = r->portrait;
  p.name = statscrname(*r);
  p.jersey = std::to_string(r->jersey);
  p.height = GFX_heighttext(r->ratings[1]);
  // Weight is stored as an offset from 145, so a stored 60 reads 205.
  p.weight = std::to_string(r->ratings[0] + 145);
  // Only the low six bits hold the position code.
  p.position = REC_positionname(r->position & 0x3F);
  p.team = team;
  return p;
}

// The "\0" in a label separates its two heading lines, and the literal's own terminator ends the
// second. A second line must not start with a digit 0-7, which would be read as part of the
// escape. Ratio columns name the numerator first, then the divisor: 3RD DN PCT divides statistic 5
// by statistic 4. The last, default entry is the STK_END marker.
const std::array<StatColumn, STATSCR_TEAMCOLUMNS + 1> STATSCR_teamcolumns{
    statscrcnt(10, "TOTAL \0YARDS"),
    statscrcnt(0, "TOTAL \0OFF"),
    statscrcnt(1, "OFF \0PASS"),
    statscrcol(STK_AVERAGE, 1, 29, "YDS PER \0PASS"),
    statscrcnt(2, "OFF \0RUSH"),
    statscrcol(STK_AVERAGE, 2, 28, "YDS PER \0RUSH"),
    statscrcnt(23, "TOTAL \0DEF"),
    statscrcnt(24, "DEF \0PASS"),
    statscrcnt(25, "DEF \0RUSH"),
    statscrcnt(3, "GIVE \0AWAYS"),
    statscrcnt(26, "TAKE \0AWAYS"),
    statscrcnt(12, "1ST \0DOWNS"),
    statscrcnt(4, "THIRD \0DOWNS"),
    statscrcnt(5, "3RD DN \0CONV"),
    statscrcol(STK_PERCENT, 5, 4, "3RD DN \0PCT"),
    statscrcnt(6, "FOURTH \0DOWNS"),
    statscrcnt(7, "4TH DN \0CONV"),
    statscrcol(STK_PERCENT, 7, 6, "4TH DN \0PCT"),
    statscrcnt(15, "OFF \0RDZONE"),
    statscrcnt(16, "RDZONE \0TDS"),
    statscrcnt(17, "RDZONE \0FGS"),
    statscrcol(STK_PERCENT, 16, 15, "RDZONE \0TD %"),
    statscrcnt(18, "DEF \0RDZONE"),
    statscrcnt(19, "RDZONE \0TDS"),
    statscrcnt(20, "RDZONE \0FGS"),
    statscrcol(STK_INVPERCENT, 19, 18, "RDZONE \0TD %"),
    statscrcnt(8, "PNLTY \0"),
    statscrcnt(9, "PNLTY \0YARDS"),
    statscrcnt(13, "2 PT \0ATT"),
    statscrcnt(14, "2 PT \0CONV"),
    StatColumn{},
};

StatList* STATSCR_teamstatlist(int mode, int grouping, int sortcolumn) {
  const int column = std::clamp(sortcolumn, 0, STATSCR_TEAMCOLUMNS - 1);
  // For team lists the capacity is also the number of league slots scanned, so it follows the
  // league's team count.
  const int capacity = std::min<int>(leagueteams.count, SEAS_TEAMS);
  return STLIST_build(STLF_TEAMS | STLF_TEAMSTAT | STATSCR_groupingflags(mode, grouping), capacity,
                      STATSCR_teamcolumns[static_cast<std::size_t>(column)], 0, 0);
}

// Column 0 is the team name, which shifts the statistics by one; this is why column may equal
// STATSCR_TEAMCOLUMNS.
void SEASUI_teamstatscolumn(const StatList* list, int row, int column, std::span<char> text) {
  statscrclear(text);
  const int count = list ? list->count : 0;
  if (count == 0) {
    if (row == 0 && column == 0) statscrput(text, "NO TEAMS IN THE CURRENT CATEGORY");
    return;
  }
  if (row < 0 || row >= count || column < 0 || column > STATSCR_TEAMCOLUMNS) return;
  const int slot = list->items[static_cast<std::size_t>(row)];
  if (column == 0) {
    statscrput(text, SEAS_teamname(STAT_slotteam(slot)));
    return;
  }
  // The slot is taken as a league slot only while the statistics mode is not 0; in mode 0 the same
  // argument means a match team.
  STLIST_teamstatline(STATSCR_teamcolumns[static_cast<std::size_t>(column - 1)], slot, text);
}

// Modes 2 and 4 have no conference groupings, so their panel stays at its defaults, as it does for
// a slot without a team record. A conference above 1 or a division above 2 leaves just that field
// unset.
TeamPanel STATSCR_teampanel(int mode, int slot) {
  TeamPanel p;
  if (mode == 2 || mode == 4) return p;
  const TeamRecord* r = ROSTER_teamrec(STAT_slotteam(slot));
  if (!r) return p;
  static constexpr const char* divisions[] = {"EAST", "CENTRAL", "WEST"};
  if (r->info.conference <= 1) p.conference = r->info.conference == 0 ? "NTC" : "ATC";
  if (r->info.division <= 2) p.division = divisions[r->info.division];
  return p;
}
