#include "tools/mkdata/formats/stadiumtiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint16_t rgb555(int r, int g, int b) {
  return static_cast<std::uint16_t>(0x8000 | (r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// A team's two colours from its number, the same on every run.
void teamcolours(std::uint32_t seed, int out[2][3]) {
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (int k = 0; k < 2; k++)
    for (int c = 0; c < 3; c++) {
      x = x * 1103515245u + 12345u;
      out[k][c] = static_cast<int>((x >> 16) % 32);
    }
}

// Four tiles: plain turf, turf with a chalk line, the team colour and a
// chequer of the two colours. Indices 0-15 turf greens, 16 chalk, 32 and 33
// the team colours.
std::vector<Bytes> tiles() {
  std::vector<Bytes> t(4, Bytes(MKTILE_SIDE * MKTILE_SIDE));
  for (std::uint32_t y = 0; y < MKTILE_SIDE; y++)
    for (std::uint32_t x = 0; x < MKTILE_SIDE; x++) {
      const std::size_t i = y * MKTILE_SIDE + x;
      const auto turf = static_cast<std::uint8_t>((x * 5 + y * 3) % 16);
      t[0][i] = turf;
      t[1][i] = y < 2 ? 16 : turf;
      t[2][i] = 32;
      t[3][i] = ((x / 8 + y / 8) & 1) ? 32 : 33;
    }
  return t;
}

Bytes palette(const int colours[2][3]) {
  std::vector<std::uint16_t> p(256, rgb555(0, 0, 0));
  for (int i = 0; i < 16; i++) p[static_cast<std::size_t>(i)] = rgb555(4 + i / 4, 14 + i / 2, 4 + i / 4);
  p[16] = rgb555(31, 31, 31);
  p[32] = rgb555(colours[0][0], colours[0][1], colours[0][2]);
  p[33] = rgb555(colours[1][0], colours[1][1], colours[1][2]);
  return MKTILE_palette(p);
}

// A map of w x h cells: turf with chalk lines every eighth row, and a band
// of the team's art across the middle (`style` picks plain colour or
// chequer); its right half mirrors the left.
Bytes teammap(std::uint16_t w, std::uint16_t h, int style) {
  std::vector<std::uint16_t> codes;
  for (std::uint16_t y = 0; y < h; y++)
    for (std::uint16_t x = 0; x < w; x++) {
      std::uint16_t code = (y % 8 == 0) ? 1 : 0;
      if (y >= h / 3 && y < h - h / 3 && x >= w / 4 && x < w - w / 4) code = static_cast<std::uint16_t>(2 + style);
      if (x >= w / 2) code |= 0x4000;
      codes.push_back(code);
    }
  return MKTILE_map(w, h, codes);
}

void art(std::map<std::uint32_t, Bytes>& out, std::uint32_t first, std::uint16_t w, std::uint16_t h, std::uint32_t seed,
         int style) {
  int colours[2][3];
  teamcolours(seed, colours);
  out[first] = teammap(w, h, style);
  out[first + 1] = MKTILE_tileset(MKTILE_SIDE, tiles());
  out[first + 2] = palette(colours);
}

}  // namespace

std::vector<std::uint8_t> MKTILE_map(std::uint16_t width, std::uint16_t height, const std::vector<std::uint16_t>& codes) {
  Bytes b;
  put16(b, width);
  put16(b, height);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++) put16(b, i < codes.size() ? codes[i] : 0);
  return b;
}

std::vector<std::uint8_t> MKTILE_tileset(std::uint16_t side, const std::vector<std::vector<std::uint8_t>>& set) {
  Bytes b;
  put16(b, static_cast<std::uint32_t>(set.size()));
  put16(b, side);
  put16(b, side);
  put16(b, 8);
  for (const Bytes& t : set) {
    Bytes tile = t;
    tile.resize(static_cast<std::size_t>(side) * side);
    b.insert(b.end(), tile.begin(), tile.end());
  }
  return b;
}

std::vector<std::uint8_t> MKTILE_palette(const std::vector<std::uint16_t>& colours) {
  Bytes b;
  for (std::size_t i = 0; i < 256; i++) put16(b, i < colours.size() ? colours[i] : 0);
  return b;
}

std::map<std::uint32_t, std::vector<std::uint8_t>> MKTILE_entries() {
  std::map<std::uint32_t, Bytes> out;
  // Stands and end zones: 1920 x 768 in 32 x 32 tiles; midfields 768 x 768.
  for (std::uint32_t t = 0; t < MKTILE_TEAMS; t++) {
    art(out, MKTILE_ENDS + 3 * t, 60, 24, t, 0);
    art(out, MKTILE_MIDFIELDS + 3 * t, 24, 24, t, 1);
  }
  for (std::uint32_t k = 0; k < 9; k++) art(out, MKTILE_SPECIALENDS + 3 * k, 60, 24, 500 + k, 1);
  for (std::uint32_t k = 0; k < 3; k++) art(out, MKTILE_CHAMPIONSHIP + 3 * k, 24, 24, 600 + k, 1);
  return out;
}
