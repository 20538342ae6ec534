// Stand-in: the model display of the game set-up subsystem (animated
// models, class 7), enough to show posed figures and their shadows: each
// of the 18 skeleton parts is drawn as one flat-shaded box posed from the
// two key poses and the blend weight, with a ground shadow through the
// mesh-shadow routine. Also the matrix helpers the animation and sprite
// players call, the shared shadow depth and the model skin.
#pragma once

#include <cstdint>

#include "render/3d/anim.h"

struct DisplayObject;
struct DisplayConfig;
struct TexHandle;

// The depth (16.16) given to the vertices of the next shadow packet; the
// drawer resets it to 1.953125 at the first draw of each frame.
extern std::int32_t shadowdepth;
// The current model skin texture.
extern TexHandle* modelskin;

// Turns an offset in an animated model's own frame (three 16.16 values
// already multiplied by 4096) into a world point, written back: identity,
// translate to the object, rotate X by 1024 and Y by 2048 minus the
// facing, scale by 0x3555 (1 / 4.8), translate by the offset x 4096.
void MDL_setplayermatrix(DisplayObject* object, std::int32_t point[3]);
// Pushes the same matrix on the main stack, translated by the root offset
// interpolated between the blend-from and target key poses by the blend
// weight; the caller pops it.
void MDL_interpkeyframes(DisplayObject* object);
// An angle between two key poses (t 0..4096, the share of b), the short
// way round; the result may exceed 4095.
std::int32_t MDL_lerpangle(std::int32_t a, std::int32_t b, std::int32_t t);

// The offset (16.16 field units: x, y along the field, z up) from the
// model's spot to one of its skeleton's parts in the pose it shows (the
// two key poses blended by the blend weight); part -2 is the ball point,
// which the box figure holds at the origin of its ball hand (part 15).
// The stand-in's figure stands with its skeleton's y up, z forward and x
// to its right, in render units (4.8 to a field unit), turned by the
// model's facing. `direction` gets the facing. 1, or 0 when the model
// shows no readable pose or the part does not exist.
int MDL_partoffset(DisplayObject* object, int part, std::int32_t out[3], std::int32_t* direction);

struct AnimModelCreate {
  std::int32_t x, y, z;
  DisplayObject* source;  // not used by the stand-in
  std::uint8_t team;      // 0 or 1: the colours
};

struct AnimModelObject {
  AnimModelHead head;
  std::uint8_t team;
  float wear;  // uniform wear tint 0.0-1.0 (the box figures draw without it)
};

// The wear tint of a player's model (weather wear), 0.0-1.0; a model of
// another class is left alone (0.0 read).
void MDL_setwear(DisplayObject* object, float level);
float MDL_getwear(const DisplayObject* object);

// Row 7 of a display configuration.
void MDL_installclass(DisplayConfig* config);
void MDL_setshadows(int on);
