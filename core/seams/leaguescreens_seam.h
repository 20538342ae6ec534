// Stand-in: the season, franchise, draft and roster screens.
#pragma once

#include <cstdint>

#include "ui/screen.h"


// Offers the loaded roster file to the season (the stand-in counts the
// calls and stores nothing).
void RAPPLY_season(int slot, int ask);
int RECSEAM_rapplycalls();

// Tests: the counts back to their start.
void RECSEAM_reset();
