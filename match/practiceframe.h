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
// - The reset and restart buttons are logical buttons 7 and 8 of the
//   practice controller's layout (core/input/padwords.h): between plays
//   the line-up reads neither. Kick-off practice (kinds 2 and 3) has no
//   reset.
// - practiceflags: bit 4 asks for a reset and bit 6 for a restart while
//   the ball is not live; bit 5 packs the created play (into the offense
//   for practice kind 1, else the defense) as that side's current play and
//   lines the teams up. A created play the packer refuses leaves the
//   current plays as they were (the packer's diagnostic); the teams line
//   up all the same.
// - The reset walks an official to the ball (command 68) and holds the
//   snap (practicehold) until the restart; the restart puts the ball on
//   the clamped spot, sends that official back to his place (command 61)
//   and lets the snap go. The spot is clamped to the hash marks across
//   (-44..44 units) and inside the goal lines along (-799..799 units).
//   The restart takes the ball from the official's hand before it marks it
//   placed, so that the snap can follow.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t PRF_RESTARTPENDING = 0x01, PRF_RESET = 0x10, PRF_PACK = 0x20, PRF_RESTART = 0x40;
inline constexpr int PRACTICE_RESETBUTTON = 7, PRACTICE_RESTARTBUTTON = 8;

void GAME_practiceframe();
void GAME_practicereset();
void GAME_practicerestart();
// The newly pressed buttons of this frame (for tests).
std::uint32_t GAME_practicepressed();
void GAME_resetpracticeframe();
