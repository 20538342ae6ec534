// The practice frame's play-editor step (game mode 11, practice kind 1,
// each frame of the simulating machine): the assignment panel of
// match/createpanel.h opens when the created side stands at the line with
// no play call up, takes the practice controller's newly pressed buttons
// while open, and closes with the side's diagram otherwise; and the
// practice diagram and play caption shown at the line.
//
// Settled here:
// - The practice controller's buttons are newly pressed when they were not
//   held in the frame before (the remembered word is this module's, reset
//   with GAME_resetpracticeframe).
// - "At the line" is the team's line state 1 (set); the offense is not busy
//   when its busy count (match/snap.h) is 0.
// - The practice reset and restart buttons of the practice frame are not
//   handled here.
#pragma once

#include <cstdint>

void GAME_practiceframe();
// The newly pressed buttons of this frame (for tests).
std::uint32_t GAME_practicepressed();
void GAME_resetpracticeframe();
