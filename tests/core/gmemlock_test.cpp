// The game heap's lock: threads that churn the heap at once never get
// overlapping blocks and leave it whole (the contended path, and entries
// made again from inside the heap by deferred frees); under the virtual
// clock threads still take their turns, so a run places every block as the
// same run did before.
#include "core/gmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr std::size_t kGmemLockData = 1u << 20;
constexpr std::uint16_t kGmemLockDescriptors = 1024;

// Heap 0 over a buffer of the test's own.
struct GmemLockHeap {
  std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(32u * (kGmemLockDescriptors + 2u) + kGmemLockData + 64);
  std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(buf.data()) + 15) & ~std::uintptr_t{15};
  HeapDesc desc{reinterpret_cast<void*>(start), start + 32u * (kGmemLockDescriptors + 2u) + kGmemLockData,
                kGmemLockDescriptors, 16};
  GmemLockHeap() { GMEM_init(&desc); }
  ~GmemLockHeap() { GMEM_shutdown(); }
};

// One thread's churn: blocks filled with the thread's own byte and checked
// before they are freed, so that a block handed to two threads at once
// shows. Every fourth free goes through the deferred banks and, now and
// then, a frame end flushes them (the heap entered again while held).
// Returns the blocks found spoilt.
int gmemlockchurn(unsigned seed, std::uint8_t mark, int steps, std::vector<std::uint64_t>* offsets,
                  std::uintptr_t start) {
  std::mt19937 rng(seed);
  struct Live {
    std::uint8_t* p = nullptr;
    std::size_t n = 0;
  };
  std::vector<Live> live(40);
  int spoilt = 0;
  auto release = [&](Live& l, bool defer) {
    for (std::size_t k = 0; k < l.n; k++) spoilt += l.p[k] != mark;
    if (defer) {
      std::memset(l.p, 0, l.n);  // no longer ours to check
      GMEM_deferfree(0, l.p);
    } else {
      GMEM_free(0, l.p);
    }
    l = Live{};
  };
  for (int i = 0; i < steps; i++) {
    Live& l = live[rng() % live.size()];
    if (l.p) release(l, rng() % 4 == 0);
    const std::size_t n = rng() % 16 == 0 ? 1000 + rng() % 4000 : 1 + rng() % 200;
    void* p = GMEM_alloc(0, n);
    if (offsets) offsets->push_back(p == GMEM_FAILED ? 0xFFFFFFFFu : reinterpret_cast<std::uintptr_t>(p) - start);
    if (p != GMEM_FAILED) {
      l = Live{static_cast<std::uint8_t*>(p), n};
      std::memset(l.p, mark, n);
    }
    if (i % 50 == 0) GMEM_framefree();
    if (offsets && i % 7 == 0) plat::yield();
  }
  for (Live& l : live)
    if (l.p) release(l, false);
  return spoilt;
}

TEST(GameHeapLock, ThreadsChurningAtOnceGetBlocksOfTheirOwn) {
  GmemLockHeap heap;
  const std::int64_t whole = GMEM_largestfree(0);
  constexpr int kThreads = 4;
  std::vector<plat::Thread> threads(kThreads);
  std::vector<int> spoilt(kThreads, -1);
  for (int t = 0; t < kThreads; t++)
    ASSERT_TRUE(threads[t].start([t, &spoilt] {
      spoilt[t] = gmemlockchurn(100u + t, static_cast<std::uint8_t>(0xA0 + t), 20000, nullptr, 0);
    }));
  for (plat::Thread& t : threads) t.join();
  for (int t = 0; t < kThreads; t++) EXPECT_EQ(spoilt[t], 0) << "thread " << t;
  GMEM_flushdeferred();
  std::string why;
  EXPECT_TRUE(GMEM_verify(0, &why)) << why;
  EXPECT_EQ(GMEM_largestfree(0), whole);
}

class GameHeapLockVirtual : public VirtualClockTest {};

// Two threads that hand the turn to each other now and then: the blocks
// each gets are the same in every run.
std::vector<std::uint64_t> gmemlockturns() {
  GmemLockHeap heap;
  std::vector<std::uint64_t> a, b;
  plat::Thread ta, tb;
  EXPECT_TRUE(ta.start([&] { gmemlockchurn(7, 0x5A, 3000, &a, heap.start); }));
  EXPECT_TRUE(tb.start([&] { gmemlockchurn(8, 0xA5, 3000, &b, heap.start); }));
  ta.join();
  tb.join();
  a.insert(a.end(), b.begin(), b.end());
  GMEM_flushdeferred();
  return a;
}

TEST_F(GameHeapLockVirtual, TakingTurnsPlacesBlocksAlike) {
  const std::vector<std::uint64_t> first = gmemlockturns();
  const std::vector<std::uint64_t> second = gmemlockturns();
  ASSERT_EQ(first.size(), 6000u);
  EXPECT_EQ(first, second);
}

}  // namespace
