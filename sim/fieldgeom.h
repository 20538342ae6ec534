// Field arithmetic shared by the simulation's modules: the fixed product,
// octagonal lengths and headings. Positions are 16.16 field units (16 to the
// yard); headings are 4096ths of a turn, 0 along +y (the offense's attack)
// and 1024 along +x. Everything is integer arithmetic, so a play runs the
// same on every compiler.
#pragma once

#include <cstdint>

#include "core/fixed.h"

inline constexpr std::int32_t UNITS(std::int32_t whole) { return whole * 65536; }

// The 16.16 product, rounded toward minus infinity, kept to 32 bits.
inline constexpr std::int32_t FIX_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 16);
}

// 32-bit sums and products that wrap instead of overflowing, for the steps
// that integrate positions.
inline constexpr std::int32_t FIX_wrapadd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The larger component plus half the smaller (halved toward zero).
inline constexpr std::int32_t FIX_octlength(std::int32_t dx, std::int32_t dy) {
  std::int64_t x = dx < 0 ? -static_cast<std::int64_t>(dx) : dx;
  std::int64_t y = dy < 0 ? -static_cast<std::int64_t>(dy) : dy;
  const std::int64_t d = x > y ? x + y / 2 : y + x / 2;
  return d > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(d);
}

// The signed turn from heading `from` to heading `to`, -2048..2047.
inline constexpr std::int32_t FIX_turn(std::int32_t from, std::int32_t to) {
  return ((to - from + 2048) & 4095) - 2048;
}

// The heading from one point to another.
inline std::int32_t FIX_headingto(std::int32_t fromx, std::int32_t fromy, std::int32_t tox, std::int32_t toy) {
  const Vector v{FIX_wrapadd(tox, -static_cast<std::int64_t>(fromx)), FIX_wrapadd(toy, -static_cast<std::int64_t>(fromy))};
  return VEC_angle(&v);
}
