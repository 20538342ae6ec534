// Stand-in: the match flow and presentation.
#pragma once

#include <cstdint>


// The network snapshot hooks of a camera view's set-up are
// match/replaynet.h.

// The match's state flags word is the match flow's play flags (playflags,
// core/playstate.h).

// The global input lock flags; while INPUTLOCK_POPUP is set the pop-up list
// takes no input. Nothing built sets them yet (no module of the game is
// described as locking the input this way), so the list always reads 0.
extern std::uint32_t inputlockflags;
inline constexpr std::uint32_t INPUTLOCK_POPUP = 0x40;
