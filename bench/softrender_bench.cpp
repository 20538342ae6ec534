// The software rasterizer's fills at 640 x 480 in 16 bits (5-6-5), each
// beside SDL2's software renderer drawing the same shapes into a 5-6-5
// surface: triangles through its geometry call, sprites as texture copies
// and rectangles as fills. x_sdl2 is the ratio of the two best runs (above
// 1: the fill is faster). The 8-bit fills' figures are printed alongside,
// against the same SDL2 drawing.
//
// Scenes: 6,000 triangles of about 11 pixels, or 130 of about 1,000.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"
#include "bench/rasterscene.h"

#include <SDL.h>

#include <functional>
#include <vector>

#include "render/ddraw/ddraw.h"
#include "softrender/flatfill.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/texfill.h"

namespace {

constexpr int kW = 640, kH = 480;

enum Kind { kFlat, kGouraud, kTextured, kKeyed };
enum Size { kSmall = kRasterSmall, kLarge = kRasterLarge };
using Shape = RasterShape;
std::vector<Shape> triangles(int size) { return rasterscene(size); }

std::vector<std::uint8_t> page8(SRAST_PAGETEXELS), page16(SRAST_PAGETEXELS * 2);
// Page 0 is the 8-bit page and any other number the 16-bit one, so the fills below pass 0 or 1 to
// match their depth.
std::span<const std::uint8_t> benchpages(std::uint16_t page) { return page == 0 ? page8 : page16; }

// The frame buffers and the pages: texel (u, v) with every eighth 8 x 8
// square transparent.
struct Target {
  // Both buffers exist whatever the depth under test, because Triangles counts its coverage in the
  // 16-bit one even for 8-bit rows.
  std::vector<std::uint8_t> fb16 = std::vector<std::uint8_t>(kW * kH * 2), fb8 = std::vector<std::uint8_t>(kW * kH);
  Target() {
    winResetDisplayState();
    const std::uint16_t key = winKeyColour();
    for (int v = 0; v < 256; v++)
      for (int u = 0; u < 256; u++) {
        // Holes run in diagonals of squares: square (0, 0) sums to 0 and (3, 5) to 8, so both are
        // transparent, while (3, 4) is not.
        const bool hole = ((u >> 3) + (v >> 3)) % 8 == 0;
        const std::uint16_t p = hole ? key : static_cast<std::uint16_t>(((u >> 3) << 11) | ((v >> 2) << 5) | 9);
        page16[2 * (v * 256 + u)] = static_cast<std::uint8_t>(p);
        page16[2 * (v * 256 + u) + 1] = static_cast<std::uint8_t>(p >> 8);
        // Index 0 is kept for the holes; other texels get 1 to 250, so a solid texel cannot turn
        // transparent by accident.
        page8[v * 256 + u] = hole ? 0 : static_cast<std::uint8_t>(1 + (u ^ v) % 250);
      }
    SRAST_setpagesource(benchpages);
  }
  // The destructor's body runs before the members are destroyed, so the rasterizer is reset while
  // the frame buffers it was bound to still exist.
  ~Target() { SRAST_reset(); }
  // The third-from-last sizes are in pixels but the pitch is in bytes: 640 for 8 bits, 1280 for
  // 16.
  void bind(int depth) {
    if (depth == 8) SRAST_settarget(fb8.data(), kW, kW, kH, 8);
    else SRAST_settarget(fb16.data(), kW * 2, kW, kH, 16);
  }
};

const std::uint8_t kRed[4] = {230, 40, 30, 0}, kGreen[4] = {40, 220, 60, 0}, kBlue[4] = {30, 60, 240, 0};

// SDL2's software renderer into a 640 x 480 r5g6b5 surface with a 256 x 256
// texture of the same texels (keyed: the key made transparent).
struct Sdl {
  // Members are initialised in the order declared, so target has to stay above renderer, which is
  // made from it.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Surface* image = nullptr;
  SDL_Texture* opaque = nullptr;
  SDL_Texture* keyed = nullptr;
  Sdl() {
    if (!renderer) return;
    // The surface uses page16's memory in place, 512 bytes to a row of 256 texels. Target's
    // constructor must have filled the page first, which is why the benchmarks declare Target
    // before Sdl.
    image = SDL_CreateRGBSurfaceWithFormatFrom(page16.data(), 256, 256, 16, 512, SDL_PIXELFORMAT_RGB565);
    opaque = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(opaque, SDL_BLENDMODE_NONE);
    // The key is set after the opaque texture is made, so that one keeps the key-coloured texels
    // as plain colour. The texture made next turns them into zero alpha, which needs blend mode to
    // have an effect.
    SDL_SetColorKey(image, SDL_TRUE, winKeyColour());
    keyed = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(keyed, SDL_BLENDMODE_BLEND);
  }
  // Textures go before their renderer, and the renderer before the surface it draws into.
  ~Sdl() {
    if (keyed) SDL_DestroyTexture(keyed);
    if (opaque) SDL_DestroyTexture(opaque);
    if (image) SDL_FreeSurface(image);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
};

constexpr int kPairedRuns = 30;

// Runs `ours` in the benchmark's loop, then it and `theirs` in turn; the
// counters give our best Mpixel/s and the ratio of the best runs.
void paired(benchmark::State& state, double pixels, const std::function<void()>& ours,
            const std::function<void()>& theirs) {
  const double best = bestturn(state, ours);
  double ob = 0, tb = 0;
  if (theirs) pairedbest(kPairedRuns, ours, theirs, &ob, &tb);
  state.counters["best_Mpixel/s"] = pixels / best / 1e6;
  // Theirs over ours: 6 ms against 2 ms gives 3. With no SDL2 renderer both times stay 0 and the
  // counter is left out.
  if (ob > 0 && tb > 0) state.counters["x_sdl2"] = tb / ob;
}

void Triangles(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  const int depth = static_cast<int>(state.range(2));
  if (depth == 8 && kind == kGouraud) {
    state.SkipWithError("no 8-bit Gouraud fill");
    return;
  }
  Target t;
  Sdl sdl;
  const std::vector<Shape> shapes = triangles(size);
  std::vector<RasterVertex> rv;
  std::vector<SDL_Vertex> sv;
  const std::uint8_t* colours[3] = {kRed, kGreen, kBlue};
  // Three consecutive vertices make a triangle, with no index list; rv and sv are filled in step
  // so both sides draw the same shapes in the same order.
  for (const Shape& s : shapes)
    for (int k = 0; k < 3; k++) {
      RasterVertex v;
      v.x = static_cast<std::int16_t>(s.x[k]);
      v.y = static_cast<std::int16_t>(s.y[k]);
      v.u = static_cast<std::uint8_t>(s.u[k]);
      v.v = static_cast<std::uint8_t>(s.v[k]);
      rv.push_back(v);
      const std::uint8_t* c = kind == kGouraud ? colours[k] : kGreen;
      const bool tex = kind == kTextured || kind == kKeyed;
      // SDL2 multiplies texels by the vertex colour, so textured kinds use white to leave them
      // unchanged. Its texture coordinates are fractions of the 256-texel page.
      sv.push_back(SDL_Vertex{{static_cast<float>(s.x[k]), static_cast<float>(s.y[k])},
                              tex ? SDL_Color{255, 255, 255, 255} : SDL_Color{c[0], c[1], c[2], 255},
                              {static_cast<float>(s.u[k]) / 256.0f, static_cast<float>(s.v[k]) / 256.0f}});
    }
  t.bind(depth);
  const auto ours = [&] {
    for (std::size_t i = 0; i < rv.size(); i += 3) {
      RasterVertex* v = &rv[i];
      if (depth == 8) {
        // Gouraud was turned away at the top for this depth, so the last branch can only be the
        // keyed fill.
        if (kind == kFlat) SRAST_flattri8(v, v + 1, v + 2, 77);
        else if (kind == kTextured) SRAST_texturetri8(v, v + 1, v + 2, 0);
        else SRAST_keyedtri8(v, v + 1, v + 2, 0);
      } else if (kind == kFlat) {
        SRAST_flattri16(v, v + 1, v + 2, kGreen);
      } else if (kind == kGouraud) {
        SRAST_gouraudtri16(v, v + 1, v + 2, kRed, kGreen, kBlue);
      } else if (kind == kTextured) {
        SRAST_texturetri16(v, v + 1, v + 2, 1);
      } else {
        SRAST_keyedtri16(v, v + 1, v + 2, 1);
      }
    }
  };
  // The pixels the shapes cover, counted in a cleared frame buffer.
  std::fill(t.fb16.begin(), t.fb16.end(), 0);
  // Counting needs the 16-bit buffer and the flat fill whatever is being measured; the depth under
  // test is bound again afterwards.
  t.bind(16);
  for (std::size_t i = 0; i < rv.size(); i += 3) SRAST_flattri16(&rv[i], &rv[i + 1], &rv[i + 2], kGreen);
  double px = 0;
  // A pixel counts once if either of its bytes is set, however many triangles touch it. Since the
  // count comes from flat triangles, keyed rows include the transparent pixels they skip.
  for (std::size_t i = 0; i < t.fb16.size(); i += 2) px += t.fb16[i] || t.fb16[i + 1];
  t.bind(depth);
  SDL_Texture* tex = kind == kTextured ? sdl.opaque : kind == kKeyed ? sdl.keyed : nullptr;
  const auto theirs = [&] {
    SDL_RenderGeometry(sdl.renderer, tex, sv.data(), static_cast<int>(sv.size()), nullptr, 0);
    // SDL2 may queue draw calls; the flush makes it do the work inside the timed call.
    SDL_RenderFlush(sdl.renderer);
  };
  paired(state, px, ours, sdl.renderer ? std::function<void()>(theirs) : nullptr);
  state.counters["pixels/tri"] = px / static_cast<double>(shapes.size());
}
// The product makes 16 rows, two of which, 8-bit Gouraud in both sizes, are skipped with an error.
BENCHMARK(Triangles)
    ->ArgsProduct({{kFlat, kGouraud, kTextured, kKeyed}, {kSmall, kLarge}, {16, 8}})
    ->ArgNames({"kind", "size", "depth"});

// 400 sprites of 32 x 32 texels, one to one or scaled by 1.5.
void Sprites(benchmark::State& state) {
  const bool scaled = state.range(0) != 0;
  const int depth = static_cast<int>(state.range(1));
  Target t;
  Sdl sdl;
  const int side = scaled ? 48 : 32;
  std::vector<std::vector<std::uint8_t>> packets;
  std::vector<SDL_Rect> rects;
  // The last sprite starts at (570, 399), so even at 48 pixels a side it ends at (618, 447),
  // inside the frame. Neighbours overlap.
  for (int j = 0; j < 20; j++)
    for (int i = 0; i < 20; i++) {
      const int x = i * 30, y = j * 21;
      std::vector<std::uint8_t> p(SRAST_SPRITEPACKET);
      SRAST_writesprite(p, {0, static_cast<std::uint16_t>(depth == 8 ? 0 : 1), static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(j * 8),
                            32, 32, 0, 0, 384, 384});
      packets.push_back(std::move(p));
      rects.push_back({x, y, side, side});
    }
  t.bind(depth);
  const auto ours = [&] {
    for (const auto& p : packets) {
      if (depth == 8) {
        if (scaled) SRAST_scaledsprite8(p);
        else SRAST_sprite8(p);
      } else if (scaled) {
        SRAST_scaledsprite16(p);
      } else {
        SRAST_sprite16(p);
      }
    }
  };
  const auto theirs = [&] {
    for (std::size_t k = 0; k < rects.size(); k++) {
      // Recovers the grid place from the order of the loops above: k = 45 is column 5, row 2, so
      // its texels start at (40, 16), as in the packet.
      const SDL_Rect src{static_cast<int>(k % 20) * 8, static_cast<int>(k / 20) * 8, 32, 32};
      SDL_RenderCopy(sdl.renderer, sdl.opaque, &src, &rects[k]);
    }
    SDL_RenderFlush(sdl.renderer);
  };
  // The nominal area, 400 times side squared, so overlapped pixels count again, unlike in
  // Triangles.
  paired(state, static_cast<double>(side * side) * static_cast<double>(rects.size()), ours,
         sdl.renderer ? std::function<void()>(theirs) : nullptr);
}
BENCHMARK(Sprites)->ArgsProduct({{0, 1}, {16, 8}})->ArgNames({"scaled", "depth"});

// 300 rectangles of 40 x 30: one colour, or the four-corner gradient
// (SDL2 draws both as one-colour fills).
void Rectangles(benchmark::State& state) {
  const bool gouraud = state.range(0) != 0;
  Target t;
  Sdl sdl;
  std::vector<SDL_Rect> rects;
  // The last rectangle ends at (629, 464), within the frame. Columns overlap by 9 pixels and rows
  // are one pixel apart.
  for (int j = 0; j < 15; j++)
    for (int i = 0; i < 20; i++) rects.push_back({i * 31, j * 31, 40, 30});
  t.bind(16);
  const auto ours = [&] {
    for (const SDL_Rect& r : rects) {
      const RasterPoint16 p0{static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y)};
      // p1 carries just the right edge and p2 just the bottom one; their other coordinates are
      // left 0, and p0 is passed again as the fourth corner.
      const RasterPoint16 p1{static_cast<std::int16_t>(r.x + r.w), 0}, p2{0, static_cast<std::int16_t>(r.y + r.h)};
      if (gouraud) SRAST_gouraudrect16(&p0, &p1, &p2, &p0, kRed, kGreen, kBlue, kGreen);
      else SRAST_flatrect16(&p0, &p1, &p2, &p0, 0x4080C0);
    }
  };
  const auto theirs = [&] {
    // The same colour as the flat fill's 0x4080C0, whose lowest byte is red, while SDL2 takes red
    // first.
    SDL_SetRenderDrawColor(sdl.renderer, 0xC0, 0x80, 0x40, 255);
    SDL_RenderFillRects(sdl.renderer, rects.data(), static_cast<int>(rects.size()));
    SDL_RenderFlush(sdl.renderer);
  };
  paired(state, 40.0 * 30.0 * static_cast<double>(rects.size()), ours,
         sdl.renderer ? std::function<void()>(theirs) : nullptr);
}
BENCHMARK(Rectangles)->DenseRange(0, 1)->ArgName("gouraud");

}  // namespace
