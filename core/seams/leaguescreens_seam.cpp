#include "core/seams/leaguescreens_seam.h"


namespace {
ScreenDesc uniformscreen{};
}

ScreenDesc* const REDIT_uniformscreen = &uniformscreen;


void RECSEAM_reset() {}
