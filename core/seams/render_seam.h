// Stand-in: the render front, views, textures and the display driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/displaymode.h"

int REND_init(int backend);
int REND_shutdown();
int REND_setmode(const DisplayMode& mode);
int REND_suspend();
int REND_resume();
int REND_modeavailable(int width, int height, int bpp);
void REND_endframe();
void TEX_syncpages();
// The identifier of the 3D device the driver chose; false when none.
bool D3D_chosendevice(std::uint8_t out[16]);

// The texture manager: marks every page and palette slot that uses the
// palette as changed, so that it is uploaded again.
void TEX_palettechanged(std::int32_t id);

// The display surfaces' palette and colour conversion (the software
// program's display). The stand-in models a 5-6-5 screen.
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
