// The game's clock words, shared by the frame pacing and the view renderer.
#pragma once

#include <cstdint>

// The game clock in units of 17 milliseconds; advanced only by the frame
// pacing.
extern std::uint32_t gameclock;
// Game-clock units of the last frame, clamped to 1..15: game logic steps
// once per unit.
extern std::uint32_t frameticks;
// The game clock at the previous frame.
extern std::uint32_t prevgameclock;
