// Stand-in: the season, franchise, draft and roster screens.
#pragma once

#include "ui/screen.h"

// The custom-team editor's uniform screen.
extern ScreenDesc* const REDIT_uniformscreen;

void CTEAM_startup();
void CTEAM_shutdown();
