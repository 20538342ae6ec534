// The simplest behaviours: waiting (1), going to a spot given in the
// command (2) or chosen by the line-up (3), playing one set animation to
// its end (4), and running one straight leg that may break off into
// pursuit (22). They fill most pre-snap queues and glue the others
// together. Their state words: 1 word 0 ticks left; 2 and 3 words 0-1
// target, 2-3 start, 4 heading from start to target, 5-6 where his last
// step began (their restart keeps the walk of a player not moved under
// it, see restartgoing in spots.cpp); 4 word 0 started,
// word 4 the animation; 22 words 0-1 target, 2-3 start, 4 the field-mirror
// bit the target was computed under.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct AiCommand;

// Installs behaviours 1, 2, 3, 4 and 22 in the behaviour table.
void SPOT_install();

// Gives a player the spot behaviour 3 goes to and writes that command
// into `command`; 1 when it can be given (0 for no player).
int AI_settargetspot(FieldPlayer* player, AiCommand* command, std::int32_t x, std::int32_t y);
// The spot last given (x, y), for the extra persons too.
void AI_targetspot(const FieldPlayer* player, std::int32_t* x, std::int32_t* y);
void AI_cleartargetspots();

int SPOT_waitstart(FieldPlayer* p);
int SPOT_waittick(FieldPlayer* p);
int SPOT_gotostart(FieldPlayer* p);
int SPOT_gototick(FieldPlayer* p);
int SPOT_gotorestart(FieldPlayer* p);
int SPOT_targetstart(FieldPlayer* p);
int SPOT_targettick(FieldPlayer* p);
int SPOT_targetrestart(FieldPlayer* p);
int SPOT_animstart(FieldPlayer* p);
int SPOT_animtick(FieldPlayer* p);
int SPOT_legstart(FieldPlayer* p);
int SPOT_legtick(FieldPlayer* p);
int SPOT_legrestart(FieldPlayer* p);
