/*
 * Keeps the 256 colours twice, as plain bytes in palettecolours and as display entries in
 * logicalpalette, and derives the shade tables from the plain bytes. A change writes both copies,
 * sends the range to the software display if asked, and then rebuilds the tables. The rebuild
 * makes the shades first, because the transposed and tripled tables are copied from the shade
 * indices. The table of screen pixels stands apart: PAL_shadepixels fills it from the shade
 * colours, so it has to run after a rebuild for the pixels to follow.
 */
#include "render/images/palette.h"

#include <cstring>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/hardware.h"
#include "render/ddraw/ddraw.h"

std::array<PalEntry, 256> logicalpalette{};
std::array<std::uint8_t, 768> palettecolours{};
ShadeTables shadetables{};

namespace {

constexpr std::uint8_t kWhite[3] = {255, 255, 255};
constexpr std::uint8_t kBlack[3] = {0, 0, 0};

bool softwaredisplay() { return renderertype == 0; }

void applyall(std::uint32_t first, std::uint32_t count) {
  if (softwaredisplay())
    winSetPaletteEntries(static_cast<int>(first), static_cast<int>(count),
                         reinterpret_cast<const std::uint8_t*>(logicalpalette.data() + first));
}

void rebuild() { PAL_maketables(palettecolours, 0); }

// The index is not checked here, so callers test the whole range first. The flags byte is left
// alone, which lets an entry keep the kind PAL_loadsystemdata gave it.
void setcolour(std::uint32_t i, const std::uint8_t* c) {
  logicalpalette[i].red = c[0];
  logicalpalette[i].green = c[1];
  logicalpalette[i].blue = c[2];
  std::memcpy(&palettecolours[i * 3], c, 3);
}

}  // namespace

void PAL_setentries(std::uint32_t first, std::uint32_t count, std::span<const std::uint8_t> colours, int apply) {
  // The sum is taken in 64 bits because first 4294967295 with count 1 would wrap to 0 in 32 bits
  // and pass the test.
  if (static_cast<std::uint64_t>(first) + count <= 256 && colours.size() >= static_cast<std::size_t>(count) * 3) {
    for (std::uint32_t i = 0; i < count; i++) setcolour(first + i, colours.data() + i * 3);
    if (apply) applyall(first, count);
  } else {
    errorf("PAL_setentries - ENTRIES %u+%u NOT SET\n", first, count);
  }
  rebuild();
}

void PAL_fillentries(std::uint32_t first, std::uint32_t count, const std::uint8_t colour[3], int apply) {
  if (colour && static_cast<std::uint64_t>(first) + count <= 256) {
    for (std::uint32_t i = 0; i < count; i++) setcolour(first + i, colour);
    if (apply) applyall(first, count);
  } else {
    errorf("PAL_fillentries - ENTRIES %u+%u NOT SET\n", first, count);
  }
  rebuild();
}

void PAL_getentries(std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> out) {
  if (static_cast<std::uint64_t>(first) + count > 256 || out.size() < static_cast<std::size_t>(count) * 3) return;
  std::memcpy(out.data(), &palettecolours[first * 3], static_cast<std::size_t>(count) * 3);
}

int PAL_loadsystemdata(std::span<const std::uint8_t> colours) {
  if (colours.size() != 768) {
    errorf("PAL_loadsystem - PALETTE OF %zu BYTES\n", colours.size());
    return 0;
  }
  // The first and last entries stay the system's black and white; the
  // shades are still made from the data's colours.
  std::memcpy(palettecolours.data(), colours.data(), 768);
  // With PAL_EXPLICIT the red byte holds an index and not an intensity, so {255, 0, 0} names
  // system colour 255, not bright red.
  logicalpalette[0] = PalEntry{0, 0, 0, PAL_EXPLICIT};
  logicalpalette[255] = PalEntry{255, 0, 0, PAL_EXPLICIT};
  // PAL_NOCOLLAPSE asks Windows for a slot of its own for the colour instead of a match with an
  // equal colour already there, so pixel values keep their entry numbers.
  for (std::uint32_t i = 1; i < 255; i++)
    logicalpalette[i] = PalEntry{colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], PAL_NOCOLLAPSE};
  applyall(0, 256);
  rebuild();
  return 1;
}

// Only the display entries change. palettecolours and the shade tables keep the last colours, so
// PAL_getentries still returns them afterwards.
void PAL_releasesystem() {
  for (std::uint32_t i = 0; i < 256; i++)
    logicalpalette[i] = PalEntry{static_cast<std::uint8_t>(i), 0, 0, PAL_EXPLICIT};
  applyall(0, 256);
}

void PAL_restore() {
  if (screendepth == 8 && softwaredisplay()) winRestorePalette();
}

std::uint16_t PAL_displaycolour(std::uint16_t colour) {
  return softwaredisplay() ? winPixelFrom1555(colour) : colour;
}

void PAL_convertrect(std::span<std::uint8_t> pixels, int width, int height, int pitch) {
  if (softwaredisplay()) winConvert1555Rect(pixels.data(), pixels.size(), width, height, pitch);
}

// Nothing is masked, so each value must lie within 0..31: a b of 32 would set the lowest bit of c.
// For example a = 1, b = 2, c = 3 gives 0x8C41.
std::uint16_t PAL_pack1555(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return static_cast<std::uint16_t>(0x8000u | (c << 10) | (b << 5) | a);
}

std::array<std::uint8_t, 3> PAL_lerpcolour(const std::uint8_t from[3], const std::uint8_t to[3], int step,
                                           int steps) {
  std::array<std::uint8_t, 3> out{};
  // Zero steps would divide by zero below, so the starting colour is returned.
  if (steps == 0) {
    std::memcpy(out.data(), from, 3);
    return out;
  }
  for (int k = 0; k < 3; k++) {
    const std::int64_t v =
        static_cast<std::int64_t>(from[k]) * 65536 + (static_cast<std::int64_t>(to[k] - from[k]) * step * 65536) / steps;
    // Adding bit 15 rounds to the nearest whole value. From 0 to 255 at step 1 of 32, v is 522240,
    // or 7.97 in 16.16; the shift gives 7 and the set bit makes it 8.
    std::int64_t r = (v >> 16) + ((v >> 15) & 1);
    // The limits matter only for a step outside 0..steps, which runs past one of the two colours.
    if (r < 0) r = 0;
    if (r > 255) r = 255;
    out[k] = static_cast<std::uint8_t>(r);
  }
  return out;
}

std::uint8_t PAL_nearest(const std::uint8_t colour[3], std::span<const std::uint8_t, 768> palette) {
  int best = 0;
  std::int64_t bestd = -1;
  // Counting down with a strict comparison keeps the first of equal matches, which is the highest
  // index; in an all-black palette the result is 255 for any colour. A bestd of -1 marks that
  // nothing has been compared yet.
  for (int i = 255; i >= 0; i--) {
    // The factors are applied before squaring, so a red difference of 2, a green one of 1 and a
    // blue one of 4 all weigh the same, 16.
    const std::int64_t dr = 2 * (palette[i * 3] - colour[0]);
    const std::int64_t dg = 4 * (palette[i * 3 + 1] - colour[1]);
    const std::int64_t db = palette[i * 3 + 2] - colour[2];
    const std::int64_t d = dr * dr + dg * dg + db * db;
    if (bestd < 0 || d < bestd) {
      bestd = d;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

int PAL_colourdistance(const std::uint8_t a[4], const std::uint8_t b[4]) {
  const int dr = a[2] - b[2], dg = a[1] - b[1], db = a[0] - b[0];
  return dr * dr + dg * dg + db * db;
}

void PAL_makeshades(std::span<const std::uint8_t, 768> palette) {
  for (int e = 255; e >= 0; e--) {
    const std::uint8_t* k = &palette[static_cast<std::size_t>(e) * 3];
    // The entry number stands in all three channels so that PAL_lerpcolour can move it like a
    // colour; the ramp takes the first channel of the result.
    const std::uint8_t self[3] = {static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e),
                                  static_cast<std::uint8_t>(e)};
    for (int level = PAL_LEVELS - 1; level >= 0; level--) {
      std::uint8_t* c = shadetables.colour[level][e];
      // The unshaded level is written directly. A nearest search could return a higher entry with
      // the same colour instead of e itself.
      if (level == 16) {
        shadetables.index[level][e] = static_cast<std::uint8_t>(e);
        c[0] = k[0];
        c[1] = k[1];
        c[2] = k[2];
        c[3] = 0;
        shadetables.ramp[level][e] = static_cast<std::uint8_t>(e);
        continue;
      }
      const bool up = level > 16;
      const std::uint8_t* toward = up ? kWhite : kBlack;
      // The steps run to 15 of 32 toward white and 16 of 32 toward black, so neither end reaches
      // pure white or black. A channel of 200 becomes 226 at level 31 and 100 at level 0.
      const int step = up ? level - 16 : 16 - level;
      const std::array<std::uint8_t, 3> shade = PAL_lerpcolour(k, toward, step, PAL_LEVELS);
      c[0] = shade[0];
      c[1] = shade[1];
      c[2] = shade[2];
      c[3] = 0;
      // This search makes a rebuild costly: 31 levels x 256 entries x 256 candidates is about two
      // million distances. Changing a range in one call is far cheaper than entry by entry.
      shadetables.index[level][e] = PAL_nearest(shade.data(), palette);
      shadetables.ramp[level][e] = PAL_lerpcolour(self, toward, step, PAL_LEVELS)[0];
    }
  }
}

void PAL_maketables(std::span<const std::uint8_t, 768> palette, int) {
  PAL_makeshades(palette);
  for (int i = 0; i < 256; i++) {
    const double r = palette[i * 3], g = palette[i * 3 + 1], b = palette[i * 3 + 2];
    // The weights add up to 1 and the factor is 1/16, so white gives 15.94, cut to 15, and black
    // gives 0.
    shadetables.grey[i] = static_cast<std::uint8_t>(0.0625 * (0.59 * g + 0.3 * r + 0.11 * b));
  }
  for (int j = 0; j < 16; j++) {
    // Step 0 sends every level to 16 (7440 / 465), which is no contrast at all. Step 15 leaves
    // levels nearly as they are, for example 15 to 7200 / 465 = 15.
    for (int p = 0; p < PAL_LEVELS; p++) {
      // p / 31 x 32j / 15 + 16 - 16j / 15 over the common denominator 465,
      // so that whole values are not lost to float rounding.
      int v = (32 * j * p + 31 * (240 - 16 * j)) / 465;
      // Needed for step 15 at level 31, where 14880 / 465 is 32, one past the last level.
      if (v > 31) v = 31;
      shadetables.contrast[j][p] = static_cast<std::uint8_t>(v);
    }
  }
  for (int level = 0; level < PAL_LEVELS; level++) {
    for (int e = 0; e < 256; e++) {
      const std::uint8_t s = shadetables.index[level][e];
      shadetables.byentry[e][level] = s;
      shadetables.triple[level][e][0] = s;
      shadetables.triple[level][e][1] = s;
      shadetables.triple[level][e][2] = s;
    }
  }
}

void PAL_shadepixels() {
  for (int level = 0; level < PAL_LEVELS; level++) {
    for (int e = 0; e < 256; e++) {
      const std::uint8_t* c = shadetables.colour[level][e];
      // Red goes in the low byte and blue in the third, so red 1, green 2, blue 3 is passed as
      // 0x030201.
      shadetables.pixels[level][e] = winPixelFromRgb(c[0] | (c[1] << 8) | (static_cast<std::uint32_t>(c[2]) << 16));
    }
  }
}

int PAL_loadsystem(int, const char* name, std::uint32_t indexbytes, std::uint32_t entry) {
  const std::uint16_t pack = PACK_open(name, indexbytes);
  if (pack == PACK_NONE) {
    errorf("PAL_loadsystem - NO ARCHIVE %s\n", name ? name : "");
    return 0;
  }
  int result = 0;
  if (const void* data = PACK_getentry(pack, entry))
    result = PAL_loadsystemdata(std::span(static_cast<const std::uint8_t*>(data), PACK_entrysize(pack, entry)));
  else
    errorf("PAL_loadsystem - NO ENTRY %u\n", entry);
  // Closing comes last because data is read from the open pack; by now PAL_loadsystemdata has
  // copied the colours. This also runs when the entry was absent or refused.
  PACK_close(pack);
  return result;
}
