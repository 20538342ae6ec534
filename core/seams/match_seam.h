// Stand-in: the match flow and presentation.
#pragma once

#include <cstdint>

#include "match/replaynet.h"

// The network snapshot hooks of a camera view's set-up are
// match/replaynet.h.

// The match's state flags word, set whole when a match starts; bit 0x02 is
// cleared when the holding object is freed.
extern std::uint32_t matchstateflags;

// The global input lock flags; while INPUTLOCK_POPUP is set the pop-up list
// takes no input.
extern std::uint32_t inputlockflags;
inline constexpr std::uint32_t INPUTLOCK_POPUP = 0x40;
