// Stand-in: what the officials, the penalties, the carrier tracking and the
// after-the-whistle behaviours need of the match flow that the play flow
// does not keep yet (the kick-return and penalty-change flags, the huddle
// spot, pauses, celebrations, the injury cart), of the play
// reading (pressure, matched defender, catch counter) and of the presentation (field text,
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
// The ruling, the spot marker, the measurement, the signal, the clocks and
// the play-state word are the play flow's (sim/flow.h, sim/vocab.h); these
// are the values the flow does not keep yet.
extern std::uint8_t kickreturn;       // a kicked ball is in play (the kicking team still on offense)
extern std::uint8_t penaltychange;    // an accepted penalty changes the play
extern std::uint8_t presnapcheck;     // the pre-snap encroachment check is on
extern std::int16_t measurecount;     // the measurement counter (set to 0 by the flow)
extern std::int16_t playcalldelay;    // a computer offense's play-call delay
extern std::int32_t huddlex, huddley; // the flow's huddle spot (16.16)

// ---- Flow calls ---------------------------------------------------------------
int FLOW_pausedorreplay();   // 1 while the game is paused or a replay is shown

// ---- The defense's play reading ----------------------------------------------
// The sum of the eight pressure values around a passer.
int AI_pressuresum(FieldPlayer* passer);
// The defender matched on a receiver (null none).
FieldPlayer* AI_matcheddefender(FieldPlayer* receiver);
// A receiver's catch counter (0 when he is not about to catch).
int AI_catchcounter(FieldPlayer* receiver);

// ---- Human control (not built in this branch) ------------------------------
// One-button play is on; the one-button controller flag keeps the carrier
// with the computer.
int UCTL_onebuttonplay();
int UCTL_onebuttonrule();

// ---- Tests --------------------------------------------------------------------------
struct OfficialsSeamAnswers {
  int pausedorreplay = 0;
  int pressuresum = 0;
  FieldPlayer* matcheddefender = nullptr;
  int catchcounter = 0;
  int onebuttonplay = 0;
  int onebuttonrule = 0;
};
OfficialsSeamAnswers& OFFSEAM_answers();
std::vector<std::string> OFFSEAM_takecalls();
void OFFSEAM_reset();
