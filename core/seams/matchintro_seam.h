// Stand-in: what the scoring summary needs of parts not built yet: the two
// built-in huddle spot tables a scrimmage down takes. The call is noted (as
// "NAME arg") so that tests see what was asked for; it draws from no random
// generator. The holding archive is the match's (holdingpack,
// match/game.h); the view's user word the views' (VIEW_setuserword,
// render/views.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


struct Process;

// ---- Field text ----------------------------------------------------------------
// The scoring summary's board, the intro's boards, the clock banner and
// the stat card's timer are the field text's own (match/fieldtext.h,
// match/banners.h).

// ---- Line-up ---------------------------------------------------------------------
// The default formation spots of a team for a scrimmage down.
void ROSTER_defaultspots(int team);

// ---- Tests -----------------------------------------------------------------------
std::vector<std::string> INTROSEAM_takecalls();
void INTROSEAM_reset();
