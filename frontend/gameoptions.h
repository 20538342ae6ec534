// The GAMEoptions screen: one menu of the game options of the settings
// block (the MAINmenu item GAME OPTIONS pushes it). Its option lists are
// shared with the pause menu's settings screen and MAINmenu's QTR LENGTH.
// Leaving it, by START or BACK, keeps the changes: the options go back
// into the block and are applied.
//
// The menu is item FE_GAMEOPTIONSMENU of the general sprite package:
// labels in its local texts 1-11, option values in 12-22, row markers
// 21-31; FE_OPTIONSCURSOR is the bar on the current row. Settled here: the
// items carry their labels ("QTR LENGTH" ...), drawn by the menu.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t FE_GAMEOPTIONSMENU = 920;
inline constexpr std::uint16_t FE_OPTIONSCURSOR = 936;
inline constexpr int FE_GAMEOPTIONITEMS = 11;

// The items in order.
enum GameOptionItem {
  GOPT_QUARTER, GOPT_SKILL, GOPT_INJURIES, GOPT_COMMENTARY, GOPT_FATIGUE, GOPT_PASSMODE, GOPT_TRADEDEADLINE,
  GOPT_PLAYERLOCK, GOPT_KEEPCONFIGS, GOPT_SALARYCAP, GOPT_PENALTIES,
};

extern ScreenDesc GAMEoptions;
extern ScreenItem FE_gameoptionitems[FE_GAMEOPTIONITEMS];
// The shared option lists (index = the block's value; the quarter list's
// index is minutes - 1).
extern OptionList FE_quarterlist;
extern OptionList FE_skilllist;

// The MAINmenu item's action: pushes GAMEoptions; 9.
EventCode FE_gameoptions(ScreenItem* item);
void FE_optionstomenu();
void FE_menutooptions();
