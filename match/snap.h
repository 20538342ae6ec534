// The snap and the kick-off's play choices, on the simulating machine:
// GAME_snap starts the play the teams lined up for, GAME_busycount tells
// how far the team on offense still is from being set, and the ruling's
// kick-off helpers (GAME_setupnextplay, GAME_freekickplay,
// GAME_clearkickchoice) prepare the next free kick.
//
// Settled choices:
// - The snapper is the player in the formation's snap slot (byte 4 of the
//   offense's current formation record: 0 the quarterback, 1 the holder of
//   a field goal); on a kick-off or free kick it is the set's kicking
//   player (byte 5 of the kicking team's set). He is named in the snap's play-log event and receives
//   the ball (AI_snapball) on every play: on a kick too, as the kickers'
//   routines of the simulation run up and kick only with the ball in the
//   kicker's hands (without it a kick-off went live with nobody to kick). A formation record
//   that cannot be read (no playbook loaded) leaves the snap to slot 0.
// - The offense's possession time is the flow's game-clock count
//   (`possessiontime` of sim/flow.h, a second per running second): the
//   snap adds nothing to it, else the time from the line to the snap would
//   count twice.
// - The busy count's first rule is for the player of team 0 in slot 0
//   only, as the rule names the team byte; the other team's quarterback is
//   counted like every other player.
// - The ruling's next-play set-up is the kick-off set-up of the flow
//   (GAME_nextplay). The free kick after a safety takes the fixed formation
//   0 of both books (the kicking team's "SAFETY PUNT", the receivers'
//   return) and the kicking book's play for it; GAME_toline keeps them.
#pragma once

#include <cstdint>

struct FieldPlayer;

extern std::int16_t postplaycamera;  // the camera's post-play word, cleared at the snap

void GAME_snap();
int GAME_busycount();
// The offense's slot that takes the snap (the kicking player's on a kick),
// and the player in it (null when the team has no such player).
int GAME_snapslot();
FieldPlayer* GAME_snapper();

// The ruling's kick-off helpers.
void GAME_setupnextplay();
void GAME_freekickplay();
void GAME_clearkickchoice();

// The snap's words back to their start (match start and tests).
void GAME_resetsnap();
