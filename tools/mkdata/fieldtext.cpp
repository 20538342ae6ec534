/*
 * Paints the match's field text pictures as 4-bit images and hands them out by pack name. Each
 * painter sets a few palette colours on a Paint, draws from back to front, since later fills
 * overwrite earlier ones, and returns the encoded record. fieldtextentries gathers these records
 * under their entry numbers; a pack it does not know gets an empty map.
 */
#include "tools/mkdata/fieldtext.h"

#include <algorithm>
#include <cstdlib>

#include "match/ftxtboxes.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

constexpr std::uint32_t kPortraits = 1882;  // the portrait packs' 22584-byte index
constexpr std::uint32_t kDefaultPortrait = 1842;

std::uint16_t rgb(unsigned r, unsigned g, unsigned b) {
  // Five bits a channel, clamped at 31 so that none spills into its neighbour, with the top bit
  // set, unlike palette entry 0. rgb(31, 25, 4) gives 0xFF24.
  return static_cast<std::uint16_t>(0x8000 | (std::min(r, 31u) << 10) | (std::min(g, 31u) << 5) | std::min(b, 31u));
}

// A 4-bit picture being painted; colour 0 is transparent.
struct Paint {
  PictureImage img;
  // Rows take w / 2 bytes, so the width must be even.
  Paint(int w, int h) {
    img.width = static_cast<std::uint16_t>(w);
    img.height = static_cast<std::uint16_t>(h);
    img.depth = 4;
    img.palette.assign(16, 0);
    img.pixels.assign(static_cast<std::size_t>(w / 2) * static_cast<std::size_t>(h), 0);
  }
  // Points outside the picture are dropped, so shapes may overhang it. The even x is the high half
  // of a byte: in a picture 40 wide, (5, 2) is the low half of byte 2 * 20 + 2 = 42. The colour
  // must be below 16, or it would spill into the other half.
  void set(int x, int y, int c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    std::uint8_t& b = img.pixels[static_cast<std::size_t>(y) * (img.width / 2) + static_cast<std::size_t>(x / 2)];
    b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | c) : static_cast<std::uint8_t>((b & 0x0F) | c << 4);
  }
  void fill(int x, int y, int w, int h, int c) {
    for (int j = y; j < y + h; j++)
      for (int i = x; i < x + w; i++) set(i, j, c);
  }
  void frame(int x, int y, int w, int h, int t, int c) {
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    fill(x, y, t, h, c);
    fill(x + w - t, y, t, h, c);
  }
  Bytes record() const { return MKIMG_picture(img); }
};

// A box body: the fill, a stripe along the top and a two-pixel edge; the
// selection bar (no fill) is an open frame.
Bytes boxbody(const BoxDesign& d) {
  Paint p(d.w, d.h);
  p.img.palette[1] = d.fill;
  p.img.palette[2] = d.edge;
  p.img.palette[3] = d.stripe;
  // A fill or stripe of 0 means none, and those pixels stay transparent. The edge comes last, to
  // lie over the fill.
  if (d.fill) p.fill(0, 0, d.w, d.h, 1);
  // A low box gets a thinner stripe that stays inside the edge: 2 rows at height 6, none at height
  // 4.
  if (d.stripe) p.fill(2, 2, d.w - 4, std::min<int>(3, d.h - 4), 3);
  p.frame(0, 0, d.w, d.h, 2, 2);
  return p.record();
}

// The side's emblems: a shield in the side's colours, the left one with a
// bar across, the right one with a bar down.
Bytes emblem(int side, bool right) {
  const int n = FTXT_EMBLEMSIZE;
  Paint p(n, n);
  p.img.palette[1] = side == 0 ? rgb(4, 8, 26) : rgb(26, 4, 4);
  p.img.palette[2] = rgb(31, 31, 31);
  for (int y = 0; y < n; y++) {
    // The upper half keeps its full width; below it each row loses a pixel on both sides, down to
    // a point two pixels wide when n is even.
    const int inset = y < n / 2 ? 0 : (y - n / 2) / 1;
    for (int x = inset; x < n - inset; x++) p.set(x, y, x == inset || x == n - inset - 1 || y == 0 ? 2 : 1);
  }
  if (right) p.fill(n / 2 - 1, 2, 2, n / 2, 2);
  else p.fill(3, n / 2 - 3, n - 6, 2, 2);
  return p.record();
}

Bytes portraitframe() {
  // Four pixels larger each way, so the two-pixel frame surrounds the portrait and its transparent
  // middle leaves the face visible.
  Paint p(FTXT_PORTRAITW + 4, FTXT_PORTRAITH + 4);
  p.img.palette[1] = rgb(31, 25, 4);
  p.frame(0, 0, FTXT_PORTRAITW + 4, FTXT_PORTRAITH + 4, 2, 1);
  return p.record();
}

Bytes markerplate() {
  Paint p(FTXT_MARKERW, FTXT_MARKERH);
  p.img.palette[1] = rgb(3, 5, 14);
  p.img.palette[2] = rgb(31, 25, 4);
  p.fill(0, 0, FTXT_MARKERW, FTXT_MARKERH, 1);
  p.frame(0, 0, FTXT_MARKERW, FTXT_MARKERH, 1, 2);
  return p.record();
}

}  // namespace

// A face from the portrait's number: background, skin, hair and shirt vary
// with it; the default (1842) is a grey silhouette.
Bytes fieldportrait(std::uint32_t n) {
  const int w = FTXT_PORTRAITW, h = FTXT_PORTRAITH;
  Paint p(w, h);
  const bool silhouette = n == kDefaultPortrait;
  // The product wraps at 32 bits and mixes the number, so neighbouring portraits differ while each
  // number keeps its face. Portrait 1 gets the background rgb(10, 16, 14).
  const unsigned k = n * 2654435761u;
  p.img.palette[1] = silhouette ? rgb(10, 10, 12) : rgb(4 + (k >> 3) % 8, 8 + (k >> 6) % 10, 14 + (k >> 9) % 12);
  p.img.palette[2] = silhouette ? rgb(18, 18, 19) : rgb(14 + (k >> 12) % 14, 10 + (k >> 15) % 12, 7 + (k >> 18) % 10);
  p.img.palette[3] = silhouette ? rgb(14, 14, 15) : rgb((k >> 20) % 12, (k >> 23) % 9, (k >> 26) % 6);
  p.img.palette[4] = silhouette ? rgb(14, 14, 15) : rgb(6 + (k >> 4) % 20, 4 + (k >> 8) % 10, 4 + (k >> 13) % 20);
  p.img.palette[5] = rgb(2, 2, 2);
  p.fill(0, 0, w, h, 1);
  // Shoulders, head, hair and (on a real face) the eyes.
  for (int y = 34; y < h; y++) p.fill(6 - (y - 34) / 3, y, w - 12 + 2 * ((y - 34) / 3), 1, 4);
  for (int y = 0; y < 26; y++) {
    // Half the head's width: 9 at the middle row, 3 at the rows 12 above and below it, and 0
    // beyond.
    const int dy = y - 13, half = dy * dy < 169 ? 9 - dy * dy / 24 : 0;
    p.fill(w / 2 - half, 8 + y, 2 * half, 1, 2);
  }
  p.fill(w / 2 - 3, 32, 6, 4, 2);
  // Drawn after the head to cover its top; the highest four bits of k make the hair 5 to 7 rows
  // deep.
  p.fill(w / 2 - 9, 6, 18, 5 + static_cast<int>(k >> 28) % 3, 3);
  if (!silhouette) {
    p.fill(w / 2 - 5, 18, 2, 2, 5);
    p.fill(w / 2 + 3, 18, 2, 2, 5);
    p.fill(w / 2 - 3, 27, 6, 1, 5);
  }
  return p.record();
}

EntryMap fieldtextentries(const std::string& pack) {
  EntryMap m;
  if (pack == "pix01.dat") {
    for (int i = 0; i < FTXT_LAYOUTCOUNT; i++)
      m[FTXT_FIRSTBOXPICTURE + static_cast<std::uint32_t>(i)] = Section{boxbody(FTXT_BOXES[static_cast<std::size_t>(i)]), false};
    for (int side = 0; side < 2; side++)
      for (int right = 0; right < 2; right++)
        m[FTXT_EMBLEMPICTURE + static_cast<std::uint32_t>(2 * side + right)] = Section{emblem(side, right != 0), false};
    m[FTXT_FRAMEPICTURE] = Section{portraitframe(), false};
    m[FTXT_MARKERPICTURE] = Section{markerplate(), false};
  } else if (pack == "portrait.dat" || pack == "portr_sr.dat") {
    // Entry 0 is left out, and both packs get the same faces.
    for (std::uint32_t n = 1; n < kPortraits; n++) m[n] = Section{fieldportrait(n), false};
  }
  return m;
}

}  // namespace mkdata
