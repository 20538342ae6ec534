// The draft screens of the franchise off-season: the live draft board
// (ZGRdraft), on which the computer teams pick one prospect a frame and
// the draft stops while the franchise team is on the clock, and the
// signing of the team's picks afterwards (SIGNdraft picks).
//
// Settled here:
// - The draft clock and the advance-to-end choice live outside the
//   screen, so that leaving the board for VIEW ROSTER and coming back
//   continues the draft where it was; the computer teams pick only after
//   the board has been shown again.
// - The set of signed picks lives from the first entry of the signing
//   screen to the end of the draft; the contract screen marks a pick
//   signed through FRUI_picksigned.
#pragma once

#include "league/records.h"
#include "leaguescreens/frudraft.h"
#include "ui/screen.h"

ScreenDesc* FRUI_draftscreen();
ScreenDesc* FRUI_signpicksscreen();
// A negotiation with a draft pick ended: the pick with this id is signed
// (or not).
void FRUI_picksigned(PlayerId id, bool signedpick);
// The board's state, for tests.
const FruiDraftClock& FRUI_draftclocknow();
const FruiSignedPicks* FRUI_signedpicksnow();

// Tests: back to the start.
void FRUI_resetdraftscreens();
