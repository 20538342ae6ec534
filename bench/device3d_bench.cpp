// Fill rate and triangle rate of the software 3D device at 640 x 480 x 16.
//
// - Device: textured, depth-tested and written, blended triangles (the
//   match's usual state) in three scenes: 11-pixel triangles, the small
//   scene of 36-pixel triangles and a few large ones; beside each, the same
//   triangles drawn by SDL2's own software renderer (which has no depth
//   buffer) and the ratio of the two (x_sdl2).
// - FrontEnd: the front end's frame: 70 untextured, Gouraud, blended
//   triangles over 1.6 screens, depth "always" without writes; and its
//   textured pictures (perspective, point-sampled, colour-keyed).
// - MatchAlphaTest: keyed, alpha-tested textures, depth-tested.
// Pixel counts are the triangles' screen areas.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/device3d/device3d.h"

namespace dev = plat::dev3d;

namespace {

struct Tri {
  float x[3], y[3], u[3], v[3];
};

enum Scene { kTiny, kSmall, kLarge };

// A scene in a fixed pattern: 11-pixel triangles, 36-pixel ones, or a few
// large ones.
std::vector<Tri> scene(int which) {
  std::vector<Tri> tris;
  if (which == kTiny) {
    for (int j = 0; j < 60; j++)
      for (int i = 0; i < 100; i++) {
        const float x = 4.0f + static_cast<float>(i) * 6.3f, y = 6.0f + static_cast<float>(j) * 7.7f;
        tris.push_back({{x, x + 5, x}, {y, y + 0.5f, y + 4.4f}, {0, 1, 0}, {0, 0, 1}});
      }
  } else if (which == kSmall) {
    for (int j = 0; j < 40; j++)
      for (int i = 0; i < 60; i++) {
        const float x = 8.0f + static_cast<float>(i) * 10.3f, y = 12.0f + static_cast<float>(j) * 11.1f;
        tris.push_back({{x, x + 9, x}, {y, y + 1, y + 8}, {0, 1, 0}, {0, 0, 1}});
      }
  } else {
    for (int k = 0; k < 16; k++) {
      const float o = static_cast<float>(k) * 4.0f;
      tris.push_back({{o, 630 - o, 20 + o}, {o, 30 + o, 470 - o}, {0, 1, 0}, {0, 0, 1}});
    }
  }
  return tris;
}

// The front end's frame: 35 overlapping panels (two triangles each) that
// cover 1.6 screens together.
std::vector<Tri> panels() {
  std::vector<Tri> tris;
  for (int k = 0; k < 35; k++) {
    const float w = 120.0f + static_cast<float>((k * 37) % 260), h = 40.0f + static_cast<float>((k * 53) % 130);
    const float x0 = static_cast<float>((k * 71) % 620) - 40.0f, y0 = static_cast<float>((k * 43) % 450) - 20.0f;
    const float x1 = x0 + w, y1 = y0 + h;
    tris.push_back({{x0, x1, x1}, {y0, y0, y1}, {0, 1, 1}, {0, 0, 1}});
    tris.push_back({{x0, x1, x0}, {y0, y1, y1}, {0, 1, 0}, {0, 1, 1}});
  }
  return tris;
}

// Area inside the screen, counted by pixel centres.
double pixels(const std::vector<Tri>& tris) {
  double a = 0;
  for (const Tri& t : tris) {
    const float xmin = std::fmin(t.x[0], std::fmin(t.x[1], t.x[2])), xmax = std::fmax(t.x[0], std::fmax(t.x[1], t.x[2]));
    const float ymin = std::fmin(t.y[0], std::fmin(t.y[1], t.y[2])), ymax = std::fmax(t.y[0], std::fmax(t.y[1], t.y[2]));
    const bool inside = xmin >= 0 && ymin >= 0 && xmax <= 640 && ymax <= 480;
    if (inside) {
      a += std::fabs((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0])) * 0.5;
      continue;
    }
    for (int py = std::max(0, static_cast<int>(ymin)); py < std::min(480, static_cast<int>(ymax) + 1); py++)
      for (int px = std::max(0, static_cast<int>(xmin)); px < std::min(640, static_cast<int>(xmax) + 1); px++) {
        const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
        float s[3];
        for (int e = 0; e < 3; e++) {
          const int f = (e + 1) % 3;
          s[e] = (t.x[f] - t.x[e]) * (cy - t.y[e]) - (t.y[f] - t.y[e]) * (cx - t.x[e]);
        }
        if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) a += 1;
      }
  }
  return a;
}

std::vector<std::uint16_t> texels() {
  std::vector<std::uint16_t> px(64 * 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      px[static_cast<std::size_t>(y * 64 + x)] =
          static_cast<std::uint16_t>(0x8000 | ((x * 31 / 63) << 10) | ((y * 31 / 63) << 5) | (((x ^ y) & 8) ? 31 : 4));
  return px;
}

// A scene's triangles for SDL2's software renderer into a 640 x 480 r5g6b5
// surface, textured and blended.
struct SdlScene {
  std::vector<std::uint16_t> px = texels();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Surface* image = nullptr;
  SDL_Texture* tex = nullptr;
  std::vector<Tri> tris;
  std::vector<SDL_Vertex> v;
  explicit SdlScene(int which) : tris(scene(which)) {
    if (!renderer) return;
    image = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 64, 64, 16, 128, SDL_PIXELFORMAT_ARGB1555);
    tex = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (const Tri& t : tris)
      for (int k = 0; k < 3; k++) v.push_back(SDL_Vertex{{t.x[k], t.y[k]}, {255, 255, 255, 0xC0}, {t.u[k], t.v[k]}});
  }
  ~SdlScene() {
    if (tex) SDL_DestroyTexture(tex);
    if (image) SDL_FreeSurface(image);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
  void draw() {
    SDL_RenderGeometry(renderer, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    SDL_RenderFlush(renderer);
  }
};

// The device at 640 x 480 with a 64 x 64 texture (keyed when asked).
dev::TextureId opendevice(bool key) {
  dev::test_reset();
  dev::DisplayRequest r;
  r.width = 640;
  r.height = 480;
  dev::open_display(r);
  dev::TextureId tex = 0;
  dev::TextureRequest rq;
  rq.width = rq.height = 64;
  dev::texture_create(rq, &tex);
  const auto px = texels();
  dev::texture_load_memory(tex, 0, px.data(), 128);
  if (key) dev::texture_set_colourkey(tex, true, px[9]);
  dev::set_state(dev::kCullMode, dev::kCullNone);
  dev::set_state(dev::kTexBlend, dev::kModulateAlpha);
  dev::set_state(dev::kBlendEnable, 1);
  dev::set_state(dev::kSrcBlend, dev::kBlendSrcAlpha);
  dev::set_state(dev::kDstBlend, dev::kBlendInvSrcAlpha);
  return tex;
}

// Draws the triangles again and again; best-run Mpixel/s and nanoseconds
// a triangle in the counters.
// With sdl, the same triangles are then drawn by the device and by SDL2 in
// turn, kPairedRuns times each, and x_sdl2 is the ratio of their best runs:
// on a shared machine both sides then meet the same load, and each has as
// many tries at its best run.
constexpr int kPairedRuns = 40;

void drawloop(benchmark::State& state, const std::vector<Tri>& tris, const std::vector<dev::TLVertex>& v,
              bool depthfill, SdlScene* sdl = nullptr) {
  dev::begin_scene();
  auto draw = [&] {
    if (depthfill) dev::depth_fill(0xFFFF);
    dev::draw_triangles(v.data(), static_cast<int>(v.size()));
  };
  const double best = bestturn(state, draw);
  double devbest = 0, sdlbest = 0;
  if (sdl && sdl->renderer) pairedbest(kPairedRuns, draw, [&] { sdl->draw(); }, &devbest, &sdlbest);
  dev::end_scene();
  const double px = pixels(tris);
  state.counters["Mpixel/s"] =
      benchmark::Counter(px * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["Mtri/s"] = benchmark::Counter(static_cast<double>(tris.size()) *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  state.counters["best_Mpixel/s"] = px / best / 1e6;
  // The whole cost of one triangle in the best run (set-up and its pixels;
  // with depth filled, the clear is shared out too): on the 11-pixel scene
  // this is mostly set-up.
  if (!tris.empty()) state.counters["best_ns/tri"] = best * 1e9 / static_cast<double>(tris.size());
  // The same pixels on both sides: the ratio of the rates is that of the
  // times.
  if (devbest > 0 && sdlbest > 0) state.counters["x_sdl2"] = sdlbest / devbest;
}

// Textured, depth-tested and written, blended: the match's state.
void Device(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  opendevice(false);
  dev::set_state(dev::kTexture, 1);
  dev::set_state(dev::kZEnable, 1);
  dev::set_state(dev::kZWrite, 1);
  dev::set_state(dev::kZFunc, dev::kLessEqual);
  dev::set_state(dev::kPerspective, static_cast<std::uint32_t>(state.range(1)));
  const auto tris = scene(which);
  std::vector<dev::TLVertex> v;
  for (const Tri& t : tris)
    for (int k = 0; k < 3; k++) v.push_back({t.x[k], t.y[k], 0.5f, 1.0f, 0xC0FFFFFFu, 0, t.u[k], t.v[k]});
  SdlScene sdl(which);
  drawloop(state, tris, v, true, &sdl);
  dev::test_reset();
}
BENCHMARK(Device)->ArgsProduct({{kTiny, kSmall, kLarge}, {0, 1}})->ArgNames({"scene", "perspective"});

void Sdl2Software(benchmark::State& state) {
  SdlScene sdl(static_cast<int>(state.range(0)));
  if (!sdl.renderer) {
    state.SkipWithError("no SDL2 software renderer");
    return;
  }
  for (auto _ : state) sdl.draw();
  state.counters["Mpixel/s"] =
      benchmark::Counter(pixels(sdl.tris) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["Mtri/s"] = benchmark::Counter(static_cast<double>(sdl.tris.size()) *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(Sdl2Software)->DenseRange(kTiny, kLarge)->ArgName("scene");

// The front end's frame: depth "always" without writes, blended; textured
// 1: its text and pictures (perspective, point-sampled, colour-keyed).
void FrontEnd(benchmark::State& state) {
  const bool textured = state.range(0) != 0;
  opendevice(true);
  dev::set_state(dev::kZEnable, 1);
  dev::set_state(dev::kZWrite, 0);
  dev::set_state(dev::kZFunc, dev::kAlways);
  if (textured) {
    dev::set_state(dev::kTexture, 1);
    dev::set_state(dev::kColourKey, 1);
    dev::set_state(dev::kPerspective, 1);
  }
  const auto tris = panels();
  std::vector<dev::TLVertex> v;
  for (std::size_t i = 0; i < tris.size(); i++) {
    const Tri& t = tris[i];
    for (int k = 0; k < 3; k++) {
      const std::uint32_t c = textured ? 0xFFFFFFFFu
                                       : (0x80000000u | static_cast<std::uint32_t>((i * 0x0B3A51 + k * 0x203040) & 0xFFFFFF));
      v.push_back({t.x[k], t.y[k], 0.0f, 1.0f, c, 0, t.u[k], t.v[k]});
    }
  }
  drawloop(state, tris, v, false);
  dev::test_reset();
}
BENCHMARK(FrontEnd)->Arg(0)->Arg(1)->ArgName("textured");

// Keyed textures with the alpha test, depth-tested and written, blended.
void MatchAlphaTest(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  opendevice(true);
  dev::set_state(dev::kTexture, 1);
  dev::set_state(dev::kColourKey, 1);
  dev::set_state(dev::kAlphaTest, 1);
  dev::set_state(dev::kAlphaFunc, dev::kGreater);
  dev::set_state(dev::kAlphaRef, 60 << 16);
  dev::set_state(dev::kZEnable, 1);
  dev::set_state(dev::kZWrite, 1);
  dev::set_state(dev::kZFunc, dev::kLessEqual);
  dev::set_state(dev::kPerspective, 1);
  const auto tris = scene(which);
  std::vector<dev::TLVertex> v;
  for (const Tri& t : tris)
    for (int k = 0; k < 3; k++) v.push_back({t.x[k], t.y[k], 0.5f, 1.0f, 0xC0FFFFFFu, 0, t.u[k], t.v[k]});
  drawloop(state, tris, v, true);
  dev::test_reset();
}
BENCHMARK(MatchAlphaTest)->DenseRange(kTiny, kLarge)->ArgName("scene");

}  // namespace
