// The one 256-colour display palette of 8-bit screen modes (the
// software-rendering program's display), with the tables that let 8-bit
// drawing shade colours by lookup alone: 32 shade levels per entry, grey
// levels and contrast steps. All of them are rebuilt on every palette
// change. Also the conversion of 1-5-5-5 colours to the screen's format for
// whichever renderer runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// An entry in the layout the display takes: {red, green, blue, flags}.
struct PalEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t flags;
};
inline constexpr std::uint8_t PAL_EXPLICIT = 0x02;    // red and green name a system-palette index
inline constexpr std::uint8_t PAL_NOCOLLAPSE = 0x04;

inline constexpr int PAL_LEVELS = 32;  // level 16 is the colour itself

struct ShadeTables {
  // Palette index nearest entry e at level L.
  std::uint8_t index[PAL_LEVELS][256];
  // The computed colour of entry e at level L: red, green, blue, 0.
  std::uint8_t colour[PAL_LEVELS][256][4];
  // The entry number moved toward 255 (levels above 16) or 0 (below) by the
  // same fraction as the colour.
  std::uint8_t ramp[PAL_LEVELS][256];
  std::uint8_t byentry[256][PAL_LEVELS];  // index with entries and levels exchanged
  std::uint8_t triple[PAL_LEVELS][256][3];
  std::uint8_t grey[256];                 // 0-15
  std::uint8_t contrast[16][PAL_LEVELS];  // level mapping per contrast step
  std::uint16_t pixels[PAL_LEVELS][256];  // shade colours in the screen's format
};

extern std::array<PalEntry, 256> logicalpalette;
// The 256 colours as red, green, blue bytes; the shades are made from it.
extern std::array<std::uint8_t, 768> palettecolours;
extern ShadeTables shadetables;

// Copies `count` colours (3 bytes each) into entries first... (nothing when
// first + count > 256 or the colours are short), the flags untouched; with
// `apply` on the software display, the display palette follows. The tables
// are rebuilt in every case.
void PAL_setentries(std::uint32_t first, std::uint32_t count, std::span<const std::uint8_t> colours, int apply);
// As PAL_setentries with every entry of the range the same colour.
void PAL_fillentries(std::uint32_t first, std::uint32_t count, const std::uint8_t colour[3], int apply);
// Copies `count` colours out (nothing when first + count > 256 or the
// buffer is short).
void PAL_getentries(std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> out);
// Takes the 768 bytes of a system palette entry for the game: entries 0 and
// 255 stay the system's own, 1-254 take the data's colours. 0 (nothing
// changed) when the data is not 768 bytes. The archive form, which reads
// the entry from a packed data file, wraps this.
int PAL_loadsystemdata(std::span<const std::uint8_t> colours);
// The same from entry `entry` (768 bytes) of a packed data file.
int PAL_loadsystem(int ignored, const char* name, std::uint32_t indexbytes, std::uint32_t entry);
// Gives the display palette back to the system: every entry names the
// system's own colour.
void PAL_releasesystem();
// Re-attaches the display palette (8-bit software display only).
void PAL_restore();

// A 1-5-5-5 colour as a pixel of the screen: converted on the software
// display, unchanged on the others.
std::uint16_t PAL_displaycolour(std::uint16_t colour);
// Converts a rectangle of 1-5-5-5 words in place on the software display
// (rows `pitch` bytes apart); nothing on the others.
void PAL_convertrect(std::span<std::uint8_t> pixels, int width, int height, int pitch);
// 0x8000 | c << 10 | b << 5 | a.
std::uint16_t PAL_pack1555(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// Each channel from + (to - from) x step / steps in 16.16, rounded up when
// the fraction's bit 15 is set.
std::array<std::uint8_t, 3> PAL_lerpcolour(const std::uint8_t from[3], const std::uint8_t to[3], int step, int steps);
// Nearest of the 256 colours (768 bytes) by (2dR)² + (4dG)² + dB²; among
// equals the highest index wins.
std::uint8_t PAL_nearest(const std::uint8_t colour[3], std::span<const std::uint8_t, 768> palette);
// dR² + dG² + dB² of two four-byte colours (blue, green, red, alpha).
int PAL_colourdistance(const std::uint8_t a[4], const std::uint8_t b[4]);
// The shade index, colour and ramp tables of a palette.
void PAL_makeshades(std::span<const std::uint8_t, 768> palette);
// The shades, then grey levels, contrast, shades by entry and triples.
void PAL_maketables(std::span<const std::uint8_t, 768> palette, int unused);
// Shade colours in the screen's format.
void PAL_shadepixels();
