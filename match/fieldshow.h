// The match presentation's side of the simulation's table of presentation
// routines (sim/presentation.h): the announcer's cues, the crowd's sounds,
// the match camera, the field marks, the field text, banners and
// play-by-play, the scoring celebrations, the player close-up, the match's flow between plays
// the playbooks and the on-field overlay's display objects, filled in by
// GAME_installpresentation. The programs' start-up calls it, and so does
// the match's start (GAME_start), so that every run that plays a match,
// and every harness that starts one, reaches the real routines.
#pragma once

void GAME_installpresentation();
