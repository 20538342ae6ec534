// Stand-in: what the match intro, the scoring summary and the weather need
// of parts not built yet, or being built beside them: the match state
// routine's words and processes (the holding pack, the hand-over to the
// coin toss), the replay run,
// the sideline cut-away, the ball's collision switch
// and the view's user word. Each stand-in notes its call (as "NAME arg
// arg") so that tests see what was asked for; none draws from the random
// generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


struct Process;

// ---- The match state routine and the flow between plays ---------------------------
// The holding pack's handle (0: not open).
extern std::uint16_t holdingpack;
// The view's user word (2 during the intro's fly-by, 1 after).
extern int viewuserword;

// ---- Field text ----------------------------------------------------------------
// The scoring summary's board, the intro's boards, the clock banner and
// the stat card's timer are the field text's own (match/fieldtext.h,
// match/banners.h).

// ---- Replays, sound, scene -------------------------------------------------------
// The default formation spots of a team for a scrimmage down.
void ROSTER_defaultspots(int team);

// ---- Tests -----------------------------------------------------------------------
std::vector<std::string> INTROSEAM_takecalls();
void INTROSEAM_reset();
