// Stand-in: the slide list of the in-game screens. The front end's main task, loading screen and helpers
// are real (frontend/femain.h, frontend/loadscreen.h, frontend/fehelpers.h)
// and are included here for the callers of the old stand-in.
#pragma once

#include <cstdint>


struct DisplayObject;

// The front end's sub-mode word, set with the next-mode selector.
extern std::uint16_t FE_submode;


// The front end's slide list: queued slides of screen objects (kind 0/1 on
// x, 2/3 on y; 1 and 3 slide in). The stand-in only keeps the queue.
struct FeSlide {
  DisplayObject* object;
  int offset;
  int kind;
  int speed;
};
void FE_queueslide(DisplayObject* object, int offset, int kind, int speed);
int FESEAM_slidecount();
FeSlide FESEAM_slide(int n);
void FESEAM_clearslides();
