// The free-agency board of the franchise off-season (FREEAGENTsigning): the
// period's 75 days run on the game clock, the user offers salary and years
// to the pool's players, and every day's end lets the teams sign the
// players whose best offer they hold. Its rules are leaguescreens/frufa.h.
#pragma once

#include "leaguescreens/frufa.h"
#include "ui/screen.h"

ScreenDesc* FRUI_freeagentscreen();
// The period clock as now set, for tests.
const FruiFaClock& FRUI_faclocknow();

// Tests: back to the start.
void FRUI_resetfascreens();
