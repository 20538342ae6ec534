// Creating a texture in the texture manager while many are already placed:
// the cost of one create (and the free that takes it back out) with 1,000
// and with 4,000 textures of random sizes standing, and the ratio of the
// two, which stays near 1 when the search for room does not grow with the
// textures already placed.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <algorithm>
#include <random>
#include <vector>

#include "core/gmem.h"
#include "core/hardware.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/textures/texman.h"

namespace {

double g_thousand = 0;  // seconds a create at 1,000 textures, once measured

void TextureCreate(benchmark::State& state) {
  HeapDesc desc = gmemheap0;
  desc.size = GMEM_LARGEHEAP;
  GMEM_init(&desc);
  PIXF_initpalettes();
  renderertype = 3;
  TEX_init(TEX_BUDGET);
  TEX_restore();
  PixelFormat f1555{};
  PIXF_fromname(&f1555, "a1 r5 g5 b5");
  std::mt19937 rng(1999);
  std::uniform_int_distribution<std::uint32_t> side(5, 68);
  std::vector<TexHandle*> live;
  const auto standing = static_cast<int>(state.range(0));
  for (int i = 0; i < standing; i++) live.push_back(TEX_create(side(rng), side(rng), 0, &f1555));
  // Free a tenth of them at random, so that the pages have holes.
  std::shuffle(live.begin(), live.end(), rng);
  for (int i = 0; i < standing / 10; i++) {
    TEX_free(live.back());
    live.pop_back();
  }
  for (int i = 0; i < standing / 10; i++) live.push_back(TEX_create(side(rng), side(rng), 0, &f1555));
  std::vector<std::uint32_t> sizes(4096);
  for (auto& s : sizes) s = side(rng);
  std::size_t k = 0;
  const double t0 = threadseconds();
  for (auto _ : state) {
    TexHandle* h = TEX_create(sizes[k], sizes[(k + 1) & 4095], 0, &f1555);
    k = (k + 2) & 4095;
    benchmark::DoNotOptimize(h);
    TEX_free(h);
  }
  const double each = (threadseconds() - t0) / static_cast<double>(state.iterations());
  state.counters["us/create"] = each * 1e6;
  state.counters["pages"] = TEX_pagecount();
  if (standing == 1000) g_thousand = each;
  if (standing == 4000 && g_thousand > 0) state.counters["x_of_1000"] = each / g_thousand;
  for (TexHandle* h : live) TEX_free(h);
  TEX_shutdown();
  PIXF_freepalettes();
  GMEM_shutdown();
}
BENCHMARK(TextureCreate)->Arg(1000)->Arg(4000)->ArgName("textures");

}  // namespace
