// Stand-in: the franchise of the league model (not built yet): whether one
// is active, the generated draft prospects, contract fields and the
// trade-deadline switch.
#pragma once

#include "league/records.h"

// The active franchise record, or null (the stand-in: null unless a test
// pretends one).
const void* FRAN_activerec();
// The record of a generated draft prospect (ids 1650-4520). The stand-in
// makes a plain record from the id.
void genplayer(PlayerId id, PlayerRecord* out);
// Fills the contract fields of a player's record from the franchise.
void FRAN_contractinfo(int team, int slot, PlayerRecord* record);
// The trade-deadline option.
int FRAN_tradedeadlineoption();

// Tests.
void FRANSEAM_pretend(bool active, bool tradedeadline = false);
int FRANSEAM_contractcalls();
