// The sample saved game: an exhibition stopped at a play call of its second
// quarter, written through the match's own record writer into a saved-game
// store (chunks SVGM and DATE), so that a store holding a game the match can
// continue is always at hand for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <vector>

#include "match/savedgame.h"

namespace mkdata {

// The match the sample holds: HOME (team 4) against AWAY (team 9), 14-3,
// second quarter with 250 of 300 seconds left, third down, the away team on
// offense, one person on controller 0 playing for HOME.
MatchSnapshot savedgamesnapshot();
// The store image of that match (a "SAV0" file).
std::vector<std::uint8_t> savedgamefile();

}  // namespace mkdata
