// Stand-in: the human-control layer of the on-field play simulation (the
// match's controller list).
#pragma once

#include <cstdint>

// The controller slots that play the match, ending with 0xFF (-1).
extern std::uint8_t matchcontrollers[17];
// The match team (0 or 1) each controller slot plays for.
extern std::uint8_t controllerteam[16];
// Sets the play flags PF_HUMANOFFENSE and PF_HUMANDEFENSE from the match
// controller list.
void UCTL_sethumansides();

// The animation families of the match and their choice routines, indexed
// by sequence key (63 keys in family 0, 14 in family 1). Each stand-in
// routine chooses, for a field player's start (sim/playeranim.h), the
// direction his request's mirror word names (the first for -1 or one the
// list lacks); for any other argument the position given, taken modulo the
// list's count; a negative argument chooses nothing (-1).
struct AnimFamily;
extern const AnimFamily animfamilies[2];
