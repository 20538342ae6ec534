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
//
// On a scrimmage down, a defender who holds where he is (mode 255, no
// receiver) but has never stood clear of the line (not yet marked beyond
// it and no more than 10 units past it) steps out to a yard off the line
// first. That holds for a try's kick too: its snap waits for every
// defender to be marked just as a run or a pass does, and the try follows
// a change of possession when a return scored, where the offense's first
// walk still reads the other side's formation spots and can leave one of
// its men on a defender's spot. A fourth down's kick set (a field goal or a
// punt, whose kickers can be the side on defense) and a kick-off keep
// their players where they stand.
// The snap waits for every defender to be marked, and a walk to the line
// can end short of the spot: the walk puts him on his spot at the end, and
// when that spot touches a team-mate the collision pass sets him back to
// where he stood a frame before. Coming from the defense's side that
// leaves him deeper, which is harmless; coming up from the offense's side
// (the new defense after a turnover) it left him a few units past the
// line, and the computer offense waited for the snap for ever. For the
// same reason a creep, which keeps the depth he had when it was prepared
// in whole yards, keeps at least one.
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
