// The per-frame update of a field player (his model's per-frame routine):
// the behaviour's step, the model's motion, collisions, the animation that
// fits what he does, his counters, and for the ball carrier the checks that
// end a play when he is down. Also the few team-wide command helpers.
#pragma once

#include <cstdint>

#include "sim/playeranim.h"

struct FieldPlayer;
struct DisplayObject;

void PLYR_update(DisplayObject* model);

// The shared animation request the update starts from: fills it with the
// player, parameter 0, mirror -1 and the id, and returns it.
AnimRequest* PLYR_setanimrequest(FieldPlayer* player, int id);
AnimRequest* PLYR_animrequest();
int PLYR_requestedanim();

// Before every play, for every player.
void PLYR_resetforplay();
// Every player after the loose ball (command 13): set for the active, pushed
// in front of a locked or inactive player's command unless it is next.
void PLYR_allcommand13();
// Command 18 to every player of the team now defending, the same way.
void PLYR_defensepursue();
// After a tackle or a surrender: the after-the-whistle penalty acts.
void PLYR_afterwhistle();
// Posts the gain of possession of the ball carrier by the state of the
// ball's last flight (while the play is live); a caught pass outside
// practice also moves the music to the catching side's section. The
// carrier's checks and a tackle on a pending catch post through it.
void PLYR_postcatch();

// The surrender countdown of a carrier in his own end zone (-1 off).
extern std::int16_t surrenderticks;
