// What only the tolv3dfx program sets up around its layer: the board facade
// that draws through the software 3D device, back end 3 of the render
// front, the texture manager's pages in the board's texture memory, the
// window thread's Glide 3 routines and the pictures a run asks for with
// --snapshot-at (read from the device's front surface, which the facade
// shows).
//
// The program draws every frame through the facade; headless, the frames
// no one looks at are skipped as in tolvd3d, since the facade rasterizes
// only while the device wants pixels.
#pragma once

// Called by main() before the shell starts (nothing is bound yet: the
// window thread binds the board at its start).
void GLIDE3_install();
// Undoes GLIDE3_install (tests).
void GLIDE3_uninstall();
