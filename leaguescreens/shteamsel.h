// TEAMselect: the user marks the league teams he controls in a season (up
// to all 30), or his one team in a franchise or in practice.
//
// Settled choices:
// - The grid is item SHUI_TEAMSELITEM of the front end's screen package:
//   10 rows of 2 columns (the team's name, its mark; cells 1-20, row
//   markers 21-30) and the name of the team under the cursor (text 21),
//   shown in place of its logo and team picture.
// - A flagged row says "SELECTED" in its second column, so the marks read
//   the same on every display and in the headless pictures.
// - In a franchise START with no team flagged does nothing; BACK there
//   abandons the franchise's start, which is closed when the screen is left.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t SHUI_TEAMSELITEM = 3936;
inline constexpr int SHUI_TEAMSELROWS = 10;

extern ScreenDesc TEAMselect;
ScreenDesc* SHUI_teamselectscreen();

// The screen's state, for tests: the flagged count and the limit of the
// running screen, and the text of a cell (column 0 the name, 1 the mark).
int SHUI_teamselcount();
int SHUI_teamsellimit();
const char* SHUI_teamselcell(int row, int column);
// SELECT on a league position, as the grid's cursor row does it; whether
// the flags changed.
bool SHUI_teamseltoggle(int position);
