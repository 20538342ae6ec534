// The front office screens: the menu (FRONToffice), the two create-player
// screens (both named "CREATEplayer"), DELETEplayer, the depth chart
// (REORDERroster), SIGNplayer and RELEASEplayer. Their rules are
// leaguescreens/foffrules.h; here are the descriptors, their items of the
// front end's screen package and their handlers.
//
// Settled here:
// - The attribute columns of the player lists are the 18 rating columns
//   WGT to RBK (codes 0-17), with the overall rating first in a franchise.
// - The name of a created player is typed in the common text-entry panel.
#pragma once

#include <cstdint>

#include "ui/screen.h"

// Items of the front end's screen package.
inline constexpr std::uint16_t FOFF_MENUITEM = 3400;      // 7 rows
inline constexpr std::uint16_t FOFF_CREATEITEM = 3408;    // 9 rows
inline constexpr std::uint16_t FOFF_RATINGSITEM = 3416;   // 5 rows
inline constexpr std::uint16_t FOFF_OTHERSITEM = 3424;    // 4 rows of 4 columns
inline constexpr std::uint16_t FOFF_LISTITEM = 3432;      // 12 rows of 7 columns
inline constexpr std::uint16_t FOFF_CHARTITEM = 3440;     // 4 rows of 6 columns
inline constexpr std::uint16_t FOFF_FITSITEM = 3448;      // 6 rows of 6 columns
inline constexpr std::uint16_t FOFF_POSITIONITEM = 3456;  // 1 row

extern ScreenDesc FRONToffice;

// The screens, for pushing and for comparing with the current one.
ScreenDesc* FOFF_menuscreen();
ScreenDesc* FOFF_createscreen();
ScreenDesc* FOFF_ratingsscreen();
ScreenDesc* FOFF_deletescreen();
ScreenDesc* FOFF_reorderscreen();
ScreenDesc* FOFF_signscreen();
ScreenDesc* FOFF_releasescreen();

// The callers' setters: the front office opened from the main menu (roster
// mode, team 0) or from a season (the team shown first).
void FOFF_openfrommain();
void FOFF_openfromseason(int team);
