// Off his feet: the lunge or dive (5), lying on the ground (6), getting up
// (7), the jump with arms raised (23), the hit reaction (26), the burst
// (31) and the evasive turn (48). They play full-body animations with the
// model locked (steering has no effect), switch the collision box, keep
// the player out of play while he is down and chain into each other: a
// dive or a hit ends lying down, lying down ends by getting up.
//
// The two ball-handling counters the ball code reads are `bodytop` and
// `bodybottom`: a dive sets 16 and 0 (he cannot be handed the ball), a hit
// 8 and 8, getting up 37 and 8 again. The animation's event byte is the
// model's flag bits 16-22: its 0x04 is DF_MARK1, its 0x10 (the fall ended
// face down) DF_MARK3 and its 0x40 (the second mark of a fall) DF_RULEDDOWN.
//
// Settled choices:
// - The goal-line dive of a carrier close to the goal line stays out: a
//   carrier on offense always dives forward (kind 3), as the game plays.
// - The burst and the evasive turn run their animations at the normal
//   pace: the animation layer has no frame hold.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct CollisionBox;

// Installs behaviours 5, 6, 7, 23, 26, 31 and 48 in the behaviour table.
void HIT_install();

// A player lying on the ground (behaviour 6) stays down for `ticks` more:
// his lie countdown is set (a scorer's celebration keeps the tackled
// carrier down). Nothing for a player who is not lying down.
void PLYR_staydown(FieldPlayer* player, int ticks);

// The boxes of a player off his feet.
const CollisionBox& HIT_lyingbox();
const CollisionBox& HIT_jumpbox();
// The box of a dive at the ball by heading octant 0-7.
const CollisionBox& HIT_divebox(int octant);

// The dive kinds.
inline constexpr int DIVE_TACKLE = 0;   // a defender's dive tackle
inline constexpr int DIVE_ATBALL = 1;   // at a pass in the air
inline constexpr int DIVE_FORWARD = 3;  // a carrier's dive forward
