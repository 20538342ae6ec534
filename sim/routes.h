// Route legs, going to a point and pre-snap motion: the straight legs the
// offense's scripts are made of (10, and 16 for a back who may stop to
// block), a leg to a point that stops there (29), the man in motion's walk
// along the waypoints his script gives (56), and the lane check of a
// carrier still running a designed leg.
//
// State words: 10 and 16: 0-1 target, 2 the field-mirror bit the target
// was made under (1 on kick-offs), 4 leg heading, 5 the lane check's
// countdown. 29: 0-1 start, 3 distance, 4 heading. 56: 0 start point and
// 1-3 waypoints (whole-unit x in the low 16 bits, y in the high 16), 4 the
// waypoint reached, 5 the one aimed at, 6 the animation he ends in.
//
// A script holds at most three motion commands (the words above have room
// for three waypoints): the first three are used and a diagnostic names
// the others.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct AiCommand;

// The man in motion's slot (-1 none) and the motion commands the set-up
// appended that have not started yet.
extern std::int16_t motionslot;
extern std::uint8_t motionpending;
// The motion first-step mark: set to 1 when the line-up places the offense
// (LINEUP_placeteam); the man in motion's first step along his path clears
// it and sends the other men in motion off with him.
extern std::uint8_t motionfirststep;

// Installs behaviours 10, 16, 29 and 56.
void ROUTE_install();
// For each offense player once his side's play is chosen.
void AI_addmotion(FieldPlayer* player);
// The carrier's lane check on a leg; out gets the command given (id 0 none).
void AI_laneoption(FieldPlayer* player, AiCommand* out);
// After the whistle, once its countdown is below 20 (not on an overtime
// kick-off): the play behaviours then hand over to behaviour 59.
bool AI_afterwhistle();
// Clears the queue and gives behaviour 59.
void AI_towhistle(FieldPlayer* player);
// Motion state back to its start.
void ROUTE_reset();

int ROUTE_legstart(FieldPlayer* p);
int ROUTE_legtick(FieldPlayer* p);
int ROUTE_legrestart(FieldPlayer* p);
int ROUTE_blockstart(FieldPlayer* p);
int ROUTE_blocktick(FieldPlayer* p);
int ROUTE_pointstart(FieldPlayer* p);
int ROUTE_pointtick(FieldPlayer* p);
int ROUTE_motionstart(FieldPlayer* p);
int ROUTE_motiontick(FieldPlayer* p);
