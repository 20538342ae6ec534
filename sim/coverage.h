// Pass coverage after the snap: man coverage of one receiver (25), zone
// coverage of a coverage zone (43 deep or any zone, 44 drop and hook in
// the defender's own zone, 45 short outside, 46 intermediate outside), a
// lateral mirror of the ball carrier (28) and the jam of a receiver at the
// line (60). Each asks the play reading for the situation code and leaves
// coverage to play the ball in the air (12) or to pursue (18).
//
// Man coverage words: 0 ticks since the start, 1 technique running, 2
// technique (0-2 trail, 3 straight drop, 4 inside drop, 5 none), 3 run
// heading (-1 stand), 4 the covered player (team x 256 + slot, -1 none),
// 5 re-plan countdown, 6 speed. A technique of 6 or more (a created play
// can hold one) runs as 5, with a diagnostic.
//
// Trail, receiver within 2 yards across and facing downfield: the defender
// back-pedals straight while the receiver is less than 6 yards in front of
// him, else he stands.
//
// Zone words: 0 ticks since the start, 1 the drop spot's x (44; 43 keeps
// its own x there for the personal zone), 2 watch state (45: 1 watching;
// 44: the receiver followed, -1 none), 3 run heading (-1 stand), 4 speed,
// 5 re-plan countdown, 6 the defender's y at the start (44). The watched
// receiver of 44-46 is the one at receiver-copy position arg1 - 1. A zone
// number beyond 12 other than 14 is taken as the personal zone, with a
// diagnostic.
//
// Jam words: 0 jam ticks left, 1 jamming, 2 contest ticks.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct CoverageZone;

void COVER_install();

// At the snap only (the play reading's resort timer still 0), with chance
// in 100: inserts the jam {60, receiver slot, side} in front when the
// receiver's strength, speed and acceleration do not outweigh the
// defender's by enough. 1 when it did.
int AI_jamcheck(FieldPlayer* defender, int receiverslot, int chance, int side);
// The zone a zone defender covers (0-12 the coverage zones, 14 his own).
CoverageZone AI_zonerect(const FieldPlayer* defender, int zone);
// The eligible receivers inside a zone, marked in the play reading; the
// count.
int AI_receiversinzone(const CoverageZone& zone, FieldPlayer** out);

// The defender the officials match with a receiver: of the defenders on
// their feet within 48 units (3 yards) of him, one in man coverage on him
// first, else the nearest (the first in slot order on a tie); null when no
// defender is that close. A defender farther off cannot interfere with
// him, so none is matched.
FieldPlayer* AI_matcheddefender(const FieldPlayer* receiver);

int MAN_start(FieldPlayer* p);
int MAN_tick(FieldPlayer* p);
int MIRROR_tick(FieldPlayer* p);
int ZONE_start(FieldPlayer* p);
int ZONE_tick(FieldPlayer* p);
int JAM_start(FieldPlayer* p);
int JAM_tick(FieldPlayer* p);
