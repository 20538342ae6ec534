// The quarterback: the ball leaves his hands through five behaviours.
//   11 hand-off or pitch {11, slot, chance}
//   14 throw {14, slot; 255 throw away, 254 spike}
//   19 the computer quarterback's read: scramble away from pressure, pick a
//      receiver by the play's priorities, judge his cover, throw, keep
//      reading or pump-fake
//   54 play fake {54, kind 0 pump / 1 hand-off, slot}
//   42 clock plays {42, kind}: 0 hand control to the carrier, 1 kneel,
//      2 spike, 3 and 4 back up
//
// State words: 14: 0 the loft (-1 at the start, counting down while the
// windup runs), 1 the throwing heading, 2 ticks since the throw began.
// 19: 0 pressure bonus (-20 after a blitz was read), 3 re-plans before the
// first read (-1 read now), 4 scramble sector (-1 none), 5 re-plan
// countdown. 42: 1 the y to back up to.
//
// Recorded choice: the read has a throw-away test after a covered receiver
// whose further conditions can never hold together, so the computer
// quarterback never throws the ball away by himself; that is kept (a
// pressured quarterback scrambles, fakes or takes the sack instead).
#pragma once

#include <cstdint>

#include "core/fixed.h"

struct FieldPlayer;

// The loft the read chose for its coming throw.
extern std::int16_t cpuloft;

// Installs behaviours 11, 14, 19, 42 and 54 (and forgets the read's loft).
void QB_install();

// The hand-off (38) or pitch (43) animation toward the lead vector, with
// the passer turned; kind 1 marks a fake. Returns the animation started.
int AI_handoffanim(FieldPlayer* passer, Vector lead, int kind);
// 1 when both stand on the same side of the ball spot across the field.
int AI_sameside(const FieldPlayer* defender, const FieldPlayer* receiver);
// The team-mate a throwing passer (behaviour 14) throws to, with the ticks
// the throw has run in *ticks; null when he is not throwing to a player (a
// throw-away, a spike, another behaviour). *ticks is 0 then.
FieldPlayer* QB_throwtarget(const FieldPlayer* passer, int* ticks);

int QB_handoffstart(FieldPlayer* p);
int QB_handofftick(FieldPlayer* p);
int QB_throwstart(FieldPlayer* p);
int QB_throwtick(FieldPlayer* p);
int QB_readstart(FieldPlayer* p);
int QB_readtick(FieldPlayer* p);
int QB_fakestart(FieldPlayer* p);
int QB_faketick(FieldPlayer* p);
int QB_clockstart(FieldPlayer* p);
int QB_clocktick(FieldPlayer* p);
