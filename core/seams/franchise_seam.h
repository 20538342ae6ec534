// Stand-in: the franchise of the league model (not built yet): whether one
// is active, the generated draft prospects, contract fields and the
// trade-deadline switch.
#pragma once

#include <cstdint>

#include "league/records.h"

// The active franchise record, or null (the stand-in: null unless a test
// pretends one).
const void* FRAN_activerec();
// The record of a generated draft prospect (ids 1650-4520). The stand-in
// makes a plain record from the id.
void genplayer(PlayerId id, PlayerRecord* out);
// Fills the contract fields of a player's record from the franchise.
void FRAN_contractinfo(int team, int slot, PlayerRecord* record);
// The trade-deadline and salary-cap options (set from the game options).
int FRAN_tradedeadlineoption();
void FRAN_settradedeadline(int on);
int FRAN_salarycapoption();
void FRAN_setsalarycap(int on);

// The franchise record while a franchise is loaded, or null. The stand-in
// keeps the record's first bytes: byte 2 the user's team (128 and above:
// no user team), byte 3 the number of completed seasons.
inline constexpr int FRAN_RECORDBYTES = 8;
std::uint8_t* leaguerec();
// The franchise store: FRAN_opencontainer creates it (its slot goes to the
// store-slot table), FRAN_close frees it and ends the franchise. FRAN_save
// brings its FRAN chunk up to date from the record, FRAN_load reads the
// record back from it and makes the franchise the loaded one.
void FRAN_opencontainer();
void FRAN_close();
void FRAN_save();
void FRAN_load();

// Tests.
void FRANSEAM_pretend(bool active, bool tradedeadline = false);
int FRANSEAM_contractcalls();
