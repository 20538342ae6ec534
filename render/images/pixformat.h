// Pixel layouts and image conversion: 4- and 8-bit palettised images, 15-
// and 16-bit direct colour, 24- and 32-bit colour. A PixelFormat names a
// layout; images and pixel runs convert between any two; a cost says how
// well one format stands in for another (the texture manager keeps the
// cheapest format the display device offers).
//
// Direct pixel values are little-endian (16 bits in 2 bytes, 24 in 3, 32 in
// 4). In a 4-bit image the first pixel of each byte is the high nibble.
// Four-byte colours, here and in palettes, are stored blue, green, red,
// alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint32_t PIXF_DIRECT = 0x01;     // the four masks are valid
inline constexpr std::uint32_t PIXF_PALETTISED = 0x02; // `palette` names the colours
inline constexpr std::uint32_t PIXF_KEYED = 0x04;      // `key` is the transparent value
inline constexpr std::uint32_t PIXF_RANGE = 0x08;      // match only rangecount entries from rangefirst
inline constexpr std::uint32_t PIXF_WANTALPHA = 0x10;  // read only by PIXF_formatcost
inline constexpr std::uint32_t PIXF_RAWINDEX = 0x20;   // indexes are copied unmatched

struct PixelFormat {
  std::uint32_t bits;  // 4, 8, 16, 24 or 32
  std::uint32_t flags;
  std::uint32_t key;         // transparent index or pixel value (PIXF_KEYED)
  std::uint32_t rangefirst;  // PIXF_RANGE
  std::uint32_t rangecount;  // PIXF_RANGE
  std::uint32_t redmask;
  std::uint32_t greenmask;
  std::uint32_t bluemask;
  std::uint32_t alphamask;  // 0: no alpha channel
  std::int32_t palette;     // PaletteObject id, -1 for none
};

// A run of colour entries in some layout: entry i starts at byte
// i * ((entrybits + 7) / 8) and is read little-endian.
struct ColourTable {
  std::uint32_t redmask;
  std::uint32_t greenmask;
  std::uint32_t bluemask;
  std::uint32_t alphamask;
  std::uint32_t count;
  std::uint32_t entrybits;
  std::span<const std::uint8_t> entries;
};

// An image in memory. Conversions never write to a source image; a source
// over constant bytes is made with PIXF_constimage.
struct ImageDesc {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t pitch;  // bytes from one row to the next
  const PixelFormat* format;
  std::span<std::uint8_t> pixels;
};

ImageDesc PIXF_constimage(std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                          const PixelFormat* format, std::span<const std::uint8_t> pixels);

// The two shared direct formats: "a1 r5 g5 b5" and 32-bit a8 r8 g8 b8.
const PixelFormat& PIXF_format1555();
const PixelFormat& PIXF_formatargb();

// Fills a direct-colour format from a name that lists channels from the
// most significant bits down, as "a1 r5 g5 b5" or "r5g6b5" (letters in any
// case, blanks anywhere between tokens). 0 for a null argument or a bad
// name, which leaves the record unchanged. `key`, `rangefirst` and
// `rangecount` keep what the record held.
int PIXF_fromname(PixelFormat* format, const char* name);
// The same record, or the same bits, the same direct/palettised flags and
// (direct colour) the same four masks.
int PIXF_equal(const PixelFormat* a, const PixelFormat* b);

// Converts the overlapping rectangle (smaller width, smaller height). 0 when
// an argument, a format or the pixels are missing, a palettised format's
// palette does not exist, a depth is not 4, 8, 16, 24 or 32, or an image's
// rows do not fit its pixel bytes; nothing is written then.
int PIXF_convertimage(const ImageDesc* src, const ImageDesc* dst);
// Converts one row of `count` pixels.
int PIXF_convertpixels(std::span<const std::uint8_t> src, const PixelFormat* srcformat,
                       std::span<std::uint8_t> dst, const PixelFormat* dstformat, std::uint32_t count);
// PIXF_convertpixels with both formats built from names; 0 if either is bad.
int PIXF_convertnamed(std::span<const std::uint8_t> src, const char* srcname, std::span<std::uint8_t> dst,
                      const char* dstname, std::uint32_t count);
// Scales src to the size of dst, averaging the source area each
// destination pixel covers. Nothing happens when a buffer cannot be had or
// either image cannot be converted.
void PIXF_resampleimage(const ImageDesc* src, const ImageDesc* dst);

// 0 for an exact match, 0xFFFFFFFF when the candidate cannot stand in for
// the wanted format, else a cost: the caller keeps the smallest.
std::uint32_t PIXF_formatcost(const PixelFormat* wanted, const PixelFormat* candidate);

// A new block of `count` four-byte colours (blue, green, red, alpha) from
// game heap 0, made from the table's entries (alpha 255 without an alpha
// mask); the caller frees it with GMEM_free(0, ...). Null when the entries
// are shorter than the table says or the block cannot be had.
std::uint8_t* PIXF_buildcolours(const ColourTable* table);
// Nearest of the first `count` entries (four bytes each) to a colour by
// 2dR² + 4dG² + dB² + dA²; the first of equals wins, an exact match ends the
// search, no entries give 0.
std::uint32_t PIXF_nearestentry(const std::uint8_t colour[4], std::span<const std::uint8_t> entries,
                                std::uint32_t count);
// sqrt(0.3dR² + 0.59dG² + 0.11dB² + dA²) of two four-byte colours.
float PIXF_colourdistance(const std::uint8_t a[4], const std::uint8_t b[4]);
// Moves one pixel value from one mask set (red, green, blue, alpha) to
// another; alpha 255 when the source has none.
void PIXF_convertvalue(std::uint32_t* value, const std::uint32_t srcmasks[4], const std::uint32_t dstmasks[4]);
// Index of the highest set bit (0 for 0 and 1).
std::uint32_t PIXF_highbit(std::uint32_t value);
// Highest minus lowest set bit plus one (0 for 0).
std::uint32_t PIXF_maskwidth(std::uint32_t mask);

std::intptr_t PIXF_stub(std::intptr_t x);
