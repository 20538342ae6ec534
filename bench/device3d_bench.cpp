// Fill rate and triangle rate of the software 3D device at 640 x 480 x 16
// for textured, depth-tested, blended triangles, next to the same triangles
// drawn by SDL2's own software renderer (which has no depth buffer) as the
// reference point. Pixel counts are the triangles' screen areas.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/device3d/device3d.h"

namespace dev = plat::dev3d;

namespace {

struct Tri {
  float x[3], y[3], u[3], v[3];
};

// A scene: many small triangles, or a few large ones, in a fixed pattern.
std::vector<Tri> scene(bool small) {
  std::vector<Tri> tris;
  if (small) {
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

double pixels(const std::vector<Tri>& tris) {
  double a = 0;
  for (const Tri& t : tris)
    a += std::fabs((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0])) * 0.5;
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

void Device(benchmark::State& state) {
  const bool small = state.range(0) != 0;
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
  dev::set_state(dev::kTexture, tex);
  dev::set_state(dev::kTexBlend, dev::kModulateAlpha);
  dev::set_state(dev::kCullMode, dev::kCullNone);
  dev::set_state(dev::kZEnable, 1);
  dev::set_state(dev::kZWrite, 1);
  dev::set_state(dev::kZFunc, dev::kLessEqual);
  dev::set_state(dev::kBlendEnable, 1);
  dev::set_state(dev::kSrcBlend, dev::kBlendSrcAlpha);
  dev::set_state(dev::kDstBlend, dev::kBlendInvSrcAlpha);
  dev::set_state(dev::kPerspective, static_cast<std::uint32_t>(state.range(1)));
  const auto tris = scene(small);
  std::vector<dev::TLVertex> v;
  for (const Tri& t : tris)
    for (int k = 0; k < 3; k++) v.push_back({t.x[k], t.y[k], 0.5f, 1.0f, 0xC0FFFFFFu, 0, t.u[k], t.v[k]});
  dev::begin_scene();
  for (auto _ : state) {
    dev::depth_fill(0xFFFF);
    dev::draw_triangles(v.data(), static_cast<int>(v.size()));
  }
  dev::end_scene();
  state.counters["Mpixel/s"] =
      benchmark::Counter(pixels(tris) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["Mtri/s"] = benchmark::Counter(static_cast<double>(tris.size()) *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  dev::test_reset();
}
BENCHMARK(Device)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"small", "perspective"});

void Sdl2Software(benchmark::State& state) {
  const bool small = state.range(0) != 0;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) {
    state.SkipWithError("no SDL2 software renderer");
    return;
  }
  auto px = texels();
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 64, 64, 16, 128, SDL_PIXELFORMAT_ARGB1555);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, image);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  const auto tris = scene(small);
  std::vector<SDL_Vertex> v;
  for (const Tri& t : tris)
    for (int k = 0; k < 3; k++)
      v.push_back(SDL_Vertex{{t.x[k], t.y[k]}, {255, 255, 255, 0xC0}, {t.u[k], t.v[k]}});
  for (auto _ : state) {
    SDL_RenderGeometry(renderer, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    SDL_RenderFlush(renderer);
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(pixels(tris) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["Mtri/s"] = benchmark::Counter(static_cast<double>(tris.size()) *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(image);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(Sdl2Software)->Arg(1)->Arg(0)->ArgName("small");

}  // namespace
