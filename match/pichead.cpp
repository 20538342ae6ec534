/*
 * Checks a picture entry's header against what the caller accepts and hands back views of its
 * pixels and palette. Nothing is copied, so the spans last only as long as the entry's bytes.
 */
#include "match/pichead.h"

#include "core/debug.h"
#include "league/bytes.h"

std::uint32_t PICH_rowbytes(std::uint32_t width, std::uint32_t bits) { return (width * bits + 7) / 8; }

bool PICH_read(std::span<const std::uint8_t> entry, std::uint32_t depths, bool withpalette, const char* who,
               PictureHeader* out) {
  if (!who) who = "picture";
  if (entry.size() < PICH_HEADERBYTES) {
    errorf("%s - PICTURE OF %zu BYTES HAS NO HEADER\n", who, entry.size());
    return false;
  }
  ByteReader r(entry, 4);
  const std::uint16_t width = r.le16(), height = r.le16(), bits = r.le16();
  if (width == 0 || height == 0 || width > 256 || height > 256) {
    errorf("%s - BAD PICTURE SIZE %u x %u\n", who, width, height);
    return false;
  }
  // The range test comes first because PICH_DEPTH shifts by this value, and a shift of 32 or more
  // is undefined.
  if (bits == 0 || bits > 16 || !(depths & PICH_DEPTH(bits))) {
    errorf("%s - PICTURE DEPTH %u NOT ALLOWED\n", who, bits);
    return false;
  }
  const std::size_t pixelbytes = static_cast<std::size_t>(PICH_rowbytes(width, bits)) * height;
  // At 4 bits the palette is 16 colours, so 32 more bytes must follow the pixels; above 8 bits
  // none is looked for.
  const std::size_t colours = withpalette && bits <= 8 ? (std::size_t{1} << bits) : 0;
  const std::size_t need = PICH_HEADERBYTES + pixelbytes + colours * 2;
  if (entry.size() < need) {
    errorf("%s - PICTURE %u x %u x %u NEEDS %zu BYTES, THE ENTRY HAS %zu\n", who, width, height, bits, need,
           entry.size());
    return false;
  }
  if (out) {
    out->width = width;
    out->height = height;
    out->bits = bits;
    out->pixels = entry.subspan(PICH_HEADERBYTES, pixelbytes);
    out->palette = entry.subspan(PICH_HEADERBYTES + pixelbytes, colours * 2);
  }
  return true;
}
