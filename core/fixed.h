// Fixed-point arithmetic: 16.16 values (65536 = 1.0), angles of 4096 units
// a turn, field positions of 16 units a yard (goal lines at -800 and +800),
// table trigonometry, the square root, vector helpers, and 64-bit integer
// helpers for the sound engine.
#pragma once

#include <cstdint>

struct Vector {
  std::int32_t x;
  std::int32_t y;
};

// Sine and cosine of an angle (only its low 12 bits count), -65535..65535.
std::int32_t FIXED_sin(std::int32_t angle);
std::int32_t FIXED_cos(std::int32_t angle);
void FIXED_sincos(std::int32_t angle, std::int32_t* sine, std::int32_t* cosine);
// The angle of (x, y) counter-clockwise from +x, 0..4096 (4096 for a vector
// just below the +x axis).
std::int32_t FIXED_atan2(std::int32_t x, std::int32_t y);
// Square root of a 16.16 value; 0 for v <= 0.
std::int32_t FIXED_sqrt(std::int32_t v);
// a / b with 8 bits of precision; b within 1/256 of zero gives a x 256 and
// a silent diagnostic.
std::int32_t _FIXED_DIV(std::int32_t a, std::int32_t b);
// (a x 65536) / b in 64 bits, truncated toward zero, the low 32 bits of the
// remainder in *remainder. A zero divisor or a quotient beyond 32 bits
// saturates as SAFE_div does, the remainder then being the high word of
// a x 65536.
std::int32_t FIXED_divrem(std::int32_t a, std::int32_t b, std::int32_t* remainder);

// Angle of a vector from +y towards +x, 0..4095.
std::int32_t VEC_angle(const Vector* v);
void VEC_fromangle(std::int32_t angle, Vector* out, std::int32_t length);
// Direction sector 0..7 (0 around +y, 2 around +x).
std::int32_t VEC_octant(const Vector* v);
// Length of a 16.16 vector; 0x7FFFFFFF on overflow, that is when the sum of
// the squared components (each shifted right by 4, squared, shifted right
// by 16) does not fit 31 bits. The sum is taken in 64 bits, so a vector
// whose squares would wrap 32 bits is reported as overflowing too.
std::int32_t VEC_length(const Vector* v);
// Whole yards from field position a to b, signed, halves rounded away from 0.
std::int32_t VEC_yardsbetween(std::int16_t a, std::int16_t b);
// Whole yards from p to the nearer goal line, at least 1.
std::int32_t VEC_yardstogoal(std::int16_t p);
std::intptr_t SYS_identity(std::intptr_t value);

// The tables: 1025 sines (entry i = floor(65536 sin(2 pi i / 4096)), entry
// 1024 = 65535) and 4097 arctangents (entry i = ceil(65536 atan(i / 4096) /
// (2 pi)), in 65536ths of a turn).
const std::uint16_t* FIXED_sintable();
const std::uint16_t* FIXED_atantable();

// 64-bit values as two words.
struct Word64 {
  std::uint32_t low;
  std::uint32_t high;
};

void mul64(std::uint32_t a, std::uint32_t b, Word64* out);
void smul64(std::int32_t a, std::int32_t b, Word64* out);
// Unsigned 64 / 32 by 32 steps of shift and subtract; exact while the high
// word of n is below d (never faults: a zero divisor gives 0xFFFFFFFF).
std::uint32_t div64(Word64 n, std::uint32_t d);
std::int32_t sdiv64(Word64 n, std::int32_t d);
std::uint32_t umod64(Word64 n, std::uint32_t d);
std::int32_t smod64(Word64 n, std::int32_t d);
void add64(Word64 a, Word64 b, Word64* out);
void neg64(Word64 a, Word64* out);
void shl64(Word64 a, int n, Word64* out);
void shr64(Word64 a, int n, Word64* out);
void sar64(Word64 a, int n, Word64* out);
void ext64(std::int32_t v, int n, Word64* out);
