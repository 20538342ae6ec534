// The team standings screen "TEAMstandings": the standings of one
// grouping of teams in the league model's standings order (the whole
// league, a conference or a division of a season; the fantasy league, a
// conference or a division of a fantasy season). LEFT and RIGHT step
// through the groupings.
//
// Settled choices:
// - The team list is a vector of league slots (or participants) in
//   standings order; it holds what the grouping holds, at most 30.
// - A slot's conference and division are those of the team record whose
//   number is the slot (a custom season keeps the default divisions); a
//   slot without a record takes its place in the default order (15 a
//   conference, 5 a division).
// - The grid is item TEAMSTAND_ITEM of the front end's screen package: 8
//   rows of 10 columns (column c's cells c x 8 + 1 on, row markers 21 on)
//   and the title text 81.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/screen.h"

inline constexpr std::uint16_t TEAMSTAND_ITEM = 3816;
inline constexpr int TEAMSTAND_ROWS = 8;
inline constexpr int TEAMSTAND_COLUMNS = 10;
inline constexpr int TEAMSTAND_SEASONGROUPS = 9;

// How many groupings LEFT and RIGHT step through: 9 in a season; in a
// fantasy season 7 with 16 participants, 3 with 8, 1 with 4 (or fewer).
int SEASUI_standinggroups(bool fantasy, int participants);
// The grouping after a step (-1 LEFT, +1 RIGHT), wrapping at both ends.
int SEASUI_standingstep(int grouping, int direction, bool fantasy, int participants);
// The grouping's title.
const char* SEASUI_standingstitle(int grouping, bool fantasy);
// The list kind of a fantasy grouping (0 all, 1-2 conferences, 3-6
// divisions of four); a season's grouping is its own kind.
int SEASUI_standingskind(int grouping, int participants);
// The season grouping of a franchise team's division: 3 + division for
// conference 1, 6 + division for conference 0.
int SEASUI_franchisegrouping(int conference, int division);
// The slots (or participants) of a grouping's kind in standings order.
std::vector<int> SEASUI_standingslist(int kind, bool fantasy, int participants);
// A cell: 0 rank, 1 name, 2 wins, 3 and 5 "-", 4 losses, 6 ties, 7
// points for, 8 points against, 9 percentage; blank past the list.
std::string SEASUI_standcell(const std::vector<int>& list, int row, int column, bool fantasy);

extern ScreenDesc TEAMstandings;
ScreenDesc* SEASUI_standingsscreen();

// The screen's state, for tests.
int SEASUI_standinggrouping();
const std::vector<int>& SEASUI_standingsshown();
