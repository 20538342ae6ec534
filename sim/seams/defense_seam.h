// Stand-in: what the defense's alignment needs of parts not built yet: the
// play time per team that the flow between plays adds up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


struct FieldPlayer;

// ---- Formations and the line-up -----------------------------------------------------
// Play time accumulated per team in the match (game-clock units).
extern std::uint32_t playtimeperteam[2];
// The offense's eligible receivers of the play are the line-up's
// (sim/lineup.h).

// ---- Tests -------------------------------------------------------------------------------
void DEFSEAM_reset();
