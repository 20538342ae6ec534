#include "core/seams/leaguescreens_seam.h"

namespace {
ScreenDesc uniformscreen{0};
}

ScreenDesc* const REDIT_uniformscreen = &uniformscreen;
