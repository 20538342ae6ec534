// The team rankings screen "TEAMrankings": a league team's rank in the 22
// team-statistic categories, league-wide and in its division. LEFT and
// RIGHT step through the league positions 0-29.
//
// Settled choices:
// - The team starts on the remembered team of the season's team screens
//   and leaves it there (modulo 30).
// - The grid is item TEAMRANK_ITEM of the front end's screen package: 11
//   rows of 3 columns (column c's cells c x 11 + 1 on, row markers 21 on)
//   and the team's name 34, shown in place of its logo.
// - SELECT and START return like BACK while no statistics menu sits under
//   the screen.
#pragma once

#include <cstdint>
#include <string>

#include "ui/screen.h"

inline constexpr std::uint16_t TEAMRANK_ITEM = 3824;
inline constexpr int TEAMRANK_ROWS = 11;

extern ScreenDesc TEAMrankings;
ScreenDesc* SEASUI_rankingsscreen();

// The cell of a category row: 0 its name, 1 the league rank, 2 the
// division rank, with their suffixes ("1ST", "12TH"); blank past the 22.
std::string SEASUI_rankcell(int row, int column);

// The screen's state, for tests: the shown team and its ranks.
int SEASUI_rankingsteam();
int SEASUI_leaguerank(int category);
int SEASUI_divisionrank(int category);
