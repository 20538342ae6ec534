// The one seeded pseudo-random generator of the game, a run-length decoder
// for packed picture data, and the fixed-result hooks other parts rely on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern std::uint32_t randseed;

std::uint32_t SYS_seedrandom(std::uint32_t seed);
std::uint32_t SYS_randomseed();
std::uint32_t SYS_random();
// A value in 0..n-1 (0 when n is 0); only the low 16 bits of n count.
std::uint32_t SYS_randrange(std::uint32_t n);
// Tests: the next results of SYS_randrange, in order (each taken modulo its
// n), before the generator is asked again; and how many are left.
void SYS_scriptrandrange(const std::vector<std::uint32_t>& values);
std::size_t SYS_scriptedleft();

// Decodes a type 0 or 1 run-length stream into dst. Returns the bytes
// written, or -1 when the stream is malformed: an unknown type, a control
// byte or literal run past the end of src, a back reference before the
// start of the output, or output past the end of dst.
std::int64_t SYS_rledecode(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst);

int SYS_emptyhook(std::intptr_t x);
std::intptr_t SYS_firstarg(std::intptr_t a, std::intptr_t b, std::intptr_t c);
std::intptr_t SYS_nullfunc(std::intptr_t x);
void SYS_emptyhook2();
