// Behaviour 30: a defender walks to his place in the defensive set before
// the snap, turns toward the offense and holds his stance; the snap's
// script commands replace it. His place comes from the playbook formation
// (press, arg1 0), the line-up spot table (normal, 1), over the receiver
// he covers (arg2, a receiver number), or a slow creep toward the line
// (stunt, 2). Modes 0 and 1 become 255 once he has arrived.
//
// When the offense runs its play flipped, a defender takes the spot of a
// partner slot by the front kind of the defense formation, with x
// mirrored (the flip lists below).
#pragma once

#include <cstdint>

struct FieldPlayer;

void ALIGN_install();

// The slot whose spot a defender in slot `slot` takes for a front kind
// when the offense is flipped; *negate tells whether the spot's x is
// mirrored.
int AI_flipslot(int slot, int kind, bool* negate);
// 1 unless a team-mate stands nearer the line less than 16 units across.
int AI_notinfront(const FieldPlayer* player);
// One alignment step: 1 when the defender is in place.
int AI_alignstep(FieldPlayer* player);

int ALIGN_start(FieldPlayer* p);
int ALIGN_tick(FieldPlayer* p);
