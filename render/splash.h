// The splash pictures the game thread shows while it starts: eight tiles
// of the picture bank pix01.dat from entry `first`, four across and two
// down, drawn for four frames on views of their own that are closed again
// (the last frame stays on the screen).
#pragma once

void showsplash(int first);
