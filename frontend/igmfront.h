// The front end's part in the in-game menus: at start-up it installs the
// menus' table of routines in the match and gives the menus what only the
// front end has: the save of QUIT GAME's YES, leaving a network game and
// the in-game menu message to the peer.
#pragma once

// Programs call it once before the shell starts.
void FE_installgamemenus();
// The save of QUIT GAME's YES: the kind IGM_savekind chooses, on the
// current save device, asked interactively. The save layer's result code.
int FE_igmsave();
