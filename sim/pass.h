// What happens when the ball meets a body: the release of a pass (aim,
// lead, range and spread), the contact routines the collision list calls
// for ball/player, ball/official and ball/goal post, the catch chance, tips
// and deflections, blocked kicks, muffed kick-offs, fielded punts, loose-ball
// recoveries and the change of possession a catch or recovery causes.
//
// Ratings are the field player's: awareness, catching, throwpower,
// throwaccuracy, speed; a passer's loft is his behaviour's scratch word 0.
//
// Settled choices:
// - The official/ball contact deflects a ball between 9 and 36 whole units
//   above the ground (a person's height); the height is taken in whole
//   units, not as the raw fixed value.
// - A fielded kick-off may be muffed only when the kick had an aim point:
//   that is the aim as it was before the catch (the catch itself clears
//   it), so the muff can happen at all.
// - The difficulty adjustments for a receiver (defenders near him, the
//   setting, fourth and long) apply after a tip too: an uncovered
//   receiver's tipped ball is 696.
// - The kicking side downing a kick-off posts kind 11, and a defender
//   recovering a punt posts kind 14, as the contact rules have always
//   done; readers of the log take them as such.
// - A throw-away is AI_passball(passer, PASS_THROWAWAY) or a null
//   receiver; a spike AI_passball(passer, PASS_SPIKE).
#pragma once

#include <cstdint>

struct DisplayObject;
struct FieldPlayer;

// Releases a pass to a receiver (AI_passball(passer, receiver)), or a
// throw-away or spike (AI_passball(passer, PASS_THROWAWAY / PASS_SPIKE)).
inline constexpr int PASS_THROWAWAY = 0;
inline constexpr int PASS_SPIKE = 1;
void AI_passball(FieldPlayer* passer, FieldPlayer* receiver);
void AI_passball(FieldPlayer* passer, int special);

// Contact routines (either order; the object of shape kind 1 is the ball).
// 1 when the contact was handled (a tip, a block, a deflection), else 0.
int BALL_touchplayer(DisplayObject* first, DisplayObject* second);
// An official or chain-crew member deflects a ball at a person's height
// (9 to 36 whole units), except a snap or a toss, which pass through.
int BALL_touchprop(DisplayObject* first, DisplayObject* second);
int BALL_touchpost(DisplayObject* first, DisplayObject* second);

// The per-tick difficulty f of a catch by this player of the pass in the
// air: caught when SYS_randrange(f) <= catching / 20 + 12.
int BALL_catchdifficulty(const FieldPlayer* player);

void BALL_possess(FieldPlayer* player);
void BALL_touchloose(FieldPlayer* player);
void BALL_touchfreekick(FieldPlayer* player);
void BALL_touchpunt(FieldPlayer* player);
void BALL_popblocked(FieldPlayer* player);
void BALL_popoff(FieldPlayer* player);
void BALL_deflect(FieldPlayer* player);
void BALL_fumble();
void BALL_alertnearby();
