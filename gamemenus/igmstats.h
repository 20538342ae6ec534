// STATS, the in-game individual statistics: both teams' players by
// category, with the category's columns, sorted by a chosen column, over
// the match's statistics (the match's players in roster order).
//
// Settled here:
// - The sorted lists and the value texts belong to the league screens'
//   statistics lists, which sit above the menus: the front end installs
//   igmstatroutines at start-up. Without them every list is empty and the
//   screen shows "NO PLAYERS WITH THIS STAT.".
// - The eight categories (passing, rushing, receiving, defensive,
//   kicking, punting, kick and punt returns) are the statistics lists'
//   game categories and the two return categories, read from the match's
//   own statistics.
// - The screen shows itself in the menus' box: the category as the title,
//   the team and the sort column's heading as the notes, one row per
//   player (the name and four columns from the first shown, with their
//   headings in a leading row); while the option menu has the focus its
//   three options come first and carry the cursor.
#pragma once

#include <string>
#include <vector>

#include "ui/screen.h"

inline constexpr int IGM_STATCATEGORIES = 8;
inline constexpr int IGM_STATSHOWN = 4;  // columns shown at a time
extern const char* const IGM_statcategories[IGM_STATCATEGORIES];

// What STATS needs of the statistics lists (category 0-7 as above).
struct IgmStatRoutines {
  int (*columns)(int category);                                   // the category's column count (at most 14)
  const char* (*heading)(int category, int column, int line);     // heading line 0 or 1 ("" none)
  std::vector<int> (*players)(int team, int category, int sort);  // roster slots with a value, sorted
  std::string (*value)(int team, int category, int column, int slot);
  // Whether a position code fits a line-up slot kind (the substitution
  // screens' candidates).
  int (*fits)(int kind, int position);
};
extern IgmStatRoutines igmstatroutines;

// The screen's state: the team and category shown, the sort column, the
// listed roster slots, the cursor row and the first column shown.
struct IgmStatsView {
  int team = 0;
  int category = 0;
  int sort = 0;
  std::vector<int> players;
  int row = 0;
  int first = 0;
  bool menufocus = true;
};
// Rebuilds the list for the view's team, category and sort column.
void IGM_statsbuild(IgmStatsView& view);
// A cell: column 0 the player's name, column c the category's column c - 1;
// an empty list reads "NO PLAYERS WITH THIS STAT." in its first cell.
std::string IGM_statscell(const IgmStatsView& view, int row, int column);
// The screen's rows (without the option menu's): the headings row, then
// a row per player (one when none), the cursor's marked when the list has
// the focus.
std::vector<std::string> IGM_statsrows(const IgmStatsView& view);
// A column's heading, its two lines joined.
std::string IGM_statsheading(int category, int column);
// The number of columns of a category (0 without routines).
int IGM_statscolumns(int category);

extern ScreenDesc STATSscreen;
