// Stand-in: the match flow and presentation.
#pragma once

#include <cstdint>

#include "match/replaynet.h"

struct DisplayLayer;

// The network snapshot hooks of a camera view's set-up are
// match/replaynet.h.

// Match values the game thread sets before its state loop.
extern std::uint16_t quarterlength;   // seconds of a quarter (300)
extern std::uint16_t matchsetup[2];   // two further set-up words (0, 0)
// The current mode's main display layer, and one further mode word.
extern DisplayLayer* modelayer;
extern std::uint32_t modeword;

// The match's state flags word, set whole when a match starts; bit 0x02 is
// cleared when the holding object is freed.
extern std::uint32_t matchstateflags;

// The global input lock flags; while INPUTLOCK_POPUP is set the pop-up list
// takes no input.
extern std::uint32_t inputlockflags;
inline constexpr std::uint32_t INPUTLOCK_POPUP = 0x40;

// Set while a saved game or replay is being restored (the match teams'
// game state is then kept).
extern std::uint16_t restoringgame;
