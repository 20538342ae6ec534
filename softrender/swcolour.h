// The 8-bit colour tables of the software program's fills: the RGB444
// lookup from a colour to its nearest palette index, and the shade rows.
//
// Every 8-bit colour path of the software build (shaded lines, rectangles,
// the model faces and the shaded triangles) turns 8-bit channels into a
// palette index the same way, SWR_colourindex: the top four bits of each
// channel index PAL_colourindex. The table follows the display palette: the
// software build's palette setter rebuilds it after every change.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Entry ((red >> 4) << 8) | (green & 0xF0) | (blue >> 4) is the palette
// index nearest to the colour (red & 0xF0, green & 0xF0, blue & 0xF0).
extern std::array<std::uint8_t, 4096> PAL_colourindex;

// Rebuilds PAL_colourindex from 256 colours of three bytes each.
void SWV_buildrgb444(std::span<const std::uint8_t, 768> palette);
// Clears the table to index 0 (tests, display shutdown).
void SWV_resetrgb444();

inline std::uint8_t SWR_colourindex(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return PAL_colourindex[((red & 0xFF) >> 4) << 8 | ((green & 0xFF) >> 4) << 4 | (blue & 0xFF) >> 4];
}

// Row `level` (0-31, 16 the identity) of the shade table of the display
// palette: the palette index of each entry darkened or lightened to that
// level. Null for a level outside the table.
const std::uint8_t* SWR_shaderow(std::uint32_t level);

// SWR_colourindex of a colour given as red, green, blue bytes.
inline std::uint8_t SWR_colourindexof(const std::uint8_t* rgb) { return SWR_colourindex(rgb[0], rgb[1], rgb[2]); }
