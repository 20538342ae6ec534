// Stand-in: the season, franchise, draft and roster screens.
#pragma once

#include <cstdint>



// Tests: the counts back to their start.
void RECSEAM_reset();
