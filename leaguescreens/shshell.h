// What the season hub's team screens (TEAMselect, CUSTOMseason,
// PLAYOFFtree) need of the front end, which sits above them: a table of
// routines the front end installs at start-up. Without it the screens
// still run: every hidden team is refused, the order index is left alone
// and the playoff tree's SELECT only pops.
#pragma once

#include "ui/screen.h"

struct ShShell {
  // Whether a hidden team (ids 94-108) may be chosen.
  int (*teamavailable)(int team);
  // The front end's chosen team to its place in the league order.
  int (*teamorderindex)();
  // Ends the screen run, so the front end plays the season's current game.
  EventCode (*endscreens)(ScreenItem* item);
};
// Returns the previous table; null takes it away.
const ShShell* SHUI_setshell(const ShShell* shell);
const ShShell* SHUI_shell();
// The table's routines, each doing nothing without it.
int SHUI_teamavailable(int team);
void SHUI_teamorderindex();
// True when the run was ended.
bool SHUI_endscreens();
