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

#include "ui/screen.h"

inline constexpr std::uint16_t PRAC_MENUITEM = 2616;
inline constexpr int PRAC_MENUITEMS = 7;
inline constexpr int PRAC_TEAMS = 30;
inline constexpr std::uint16_t PRAC_STADIUM = 120;

extern ScreenDesc PRACTICEmenu;

struct PracticeSettings {
  std::uint8_t side = 1;        // 0 DEFENSE, 1 OFFENSE, 2 KICK RETURN, 3 KICK OFF
  std::uint8_t defenseoff = 0;  // 1: no defense (OFFENSE only)
  std::uint8_t scrimmage = 1;   // sides 0-1
  std::uint8_t kicking = 0;     // sides 2-3
  std::uint8_t playinfo = 1;    // PLAY INFO ON
  std::uint8_t team = 0;
  std::uint8_t playbook = 0;    // 0-29 a team's, 30 GLOBAL
  // Taken when the practice menu closes and each time the pause menu
  // opens; the pause episode compares them afterwards.
  std::uint8_t copyside = 1, copydefense = 0, copyplaybook = 0;
  // What the practice pause menu asked of the next play (gamemenus/
  // igmpractice.h): 0 nothing, 1 a new play, 2 the ball re-spotted.
  std::uint8_t request = 0;
};
extern PracticeSettings practicesettings;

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
