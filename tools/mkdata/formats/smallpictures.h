// The small pictures of the match's cosmetic displays, drawn in code: the
// breath puff (model01.dat entry 290: 8 x 4 frames of 16 x 16, 4 bits of
// alpha levels, no palette: the game makes its own white one) and the
// eight field-mark pictures (ig.dat entries 27-34: 4 x 2 patches of
// 16 x 16 each, in 4-, 8- and 16-bit forms, a palette after the pixels of
// the paletted ones).
//
// The record: u32 pixel bytes, u16 width, u16 height, u16 bits per pixel,
// the rows packed with no padding (4-bit rows (width + 1) / 2 bytes, first
// pixel in the high nibble; 16-bit pixels "a1 r5 g5 b5" little-endian),
// then 2^bits colours "a1 r5 g5 b5" little-endian when a palette is given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint32_t MKSMALL_PARTICLEENTRY = 290;
inline constexpr std::uint32_t MKSMALL_FIRSTMARK = 27;
inline constexpr int MKSMALL_MARKS = 8;
inline constexpr int MKSMALL_PARTICLEW = 128, MKSMALL_PARTICLEH = 64;
inline constexpr int MKSMALL_MARKW = 64, MKSMALL_MARKH = 32;

// One record from pixel values (one value per pixel, row by row; for 16
// bits the colour itself) and an optional palette. Empty when the values
// do not match the size or a value does not fit the depth.
std::vector<std::uint8_t> MKSMALL_picture(std::uint16_t width, std::uint16_t height, std::uint16_t bits,
                                          std::span<const std::uint16_t> values,
                                          std::span<const std::uint16_t> palette);

// The breath puff's frames.
std::vector<std::uint8_t> MKSMALL_particles();
// Field-mark picture n (0-7): 0 and 1 are 4-bit, 2-4 8-bit, 5-7 16-bit.
std::vector<std::uint8_t> MKSMALL_mark(int n);
// The depth of mark picture n.
std::uint16_t MKSMALL_markbits(int n);
