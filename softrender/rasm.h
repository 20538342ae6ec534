// Processor helpers that other subsystems call: processor identification,
// the halving of 32-bit images for mip levels, the preparation of board
// vertices for the board drivers, and a four-at-a-time vertex transform.
//
// Choices settled here:
// - The identification goes through the project's processor decoder
//   (core/cpu.h), so the ISMMX variable that the mixer honours is honoured
//   here too; tests inject recorded answers with RASM_setprobe.
// - The transform is portable C++ with exact division, not a processor's
//   reciprocal estimate, so that runs repeat on every machine. It still
//   works in whole groups of four and writes the last group whole: every
//   array must hold the count rounded up to a multiple of 4 (RASM_GROUPS),
//   and a shorter array is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/cpu.h"
#include "platform/board3d.h"

// What the helpers read of the identification: the family of leaf 1 and
// its MMX and SSE bits.
struct RasmCpu {
  std::int32_t family = 0;
  bool mmx = false, sse = false;
};
// Null: the processor the program runs on. Returns the previous probe.
const CpuProbe* RASM_setprobe(const CpuProbe* probe);
RasmCpu RASM_readcpu();

// Processor description written by RASM_cpuclass: class 1 for family 5 or
// lower, 2 for 6 or higher, 4 for 6 or higher with MMX.
extern std::int32_t cpuclass;
extern std::int32_t cpuhasmmx;
extern std::int32_t cpuhassse;
void RASM_cpuclass();

// Halves a 32-bit image: each byte of destination pixel (c, r) is
// ((a/2 + b/2)/2) + ((e/2 + f/2)/2) of source pixels a = (2c, 2r),
// b = (2c, 2r + 1), e = (2c + 1, 2r), f = (2c + 1, 2r + 1), every halving
// truncating. Width and height are the source's (pixels), pitches bytes.
void RASM_halvebitmap(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::uint32_t height,
                      std::uint32_t srcpitch, std::uint32_t dstpitch);

// Board vertices before they are drawn, in place: x and y snapped to the
// nearest 1/8 pixel (single precision), the texture coordinates of unit 0
// multiplied by the vertex's 1/w and by the Glide 2 driver's scales.
// Returns the vertex after the last.
plat::board3d::Vertex* RASM_glide2vertices(plat::board3d::Vertex* vertices, int count);
inline constexpr float RASM_SNAPBIAS = 1572864.0f;  // 1.5 x 2^20: three bits below the point

// The 28-byte vertex of the Glide 3 layer, as far as the helpers read it.
struct RasmGlide3Vertex {
  float x, y;
  float oow;  // 1/w
  float z;
  float s, t;
  float spare;
};
static_assert(sizeof(RasmGlide3Vertex) == 28);
// The texture-coordinate scales of the Glide 3 layer (0 at start).
extern float rasmsscale, rasmtscale;
// s = 1/w x s x s scale, t likewise; nothing when count is 0 or less.
void RASM_scaletexcoords(RasmGlide3Vertex* vertices, int count);

// The four-lane transform: out = (X, Y, Z, 1) x M with M's twelve floats
// m0..m11 (x' = X m0 + Y m3 + Z m6 + m9, ...). A view z below the near
// value is flagged 1 and keeps its view-space x and y; otherwise x and y
// are projected: x' x scale / z' + centre x.
void RASM_ssesetprojection(float nearz, float scale, float centrex, float centrey);
void RASM_ssesetmatrix(const float* matrix);
// Entries the arrays need for `count` vertices.
constexpr std::size_t RASM_GROUPS(std::size_t count) { return (count + 3) / 4 * 4; }
// False (nothing written) when count is negative or an array is shorter
// than RASM_GROUPS(count).
bool RASM_ssetransform(std::span<const float> xin, std::span<const float> yin, std::span<const float> zin,
                       std::span<float> xout, std::span<float> yout, std::span<float> zout,
                       std::span<std::uint8_t> flags, int count);
void RASM_resethelpers();
