// Stand-in: game set-up, in-game menus and the controller set-up screens.
#pragma once

#include <cstdint>

// One byte per controller slot of the controller set-up screens.
extern std::uint8_t slotstyles[16];
