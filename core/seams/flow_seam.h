// Stand-in: what the play flow, the clocks and the rulings call of parts
// not built yet: the match
// presentation (field text, cameras, commentary,
// the flow between plays, the controller services).
// Each call is recorded as text ("NAME arg arg") so that tests see what the
// flow asked for; the answers are values a test may set. The stand-ins
// draw no random numbers: the flow draws what the presentation needs and
// hands on the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayLayer;
struct FieldPlayer;

// The flow's field texts are the field message queue's (match/fieldtext.h,
// FLOW_queuetext). The officials and chain crew are sim/officials.h, the penalties
// sim/penalty.h, the carrier's forward progress sim/tracking.h and the
// celebrations sim/afterwhistle.h.

// ---- Presentation -----------------------------------------------------------------------
// The injury report and the substitution sentence are the field text's
// (match/playbyplay.h).
// The change of ends is the camera module's (match/camera.h); replay
// recording is match/replay.h.
// The whistle's pointer and pop-up list are the pointer's and the pop-up's
// own (ui/pointer.h, ui/popup.h).
void ANIM_loadsignal(int signal);

// ---- The flow between plays, services ------------------------------------------
void GAME_clearword(int which);
void GAME_setselection(int value);
void COACH_maytimeout();

// ---- Tests ----------------------------------------------------------------------------------
// The kind of game (season, postseason, exhibition, demo) is the front
// end's game mode (FE_gamemode, core/gamemode.h) with the season's week
// (seasonrec.week, league/season.h).
// Whether the main view is reversed is the view's (VIEW_isreversed of the
// match start's fieldview).
struct FlowSeamAnswers {
  int secondhalfchoice = 0;  // 0: team 0 receives the second-half kick-off
  int kickedtry = 0;         // the offense's try held the kick command
};
FlowSeamAnswers& FLOWSEAM_answers();
std::vector<std::string> FLOWSEAM_takecalls();
void FLOWSEAM_reset();
