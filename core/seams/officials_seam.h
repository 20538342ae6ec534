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
// The ruling, the spot marker, the measurement, the signal, the clocks, the
// play-state word and the flow's words (kick return, penalty change,
// pre-snap check, measurement counter, play-call delay, huddle spot) are
// the play flow's (sim/flow.h, sim/vocab.h).

// ---- Flow calls ---------------------------------------------------------------
int FLOW_pausedorreplay();   // 1 while the game is paused or a replay is shown
int FLOW_celebrating();      // a scoring celebration runs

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

// ---- Players' effects and lying down (not built in this branch) -------------
void PLYR_releaseeffect(FieldPlayer* player);   // his timed effect node
void PLYR_staydown(FieldPlayer* player, int ticks);  // a lying player's countdown

// ---- Presentation ----------------------------------------------------------------
void INJ_lookatinjured();
int INJ_injured(FieldPlayer* player);
// The celebration animation's loading (mask 16); 0 when it cannot load.
int ANIM_request(int animation, int mask);
// A celebration sequence of the player's model for this class: 1 found.
int CELEB_findsequence(FieldPlayer* player, int classbyte, int params[4]);

// ---- Tests --------------------------------------------------------------------------
struct OfficialsSeamAnswers {
  int pausedorreplay = 0;
  int celebrating = 0;
  int injured = 0;
  int animloads = 1;
  int sequencefound = 0;
  int sequence[4] = {1, 1, 0, 0};
  int pressuresum = 0;
  FieldPlayer* matcheddefender = nullptr;
  int catchcounter = 0;
  int onebuttonplay = 0;
  int onebuttonrule = 0;
};
OfficialsSeamAnswers& OFFSEAM_answers();
std::vector<std::string> OFFSEAM_takecalls();
void OFFSEAM_reset();
