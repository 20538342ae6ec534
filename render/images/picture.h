// Picture records: the image data of a picture-bank entry or of a block in
// memory, read and checked; the cutting of an image into tiles of at most
// 256 x 256 pixels; and the screen quad and texture coordinates of a tile.
// The picture display object (class 0) builds its textures and packets
// from these.
//
// A record, little-endian:
//   0   u32 byte count of the pixels; only its low word is read, as a
//           marker: 0 means the record is run-length packed, its stream
//           starting at offset 2 and decoding into a complete record of
//           this same layout
//   4   u16 width
//   6   u16 height
//   8   u16 depth: 4, 8 or 16 bits per pixel
//   10  the pixels, rows top to bottom, each width x depth / 8 bytes; 4-bit
//       pixels high nibble first; 16-bit pixels in "a1 r5 g5 b5"
//   then, for depths 4 and 8, a palette of 16 or 256 "a1 r5 g5 b5" words
//       (bit 15 set = opaque)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/images/pixformat.h"

// Picture flags read here (the flags of a picture's creation record).
inline constexpr std::uint32_t PIC_MAYPACK = 0x00000001;   // a bank entry may be packed
inline constexpr std::uint32_t PIC_KEEPENTRY = 0x00000010; // also allows a packed entry
inline constexpr std::uint32_t PIC_ASSTORED = 0x00000040;  // a bank entry is never decoded
inline constexpr std::uint32_t PIC_FROMMEMORY = 0x00002000;
inline constexpr std::uint32_t PIC_FLIPPED = 0x00010000;

inline constexpr std::size_t PIC_HEADERSIZE = 10;
// Room for a packed record in memory; a packed bank entry decodes into
// twice its size rounded up to 4.
inline constexpr std::size_t PIC_MEMORYDECODE = 10240;
inline constexpr std::uint32_t PIC_TILESIZE = 256;

struct PictureRecord {
  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t depth;     // 4, 8 or 16
  std::uint32_t rowbytes;  // width x depth / 8
  // From the first pixel to the end of the last row (a row of odd width at
  // 4 bits is read with the byte its last pixel starts).
  std::span<const std::uint8_t> pixels;
  // 32 or 512 bytes of "a1 r5 g5 b5" words; empty at 16 bits.
  std::span<const std::uint8_t> palette;
  bool packed;  // decoded from a run-length stream
};

// Reads and checks a record. A packed record is decoded (when the flags
// allow it: PIC_MAYPACK, PIC_KEEPENTRY or PIC_FROMMEMORY, and for bank
// entries not PIC_ASSTORED) into `decoded`, which then holds the bytes the
// record's spans point into. 1, or 0 with a diagnostic for a record whose
// header, pixels or palette do not fit, a depth other than 4, 8 or 16, or a
// stream that is malformed or would overrun its buffer.
int PIC_readrecord(std::span<const std::uint8_t> data, std::uint32_t flags, std::vector<std::uint8_t>& decoded,
                   PictureRecord* out);

// A tile of an image: its offset inside the image and its size.
struct TileRect {
  std::uint16_t x;
  std::uint16_t y;
  std::uint16_t w;
  std::uint16_t h;
};
// Cuts an image into rows of tiles from the top, each row into tiles from
// the left, every tile min(256, what is left) wide and high.
std::vector<TileRect> PIC_tilelayout(std::uint32_t width, std::uint32_t height);
// The record's pixels from a tile's first pixel on; rows are still
// `rowbytes` apart.
std::span<const std::uint8_t> PIC_tilepixels(const PictureRecord& record, const TileRect& tile);

// The record's palette as a colour table ("a1 r5 g5 b5", 16 or 256
// entries; no entries at 16 bits).
ColourTable PIC_palettetable(const PictureRecord& record);
// A new PaletteObject with the record's palette (one reference), or -1 at
// 16 bits or when it cannot be made.
std::int32_t PIC_makepalette(const PictureRecord& record);
// The pixel format of the record's pixels: palettised with colour key 0 and
// the given palette at 4 and 8 bits, "a1 r5 g5 b5" at 16. 0 for another
// depth.
int PIC_format(const PictureRecord& record, std::int32_t palette, PixelFormat* out);

// Screen quad of a tile: corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) in
// 16.16, and the texture coordinates of each corner.
struct TileQuad {
  std::int32_t x[4];
  std::int32_t y[4];
  std::uint16_t u[4];
  std::uint16_t v[4];
};
// The quad of a tile of a picture placed at (picx, picy) relative to its
// display object at (objx, objy), scaled by 16.16 factors; (tu, tv) is the
// tile's texture position in its page (tv taken modulo 256). A flipped
// picture exchanges the top and bottom texture rows: it covers the same
// screen area upside down.
TileQuad PIC_tilequad(std::int16_t objx, std::int16_t objy, std::int16_t picx, std::int16_t picy,
                      const TileRect& tile, std::int32_t scalex, std::int32_t scaley, std::uint16_t tu,
                      std::uint16_t tv, bool flipped);
