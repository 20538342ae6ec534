// CUSTOMseason: before a custom season the user fills the six divisions
// with teams of his choice (ids 0-108; the hidden ones 94-108 only when the
// front end allows them). The league order starts as teams 0-29; each
// league slot belongs to the division of the team the default order puts
// there.
//
// Settled choices:
// - The menu is item SHUI_CUSTOMITEM of the front end's screen package
//   (six rows: labels 1-6, values 7-12, row markers 21-26): the division,
//   then "TEAM 1" to "TEAM 5" of the shown division.
// - Each team option holds exactly what is put into it: the team in its
//   slot, then every team not placed anywhere. A chosen entry is placed by
//   its id (two teams may share a short name).
// - BACK clears the season magic: no custom season is created.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/screen.h"

inline constexpr std::uint16_t SHUI_CUSTOMITEM = 3944;
inline constexpr int SHUI_CUSTOMROWS = 6;

extern ScreenDesc CUSTOMseason;
ScreenDesc* SHUI_customscreen();

// The league slots of each division (six divisions of five), from the
// conference and division bytes of the team each slot starts with.
std::array<std::array<int, 5>, 6> SHUI_divisionslots(int (*conference)(int pos), int (*division)(int pos));

// The screen's state, for tests: the shown division, the choices (team
// ids) of team item k (0-4) and its current entry, and a change of the
// division option or of a team item's entry as LEFT/RIGHT make it.
int SHUI_customdivision();
const std::vector<int>& SHUI_customchoicesof(int item);
int SHUI_customcurrent(int item);
void SHUI_customsetdivision(int division);
void SHUI_customsetteam(int item, int entry);
