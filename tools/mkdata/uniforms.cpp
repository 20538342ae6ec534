/*
 * Paints uniform textures as 8-bit indexed pixels, builds the 16-bit colour tables that tint them,
 * and files both under fixed section numbers for the pack asked for. A painter function picks each
 * pixel's colour index from its position alone, so one drawing can serve many sets while the
 * palette makes the difference. Cloth colours come from the set number and are spread into
 * dark-to-light ramps. The index ranges used by the painters and those filled by the palette
 * builders must stay in step, or a piece shows the wrong ramp.
 */
#include "tools/mkdata/uniforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace {

using mkdata::Bytes;
using mkdata::Section;

struct UnifRgb {
  int r, g, b;
};

// Bit 15 is set on every colour packed here, so even black differs from the all-zero word of an
// unwritten entry. The clamp matters because a bright shade can pass 255: 240 at 115% is 276,
// which packs as 31.
std::uint16_t unif1555(UnifRgb c) {
  const auto ch = [](int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 255) >> 3); };
  return static_cast<std::uint16_t>(0x8000 | ch(c.r) << 10 | ch(c.g) << 5 | ch(c.b));
}

// With 16 steps, step 6 gives 45 + 28 = 73%. Channels are not clamped here; values over 255 are
// left to unif1555.
UnifRgb unifshade(UnifRgb c, int step, int steps) {
  // From 45% to 115% of the colour, dark to light.
  const int pct = 45 + 70 * step / std::max(1, steps - 1);
  return {c.r * pct / 100, c.g * pct / 100, c.b * pct / 100};
}

// Hue, saturation and value to RGB: the 60-degree sector i decides which channel gets the full v,
// the lowest p, and the blend q or t. Sector 0 is the initial r, g, b. Hue 274 falls in sector 4,
// so blue is full and green lowest. Degrees must not be negative, since % keeps the sign.
UnifRgb unifhue(int degrees, int sat, int val) {
  const double h = static_cast<double>(degrees % 360) / 60.0;
  const double s = sat / 100.0, v = val / 100.0 * 255.0;
  const int i = static_cast<int>(h);
  const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
  }
  return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

// The two cloth colours of a set: a main hue and a contrasting second one.
void unifsetcolours(int set, UnifRgb* main, UnifRgb* second) {
  // This set bypasses the hue formula and is plain grey. The others step the hue by 137 degrees,
  // which keeps neighbouring numbers apart: sets 1, 2 and 3 get 137, 274 and 51.
  if (set == MKUNIF_OUTSIDESET) {
    *main = {150, 150, 150};
    *second = {60, 60, 60};
    return;
  }
  *main = unifhue(set * 137, 55 + set % 4 * 10, 60 + set % 3 * 12);
  *second = set % 2 ? UnifRgb{235, 235, 225} : unifhue(set * 137 + 160, 70, 85);
}

void unifput16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes unifpalette(UnifRgb main, UnifRgb second, UnifRgb print, UnifRgb outline) {
  Bytes p(512, 0);
  // The grey goes in first so that indexes between the ramps have a colour; the ramps below then
  // overwrite their own ranges. Entry 0 and entries 224-255 stay zero.
  for (int i = 1; i < 224; i++) unifput16(p, 2 * static_cast<std::size_t>(i), unif1555({128, 128, 128}));
  for (int s = 0; s < 8; s++) {
    unifput16(p, 2 * static_cast<std::size_t>(1 + s), unif1555(unifshade(print, s, 8)));
    unifput16(p, 2 * static_cast<std::size_t>(9 + s), unif1555(unifshade(outline, s, 8)));
  }
  for (int s = 0; s < 16; s++) {
    unifput16(p, 2 * static_cast<std::size_t>(64 + s), unif1555(unifshade(main, s, 16)));
    unifput16(p, 2 * static_cast<std::size_t>(80 + s), unif1555(unifshade(second, s, 16)));
    unifput16(p, 2 * static_cast<std::size_t>(112 + s), unif1555(unifshade({210, 210, 205}, s, 16)));
    unifput16(p, 2 * static_cast<std::size_t>(128 + s), unif1555(unifshade({40, 38, 36}, s, 16)));
  }
  return p;
}

// Fills just the range that unifpalette leaves zero, so the two tables do not overlap.
Bytes unifskin(UnifRgb tone) {
  Bytes p(512, 0);
  for (int s = 0; s < 32; s++) unifput16(p, 2 * static_cast<std::size_t>(224 + s), unif1555(unifshade(tone, s, 32)));
  return p;
}

// Pixel painters: a shade 0-15 of a 16-colour band that follows the row,
// so the cloth looks lit from above.
std::uint8_t unifband(int first, int y, int height) { return static_cast<std::uint8_t>(first + 15 - 12 * y / std::max(1, height)); }

using UnifPainter = std::uint8_t (*)(int x, int y, int w, int h);

// Pixels are stored row by row from the top. A null palette is passed on, and MKUNIF_piece then
// marks the piece as having none.
Bytes unifpaint(int w, int h, UnifPainter paint, const Bytes* palette = nullptr) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) px[static_cast<std::size_t>(y * w + x)] = paint(x, y, w, h);
  return MKUNIF_piece(w, h, px.data(), palette);
}

// Players: arms (sleeve above the skin), helmet, jersey, jersey back,
// pants, socks, shoes.
std::uint8_t unifarms(int, int y, int, int h) { return y < h / 2 ? unifband(64, y, h) : static_cast<std::uint8_t>(224 + 31 - y * 20 / h); }
// At width 64 the stripe covers columns 29-35. In 64 rows unifband falls from shade 15 to shade 4,
// so the main cloth runs from index 79 down to 68.
std::uint8_t unifhelmet(int x, int y, int w, int h) { return (x > w / 2 - 4 && x < w / 2 + 4) ? unifband(80, y, h) : unifband(64, y, h); }
// The last six of every 24 rows take the second colour: rows 18-23 and 42-47 at height 64.
std::uint8_t unifjersey(int, int y, int, int h) { return (y / 6) % 4 == 3 ? unifband(80, y, h) : unifband(64, y, h); }
std::uint8_t unifback(int, int y, int, int h) { return y >= h - 6 ? unifband(80, y, h) : unifband(64, y, h); }
std::uint8_t unifpants(int x, int y, int w, int h) { return (x == w / 4 || x == w / 4 + 1) ? unifband(80, y, h) : unifband(112, y, h); }
std::uint8_t unifsocks(int, int y, int, int h) { return (y / 8) % 2 ? unifband(80, y, h) : unifband(64, y, h); }
std::uint8_t unifshoes(int, int y, int, int h) { return unifband(128, y, h); }
// Officials: striped shirt, cap, arms, trousers, shoes, hands.
std::uint8_t unifshirt(int x, int y, int, int h) { return (x / 5) % 2 ? unifband(80, y, h) : unifband(64, y, h); }
std::uint8_t unifcap(int, int y, int, int h) { return unifband(64, y, h); }
// Runs from 255 down to 236 over 64 rows, which stays inside the skin range.
std::uint8_t unifhands(int, int y, int, int h) { return static_cast<std::uint8_t>(224 + 31 - y * 20 / h); }
std::uint8_t uniftrousers(int, int y, int, int h) { return unifband(80, y, h); }

// Glyphs drawn from the 5 x 7 design: ink 1, an outline 2 right and below.
Bytes unifglyphs(char first, char last, int gw, int gh, int scale, int ox, int oy) {
  // Cells are joined without headers, so glyph c starts at (c - first) * gw * gh. In the 6 x 10
  // set that begins at '.', '0' starts at byte 120.
  Bytes out;
  for (char c = first; c <= last; c++) {
    std::vector<std::uint8_t> g(static_cast<std::size_t>(gw * gh), 0);
    for (int y = 0; y < 7 * scale; y++)
      for (int x = 0; x < 5 * scale; x++)
        if (MKIMG_glyphpixel(c, x / scale, y / scale)) {
          const int gx = ox + x, gy = oy + y;
          // Ink past the right or bottom edge is dropped. The left and top are not checked, so ox
          // and oy must not be negative.
          if (gx < gw && gy < gh) g[static_cast<std::size_t>(gy * gw + gx)] = 1;
        }
    // Only ink (1) casts an outline, so a pixel just set to 2 cannot spread further. Stopping at
    // row and column 1 keeps the up-left neighbour inside the cell.
    for (int y = gh - 1; y > 0; y--)
      for (int x = gw - 1; x > 0; x--)
        if (g[static_cast<std::size_t>(y * gw + x)] == 0 && g[static_cast<std::size_t>((y - 1) * gw + x - 1)] == 1)
          g[static_cast<std::size_t>(y * gw + x)] = 2;
    out.insert(out.end(), g.begin(), g.end());
  }
  return out;
}

}  // namespace

Bytes MKUNIF_piece(int width, int height, const std::uint8_t* pixels, const Bytes* palette) {
  const std::size_t n = static_cast<std::size_t>(width * height);
  Bytes b(10 + n, 0);
  // The pixel count rounded up to a multiple of 4, measured from byte 10: a 64 x 64 piece has
  // offset 4096, so its colours start at byte 4106. Without a palette the field is 0xFFFFFFFF.
  const std::uint32_t offset = static_cast<std::uint32_t>((n + 3) & ~std::size_t{3});
  for (int k = 0; k < 4; k++) b[static_cast<std::size_t>(k)] = palette ? static_cast<std::uint8_t>(offset >> (8 * k)) : 0xFF;
  unifput16(b, 6, static_cast<std::uint16_t>(width));
  unifput16(b, 8, static_cast<std::uint16_t>(height));
  std::copy(pixels, pixels + n, b.begin() + 10);
  if (palette) {
    // Pads the pixels up to the stated offset; without this the colours would sit earlier than the
    // header says.
    b.resize(10 + offset, 0);
    b.insert(b.end(), palette->begin(), palette->end());
  }
  while (b.size() % 4) b.push_back(0);
  return b;
}

Bytes MKUNIF_colourset(int set, int home, bool b) {
  UnifRgb main{}, second{};
  unifsetcolours(set, &main, &second);
  // Away: white cloth trimmed in the main colour.
  if (!home) {
    // The main colour must move to second before it is overwritten with white.
    second = main;
    main = {230, 230, 226};
  }
  // Set B: the same cloth a little darker.
  if (b) {
    main = unifshade(main, 12, 16);
    second = unifshade(second, 12, 16);
  }
  // The away print reuses second, which by now holds the main colour, so it shows on white cloth.
  return unifpalette(main, second, home ? UnifRgb{240, 240, 235} : second, {20, 20, 24});
}

namespace mkdata {

// A pack name that is neither of the two gives an empty map.
EntryMap uniformentries(const std::string& pack) {
  EntryMap e;
  const auto put = [&](std::uint32_t at, Bytes bytes) { e[at] = Section{std::move(bytes), false}; };
  if (pack == "igt.dat") {
    // The plain helmet, drawn in the team's colours (custom teams).
    put(692, unifpaint(64, 64, unifhelmet));
    std::vector<int> sets;
    for (int s = 0; s < MKUNIF_SETS; s++) sets.push_back(s);
    sets.push_back(MKUNIF_OUTSIDESET);
    for (int s : sets) {
      const auto u = static_cast<std::uint32_t>(s);
      // Only the per-set helmet carries its own colours, those of home set A; the other pieces are
      // stored without a palette.
      const Bytes own = MKUNIF_colourset(s, 1, false);
      put(516 + u, unifpaint(64, 64, unifsocks));
      put(604 + u, unifpaint(64, 64, unifhelmet, &own));
      put(693 + u, unifpaint(128, 64, unifback));
      for (std::uint32_t v = 0; v < 2; v++) {
        put(781 + 2 * u + v, unifpaint(64, 64, unifjersey));
        // Each block has room for 88 set numbers, doubled where there are two versions, so set 65
        // fits without running into the next block. Away comes first: set 3 has its away colours
        // at 963 and home at 964.
        put(957 + 2 * u + v, MKUNIF_colourset(s, static_cast<int>(v), false));
        put(1133 + 2 * u + v, MKUNIF_colourset(s, static_cast<int>(v), true));
      }
    }
  } else if (pack == "model01.dat") {
    put(182, unifglyphs('.', 'Z', 6, 10, 1, 0, 1));
    put(183, unifglyphs('0', '9', 24, 30, 4, 1, 0));
    put(184, unifglyphs('0', '9', 6, 9, 1, 0, 1));
    put(187, unifskin({150, 100, 70}));
    put(188, unifskin({235, 190, 150}));
    // Officials: white and black stripes, black print.
    put(189, unifpalette({240, 240, 240}, {25, 25, 25}, {20, 20, 20}, {200, 200, 200}));
    put(190, unifpalette({235, 235, 235}, {30, 30, 30}, {20, 20, 20}, {200, 200, 200}));
    // The position in this array fixes the section number, so reordering it would swap pieces.
    // Index 3, the jersey back, is the double-width one.
    const UnifPainter players[7] = {unifarms, unifhelmet, unifjersey, unifback, unifpants, unifsocks, unifshoes};
    for (std::uint32_t p = 0; p < 7; p++) put(191 + p, unifpaint(p == 3 ? 128 : 64, 64, players[p]));
    const UnifPainter officials[6] = {unifshirt, unifcap, unifarms, uniftrousers, unifshoes, unifhands};
    for (std::uint32_t p = 0; p < 6; p++) put(198 + p, unifpaint(64, p == 0 ? 128 : 64, officials[p]));
  }
  return e;
}

}  // namespace mkdata
