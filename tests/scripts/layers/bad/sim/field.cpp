/*
 * Adds the clock reading, which is FLD_ticks itself, to the camera's focus.
 */
#include "sim/field.h"
#include "core/clock.h"
int FLD_ticks = 0;
// No shared header ties this to match/camera.cpp, so the types must be kept equal by hand.
extern int CAM_focus;
int FLD_step() { return CLK_now() + CAM_focus; }
