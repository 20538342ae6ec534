// The later board drawn in software: a facade of the later 3D-board library
// (board3d3.h) whose display, back buffer, depth buffer and presentation are
// the software 3D device's (device3d/device3d.h), and whose pixel pipeline
// (texture units, combine, chroma key, alpha test, table fog, W-buffer
// depth, blending, masks) is computed here pixel by pixel. tolv3dfx
// installs it before its display driver binds the board.
//
// The board as this facade reports it: one board, 4 MB of frame-buffer
// memory in one buffer, two texture units of 4 MB each, 8-byte texture
// alignment, a 64-entry fog table and W-buffer depths 0..0xFFFF.
//
// Choices of this facade:
// - texture coordinates (s and t divided by w) are fractions of the
//   texture's width and height, since the render front scales its texel
//   coordinates by one over the page's size before they reach the board;
// - the mip level of a triangle is chosen once for the triangle, from the
//   ratio of its area in texels to its area in pixels (plus the unit's bias);
// - a W-buffer depth is w in a 4.12 floating form (exponent, then twelve
//   bits of mantissa), so that near depths keep their precision;
// - the fog table's entry i stands for w = 2^(i/4); fog between two entries
//   is interpolated;
// - gamma and dithering are accepted and kept but change no pixel (the
//   device shows 5-6-5 pixels as they are);
// - while the device wants no pixels (headless frames no one looks at),
//   triangles are not rasterized and clears are left to the device, which
//   only remembers them.
#pragma once

#include <cstdint>

#include "platform/board3d3.h"

namespace plat::board3d {

// The facade's table (every routine filled).
const Library3& drawing_library3();

// Tests: forgets every state, texture and palette (the device is left as
// it is).
void drawing_reset();

// The W-buffer depth a pixel at w stores.
std::uint16_t drawing_wdepth(float w);

}  // namespace plat::board3d
