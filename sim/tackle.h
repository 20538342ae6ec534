// What a contact between opponents leads to once the collision code has
// found it: the strength of a tackle attempt on the ball carrier, a
// successful tackle (a catch jarred loose, a fumble, a face-mask call, the
// two going down or into a paired tackle animation), the knock-back of a
// player knocked flat by a block, the falls, the wear of a player's
// durability, a shove, and a divot in the turf.
//
// Settled choices:
// - A big hit (the tackler bursting, command 31) fells the carrier in half
//   the cases: he loses 40/16 of durability as an offensive player, gets
//   the hit reaction (26) unless he is already down, the injury chance
//   runs, and the tackle answers 0, so that the contact's own momentum
//   exchange applies. The other half goes on as an ordinary tackle.
// - A tackle that starts no paired animation puts the two players back on
//   the velocities they had before the contact, then both fall.
// - A carrier's spin or side-step (command 50, argument 1 protecting his
//   right front, 2 his left front) beats a tackler standing in that 45
//   degree sector with a chance of c / 256, c = 96 + (carrier AGI - tackler
//   AGI) / 4 + (carrier STR - tackler STR) / 4 kept within 16..224; beaten,
//   the tackle keeps 1/32 of its strength, otherwise it loses 1/64. In the
//   Arcade style every second move fails outright and a beaten tackle
//   keeps 1/8 of that.
// - A carrier's stiff arm (command 24) toward the tackler pushes him away
//   with a chance of c / 256, c = 64 + (carrier STR - tackler STR) / 2
//   kept within 8..192 (in the Arcade style half of the pushes also cut
//   the tackle to 1/8).
#pragma once

#include <cstdint>

struct FieldPlayer;

// The strength of the tackler's attempt on the carrier (may be negative);
// -9999 when no tackle is possible. `holdout` gets the chance in percent
// that a paired tackle animation is tried: 100, 1 for a bursting tackler,
// 0 when the carrier's move beat him.
int PLYR_tacklestrength(FieldPlayer* carrier, FieldPlayer* tackler, int* holdout);
// Resolves a successful tackle: 1 when a paired animation took over or
// both fell, 0 when the play is not live or a big hit felled the carrier.
int PLYR_tackle(FieldPlayer* carrier, FieldPlayer* tackler, int holdchance);
// Serves a pending knock-back (`hitflag` 1): thrown back, hit reaction;
// 1 when one was served.
int PLYR_knockback(FieldPlayer* player);
// The three falls: after a contact (queue cleared, durability -2 for the
// offense), knocked down (the hit reaction goes in front of the queue,
// durability -2 for the offense), and a plain fall. None starts a fall on
// a player already diving, lying or hit; each runs the injury chance.
void PLYR_aftercontact(FieldPlayer* player);
void PLYR_knockdown(FieldPlayer* player);
void PLYR_fall(FieldPlayer* player);
// Lowers durability by force / 16, not below 0; 255 is never lowered.
void PLYR_wear(FieldPlayer* player, int force);
// Pushes the player away from another one and fells him; 1, or 0 when the
// play is not live.
int PLYR_shove(FieldPlayer* player, FieldPlayer* from);
// A turf mark of kind 6-15 at the player's spot.
void PLYR_markspot(FieldPlayer* player);
