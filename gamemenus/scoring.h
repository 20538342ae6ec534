// The scoring summary (SCORINGsummary): a grid of the game's scoring plays
// with the quarter, a description, both teams' scores after the play and
// the drive that led to it. Reached from the pause, halftime and post-game
// menus.
//
// Settled here:
// - At most 30 records are read; a scorer code's roster index (bits 0-6)
//   past the team's 55 slots names nobody, and the description then takes
//   the scoring team's name, as for a record without a scorer. The scoring
//   team of a record without a scorer is the one whose score went up from
//   the record before.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "league/statdrive.h"
#include "ui/screen.h"

inline constexpr int SCORING_MAXRECORDS = 30;
inline constexpr int SCORING_COLUMNS = 9;

extern ScreenDesc SCORINGsummary;

// "1ST QTR" .. "4TH QTR", "OT" above 4, from a clock word (bits 13-15).
std::string IGM_quartertext(int clockword);
// "M:SS" of a number of seconds.
std::string IGM_clockwords(int seconds);
// The text of cell (row, column) of the grid over these records; with no
// records the grid has 4 rows and row 1's first cell reads "NO SUMMARIES
// YET". `names(team, code)` gives a scorer's name (empty: nobody).
using ScoringNames = std::string (*)(int team, int code);
std::string IGM_scoringcell(std::span<const DriveSummary> records, int row, int column, ScoringNames names);
// The number of grid rows.
int IGM_scoringrows(std::span<const DriveSummary> records);
// The game's scoring records as the drive log keeps them (at most 30).
std::vector<DriveSummary> IGM_scoringrecords();

// The items' action: pushes SCORINGsummary.
EventCode IGM_scoringsummary(ScreenItem* item);
