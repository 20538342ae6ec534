// The small pictures of the match's cosmetic displays, drawn in code: the
// breath puff (model01.dat entry 290: 8 x 4 frames of 16 x 16, 4 bits of
// alpha levels, no palette: the game makes its own white one) and the
// eight field-mark pictures (ig.dat entries 27-34: 4 x 2 patches of
// 16 x 16 each, in 4-, 8- and 16-bit forms, a palette after the pixels of
// the paletted ones).
//
// The two label fonts (holding.dat entries 69 and 70) are 4-bit glyph
// fonts: u16 glyph count n, u16 offset[n] (from the end of the table), and
// at 2 + 2n + offset[i] the glyph i8 x offset, i8 y offset, u8 width, u8
// height, then width x height pixel values, one a byte (0 clear). Every
// glyph stands on the text's baseline (y offset -6, 6 rows high) and its
// width is its advance (ink and one clear column).
// - Entry 69, font B, glyphs from 0: 'A'-'Z' 0-25, '0'-'9' 26-35, '-' 36,
//   '.' 37 (the glyph of any other character). The play-call screen writes
//   its texts in this font too.
// - Entry 70, font A, glyphs from 9: nine narrow clear glyphs first, then
//   the bar cells at the places of 'A'-'J' (filled) and 'K'-'T' (empty),
//   'U'-'Z', the digits, '-' and the other-glyph as in font B.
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

inline constexpr std::uint32_t MKSMALL_LABELFONTB = 69, MKSMALL_LABELFONTA = 70;
inline constexpr int MKSMALL_FONTAFIRST = 9;  // font A's glyphs start at 9
inline constexpr int MKSMALL_FONTGLYPHS = 38;
inline constexpr std::uint8_t MKSMALL_FONTINK = 15;

// A label font: font A (true) or font B.
std::vector<std::uint8_t> MKSMALL_labelfont(bool fonta);

// The breath puff's frames.
std::vector<std::uint8_t> MKSMALL_particles();
// Field-mark picture n (0-7): 0 and 1 are 4-bit, 2-4 8-bit, 5-7 16-bit.
std::vector<std::uint8_t> MKSMALL_mark(int n);
// The depth of mark picture n.
std::uint16_t MKSMALL_markbits(int n);
