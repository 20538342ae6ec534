// Players under a ball in the air.
//   15 get open: a receiver whose route is run scores eight short legs by
//      how crowded their ends are and runs the best
//   12 play the ball {12, variant}: everybody who goes for a thrown ball
//   40 catch stance {40, height, reach}: the reach band and box of a high,
//      low or diving catch
//    8 kick returner: settles under a punt or kick-off and fields it
// Whether the ball is caught is the ball's contact routine's business.
//
// State words: 15: 0 ticks before the next leg. 12: 0 dive cool-down,
// 2 facing while paced, 3 pace (16.16), 4 run heading (-1 none), 5 re-plan
// countdown. 40: 0 ticks in a running stance, 1 the facing held. 8: 0 the
// kick-off's one-tick wait, 4 run heading, 5 re-plan countdown.
//
// Recorded choice, the get-open spacing term: a leg's end P also loses
// (20 - whole 16-unit steps of distance) for every team-mate of the
// receiver in formation slots 1-5 (his own slot left out) whose predicted
// spot, his position plus 32 ticks of his velocity in x and in y, lies
// within 160 units of P; so receivers spread from where the others are
// heading, not from where they stand.
#pragma once

#include <cstdint>

struct FieldPlayer;

// Installs behaviours 8, 12, 15 and 40.
void GETOPEN_install();

// The score of a get-open leg ending at (x, y) (16.16), the ball-direction
// bonus left out: -1000 for an end off the field or short of the line.
int AI_getopenscore(const FieldPlayer* player, std::int32_t x, std::int32_t y);
// The pace (16.16 fraction of full speed) that brings a receiver over
// `distance` (16.16 units) with `flightleft` ticks of flight left.
std::int32_t AI_catchpace(const FieldPlayer* player, std::int32_t distance, int flightleft);

// A receiver's catch counter for the officials: nonzero while he goes for
// the ball in the air (behaviour 12) or stands to catch it (40), 0 when he
// is doing anything else. The interference check watches only a receiver
// who is trying to catch.
int AI_catchcounter(const FieldPlayer* receiver);

int GETOPEN_start(FieldPlayer* p);
int GETOPEN_tick(FieldPlayer* p);
int PLAYBALL_start(FieldPlayer* p);
int PLAYBALL_tick(FieldPlayer* p);
int STANCE_start(FieldPlayer* p);
int STANCE_tick(FieldPlayer* p);
int RETURNER_start(FieldPlayer* p);
int RETURNER_tick(FieldPlayer* p);
