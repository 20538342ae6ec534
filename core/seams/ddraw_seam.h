// Stand-in: the palette and colour conversion of the display surfaces of
// the software-rendering program. The stand-in models a 5-6-5 screen.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets `count` entries of the display palette from 4-byte entries {red,
// green, blue, flags}; returns 0 (success).
int winSetPaletteEntries(int first, int count, const std::uint8_t* entries);
void winRestorePalette();
// A 1-5-5-5 colour in the screen's format; the key colour when bit 15 is
// clear.
std::uint16_t winPixelFrom1555(std::uint16_t colour);
// A colour with red in bits 0-7, green 8-15 and blue 16-23 in the screen's
// format.
std::uint16_t winPixelFromRgb(std::uint32_t rgb);
// Converts a rectangle of 1-5-5-5 words (little-endian, rows `pitch` bytes
// apart) to the screen's format in place; nothing when it does not fit.
void winConvert1555Rect(std::uint8_t* pixels, std::size_t bytes, int width, int height, int pitch);
