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
//   up all the same. Bit 7 packs it the same way without the line-up (the
//   play editor's return to an edited play).
// - The reset walks an official to the ball (command 68) and holds the
//   snap (practicehold) until the restart; the restart puts the ball on
//   the clamped spot, sends that official back to his place (command 61)
//   and lets the snap go. The spot is clamped to the hash marks across
//   (-44..44 units) and inside the goal lines along (-799..799 units).
//   The restart takes the ball from the official's hand before it marks it
//   placed, so that the snap can follow.
// - The reset shows the practice marker (sim/officials.h) on the stored
//   spot; a restart while the hold is on moves it to the spot it stores.
//   The restart releases the practice spotter by clearing his control byte
//   and the pending-object word; his model keeps its shown bit (in a free
//   practice the officials are on view, and clearing it would leave him
//   invisible for the rest of the session).
// - The practice choices, offense first: PRC_OFFPLAY, PRC_OFFFORMATION,
//   PRC_DEFPLAY, PRC_DEFFORMATION, each -1 for none. At a line-up with a
//   restart pending (practiceflags bit 0) a hidden side's two become 0 and
//   all four become the play selection's chosen plays and formations
//   (match/playselect.h: side 1 the offense, side 0 the defense; -1 reads
//   there as 0xFFFF, no choice). A match start in practice and every
//   restart set them to -1; the start frees the practice spot too.
// - A line-up that opens the play call in practice gives it to the
//   practising person: the practice controller word of the play-call
//   screen becomes the human control word (coachcaptains) of the side he
//   practises, the offense in kinds 1 and 2, the defense in kinds 0 and 3.
//   Outside practice the human control words stay as COACH_findhumans left
//   them. The play editor closes its assignment panel there.
// - With a restart pending and both practice formations chosen (not
//   negative) the teams line up in those formations: the offense mirrored
//   when its chosen play in the play selection has the flip bit (0x2000;
//   "no choice", 0xFFFF, is never read as flipped) in a huddle line-up,
//   unmirrored in a no-huddle one.
// - After a practice play the ruling's next play is a kick-off again only
//   in kick-off practice (kinds 2 and 3): the kicking team's 30, seen from
//   the receivers, as at the practice's first kick-off. Scrimmage practice
//   (kinds 0 and 1) keeps the spot and the down the ruling gave it; the
//   kick-off set-up there would throw away the practice spot the ruling
//   had just taken and turn every practice play into a kick-off.
// - A change of ends moves the practice marker with the field (it stands
//   on the field like the down marker) but leaves the practice spot words
//   alone: they stay in the frame of team 0 on offense. The ruling takes
//   the spot as it stands and, when the ball changed hands during the
//   play, gives it back to team 0 by changing ends once more and negating
//   the spot, which only lands on the stored spot if that spot was not
//   turned with the field.
#pragma once

#include <cstdint>

#include "sim/matchwords.h"

// ---- The practice words (game mode 11) --------------------------------------------------
extern std::uint8_t practiceflags;    // PRF_ bits below; bit 2 the at-the-line step's
extern std::uint8_t practicediagram;  // the play diagram is shown at the line
// practicekind (0-1 scrimmage plays, 2-3 kick-offs): sim/matchwords.h.
// The practice's camera preset, chosen in the practice options (the match
// uses the camera option instead).
extern std::uint8_t practicecamera;
// Kick-off practice: kinds 2 and 3.
inline bool GAME_practicekickoff() { return practicekind == 2 || practicekind == 3; }
inline constexpr int PRC_OFFPLAY = 0, PRC_OFFFORMATION = 1, PRC_DEFPLAY = 2, PRC_DEFFORMATION = 3;
extern std::int16_t practicechoices[4];

// The line-up's step with a practice restart pending: the choices into the
// play selection.
void GAME_practicechoose();
// The match start's practice step: the choices and the practice spot
// cleared to -1.
void GAME_practicestart();
// True in practice while a restart is pending (practiceflags bit 0).
bool GAME_practicerestartpending();
// The line-up's practice step before it opens the play call: the
// practising person's controller calls his side's play; the play editor's
// panel closes.
void GAME_practicecaller();
// The line-up's practice formations (see above); `withflip` in a huddle.
void GAME_practiceformations(bool withflip);
// The applied ruling's next-play set-up in practice.
void GAME_practicenextplay();

inline constexpr std::uint8_t PRF_RESTARTPENDING = 0x01, PRF_RESET = 0x10, PRF_PACK = 0x20, PRF_RESTART = 0x40,
                              PRF_REPACK = 0x80;
inline constexpr int PRACTICE_RESETBUTTON = 7, PRACTICE_RESTARTBUTTON = 8;

void GAME_practiceframe();
void GAME_practicereset();
void GAME_practicerestart();
// The newly pressed buttons of this frame (for tests).
std::uint32_t GAME_practicepressed();
void GAME_resetpracticeframe();
// Tests: every practice word above back to its start, with the frame's.
void GAME_resetpractice();
