// The game heap against the C library's malloc/free on a mix of sizes like
// the game's: mostly small records (16-200 bytes) and some buffers of
// 4-64 KB, with a standing set of live blocks freed in random order. The
// game heap's random churn also prints its time as a multiple of malloc's
// (measured in the same run) and the largest free block left after it.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <cstdlib>
#include <random>
#include <vector>

#include "core/gmem.h"

namespace {

constexpr int kLive = 2000;
constexpr int kOps = 1 << 16;

struct Script {
  std::vector<std::size_t> sizes;   // size of the block allocated at each step
  std::vector<int> victims;         // which live slot is freed first
  Script() {
    std::mt19937 rng(99);
    for (int i = 0; i < kOps + kLive; i++) {
      const bool big = rng() % 100 < 8;
      sizes.push_back(big ? 4096 + rng() % (60 * 1024) : 16 + rng() % 185);
      victims.push_back(static_cast<int>(rng() % kLive));
    }
  }
};

const Script& script() {
  static Script s;
  return s;
}

template <typename Alloc, typename Free>
void churn(std::vector<void*>& live, Alloc alloc, Free release) {
  const Script& s = script();
  for (int i = 0; i < kOps; i++) {
    void*& slot = live[s.victims[i]];
    release(slot);
    slot = alloc(s.sizes[kLive + i]);
    benchmark::DoNotOptimize(slot);
  }
}

// Seconds for one churn of malloc/free, the best of a few, for the ratio.
double mallocchurn() {
  static double best = 0;
  if (best > 0) return best;
  const Script& s = script();
  std::vector<void*> live(kLive);
  for (int i = 0; i < kLive; i++) live[i] = std::malloc(s.sizes[i]);
  auto m = [](std::size_t n) { return std::malloc(n); };
  auto f = [](void* p) { std::free(p); };
  for (int r = 0; r < 20; r++) {
    const double t0 = threadseconds();
    churn(live, m, f);
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
  }
  for (void* p : live) std::free(p);
  return best;
}

// `first` runs after the first churn (so that what it sees does not depend
// on how many churns the benchmark runs), `after` with the best churn's
// seconds.
template <typename Alloc, typename Free, typename First, typename After>
void run(benchmark::State& state, Alloc alloc, Free release, First first, After after) {
  const Script& s = script();
  std::vector<void*> live(kLive);
  for (int i = 0; i < kLive; i++) live[i] = alloc(s.sizes[i]);
  double best = 0;
  bool once = false;
  for (auto _ : state) {
    const double t0 = threadseconds();
    churn(live, alloc, release);
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
    if (!once) first();
    once = true;
  }
  after(best);
  for (void* p : live) release(p);
  state.SetItemsProcessed(state.iterations() * kOps);
}

// A mode's life: its records are allocated as it starts and freed, newest
// first, as it ends.
template <typename Alloc, typename Free>
void cycle(benchmark::State& state, Alloc alloc, Free release) {
  const Script& s = script();
  std::vector<void*> live(kLive);
  for (auto _ : state) {
    for (int i = 0; i < kLive; i++) live[i] = alloc(s.sizes[i]);
    for (int i = kLive; i-- > 0;) release(live[i]);
  }
  state.SetItemsProcessed(state.iterations() * kLive);
}

void* gameheap_alloc(std::size_t n) { return GMEM_alloc(0, n); }
void gameheap_free(void* p) { GMEM_free(0, p); }

struct GameHeap {
  GameHeap() {
    desc = gmemheap0;
    desc.size = GMEM_LARGEHEAP;
    GMEM_init(&desc);
  }
  ~GameHeap() { GMEM_shutdown(); }
  HeapDesc desc;
};

void BM_GameHeap_RandomChurn(benchmark::State& state) {
  GameHeap heap;
  const double m = mallocchurn();
  double largest = 0;
  run(
      state, gameheap_alloc, gameheap_free, [&] { largest = static_cast<double>(GMEM_largestfree(0)); },
      [&](double best) {
        state.counters["x_malloc"] = best / m;
        state.counters["largestfree"] = largest;
      });
}

void BM_Malloc_RandomChurn(benchmark::State& state) {
  run(
      state, [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }, [] {}, [](double) {});
}

void BM_GameHeap_ModeCycle(benchmark::State& state) {
  GameHeap heap;
  cycle(state, gameheap_alloc, gameheap_free);
}

void BM_Malloc_ModeCycle(benchmark::State& state) {
  cycle(state, [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

BENCHMARK(BM_GameHeap_RandomChurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Malloc_RandomChurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameHeap_ModeCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Malloc_ModeCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
