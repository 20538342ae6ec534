// Writers of the game's picture, font and FLIC formats, for the sample-data
// builder. Each returns the bytes of one packed-data entry (or of several,
// for a bank or a streamed animation); the pack writer puts them in place.
// Output is the same bytes on every run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---- Pictures ----------------------------------------------------------

// An image as a picture record stores it: rows of width x depth / 8 bytes
// (4-bit pixels high nibble first, 16-bit pixels "a1 r5 g5 b5"), and for
// depths 4 and 8 a palette of 16 or 256 "a1 r5 g5 b5" colours (bit 15 set =
// opaque; colour 0 is the transparent one by convention).
struct PictureImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t depth = 8;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint16_t> palette;
};

// Where a packed picture is decoded: a bank entry has room for twice its
// size, a record in memory for 10240 bytes.
enum class PackedFor { bank, memory };

// A plain record; empty (with the reason in *why) when the image is not
// consistent, or when its pixel byte count is a multiple of 65536 (the low
// word would read as the packed marker: write such an image packed).
std::vector<std::uint8_t> MKIMG_picture(const PictureImage& image, std::string* why = nullptr);
// A run-length packed record: two zero bytes, then a byte-form stream that
// decodes into the plain record. Padded with empty runs when needed, so
// that a bank entry decodes within twice its size; empty when a record in
// memory would not fit its 10240 bytes.
std::vector<std::uint8_t> MKIMG_packedpicture(const PictureImage& image, PackedFor where,
                                              std::string* why = nullptr);
// A byte-form run-length stream (type 0): literal runs 0x80 | n, matches of
// 3-127 bytes with a 16-bit distance, a 0 byte at the end.
std::vector<std::uint8_t> MKIMG_rleencode(std::span<const std::uint8_t> data);

// The entries of a picture bank in entry order.
struct PictureBank {
  std::vector<std::vector<std::uint8_t>> entries;
  // Appends a record; returns its entry number.
  int add(std::vector<std::uint8_t> record);
};

// ---- Fonts -------------------------------------------------------------

// A bitmap font drawn in code: capitals, digits and punctuation (lower-case
// letters draw as capitals) from a 5 x 7 design scaled by `scale`; the
// codes '[', ']', '\\' and '^' hold arrows up, down, left and right.
struct FontStyle {
  int scale = 1;               // 1 or more; cells are 8 x scale pixels wide
  bool proportional = true;
  std::uint16_t ink = 0x7FFF;  // colour of the letters, 1-5-5-5 (red bits 10-14)
  std::uint8_t shade = 15;     // pixel value of the letters (1-15); half-lit pixels take about half
  // Colours of colour rows 1-15 (the groups of 16 that a text picture may
  // take instead of the first), 1-5-5-5; 0 = the ink.
  std::array<std::uint16_t, 15> rowinks{};
};
// The 5 x 7 design the fonts are drawn from, for pictures drawn in code:
// whether pixel (x, y) of a character is inked (the fonts' half-lit corner
// pixels are left out: a picture has no kerning), and the character's advance
// (its ink and one blank column; 3 for a space, 0 without a design).
bool MKIMG_glyphpixel(char c, int x, int y);
int MKIMG_glyphwidth(char c);
// One entry of the font archive.
std::vector<std::uint8_t> MKIMG_font(const FontStyle& style);

// ---- FLIC animations ---------------------------------------------------

// A FLIC of equal-sized 8-bit frames with one palette (768 bytes, red,
// green, blue). The first frame carries the palette and a run-length
// image; the second is a whole run-length image too, because a looping
// FLIC restarts there on top of the last frame; later frames are deltas
// from the frame before.
std::vector<std::uint8_t> MKIMG_flic(std::uint16_t width, std::uint16_t height,
                                     std::span<const std::vector<std::uint8_t>> frames,
                                     const std::array<std::uint8_t, 768>& palette);
// The same animation cut into entries for streaming: the first entry is a
// whole FLIC file with the first `framesperpart` frames, each later entry
// the next frames without a file header. The last frame of an entry says
// "LOADNEXT" while two or more entries follow it and "LOADLAST" when one
// does.
std::vector<std::vector<std::uint8_t>> MKIMG_flicstream(std::uint16_t width, std::uint16_t height,
                                                        std::span<const std::vector<std::uint8_t>> frames,
                                                        const std::array<std::uint8_t, 768>& palette,
                                                        std::size_t framesperpart);
