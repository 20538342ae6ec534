// What only the software-drawing program tolvpcl does with its display:
// the display-mode switch, which has the window thread set the mode and
// make the surfaces (window message 0x8201), the mode test against the
// display's own list, and the frame's start and end around the views (the
// root background, the lock of the draw surface, the overlay line).
#pragma once

#include <cstdint>

// The request the window thread carries out for SWV_setmode. The game
// thread waits on an event the window thread sets when the mode is set (or
// failed) rather than spinning at the lowest priority.
struct SwModeRequest {
  int width;
  int height;
  int depth;
  int result;
};
extern SwModeRequest swmoderequest;

// Stores the mode, posts 0x8201 to the window and waits until the window
// thread is done; for 8 bits the palette follows. The window thread's
// result: 1, or 0 after a fatal stop (or when the window has gone).
int SWV_setmode(int width, int height, int depth);
// 1 when the display listed the mode at its start.
int SWV_hasdisplaymode(int width, int height, int depth);
// The window procedure's part of 0x8201 (window thread).
void SWV_modeonwindow();

// Before the views: the root view's background fills the draw surface,
// which is then locked for the drawing.
void SWV_beginframe();
// After the views: the draw surface is unlocked and, with the debug marks
// shown (--debug-overlay), the line naming the mode drawn over the frame.
void SWV_endframe();
// The overlay line of the current mode.
const char* SWV_overlayline();
