#include "tools/mkdata/playart.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

constexpr std::uint32_t kThumbnailPicture = 8;
constexpr std::uint32_t kPlayArtBlock = 140;
constexpr int kThumbW = 128, kThumbH = 80;  // the play-calling screens' 5120-byte drawing

// A glyph being drawn: the set pixels relative to the point it is blitted
// at (the player's spot).
using Points = std::set<std::pair<int, int>>;

void line(Points& p, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    p.insert({x0, y0});
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The record {i8 x offset, i8 y offset, u8 width, u8 height, rows}.
Bytes glyph(const Points& p) {
  if (p.empty()) return {0, 0, 0, 0};
  int x0 = p.begin()->first, x1 = x0, y0 = p.begin()->second, y1 = y0;
  for (const auto& [x, y] : p) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1, rowbytes = (w + 7) / 8;
  Bytes g = {static_cast<std::uint8_t>(static_cast<std::int8_t>(x0)), static_cast<std::uint8_t>(static_cast<std::int8_t>(y0)),
             static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h)};
  g.resize(4 + static_cast<std::size_t>(rowbytes * h), 0);
  for (const auto& [x, y] : p)
    g[4 + static_cast<std::size_t>((y - y0) * rowbytes + (x - x0) / 8)] |= static_cast<std::uint8_t>(0x80 >> ((x - x0) & 7));
  return g;
}

// Digits 3 x 5, rows top first, bit 2 the left column: item 0 reads "1",
// item 8 "9", item 9 "0".
Bytes digit(int item) {
  static constexpr std::array<std::array<std::uint8_t, 5>, 10> rows = {{
      {2, 6, 2, 2, 7},  // 1
      {6, 1, 2, 4, 7},  // 2
      {6, 1, 2, 1, 6},  // 3
      {5, 5, 7, 1, 1},  // 4
      {7, 4, 6, 1, 6},  // 5
      {3, 4, 6, 5, 2},  // 6
      {7, 1, 2, 2, 2},  // 7
      {2, 5, 2, 5, 2},  // 8
      {2, 5, 3, 1, 6},  // 9
      {2, 5, 5, 5, 2},  // 0
  }};
  Points p;
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 3; x++)
      if (rows[static_cast<std::size_t>(item)][static_cast<std::size_t>(y)] & (4 >> x)) p.insert({x, y});
  return glyph(p);
}

// Player symbols, 5 x 5 round the spot: 0 cross, 1 circle (filled or
// open), 2 square.
Bytes symbol(int code, bool filled) {
  Points p;
  for (int y = -2; y <= 2; y++)
    for (int x = -2; x <= 2; x++) {
      const bool edge = std::abs(x) == 2 || std::abs(y) == 2;
      const bool corner = std::abs(x) == 2 && std::abs(y) == 2;
      bool on = false;
      if (code == 0) on = std::abs(x) == std::abs(y);
      if (code == 1) on = !corner && (filled || edge);
      if (code == 2) on = edge;
      if (on) p.insert({x, y});
    }
  return glyph(p);
}

// Offense routes: a stem up the picture from above the symbol, then a
// break: straight on, in, out, slant in or out, curl back in or out, post,
// corner, or a flat from the spot itself.
Bytes offenseroute(int i) {
  const int stem = 4 + 4 * (i % 5), kind = (i / 5) % 10, brk = 6 + 2 * ((i / 50) % 5);
  static constexpr std::array<std::array<int, 2>, 10> turns = {
      {{0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, -2}, {1, -2}, {1, 0}}};
  Points p;
  const int top = kind == 9 ? 0 : -3 - stem;
  const int sx = kind == 9 ? 3 : 0;
  if (kind != 9) line(p, 0, -3, 0, top);
  const auto& t = turns[static_cast<std::size_t>(kind)];
  const int len = kind >= 7 && kind <= 8 ? brk / 2 : brk;
  line(p, sx, top, sx + t[0] * len, top + t[1] * len);
  return glyph(p);
}

// Defense routes: a rush up the picture, a zone drop ending in a box, a
// man-coverage line to the side, or a short spy line ending in a dot.
Bytes defenseroute(int i) {
  const int kind = i % 4, length = 4 + 3 * ((i / 4) % 6), dir = (i / 24) % 6;
  static constexpr std::array<std::array<int, 2>, 6> dirs = {{{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}}};
  const auto& d = dirs[static_cast<std::size_t>(dir)];
  Points p;
  const int ex = d[0] * length, ey = d[1] * length;
  switch (kind) {
    case 0:
      line(p, 0, 3, 0, 3 + length);
      break;
    case 1:
      line(p, 0, 0, ex, ey);
      for (int k = -2; k <= 2; k++) {
        p.insert({ex + k, ey - 2});
        p.insert({ex + k, ey + 2});
        p.insert({ex - 2, ey + k});
        p.insert({ex + 2, ey + k});
      }
      break;
    case 2:
      line(p, 0, 0, ex == 0 ? length : ex, ey);
      break;
    default:
      line(p, 0, 0, ex / 2, ey / 2);
      p.insert({ex / 2 + 1, ey / 2});
      p.insert({ex / 2, ey / 2 + 1});
      p.insert({ex / 2 + 1, ey / 2 + 1});
      break;
  }
  p.erase({0, 0});  // the symbol stands there
  return glyph(p);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; k++) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

Bytes thumbnailpicture() {
  PictureImage img;
  img.width = kThumbW;
  img.height = kThumbH;
  img.depth = 4;
  img.pixels.assign(static_cast<std::size_t>(kThumbW / 2 * kThumbH), 0);
  // 0 clear, 1 the shadow, 2-5 the pens (4 the carrier, the receivers and
  // their numbers); the play-calling screens load palettes of their own.
  img.palette = {0x0000, 0x8000 | 4 << 10 | 4 << 5 | 4, 0xFFFF, 0x8000 | 31 << 10 | 24 << 5 | 4,
                 0x8000 | 31 << 10 | 31 << 5, 0x8000 | 8 << 10 | 16 << 5 | 31};
  img.palette.resize(16, 0x8000);
  std::string why;
  Bytes b = MKIMG_picture(img, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: thumbnail picture refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

}  // namespace

Bytes playartblock() {
  std::array<std::vector<Bytes>, 7> tables;
  for (int i = 0; i < 10; i++) tables[0].push_back(digit(i));
  for (int c = 0; c < 3; c++) {
    tables[1].push_back(symbol(c, true));
    tables[3].push_back(symbol(c, false));
  }
  tables[2].push_back(symbol(1, true));
  tables[5].push_back(symbol(1, false));
  for (std::uint32_t i = 0; i < kDefenseRouteGlyphs; i++) tables[4].push_back(defenseroute(static_cast<int>(i)));
  for (std::uint32_t i = 0; i < kOffenseRouteGlyphs; i++) tables[6].push_back(offenseroute(static_cast<int>(i)));
  // Header, the seven tables' offset lists, then the glyphs.
  std::size_t size = 32;
  for (const auto& t : tables) size += 4 + 4 * t.size();
  Bytes b(size, 0);
  std::size_t table = 32;
  for (std::size_t t = 0; t < tables.size(); t++) {
    put32(b, 4 + 4 * t, static_cast<std::uint32_t>(table));
    put32(b, table, static_cast<std::uint32_t>(tables[t].size()));
    for (std::size_t i = 0; i < tables[t].size(); i++) {
      put32(b, table + 4 + 4 * i, static_cast<std::uint32_t>(b.size()));
      b.insert(b.end(), tables[t][i].begin(), tables[t][i].end());
    }
    table += 4 + 4 * tables[t].size();
  }
  return b;
}

EntryMap playartentries(const std::string& pack) {
  EntryMap m;
  if (pack == "ig.dat") {
    m[kThumbnailPicture] = Section{thumbnailpicture(), false};
    m[kPlayArtBlock] = Section{playartblock(), true};
  }
  return m;
}

}  // namespace mkdata
