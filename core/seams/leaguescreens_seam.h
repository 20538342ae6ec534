// Stand-in: the season, franchise, draft and roster screens.
#pragma once

#include <cstdint>

#include "ui/screen.h"

// The custom-team editor's uniform screen.
extern ScreenDesc* const REDIT_uniformscreen;


// Tests: the counts back to their start.
void RECSEAM_reset();
