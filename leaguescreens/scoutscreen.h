// The scouting report screen (SCOUTINGreport): the two teams of the next
// game side by side, the away team on the left, the home team on the
// right: eight unit ratings, or in a season the teams' season statistics
// as team totals or summed over a position group.
//
// Settled choices:
// - The teams are given with SCOUT_setteams before SCOUT_open (the screen
//   that opens it knows the game); the screen loads them into the match
//   teams, home into block 0 and away into block 1.
// - A custom team must be usable (a full roster) before the screen opens;
//   the check stops at the first team that fails (it shows its own
//   message).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "leaguescreens/scout.h"
#include "render/2d/prm.h"
#include "ui/screen.h"
#include "ui/widget.h"

struct ScoutScreen {
  std::uint16_t view = SCV_TEAM;
  std::uint16_t matchup = SCM_RATINGS;
  std::uint16_t group = 0;
  std::array<std::array<int, SCOUT_UNITS>, 2> ratings{};  // by match team (0 home, 1 away)
  bool season = false;
  int rows = SCOUT_UNITS;
  std::array<OptionEntry, 2> viewoptions{};
  std::array<OptionEntry, 2> matchupoptions{};
  std::array<OptionEntry, SCOUT_GROUPS> groupoptions{};
  OptionList viewlist{};
  OptionList secondlist{};
  std::array<ScreenItem, 2> items{};
  MenuSpec menuspec{};
  std::array<PrmText, 5> menutexts{};
  Control* menu = nullptr;
  DisplayObject* menuframe = nullptr;
  DisplayObject* menucursor = nullptr;
  std::array<PrmText, 25> gridtexts{};
  GridWidget grid{};
};

extern ScreenDesc SCOUTINGreport;

// The two teams of the game (team numbers).
void SCOUT_setteams(int home, int away);
// Checks the custom teams (away first) and pushes SCOUTINGreport when both
// pass; 28.
EventCode SCOUT_open();
// `init` computes the ratings and resets the choices; every call sets the
// second row's options and the grid's row count for the current view.
void SCOUT_build(ScoutScreen* work, bool init);
// The text of a grid cell: column 0 the away value, 1 the label, 2 the
// home value.
std::string SCOUT_cell(const ScoutScreen& work, int row, int column);
// A menu row's option changed (row 0 VIEW, row 1 MATCHUP).
void SCOUT_optionchanged(ScoutScreen* work, int row, int option);

void SCOUT_enter();
EventCode SCOUT_process(EventCode code);
void SCOUT_exit();
// The screen's state (tests).
ScoutScreen& SCOUT_screen();
