// The match's controller list: which controller slots play the match and
// the match team each of them plays for. The controller layer, the play
// simulation's human control and the menus that choose the sides all read
// it, so it lives here, below them.
#pragma once

#include <cstdint>

// The controller slots that play the match, ending with 0xFF (-1).
extern std::uint8_t matchcontrollers[17];
// The match team (0 or 1) each controller slot plays for.
extern std::uint8_t controllerteam[16];

// Sets the play flags PF_HUMANOFFENSE and PF_HUMANDEFENSE from the match
// controller list.
void UCTL_sethumansides();
