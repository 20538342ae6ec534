// The triangle core at 640 x 480: modes 0-3 into 8-bit frame buffers and
// modes 1-4 into 16-bit (5-6-5) ones, triangles of about 11 and about
// 1,000 pixels, each beside SDL2's software renderer drawing the same
// textured triangles into a 5-6-5 surface (x_sdl2, above 1: the core is
// faster per pixel) and beside the project's software 3D device drawing
// them textured without depth or blending (x_device).
//
// Rows: one run of rows through the span table's row stepper, which calls
// its filler through the table, against the same stepper with the filler
// compiled in (x_direct: the direct form's speed over the table's; 0.9 or
// more meets the goal of at most 10% for the indirect calls).
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"
#include "bench/rasterscene.h"

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/device3d/device3d.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"
#include "softrender/spans.h"
#include "softrender/tricore.h"

namespace {

namespace dev = plat::dev3d;

constexpr int kW = 640, kH = 480;
constexpr int kSmall = kRasterSmall, kLarge = kRasterLarge;

std::vector<std::uint8_t> tc_page(SRAST_PAGETEXELS);
std::vector<std::uint16_t> tc_page16(SRAST_PAGETEXELS);
std::span<const std::uint8_t> tc_pages(std::uint16_t) { return tc_page; }

struct TcTarget {
  std::vector<std::uint8_t> fb = std::vector<std::uint8_t>(kW * kH * 2);
  TcTarget() {
    winResetDisplayState();
    for (int v = 0; v < 256; v++)
      for (int u = 0; u < 256; u++) {
        const std::uint8_t t = static_cast<std::uint8_t>(1 + (u ^ v) % 250);
        tc_page[static_cast<std::size_t>(v * 256 + u)] = t;
        tc_page16[static_cast<std::size_t>(v * 256 + u)] = static_cast<std::uint16_t>(t * 0x0101);
      }
    SRAST_setpagesource(tc_pages);
    RASM_resetcore();
    SRAST_initspans();
  }
  ~TcTarget() {
    RASM_resetcore();
    SRAST_reset();
  }
};

constexpr int kTcPairedRuns = 30;

// SDL2's software renderer with the page as a 5-6-5 texture.
struct TcSdl {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Surface* image = nullptr;
  SDL_Texture* tex = nullptr;
  TcSdl() {
    if (!renderer) return;
    image = SDL_CreateRGBSurfaceWithFormatFrom(tc_page16.data(), 256, 256, 16, 512, SDL_PIXELFORMAT_RGB565);
    tex = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  }
  ~TcSdl() {
    if (tex) SDL_DestroyTexture(tex);
    if (image) SDL_FreeSurface(image);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
};

// The software device: 640 x 480, a 256 x 256 texture, no depth, no blend.
void tc_opendevice() {
  dev::test_reset();
  dev::DisplayRequest r;
  r.width = kW;
  r.height = kH;
  dev::open_display(r);
  dev::TextureId tex = 0;
  dev::TextureRequest rq;
  rq.width = rq.height = 256;
  dev::texture_create(rq, &tex);
  std::vector<std::uint16_t> px(tc_page16.size());
  for (std::size_t i = 0; i < px.size(); i++) px[i] = static_cast<std::uint16_t>(0x8000 | (tc_page16[i] & 0x7FFF));
  dev::texture_load_memory(tex, 0, px.data(), 512);
  dev::set_state(dev::kCullMode, dev::kCullNone);
  dev::set_state(dev::kTexture, 1);
}

void TriangleCore(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  const int depth = static_cast<int>(state.range(2));
  if ((depth == 8 && mode == 4) || (depth == 16 && mode == 0)) {
    state.SkipWithError("not a mode of this depth");
    return;
  }
  TcTarget t;
  TcSdl sdl;
  const std::vector<RasterShape> shapes = rasterscene(size);
  std::vector<RasterVertex> rv;
  std::vector<SDL_Vertex> sv;
  std::vector<dev::TLVertex> dv;
  for (const RasterShape& s : shapes)
    for (int k = 0; k < 3; k++) {
      RasterVertex v = SRAST_vertex(s.x[k], s.y[k], s.u[k], s.v[k]);
      v.shade = static_cast<std::uint16_t>(8 + 8 * k);
      rv.push_back(v);
      const float fu = static_cast<float>(s.u[k]) / 256.0f, fv = static_cast<float>(s.v[k]) / 256.0f;
      sv.push_back(SDL_Vertex{{static_cast<float>(s.x[k]), static_cast<float>(s.y[k])}, {255, 255, 255, 255}, {fu, fv}});
      dv.push_back({static_cast<float>(s.x[k]), static_cast<float>(s.y[k]), 0.5f, 1.0f, 0xFFFFFFFFu, 0, fu, fv});
    }
  SRAST_settarget(t.fb.data(), kW * depth / 8, kW, kH, static_cast<std::uint16_t>(depth));
  rastermode = static_cast<std::uint8_t>(mode);
  const std::uint8_t flags = depth == 16 ? 8 : 0;
  const auto ours = [&] {
    for (std::size_t i = 0; i < rv.size(); i += 3) {
      rasterflags = flags;
      RASM_rastertriangle(&rv[i], &rv[i + 1], &rv[i + 2], 0);
    }
  };
  // The pixels covered, counted in a cleared 8-bit frame buffer.
  std::vector<std::uint8_t> count(kW * kH, 0);
  SRAST_settarget(count.data(), kW, kW, kH, 8);
  rastermode = 0;
  for (std::size_t i = 0; i < rv.size(); i += 3) {
    rasterflags = 0;
    RASM_rastertriangle(&rv[i], &rv[i + 1], &rv[i + 2], 0);
  }
  double px = 0;
  for (std::uint8_t b : count) px += b != 0;
  SRAST_settarget(t.fb.data(), kW * depth / 8, kW, kH, static_cast<std::uint16_t>(depth));
  rastermode = static_cast<std::uint8_t>(mode);
  const double best = bestturn(state, ours);
  state.counters["best_Mpixel/s"] = px / best / 1e6;
  state.counters["pixels/tri"] = px / static_cast<double>(shapes.size());
  if (sdl.renderer) {
    double ob = 0, tb = 0;
    pairedbest(
        kTcPairedRuns, ours,
        [&] {
          SDL_RenderGeometry(sdl.renderer, sdl.tex, sv.data(), static_cast<int>(sv.size()), nullptr, 0);
          SDL_RenderFlush(sdl.renderer);
        },
        &ob, &tb);
    if (ob > 0 && tb > 0) state.counters["x_sdl2"] = tb / ob;
  }
  tc_opendevice();
  dev::begin_scene();
  double ob = 0, db = 0;
  pairedbest(kTcPairedRuns, ours, [&] { dev::draw_triangles(dv.data(), static_cast<int>(dv.size())); }, &ob, &db);
  dev::end_scene();
  dev::test_reset();
  if (ob > 0 && db > 0) state.counters["x_device"] = db / ob;
}
BENCHMARK(TriangleCore)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {kSmall, kLarge}, {8, 16}})
    ->ArgNames({"mode", "size", "depth"});

// One run of rows of `width` pixels: through the table, and direct.
void Rows(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  TcTarget t;
  SpanWork w;
  RastEvent left, right;
  left.kind = 1;
  right.kind = 2;
  w.left = &left;
  w.right = &right;
  w.pitch = kW;
  w.width = kW;
  w.texels = tc_page.data();
  w.fill = SRAST_spanfiller(0, 0);
  const SpanRoutine table = spantable[0][0][1]->entry;
  spanparams = SpanParams{};
  spanparams.dudxint = 1;
  auto run = [&](SpanRoutine stepper) {
    left.x = 0;
    right.x = width << 16;
    left.u = left.v = 0;
    w.rowaddr = t.fb.data();
    w.rows = kH;
    w.row = 0;
    stepper(w);
  };
  const auto viatable = [&] { run(table); };
  const auto direct = [&] { run(SRAST_rowsdirect); };
  const double best = bestturn(state, viatable);
  double tb = 0, db = 0;
  pairedbest(kTcPairedRuns * 3, viatable, direct, &tb, &db);
  state.counters["best_Mpixel/s"] = static_cast<double>(width) * kH / best / 1e6;
  if (tb > 0 && db > 0) state.counters["x_direct"] = db / tb;
}
BENCHMARK(Rows)->Arg(8)->Arg(32)->Arg(320)->ArgName("width");

}  // namespace
