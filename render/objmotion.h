// The motion words of a display object.
//
// A moving field object (a player's model, an official, the ball, a goal
// post) keeps its velocities, gravity, stop speed, mass and mass bonus in
// the last 24 of its display object's 32 class words. The flight step, the
// running steps and the collisions of the play simulation read and write
// them here, and so do the 3D scene's object classes that show such
// objects; nobody else gives those bytes another meaning. The first 8 class
// words stay the object's class's own (an animated sprite keeps its
// animation byte in the first), so that a sprite can be a moving field
// object too.
//
// All values are 16.16 fixed point unless said otherwise. The words start
// at zero with the object (creation clears it whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "render/objects.h"

struct ObjMotion {
  std::int32_t vx, vy, vz;  // units per tick; z is the height
  std::int32_t gravity;     // taken from vz every tick while the object is airborne
  std::int32_t stopspeed;   // ground friction stops a horizontal speed below this
  // The object's mass (whole units): the collision mass, and the friction
  // value of the ground drag (heavier bodies slide further). 150 when a
  // player is created, his weight value plus 70 once the lineup seats him,
  // 1 for the ball, 300 for a goal post.
  std::uint16_t mass;
  // Extra mass while a lunge or a dive drives the body (a goal post keeps
  // 100); every player update clears it.
  std::int16_t massbonus;
};

inline constexpr std::size_t OBJ_MOTIONOFFSET = 8;  // bytes of the class words before the motion words
static_assert(OBJ_MOTIONOFFSET + sizeof(ObjMotion) <= sizeof(DisplayObject{}.classwords), "the motion words fit the class words");
static_assert((offsetof(DisplayObject, classwords) + OBJ_MOTIONOFFSET) % alignof(ObjMotion) == 0,
              "the class words are aligned for them");

inline ObjMotion& OBJ_motion(DisplayObject* object) {
  return *std::launder(reinterpret_cast<ObjMotion*>(object->classwords + OBJ_MOTIONOFFSET));
}
inline const ObjMotion& OBJ_motion(const DisplayObject* object) {
  return *std::launder(reinterpret_cast<const ObjMotion*>(object->classwords + OBJ_MOTIONOFFSET));
}
