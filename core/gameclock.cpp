/*
 * Storage for the clock words, which gamemain() sets again during start-up.
 */
#include "core/gameclock.h"

std::uint32_t gameclock = 0;
std::uint32_t frameticks = 1;
std::uint32_t prevgameclock = 0;
