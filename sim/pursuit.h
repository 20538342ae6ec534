// Pursuit: behaviour 18 chases the ball carrier on an interception course
// (bent at the sidelines and the goal line, shaped by the defender's role),
// bites on the carrier's jukes and spins, and decides when to dive for the
// tackle, leap into a throwing lane or at a kick; behaviour 13 goes after
// a loose ball.
//
// Behaviour 18 words: 0 the carrier's heading at the last re-plan (-1
// none), 1-2 the target, 3 jog (1: run at 0.6), 4 run heading (-1 none),
// 5 re-plan countdown, 6 tackle cool-down, 7 the bite {kind << 16 | ticks}.
// Behaviour 13 words: 0 heading to the ball, 1 speed fraction, 5 re-plan
// countdown.
//
// A bite: kind 0-10 runs at the offense player in that slot, 11 at the
// point the carrier's juke faked toward, 12 straight on along the facing.
#pragma once

#include <cstdint>

struct FieldPlayer;

void PURSUIT_install();

// One tick of a biting defender (any behaviour calls it while the biting
// bit is set); the bite ends when its ticks run out.
void AI_bite(FieldPlayer* player);
// Decides at a re-plan whether the pursuer bites on the carrier's move;
// `a` is the octagonal distance between the two.
void AI_checkbite(FieldPlayer* player, const FieldPlayer* carrier, std::int32_t a);

int PURSUE_start(FieldPlayer* p);
int PURSUE_tick(FieldPlayer* p);
int LOOSE_start(FieldPlayer* p);
int LOOSE_tick(FieldPlayer* p);
