// The debug text overlay of the software program: short texts queued with
// their screen positions and written straight into the frame buffer over
// each finished frame, in a bitmap font of two rows of 32 glyph cells.
//
// - Font: a 10-byte header whose words 2 and 3 (bytes 4-7, little-endian)
//   are the image's width and height, then one byte per pixel (0
//   background, anything else ink). Cells are width / 32 by height / 2.
//   Held converted for the frame buffer's depth (8 bits: bytes 0 and 1; 16
//   bits: words 0x0000 and 0xFFFF); other depths keep no font.
// - Glyphs: characters 33-64 are the first row's cells ((c - 1) & 31),
//   65-96 the second row's; line feed starts a new line; every other
//   character only advances the pen. Letters a-z are queued as capitals.
// - A text queued at (x, y) is drawn with its top at y - 8. Each glyph is
//   clipped to the frame buffer (and a text starting right of or below it
//   is not drawn).
// - The formatter takes its arguments typed (SwvArg): %d and %i print a
//   number, %x eight hex digits, %s a text. Widths and precisions are read
//   and ignored; any other conversion letter is copied ("%%" gives "%").
//   A conversion with no argument left prints nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

struct SwvArg {
  SwvArg(long n) : number(n) {}  // NOLINT: arguments convert like printf's
  SwvArg(int n) : number(n) {}   // NOLINT
  SwvArg(const char* s) : text(s ? s : ""), istext(true) {}  // NOLINT
  long number = 0;
  const char* text = "";
  bool istext = false;
};

// Converts a font entry for a frame buffer of `depth` bits; false (no font)
// when the bytes are short, a size is 0 or the depth is not 8 or 16.
bool SWV_setoverlayfont(std::span<const std::uint8_t> entry, int depth);
// Loads the font from entry 3 of "loaddata.dat" for the current frame
// buffer's depth; frees the previous one. False, with a diagnostic, when
// it cannot be had.
bool SWV_loadoverlayfont();
// Drops the font and every queued text (tests, display shutdown).
void SWV_resetoverlay();

std::string SWV_overlayformat(const char* format, std::span<const SwvArg> args);
void SWV_overlayprintf(int x, int y, const char* format, std::initializer_list<SwvArg> args = {});
// Draws every queued text into the frame buffer (rastertarget) and empties
// the queue. Returns the number of texts drawn.
int SWV_drawoverlay();
// Texts waiting.
int SWV_overlaycount();

// The timing text: frames since SWV_starttime (`frames` now) as seconds.
void SWV_starttime(std::uint32_t frames);
void SWV_showtime(std::uint32_t frames);
