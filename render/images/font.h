// Bitmap fonts of 4-bit glyphs: up to four loaded fonts in slots, strings
// measured (pair kerning, lines) and drawn into 4-bit bitmaps that text
// pictures upload as textures.
//
// Font data, one entry of the font archive, all words little-endian:
//   0   u16 not read
//   2   i16 n, glyph cells in a row of the strip
//   4   i16 1 = proportional (each character advances by its own width),
//           else every character advances by the width of the space
//   6   i16 h, character height in rows
//   8   i16 v, glyph cell width in pixels
//   10  i16 kept, not used here
//   12  96 x i16 widths of the characters 32-127
//   204 8 bytes not read
//   212 u32 offset of the glyph strip, counted from 224
//   216 8 bytes not read
//   224 256 x u16 colours (red bits 0-4, green 5-9, blue 10-14)
//   224 + offset: glyph strip, h rows of n cells of v pixels, 4 bits per
//       pixel, the left pixel of each byte in the low nibble; character c
//       (33 and up) is cell c - 33.
// Pixel value 0 is the background; 1-15 take the first 16 colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

inline constexpr int FONT_SLOTS = 4;
inline constexpr std::size_t FONT_COLOURSAT = 224;
inline constexpr std::size_t FONT_MINSIZE = FONT_COLOURSAT + 512;
// Fonts with taller rows or wider cells are refused, and so are texts whose
// bitmap would be wider or taller than this.
inline constexpr int FONT_MAXCELL = 256;
inline constexpr int FONT_MAXBITMAP = 4096;

inline constexpr std::uint16_t FONT_INUSE = 0x01;
inline constexpr std::uint16_t FONT_SHARED = 0x02;       // glyphs of another slot; nothing freed
inline constexpr std::uint16_t FONT_STRICTBLANK = 0x08;  // only pixel value 0 is blank for kerning

struct FontSlot {
  std::uint16_t flags;
  std::int16_t glyphcount;    // n
  std::int16_t proportional;
  std::int16_t height;        // h
  std::int16_t cellwidth;     // v
  std::int16_t spare;
  std::array<std::int16_t, 96> widths;  // characters 32-127
  // The font data, shared with the slots cloned from this one; the glyph
  // strip starts at `glyphs` and has `height` rows of `stripbytes` bytes.
  std::shared_ptr<const std::vector<std::uint8_t>> data;
  std::size_t glyphs;
  std::size_t stripbytes;
  // The 256 colours as the display takes them (a 1-5-5-5 colour, or the
  // screen's pixel on a 16-bit software display).
  std::array<std::uint16_t, 256> colours;
  // The 256 colours in "a1 r5 g5 b5", opaque but for the first of each
  // group of 16.
  std::array<std::uint16_t, 256> table;
  std::uint16_t entry;
  // The kerning of every pair of glyphs, made when the font loads (shared
  // with its clones): [strict][previous code][code], with and without the
  // strict blank test, so that measuring never scans the glyph rows.
  std::shared_ptr<const std::vector<std::int16_t>> kerning;
};

// A drawn string: `width` (a multiple of 8) by `rows` 4-bit pixels, width / 2
// bytes per row, the left pixel of each byte in the high nibble.
struct TextBitmap {
  std::uint16_t width = 0;
  std::uint16_t rows = 0;
  std::vector<std::uint8_t> bits;
};

// Marks the four slots free and the current font 0 (the archive's opening
// does this after taking the archive).
void FONT_resetslots();
// Loads font data into the first free slot: the slot, or -1 when all four
// are in use or the data is refused (too short, negative sizes or sizes
// above FONT_MAXCELL, a glyph strip past its end). The slot keeps its own
// copy of the data.
int FONT_loaddata(std::span<const std::uint8_t> data, std::uint16_t entry);
// The same checks and record without taking a slot (no kerning table):
// for a caller that keeps a small font of its own. False when refused.
bool FONT_readdata(std::span<const std::uint8_t> data, std::uint16_t entry, FontSlot* out);
// Pixel value (0-15) at (column, row) of a character's glyph cell; 0 for a
// character without a glyph or a place outside the cell.
int FONT_glyphpixel(const FontSlot& font, int character, int row, int column);
// How far the pen moves after a character (its own width in a proportional
// font, else the width of the space).
int FONT_advance(const FontSlot& font, int character);
// Frees a slot in use (a shared slot frees nothing of the font data).
void FONT_free(int slot);
void FONT_freeall();
// A new slot sharing the glyphs of another with 256 colours of its own
// (512 bytes, little-endian words): the slot, or 0xFFFF.
std::uint16_t FONT_clone(int slot, std::span<const std::uint8_t> colours);
void FONT_setflags(int slot, std::uint16_t bits);
// The slot's record, or null when the slot is not in use.
const FontSlot* FONT_getslot(int slot);

std::int16_t FONT_height(int slot);
std::int16_t FONT_charwidth(int slot, int character);
// Width of the widest line, kerned unless a digit is on either side.
std::int16_t FONT_textwidth(int slot, std::string_view text);
// height x (1 + the number of '\n').
std::int16_t FONT_textheight(int slot, std::string_view text);
std::int16_t FONT_minwidth(int slot);
std::int16_t FONT_maxwidth(int slot);
// How far a character is moved left toward the one before it: the
// narrowest blank gap between the two glyphs over all rows, minus 1; 0 when
// either code is 0 or less. Codes are character - 32.
std::int16_t FONT_kerning(int prevcode, int code, int slot);
// What FONT_textwidth adds to a line's width for character c after the
// character prev (-1 at the start of a text): its width, less the kerning
// of the pair unless a digit is on either side. For callers that measure
// a line as it grows; a '\n' is theirs to handle.
int FONT_addwidth(int slot, int prev, int c);

// Draws the text with the pen at (penx, peny); an empty text draws a space.
// The bitmap is as wide as the text rounded up to 8 and as high as its
// lines; a '\n' starts the next line at the pen's x. Drawing stops when the
// pen reaches the screen width. A text whose bitmap would exceed
// FONT_MAXBITMAP on a side gives an empty bitmap.
TextBitmap FONT_rendertext(int slot, std::int16_t penx, std::int16_t peny, std::string_view text);
// The same into a caller's buffer of width / 2 x rows bytes (the size
// FONT_rendersize gives); 0 when the buffer is short or the slot is free.
int FONT_rendertextinto(int slot, std::int16_t penx, std::int16_t peny, std::string_view text,
                        std::span<std::uint8_t> buffer);
// The bitmap size of a text: width rounded up to 8, rows.
void FONT_rendersize(int slot, std::string_view text, std::uint16_t* width, std::uint16_t* rows);
// Expands rows of 4-bit pixels (rows `width` bytes apart, of which width / 2
// are read, high nibble first) into 16-bit colours of the slot's table,
// `width` pixels a row; pixel value 0 gives 0x8000. 0 when a buffer is
// short.
int FONT_expand(std::span<const std::uint8_t> src, std::span<std::uint16_t> out, int slot, std::uint32_t width,
                std::uint32_t rows);

// The font archive: a packed data file of font entries.
// Opens the archive and marks the four slots free (current font 0).
std::uint16_t FONT_open(const char* name, std::uint32_t indexbytes);
// Frees the four slots, then closes the archive.
void FONT_close();
// Loads an archive entry into the first free slot: the slot, or -1 (no free
// slot, no such entry, or data refused).
int FONT_load(std::uint32_t entry);
std::uint16_t FONT_archive();

void FONT_kernon();
void FONT_kernoff();
void FONT_setcurrent(std::uint16_t n);
std::uint16_t FONT_getcurrent();
std::intptr_t FONT_nop(std::intptr_t x);
