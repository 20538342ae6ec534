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
int FLOW_celebrating();      // a scoring celebration runs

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
};
OfficialsSeamAnswers& OFFSEAM_answers();
std::vector<std::string> OFFSEAM_takecalls();
void OFFSEAM_reset();
