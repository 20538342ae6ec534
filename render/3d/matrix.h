// Matrix stacks. Every 3D transform of the render engine goes through two
// stacks of 3x4 matrices: the main stack and the second stack, 16 slots
// each, kept in one array of 32 slots (main 0-15, second 16-31) with a depth
// counter per stack holding the index of its top.
//
// A matrix is 12 elements: rows 0, 1, 2 (where the local X, Y and Z axes
// go) then the translation. The elements are 16.16 fixed point, or 32-bit
// floats after MAT_tofloat converted the top in place (the caller knows
// which; the storage is the same bits). A point transforms as
// p' = x row0 + y row1 + z row2 + translation (row vectors).
//
// Settled choices:
// - A fixed product is the 64-bit product shifted right by 16, an
//   arithmetic shift, so it rounds toward minus infinity; sums are 32-bit
//   additions that wrap.
// - Rotations pre-multiply the top (the one issued last applies to the
//   point first). Fixed angles are 4096ths of a turn through
//   FIXED_sin/FIXED_cos.
// - Unlike the game's original stacks, the depth is tested: a push past
//   slot 15 (which would overwrite the second stack) or a pop below 0 is
//   refused with a diagnostic and changes nothing; the pushes answer 0
//   then, so a caller can skip its pop.
// - MAT_tofixed saturates a float beyond the 32-bit range instead of
//   leaving the conversion undefined.
//
// The float family works on the same storage through the routines of the
// MathTable (render/3d/mathlib.h). Game thread only.
#pragma once

#include <bit>
#include <cstdint>

inline constexpr int MAT_SLOTS = 16;
inline constexpr int MAT_ELEMENTS = 12;

struct MatrixStack {
  std::int32_t slots[2 * MAT_SLOTS][MAT_ELEMENTS];  // main stack, then the second stack
  std::int32_t depth;                               // index of the main top, 0..15
  std::int32_t depthb;                              // index of the second top, 0..15
};
extern MatrixStack matrixstack;

// A float element from its stored bits, and back.
inline float MAT_f(std::int32_t bits) { return std::bit_cast<float>(bits); }
inline std::int32_t MAT_bits(float value) { return std::bit_cast<std::int32_t>(value); }

// 16.16 product, rounding toward minus infinity.
inline std::int32_t MAT_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 16);
}
// 32-bit sum that wraps.
inline std::int32_t MAT_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// ---- Main stack, fixed point ----
int MAT_pushidentity();
int MAT_push();
void MAT_pop();
void MAT_load(const std::int32_t matrix[MAT_ELEMENTS]);
void MAT_get(std::int32_t out[MAT_ELEMENTS]);
void MAT_gettranslation(std::int32_t out[3]);
std::int32_t* MAT_top();
void MAT_rotatex(std::int16_t angle);
void MAT_rotatey(std::int16_t angle);
void MAT_rotatez(std::int16_t angle);
void MAT_scale(std::int32_t sx, std::int32_t sy, std::int32_t sz);
// translation += x row0 + y row1 + z row2 (a move along the matrix's axes).
void MAT_translate(const std::int32_t v[3]);
void MAT_transpose();
void MAT_negatex();
void MAT_negatey();
void MAT_negatez();
void MAT_transformpoint(const std::int32_t in[3], std::int32_t out[3]);
void MAT_rotatepoint(const std::int32_t in[3], std::int32_t out[3]);
// Three values with 14 fraction bits; each term shifted right by 14.
void MAT_rotatenormal(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t out[3]);
void MAT_identity(std::int32_t matrix[MAT_ELEMENTS]);
// out = A x B on the 3x3 parts (out row i = sum of A[i][k] x row k of B);
// the translation of out is left alone.
void MAT_multiply(const std::int32_t a[MAT_ELEMENTS], const std::int32_t b[MAT_ELEMENTS],
                  std::int32_t out[MAT_ELEMENTS]);

// ---- Second stack ----
int MAT_pushidentityb();
// Copies only the nine 3x3 elements; the new top's translation keeps what
// the slot held.
int MAT_pushb();
void MAT_popb();
void MAT_rotatexb(std::int16_t angle);
void MAT_rotateyb(std::int16_t angle);
void MAT_rotatezb(std::int16_t angle);
// Replaces the nine 3x3 elements of the top.
void MAT_loadb(const std::int32_t matrix[MAT_ELEMENTS]);
void MAT_rotatepointb(const std::int32_t in[3], std::int32_t out[3]);
std::int32_t* MAT_topb();

// ---- Conversions (either family) ----
// Each element of the main top becomes the float (element x 1/65536).
void MAT_tofloat();
void MAT_tofloatb();
// Each float element of the main top becomes element x 65536, truncated
// toward zero (saturated beyond the 32-bit range).
void MAT_tofixed();
int MAT_pushidentityfloat();
// A float as 16.16: value x 65536 truncated toward zero, saturated beyond
// the 32-bit range (0 for a NaN).
// Inline: the shadows convert every vertex of every figure with it.
inline std::int32_t MAT_fixedfromfloat(float value) {
  const float v = value * 65536.0f;
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<std::int32_t>(0x80000000u);
  return static_cast<std::int32_t>(v);
}
void MAT_identityfloat(std::int32_t matrix[MAT_ELEMENTS]);
