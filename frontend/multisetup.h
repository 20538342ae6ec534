// MULTIsetup: the host's set-up screen of a network game, after the
// version check of the CHAT screen. START GAME (or the screen's start
// button) applies the choices, sends the game set-up (26) and the set-up
// screen's opening (65) to the client and pushes GAMEsetup; DISCONNECT
// (and back) asks first, then posts a leave for the local player. When the
// client is gone a leave is posted at once.
//
// The screen's menu is item FE_MULTISETUPMENU of the front end's screen
// package: ten rows, labels in local texts 1-10, values 11-20, row markers
// 21-30; the cursor is the option menus' bar (FE_OPTIONSCURSOR).
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t FE_MULTISETUPMENU = 992;

inline constexpr int FE_MULTIITEMS = 10;
enum MultiItem { MULTI_START, MULTI_STYLE, MULTI_QUARTER, MULTI_BOOK, MULTI_PLAYS, MULTI_TIME, MULTI_WEATHER,
                 MULTI_STADIUM, MULTI_OPTIONS, MULTI_DISCONNECT };

extern ScreenDesc MULTIsetup;
extern ScreenItem FE_multiitems[FE_MULTIITEMS];

// START GAME: applies the choices and moves on to GAMEsetup.
EventCode FE_multistart(ScreenItem* item);
// DISCONNECT: asks, then posts the leave; 1 when it was posted.
int FE_multidisconnect();
// The screen's check each frame: a leave when only one player is left.
void FE_multicheckplayers();
