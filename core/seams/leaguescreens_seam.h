// Stand-in: the season, franchise, draft and roster screens.
#pragma once

#include <cstdint>

#include "ui/screen.h"

// The custom-team editor's uniform screen.
extern ScreenDesc* const REDIT_uniformscreen;


// The fantasy bracket: the 6-byte game of a fantasy week and slot into
// `out` (1), or 0 when there is none (the stand-in has none); the weeks of
// the fantasy regular season (-1 outside fantasy mode, always for the
// stand-in).
int FANT_bracketgame(int week, int slot, std::uint8_t* out);
int FANT_weekcount();
// Offers the loaded roster file to the season (the stand-in counts the
// calls and stores nothing).
void RAPPLY_season(int slot, int ask);
int RECSEAM_rapplycalls();

// The current tournament round, from 0 (the tournament screens' byte).
int TOURN_round();
extern std::uint8_t tournround;
// The two tournament-screen flags that choose how a tournament is
// continued; both become 1 after a tournament file is loaded.
extern std::uint8_t TOURN_resumeflags[2];
// Tests: the tournament bytes and counts back to their start.
void RECSEAM_reset();
