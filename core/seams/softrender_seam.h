// Stand-in: the software rasterizer's routines that other subsystems call.
#pragma once

#include <cstddef>
#include <cstdint>

// Halves a 32-bit bitmap of even width and height: each destination pixel
// is the per-channel average of a 2 x 2 block, every halving truncated
// (((a/2 + b/2)/2 + (c/2 + d/2)/2), so low bits are lost). The source holds
// `height` rows `srcpitch` bytes apart, the destination height / 2 rows
// `dstpitch` bytes apart.
void RASM_halvebitmap(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width,
                      std::uint32_t height, std::uint32_t srcpitch, std::uint32_t dstpitch);

// Identifies the processor's class. The stand-in notes that no SSE routine
// is used: the model drawer keeps its portable vertex path.
void RASM_cpuclass();
// Whether the last RASM_cpuclass chose the SSE routines (0 here).
int RASM_hassse();
