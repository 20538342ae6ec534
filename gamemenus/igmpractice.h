// The practice pause menu and its screens: PRACTICEpause (root of the
// pause episode in practice), PRACTICEcontrol (the side and the computer
// defense), RATEplayer (a player's ratings, changed in place). The rules
// of the sides and ratings are gamemenus/practice.h's.
//
// Settled here:
// - The menu copies of side, defense setting and playbook are taken when
//   a practice pause episode begins (PRAC_takecopies); the screens change
//   the copies and resuming applies them.
// - CHOOSE NEW PLAY and RE-SPOT BALL (and a resume with changed
//   settings) note their request in practicesettings.request (PRAC_NEWPLAY,
//   PRAC_RESPOT) and hand it to the practice flow as its restart or reset
//   flag (practiceflags PRF_RESTART, PRF_RESET: match/practiceframe.h),
//   which it carries out while the ball is dead.
// - RATEplayer rates the pausing team's players, by the field slot they
//   are seated at.
// - The screens show themselves in the menus' box.
#pragma once

#include <cstdint>

#include "gamemenus/practice.h"
#include "ui/screen.h"

extern ScreenDesc PRACTICEpause, PRACTICEcontrol, RATEplayer;

inline constexpr std::uint8_t PRAC_NEWPLAY = 1, PRAC_RESPOT = 2;

// The menu copies taken at the start of a pause episode.
void PRAC_takecopies();
// Whether the copies still equal the settings.
bool PRAC_unchanged();
// CHOOSE NEW PLAY is offered while the settings are unchanged, the side
// is DEFENSE or OFFENSE and the play-calling state is neither 4 nor 12.
bool PRAC_newplayoffered(bool unchanged, int side, int callstate);
// CHANGE PLAYBOOK is offered while the play-state word is not -1 and the
// side copy still equals the side of the start of the pause. The
// play-state word is the down (-1 on a kick, where no playbook is used);
// the item follows a change of CONTROL at once. It opens PLAYBOOKselect
// (gamemenus/playbookselect.h).
bool PRAC_playbookoffered(int playstate, int copyside, int side);

// RESUME PRACTICE (BACK, START): unchanged settings just close the menu,
// changed ones ask for a new play; CHOOSE NEW PLAY always asks;
// RE-SPOT BALL asks for the ball to be placed again. Each applies the
// copies and closes the menu.
void PRAC_resume();
void PRAC_newplay();
void PRAC_respot();

// The record column of a rating row's column.
int PRAC_recordcolumn(PracticeColumn column);
// A rating of a match team's roster slot as shown (0-100), and set from
// a shown value (stored as PRAC_ratingstored says).
int PRAC_rating(int team, int slot, PracticeColumn column);
void PRAC_setrating(int team, int slot, PracticeColumn column, int shown);
