// Software drawing of the screen objects (prms): a prm's display list is
// expanded into a flat list of filled shapes, then drawn with the software
// fills, 16-bit fills for a 16-bit frame buffer and 8-bit fills otherwise.
//
// Expansion: every command of the list is measured by prmCommandLength
// against the list's bytes, so a command running past its list ends the
// walk. Texts, pictures and the other non-drawing commands make no shape.
// A shape's colour operands go through the prm module's colour registers,
// so a command that keeps a colour (bit 6 or 5) uses the one left by the
// command before it, in this object or an earlier one. The n-th kind-12
// command of the prm's own list expands its n-th sub-prim (while n is
// below the sub-prim count) at the sub-prim's place; a hidden sub-prim
// adds nothing but still takes its turn.
//
// The shape list holds SWP_MAXSHAPES records; a prm expanding to more is
// cut there with a diagnostic (the rest is not drawn). Shapes are drawn
// from the last to the first, so the first command of a list is on top.
#pragma once

#include <cstdint>

#include "softrender/lines.h"

struct DisplayObject;
struct PrmInstance;
struct PrmRecord;

inline constexpr int SWP_MAXSHAPES = 1000;

struct SwShape {
  std::uint8_t command = 0;      // low 5 bits: the shape kind
  std::uint8_t colour[4][4] = {};  // colours 1-4: red, green, blue, 0
  RasterPoint16 point[4] = {};   // top-left, top-right, bottom-right, bottom-left (rectangles)
};

// Empties the shape list.
void prmSoftClear();
// Appends the shapes of `record` (the prm itself or one of its sub-prims),
// offset by (dx, dy), the prm's own offset and its object's position.
void prmSoftExpand(PrmInstance* prm, PrmRecord* record, std::int32_t dx, std::int32_t dy);
int prmSoftCount();
const SwShape* prmSoftShape(int n);
// Draws the shape list, last first, with the fills of the frame buffer's
// depth.
void prmSoftDrawShapes();
// The draw callbacks of a prm object: expand and draw.
void prmSoftDraw16(void* object);
void prmSoftDraw8(void* object);
// The corner colours (1-4) of a shaded kind, in corner order; all 1 for
// the flat kinds.
const std::uint8_t* prmSoftCorners(std::uint32_t kind);
