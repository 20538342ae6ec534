// The injury report screen (INJURYreport): the injured players of one team
// (at most four), with the jersey and name of the player under the cursor.
// From a league menu LEFT and RIGHT walk the league's teams (season
// injuries); from a match they toggle the two match teams.
//
// Settled choices:
// - From the front end the shown team is the league list's team at the
//   remembered league slot (kept from one visit to the next; slot 0 at
//   first); the team is loaded into match team 0 to be read.
// - The team's name is shown in the panel's caption line in place of its
//   logo.
// - The face of the player under the cursor is portrait slot 0 (node
//   entry 34), drawn by the report item beside his jersey and name.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "leaguescreens/recscr.h"
#include "render/2d/prm.h"
#include "ui/screen.h"
#include "ui/widget.h"

struct InjuryScreen {
  int from = RECSCR_FROMFRONTEND;
  int team = 0;        // front end: a team number; match: the match team 0 or 1
  int slot = 0;        // front end: the team's league slot
  int injured = 0;
  int row = 0;         // the panel's row
  std::array<std::string, 3> panel;  // jersey, name, team
  std::uint16_t portrait = 0;        // the panel's face (0: none)
  std::array<PrmText, 20> texts{};
  GridWidget grid{};
};

extern ScreenDesc INJURYreport;
// Opens the injury report; 2 from a match, any other value the front end.
EventCode RECSCR_injuryreport(int from);
// The shown team's row count (the injured count, at least 1).
int RECSCR_injuryteam(InjuryScreen* work);
// A cell: 0 name, 1 injury, 2 position, 3 duration.
std::string RECSCR_injurycell(const InjuryScreen& work, int row, int column);
void RECSCR_injurypanel(InjuryScreen* work, int row);
void RECSCR_injuryenter();
EventCode RECSCR_injuryprocess(EventCode code);
void RECSCR_injuryexit();
InjuryScreen& RECSCR_injuryscreen();
