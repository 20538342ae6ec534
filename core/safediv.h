// Integer division that cannot fault.
//
// Game logic divides by values that may be zero (counts of plays, carries,
// games; a distance that shrinks to nothing). Such divisions use these
// helpers: a zero divisor, and the one quotient that does not fit
// (INT32_MIN / -1), give a saturated result instead of a processor fault:
// 0 when the dividend is 0, else INT32_MAX for a non-negative dividend and
// INT32_MIN for a negative one. The remainder of such a division is what
// the processor left in the remainder register: the sign extension of the
// dividend (0 or -1) for signed, 0 for unsigned. Otherwise they divide as
// C++ does (truncating toward zero).
#pragma once

#include <cstdint>
#include <limits>

constexpr std::int32_t SAFE_div(std::int32_t n, std::int32_t d) {
  if (d == 0 || (d == -1 && n == std::numeric_limits<std::int32_t>::min())) {
    if (n == 0) return 0;
    return n > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
  }
  return n / d;
}

constexpr std::int32_t SAFE_mod(std::int32_t n, std::int32_t d) {
  if (d == 0 || (d == -1 && n == std::numeric_limits<std::int32_t>::min())) return n < 0 ? -1 : 0;
  return n % d;
}

constexpr std::uint32_t SAFE_udiv(std::uint32_t n, std::uint32_t d) {
  if (d == 0) return n == 0 ? 0u : 0x7FFFFFFFu;
  return n / d;
}

constexpr std::uint32_t SAFE_umod(std::uint32_t n, std::uint32_t d) { return d == 0 ? 0u : n % d; }
