// Stand-in: what the field text, the banners and the play-by-play need of
// parts not built yet. (The cut-away shot is the field side's:
// match/fieldside.h; the week's other games of the scores ticker are the
// season's: league/seasongame.h.)
// Each call is
// recorded as text ("NAME arg arg") for tests; the answers are values a
// test may set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Tests ------------------------------------------------------------------------
std::vector<std::string> FTXTSEAM_takecalls();
void FTXTSEAM_reset();
