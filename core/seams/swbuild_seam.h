// Stand-in: what only the software-rendering program has.
#pragma once

#include <atomic>

struct ViewConfig;

int winDDrawStart();
// The display-mode switch: has the window thread set the mode (message
// 0x8201) and waits until it is done.
int SWV_setmode(int width, int height, int depth);
void* SWR_starttextures(int kind);
int SWV_hasdisplaymode(int width, int height, int depth);
void winFlip();
// Opens the frame-buffer view (in place of VIEW_init).
void SWV_openview(const ViewConfig* config);
// Sets the display mode and makes the surfaces; runs on the window thread.
int winSetMode(int width, int height, int depth);

// The mode request the window thread carries out for SWV_setmode.
struct SwModeRequest {
  int width;
  int height;
  int depth;
  std::atomic<int> done;
};
extern SwModeRequest swmoderequest;
