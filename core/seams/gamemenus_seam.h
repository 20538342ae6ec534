// Stand-in: game set-up, in-game menus and the controller set-up screens.
#pragma once

#include <cstdint>

// One byte per controller slot of the controller set-up screens.
extern std::uint8_t slotstyles[16];

// Opens the pre-snap menu for the human side of a pointer's controller
// (slot | 0x40). The stand-in counts the calls.
void SNAP_openmenu(int code);
int SNAPSEAM_opened();
