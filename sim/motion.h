// Flight of field objects: every moving field object (the ball, players'
// bodies when they are thrown or fall, the flow's extra objects) is moved
// by the same steps: gravity on the height, friction on the ground, the
// wind on a ball in the air, and integration clamped to the field's limits.
// The module also predicts where and when an airborne object lands and how
// far the wind carries a pass. Every step takes a tick count n and applies
// n ticks at once.
//
// The object's flag word says which steps apply: DF_GRAVITY, DF_FRICTION,
// and DF_KEEPLANDING for an object that keeps its height and vertical
// speed when it goes below the ground. Its velocities, gravity, stop speed
// and friction value (its mass) are its motion words (render/objmotion.h).
#pragma once

#include <cstdint>

#include "render/3d/wind.h"

struct DisplayObject;

// Field limits in whole units (the match sets -528..528 across and
// -1024..1024 along).
void MOTION_setbounds(std::int16_t xmin, std::int16_t xmax, std::int16_t ymin, std::int16_t ymax);

// Ground friction factor (16.16): 1.0, 0.625 in snow at an open stadium.
extern std::int32_t groundfriction;
// Footing factor of the running steps (16.16): 1.0 in fair weather and under
// a roof, 0.75 in rain and 0.625 in snow at an open stadium.
extern std::int32_t footing;
// The wind: direction (4096ths), strength, and the match's base strength
// (render/3d/wind.h).

// One flight step; 1 while the object still moves horizontally.
int MOTION_flystep(DisplayObject* object, int n);
// The same step without gravity and friction.
int MOTION_flystep2(DisplayObject* object, int n);
void MOTION_gravity(DisplayObject* object, int n);
void MOTION_drag(DisplayObject* object, int n);
void MOTION_windpush(DisplayObject* object, int n);
// Moves the ball's aim point by the wind's push over a flight of n ticks.
void MOTION_winddrift(int n);
// Varies the wind around its base (per frame while the wind display is
// up); 0 when the base is 0, else the new strength.
int MOTION_varywind();
void MOTION_addvelocity(DisplayObject* object, const std::int32_t vector[3]);
void MOTION_integrate(DisplayObject* object, int n, const std::int32_t vector[3]);
// Landing point and time (16.16 ticks) of an airborne object; its own spot
// and 0 on the ground.
struct Landing {
  std::int32_t x, y, t;
};
void MOTION_landingspot(const DisplayObject* object, Landing* out);
void MOTION_stopvertical(DisplayObject* object);
// Back to the match's limits, no wind, fair footing.
void MOTION_reset();
