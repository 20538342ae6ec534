// The player and team statistics screens' rules: the team groupings by
// statistics mode, the team option list, the minimum of leader lists, the
// league and team lists of a category, the 30 team statistics columns, the
// sort-column labels and the grid cells of both screens. The screens
// (statscrscreens) draw and ask; what they show is decided here over the
// sorted lists of statlist.h.
//
// Settled choices:
// - Option lists hold pointers: their arrays are sized by element type
//   (std::vector<OptionEntry>), and the labels they point to live in the
//   same StatScrOptions record.
// - Texts are written bounded into the caller's buffer.
// - A league slot, category or column out of range gives blank text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "leaguescreens/statlist.h"
#include "ui/screen.h"

// ---- Groupings -------------------------------------------------------------------
inline constexpr int STATSCR_SEASONGROUPINGS = 9;
struct StatGrouping {
  const char* label;
  std::uint32_t flags;
};
// "ZGR", "ATC", "NTC", the ATC divisions, the NTC divisions.
extern const std::array<StatGrouping, STATSCR_SEASONGROUPINGS> STATSCR_seasongroupings;
// 1 in the tournament (2) and fantasy (4) statistics modes, else 9.
int STATSCR_groupingcount(int mode);
// The grouping's label and team filter in a mode ("TOURNEY" and "FANTASY
// LG." take every team of the league list).
const char* STATSCR_groupinglabel(int mode, int grouping);
std::uint32_t STATSCR_groupingflags(int mode, int grouping);
// The grouping of a team's division: 3 + division in conference 1, 6 +
// division in conference 0; 0 for bytes out of range.
int STATSCR_divisiongrouping(int conference, int division);

// The team option list: the groupings, then one entry per team (the league
// order's 30 in a season, else the league team list's teams).
struct StatScrOptions {
  std::vector<std::string> labels;
  std::vector<OptionEntry> entries;
  OptionList list{};
  int groupings = 0;
};
void STATSCR_teamoptions(int mode, StatScrOptions& options);
// The sort-column option list of a category: each column's two heading
// lines joined.
void STATSCR_sortoptions(std::span<const StatColumn> columns, StatScrOptions& options);
// A column's heading lines joined.
std::string STATSCR_joinedlabel(const StatColumn& column);

// ---- Player statistics ----------------------------------------------------------
inline constexpr int STATSCR_LEAGUECAPACITY = 600;
// The categories of the category option: A B C E F G H I.
inline constexpr int STATSCR_CATEGORIES = 8;
extern const std::array<const char*, STATSCR_CATEGORIES> STATSCR_categorylabels;
// The minimum of a base statistic for leader lists: per week played 8 pass
// attempts (3), 6 rush attempts (9), 3 receptions (13), else 0; weeks of
// the season in statistics mode 1, of the fantasy season in mode 4, and 0
// in any other mode.
int SEASUI_minimumattempts(int base);
// The columns of a category (up to its end entry) and their count.
std::span<const StatColumn> STATSCR_columns(int category);
// The leaders of every player whose team passes the grouping's flags.
StatList* STATSCR_leaguelist(std::uint32_t groupingflags, int category, int sortcolumn);
// One team's players, loaded into match team 0.
StatList* STATSCR_teamlist(int team, int category, int sortcolumn);

// What a player statistics grid shows.
struct PlayerStatsView {
  StatList* list = nullptr;
  int category = STC_A;
  bool teamlist = false;
};
// Column 0 the player's name ("NO PLAYERS WITH THIS STAT." in row 0 of an
// empty list), columns 1.. the category's values; rows past the list
// blank.
void SEASUI_playerstatscolumn(const PlayerStatsView& view, int row, int column, std::span<char> text);
// The panel of a row's player.
struct PlayerPanel {
  int portrait = 0;
  std::string name, jersey, height, weight, position, team;
};
PlayerPanel STATSCR_playerpanel(const PlayerStatsView& view, int row);

// ---- Team statistics -------------------------------------------------------------
inline constexpr int STATSCR_TEAMCOLUMNS = 30;
extern const std::array<StatColumn, STATSCR_TEAMCOLUMNS + 1> STATSCR_teamcolumns;
StatList* STATSCR_teamstatlist(int mode, int grouping, int sortcolumn);
// Column 0 the team's name ("NO TEAMS IN THE CURRENT CATEGORY" in row 0 of
// an empty list), columns 1-30 its statistics.
void SEASUI_teamstatscolumn(const StatList* list, int row, int column, std::span<char> text);
// The panel's conference and division names of a league slot ("" outside
// a season).
struct TeamPanel {
  std::string conference, division;
};
TeamPanel STATSCR_teampanel(int mode, int slot);
