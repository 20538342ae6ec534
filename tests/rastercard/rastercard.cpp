// The software fills' test card: every fill of softrender/ drawn into a
// memory target, once in 8 bits (palette indices, shown through a fixed
// test palette) and once in 16 bits (5-6-5), written as two TGA pictures.
// Shapes reach past the target's edges and into a view that does not start
// at the origin, so the clipped twins draw too. Not one of the shipped
// programs; the end-to-end tests compare its pictures with golden images.
//
//   rastercard --out DIR     writes DIR/rastercard8.tga and DIR/rastercard16.tga
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/ddraw/ddraw.h"
#include "softrender/flatfill.h"
#include "softrender/lines.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/stretch.h"
#include "softrender/texfill.h"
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

RasterVertex V(int x, int y, int u = 0, int v = 0) {
  RasterVertex r;
  r.x = static_cast<std::int16_t>(x);
  r.y = static_cast<std::int16_t>(y);
  r.u = static_cast<std::uint8_t>(u);
  r.v = static_cast<std::uint8_t>(v);
  return r;
}

std::vector<std::uint8_t> sprite(std::uint8_t flags, std::uint16_t page, int x, int y, int u, int v, int w, int h,
                                 int xoff, int yoff, int scale) {
  std::vector<std::uint8_t> p(SRAST_SPRITEPACKET);
  SRAST_writesprite(p, {flags, page, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v), static_cast<std::int16_t>(w),
                        static_cast<std::int16_t>(h), static_cast<std::int16_t>(xoff), static_cast<std::int16_t>(yoff),
                        static_cast<std::int16_t>(scale), static_cast<std::int16_t>(scale)});
  return p;
}

void card8(std::vector<std::uint8_t>& fb) {
  SRAST_settarget(fb.data(), kWidth, kWidth, kHeight, 8);
  // Triangles: textured, keyed, flat; the last of each reaches past an edge.
  RasterVertex a = V(4, 4, 0, 0), b = V(60, 10, 255, 30), c = V(20, 50, 40, 255);
  SRAST_texturetri8(&a, &b, &c, 0);
  a = V(-20, 30, 0, 0), b = V(30, 40, 200, 0), c = V(0, 80, 0, 200);
  SRAST_texturetri8(&a, &b, &c, 0);
  a = V(66, 4, 0, 0), b = V(120, 20, 255, 0), c = V(80, 50, 0, 255);
  SRAST_keyedtri8(&a, &b, &c, 0);
  a = V(170, -10, 10, 10), b = V(210, 30, 250, 10), c = V(150, 40, 10, 250);
  SRAST_keyedtri8(&a, &b, &c, 0);
  a = V(124, 4, 0, 0), b = V(160, 8, 0, 0), c = V(130, 44, 0, 0);
  SRAST_flattri8(&a, &b, &c, 200);
  // Lines: a fan, one leaving the target.
  for (int i = 0; i < 8; i++) {
    const RasterPoint16 p{40, 100}, q{static_cast<std::int16_t>(4 + i * 10), 60};
    SRAST_line8(&p, &q, static_cast<std::uint8_t>(60 + i * 20));
  }
  const RasterPoint16 p{60, 120}, q{-30, 150};
  SRAST_line8(&p, &q, 250);
  // Sprites: one to one, keyed, scaled, keyed and mirrored scaled.
  SRAST_sprite8(sprite(0, 0, 90, 60, 0, 0, 24, 24, 0, 0, 0));
  SRAST_keyedsprite8(sprite(0, 0, 120, 60, 0, 0, 24, 24, 2, 2, 0));
  SRAST_scaledsprite8(sprite(0, 0, 150, 56, 16, 16, 16, 16, 0, 0, 384));
  SRAST_keyedscaledsprite8(sprite(3, 0, 180, 60, 0, 0, 32, 32, 0, 0, 200));
  // A stretch of the card's top-left corner into its bottom-right.
  std::vector<std::uint8_t> copy(fb);
  SRAST_stretch8({0, 0, 40, 40}, kWidth, copy, {130, 96, 60, 44}, kWidth, fb);
  SRAST_keyedstretch8({64, 0, 60, 50}, kWidth, copy, {90, 100, 30, 40}, kWidth, fb, 0);
  // A view away from the origin: the flat fill keeps to it.
  SRAST_setclip(100, 90, 128, 140);
  a = V(80, 80), b = V(140, 100), c = V(90, 150);
  SRAST_flattri8(&a, &b, &c, 230);
}

void card16(std::vector<std::uint8_t>& fb) {
  SRAST_settarget(fb.data(), kWidth * 2, kWidth, kHeight, 16);
  const std::uint16_t grey = winPixelFromRgb(0x404040);
  for (int i = 0; i < kWidth * kHeight; i++) {
    fb[2 * i] = static_cast<std::uint8_t>(grey);
    fb[2 * i + 1] = static_cast<std::uint8_t>(grey >> 8);
  }
  RasterVertex a = V(4, 4, 0, 0), b = V(60, 10, 255, 30), c = V(20, 50, 40, 255);
  SRAST_texturetri16(&a, &b, &c, 1);
  a = V(-20, 30, 0, 0), b = V(30, 40, 200, 0), c = V(0, 80, 0, 200);
  SRAST_keyedtri16(&a, &b, &c, 1);
  a = V(66, 4, 0, 0), b = V(120, 20, 255, 0), c = V(80, 50, 0, 255);
  SRAST_keyedtri16(&a, &b, &c, 1);
  a = V(50, 20, 0, 0), b = V(110, 40, 128, 0), c = V(60, 70, 0, 128);
  SRAST_shadowtri16(&a, &b, &c, 1);
  const std::uint8_t red[4] = {230, 40, 30, 0}, green[4] = {40, 220, 60, 0}, blue[4] = {30, 60, 240, 0};
  a = V(124, 4), b = V(160, 8), c = V(130, 44);
  SRAST_flattri16(&a, &b, &c, green);
  a = V(170, -10), b = V(210, 30), c = V(150, 40);
  SRAST_gouraudtri16(&a, &b, &c, red, green, blue);
  for (int i = 0; i < 8; i++) {
    const RasterPoint32 p{40, 100}, q{4 + i * 10, 60};
    SRAST_line16(&p, &q, 0x00FFFF00u + static_cast<std::uint32_t>(i * 30));
  }
  const RasterPoint32 p{60, 120}, q{-30, 150};
  SRAST_line16(&p, &q, 0xFFFFFF);
  SRAST_sprite16(sprite(0, 1, 90, 60, 0, 0, 24, 24, 0, 0, 0));
  SRAST_keyedsprite16(sprite(0, 1, 120, 60, 0, 0, 24, 24, 2, 2, 0));
  SRAST_scaledsprite16(sprite(0, 1, 150, 56, 16, 16, 16, 16, 0, 0, 384));
  SRAST_keyedscaledsprite16(sprite(3, 1, 180, 60, 0, 0, 32, 32, 0, 0, 200));
  std::vector<std::uint8_t> copy(fb);
  SRAST_stretch16({0, 0, 40, 40}, kWidth * 2, copy, {130, 96, 60, 44}, kWidth * 2, fb);
  SRAST_keyedstretch16({64, 0, 60, 50}, kWidth * 2, copy, {90, 100, 30, 40}, kWidth * 2, fb);
  const RasterPoint16 r0{4, 112}, r1{40, 0}, r2{0, 140};
  SRAST_flatrect16(&r0, &r1, &r2, &r0, 0x80C0FF);
  const RasterPoint16 g0{44, 112}, g1{84, 0}, g2{0, 150};
  SRAST_gouraudrect16(&g0, &g1, &g2, &g0, red, green, blue, green);
  // A view away from the origin: the 16-bit fills keep to it.
  SRAST_setclip(100, 90, 128, 140);
  a = V(80, 80), b = V(140, 100), c = V(90, 150);
  SRAST_gouraudtri16(&a, &b, &c, blue, red, green);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: rastercard [--out DIR]\n  --out DIR  the folder for rastercard8.tga and rastercard16.tga\n");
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
  tgatest::Image i8{kWidth, kHeight, {}};
  for (const std::uint8_t x : fb8)
    i8.pixels.push_back(x == 0 ? 0x8000 : static_cast<std::uint16_t>(0x8000 | ((x * 7) & 31) << 10 | ((x * 13) & 31) << 5 |
                                                                      ((x * 3 + 4) & 31)));
  const tgatest::Image i16 =
      tgatest::from_r5g6b5(reinterpret_cast<const std::uint16_t*>(fb16.data()), kWidth, kHeight, kWidth);
  if (!tgatest::write_tga_file(out + "/rastercard8.tga", i8) || !tgatest::write_tga_file(out + "/rastercard16.tga", i16)) {
    std::fprintf(stderr, "rastercard: cannot write to %s\n", out.c_str());
    return 1;
  }
  std::printf("rastercard: wrote %s/rastercard8.tga and %s/rastercard16.tga\n", out.c_str(), out.c_str());
  return 0;
}
