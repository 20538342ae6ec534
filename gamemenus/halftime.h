// The halftime menu (HALFTIMEinfo) and the post-game menu's items. At the
// end of the first half the match stops once for the halftime menu, an
// in-game menu episode like the pause menu's; the post-game menu is the
// pause episode of kind 2 (gamemenus/pause.h), run before the match ends.
//
// Settled here:
// - The match's frame calls IGM_runhalftime (through its table of in-game
//   routines) when the play-by-play queue reaches the halftime; while a
//   commentary phrase still plays the episode waits for it: the pause check
//   of each frame starts it once the phrase has ended.
// - Halftime is skipped without a human in the match, and shown at most
//   once per match (IGM_reset at the match start forgets it).
#pragma once

#include "ui/screen.h"

extern ScreenDesc HALFTIMEinfo;

enum HalftimeItem {
  HI_RESUME, HI_GAMESTATS, HI_PLAYERSTATS, HI_USERSTATS, HI_INJURIES, HI_REPLAY, HI_SCORING, HI_SCOREBOARD, HI_COUNT
};
extern ScreenItem IGM_halftimeitems[HI_COUNT];

// The match's call at halftime: the episode now, or when the commentary
// phrase that plays has ended.
void IGM_runhalftime();
// The episode itself.
void IGM_halftime();
// Each frame: starts a halftime that waited for commentary.
void IGM_halftimepoll();
