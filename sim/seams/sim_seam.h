// Stand-in: the animation families' choice routines.
#pragma once

#include <cstdint>

// The animation families of the match and their choice routines, indexed
// by sequence key (63 keys in family 0, 14 in family 1). Each stand-in
// routine chooses, for a field player's start (sim/playeranim.h), the
// direction his request's mirror word names (the first for -1 or one the
// list lacks); for any other argument the position given, taken modulo the
// list's count; a negative argument chooses nothing (-1).
struct AnimFamily;
extern const AnimFamily animfamilies[2];
