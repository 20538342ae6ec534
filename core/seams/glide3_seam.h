// Stand-in: what only the Glide 3 program has (run on the window thread at
// the game thread's request).
#pragma once

int GLIDE3_init();
int GLIDE3_opendisplay(int width, int height);
