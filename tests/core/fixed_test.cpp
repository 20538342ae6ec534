// Fixed point against values computed independently (50-digit arithmetic
// for the tables and angles, exact integer square roots).
#include "core/fixed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "core/safediv.h"

namespace {

TEST(FixedTables, EveryEntryMatchesTheIndependentTables) {
  // Sums and index-weighted sums of all 1025 and 4097 entries, so a single
  // wrong entry shows.
  const std::uint16_t* s = FIXED_sintable();
  const std::uint16_t* a = FIXED_atantable();
  std::int64_t ssum = 0, sweighted = 0, asum = 0, aweighted = 0;
  for (int i = 0; i <= 1024; i++) {
    ssum += s[i];
    sweighted += static_cast<std::int64_t>(i + 1) * s[i];
  }
  for (int i = 0; i <= 4096; i++) {
    asum += a[i];
    aweighted += static_cast<std::int64_t>(i + 1) * a[i];
  }
  EXPECT_EQ(ssum, 42755092);
  EXPECT_EQ(sweighted, 27927012445);
  EXPECT_EQ(asum, 18753980);
  EXPECT_EQ(aweighted, 49982334715);
  const std::vector<std::pair<int, int>> sines = {{0, 0},       {1, 100},     {2, 201},     {171, 16994},
                                                  {256, 25079}, {512, 46340}, {683, 56772}, {1023, 65535},
                                                  {1024, 65535}};
  for (auto [i, v] : sines) EXPECT_EQ(s[i], v) << i;
  const std::vector<std::pair<int, int>> atans = {{0, 0},       {1, 3},       {100, 255},   {1000, 2498},
                                                  {2048, 4837}, {4095, 8191}, {4096, 8192}};
  for (auto [i, v] : atans) EXPECT_EQ(a[i], v) << i;
}

TEST(FixedTrig, SineAndCosineInEveryQuadrant) {
  struct Case {
    int angle, sine, cosine;
  };
  const std::vector<Case> cases = {
      {0, 0, 65535},         {1, 100, 65535},         {100, 10013, 64766},   {512, 46340, 46340},
      {1000, 65491, 2412},   {1024, 65535, 0},        {1025, 65535, -100},   {1500, 48828, -43712},
      {2048, 0, -65535},     {2049, -100, -65535},    {3000, -65136, -7223}, {3072, -65535, 0},
      {3500, -51911, 40002}, {4095, -100, 65535},     {4096 + 512, 46340, 46340},
      {-1, -100, 65535},     {-1024, -65535, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FIXED_sin(c.angle), c.sine) << c.angle;
    EXPECT_EQ(FIXED_cos(c.angle), c.cosine) << c.angle;
    std::int32_t s = 0, co = 0;
    FIXED_sincos(c.angle, &s, &co);
    EXPECT_EQ(s, c.sine);
    EXPECT_EQ(co, c.cosine);
  }
}

TEST(FixedTrig, Atan2InEveryOctantAndOnTheAxes) {
  struct Case {
    std::int32_t x, y, angle;
  };
  // The true angles (in 4096ths) are within one unit of these: 231.02,
  // 1816.98, 2279.02, 3864.98, 792.98, 1255.02, 2840.98, 3303.02.
  const std::vector<Case> cases = {
      {65536, 0, 0},           {0, 65536, 1024},        {-65536, 0, 2048},      {0, -65536, 3072},
      {0, 0, 1024},            {-5, 0, 2048},           {65536, 65536, 512},    {-65536, 65536, 1536},
      {-65536, -65536, 2560},  {65536, -65536, 3584},   {100, 37, 231},         {-100, 37, 1817},
      {-100, -37, 2279},       {100, -37, 3865},        {37, 100, 793},         {-37, 100, 1255},
      {-37, -100, 2841},       {37, -100, 3303},        {65536, 1, 0},          {65536, -1, 4096},
      {INT32_MAX, INT32_MIN, 3583},                     {INT32_MIN, 5, 2048},
  };
  for (const Case& c : cases) EXPECT_EQ(FIXED_atan2(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(FixedSqrt, TruncatedSquareRoots) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 0},           {-65536, 0},       {1, 256},         {2, 362},         {3, 443},
      {65535, 65535},   {65536, 65536},    {65537, 65536},   {131072, 92681},  {262144, 131072},
      {6553600, 655360}, {12345678, 899492}, {INT32_MAX, 11863283}, {0x7FFF0000, 11863102},
  };
  for (auto [v, r] : cases) EXPECT_EQ(FIXED_sqrt(v), r) << v;
}

TEST(FixedDivide, EightBitDivisionAndTheZeroCase) {
  std::vector<std::string> diagnostics;
  auto old = DEBUG_setsink([&](std::string_view t) { diagnostics.emplace_back(t); });
  EXPECT_EQ(_FIXED_DIV(65536, 0), 16777216);
  EXPECT_EQ(_FIXED_DIV(65536, 255), 16777216);  // 255 >> 8 is 0 too
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"_FIXED_DIV by Zero\n", "_FIXED_DIV by Zero\n"}));
  EXPECT_EQ(_FIXED_DIV(3 * 65536, 2 * 65536), 98304);       // 1.5: (196608 / 512) * 256
  EXPECT_EQ(_FIXED_DIV(-3 * 65536, 2 * 65536), -98304);
  EXPECT_EQ(_FIXED_DIV(1000, 65536 + 200), 768);            // 1000 / 256 = 3, times 256
  // INT32_MIN / -1 (b within -256..-1 gives d = -1) saturates instead of faulting.
  EXPECT_EQ(_FIXED_DIV(INT32_MIN, -1), 0);  // 0x80000000 x 256 wraps to 0
  DEBUG_setsink(std::move(old));
}

TEST(FixedDivide, FullPrecisionQuotientAndRemainder) {
  struct Case {
    std::int32_t a, b, q, r;
  };
  const std::vector<Case> cases = {
      {1, 3, 21845, 1},                 // 65536 / 3
      {-1, 3, -21845, -1},              // truncated toward zero
      {7, -2, -229376, 0},
      {5 * 65536, 65536 * 2, 163840, 0},
      {0, 0, 0, 0},                     // zero divisor: 0 / 0 gives 0
      {1, 0, INT32_MAX, 0},             // high word of 65536 is 0
      {-1, 0, INT32_MIN, -1},           // high word of -65536 is -1
      {0x7FFFFFFF, 1, INT32_MAX, 32767},  // quotient beyond 32 bits
  };
  for (const Case& c : cases) {
    std::int32_t rem = 12345;
    EXPECT_EQ(FIXED_divrem(c.a, c.b, &rem), c.q) << c.a << "/" << c.b;
    EXPECT_EQ(rem, c.r) << c.a << "/" << c.b;
  }
}

TEST(Vectors, AnglesFromPlusYTowardsPlusX) {
  struct Case {
    Vector v;
    std::int32_t angle, octant;
  };
  const std::vector<Case> cases = {
      {{0, 65536}, 0, 0},      {{65536, 0}, 1024, 2},     {{0, -65536}, 2048, 4},  {{-65536, 0}, 3072, 6},
      {{254, -5}, 2048, 4},    {{-254, 5}, 0, 0},         {{65536, 65536}, 512, 1}, {{-65536, 65536}, 3584, 7},
      {{65536, -1}, 1024, 2},  {{100000, 37000}, 793, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VEC_angle(&c.v), c.angle) << c.v.x << "," << c.v.y;
    EXPECT_EQ(VEC_octant(&c.v), c.octant) << c.v.x << "," << c.v.y;
  }
}

TEST(Vectors, FromAngleAndLength) {
  Vector out;
  VEC_fromangle(0, &out, 10 * 65536);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 655350);  // 10 x 65535
  VEC_fromangle(1024, &out, 65536);
  EXPECT_EQ(out.x, 65535);
  EXPECT_EQ(out.y, 0);
  VEC_fromangle(2048 + 512, &out, 2 * 65536);
  EXPECT_EQ(out.x, -92680);
  EXPECT_EQ(out.y, -92680);

  const std::vector<std::pair<Vector, std::int32_t>> lengths = {
      {{3 * 65536, 4 * 65536}, 327680}, {{65536, 0}, 65536},          {{0, -65536}, 65536},
      {{6553600, 6553600}, 9268176},    {{-327680, 786432}, 851968},  {{INT32_MAX, INT32_MAX}, 0x7FFFFFFF},
  };
  for (auto& [v, len] : lengths) EXPECT_EQ(VEC_length(&v), len) << v.x << "," << v.y;
}

TEST(Vectors, LengthsNearAndPastTheLimitSaturate) {
  // What the length must be, worked out here in 64 bits: the squared
  // components (each shifted right by 4, squared, shifted right by 16)
  // summed whole; past 31 bits the vector is too long to measure.
  const auto expected = [](std::int32_t x, std::int32_t y) -> std::int32_t {
    const std::int64_t sx = static_cast<std::int64_t>(x >> 4) * (x >> 4);
    const std::int64_t sy = static_cast<std::int64_t>(y >> 4) * (y >> 4);
    const std::int64_t s = (sx >> 16) + (sy >> 16);
    if (s > INT32_MAX) return 0x7FFFFFFF;
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(s) / 65536.0) * 65536.0) * 16;
  };
  struct Case {
    std::int32_t x, y;
    bool overflows;
  } cases[] = {
      {11863283 * 16, 0, false},            // the longest x alone that fits
      {11863284 * 16, 0, true},             // one step further
      {0, -11863283 * 16, false},
      {-11863284 * 16 - 1, 0, true},
      {8388607 * 16, 8388607 * 16, false},  // two squares just under 2^30
      {8388608 * 16, 8388608 * 16, true},   // their sum is 2^31
      {268435456, 0, true},                 // each square's low word is 0
      {0, 268435456, true},
      {INT32_MAX, INT32_MAX, true},
      {INT32_MIN, INT32_MIN, true},
      {INT32_MIN, 0, true},
  };
  for (const Case& c : cases) {
    Vector v{c.x, c.y};
    const std::int32_t want = expected(c.x, c.y);
    EXPECT_EQ(want == 0x7FFFFFFF, c.overflows) << c.x << "," << c.y;
    EXPECT_EQ(VEC_length(&v), want) << c.x << "," << c.y;
  }
}

TEST(Vectors, YardsOnTheField) {
  EXPECT_EQ(VEC_yardsbetween(0, 24), 2);   // 1.5 yards rounds up
  EXPECT_EQ(VEC_yardsbetween(24, 0), -2);
  EXPECT_EQ(VEC_yardsbetween(0, 23), 1);
  EXPECT_EQ(VEC_yardsbetween(-800, 800), 100);
  EXPECT_EQ(VEC_yardstogoal(790), 1);
  EXPECT_EQ(VEC_yardstogoal(-16), 49);
  EXPECT_EQ(VEC_yardstogoal(0), 50);
  EXPECT_EQ(VEC_yardstogoal(-776), 2);     // 24 units: 1 yard and a half
  EXPECT_EQ(VEC_yardstogoal(900), 1);      // beyond the goal line
}

TEST(Wide, SixtyFourBitHelpers) {
  Word64 w;
  mul64(0xFFFFFFFFu, 0xFFFFFFFFu, &w);
  EXPECT_EQ(w.high, 0xFFFFFFFEu);
  EXPECT_EQ(w.low, 1u);
  smul64(-3, 5, &w);
  EXPECT_EQ(w.high, 0xFFFFFFFFu);
  EXPECT_EQ(w.low, 0xFFFFFFF1u);

  const Word64 n{0x00000000u, 0x00000003u};  // 3 x 2^32
  EXPECT_EQ(div64(n, 7), 1840700269u);
  EXPECT_EQ(umod64(n, 7), 5u);
  EXPECT_EQ(div64(Word64{10, 0}, 0), 0xFFFFFFFFu) << "a zero divisor does not fault";

  Word64 neg;
  neg64(Word64{100, 0}, &neg);  // -100
  EXPECT_EQ(sdiv64(neg, 7), -14);
  EXPECT_EQ(smod64(neg, 7), -2);
  EXPECT_EQ(sdiv64(neg, -7), 14);
  EXPECT_EQ(sdiv64(Word64{100, 0}, -7), -14);
  EXPECT_EQ(smod64(Word64{100, 0}, -7), 2);

  add64(Word64{0xFFFFFFFFu, 1}, Word64{1, 1}, &w);
  EXPECT_EQ(w.low, 0u);
  EXPECT_EQ(w.high, 3u);
  shl64(Word64{0x80000001u, 0}, 1, &w);
  EXPECT_EQ(w.low, 2u);
  EXPECT_EQ(w.high, 1u);
  shr64(Word64{0, 0x80000000u}, 63, &w);
  EXPECT_EQ(w.low, 1u);
  EXPECT_EQ(w.high, 0u);
  sar64(Word64{0, 0x80000000u}, 63, &w);
  EXPECT_EQ(w.low, 0xFFFFFFFFu);
  EXPECT_EQ(w.high, 0xFFFFFFFFu);
  ext64(-2, 4, &w);
  EXPECT_EQ(w.low, 0xFFFFFFE0u);
  EXPECT_EQ(w.high, 0xFFFFFFFFu);
  EXPECT_EQ(SYS_identity(42), 42);
}

TEST(SafeDivision, SaturatesWhereTheProcessorWouldFault) {
  // What the game's divide filter left behind: a zero divisor (and the one
  // quotient that does not fit) gives 0 for a zero dividend, else INT32_MAX
  // for a non-negative one and INT32_MIN for a negative one; the remainder
  // is the untouched high half of the dividend, its sign extension.
  // Everything else divides as C++ does, truncating toward zero.
  struct Case {
    std::int32_t n, d, q, r;
  };
  const std::vector<Case> cases = {
      // every sign of dividend and divisor
      {7, 2, 3, 1},
      {7, -2, -3, 1},
      {-7, 2, -3, -1},
      {-7, -2, 3, -1},
      {0, 2, 0, 0},
      {0, -2, 0, 0},
      // zero divisors
      {0, 0, 0, 0},
      {5, 0, INT32_MAX, 0},
      {-5, 0, INT32_MIN, -1},
      {INT32_MAX, 0, INT32_MAX, 0},
      {INT32_MIN, 0, INT32_MIN, -1},
      {1, 0, INT32_MAX, 0},
      {-1, 0, INT32_MIN, -1},
      // the quotient that does not fit, and its neighbours that do
      {INT32_MIN, -1, INT32_MIN, -1},
      {INT32_MIN + 1, -1, INT32_MAX, 0},
      {INT32_MAX, -1, -INT32_MAX, 0},
      {INT32_MIN, 1, INT32_MIN, 0},
      {INT32_MIN, 2, INT32_MIN / 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SAFE_div(c.n, c.d), c.q) << c.n << "/" << c.d;
    EXPECT_EQ(SAFE_mod(c.n, c.d), c.r) << c.n << "%" << c.d;
  }
  struct UCase {
    std::uint32_t n, d, q, r;
  };
  const std::vector<UCase> ucases = {
      {10, 3, 3, 1},
      {0, 3, 0, 0},
      {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0},
      {0xFFFFFFFFu, 0x10000u, 0xFFFFu, 0xFFFFu},
      {0, 0, 0, 0},
      {1, 0, 0x7FFFFFFFu, 0},
      {0x80000000u, 0, 0x7FFFFFFFu, 0},
      {0xFFFFFFFFu, 0, 0x7FFFFFFFu, 0},
  };
  for (const UCase& c : ucases) {
    EXPECT_EQ(SAFE_udiv(c.n, c.d), c.q) << c.n << "/" << c.d;
    EXPECT_EQ(SAFE_umod(c.n, c.d), c.r) << c.n << "%" << c.d;
  }
  static_assert(SAFE_div(-9, 0) == INT32_MIN && SAFE_udiv(9, 0) == 0x7FFFFFFFu, "usable in constant expressions");
}

}  // namespace
