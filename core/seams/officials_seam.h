// Stand-in: what the officials, the penalties, the carrier tracking and the
// after-the-whistle behaviours need of the match flow that the play flow
// does not keep yet (the kick-return and penalty-change flags, the huddle
// spot, pauses, celebrations, the injury cart) and of the presentation (field text,
// cameras, commentary, crowd, the celebration module) while
// those are not built in this branch. Each call is recorded as text
// ("NAME arg arg") so that tests see what was asked for; answers are values
// a test may set. A stand-in never draws from the random generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayObject;
struct FieldPlayer;

// ---- Flow values the penalties and officials read ----------------------------
// The ruling, the spot marker, the measurement, the signal, the clocks, the
// play-state word and the flow's words (kick return, penalty change,
// pre-snap check, measurement counter, play-call delay, huddle spot) are
// the play flow's (sim/flow.h, sim/vocab.h).

// ---- Flow calls ---------------------------------------------------------------
int FLOW_pausedorreplay();   // 1 while the game is paused or a replay is shown

// ---- Tests --------------------------------------------------------------------------
struct OfficialsSeamAnswers {
  int pausedorreplay = 0;
};
OfficialsSeamAnswers& OFFSEAM_answers();
std::vector<std::string> OFFSEAM_takecalls();
void OFFSEAM_reset();
