/*
 * Works out the passer rating from five counting statistics as four clamped parts, summed and
 * scaled by 100/6, then packed as points and tenths.
 */
#include "league/stats.h"

#include <algorithm>

namespace {
constexpr std::int64_t kOne = 65536;
constexpr std::int64_t kPartMax = 155648;  // 2.375
constexpr std::int64_t kTouchdownWeight = 1307968;  // 19.958

std::int64_t clamp(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, kPartMax); }
}  // namespace

std::uint32_t STAT_passerrating(int att, int comp, int yards, int td, int ints) {
  if (att <= 0) return 0;
  const std::int64_t n = att;
  const std::int64_t a = clamp(5 * comp * kOne / n - 3 * kOne / 2);
  const std::int64_t b = clamp((yards * kOne / n - 3 * kOne) / 4);
  const std::int64_t c = clamp(td * kTouchdownWeight / n);
  const std::int64_t d = clamp(kPartMax - ints * 25 * kOne / n);
  // Four full parts of 2.375 make 158.33, which is returned as 158 and 3.
  const std::int64_t rating = (a + b + c + d) * 100 / 6;
  const std::int64_t whole = rating / kOne;
  const std::int64_t tenths = (rating % kOne) * 10 / kOne;
  return static_cast<std::uint32_t>(whole << 16 | tenths);
}
