// The game heap against the C library's malloc/free on a mix of sizes like
// the game's: mostly small records (16-200 bytes) and some buffers of
// 4-64 KB, with a standing set of live blocks freed in random order. The
// game heap's random churn also prints its time as a multiple of malloc's
// and the largest free block left after it. The multiple is the median of
// rounds that each churn both, one right after the other: on a busy machine
// the processor's speed drifts over seconds, and a best run of each taken
// far apart swung the figure by half.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <algorithm>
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
  const Script& s = script();
  std::vector<void*> live(kLive), mlive(kLive);
  for (int i = 0; i < kLive; i++) {
    live[i] = gameheap_alloc(s.sizes[i]);
    mlive[i] = std::malloc(s.sizes[i]);
  }
  auto m = [](std::size_t n) { return std::malloc(n); };
  auto f = [](void* p) { std::free(p); };
  std::vector<double> ratios;
  double largest = 0, best = 0, mbest = 0;
  for (auto _ : state) {
    double t0 = threadseconds();
    churn(live, gameheap_alloc, gameheap_free);
    const double t = threadseconds() - t0;
    if (ratios.empty()) largest = static_cast<double>(GMEM_largestfree(0));
    state.PauseTiming();
    t0 = threadseconds();
    churn(mlive, m, f);
    const double mt = threadseconds() - t0;
    state.ResumeTiming();
    if (best == 0 || t < best) best = t;
    if (mbest == 0 || mt < mbest) mbest = mt;
    if (mt > 0) ratios.push_back(t / mt);
  }
  for (void* p : live) gameheap_free(p);
  for (void* p : mlive) std::free(p);
  state.SetItemsProcessed(state.iterations() * kOps);
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    state.counters["x_malloc"] = ratios[ratios.size() / 2];
  }
  // Nanoseconds of one free and one allocation, each side's best round.
  state.counters["ns_pair"] = best / kOps * 1e9;
  state.counters["ns_pair_malloc"] = mbest / kOps * 1e9;
  state.counters["largestfree"] = largest;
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
