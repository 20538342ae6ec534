// The per-play statistics tally: walks the play log (sim/playlog.h) of the
// play just ended as a small interpreter, moving the ball between players
// and crediting statistics when each action ends, at a later event or at
// the final ball spot. Player credits go into the pending queues, team
// counters into the play's running counters, the play summary and the
// drive result into league/statdrive.h; STAT_applypending makes them game
// statistics.
//
// Field spots are whole units along the field (16 a yard); the goal lines
// are at -800 and +800, the offence moving towards +800. A change of
// direction (the ends changed, kind 32) negates the spots held.
//
// Settled choices:
// - A punt's distance is the length from the action spot to where the
//   punt ended, whichever way the spots run.
// - The contact credits the tackler who forces a fumble with 27 and 19 at
//   the hit. When the runner falls on his own ball the same hit ends the
//   play with a tackle event naming that tackler; the tally then credits
//   no second 19 for it.
// - The captions go to the field text as play events (FTXT_postplayevent):
//   the players named by their field slots, the yards of runs, passes and
//   returns in field units, kick distances in whole yards. A caption
//   without a value posts the return value of a ball downed (or fair
//   caught), and the blocked try (19) the kicking side's team.
// - A run play whose snap taker kept the ball to the end (no handoff) is
//   credited nothing, but its caption tells the run, so that every ruled
//   play has its sentence.
#pragma once

#include <cstdint>

inline constexpr int STAT_NOVALUE = -32768;

// Tallies log entries 0..last; `finalspot` the ball's final spot (whole
// units). On the host of a network game the log goes to the peer first.
void STAT_tallyplay(int last, int finalspot);

struct FieldPlayer;
// A field player's code (roster slot, bit 7 for team 1; 255 none).
int STAT_fieldplayerslot(const FieldPlayer* player);
// The code from a play-log reference (team x 256 + field slot, -1 none).
int STAT_refcode(int ref);
// One of a field player's statistics queued for the play (+1): what the
// field play calls for drops, hurries and knockdowns, and the contacts
// for tackles and forced fumbles. Nobody (null, an official) is credited
// nothing.
void STAT_queueplayerstat(FieldPlayer* player, int statistic);
// The on-field slot of the offence's player at a line position, 255 none.
int STAT_linemanat(int team, int position);
// Charges a sack to the blocker the tackler beat (statistic 18); the
// tackler as a log reference, `ballx` the ball's spot across the field.
void STAT_chargelineman(int tackler, int ballx);
