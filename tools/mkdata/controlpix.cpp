#include "tools/mkdata/controlpix.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace mkdata {

namespace {

constexpr int kCell = 16;  // control frames are 16 x 16, 4-bit, run-length coded

using Pixels = std::vector<std::uint8_t>;

Pixels blank() { return Pixels(static_cast<std::size_t>(kCell) * kCell, 0); }
void put(Pixels& p, int x, int y, std::uint8_t v) {
  if (x >= 0 && x < kCell && y >= 0 && y < kCell) p[static_cast<std::size_t>(y * kCell + x)] = v;
}

// A ring of radius r (the markers), thickness about one pixel.
Pixels ring(double r, std::uint8_t v) {
  Pixels p = blank();
  for (int y = 0; y < kCell; y++)
    for (int x = 0; x < kCell; x++) {
      const double d = std::hypot(x - 7.5, y - 7.5);
      if (d <= r && d > r - 1.6) put(p, x, y, v);
    }
  return p;
}

// A pad button's picture: a round button face with the button's number
// from the fonts' design (button 0 shows "1": the set-up screens count the
// buttons from 1), so that a receiver icon shows the button to press.
Pixels button(int n) {
  Pixels p = blank();
  for (int y = 0; y < kCell; y++)
    for (int x = 0; x < kCell; x++) {
      const double d = std::hypot(x - 7.5, y - 7.5);
      if (d <= 7.5) put(p, x, y, d > 6.2 ? 1 : 6);
    }
  const char c = static_cast<char>('1' + n);
  for (int y = 0; y < 7; y++)
    for (int x = 0; x < 5; x++)
      if (MKIMG_glyphpixel(c, x, y)) put(p, 5 + x, 4 + y, 3);
  return p;
}

// The pass cursor: a cross whose arms shorten as the ball comes down
// (step 0 the widest).
Pixels cross(int step) {
  Pixels p = blank();
  const int arm = 7 - step;
  for (int i = -arm; i <= arm; i++) {
    put(p, 8 + i, 8, 4);
    put(p, 8, 8 + i, 4);
  }
  return p;
}

// The frames in order; rows 256-271 show them (one pose each).
std::vector<Pixels> controlframes() {
  std::vector<Pixels> f;
  for (int n = 0; n < MKCTL_BUTTONS; n++) f.push_back(button(n));  // 256-264 pad buttons 0-8
  f.push_back(ring(7.5, 2));        // 265 controller marker (tinted by its colour)
  f.push_back(ring(5.5, 2));        // 266 cursor template
  f.push_back(ring(7.5, 3));        // 267 ball-carrier marker
  for (int s = 0; s < 4; s++) f.push_back(cross(s * 2));  // 268-271 pass cursor
  return f;
}

// ---- The wind pictures ----

std::array<std::uint8_t, 768> windpalette() {
  std::array<std::uint8_t, 768> p{};
  const std::uint8_t colours[5][3] = {{0, 0, 0}, {20, 30, 60}, {240, 240, 240}, {250, 200, 40}, {120, 160, 220}};
  for (int i = 0; i < 5; i++)
    for (int k = 0; k < 3; k++) p[static_cast<std::size_t>(3 * i + k)] = colours[i][k];
  return p;
}

// An arrow of one of 8 headings (sector 0 points up the screen, then
// clockwise by 45 degrees), long for a strong wind and short for a light
// one; four frames in which a streak runs along it.
Bytes windarrow(int sector, bool strong) {
  constexpr int w = 32, h = 32;
  const double a = sector * 3.14159265358979 / 4;
  const double dx = std::sin(a), dy = -std::cos(a);
  const int length = strong ? 13 : 8;
  std::vector<Pixels> frames;
  for (int k = 0; k < 4; k++) {
    Pixels px(static_cast<std::size_t>(w) * h, 1);
    for (int t = -length; t <= length; t++) {
      const int x = static_cast<int>(std::lround(15.5 + dx * t)), y = static_cast<int>(std::lround(15.5 + dy * t));
      const std::uint8_t v = ((t + length) / 4) % 4 == k ? 3 : 2;
      if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<std::size_t>(y * w + x)] = v;
    }
    // The head: two strokes back from the tip.
    for (int s = 1; s <= 4; s++)
      for (int side : {-1, 1}) {
        const double bx = 15.5 + dx * (length - s) + side * dy * s * 0.8 * -1;
        const double by = 15.5 + dy * (length - s) + side * dx * s * 0.8;
        const int x = static_cast<int>(std::lround(bx)), y = static_cast<int>(std::lround(by));
        if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<std::size_t>(y * w + x)] = 3;
      }
    frames.push_back(std::move(px));
  }
  return MKIMG_flic(w, h, frames, windpalette());
}

// Calm: a small circle that pulses.
Bytes calm() {
  constexpr int w = 32, h = 32;
  std::vector<Pixels> frames;
  for (int k = 0; k < 4; k++) {
    Pixels px(static_cast<std::size_t>(w) * h, 1);
    const double r = 4 + k;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const double d = std::hypot(x - 15.5, y - 15.5);
        if (d <= r && d > r - 1.5) px[static_cast<std::size_t>(y * w + x)] = 4;
      }
    frames.push_back(std::move(px));
  }
  return MKIMG_flic(w, h, frames, windpalette());
}

// The gauge background: a 128 x 32 8-bit panel with the two bars' tracks,
// the centre marked.
Bytes gauge() {
  PictureImage img;
  img.width = 128;
  img.height = 32;
  img.depth = 8;
  img.palette.assign(256, 0);
  img.palette[1] = 0x8000 | 4 << 10 | 6 << 5 | 12;
  img.palette[2] = 0x8000 | 20 << 10 | 20 << 5 | 20;
  img.palette[3] = 0x8000 | 31 << 10 | 25 << 5 | 5;
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 1);
  for (int track : {8, 20})
    for (int y = track; y < track + 6; y++)
      for (int x = 0; x < 127; x++)
        img.pixels[static_cast<std::size_t>(y * img.width + x)] = x == 63 ? 3 : (y == track || y == track + 5) ? 2 : 0;
  std::string why;
  Bytes b = MKIMG_picture(img, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: the wind gauge was refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

// ---- The overlay labels ----

// 16 palettes of 16 colours (15-bit, little-endian), 32 bytes each: colour
// 0 clear, 1-15 a ramp toward the palette's own hue.
Bytes labelimage() {
  Bytes b;
  for (int p = 0; p < MKCTL_PALETTES; p++) {
    const int r = (p * 7) % 32, g = (p * 13 + 8) % 32, bl = (31 - p * 2) % 32;
    for (int c = 0; c < 16; c++) {
      const std::uint16_t v =
          c == 0 ? 0 : static_cast<std::uint16_t>((r * c / 15) << 10 | (g * c / 15) << 5 | (bl * c / 15));
      b.push_back(static_cast<std::uint8_t>(v & 0xFF));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  return b;
}

}  // namespace

void MKCTL_addcontrolrows(MkSpriteBank* bank) {
  const int firstpose = static_cast<int>(bank->directions.size() / 8);
  const std::vector<Pixels> frames = controlframes();
  for (std::size_t i = 0; i < frames.size(); i++) {
    MkSpriteFrame f;
    f.anchorx = kCell / 2;
    f.anchory = kCell / 2;
    f.width = kCell;
    f.height = kCell;
    f.fourbit = true;
    f.coded = true;
    f.pixels = frames[i];
    const auto frame = static_cast<std::uint16_t>(bank->frames.size());
    bank->frames.push_back(std::move(f));
    // The same picture from every direction: it lies flat or faces the
    // camera.
    for (int d = 0; d < 8; d++) bank->directions.push_back(frame);
    const auto pose = static_cast<std::uint16_t>(firstpose + static_cast<int>(i));
    const int row = MKCTL_FIRSTROW + static_cast<int>(i);
    bank->rows.push_back(MkSpriteRow{static_cast<std::uint16_t>(row), 0, 20, 0, {pose, 0x8100}});
  }
}

EntryMap controlpictureentries(const std::string& pack) {
  EntryMap e;
  if (pack == "ig.dat") {
    for (int i = 0; i < 16; i++)
      e[static_cast<std::uint32_t>(MKCTL_WINDFIRST + i)] = Section{windarrow(i & 7, i < 8), false};
    e[MKCTL_GAUGE] = Section{gauge(), false};
    e[MKCTL_CALM] = Section{calm(), false};
  } else if (pack == "holding.dat") {
    // Font B (69, also the play-call screen's font) and font A (70, the
    // bar's cells), both in the labels' 4-bit glyph layout.
    e[static_cast<std::uint32_t>(MKCTL_LABELFONTS[0])] = Section{MKSMALL_labelfont(false), false};
    e[static_cast<std::uint32_t>(MKCTL_LABELFONTS[1])] = Section{MKSMALL_labelfont(true), false};
    e[MKCTL_LABELIMAGE] = Section{labelimage(), false};
  }
  return e;
}

}  // namespace mkdata
