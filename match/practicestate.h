// What the practice menus and the play editor decide and play calling and
// the practice flow read: the practice settings (the side the user
// controls, the DEFENSE switch, the playbook and their menu copies), the
// per-side option that leaves a side without a play choice, the practice
// state byte and the play record of the play editor. The menus sit above
// the match, so the state lives here, below its readers and writers.
//
// Settled here:
// - The practice control option that play calling reads is the settings'
//   side (0 DEFENSE, 1 OFFENSE, 2 KICK RETURN, 3 KICK OFF): one byte,
//   so the menus and play calling never disagree.
// - The defense is left without a play choice exactly while DEFENSE is
//   OFF for the OFFENSE side (PRACST_applychoices); the offense always has
//   one.
#pragma once

#include <cstdint>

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

// Per play-call side (0 defense, 1 offense): 1 leaves it without a play
// choice in practice (its window stays closed).
extern std::uint8_t practicenochoice[2];
// Bit 0: the play is ready (play calling sets it when the call ends).
extern std::uint8_t practicestate;
// The play record of the play editor (a created play's 38 choice bytes);
// the screen sets its formation byte when a formation is chosen to
// create a play from.
extern std::uint8_t practiceplayrecord[38];
// The side being created (1 offense, 0 defense) and the kind of play
// (1 pass, 2 run).
extern std::uint8_t practicecreateside;
extern std::uint8_t practicecreatekind;

// The play-choice options that follow from the settings (the DEFENSE
// switch): called whenever the menus apply them.
void PRACST_applychoices();
// Tests: everything back to its start.
void PRACST_reset();
