// Fantasy play around a match: taking the fantasy teams as the league
// (and giving them back), starting a bracket game on the field and
// recording its result when the front end returns.
#pragma once

// The team the fantasy roster viewer opens on: a participant number during
// the draft, a fantasy team id during the season.
extern int FANT_viewedteam;

void FANT_useteams();
void FANT_reset();
// Prepares game `slot` of the current week for the field: the two teams,
// weather, stadium 33 and the fantasy game mode. False (nothing changed)
// when the week has no such game.
bool FANT_startgame(int slot);
// Records the result of the game being played (a quit match leaves it
// unplayed); ends the week when it was the week's last game.
void FANT_resume();
