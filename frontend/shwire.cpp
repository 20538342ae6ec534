/*
 * Hands the season hub's team screens a table of front-end routines, then passes the hub's playoff
 * tree screen to PRE_setplayofftree.
 */
#include "frontend/shwire.h"

#include "frontend/fehelpers.h"
#include "gamemenus/ctrlselect.h"
#include "leaguescreens/shplayoff.h"
#include "leaguescreens/shshell.h"

namespace {

EventCode shwireend(ScreenItem* item) { return FE_endscreens(item); }

const ShShell kShWire{FE_teamavailable, FE_teamorderindex, shwireend};

}  // namespace

void FE_wireseasonhub() {
  SHUI_setshell(&kShWire);
  PRE_setplayofftree(SHUI_playofftreescreen());
}
