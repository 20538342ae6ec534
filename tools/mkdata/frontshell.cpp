/*
 * Draws the sample pictures of four packs in memory and hands them back as maps from entry number
 * to stored section. Each drawing starts as a Canvas: the caller sets its palette, paints colour
 * numbers over one another, and record() encodes the whole or a rectangle of it. The results are
 * wrapped as sections, the numbered banks of stpix.dat and helmets.dat being first packed into one
 * nested image in entry 0. Drawings depend only on the set, team or picture number, so repeated
 * runs give the same pixels.
 */
#include "tools/mkdata/frontshell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

// Eight tiles, four across and two down, cover a 640 x 480 background exactly. Tile t starts at
// column t % 4 and row t / 4, so tile 5 is cut from (160, 240).
constexpr int kTiles = 8, kTileW = 160, kTileH = 240;

// Packs five bits a channel under a set top bit, which sets even black apart from the all-zero
// entry of colour 0. Channels above 31 are clamped so they can't spill into their neighbour:
// colour(31, 25, 6) gives 0xFF26.
std::uint16_t colour(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | (std::min(r, 31u) << 10) | (std::min(g, 31u) << 5) | std::min(b, 31u));
}

// An 8-bit drawing: colour 0 transparent, the palette filled by the caller.
struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  std::vector<std::uint16_t> palette = std::vector<std::uint16_t>(256, 0);
  Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0) {}
  // The clipping for all drawing happens here, so fill and text may run past an edge without
  // writing outside px.
  void dot(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(c);
  }
  void fill(int x, int y, int rw, int rh, int c) {
    for (int j = y; j < y + rh; j++)
      for (int i = x; i < x + rw; i++) dot(i, j, c);
  }
  // Takes one scaled column off the summed glyph advances, so that spacing after the last letter
  // doesn't push centred text to the left. An empty string gives -scale.
  int textwidth(const std::string& t, int scale) const {
    int n = 0;
    for (char ch : t) n += MKIMG_glyphwidth(ch) * scale;
    return n - scale;
  }
  void text(const std::string& t, int x, int y, int scale, int c) {
    for (char ch : t) {
      for (int gy = 0; gy < 7; gy++)
        for (int gx = 0; gx < 5; gx++)
          if (MKIMG_glyphpixel(ch, gx, gy)) fill(x + gx * scale, y + gy * scale, scale, scale, c);
      x += MKIMG_glyphwidth(ch) * scale;
    }
  }
  void centred(const std::string& t, int y, int scale, int c) { text(t, (w - textwidth(t, scale)) / 2, y, scale, c); }
  // The rectangle must lie inside the canvas, since pixels are read here without the check that
  // dot makes. A picture the encoder refuses ends the run, so an empty record never reaches a
  // pack.
  Bytes record(int x0, int y0, int cw, int ch) const {
    PictureImage img;
    img.width = static_cast<std::uint16_t>(cw);
    img.height = static_cast<std::uint16_t>(ch);
    img.depth = 8;
    img.palette = palette;
    for (int y = 0; y < ch; y++)
      for (int x = 0; x < cw; x++) img.pixels.push_back(px[static_cast<std::size_t>(y0 + y) * w + x0 + x]);
    std::string why;
    Bytes b = MKIMG_picture(img, &why);
    if (b.empty()) {
      std::fprintf(stderr, "mkdata: front-end picture refused: %s\n", why.c_str());
      std::abort();
    }
    return b;
  }
  Bytes record() const { return record(0, 0, w, h); }
};

// Small pictures are stored LZ-compressed (so that the loading screen's
// reads take both paths); the large tiles stay plain, which keeps mkdata
// quick.
Section packed(Bytes b) {
  // The size is taken before b is moved from; reading it in the return statement would depend on
  // the order of evaluation.
  const bool small = b.size() < 8192;
  return Section{std::move(b), small};
}

// ---- loaddata.dat ----

// A plain loading background: a vertical band of the set's colour, the
// title and a frame for the bar. Colours 1-64 the band, 65 gold, 66 white.
Canvas plainbackground(int set) {
  static const unsigned hues[4][3] = {{2, 6, 16}, {12, 3, 4}, {2, 12, 6}, {10, 6, 14}};
  Canvas c(640, 480);
  // Red and green climb by up to 7 and blue by up to 10 along the ramp: set 0 runs from (2, 6, 16)
  // to (9, 13, 26), short of the clamp.
  for (int i = 0; i < 64; i++)
    c.palette[static_cast<std::size_t>(1 + i)] =
        colour(hues[set][0] + i / 8, hues[set][1] + i / 8, hues[set][2] + i / 6);
  c.palette[65] = colour(31, 25, 6);
  c.palette[66] = colour(31, 31, 31);
  // Brightness rises to the middle and falls again: rows 0 and 479 take colour 1, row 120 colour
  // 32, rows 239 and 240 colour 63.
  for (int y = 0; y < 480; y++) c.fill(0, y, 640, 1, 1 + (y < 240 ? y : 479 - y) * 63 / 240);
  c.centred("TOLVAR", 110, 12, 65);
  c.centred("FOOTBALL", 210, 6, 66);
  c.centred("LOADING THE FRONT END", 300, 2, 66);
  return c;
}

// A match loading background: field stripes with yard lines and a board
// for the two teams' texts; the set tints the grass. Colours 1-2 grass,
// 3 lines, 4 the board, 5 white.
Canvas matchbackground(int set) {
  Canvas c(640, 480);
  // Nine sets share five tints, so set 5 looks the same as set 0.
  c.palette[1] = colour(3, 12 + set % 5, 3);
  c.palette[2] = colour(4, 15 + set % 5, 4);
  c.palette[3] = colour(28, 28, 28);
  c.palette[4] = colour(2, 3, 8);
  c.palette[5] = colour(31, 31, 31);
  for (int x = 0; x < 640; x++) c.fill(x, 0, 1, 480, (x / 40) % 2 ? 1 : 2);
  // Each line sits on the left edge of a dark stripe: 40, 120, 200 and so on. The boards are
  // filled afterwards and cover the lines under them.
  for (int x = 40; x < 640; x += 80) c.fill(x, 0, 2, 480, 3);
  c.fill(20, 270, 240, 180, 4);
  c.fill(380, 270, 240, 180, 4);
  c.centred("MATCH DAY", 20, 4, 5);
  return c;
}

// A bar frame: a gold border around a bright interior (the loading screen
// shades the part not yet loaded).
Bytes bar(int w, int h) {
  Canvas c(w, h);
  c.palette[1] = colour(31, 24, 4);
  c.palette[2] = colour(6, 24, 31);
  c.fill(0, 0, w, h, 1);
  // A thin bar gets a one-pixel border, a tall one six. For 246 x 11 the interior is 244 x 9 at
  // (1, 1); for 192 x 24 it is 180 x 11 at (6, 6), leaving seven rows below.
  const int inset = h > 12 ? 6 : 1;
  c.fill(inset, inset > 1 ? 6 : 1, w - 2 * inset, h - (inset > 1 ? 13 : 2), 2);
  return c.record();
}

// The lit and unlit pictures of a pair differ only in palette colour 2, so the text stays in place
// when one replaces the other.
Bytes blink(int w, int h, const std::string& text, bool lit) {
  Canvas c(w, h);
  c.palette[1] = colour(1, 1, 4);
  c.palette[2] = lit ? colour(31, 31, 8) : colour(10, 10, 4);
  c.fill(0, 0, w, h, 1);
  const int scale = h >= 24 ? 2 : 1;
  c.centred(text, (h - 7 * scale) / 2, scale, 2);
  return c.record();
}

// The entry ranges adjoin: 8-39 loading tiles, 40-111 match tiles, 112-113 READY, 114-121 LOADING,
// 122-123 bars. A fifth loading set would land on the first match tiles at 40.
EntryMap loaddata() {
  EntryMap m;
  for (int set = 0; set < 4; set++) {
    const Canvas c = plainbackground(set);
    for (int t = 0; t < kTiles; t++)
      m[static_cast<std::uint32_t>(8 + 8 * set + t)] =
          packed(c.record(kTileW * (t % 4), kTileH * (t / 4), kTileW, kTileH));
    m[static_cast<std::uint32_t>(114 + set)] = packed(blink(96, 24, "LOADING", true));
    m[static_cast<std::uint32_t>(118 + set)] = packed(blink(96, 24, "LOADING", false));
  }
  for (int set = 0; set < 9; set++) {
    const Canvas c = matchbackground(set);
    for (int t = 0; t < kTiles; t++)
      m[static_cast<std::uint32_t>(40 + 8 * set + t)] =
          packed(c.record(kTileW * (t % 4), kTileH * (t / 4), kTileW, kTileH));
  }
  m[112] = packed(blink(52, 12, "READY", true));
  m[113] = packed(blink(52, 12, "READY", false));
  m[122] = packed(bar(246, 11));
  m[123] = packed(bar(192, 24));
  return m;
}

// ---- stpix.dat: 40 small pictures of the common sprites and set-up screens

Bytes stpixpicture(int n) {
  Canvas c(24, 24);
  // The multipliers spread neighbouring numbers over different colours, each channel staying
  // within 4-27. Picture 9 gets (19, 25, 13).
  c.palette[1] = colour(static_cast<unsigned>(4 + (n * 7) % 24), static_cast<unsigned>(4 + (n * 13) % 24),
                        static_cast<unsigned>(8 + (n * 5) % 20));
  c.palette[2] = colour(31, 31, 31);
  c.palette[3] = colour(31, 26, 6);
  c.fill(2, 2, 20, 20, 1);
  c.fill(0, 0, 24, 2, 3);
  c.fill(0, 22, 24, 2, 3);
  c.fill(0, 0, 2, 24, 3);
  c.fill(22, 0, 2, 24, 3);
  const std::string digits = std::to_string(n);
  c.text(digits, (24 - c.textwidth(digits, 1)) / 2, 8, 1, 2);
  return c.record();
}

// Picture 39: the team picture of the league's award screens, a stadium
// under a night sky: stands, the lit field with its yard lines, a frame.
Bytes stpixteampicture() {
  constexpr int w = 96, h = 72;
  Canvas c(w, h);
  c.palette[1] = colour(2, 3, 10);    // sky
  c.palette[2] = colour(10, 10, 13);  // stands
  c.palette[3] = colour(16, 16, 20);  // stand rows
  c.palette[4] = colour(3, 17, 4);    // field
  c.palette[5] = colour(5, 21, 6);    // field stripes
  c.palette[6] = colour(31, 31, 31);  // lines and lights
  c.palette[7] = colour(31, 26, 6);   // frame
  // Painted from back to front: the stripes must follow the plain field, the yard lines the
  // stripes, and the frame comes last to cover the ends of them all.
  c.fill(0, 0, w, 22, 1);
  for (int x : {14, 48, 82}) c.fill(x - 3, 6, 7, 3, 6);
  c.fill(0, 22, w, 18, 2);
  for (int y = 24; y < 40; y += 4) c.fill(0, y, w, 1, 3);
  c.fill(0, 40, w, h - 40, 4);
  for (int x = 0; x < w; x += 16) c.fill(x, 40, 8, h - 40, 5);
  for (int x = 4; x < w; x += 8) c.fill(x, 40, 1, h - 40, 6);
  c.fill(0, 0, w, 2, 7);
  c.fill(0, h - 2, w, 2, 7);
  c.fill(0, 0, 2, h, 7);
  c.fill(w - 2, 0, 2, h, 7);
  return c.record();
}

// ---- helmets.dat ----

std::uint16_t teamcolour(int team, int which) {
  // Each channel falls in 4-31, so no team is black and the clamp never acts. Team 1 with which 0
  // gives a = 37 and the colour (13, 16, 9).
  const unsigned a = static_cast<unsigned>(team * 37 + which * 11);
  return colour(4 + a % 28, 4 + (a / 3) % 28, 4 + (a / 7) % 28);
}

Bytes helmet(int team) {
  Canvas c(48, 40);
  c.palette[1] = teamcolour(team, 0);
  c.palette[2] = teamcolour(team, 1);
  c.palette[3] = colour(30, 30, 30);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 48; x++) {
      const int dx = x - 22, dy = y - 22;
      // An ellipse in whole numbers, with half-axes 20 and 16 around (22, 22); the strict
      // comparison leaves it covering x 3-41 and y 7-37.
      if (dx * dx * 16 + dy * dy * 25 < 20 * 20 * 16) c.dot(x, y, 1);
    }
  c.fill(6, 18, 40, 3, 2);
  c.fill(30, 24, 16, 3, 3);
  c.fill(30, 30, 16, 3, 3);
  const std::string number = std::to_string(team);
  c.text(number, 8, 24, 1, 3);
  return c.record();
}

// Takes team numbers 0-126; 126 stands for the custom team and shows words in place of its number.
Bytes teampicture(int team) {
  Canvas c(120, 90);
  c.palette[1] = teamcolour(team, 0);
  c.palette[2] = teamcolour(team, 1);
  c.palette[3] = colour(31, 31, 31);
  c.fill(0, 0, 120, 90, 1);
  c.fill(0, 60, 120, 30, 2);
  const std::string label = team < 126 ? "TEAM " + std::to_string(team) : "CUSTOM";
  c.centred(label, 70, 1, 3);
  const std::string number = team < 126 ? std::to_string(team) : "C";
  c.centred(number, 12, 5, 3);
  return c.record();
}

EntryMap helmets() {
  EntryMap m;
  // The nested bank holds helmets for teams 0-125 only, while the large pictures run one further,
  // putting the custom team's in entry 136.
  std::vector<Section> bank(126);
  for (int t = 0; t < 126; t++) bank[static_cast<std::size_t>(t)] = Section{helmet(t), false};
  m[0] = packed(packimage(bank));
  m[9] = Section{stpixpicture(9), false};
  for (int t = 0; t <= 126; t++) m[static_cast<std::uint32_t>(10 + t)] = packed(teampicture(t));
  return m;
}

// ---- pix01.dat ----

Bytes plate(const std::string& text, int w, int h) {
  Canvas c(w, h);
  c.palette[1] = colour(6, 8, 20);
  c.palette[2] = colour(31, 26, 6);
  c.fill(0, 0, w, h, 1);
  c.fill(0, h - 2, w, 2, 2);
  c.centred(text, (h - 7) / 2, 1, 2);
  return c.record();
}

Bytes arrow(bool left) {
  Canvas c(16, 16);
  c.palette[1] = colour(31, 26, 6);
  for (int y = 0; y < 16; y++) {
    // Rows widen from nothing at row 0 to eight pixels at row 8, then narrow to one at row 15. The
    // left arrow has its tip at x = 4 and its flat edge at x = 11; the right arrow mirrors it.
    const int reach = 8 - std::abs(y - 8);
    for (int x = 0; x < reach; x++) c.dot(left ? 4 + (8 - reach) + x : 11 - (8 - reach) - x, y, 1);
  }
  return c.record();
}

}  // namespace

// Pack names must match exactly, and an unknown one yields an empty map. For stpix.dat entry 0
// must be present, because the caller in main.cpp fetches it with at(0).
EntryMap frontshellentries(const std::string& pack) {
  if (pack == "loaddata.dat") return loaddata();
  if (pack == "helmets.dat") return helmets();
  EntryMap m;
  if (pack == "stpix.dat") {
    std::vector<Section> bank(40);
    for (int n = 0; n < 40; n++) bank[static_cast<std::size_t>(n)] = Section{stpixpicture(n), false};
    // Replaces the numbered square the loop has just put in slot 39, so it has to come after the
    // loop and before the bank is packed.
    bank[39] = Section{stpixteampicture(), false};
    m[0] = packed(packimage(bank));
  } else if (pack == "pix01.dat") {
    m[121] = Section{plate("BALL", 48, 16), false};
    m[164] = Section{plate("HOME", 96, 24), false};
    m[165] = Section{plate("AWAY", 96, 24), false};
    m[191] = Section{arrow(true), false};
    m[192] = Section{arrow(false), false};
  }
  return m;
}

}  // namespace mkdata
