/*
 * Draws small pictures and two label fonts in code and returns them as little-endian byte records.
 * The pictures are first worked out as one value per pixel, then MKSMALL_picture checks the values
 * and packs them to the wanted depth. The fonts skip that step and keep one byte per pixel behind
 * a table of offsets. Nothing depends on outside state: the irregular edges come from a generator
 * seeded by the picture number, so the same call gives the same bytes.
 */
#include "tools/mkdata/formats/smallpictures.h"

#include <algorithm>

#include "tools/mkdata/formats/imagewriters.h"

namespace {

// Writes the low byte first and drops everything above bit 15, so callers must keep counts and
// offsets below 65536.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Channels above 31 are clamped so they can't spill into the next field. The top bit is set in
// every colour made here, which keeps even black distinct from the value 0 used for clear pixels.
std::uint16_t rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | (std::min(r, 31u) << 10) | (std::min(g, 31u) << 5) | std::min(b, 31u));
}

// A small fixed pseudo-random sequence, so the patches look torn but the
// bytes never change.
std::uint32_t next(std::uint32_t& s) {
  // The unsigned product wraps at 32 bits, which the sequence relies on. The result is 15 bits
  // taken from the upper half of the state.
  s = s * 1103515245u + 12345u;
  return (s >> 16) & 0x7FFF;
}

}  // namespace

std::vector<std::uint8_t> MKSMALL_picture(std::uint16_t width, std::uint16_t height, std::uint16_t bits,
                                          std::span<const std::uint16_t> values,
                                          std::span<const std::uint16_t> palette) {
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return {};
  if (values.size() != static_cast<std::size_t>(width) * height) return {};
  // The packing below shifts values in without a mask, so one too large for the depth would
  // overwrite its neighbour's bits. At 16 bits every value fits.
  if (bits < 16)
    for (std::uint16_t v : values)
      if (v >= (1u << bits)) return {};
  // A palette must have exactly 2^bits colours, and 16-bit pictures take none.
  if (!palette.empty() && (bits > 8 || palette.size() != (1u << bits))) return {};
  // Rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, so 3 bytes.
  const std::uint32_t rowbytes = (static_cast<std::uint32_t>(width) * bits + 7) / 8;
  std::vector<std::uint8_t> b;
  // The size counts the pixel rows alone, without this header or the palette.
  put32(b, rowbytes * height);
  put16(b, width);
  put16(b, height);
  put16(b, bits);
  for (std::uint32_t y = 0; y < height; y++) {
    std::vector<std::uint8_t> row(rowbytes, 0);
    for (std::uint32_t x = 0; x < width; x++) {
      const std::uint16_t v = values[y * width + x];
      if (bits == 16) {
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      } else {
        // The first pixel of a byte in its high bits.
        const std::uint32_t bit = x * bits;
        // At 4 bits, pixel 0 is shifted by 8 - 4 - 0 = 4 into the high nibble and pixel 1 by 8 - 4
        // - 4 = 0 into the low one.
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << (8 - bits - bit % 8)));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (std::uint16_t c : palette) put16(b, c);
  return b;
}

namespace {

struct FontGlyph {
  int width = 0;
  std::vector<std::uint8_t> pixels;  // width x 6
};

// The 5 x 7 design of a character in six rows (the design's sixth row,
// the one just above its foot, is left out: the label texture is 7 rows).
FontGlyph letter(char c) {
  static constexpr int ROWS[6] = {0, 1, 2, 3, 4, 6};
  FontGlyph g;
  g.width = std::max(MKIMG_glyphwidth(c), 2);
  g.pixels.assign(static_cast<std::size_t>(g.width) * 6, 0);
  for (int r = 0; r < 6; r++)
    for (int x = 0; x < g.width; x++)
      if (MKIMG_glyphpixel(c, x, ROWS[r])) g.pixels[static_cast<std::size_t>(r * g.width + x)] = MKSMALL_FONTINK;
  return g;
}

// A bar cell 3 wide and 5 high on the baseline, filled or drawn as an
// outline, with a clear column after it.
FontGlyph cell(bool filled) {
  FontGlyph g;
  g.width = 4;
  g.pixels.assign(4 * 6, 0);
  // Row 0 stays clear, so the five inked rows end on the glyph's last row, the baseline.
  for (int r = 1; r < 6; r++)
    for (int x = 0; x < 3; x++)
      if (filled || r == 1 || r == 5 || x != 1) g.pixels[static_cast<std::size_t>(r * 4 + x)] = MKSMALL_FONTINK;
  return g;
}

// Expects codes 0-37; 37 gives the '.' that stands for other characters.
char glyphchar(int code) {
  if (code < 26) return static_cast<char>('A' + code);
  if (code < 36) return static_cast<char>('0' + code - 26);
  return code == 36 ? '-' : '.';
}

}  // namespace

std::vector<std::uint8_t> MKSMALL_labelfont(bool fonta) {
  std::vector<FontGlyph> glyphs;
  // The fillers push the first real glyph to index 9, so font A's code c is found at 9 + c and the
  // table holds 47 glyphs.
  if (fonta)
    for (int i = 0; i < MKSMALL_FONTAFIRST; i++) glyphs.push_back(FontGlyph{1, std::vector<std::uint8_t>(6, 0)});
  // In font A codes 0-9 become filled cells and 10-19 outlined ones; letters resume at code 20,
  // 'U'.
  for (int code = 0; code < MKSMALL_FONTGLYPHS; code++)
    glyphs.push_back(fonta && code < 20 ? cell(code < 10) : letter(glyphchar(code)));
  std::vector<std::uint8_t> table, records;
  put16(table, static_cast<std::uint32_t>(glyphs.size()));
  for (const FontGlyph& g : glyphs) {
    // Taken before the glyph is appended, so it is the start of this record counted from the
    // table's end.
    put16(table, static_cast<std::uint32_t>(records.size()));
    records.push_back(0);                              // x offset
    records.push_back(static_cast<std::uint8_t>(-6));  // y offset: on the baseline
    records.push_back(static_cast<std::uint8_t>(g.width));
    records.push_back(6);
    records.insert(records.end(), g.pixels.begin(), g.pixels.end());
  }
  table.insert(table.end(), records.begin(), records.end());
  return table;
}

std::vector<std::uint8_t> MKSMALL_particles() {
  // Frame f: a soft round puff whose edge wobbles with the frame, in alpha
  // levels 0-15 (0 clear).
  std::vector<std::uint16_t> v(static_cast<std::size_t>(MKSMALL_PARTICLEW) * MKSMALL_PARTICLEH, 0);
  for (int f = 0; f < 32; f++) {
    const int cx = (f % 8) * 16, cy = (f / 8) * 16;
    // The squared radius steps through 36, 40, 44, 48 and 52, then starts again. A pixel on the
    // cell's border has d2 of at least 56, so no puff reaches the next frame.
    const int r2 = 36 + (f % 5) * 4;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        // Distances are in half pixels, since the centre of a 16-pixel cell lies between pixels 7
        // and 8. Dividing the squares by 4 returns to whole pixels.
        const int dx = 2 * x - 15, dy = 2 * y - 15;
        const int d2 = (dx * dx + dy * dy) / 4;
        if (d2 >= r2) continue;
        // Falls from 15 at the centre towards 0 at the edge. With r2 36 and d2 35 it gives 15 / 36
        // = 0, which is raised to 1 so the rim stays visible.
        const int level = 15 * (r2 - d2) / r2;
        v[static_cast<std::size_t>(cy + y) * MKSMALL_PARTICLEW + cx + x] = static_cast<std::uint16_t>(std::max(level, 1));
      }
  }
  return MKSMALL_picture(MKSMALL_PARTICLEW, MKSMALL_PARTICLEH, 4, v, {});
}

std::uint16_t MKSMALL_markbits(int n) { return n < 2 ? 4 : n < 5 ? 8 : 16; }

std::vector<std::uint8_t> MKSMALL_mark(int n) {
  if (n < 0 || n >= MKSMALL_MARKS) return {};
  const std::uint16_t bits = MKSMALL_markbits(n);
  // Turf and dirt tones, darker for the even pictures (scuffs), lighter
  // for the odd ones (torn patches).
  const unsigned base = n % 2 ? 14 : 8;
  std::vector<std::uint16_t> palette;
  if (bits <= 8) {
    palette.assign(1u << bits, 0);
    // Entry 0 is skipped and stays 0, alpha bit included, as the clear colour.
    for (std::size_t i = 1; i < palette.size(); i++) {
      const unsigned k = static_cast<unsigned>(i % 8);
      palette[i] = rgb(base + k, base - 2 + k, 4 + k / 2);
    }
  }
  std::uint32_t seed = 977u + static_cast<std::uint32_t>(n) * 131u;
  std::vector<std::uint16_t> v(static_cast<std::size_t>(MKSMALL_MARKW) * MKSMALL_MARKH, 0);
  for (int variant = 0; variant < 8; variant++) {
    const int cx = (variant % 4) * 16, cy = (variant / 4) * 16;
    const int rx = 4 + variant % 3, ry = 3 + (variant + n) % 4;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        const int dx = x - 8, dy = y - 8;
        // The ellipse test multiplied out by rx² * ry² to stay in integers. The random 0-23 added
        // to the limit roughens the outline.
        const int inside = dx * dx * ry * ry + dy * dy * rx * rx;
        const int edge = rx * rx * ry * ry;
        // One number is drawn here for every pixel and a second only for the kept ones, so
        // changing the loop order or this test changes all later pixels.
        if (inside > edge + static_cast<int>(next(seed) % 24)) continue;
        const unsigned k = 1 + next(seed) % 7;
        const std::size_t at = static_cast<std::size_t>(cy + y) * MKSMALL_MARKW + cx + x;
        // Both forms show the same tone: k from 1 to 7 is either an index into the palette above
        // or goes through the same formula directly.
        v[at] = bits <= 8 ? static_cast<std::uint16_t>(k) : rgb(base + k, base - 2 + k, 4 + k / 2);
      }
  }
  return MKSMALL_picture(MKSMALL_MARKW, MKSMALL_MARKH, bits, v, palette);
}
