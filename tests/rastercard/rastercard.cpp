// The software fills' test card: every fill of softrender/ drawn into a
// memory target, once in 8 bits (palette indices, shown through a fixed
// test palette) and once in 16 bits (5-6-5), written as two TGA pictures.
// Shapes reach past the target's edges and into a view that does not start
// at the origin, so the clipped twins draw too. A second card draws one
// packet of every type that the packet dispatch draws, through the
// dispatch, in a grid of cells, in both depths. Not one of the shipped
// programs; the end-to-end tests compare its pictures with golden images.
//
//   rastercard --out DIR     writes DIR/rastercard8.tga, DIR/rastercard16.tga,
//                            DIR/packetcard8.tga and DIR/packetcard16.tga
#include <array>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "render/ddraw/ddraw.h"
#include "render/images/palette.h"
#include "softrender/dispatch.h"
#include "softrender/flatfill.h"
#include "softrender/lines.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/stretch.h"
#include "softrender/texfill.h"
#include "softrender/tricore.h"
#include "tests/support/rasterpackets.h"
#include "tests/support/tga.h"

namespace {

constexpr int kWidth = 192, kHeight = 144;

std::vector<std::uint8_t> page8, page16;

std::span<const std::uint8_t> cardpages(std::uint16_t page) {
  if (page == 0) return page8;
  if (page == 1) return page16;
  return {};
}

void makepages() {
  page8.assign(SRAST_PAGETEXELS, 0);
  page16.assign(SRAST_PAGETEXELS * 2, 0);
  const std::uint16_t key = winKeyColour();
  for (int v = 0; v < 256; v++)
    for (int u = 0; u < 256; u++) {
      const bool hole = ((u >> 3) + (v >> 3)) % 4 == 0;  // transparent squares
      const bool check = ((u >> 4) ^ (v >> 4)) & 1;
      page8[v * 256 + u] = hole ? 0 : static_cast<std::uint8_t>(check ? 40 + (u >> 3) : 120 + (v >> 3));
      const std::uint16_t c = static_cast<std::uint16_t>(0x8000 | (u >> 3) << 10 | (v >> 3) << 5 | (check ? 31 : 8));
      const std::uint16_t p = hole ? key : winPixelFrom1555(c);
      page16[2 * (v * 256 + u)] = static_cast<std::uint8_t>(p);
      page16[2 * (v * 256 + u) + 1] = static_cast<std::uint8_t>(p >> 8);
    }
}

// The card's triangles, the same places in both depths; each depth draws
// them with its own fills, in this order.
const RasterVertex kTris[][3] = {
    {SRAST_vertex(4, 4, 0, 0), SRAST_vertex(60, 10, 255, 30), SRAST_vertex(20, 50, 40, 255)},
    {SRAST_vertex(-20, 30, 0, 0), SRAST_vertex(30, 40, 200, 0), SRAST_vertex(0, 80, 0, 200)},
    {SRAST_vertex(66, 4, 0, 0), SRAST_vertex(120, 20, 255, 0), SRAST_vertex(80, 50, 0, 255)},
    {SRAST_vertex(170, -10, 10, 10), SRAST_vertex(210, 30, 250, 10), SRAST_vertex(150, 40, 10, 250)},
    {SRAST_vertex(124, 4), SRAST_vertex(160, 8), SRAST_vertex(130, 44)},
    {SRAST_vertex(50, 20, 0, 0), SRAST_vertex(110, 40, 128, 0), SRAST_vertex(60, 70, 0, 128)},
    // Last, into a view away from the origin that the fill keeps to.
    {SRAST_vertex(80, 80), SRAST_vertex(140, 100), SRAST_vertex(90, 150)},
};
constexpr int kViewTri = 6;

// Sprites: one to one, keyed, scaled, keyed and mirrored scaled.
struct CardSprite {
  std::uint8_t flags;
  int x, y, u, v, w, h, xoff, yoff, scale;
};
const CardSprite kSprites[] = {{0, 90, 60, 0, 0, 24, 24, 0, 0, 0},
                               {0, 120, 60, 0, 0, 24, 24, 2, 2, 0},
                               {0, 150, 56, 16, 16, 16, 16, 0, 0, 384},
                               {3, 180, 60, 0, 0, 32, 32, 0, 0, 200}};

std::vector<std::uint8_t> sprite(const CardSprite& c, std::uint16_t page) {
  std::vector<std::uint8_t> p(SRAST_SPRITEPACKET);
  SRAST_writesprite(p, {c.flags, page, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                        static_cast<std::uint8_t>(c.u), static_cast<std::uint8_t>(c.v), static_cast<std::int16_t>(c.w),
                        static_cast<std::int16_t>(c.h), static_cast<std::int16_t>(c.xoff),
                        static_cast<std::int16_t>(c.yoff), static_cast<std::int16_t>(c.scale),
                        static_cast<std::int16_t>(c.scale)});
  return p;
}

using Blit = void (*)(std::span<const std::uint8_t>);
using TriFill = std::function<void(RasterVertex*, RasterVertex*, RasterVertex*)>;

// Everything but the rectangles, which only 16 bits has: the triangles
// with `fills` (the last into the view), a fan of lines and one leaving
// the target, the sprites, and stretches of the card's top-left corner.
template <class Line>
void card(std::vector<std::uint8_t>& fb, int depth, const std::vector<TriFill>& fills, Line line,
          const std::array<Blit, 4>& blits, std::uint16_t page) {
  const int pitch = kWidth * depth / 8;
  for (std::size_t i = 0; i < fills.size(); i++) {
    RasterVertex v[3] = {kTris[i][0], kTris[i][1], kTris[i][2]};
    fills[i](&v[0], &v[1], &v[2]);
  }
  for (int i = 0; i < 8; i++) line(40, 100, 4 + i * 10, 60, i);
  line(60, 120, -30, 150, 8);
  for (std::size_t i = 0; i < 4; i++) blits[i](sprite(kSprites[i], page));
  std::vector<std::uint8_t> copy(fb);
  if (depth == 8) {
    SRAST_stretch8({0, 0, 40, 40}, pitch, copy, {130, 96, 60, 44}, pitch, fb);
    SRAST_keyedstretch8({64, 0, 60, 50}, pitch, copy, {90, 100, 30, 40}, pitch, fb, 0);
  } else {
    SRAST_stretch16({0, 0, 40, 40}, pitch, copy, {130, 96, 60, 44}, pitch, fb);
    SRAST_keyedstretch16({64, 0, 60, 50}, pitch, copy, {90, 100, 30, 40}, pitch, fb);
  }
}

void viewtri(const TriFill& fill) {
  SRAST_setclip(100, 90, 128, 140);
  RasterVertex v[3] = {kTris[kViewTri][0], kTris[kViewTri][1], kTris[kViewTri][2]};
  fill(&v[0], &v[1], &v[2]);
}

const std::uint8_t kRed[4] = {230, 40, 30, 0}, kGreen[4] = {40, 220, 60, 0}, kBlue[4] = {30, 60, 240, 0};

void card8(std::vector<std::uint8_t>& fb) {
  SRAST_settarget(fb.data(), kWidth, kWidth, kHeight, 8);
  const auto flat = [](std::uint8_t c) { return [c](auto a, auto b, auto d) { SRAST_flattri8(a, b, d, c); }; };
  const std::vector<TriFill> fills = {
      [](auto a, auto b, auto c) { SRAST_texturetri8(a, b, c, 0); },
      [](auto a, auto b, auto c) { SRAST_texturetri8(a, b, c, 0); },
      [](auto a, auto b, auto c) { SRAST_keyedtri8(a, b, c, 0); },
      [](auto a, auto b, auto c) { SRAST_keyedtri8(a, b, c, 0); },
      flat(200),
  };
  card(
      fb, 8, fills,
      [](int x0, int y0, int x1, int y1, int i) {
        const RasterPoint16 p{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0)};
        const RasterPoint16 q{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
        SRAST_line8(&p, &q, static_cast<std::uint8_t>(i == 8 ? 250 : 60 + i * 20));
      },
      {SRAST_sprite8, SRAST_keyedsprite8, SRAST_scaledsprite8, SRAST_keyedscaledsprite8}, 0);
  viewtri(flat(230));
}

void card16(std::vector<std::uint8_t>& fb) {
  SRAST_settarget(fb.data(), kWidth * 2, kWidth, kHeight, 16);
  const std::uint16_t grey = winPixelFromRgb(0x404040);
  for (int i = 0; i < kWidth * kHeight; i++) {
    fb[2 * i] = static_cast<std::uint8_t>(grey);
    fb[2 * i + 1] = static_cast<std::uint8_t>(grey >> 8);
  }
  const std::vector<TriFill> fills = {
      [](auto a, auto b, auto c) { SRAST_texturetri16(a, b, c, 1); },
      [](auto a, auto b, auto c) { SRAST_keyedtri16(a, b, c, 1); },
      [](auto a, auto b, auto c) { SRAST_keyedtri16(a, b, c, 1); },
      [](auto a, auto b, auto c) { SRAST_gouraudtri16(a, b, c, kRed, kGreen, kBlue); },
      [](auto a, auto b, auto c) { SRAST_flattri16(a, b, c, kGreen); },
      [](auto a, auto b, auto c) { SRAST_shadowtri16(a, b, c, 1); },
  };
  card(
      fb, 16, fills,
      [](int x0, int y0, int x1, int y1, int i) {
        const RasterPoint32 p{x0, y0}, q{x1, y1};
        SRAST_line16(&p, &q, i == 8 ? 0xFFFFFFu : 0x00FFFF00u + static_cast<std::uint32_t>(i * 30));
      },
      {SRAST_sprite16, SRAST_keyedsprite16, SRAST_scaledsprite16, SRAST_keyedscaledsprite16}, 1);
  const RasterPoint16 r0{4, 112}, r1{40, 0}, r2{0, 140};
  SRAST_flatrect16(&r0, &r1, &r2, &r0, 0x80C0FF);
  const RasterPoint16 g0{44, 112}, g1{84, 0}, g2{0, 150};
  SRAST_gouraudrect16(&g0, &g1, &g2, &g0, kRed, kGreen, kBlue, kGreen);
  viewtri([](auto a, auto b, auto c) { SRAST_gouraudtri16(a, b, c, kBlue, kRed, kGreen); });
}

// ---- the packet card ----

// The fixed test palette of the 8-bit pictures, as 5-bit channels.
std::uint16_t testcolour(std::uint8_t x) {
  return x == 0 ? 0x8000
                : static_cast<std::uint16_t>(0x8000 | ((x * 7) & 31) << 10 | ((x * 13) & 31) << 5 | ((x * 3 + 4) & 31));
}

// The palette and the triangle core's tables: the display palette is the
// test palette (so 16-bit shaded packets show the same colours); shade
// level L moves an index by 2 (L - 16), the dither bytes by 1 and 2 more.
void packettables() {
  for (int i = 0; i < 256; i++) {
    const std::uint16_t c = testcolour(static_cast<std::uint8_t>(i));
    palettecolours[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(((c >> 10) & 31) << 3);
    palettecolours[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(((c >> 5) & 31) << 3);
    palettecolours[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>((c & 31) << 3);
  }
  std::vector<std::uint8_t> shade(32 * 256 * 3), remap(16 * 32), transl(256 * 32), channels(32 * 256);
  for (int l = 0; l < 32; l++)
    for (int t = 0; t < 256; t++)
      for (int k = 0; k < 3; k++)
        shade[static_cast<std::size_t>((l * 256 + t) * 3 + k)] = static_cast<std::uint8_t>(t + 2 * (l - 16) + k);
  for (int r = 0; r < 16; r++)
    for (int t = 0; t < 32; t++) remap[static_cast<std::size_t>(r * 32 + t)] = static_cast<std::uint8_t>((t + r) & 31);
  for (int d = 0; d < 256; d++)
    for (int r = 0; r < 32; r++) transl[static_cast<std::size_t>(d * 32 + r)] = static_cast<std::uint8_t>(d + r * 5);
  for (int r = 0; r < 32; r++)
    for (int c = 0; c < 256; c++) channels[static_cast<std::size_t>(r * 256 + c)] = static_cast<std::uint8_t>(c * r / 31);
  RASM_settables(shade, remap, transl, channels);
}

struct CardPacket {
  int type;
  PacketLayout layout;
  std::uint8_t flags, flags2;
  bool rectangle;  // the flat and Gouraud points as an axis-aligned rectangle
};
// One cell each, left to right and top to bottom.
const CardPacket kPackets[] = {
    {1, PacketLayout::narrow, 0, 0, false},  {2, PacketLayout::narrow, 0, 0, false},
    {3, PacketLayout::narrow, 0, 0, false},  {4, PacketLayout::narrow, 0, 0, false},
    {4, PacketLayout::narrow, 2, 0, false},  {6, PacketLayout::narrow, 0, 0, false},
    {7, PacketLayout::narrow, 0, 0, false},  {8, PacketLayout::narrow, 0, 0, false},
    {9, PacketLayout::narrow, 0, 0, false},  {10, PacketLayout::narrow, 0, 0, false},
    {10, PacketLayout::narrow, 0, 0, true},  {11, PacketLayout::narrow, 0, 0, true},
    {12, PacketLayout::narrow, 0, 0, true},  {13, PacketLayout::narrow, 0, 0, false},
    {14, PacketLayout::narrow, 0, 0, false}, {15, PacketLayout::narrow, 0, 0, false},
    {16, PacketLayout::narrow, 0, 0, false}, {17, PacketLayout::narrow, 0, 0, false},
    {17, PacketLayout::narrow, 2, 0x40, false}, {19, PacketLayout::narrow, 0, 0, false},
    {20, PacketLayout::narrow, 0, 0, false}, {21, PacketLayout::narrow, 0, 0, false},
    {23, PacketLayout::narrow, 2, 0, false}, {24, PacketLayout::narrow, 0, 0, false},
    {28, PacketLayout::narrow, 0, 0, false}, {28, PacketLayout::narrow, 2, 0, false},
    {0, PacketLayout::wide, 0, 0, false},    {1, PacketLayout::wide, 0, 0, false},
    {2, PacketLayout::wide, 0, 0, false},    {7, PacketLayout::wide, 0, 0, false},
    {8, PacketLayout::wide, 0, 0, false},    {20, PacketLayout::wide, 0, 0, false},
};
constexpr int kCellW = 32, kCellH = 24;

void packetcard(std::vector<std::uint8_t>& fb, int depth) {
  SRAST_settarget(fb.data(), kWidth * depth / 8, kWidth, kHeight, static_cast<std::uint16_t>(depth));
  // A grey ground in 16 bits, for the packets that change what is there
  // (the shadow and the remapped quads).
  if (depth == 16) {
    const std::uint16_t grey = winPixelFromRgb(0x606060);
    for (int i = 0; i < kWidth * kHeight; i++) {
      fb[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(grey);
      fb[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(grey >> 8);
    }
  }
  // The copies' source: a 40 x 30 picture of stripes in the card's depth.
  std::vector<std::uint8_t> source(static_cast<std::size_t>(40 * 30 * depth / 8));
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 40; x++) {
      const int i = y * 40 + x;
      const std::uint8_t idx = static_cast<std::uint8_t>(((x / 5 + y / 5) % 3 == 0) ? 0 : 60 + x + y);
      if (depth == 8) {
        source[static_cast<std::size_t>(i)] = idx;
      } else {
        const std::uint16_t p = idx == 0 ? 0 : winPixelFrom1555(testcolour(idx));
        source[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(p);
        source[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(p >> 8);
      }
    }
  const std::uint32_t buffer = SRAST_addbuffer(source);
  int cell = 0;
  for (const CardPacket& c : kPackets) {
    const int ox = (cell % 6) * kCellW, oy = (cell / 6) * kCellH;
    cell++;
    rpack::Shape s;
    if (c.rectangle)
      s.pts = {{{ox + 2, oy + 2}, {ox + 29, oy + 2}, {ox + 29, oy + 21}, {ox + 2, oy + 21}}};
    else
      s.pts = {{{ox + 3, oy + 1}, {ox + 30, oy + 4}, {ox + 25, oy + 22}, {ox + 1, oy + 18}}};
    s.colours = {{{230, 40, 30, 0}, {40, 220, 60, 0}, {30, 60, 240, 0}, {250, 250, 250, 0}}};
    const int shades[4] = {4, 14, 24, 31};
    const int uv[4][2] = {{0, 0}, {90, 10}, {80, 90}, {5, 70}};
    for (int i = 0; i < 4; i++)
      s.tex[static_cast<std::size_t>(i)] = {s.pts[static_cast<std::size_t>(i)][0], s.pts[static_cast<std::size_t>(i)][1],
                                            uv[i][0], uv[i][1], shades[i]};
    // The 16-bit fills of types 4 and 17 take 16-bit texels; the core
    // always 8-bit ones.
    s.page = depth == 16 && (c.type == 4 || c.type == 17 || c.type == 23 || c.type == 24) ? 1 : 0;
    s.level = 22;
    s.remaprow = 6;
    s.sprite = {0, s.page, static_cast<std::int16_t>(ox + 4), static_cast<std::int16_t>(oy + 2), 0, 0, 24, 20, 0, 0,
                300, 240};
    s.rects = {{{0, 0, 40, 30}, {ox - 6, oy + 2, 40, 30}, {ox + 1, oy + 1, kCellW - 2, kCellH - 2}}};
    s.srcpitch = 40 * depth / 8;
    s.buffer = buffer;
    s.key = 0;
    SRAST_drawprimitive(rpack::packet(c.type, c.layout, s, c.flags, c.flags2), c.layout);
  }
  SRAST_removebuffer(buffer);
}

tgatest::Image picture8(const std::vector<std::uint8_t>& fb) {
  tgatest::Image i8{kWidth, kHeight, {}};
  for (const std::uint8_t x : fb) i8.pixels.push_back(testcolour(x));
  return i8;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: rastercard [--out DIR]\n  --out DIR  the folder for rastercard8.tga, rastercard16.tga, "
          "packetcard8.tga and packetcard16.tga\n");
      return 0;
    } else {
      std::fprintf(stderr, "usage: rastercard [--out DIR]\n");
      return 2;
    }
  }
  winResetDisplayState();  // a 5-6-5 screen
  makepages();
  SRAST_setpagesource(cardpages);
  std::vector<std::uint8_t> fb8(kWidth * kHeight, 0), fb16(kWidth * kHeight * 2, 0);
  card8(fb8);
  card16(fb16);
  // The 8-bit picture through a fixed test palette.
  const tgatest::Image i8 = picture8(fb8);
  const tgatest::Image i16 =
      tgatest::from_r5g6b5(reinterpret_cast<const std::uint16_t*>(fb16.data()), kWidth, kHeight, kWidth);
  packettables();
  std::vector<std::uint8_t> pk8(kWidth * kHeight, 0), pk16(kWidth * kHeight * 2, 0);
  packetcard(pk8, 8);
  packetcard(pk16, 16);
  const tgatest::Image p8 = picture8(pk8);
  const tgatest::Image p16 =
      tgatest::from_r5g6b5(reinterpret_cast<const std::uint16_t*>(pk16.data()), kWidth, kHeight, kWidth);
  if (!tgatest::write_tga_file(out + "/rastercard8.tga", i8) || !tgatest::write_tga_file(out + "/rastercard16.tga", i16) ||
      !tgatest::write_tga_file(out + "/packetcard8.tga", p8) || !tgatest::write_tga_file(out + "/packetcard16.tga", p16)) {
    std::fprintf(stderr, "rastercard: cannot write to %s\n", out.c_str());
    return 1;
  }
  std::printf("rastercard: wrote rastercard8.tga, rastercard16.tga, packetcard8.tga and packetcard16.tga in %s\n",
              out.c_str());
  return 0;
}
