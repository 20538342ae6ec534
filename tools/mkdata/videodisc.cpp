// The sample video disc: a folder with the video disc's volume label beside
// the data disc, holding a file for every video of the library's lists
// under "UNIV\" and its category folders. The media player stand-in plays a
// generated picture for any file that is there, so the files only need to
// exist; each says what it stands for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/cinema.h"
#include "frontend/videolib.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/movies.h"
#include "tools/mkdata/writers.h"

namespace mkdata {

bool writevideodisc(const std::filesystem::path& dir) {
  bool ok = true;
  const std::filesystem::path univ = dir / CINEMA_VIDEODISC / "UNIV";
  for (std::string f : VLIB_allfiles()) {
    for (char& c : f)
      if (c == '\\') c = '/';
    const std::string note = "Tolvar Football sample video " + f + "\r\n";
    ok = writefile(univ / f, Bytes(note.begin(), note.end())) && ok;
  }
  // The presents' folder is on the disc, with nothing in it.
  std::error_code ec;
  std::filesystem::create_directories(univ / "kwpresents", ec);
  return ok && !ec;
}

namespace {

// The library's pictures in pix01.dat: the caption above the video window
// (hidden while a video plays) and the transport buttons' images, 48 x 20
// like the button spots they sit on. Colour 0 is transparent.
constexpr int kVlibButtonW = 48, kVlibButtonH = 20;

struct VlibPicture {
  int w, h;
  std::vector<std::uint8_t> px;
  VlibPicture(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0) {}
  void dot(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(c);
  }
  void fill(int x, int y, int rw, int rh, int c) {
    for (int j = y; j < y + rh; j++)
      for (int i = x; i < x + rw; i++) dot(i, j, c);
  }
  void text(const std::string& t, int y, int scale, int c) {
    int width = -scale;
    for (char ch : t) width += MKIMG_glyphwidth(ch) * scale;
    int x = (w - width) / 2;
    for (char ch : t) {
      for (int gy = 0; gy < 7; gy++)
        for (int gx = 0; gx < 5; gx++)
          if (MKIMG_glyphpixel(ch, gx, gy)) fill(x + gx * scale, y + gy * scale, scale, scale, c);
      x += MKIMG_glyphwidth(ch) * scale;
    }
  }
  // A right-pointing (or left-pointing) triangle of height th at x.
  void triangle(int x, int th, bool left, int c) {
    const int top = (h - th) / 2;
    for (int j = 0; j < th; j++) {
      const int reach = std::min(j, th - 1 - j);
      for (int i = 0; i <= reach; i++) dot(left ? x + th / 2 - i : x + i, top + j, c);
    }
  }
  Section section(std::uint16_t ink, std::uint16_t body) const {
    PictureImage img;
    img.width = static_cast<std::uint16_t>(w);
    img.height = static_cast<std::uint16_t>(h);
    img.depth = 8;
    img.palette.assign(256, 0);
    img.palette[1] = body;
    img.palette[2] = ink;
    img.palette[3] = 0x8000 | 0x7FFF;  // the plate's top edge
    img.pixels = px;
    std::string why;
    Bytes b = MKIMG_picture(img, &why);
    if (b.empty()) {
      std::fprintf(stderr, "mkdata: video library picture refused: %s\n", why.c_str());
      std::abort();
    }
    return Section{std::move(b), false};
  }
};

constexpr std::uint16_t vlibrgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | r << 10 | g << 5 | b);
}

// A button: a plate with a top edge and its symbol.
VlibPicture vlibbutton() {
  VlibPicture p(kVlibButtonW, kVlibButtonH);
  p.fill(0, 0, kVlibButtonW, kVlibButtonH, 1);
  p.fill(0, 0, kVlibButtonW, 1, 3);
  return p;
}

}  // namespace

EntryMap videolibraryentries(const std::string& pack) {
  EntryMap m;
  if (pack != "pix01.dat") return m;
  const std::uint16_t gold = vlibrgb(31, 26, 6), navy = vlibrgb(4, 6, 18), green = vlibrgb(4, 16, 6);
  {
    VlibPicture c(320, 24);
    c.fill(0, 0, 320, 24, 1);
    c.text("CHOOSE A VIDEO", 5, 2, 2);
    m[VLIB_PICTURESPRITE] = c.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // the whole screen: a frame in a frame
    p.fill(14, 4, 20, 12, 2);
    p.fill(16, 6, 16, 8, 1);
    p.fill(20, 8, 8, 4, 2);
    m[VLIB_FULLSPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // search back
    p.triangle(10, 13, true, 2);
    p.triangle(22, 13, true, 2);
    m[VLIB_BACKSPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // pause
    p.fill(17, 4, 5, 12, 2);
    p.fill(26, 4, 5, 12, 2);
    m[VLIB_PAUSESPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // search forward
    p.triangle(13, 13, false, 2);
    p.triangle(25, 13, false, 2);
    m[VLIB_FORWARDSPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // the transport's label
    p.text("VIDEO", 7, 1, 2);
    m[VLIB_LABELSPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // play
    p.triangle(18, 13, false, 2);
    m[VLIB_PLAYSPRITE] = p.section(gold, navy);
  }
  {
    VlibPicture p = vlibbutton();  // play, shown after a play click: lit
    p.triangle(18, 13, false, 2);
    m[VLIB_PLAYINGSPRITE] = p.section(gold, green);
  }
  return m;
}

}  // namespace mkdata
