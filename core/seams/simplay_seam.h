// Stand-in: the parts of the play simulation and of the match presentation
// that the field players, the behaviour engine and the collisions call but
// that are not built yet: human control and the match's
// camera, field text, model parts and weather. Each stand-in records its call (name and arguments as
// text) so that tests see what the simulation asked for, and answers with
// a value a test may set.
#pragma once

#include "core/gamemode.h"

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flow.h"
#include "match/camera.h"
#include "match/camerapresets.h"
// The main match view (fieldview) is the match start's.
#include "match/gamestart.h"

struct DisplayObject;
struct FieldPlayer;
struct View;

// ---- Flow, rulings, clocks ----------------------------------------------------
// The flow, the clocks and the rulings are sim/flow.h; the officials are
// sim/officials.h.
// The practice sub-mode `practicemode` lives with the game mode
// (core/gamemode.h): the play editor sets and reads it.


// ---- Presentation ------------------------------------------------------------------------
// The weather kind is the set-up's matchweather (core/gamemode.h).
int STAD_currentflags();
// The event banners are match/banners.h's; the tenths timer is
// match/fieldtext.h.
// The statistics' note of a punt: the elapsed game time of the kick in
// seconds (period length x period - clock).
void STAT_puntkicked(FieldPlayer* punter, std::int32_t elapsed);
// The announcer's cue.
// The world position and rotation of a part of a player's model (part -2
// the hand point). The stand-in: the object's x, y, 24 units up, its
// facing as the yaw; 0 when the object is null.
int MDL_partworld(DisplayObject* object, int part, std::int32_t position[3], std::uint16_t angles[3]);
// Detaches the ball from a carrier's model.
void MDL_detach(DisplayObject* object);

// ---- Tests -----------------------------------------------------------------------------------
// The calls made, in order, as "NAME arg arg"; taking them empties the record.
std::vector<std::string> SIMSEAM_takecalls();
// Answers of the stand-ins.
struct SimSeamAnswers {
  int stadiumflags = 0;
};
SimSeamAnswers& SIMSEAM_answers();
// Adds a call to the record (the flow's trace, FLOW_settrace, notes here in
// the simulation's tests).
void SIMSEAM_note(const std::string& call);
// Everything above back to its start.
void SIMSEAM_reset();
