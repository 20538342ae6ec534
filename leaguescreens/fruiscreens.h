// The franchise year's screens: the year menu (FRANCHISEyear), the
// off-season menu (SEASONend) and its step screens, the franchise team
// selection, COACHname, COACHrating and the franchise FRONToffice. Their
// rules are leaguescreens/fruirules.h.
//
// Settled here:
// - The menus are items of the front end's screen package (the ids
//   below); the menus are built through the front office's shell table.
// - The off-season steps whose full screens are not built yet (re-signing
//   talks, the trade list, the free-agent board and the draft board) run
//   through plain list screens that show what the step decided and end
//   the step when left, so a franchise always reaches its next season.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t FRUI_YEARMENU_ITEM = 5640;    // 9 rows
inline constexpr std::uint16_t FRUI_ENDMENU_ITEM = 5648;     // 7 rows
inline constexpr std::uint16_t FRUI_OFFICEMENU_ITEM = 5656;  // 5 rows
inline constexpr std::uint16_t FRUI_PICKMENU_ITEM = 5664;    // 2 rows
inline constexpr std::uint16_t FRUI_NAMEMENU_ITEM = 5672;    // 1 row

extern ScreenDesc FRANCHISEyear, COACHrating;

ScreenDesc* FRUI_yearscreen();
ScreenDesc* FRUI_seasonendscreen();
ScreenDesc* FRUI_coachratingscreen();
ScreenDesc* FRUI_coachnamescreen();
ScreenDesc* FRUI_teamselectscreen();
ScreenDesc* FRUI_frontofficescreen();
ScreenDesc* FRUI_stepscreen();

// The main menu's entries: a new franchise, and continuing the loaded one.
EventCode FRUI_newfranchise();
EventCode FRUI_continue();

// SEASONend pushed (or, for FRUI_nextstep, put in place of the current
// screen), stage 4 first turned into the next year.
EventCode FRUI_seasonend();
EventCode FRUI_nextstep();
// The step item follows the stage.
void FRUI_offseasonstep();
// The step item's label as now set ("" before the first call).
const char* FRUI_steplabelnow();
// Runs the step the item now offers (as START on SEASONend does).
EventCode FRUI_runstep();

// Menu actions.
EventCode FRUI_playweek(ScreenItem* item);
EventCode FRUI_frontoffice(ScreenItem* item);
EventCode FRUI_coachrating(ScreenItem* item);
EventCode FRUI_leaguenews(ScreenItem* item);

// The replacing of the current screen by the year menu (after a new season).
void FRUI_toyearscreen();
// The name of the year menu as now set.
const char* FRUI_yearname();

// Tests: back to the start.
void FRUI_resetscreens();
