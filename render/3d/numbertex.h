// The number texture of a figure: a copy of the uniform's jersey back (a
// player's, 128 x 64) or shirt (an official's piece 0, 64 x 128) with the
// jersey number and, for a player, the surname drawn in, keeping the
// cloth's shading.
//
// Glyph entries of the model archive (182 letters 6 x 10, 183 large digits
// 24 x 30, 184 small digits 6 x 9) hold their glyphs' pixels one glyph
// after another; a glyph's pixel 1 or 2 marks the two shades of the print,
// any other value leaves the cloth.
//
// Settled choices:
// - The source piece must be exactly the size of the texture; any other
//   refuses the composition (the slot then stays untextured).
// - A letter whose glyph the table lacks (below '.' or past its end) is
//   skipped with its advance of 8; a digit whose glyph is missing is
//   skipped.
// - Names are cut to 12 letters; a number above 99 shows its last two
//   digits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int NUMTEX_PLAYERW = 128, NUMTEX_PLAYERH = 64;
inline constexpr int NUMTEX_OFFICIALW = 64, NUMTEX_OFFICIALH = 128;
inline constexpr std::size_t NUMTEX_BYTES = 8192;

struct NumberGlyphs {
  std::span<const std::uint8_t> letters;  // 6 x 10 each
  std::span<const std::uint8_t> large;    // 24 x 30 each
  std::span<const std::uint8_t> small;    // 6 x 9 each
};

// Composes into `out` (NUMTEX_BYTES); false when the piece is not 8,192
// bytes or `out` is too small.
bool NUMTEX_player(std::span<std::uint8_t> out, std::span<const std::uint8_t> back, const NumberGlyphs& glyphs,
                   int number, std::string_view surname);
bool NUMTEX_official(std::span<std::uint8_t> out, std::span<const std::uint8_t> shirt, const NumberGlyphs& glyphs,
                     int number);
// The x where a surname of `length` letters starts.
int NUMTEX_namestart(int length);
