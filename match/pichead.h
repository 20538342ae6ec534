// The small pictures of the match's cosmetic displays (the edge pointer,
// the breath puff, the field-mark patches) share one header: u16 width at
// byte 4, u16 height at byte 6, u16 bits per pixel at byte 8 and the
// pixels from byte 10, rows packed with no padding (a 4-bit row holds
// (width + 1) / 2 bytes, the first pixel in the high nibble). A paletted
// picture may be followed by its palette of 16-bit a1 r5 g5 b5 colours,
// little-endian, one per colour the depth allows.
//
// Settled choices:
// - The header is data: width and height (1..256, the texture limit), the
//   depth (one the caller allows) and the pixel and palette bytes are
//   checked against the entry's size before anything is read; a bad one
//   is refused with a diagnostic naming the caller and makes no texture.
#pragma once

#include <cstdint>
#include <span>

inline constexpr std::size_t PICH_HEADERBYTES = 10;

struct PictureHeader {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t bits = 0;
  std::span<const std::uint8_t> pixels;   // height rows of PICH_rowbytes
  std::span<const std::uint8_t> palette;  // 2 bytes per colour; empty when none is asked for
};

// Bytes of one packed row.
std::uint32_t PICH_rowbytes(std::uint32_t width, std::uint32_t bits);

// Depths as a mask: bit n allows n bits per pixel (1..16).
inline constexpr std::uint32_t PICH_DEPTH(int bits) { return 1u << bits; }

// Reads and checks the header of `entry`: its depth must be one of
// `depths`; when `withpalette` is set, a picture of 8 bits or fewer must be
// followed by its 2^bits colours. False (with a diagnostic that names
// `who`) for a bad header or an entry too short for what it says.
bool PICH_read(std::span<const std::uint8_t> entry, std::uint32_t depths, bool withpalette, const char* who,
               PictureHeader* out);
