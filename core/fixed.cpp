/*
 * Supplies fixed-point trigonometry, division, roots, vector helpers and two-word 64-bit
 * arithmetic. The sine and arctangent tables are built once, on the first call of T(), and the
 * angle functions read them, folding the full turn onto the stored part by symmetry. The vector
 * helpers build on those functions, so their angles run from +y while FIXED_atan2 counts from +x.
 * Word64 division and remainder share one bitwise loop; the signed forms run it on magnitudes and
 * put the sign back afterwards.
 */
#include "core/fixed.h"

#include <cmath>
#include <cstdlib>

#include "core/debug.h"
#include "core/safediv.h"

namespace {

// Holds only a quarter turn of sine and the arctangents of ratios 0 to 1; callers mirror or negate
// entries for the rest.
struct Tables {
  std::uint16_t sine[1025];
  std::uint16_t atan[4097];
  Tables() {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < 1024; i++)
      sine[i] = static_cast<std::uint16_t>(std::floor(65536.0L * std::sin(2.0L * pi * i / 4096.0L)));
    sine[1024] = 65535;  // 65536 does not fit
    for (int i = 0; i < 4096; i++)
      atan[i] = static_cast<std::uint16_t>(std::ceil(65536.0L * std::atan(i / 4096.0L) / (2.0L * pi)));
    atan[4096] = 8192;  // an eighth of a turn exactly
  }
};

// A function-local static is built on first use, so initialisers in other files can call it
// whatever their order.
const Tables& T() {
  static const Tables t;
  return t;
}

std::uint64_t to64(Word64 w) { return (static_cast<std::uint64_t>(w.high) << 32) | w.low; }
Word64 from64(std::uint64_t v) { return Word64{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)}; }

// The shift-and-subtract division; the remainder is left in *rem.
std::uint32_t divide(Word64 n, std::uint32_t d, std::uint32_t* rem) {
  // r is the running remainder. q gives up dividend bits at its top while quotient bits enter at
  // its bottom.
  std::uint32_t r = n.high;
  std::uint32_t q = n.low;
  for (int i = 0; i < 32; i++) {
    // The bit shifted out of r is the remainder's 33rd. When it is set the remainder exceeds d
    // even if r looks smaller, and the wrapping subtraction still gives the right value: with d
    // 0x80000001, r 0x80000000 and a zero bit coming in, r becomes 0, then 0x7FFFFFFF.
    const std::uint32_t top = r >> 31;
    r = (r << 1) | (q >> 31);
    q <<= 1;
    if (top || r >= d) {
      r -= d;
      q |= 1;
    }
  }
  *rem = r;
  return q;
}

// The most negative value negates to itself, which read as unsigned is its correct magnitude,
// 2^63.
Word64 magnitude(Word64 n, bool* negative) {
  *negative = n.high >> 31;
  if (!*negative) return n;
  Word64 m;
  neg64(n, &m);
  return m;
}

}  // namespace

const std::uint16_t* FIXED_sintable() { return T().sine; }
const std::uint16_t* FIXED_atantable() { return T().atan; }

void FIXED_sincos(std::int32_t angle, std::int32_t* sine, std::int32_t* cosine) {
  const std::uint16_t* t = T().sine;
  const int i = angle & 0x3FF;
  // The masks also wrap negative angles: -1 becomes 4095, quarter 3 with index 1023.
  const int q = (angle & 0xFFF) >> 10;
  const std::int32_t s = t[i];
  // The cosine is the sine read backwards from the quarter's end. Angle 1536 has index 512 in
  // quarter 1, giving 46340 and -46340.
  const std::int32_t c = t[1024 - i];
  switch (q) {
    case 0:
      *sine = s;
      *cosine = c;
      break;
    case 1:
      *sine = c;
      *cosine = -s;
      break;
    case 2:
      *sine = -s;
      *cosine = -c;
      break;
    default:
      *sine = -c;
      *cosine = s;
      break;
  }
}

std::int32_t FIXED_sin(std::int32_t angle) {
  std::int32_t s, c;
  FIXED_sincos(angle, &s, &c);
  return s;
}

std::int32_t FIXED_cos(std::int32_t angle) {
  std::int32_t s, c;
  FIXED_sincos(angle, &s, &c);
  return c;
}

std::int32_t FIXED_atan2(std::int32_t x, std::int32_t y) {
  // The axes are answered first, which also keeps the divisor below from being zero; (0, 0) gives
  // 1024.
  if (x == 0) return y >= 0 ? 1024 : 3072;
  if (y == 0) return x > 0 ? 0 : 2048;
  int code = 0;
  if (x < 0) code |= 1;
  if (y < 0) code |= 2;
  // Negating as unsigned keeps INT32_MIN defined.
  const std::uint32_t ax = x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
  const std::uint32_t ay = y < 0 ? 0u - static_cast<std::uint32_t>(y) : static_cast<std::uint32_t>(y);
  // Bit 4 marks the steep octants, where the ratio is inverted so that it stays within 0..4096,
  // the table's range.
  if (ay >= ax) code |= 4;
  const std::uint32_t small = ay >= ax ? ax : ay;
  const std::uint32_t large = ay >= ax ? ay : ax;
  const std::uint32_t r = static_cast<std::uint32_t>(static_cast<std::uint64_t>(small) * 4096u / large);
  const std::int32_t t = T().atan[r];
  std::int32_t a = 0;
  switch (code) {
    case 0:
      a = t;
      break;
    case 1:
      a = 0x8000 - t;
      break;
    case 2:
      a = 0x10000 - t;
      break;
    case 3:
      a = 0x8000 + t;
      break;
    case 4:
      a = 0x4000 - t;
      break;
    case 5:
      a = 0x4000 + t;
      break;
    case 6:
      a = 0xC000 + t;
      break;
    default:
      a = 0xC000 - t;
      break;
  }
  // From 65536ths to 4096ths of a turn. For (-1, 1) the code is 5 and t is 8192, so a is 24576 and
  // the result 1536.
  return a >> 4;
}

std::int32_t FIXED_sqrt(std::int32_t v) {
  if (v <= 0) return 0;
  return static_cast<std::int32_t>(std::sqrt(v / 65536.0) * 65536.0);
}

std::int32_t _FIXED_DIV(std::int32_t a, std::int32_t b) {
  // Eight bits come off the divisor here and eight go onto the quotient below: 3.0 / 2.0 is 196608
  // / 512 = 384, shifted to 98304, or 1.5. The shift is arithmetic, so -1 gives -1 and only 0..255
  // give zero.
  const std::int32_t d = b >> 8;
  if (d == 0) {
    debugout("_FIXED_DIV by Zero\n");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 8);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(SAFE_div(a, d)) << 8);
}

std::int32_t FIXED_divrem(std::int32_t a, std::int32_t b, std::int32_t* remainder) {
  const std::int64_t n = static_cast<std::int64_t>(a) * 65536;
  // The quotient is formed in 64 bits so that its range can be tested before narrowing.
  const std::int64_t q = b == 0 ? 0 : n / b;
  if (b == 0 || q > INT32_MAX || q < INT32_MIN) {
    if (remainder) *remainder = static_cast<std::int32_t>(n >> 32);
    if (n == 0) return 0;
    return n > 0 ? INT32_MAX : INT32_MIN;
  }
  if (remainder) *remainder = static_cast<std::int32_t>(static_cast<std::uint32_t>(n - q * b));
  return static_cast<std::int32_t>(q);
}

std::int32_t VEC_angle(const Vector* v) {
  // A nearly vertical vector counts as exactly vertical, whatever its y.
  if (v->x > -255 && v->x < 255) return v->y >= 0 ? 0 : 2048;
  // Swaps the reference axis and the direction of turning. For -x, 1024 - 2048 = -1024, which
  // wraps to 3072.
  std::int32_t r = 1024 - FIXED_atan2(v->x, v->y);
  if (r < 0) r += 4096;
  return r;
}

void VEC_fromangle(std::int32_t angle, Vector* out, std::int32_t length) {
  std::int32_t s, c;
  FIXED_sincos(angle, &s, &c);
  // x takes the sine because angles start at +y. The table's peak is 65535, so length 65536 at
  // angle 0 gives y = 65535.
  out->x = static_cast<std::int32_t>(static_cast<std::uint32_t>((static_cast<std::int64_t>(length) * s) >> 16));
  out->y = static_cast<std::int32_t>(static_cast<std::uint32_t>((static_cast<std::int64_t>(length) * c) >> 16));
}

// Adding half a sector centres each one on its direction, and the mask wraps the last half: 3900 +
// 256 gives 8, then 0.
std::int32_t VEC_octant(const Vector* v) { return ((VEC_angle(v) + 256) >> 9) & 7; }

std::int32_t VEC_length(const Vector* v) {
  // The squares and their sum are taken whole: a square whose low word
  // wrapped would make a huge vector short.
  const std::int64_t x = v->x >> 4;
  const std::int64_t y = v->y >> 4;
  const std::int64_t s = ((x * x) >> 16) + ((y * y) >> 16);
  if (s > INT32_MAX) return 0x7FFFFFFF;
  // Undoes the shift by 4 above. For (3.0, 4.0) the sum is 2304 + 4096 = 6400, the root 20480 and
  // the length 327680, or 5.0.
  return FIXED_sqrt(static_cast<std::int32_t>(s)) << 4;
}

std::int32_t VEC_yardsbetween(std::int16_t a, std::int16_t b) {
  const std::int32_t d = std::abs(static_cast<std::int32_t>(b) - a);
  const std::int32_t yards = d / 16 + (d % 16 >= 8 ? 1 : 0);
  return a <= b ? yards : -yards;
}

std::int32_t VEC_yardstogoal(std::int16_t p) {
  const std::int32_t d = 800 - std::abs(static_cast<std::int32_t>(p));
  std::int32_t yards = d / 16 + (d % 16 >= 8 ? 1 : 0);
  // The floor also covers positions beyond a goal line, where d is negative.
  return yards < 1 ? 1 : yards;
}

std::intptr_t SYS_identity(std::intptr_t value) { return value; }

void mul64(std::uint32_t a, std::uint32_t b, Word64* out) {
  *out = from64(static_cast<std::uint64_t>(a) * b);
}

void smul64(std::int32_t a, std::int32_t b, Word64* out) {
  *out = from64(static_cast<std::uint64_t>(static_cast<std::int64_t>(a) * b));
}

std::uint32_t div64(Word64 n, std::uint32_t d) {
  std::uint32_t r;
  return divide(n, d, &r);
}

std::int32_t sdiv64(Word64 n, std::int32_t d) {
  bool nneg;
  const Word64 m = magnitude(n, &nneg);
  const bool dneg = d < 0;
  const std::uint32_t md = dneg ? 0u - static_cast<std::uint32_t>(d) : static_cast<std::uint32_t>(d);
  std::uint32_t r;
  const std::uint32_t q = divide(m, md, &r);
  // Truncates toward zero: -7 / 2 gives -3.
  return static_cast<std::int32_t>(nneg != dneg ? 0u - q : q);
}

std::uint32_t umod64(Word64 n, std::uint32_t d) {
  std::uint32_t r;
  divide(n, d, &r);
  return r;
}

std::int32_t smod64(Word64 n, std::int32_t d) {
  bool nneg;
  const Word64 m = magnitude(n, &nneg);
  const std::uint32_t md = d < 0 ? 0u - static_cast<std::uint32_t>(d) : static_cast<std::uint32_t>(d);
  std::uint32_t r;
  divide(m, md, &r);
  // The remainder takes the dividend's sign and ignores the divisor's: -7 by 2 leaves -1.
  return static_cast<std::int32_t>(nneg ? 0u - r : r);
}

// Operands come by value, so out may point at one of them.
void add64(Word64 a, Word64 b, Word64* out) { *out = from64(to64(a) + to64(b)); }
void neg64(Word64 a, Word64* out) { *out = from64(0 - to64(a)); }
// The mask keeps the shift defined; a count of 64 shifts by 0.
void shl64(Word64 a, int n, Word64* out) { *out = from64(to64(a) << (n & 63)); }
void shr64(Word64 a, int n, Word64* out) { *out = from64(to64(a) >> (n & 63)); }
void sar64(Word64 a, int n, Word64* out) {
  *out = from64(static_cast<std::uint64_t>(static_cast<std::int64_t>(to64(a)) >> (n & 63)));
}
// Sign-extends before shifting: -1 by 16 gives high 0xFFFFFFFF, low 0xFFFF0000.
void ext64(std::int32_t v, int n, Word64* out) {
  *out = from64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) << (n & 63));
}
