#include "tools/mkdata/pictures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

// ---- entry numbers the programs ask for ----

// pix01.dat, the front end's picture bank (also opened by start-up).
constexpr std::uint32_t kLogo = 3;           // the front-end backdrop's logo
constexpr std::uint32_t kTimer = 141;        // the match's tenths-timer box
constexpr std::uint32_t kGridAnim = 166;     // the menu grid animation (a FLIC)
constexpr std::uint32_t kBackdropAnims = 167;  // three alternative animations, 167-169
constexpr std::uint32_t kBackdropTiles = 4;   // nine sets of eight menu backdrop tiles, 4-75
constexpr int kBackdropSets = 9;
constexpr std::uint32_t kFieldSplash = 239;  // the second splash, 239-246
constexpr std::uint32_t kTitleSplash = 247;  // the first splash, 247-254
constexpr std::uint32_t kHelp = 269;         // the drive summary's help picture
constexpr std::uint32_t kGreyTexture = 281;  // 256 x 256 grey levels of the match scene
// holding.dat
constexpr std::uint32_t kHoldingBackground = 84;

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kSplashTileW = 160, kSplashTileH = 240;

std::uint16_t rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | (std::min(r, 31u) << 10) | (std::min(g, 31u) << 5) | std::min(b, 31u));
}

// Draws text from the fonts' 5 x 7 design: every inked pixel a block of
// scale x scale pixels; returns the pen's end.
int drawtext(const std::function<void(int, int)>& plot, const std::string& text, int x, int y, int scale) {
  for (char c : text) {
    for (int gy = 0; gy < 7; gy++)
      for (int gx = 0; gx < 5; gx++)
        if (MKIMG_glyphpixel(c, gx, gy))
          for (int sy = 0; sy < scale; sy++)
            for (int sx = 0; sx < scale; sx++) plot(x + gx * scale + sx, y + gy * scale + sy);
    x += MKIMG_glyphwidth(c) * scale;
  }
  return x;
}

int textwidth(const std::string& text, int scale) {
  int w = 0;
  for (char c : text) w += MKIMG_glyphwidth(c) * scale;
  return w - scale;  // the last blank column does not count
}

// An 8-bit picture being drawn.
struct Indexed {
  int w, h;
  std::vector<std::uint8_t> px;
  std::vector<std::uint16_t> palette;
  Indexed(int width, int height, int colours) : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0),
                                                  palette(static_cast<std::size_t>(colours), 0) {}
  void set(int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(index);
  }
  std::function<void(int, int)> pen(int index) {
    return [this, index](int x, int y) { set(x, y, index); };
  }
  // The part (x, y, cw, ch) as a picture of `depth` 4 or 8.
  PictureImage crop(int x0, int y0, int cw, int ch, std::uint16_t depth) const {
    PictureImage img;
    img.width = static_cast<std::uint16_t>(cw);
    img.height = static_cast<std::uint16_t>(ch);
    img.depth = depth;
    img.palette = palette;
    img.palette.resize(depth == 4 ? 16 : 256, 0);
    for (int y = 0; y < ch; y++)
      for (int x = 0; x < cw; x++) {
        const std::uint8_t v = px[static_cast<std::size_t>(y0 + y) * w + x0 + x];
        if (depth == 8) {
          img.pixels.push_back(v);
        } else if (x % 2 == 0) {
          img.pixels.push_back(static_cast<std::uint8_t>((v & 15) << 4));
        } else {
          img.pixels.back() = static_cast<std::uint8_t>(img.pixels.back() | (v & 15));
        }
      }
    return img;
  }
  PictureImage whole(std::uint16_t depth) const { return crop(0, 0, w, h, depth); }
};

// A 16-bit picture being drawn.
struct Direct {
  int w, h;
  std::vector<std::uint16_t> px;
  Direct(int width, int height, std::uint16_t fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  void set(int x, int y, std::uint16_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = c;
  }
  std::function<void(int, int)> pen(std::uint16_t c) {
    return [this, c](int x, int y) { set(x, y, c); };
  }
  void rect(int x, int y, int rw, int rh, std::uint16_t c) {
    for (int j = y; j < y + rh; j++)
      for (int i = x; i < x + rw; i++) set(i, j, c);
  }
  PictureImage crop(int x0, int y0, int cw, int ch) const {
    PictureImage img;
    img.width = static_cast<std::uint16_t>(cw);
    img.height = static_cast<std::uint16_t>(ch);
    img.depth = 16;
    for (int y = 0; y < ch; y++)
      for (int x = 0; x < cw; x++) {
        const std::uint16_t v = px[static_cast<std::size_t>(y0 + y) * w + x0 + x];
        img.pixels.push_back(static_cast<std::uint8_t>(v));
        img.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
      }
    return img;
  }
};

Bytes plain(const PictureImage& img) {
  std::string why;
  Bytes b = MKIMG_picture(img, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: picture refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

Bytes packed(const PictureImage& img) {
  std::string why;
  Bytes b = MKIMG_packedpicture(img, PackedFor::bank, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: packed picture refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

// ---- the splash pictures ----

// The title: "TOLVAR" in gold over a night-blue gradient, "FOOTBALL" below
// it and a ball. 8 bits: colours 1-64 the sky, 65-80 gold, 81 white, 82-84
// the ball, 85 the shadow.
Indexed titlesplash() {
  Indexed c(kScreenW, kScreenH, 256);
  for (int i = 0; i < 64; i++) c.palette[static_cast<std::size_t>(1 + i)] = rgb(1 + i / 16, 2 + i / 8, 6 + i / 4);
  for (int i = 0; i < 16; i++) c.palette[static_cast<std::size_t>(65 + i)] = rgb(31, 20 + i * 11 / 15, 2 + i / 3);
  c.palette[81] = rgb(31, 31, 30);
  c.palette[82] = rgb(17, 8, 3);
  c.palette[83] = rgb(11, 5, 2);
  c.palette[84] = rgb(24, 24, 24);
  c.palette[85] = rgb(0, 0, 2);
  for (int y = 0; y < kScreenH; y++)
    for (int x = 0; x < kScreenW; x++) c.set(x, y, 1 + y * 64 / kScreenH);
  // A band of floodlight rays from the top corners.
  for (int y = 0; y < 200; y++)
    for (int k = 0; k < 6; k++) {
      const int x0 = 30 + k * 6 + y * (2 + k) / 3;
      for (int x = x0; x < x0 + 2; x++) {
        c.set(x, y, 1 + std::min(63, y * 64 / kScreenH + 20));
        c.set(kScreenW - 1 - x, y, 1 + std::min(63, y * 64 / kScreenH + 20));
      }
    }
  const std::string title = "TOLVAR";
  const int scale = 12;
  const int tx = (kScreenW - textwidth(title, scale)) / 2, ty = 90;
  drawtext(c.pen(85), title, tx + 6, ty + 6, scale);
  for (int row = 0; row < 7 * scale; row++) {
    const int level = 65 + row * 16 / (7 * scale);
    drawtext([&](int x, int y) {
      if (y == ty + row) c.set(x, y, level);
    }, title, tx, ty, scale);
  }
  const std::string sub = "FOOTBALL";
  drawtext(c.pen(81), sub, (kScreenW - textwidth(sub, 6)) / 2, 200, 6);
  // The ball: an ellipse with stripes near its ends and laces on top.
  const int bx = 320, by = 340, rx = 96, ry = 52;
  for (int y = -ry; y <= ry; y++)
    for (int x = -rx; x <= rx; x++) {
      const long e = static_cast<long>(x) * x * ry * ry + static_cast<long>(y) * y * rx * rx;
      if (e > static_cast<long>(rx) * rx * ry * ry) continue;
      int colour = (y > ry / 3) ? 83 : 82;
      if (std::abs(std::abs(x) - 62) < 4) colour = 81;
      c.set(bx + x, by + y, colour);
    }
  for (int x = -34; x <= 34; x++) c.set(bx + x, by - 20, 81);
  for (int k = -3; k <= 3; k++)
    for (int y = -27; y <= -13; y++) {
      c.set(bx + k * 10, by + y, 81);
      c.set(bx + k * 10 + 1, by + y, 81);
    }
  const std::string note = "SAMPLE DATA";
  drawtext(c.pen(84), note, (kScreenW - textwidth(note, 2)) / 2, 440, 2);
  return c;
}

// The field: a striped pitch seen from above with yard lines, numbers,
// hash marks and two end zones. 16 bits.
Direct fieldsplash() {
  const std::uint16_t grass[2] = {rgb(3, 17, 4), rgb(4, 20, 5)};
  const std::uint16_t white = rgb(30, 31, 30);
  Direct c(kScreenW, kScreenH, grass[0]);
  const int left = 48, right = 592, top = 24, bottom = 456;
  for (int y = 0; y < kScreenH; y++)
    for (int x = 0; x < kScreenW; x++) c.set(x, y, grass[(x / 27) & 1]);
  c.rect(0, 0, left, kScreenH, rgb(18, 2, 3));
  c.rect(right, 0, kScreenW - right, kScreenH, rgb(2, 4, 17));
  c.rect(0, top - 2, kScreenW, 2, white);
  c.rect(0, bottom, kScreenW, 2, white);
  // A yard line every 5 yards (544 pixels for 100 yards), thicker each 10.
  for (int yard = 0; yard <= 100; yard += 5) {
    const int x = left + yard * (right - left) / 100;
    c.rect(x - (yard % 10 == 0 ? 1 : 0), top, yard % 10 == 0 ? 2 : 1, bottom - top, white);
  }
  for (int yard = 1; yard < 100; yard++) {
    const int x = left + yard * (right - left) / 100;
    for (int hash : {200, 276}) c.rect(x, hash, 1, 5, white);
  }
  for (int yard = 10; yard <= 90; yard += 10) {
    const std::string n = std::to_string(yard <= 50 ? yard : 100 - yard);
    const int x = left + yard * (right - left) / 100 - textwidth(n, 3) / 2;
    drawtext(c.pen(white), n, x, 48, 3);
    drawtext(c.pen(white), n, x, 410, 3);
  }
  const std::string name = "TOLVAR";
  for (int k = 0; k < 6; k++) {
    const std::string letter(1, name[static_cast<std::size_t>(k)]);
    drawtext(c.pen(white), letter, 14, 100 + k * 48, 4);
    drawtext(c.pen(white), letter, right + 14, 100 + k * 48, 4);
  }
  return c;
}

// ---- FLIC animations ----

std::array<std::uint8_t, 768> flicpalette(std::uint8_t tint) {
  std::array<std::uint8_t, 768> p{};
  for (int i = 0; i < 256; i++) {
    p[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>((i * 37 + tint) & 0xFF);
    p[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>((i * 91) & 0xFF);
    p[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>((255 - i * 53) & 0xFF);
  }
  // The colours the animations draw with.
  const std::uint8_t fixed[6][3] = {{8, 12, 40}, {30, 60, 140}, {250, 200, 40}, {255, 255, 255}, {120, 60, 20}, {20, 120, 30}};
  for (int i = 0; i < 6; i++)
    for (int k = 0; k < 3; k++) p[static_cast<std::size_t>(3 * (i + 1) + k)] = fixed[i][k];
  return p;
}

// A grid of 4 x 3 cells whose lit cell walks round it.
Bytes gridanimation() {
  constexpr int w = 64, h = 48, frames = 12;
  std::vector<std::vector<std::uint8_t>> f;
  const int order[frames] = {0, 1, 2, 3, 7, 11, 10, 9, 8, 4, 5, 6};
  for (int k = 0; k < frames; k++) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h, 1);
    for (int cell = 0; cell < 12; cell++) {
      const int cx = (cell % 4) * 16, cy = (cell / 4) * 16;
      const int colour = cell == order[k] ? 3 : 2;
      for (int y = cy + 2; y < cy + 14; y++)
        for (int x = cx + 2; x < cx + 14; x++) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(colour);
    }
    f.push_back(px);
  }
  return MKIMG_flic(w, h, f, flicpalette(0));
}

// A ball turning end over end (its length shrinks and grows).
Bytes ballanimation(std::uint8_t tint) {
  constexpr int w = 32, h = 32, frames = 8;
  std::vector<std::vector<std::uint8_t>> f;
  for (int k = 0; k < frames; k++) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h, 6);
    const int rx = 6 + (k < 4 ? k : 8 - k) * 2, ry = 7;
    for (int y = -ry; y <= ry; y++)
      for (int x = -rx; x <= rx; x++)
        if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
          px[static_cast<std::size_t>(16 + y) * w + 16 + x] = static_cast<std::uint8_t>(x == 0 || y == 0 ? 4 : 5);
    f.push_back(px);
  }
  return MKIMG_flic(w, h, f, flicpalette(tint));
}

// ---- the menu backdrop ----

// Set s of the menu backdrop: a 640 x 480 field seen from above in the
// set's own hue, darker towards the bottom, with white yard lines every 64
// pixels and hash marks between them. 8 bits: colours 1-32 the grass
// gradient, 33 the lines, 34 a darker stripe every other five yards.
Indexed backdropset(int set) {
  Indexed c(kScreenW, kScreenH, 256);
  // Hues: greens, blues, reds and golds, one per set.
  static constexpr unsigned kHue[kBackdropSets][3] = {{4, 18, 6}, {4, 10, 22}, {20, 6, 6}, {22, 18, 4}, {6, 16, 16},
                                                      {14, 6, 20}, {8, 20, 4}, {18, 10, 2}, {10, 12, 14}};
  const unsigned* hue = kHue[set];
  for (int i = 0; i < 32; i++) {
    const unsigned k = 32u - static_cast<unsigned>(i) / 2;
    c.palette[static_cast<std::size_t>(1 + i)] = rgb(hue[0] * k / 32, hue[1] * k / 32, hue[2] * k / 32);
  }
  c.palette[33] = rgb(30, 30, 30);
  c.palette[34] = rgb(hue[0] * 3 / 4, hue[1] * 3 / 4, hue[2] * 3 / 4);
  for (int y = 0; y < kScreenH; y++)
    for (int x = 0; x < kScreenW; x++) {
      int colour = 1 + y * 32 / kScreenH;
      if ((x / 32) % 2 == 1 && colour < 24) colour = 34;
      if (x % 64 < 2) colour = 33;
      if (x % 64 >= 30 && x % 64 < 34 && (y % 40) < 6) colour = 33;
      c.set(x, y, colour);
    }
  return c;
}

// ---- small pictures ----

Indexed smallpalette(int w, int h) {
  Indexed c(w, h, 16);
  const std::uint16_t colours[16] = {0x0000,          rgb(31, 31, 31), rgb(0, 0, 0),   rgb(31, 25, 4),
                                     rgb(28, 4, 4),   rgb(4, 10, 28),  rgb(6, 22, 6),  rgb(20, 20, 20),
                                     rgb(12, 12, 12), rgb(31, 16, 0),  rgb(16, 0, 24), rgb(0, 24, 24),
                                     rgb(24, 24, 0),  rgb(31, 20, 20), rgb(10, 6, 2),  rgb(26, 26, 30)};
  std::copy(std::begin(colours), std::end(colours), c.palette.begin());
  return c;
}

void box(Indexed& c, int x0, int y0, int w, int h, int border, int fill) {
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++)
      c.set(x, y, (y == y0 || y == y0 + h - 1 || x == x0 || x == x0 + w - 1) ? border : fill);
}

// The backdrop creates the logo with no picture flags, so the reader takes
// the entry as stored: it must be a plain record, never run-length packed.
Bytes logo() {
  Indexed c = smallpalette(96, 16);
  drawtext(c.pen(3), "TOLVAR", (96 - textwidth("TOLVAR", 2)) / 2, 1, 2);
  return plain(c.whole(4));
}

Bytes timerbox() {
  Indexed c = smallpalette(48, 16);
  // The field text writes the tenths over the box.
  box(c, 0, 0, 48, 16, 1, 2);
  return plain(c.whole(4));
}

Bytes helppicture() {
  Indexed c(64, 32, 256);
  for (int i = 1; i < 256; i++) c.palette[static_cast<std::size_t>(i)] = rgb(i / 8, i / 8, 31 - i / 16);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 64; x++) c.set(x, y, 1 + (x + y) * 2);
  drawtext(c.pen(255), "HELP", (64 - textwidth("HELP", 2)) / 2, 9, 2);
  return packed(c.whole(8));
}

// 256 x 256 grey levels as a picture record read as raw pixels after its
// 10-byte header: 65,546 bytes and no palette (the match scene uploads the
// pixels through a grey ramp of its own). Its pixel byte count is 65536,
// whose low word would read as the packed marker, so it is written by hand.
Bytes greytexture() {
  Bytes b;
  const auto put16 = [&](std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(0);
  put16(1);  // 65536
  put16(256);
  put16(256);
  put16(8);
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++) {
      // Turf: a gentle ripple with a fixed pseudo-random grain.
      const unsigned grain = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 27;
      b.push_back(static_cast<std::uint8_t>(150 + ((x + y) % 32) + grain));
    }
  return b;
}

// The background picture of the holding screen: 8 bits, 128 x 32, palette
// entry 0 white without the opaque bit.
Bytes holdingbackground() {
  Indexed c(128, 32, 256);
  c.palette[0] = 0x7FFF;
  for (int i = 1; i < 256; i++) c.palette[static_cast<std::size_t>(i)] = rgb(i / 16, i / 12, 8 + i / 12);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 128; x++) c.set(x, y, 1 + (y * 7 + x / 2) % 200);
  drawtext(c.pen(250), "PLEASE WAIT", (128 - textwidth("PLEASE WAIT", 1)) / 2, 12, 1);
  return plain(c.whole(8));
}

// The pointer's cursors (mouse1.dat 0-3: normal, over an active item, over
// a disabled one, dragging): an arrow whose tip is the pointer's position,
// which the pointer draws 6 pixels right of and below the picture's corner.
Bytes cursor(int n) {
  Indexed c = smallpalette(24, 24);
  const int fill[4] = {1, 3, 7, 11};
  const auto inside = [](int x, int y) {
    x -= 6;
    y -= 6;
    if (x < 0 || y < 0) return false;
    const bool head = y < 12 && x <= y * 2 / 3;
    const bool tail = y >= 8 && y < 17 && x >= 2 + (y - 8) / 2 && x <= 4 + (y - 8) / 2;
    return head || tail;
  };
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      c.set(x, y, edge ? 2 : fill[n]);
    }
  return plain(c.whole(4));
}

Section section(Bytes data, bool compress = false) { return Section{std::move(data), compress}; }

// igt.dat: the team pictures. Team t (0-125, 126 standing for every
// custom team) has its base graphic at t and further pictures at t + 129,
// t + 139 (the base graphic's second variant), t + 258, t + 268 (the
// front end's) and t + 387 (the match's); the rows overlap, and an entry
// reached from two rows holds one picture. The last row ends at 513, just
// below the uniforms' pieces.
constexpr int kTeamPictureTeams = 127;
constexpr std::uint32_t kTeamPictureRows[] = {0, 129, 139, 258, 268, 387};

// 48 x 32, 4 bits: the entry's number on a band in the team's colour, so
// that a picture on screen tells which entry it is.
Bytes teampicture(std::uint32_t entry, int team) {
  Indexed c = smallpalette(48, 32);
  const int hues[] = {4, 5, 6, 9, 10, 11, 12, 13};
  box(c, 0, 0, 48, 32, 2, hues[team % 8]);
  const std::string number = std::to_string(entry);
  drawtext(c.pen(1), number, (48 - textwidth(number, 1)) / 2, 12, 1);
  return plain(c.whole(4));
}

}  // namespace

EntryMap pictureentries(const std::string& pack) {
  EntryMap m;
  if (pack == "pix01.dat") {
    // The splash tiles: four across and two down, in row order. They are
    // stored LZ-compressed in the pack; the pictures themselves are plain.
    const Indexed title = titlesplash();
    const Direct field = fieldsplash();
    for (std::uint32_t k = 0; k < 8; k++) {
      const int x = static_cast<int>(k % 4) * kSplashTileW, y = static_cast<int>(k / 4) * kSplashTileH;
      m[kTitleSplash + k] = section(plain(title.crop(x, y, kSplashTileW, kSplashTileH, 8)), true);
      m[kFieldSplash + k] = section(plain(field.crop(x, y, kSplashTileW, kSplashTileH)), true);
    }
    // The menu backdrop: nine sets of eight tiles in the same order.
    for (int set = 0; set < kBackdropSets; set++) {
      const Indexed b = backdropset(set);
      for (std::uint32_t k = 0; k < 8; k++) {
        const int x = static_cast<int>(k % 4) * kSplashTileW, y = static_cast<int>(k / 4) * kSplashTileH;
        m[kBackdropTiles + 8 * static_cast<std::uint32_t>(set) + k] =
            section(plain(b.crop(x, y, kSplashTileW, kSplashTileH, 8)), true);
      }
    }
    m[kLogo] = section(logo());
    m[kTimer] = section(timerbox());
    m[kGridAnim] = section(gridanimation());
    for (std::uint32_t k = 0; k < 3; k++)
      m[kBackdropAnims + k] = section(ballanimation(static_cast<std::uint8_t>(60 * k)));
    m[kHelp] = section(helppicture());
    m[kGreyTexture] = section(greytexture(), true);
  } else if (pack == "fonts01.dat") {
    // Entries 3, 1 and 2 are the front end's and the match's; 0 is a
    // fixed-width font. Colour rows 1 and 2 (a highlighted text, a
    // caption) are yellow and orange; white in the yellow font.
    const std::uint16_t yellowink = rgb(31, 31, 0) & 0x7FFF, orangeink = rgb(31, 18, 0) & 0x7FFF;
    const auto rows = [&](FontStyle& f, std::uint16_t highlight) {
      f.rowinks[0] = highlight;
      f.rowinks[1] = orangeink;
    };
    FontStyle fixed;
    fixed.proportional = false;
    fixed.ink = rgb(24, 24, 24) & 0x7FFF;
    rows(fixed, yellowink);
    FontStyle white;
    rows(white, yellowink);
    FontStyle yellow;
    yellow.ink = yellowink;
    rows(yellow, 0x7FFF);
    FontStyle large;
    large.scale = 2;
    rows(large, yellowink);
    m[0] = section(MKIMG_font(fixed));
    m[1] = section(MKIMG_font(white));
    m[2] = section(MKIMG_font(yellow));
    m[3] = section(MKIMG_font(large));
  } else if (pack == "mouse1.dat") {
    for (int n = 0; n < 4; n++) m[static_cast<std::uint32_t>(n)] = section(cursor(n));
  } else if (pack == "holding.dat") {
    m[kHoldingBackground] = section(holdingbackground());
  } else if (pack == "igt.dat") {
    for (std::uint32_t row : kTeamPictureRows)
      for (int t = 0; t < kTeamPictureTeams; t++) {
        const std::uint32_t e = row + static_cast<std::uint32_t>(t);
        if (!m.count(e)) m[e] = section(teampicture(e, t), true);
      }
  }
  return m;
}

}  // namespace mkdata
