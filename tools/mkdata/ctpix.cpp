#include "tools/mkdata/ctpix.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

std::uint16_t rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | (r << 10) | (g << 5) | b);
}

// An 8-bit picture of a few colours: 0 transparent, 1 dark blue, 2 gold,
// 3 white, 4 grey.
Bytes picture(int w, int h, const std::vector<std::uint8_t>& px) {
  PictureImage img;
  img.width = static_cast<std::uint16_t>(w);
  img.height = static_cast<std::uint16_t>(h);
  img.depth = 8;
  img.palette.assign(256, 0);
  img.palette[1] = rgb(2, 4, 12);
  img.palette[2] = rgb(31, 25, 4);
  img.palette[3] = rgb(31, 31, 31);
  img.palette[4] = rgb(16, 16, 16);
  img.pixels = px;
  std::string why;
  Bytes b = MKIMG_picture(img, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: toss picture refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

// A framed box: border colour b, inside colour f.
Bytes box(int w, int h, std::uint8_t b, std::uint8_t f) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h, f);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) px[static_cast<std::size_t>(y) * w + x] = b;
  return picture(w, h, px);
}

// An arrow of 32 x 32 pointing in direction d (eighths of a turn, 0 up
// the field), gold when strong, grey when light; no wind: a ring.
Bytes arrow(int d, bool strong, bool none) {
  constexpr int w = 32;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * w, 0);
  const std::uint8_t c = strong ? 2 : 4;
  if (none) {
    for (int y = 0; y < w; y++)
      for (int x = 0; x < w; x++) {
        const int r2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
        if (r2 >= 64 && r2 <= 100) px[static_cast<std::size_t>(y) * w + x] = 3;
      }
    return picture(w, w, px);
  }
  const double a = d * 3.14159265358979 / 4.0;
  const double dx = std::sin(a), dy = -std::cos(a);
  for (int t = -12; t <= 12; t++) {
    const int x = 16 + static_cast<int>(std::lround(dx * t)), y = 16 + static_cast<int>(std::lround(dy * t));
    for (int k = -1; k <= 1; k++) {
      const int xx = x + k, yy = y;
      if (xx >= 0 && yy >= 0 && xx < w && yy < w) px[static_cast<std::size_t>(yy) * w + xx] = c;
    }
  }
  // The head: a small square at the tip.
  const int hx = 16 + static_cast<int>(std::lround(dx * 12)), hy = 16 + static_cast<int>(std::lround(dy * 12));
  for (int y = hy - 3; y <= hy + 3; y++)
    for (int x = hx - 3; x <= hx + 3; x++)
      if (x >= 0 && y >= 0 && x < w && y < w) px[static_cast<std::size_t>(y) * w + x] = 3;
  return picture(w, w, px);
}

std::array<std::uint8_t, 768> coinpalette(int kind) {
  std::array<std::uint8_t, 768> p{};
  const std::uint8_t sky[3][3] = {{30, 60, 140}, {60, 60, 70}, {200, 210, 230}};  // fair, rain, snow
  const std::uint8_t fixed[4][3] = {{250, 200, 40}, {160, 120, 20}, {255, 255, 255}, {0, 0, 0}};
  for (int k = 0; k < 3; k++) p[static_cast<std::size_t>(3 + k)] = sky[kind][k];
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) p[static_cast<std::size_t>(3 * (i + 2) + k)] = fixed[i][k];
  return p;
}

// A coin thrown up and landing in 30 frames: it rises, turns (its height
// shrinks and grows) and falls; the last frames show the side that landed
// (an H or a T).
Bytes coinanimation(int tails, int weather) {
  constexpr int w = 48, h = 96, frames = 30;
  std::vector<std::vector<std::uint8_t>> f;
  for (int k = 0; k < frames; k++) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h, 1);
    const double t = k / static_cast<double>(frames - 1);
    const int cy = 80 - static_cast<int>(std::lround(280.0 * t * (1.0 - t)));
    const int ry = k >= frames - 4 ? 10 : 2 + (k * 3) % 9;
    for (int y = -ry; y <= ry; y++)
      for (int x = -10; x <= 10; x++)
        if (x * x * ry * ry + y * y * 100 <= 100 * ry * ry) {
          const int yy = cy + y, xx = 24 + x;
          if (yy >= 0 && yy < h) px[static_cast<std::size_t>(yy) * w + xx] = static_cast<std::uint8_t>(x * x + y * y > 64 ? 3 : 2);
        }
    if (k >= frames - 4) {
      // The letter: H two bars and a rung, T a bar and a stem.
      for (int y = -5; y <= 5; y++) {
        if (tails) {
          px[static_cast<std::size_t>(cy + y) * w + 24] = 5;
        } else {
          px[static_cast<std::size_t>(cy + y) * w + 20] = 5;
          px[static_cast<std::size_t>(cy + y) * w + 28] = 5;
        }
      }
      for (int x = -4; x <= 4; x++) px[static_cast<std::size_t>(cy + (tails ? -5 : 0)) * w + 24 + x] = 5;
    }
    f.push_back(px);
  }
  return MKIMG_flic(w, h, f, coinpalette(weather));
}

}  // namespace

EntryMap ctpixentries(const std::string& pack) {
  EntryMap m;
  if (pack != "ctpix.dat") return m;
  m[0] = Section{box(400, 84, 2, 1), true};
  m[1] = Section{box(200, 28, 4, 1), true};
  m[2] = Section{box(200, 28, 3, 0), true};
  // The animation numbers by coin, roof and weather, as the toss picks
  // them: index coin + 2 (roof) + 4 (snow) + 8 (rain).
  const int numbers[12] = {82, 78, 73, 68, 98, 94, 90, 86, 117, 112, 107, 102};
  for (int i = 0; i < 12; i++) {
    const int weather = i >= 8 ? 1 : i >= 4 ? 2 : 0;
    m[static_cast<std::uint32_t>(numbers[i])] = Section{coinanimation(i & 1, weather), false};
  }
  for (int d = 0; d < 8; d++) {
    m[static_cast<std::uint32_t>(122 + d)] = Section{arrow(d, true, false), true};
    m[static_cast<std::uint32_t>(130 + d)] = Section{arrow(d, false, false), true};
  }
  m[138] = Section{arrow(0, false, true), true};
  return m;
}

}  // namespace mkdata
