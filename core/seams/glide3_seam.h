// Stand-in: what only the Glide 3 program has (run on the window thread at
// the game thread's request), and its display driver row. Until the Glide 3
// layer exists, the row starts the board through the window thread as the
// real one does and then draws through the Direct3D driver's routines over
// the software device, so that tolv3dfx shows its frames.
#pragma once

struct RenderBackEnd;

int GLIDE3S_init();
int GLIDE3S_opendisplay(int width, int height);

extern const RenderBackEnd GLIDE3S_backend;
