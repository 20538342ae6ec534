// Stand-in: the software rasterizer's routines that other subsystems call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/board3d.h"

// Halves a 32-bit bitmap of even width and height: each destination pixel
// is the per-channel average of a 2 x 2 block, every halving truncated
// (((a/2 + b/2)/2 + (c/2 + d/2)/2), so low bits are lost). The source holds
// `height` rows `srcpitch` bytes apart, the destination height / 2 rows
// `dstpitch` bytes apart.
void RASM_halvebitmap(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width,
                      std::uint32_t height, std::uint32_t srcpitch, std::uint32_t dstpitch);

// The processor class, from the identification it runs first: 1 for a
// family below 6, 2 for family 6 and up, 4 for family 6 and up with MMX
// (whose flag, cpummx, the sound manager reads). No SSE routine is chosen:
// the model drawer keeps its portable vertex path.
int RASM_cpuclass();
// Whether the last RASM_cpuclass chose the SSE routines (0 here).
int RASM_hassse();

// Prepares `count` consecutive board vertices in place for the board
// driver: the texture coordinates of unit 0 are multiplied by the vertex's
// 1/w and by the driver's u and v scales, and x and y are snapped to the
// board's 1/16-pixel grid by adding and taking away a large bias in single
// precision. Returns the vertex after the last.
plat::board3d::Vertex* RASM_glide2vertices(plat::board3d::Vertex* vertices, int count);
