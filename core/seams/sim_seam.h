// Stand-in: the on-field play simulation.
#pragma once

#include <cstdint>

// Empties the collision list by clearing its head (the objects are left
// alone).
void COLL_clearhead();

// The controller slots that play the match, ending with 0xFF (-1).
extern std::uint8_t matchcontrollers[17];
// The match team (0 or 1) each controller slot plays for.
extern std::uint8_t controllerteam[16];
// The match's game-flag bytes: in the first, 0x2 a human plays offense and
// 0x4 a human plays defense; in the second, 0x40 holds back network input
// under the One Button style.
extern std::uint8_t gameflags[4];
// The match teams on offense and defense (0 or 1).
extern std::uint8_t offenseteam;
extern std::uint8_t defenseteam;
// Sets the human-side bits of gameflags from the match controller list.
void UCTL_sethumansides();

// The animation families of the match and their choice routines, indexed
// by sequence key (63 keys in family 0, 14 in family 1). Each stand-in
// routine chooses the position given as its argument, taken modulo the
// list's count; a negative argument chooses nothing (-1).
struct AnimFamily;
extern const AnimFamily animfamilies[2];
