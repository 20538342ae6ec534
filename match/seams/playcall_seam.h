// Stand-in: what play calling needs of parts not built yet: the field
// text layer, the latency check and the sideline
// cut-away. Each call is noted for tests; none draws a random number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


// The practice settings, options and play record live with play calling
// (match/practicestate.h).

// ---- Tests ----------------------------------------------------------------
std::vector<std::string> PCSEAM_takecalls();
void PCSEAM_reset();
