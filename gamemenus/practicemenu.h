// PRACTICEmenu, the main menu's practice entry: the team, the playbook,
// the side the user controls, whether a computer defense plays, and the
// play information at the line; START PRACTICE starts the practice match.
//
// The menu is item PRAC_MENUITEM of the front end's screen package
// (labels in local texts 1-7, values 8-14, row markers 21-27).
//
// Settled here:
// - The PROFILE option lists "NONE" only until the profile list reaches
//   this layer; the TEAM and PLAYBOOK rules of a chosen profile wait for
//   it.
// - BACK puts the game mode back as well as the match's team choices,
//   so the main menu is left as it was.
// - The practice match itself is started by the front end (the START
//   PRACTICE action of the main task): it fills PRAC_install's routine.
#pragma once

#include <cstdint>

#include "match/practicestate.h"
#include "ui/screen.h"

inline constexpr std::uint16_t PRAC_MENUITEM = 2616;
inline constexpr int PRAC_MENUITEMS = 7;
inline constexpr int PRAC_TEAMS = 30;
inline constexpr std::uint16_t PRAC_STADIUM = 120;

extern ScreenDesc PRACTICEmenu;

// The settings themselves (practicesettings) live below the match, which
// reads them: match/practicestate.h.

using PracticeStart = EventCode (*)();
void PRAC_install(PracticeStart start);
// The main menu's practice entry: side OFFENSE, game mode 11, the match's
// team choices remembered and set to none, PRACTICEmenu pushed.
EventCode PRAC_open();
// Leaving practice (END PRACTICE): the match's team choices are put back.
void PRAC_leave();
// What PRACTICEmenu's exit applies to the match set-up.
void PRAC_apply();
// Tests: everything back to its start.
void PRAC_reset();
