/*
 * Prints numbers and surnames onto a copy of a cloth piece that has one byte a pixel. Each entry
 * point copies the piece first and then draws glyphs over the copy, because the glyph drawing
 * reads the cloth pixel beneath to pick its shade. The source piece is left as it was, so it can
 * serve the next figure.
 */
#include "render/3d/numbertex.h"

#include <algorithm>

namespace {

struct NumtexCanvas {
  std::span<std::uint8_t> px;
  int w, h;
};

// Draws glyph `index` (w x h) of a table at (x, y), shading the cloth.
void numtexglyph(NumtexCanvas& c, std::span<const std::uint8_t> table, int index, int gw, int gh, int x, int y) {
  const std::size_t size = static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh);
  if (index < 0 || size == 0 || (static_cast<std::size_t>(index) + 1) * size > table.size()) return;
  const std::uint8_t* g = table.data() + static_cast<std::size_t>(index) * size;
  for (int row = 0; row < gh; row++)
    for (int col = 0; col < gw; col++) {
      const std::uint8_t v = g[row * gw + col];
      if (v != 1 && v != 2) continue;
      const int dx = x + col, dy = y + row;
      if (dx < 0 || dy < 0 || dx >= c.w || dy >= c.h) continue;
      std::uint8_t& d = c.px[static_cast<std::size_t>(dy * c.w + dx)];
      // Cloth values 64 to 79 carry a shade of 0 to 15, halved to pick one of eight print shades:
      // 1 to 8 for glyph value 1, 9 to 16 for value 2. Cloth 70 has shade 6 and becomes 4 or 12; a
      // value outside that range counts as shade 15.
      const int s = d >= 64 && d - 64 <= 15 ? d - 64 : 15;
      d = static_cast<std::uint8_t>((v == 1 ? 1 : 9) + s / 2);
    }
}

bool numtexcopy(std::span<std::uint8_t> out, std::span<const std::uint8_t> piece) {
  if (piece.size() != NUMTEX_BYTES || out.size() < NUMTEX_BYTES) return false;
  std::copy(piece.begin(), piece.end(), out.begin());
  return true;
}

}  // namespace

// Centres the name in the 96 pixels from x = 18: five letters start at 46, twelve at 18.
int NUMTEX_namestart(int length) { return 18 + (96 - 8 * std::clamp(length, 0, 12)) / 2; }

bool NUMTEX_player(std::span<std::uint8_t> out, std::span<const std::uint8_t> back, const NumberGlyphs& glyphs,
                   int number, std::string_view surname) {
  if (!numtexcopy(out, back)) return false;
  NumtexCanvas c{out, NUMTEX_PLAYERW, NUMTEX_PLAYERH};
  const int n = (number < 0 ? 0 : number) % 100;
  // Zero takes the two-digit branch and prints 00, while 107 is cut to 7 and prints one digit.
  if (n >= 1 && n <= 9) {
    numtexglyph(c, glyphs.large, n, 24, 30, 54, 27);
    numtexglyph(c, glyphs.small, n, 6, 9, 9, 52);
  } else {
    numtexglyph(c, glyphs.large, n / 10, 24, 30, 39, 27);
    numtexglyph(c, glyphs.large, n % 10, 24, 30, 68, 27);
    numtexglyph(c, glyphs.small, n / 10, 6, 9, 5, 52);
    numtexglyph(c, glyphs.small, n % 10, 6, 9, 13, 52);
  }
  const std::string_view name = surname.substr(0, 12);
  int x = NUMTEX_namestart(static_cast<int>(name.size()));
  for (const char ch : name) {
    if (ch == ' ') {
      x += 4;
      continue;
    }
    numtexglyph(c, glyphs.letters, static_cast<unsigned char>(ch) - 46, 6, 10, x, 9);
    x += 8;
  }
  return true;
}

bool NUMTEX_official(std::span<std::uint8_t> out, std::span<const std::uint8_t> shirt, const NumberGlyphs& glyphs,
                     int number) {
  if (!numtexcopy(out, shirt)) return false;
  NumtexCanvas c{out, NUMTEX_OFFICIALW, NUMTEX_OFFICIALH};
  const int n = (number < 0 ? 0 : number) % 100;
  if (n == 0 || n >= 10) {
    numtexglyph(c, glyphs.small, n / 10, 6, 9, 25, 89);
    numtexglyph(c, glyphs.small, n % 10, 6, 9, 33, 89);
  } else {
    numtexglyph(c, glyphs.small, n, 6, 9, 29, 89);
  }
  return true;
}
