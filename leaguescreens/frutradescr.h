// The trade screens: PROPOSEDtrades (the franchise off-season's trading
// step) and TRADEplayer (both front offices). Their rules are
// leaguescreens/frutrade.h.
//
// Settled here:
// - Both screens draw their rows as lines of text with a cursor mark; the
//   up and down keys move the cursor, the team-change keys step the shown
//   team of the trade screen.
#pragma once

#include "ui/screen.h"

// The trading step's screen (it ends the step when left).
ScreenDesc* FRUI_proposedtradesscreen();
// The trade screen of the front offices.
extern ScreenDesc TRADEplayer;

// Tests: back to the start.
void FRUI_resettradescreens();
