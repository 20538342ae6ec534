#include "tools/mkdata/replaypix.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "match/replayplay.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

// A 4-bit picture being drawn: colour 0 clear, 1 the panel, 2 its rim, 3
// the key names, 4 the words, 5 the red of the "REPLAY" picture.
struct Panel {
  int w, h;
  std::vector<std::uint8_t> px;
  Panel(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0) {}
  void set(int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = v;
  }
  // A filled box with a one-pixel rim.
  void box(std::uint8_t fill, std::uint8_t rim) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? rim : fill);
  }
  // Text of the fonts' 5 x 7 design; returns the pen's end.
  int text(const std::string& s, int x, int y, int scale, std::uint8_t v) {
    for (char c : s) {
      for (int gy = 0; gy < 7 * scale; gy++)
        for (int gx = 0; gx < 5 * scale; gx++)
          if (MKIMG_glyphpixel(c, gx / scale, gy / scale)) set(x + gx, y + gy, v);
      x += MKIMG_glyphwidth(c) * scale;
    }
    return x;
  }
  static int width(const std::string& s, int scale) {
    int n = 0;
    for (char c : s) n += MKIMG_glyphwidth(c) * scale;
    return n - scale;
  }
  Section picture() const {
    PictureImage img;
    img.width = static_cast<std::uint16_t>(w);
    img.height = static_cast<std::uint16_t>(h);
    img.depth = 4;
    img.palette = {0x0000, 0x8000 | 2 << 10 | 3 << 5 | 8, 0x8000 | 16 << 10 | 18 << 5 | 24, 0x8000 | 31 << 10 | 25 << 5 | 4,
                   0xFFFF, 0x8000 | 26 << 10 | 3 << 5 | 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x += 2)
        img.pixels.push_back(static_cast<std::uint8_t>(px[static_cast<std::size_t>(y) * w + x] << 4 |
                                                       (x + 1 < w ? px[static_cast<std::size_t>(y) * w + x + 1] : 0)));
    std::string why;
    std::vector<std::uint8_t> b = MKIMG_picture(img, &why);
    if (b.empty()) {
      std::fprintf(stderr, "mkdata: replay picture refused: %s\n", why.c_str());
      std::abort();
    }
    return Section{std::move(b), false};
  }
};

// One control picture: pairs of {key, what it does}, the keys in yellow.
Section controls(const std::vector<std::array<const char*, 2>>& pairs) {
  Panel p(RPLY_CONTROLWIDTH, RPLY_CONTROLHEIGHT);
  p.box(1, 2);
  int x = 6;
  const int y = (RPLY_CONTROLHEIGHT - 7) / 2;
  for (const auto& [key, what] : pairs) {
    if (*key) x = p.text(key, x, y, 1, 3) + 3;
    x = p.text(what, x, y, 1, 4) + 6;
  }
  return p.picture();
}

// The automatic replay's mark: "REPLAY" in double-size red letters.
Section replaymark() {
  Panel p(MKRPLY_REPLAYWIDTH, MKRPLY_REPLAYHEIGHT);
  p.box(1, 5);
  const int tw = Panel::width("REPLAY", 2);
  p.text("REPLAY", (MKRPLY_REPLAYWIDTH - tw) / 2, (MKRPLY_REPLAYHEIGHT - 14) / 2, 2, 5);
  return p.picture();
}

}  // namespace

EntryMap replaypictureentries(const std::string& pack) {
  EntryMap m;
  if (pack != "holding.dat") return m;
  // In the order the overlay creates them: the speeds, leaving and hiding,
  // the cursor's moves (shown while the cursor button is held) and the
  // camera's turn and zoom.
  const std::uint32_t pads = RPLY_PADPICTURES, keys = RPLY_KEYPICTURES;
  m[pads + 0] = controls({{{"", "BUTTONS"}}, {{"", "REW"}}, {{"", "PLAY"}}, {{"", "FF"}}, {{"", "SLOW"}}});
  m[pads + 1] = controls({{{"", "EXIT"}}, {{"", "HIDE"}}});
  m[pads + 2] = controls({{{"STICK", "MOVES THE CURSOR"}}});
  m[pads + 3] = controls({{{"STICK", "TURNS"}}, {{"", "ZOOM IN OUT"}}});
  m[keys + 0] = controls({{{"1", "REW"}}, {{"2", "PLAY"}}, {{"3", "FF"}}, {{"4", "SLOW"}}});
  m[keys + 1] = controls({{{"ESC", "EXIT"}}, {{"8", "HIDE"}}});
  m[keys + 2] = controls({{{"ARROWS", "MOVE THE CURSOR"}}});
  m[keys + 3] = controls({{{"ARROWS", "TURN"}}, {{"5", "CURSOR"}}, {{"6 7", "ZOOM"}}});
  m[RPLY_REPLAYPICTURE] = replaymark();
  return m;
}

}  // namespace mkdata
