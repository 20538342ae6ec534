#include "core/gmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/crash.h"
#include "core/fatal.h"

namespace {

// Heap 0 over a buffer of the test's own, with the 4-byte alignment (and so
// 4-byte headers) of a 32-bit build, so that block sizes can be checked
// against hand-worked numbers.
class SmallHeap : public ::testing::Test {
 protected:
  static constexpr int kDescriptors = 256;
  static constexpr std::size_t kData = 4096;

  void SetUp() override {
    buffer_.assign(32 * (kDescriptors + 2) + kData + 64, 0);
    auto start = reinterpret_cast<std::uintptr_t>(buffer_.data());
    start = (start + 15) & ~std::uintptr_t{15};
    desc_ = HeapDesc{reinterpret_cast<void*>(start), start + 32 * (kDescriptors + 2) + kData,
                     kDescriptors, 4};
    GMEM_init(&desc_);
    ASSERT_EQ(GMEM_headersize(0), 4u);
    ASSERT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 4);
  }
  void TearDown() override {
    std::string why;
    EXPECT_TRUE(GMEM_verify(0, &why)) << why;
    GMEM_shutdown();
  }

  void* alloc(std::size_t n) {
    void* p = GMEM_alloc(0, n);
    EXPECT_NE(p, GMEM_FAILED);
    return p;
  }
  void check() {
    std::string why;
    ASSERT_TRUE(GMEM_verify(0, &why)) << why;
  }

  std::vector<std::uint8_t> buffer_;
  HeapDesc desc_{};
};

auto* at(void* p, std::ptrdiff_t d) { return static_cast<std::uint8_t*>(p) + d; }

TEST_F(SmallHeap, ExactFitTakesTheBlockWithoutSplitting) {
  void* a = alloc(96);  // 100 bytes with the header
  void* sep = alloc(12);
  GMEM_free(0, a);
  check();
  EXPECT_EQ(GMEM_alloc(0, 96), a);
  check();
  (void)sep;
}

TEST_F(SmallHeap, FourBytesLessLeavesAHeaderOnlyFreeBlock) {
  void* a = alloc(96);
  alloc(12);
  GMEM_free(0, a);
  EXPECT_EQ(GMEM_alloc(0, 92), a);  // 96 bytes of the 100
  check();
  // The 4-byte block left over is what a request of 0 bytes fits exactly.
  EXPECT_EQ(GMEM_alloc(0, 0), at(a, 96));
  check();
}

TEST_F(SmallHeap, FitWalksTheRightSpineNotTheWholeTree) {
  void* a = alloc(96);  // will be the free 100-byte block
  alloc(12);
  void* c = alloc(56);  // the free 60-byte block
  alloc(12);
  void* rest = alloc(static_cast<std::size_t>(GMEM_largestfree(0)));
  GMEM_free(0, c);
  GMEM_free(0, a);  // splayed last: 100 is the root, 60 its left child
  check();
  // 52 bytes fit in the 60 block, but the walk stops at the root's 100.
  EXPECT_EQ(GMEM_alloc(0, 48), a);
  check();
  (void)rest;
}

TEST_F(SmallHeap, FreeingNeighboursMergesThemAtOnce) {
  void* x = alloc(100);
  void* y = alloc(200);
  void* z = alloc(300);
  void* w = alloc(static_cast<std::size_t>(GMEM_largestfree(0)));
  ASSERT_EQ(GMEM_largestfree(0), -4) << "nothing free";
  GMEM_free(0, x);
  GMEM_free(0, z);
  check();
  EXPECT_EQ(GMEM_largestfree(0), 304 - 4);
  GMEM_free(0, y);
  check();
  EXPECT_EQ(GMEM_largestfree(0), 104 + 204 + 304 - 4) << "one block over all three";
  EXPECT_EQ(GMEM_alloc(0, 104 + 204 + 304 - 4), x);
  (void)w;
}

TEST_F(SmallHeap, ExhaustionFailsAndLeavesTheHeapUsable) {
  std::vector<void*> blocks;
  for (;;) {
    void* p = GMEM_alloc(0, 200);
    if (p == GMEM_FAILED) break;
    blocks.push_back(p);
  }
  EXPECT_EQ(blocks.size(), kData / 204);
  check();
  EXPECT_EQ(GMEM_alloc(0, 4096), GMEM_FAILED);
  GMEM_free(0, blocks[3]);
  EXPECT_EQ(GMEM_alloc(0, 200), blocks[3]);
  for (void* p : blocks) GMEM_free(0, p);
  check();
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 4);
}

TEST_F(SmallHeap, SizesThatWouldWrapWithTheHeaderFail) {
  for (std::size_t size : {std::size_t{0xFFFFFFFF}, std::size_t{0xFFFFFFFC}, std::size_t{0xFFFFFFFD},
                           SIZE_MAX, SIZE_MAX - 3}) {
    EXPECT_EQ(GMEM_alloc(0, size), GMEM_FAILED) << size;
  }
  check();
}

TEST_F(SmallHeap, OtherHeapIndicesDoNothing) {
  EXPECT_EQ(GMEM_alloc(1, 16), GMEM_FAILED);
  EXPECT_EQ(GMEM_alloc(-1, 16), GMEM_FAILED);
  void* p = alloc(16);
  GMEM_free(1, p);  // ignored
  check();
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 20 - 4);
}

TEST_F(SmallHeap, RunningOutOfDescriptorsServesWholeBlocks) {
  // Every block needs a descriptor; with all taken, a request is served
  // from a free block whole instead of being split.
  std::vector<void*> blocks;
  for (int i = 0; i < kDescriptors - 1; i++) blocks.push_back(alloc(8));
  void* last = alloc(8);  // takes the remaining tail whole
  check();
  EXPECT_EQ(GMEM_largestfree(0), -4);
  GMEM_free(0, last);
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 12 * (kDescriptors - 1) - 4);
  (void)blocks;
}

TEST_F(SmallHeap, ShrinkFreesTheTailAndMergesIt) {
  void* a = alloc(400);
  void* b = alloc(100);
  GMEM_free(0, b);  // free space right after a
  const std::int64_t before = GMEM_largestfree(0);
  GMEM_shrink(0, a, 100);
  check();
  EXPECT_EQ(GMEM_largestfree(0), before + 300) << "the cut-off tail merged with the free block after";
  GMEM_shrink(0, a, 100);  // same size: nothing happens
  check();
}

TEST_F(SmallHeap, BadFreesAreRefused) {
  void* a = alloc(40);
  GMEM_free(0, a);
  GMEM_free(0, a);  // twice: refused
  int local = 0;
  GMEM_free(0, &local);
  GMEM_free(0, at(a, 4));
  GMEM_free(0, nullptr);
  check();
}

TEST_F(SmallHeap, PoolsHandOutItemsFromTheEndAndReuseTheLastFreed) {
  MemPool* pool = GMEM_createpool(0, 4, 10);  // items of 12 bytes
  ASSERT_NE(pool, nullptr);
  std::vector<std::uint8_t*> items;
  for (int i = 0; i < 4; i++) items.push_back(static_cast<std::uint8_t*>(GMEM_poolalloc(pool)));
  for (int i = 0; i < 3; i++) EXPECT_EQ(items[i] - items[i + 1], 12) << "items n-1, n-2, ... 0";
  EXPECT_EQ(GMEM_poolalloc(pool), nullptr) << "empty pool";
  GMEM_poolfree(pool, items[2]);
  EXPECT_EQ(GMEM_poolalloc(pool), items[2]);
  GMEM_poolfree(pool, items[0]);
  GMEM_poolfree(pool, items[0] + 1);  // not an item: refused
  EXPECT_EQ(GMEM_poolfreecount(pool), 1);
  GMEM_destroypool(pool);
  check();
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 4);
}

TEST_F(SmallHeap, DeferredFreeLandsAtTheSecondFrameEnd) {
  void* x = alloc(100);
  void* rest = alloc(static_cast<std::size_t>(GMEM_largestfree(0)));
  GMEM_deferfree(0, x);
  EXPECT_EQ(GMEM_largestfree(0), -4);
  GMEM_framefree();
  EXPECT_EQ(GMEM_largestfree(0), -4) << "still held through the frame that queued it";
  GMEM_framefree();
  EXPECT_EQ(GMEM_largestfree(0), 100);
  GMEM_deferfree(0, rest);
  GMEM_flushdeferred();
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 4);
}

TEST_F(SmallHeap, AFullDeferBankKeepsTheBlock) {
  std::vector<void*> blocks;
  for (int i = 0; i < GMEM_DEFERBANK + 1; i++) blocks.push_back(alloc(4));
  for (void* p : blocks) GMEM_deferfree(0, p);
  GMEM_flushdeferred();
  check();
  // The 129th stayed allocated rather than being freed under a frame.
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 8 * (GMEM_DEFERBANK + 1) - 4);
}

TEST_F(SmallHeap, RegistersAndRemovesItsCleanup) {
  std::uint32_t keys[8];
  const int n = listcleanups(keys, 8);
  ASSERT_GE(n, 1);
  EXPECT_EQ(keys[0], CLEANUP_MEMORY);
}

TEST_F(SmallHeap, RandomRunAgainstAModel) {
  std::mt19937 rng(1234);
  std::map<std::uint8_t*, std::pair<std::size_t, std::uint8_t>> live;  // block -> size, fill byte
  for (int step = 0; step < 4000; step++) {
    const bool doalloc = live.empty() || rng() % 100 < 55;
    if (doalloc) {
      const std::size_t size = rng() % 10 == 0 ? 200 + rng() % 600 : rng() % 120;
      auto* p = static_cast<std::uint8_t*>(GMEM_alloc(0, size));
      if (p == GMEM_FAILED) {
        ASSERT_LT(GMEM_largestfree(0), static_cast<std::int64_t>(size));
        continue;
      }
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
      const auto fill = static_cast<std::uint8_t>(rng());
      std::memset(p, fill, size);
      live[p] = {size, fill};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      for (std::size_t i = 0; i < it->second.first; i++)
        ASSERT_EQ(it->first[i], it->second.second) << "block overwritten";
      GMEM_free(0, it->first);
      live.erase(it);
    }
    if (step % 50 == 0) check();
  }
  for (auto& [p, info] : live) GMEM_free(0, p);
  check();
  EXPECT_EQ(GMEM_largestfree(0), static_cast<std::int64_t>(kData) - 4);
}

TEST(GameHeap, ReturnsMemoryAlignedForAnyRecord) {
  HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  ASSERT_EQ(GMEM_headersize(0), alignof(std::max_align_t));
  for (std::size_t size : {1, 3, 16, 17, 100, 4095, 65536}) {
    void* p = GMEM_alloc(0, size);
    ASSERT_NE(p, GMEM_FAILED);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
  }
  std::string why;
  EXPECT_TRUE(GMEM_verify(0, &why)) << why;
  EXPECT_EQ(desc.base, nullptr) << "the description keeps its {0, size} form";
  EXPECT_EQ(desc.size, GMEM_SMALLHEAP);
  GMEM_shutdown();
  EXPECT_EQ(GMEM_alloc(0, 16), GMEM_FAILED) << "no heap after shutdown";
}

TEST(GameHeap, NoMemoryForTheHeapIsFatal) {
  std::string text;
  auto old = FATAL_sethandler([&](std::string_view t) { text = std::string(t); });
  HeapDesc desc{nullptr, std::uintptr_t{1} << 40, 8192, 16};
  GMEM_init(&desc);
  FATAL_sethandler(std::move(old));
  EXPECT_EQ(text, "Couldn't allocate game memory!\n");
  EXPECT_EQ(GMEM_alloc(0, 16), GMEM_FAILED);
  GMEM_shutdown();
}

}  // namespace

// A long churn of small records and large buffers, with exhaustion now and
// then, over a heap of 16-byte headers: every block comes from exactly the
// place the heap gave it when the value below was taken, so that any change
// to the heap's inner loops keeps the fit order, the splits and the merges.
TEST(GameHeap, ALongChurnTakesTheSameBlocksAsBefore) {
  std::vector<std::uint8_t> buf(4u << 20);
  const auto start = (reinterpret_cast<std::uintptr_t>(buf.data()) + 15) & ~std::uintptr_t{15};
  HeapDesc d{reinterpret_cast<void*>(start), start + (4u << 20) - 64, 2048, 16};
  GMEM_init(&d);
  std::mt19937 rng(7);
  std::vector<void*> live(600, nullptr);
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < 200000; i++) {
    void*& slot = live[rng() % live.size()];
    if (slot) GMEM_free(0, slot);
    const std::size_t n = rng() % 100 < 8 ? 2000 + rng() % 30000 : 8 + rng() % 200;
    slot = GMEM_alloc(0, n);
    const std::uint64_t off =
        slot == GMEM_FAILED ? 0xFFFFFFFFull : static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(slot) - start);
    if (slot == GMEM_FAILED) slot = nullptr;
    h = (h ^ off) * 1099511628211ull;
    if (i % 997 == 0) h = (h ^ static_cast<std::uint64_t>(GMEM_largestfree(0))) * 1099511628211ull;
  }
  EXPECT_EQ(h, 0x8c90139f90788249ull);
  EXPECT_EQ(GMEM_largestfree(0), 1766672);
  std::string why;
  EXPECT_TRUE(GMEM_verify(0, &why)) << why;
  GMEM_shutdown();
}

namespace {

// Placements of a seeded run, folded into one value: each block's offset
// from the heap's start (or the failure), and now and then the largest free
// block, so that a heap that picks any other block, or splits or merges
// otherwise, gives another value.
struct PlacementLog {
  std::uintptr_t start;
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void block(void* p) {
    add(p == GMEM_FAILED ? 0xFFFFFFFFull : static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p) - start));
  }
};

// The benchmark's churn: a standing set of 2000 blocks, mostly small
// records and some 4-64 KB buffers, one freed at random and one allocated
// in its place, over the game heap's full size and descriptor count.
void benchchurn(PlacementLog& log) {
  constexpr int kLive = 2000, kOps = 1 << 16;
  std::mt19937 rng(99);
  std::vector<std::size_t> sizes;
  std::vector<int> victims;
  for (int i = 0; i < kOps + kLive; i++) {
    const bool big = rng() % 100 < 8;
    sizes.push_back(big ? 4096 + rng() % (60 * 1024) : 16 + rng() % 185);
    victims.push_back(static_cast<int>(rng() % kLive));
  }
  std::vector<void*> live(kLive);
  for (int i = 0; i < kLive; i++) log.block(live[i] = GMEM_alloc(0, sizes[i]));
  for (int r = 0; r < 2; r++)
    for (int i = 0; i < kOps; i++) {
      void*& slot = live[victims[i]];
      GMEM_free(0, slot);
      log.block(slot = GMEM_alloc(0, sizes[kLive + i]));
      if (i % 1000 == 0) log.add(static_cast<std::uint64_t>(GMEM_largestfree(0)));
    }
}

// The steps of the randomised run against a model, over a 4-byte-header
// heap of 256 descriptors and 4096 bytes: allocations until it runs out,
// frees of blocks chosen by their order in memory.
void modelrun(PlacementLog& log) {
  std::mt19937 rng(1234);
  std::map<std::uint8_t*, std::size_t> live;
  for (int step = 0; step < 4000; step++) {
    if (live.empty() || rng() % 100 < 55) {
      const std::size_t size = rng() % 10 == 0 ? 200 + rng() % 600 : rng() % 120;
      auto* p = static_cast<std::uint8_t*>(GMEM_alloc(0, size));
      log.block(p);
      if (p == GMEM_FAILED) continue;
      rng();  // the model's fill byte
      live[p] = size;
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      GMEM_free(0, it->first);
      live.erase(it);
    }
    log.add(static_cast<std::uint64_t>(GMEM_largestfree(0)));
  }
}

// Shrinks beside frees and allocations over a heap of few descriptors: a
// split now and then finds no descriptor (the whole block is served, a
// shrunk block keeps its tail), and the tails that shrinks free merge with
// the free blocks after them.
void gmemshrinkrun(PlacementLog& log) {
  std::mt19937 rng(4242);
  std::vector<std::pair<void*, std::size_t>> live;
  for (int step = 0; step < 20000; step++) {
    const unsigned op = rng() % 100;
    if (live.empty() || op < 40) {
      const std::size_t size = rng() % 8 == 0 ? 1000 + rng() % 3000 : 1 + rng() % 300;
      void* p = GMEM_alloc(0, size);
      log.block(p);
      if (p != GMEM_FAILED) live.push_back({p, size});
    } else if (op < 60) {
      auto& [p, size] = live[rng() % live.size()];
      size = size * (rng() % 4) / 4;
      GMEM_shrink(0, p, size);
    } else {
      const std::size_t i = rng() % live.size();
      GMEM_free(0, live[i].first);
      live[i] = live.back();
      live.pop_back();
    }
    log.add(static_cast<std::uint64_t>(GMEM_largestfree(0)));
  }
}

struct PlacementCase {
  const char* name;
  std::size_t data;  // bytes after the descriptors
  std::uint16_t descriptors, alignment;
  void (*run)(PlacementLog&);
  std::uint64_t expect;
  std::int64_t largest;  // the largest free block at the end
};

class Placements : public ::testing::TestWithParam<PlacementCase> {};

// The values were taken from the heap before its inner loops were last
// reworked (the shrink case's from the heap before its splay steps ran on
// the comparisons' flags, which placed every block as the others hold);
// they must never change.
TEST_P(Placements, AreTheOnesTheHeapAlwaysChose) {
  const PlacementCase& c = GetParam();
  const std::size_t front = 32u * (c.descriptors + 2u);
  std::vector<std::uint8_t> buf(front + c.data + 64);
  const auto start = (reinterpret_cast<std::uintptr_t>(buf.data()) + 15) & ~std::uintptr_t{15};
  HeapDesc d{reinterpret_cast<void*>(start), start + front + c.data, c.descriptors, c.alignment};
  GMEM_init(&d);
  PlacementLog log{start};
  c.run(log);
  EXPECT_EQ(log.h, c.expect) << std::hex << log.h;
  EXPECT_EQ(GMEM_largestfree(0), c.largest);
  std::string why;
  EXPECT_TRUE(GMEM_verify(0, &why)) << why;
  GMEM_shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    GameHeap, Placements,
    ::testing::Values(PlacementCase{"BenchChurn", GMEM_LARGEHEAP - 32u * 8194u, 8192, 16, benchchurn, 0x9b3760786295943ull, 13189344},
                      PlacementCase{"ModelRun", 4096, 256, 4, modelrun, 0x98927dc46eb824e7ull, 572},
                      PlacementCase{"ShrinkFewDescriptors", 65536, 64, 16, gmemshrinkrun, 0xfbf9ffb5afe2165ull, 2032}),
    [](const ::testing::TestParamInfo<PlacementCase>& i) { return std::string(i.param.name); });

}  // namespace
