// The configuration screens of the main menu's controller list:
// KEYBOARDconfigure for the two keyboard players and CONTROLLERconfig for
// a pad or joystick (the button-effect layout for the two pad models the
// program knows by name, the nine-button layout for any other device).
// Both edit configuration 0 of the slot in place and store it on leaving
// (gamemenus/ctrlconfig.h).
//
// The menus are items of the front end's screen package: KEYBOARDconfigure
// CTLCFG_KEYMENU (15 rows), CONTROLLERconfig CTLCFG_PADMENU (12 rows);
// labels in local texts 1-n, values in n+1-2n, row markers 21 on.
//
// Settled here:
// - KEYBOARDconfigure's four direction rows are labelled "UP", "LEFT",
//   "RIGHT" and "DOWN" (bindings 3, 1, 0 and 2).
// - Player 2's keys are stored in slot 1 as well as player 1's in slot 0;
//   only slot 0 goes into the settings block.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t CTLCFG_KEYMENU = 2600;
inline constexpr std::uint16_t CTLCFG_PADMENU = 2608;
inline constexpr int CTLCFG_KEYITEMS = 15;
inline constexpr int CTLCFG_PADITEMS = 12;
inline constexpr int CTLCFG_OPENERS = 8;

extern ScreenDesc KEYBOARDconfigure;
extern ScreenDesc CONTROLLERconfig;

// Sets the edited slot (0-7) and pushes CONTROLLERconfig.
void CTLCFG_open(int slot);
// Player 0 or 1 of the keyboard: pushes KEYBOARDconfigure.
void CTLCFG_keyopen(int player);
// The openers as option routines of the controller list.
extern EventCode (*const CTLCFG_openers[CTLCFG_OPENERS])(EventCode);
extern EventCode (*const CTLCFG_keyopeners[2])(EventCode);

// What the screens hold, for tests.
int CTLCFG_editedslot();
int CTLCFG_shownplayer();
const char* CTLCFG_rowtext(int row);  // the value text of a row of the screen up
