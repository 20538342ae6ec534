/*
 * Exercises an allocator that hands out stretches of a one-dimensional span, kept as a list of
 * used and free blocks in address order. Each case initialises the fixture's one shared set with a
 * size and an alignment, allocates and frees, then compares the whole block list with the expected
 * layout. An allocation yields its start offset or -1, so the expected offsets also pin down
 * first-fit placement.
 */
#include "render/textures/range.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../images/image_fixture.h"

namespace {

class RangeTest : public GameHeapTest {
 protected:
  void TearDown() override {
    RANGE_destroy(&set_);
    GameHeapTest::TearDown();
  }
  // The blocks as {start, size} with free ones negative-sized, for compact
  // comparisons; also checks that they tile the span.
  std::vector<std::pair<std::uint32_t, long>> blocks() {
    std::vector<std::pair<std::uint32_t, long>> out;
    // Kept in 64 bits so that start plus size cannot wrap.
    std::uint64_t next = 0;
    for (ListNode* n = LIST_first(&set_.blocks); n; n = LIST_next(n)) {
      // The cast holds only while the list node sits at the very beginning of RangeBlock.
      auto* b = reinterpret_cast<RangeBlock*>(n);
      EXPECT_EQ(b->start, next) << "blocks leave a gap or overlap";
      next = static_cast<std::uint64_t>(b->start) + b->size;
      // The size is made signed before it is negated; negating the unsigned value would wrap
      // instead.
      out.emplace_back(b->start, (b->flags & RANGE_FREE) ? -static_cast<long>(b->size) : static_cast<long>(b->size));
    }
    EXPECT_EQ(next, set_.size);
    return out;
  }
  RangeSet set_{};
};

using Blocks = std::vector<std::pair<std::uint32_t, long>>;

TEST_F(RangeTest, FillsTheSpanThenRefusesAndReusesFreedSpace) {
  RANGE_init(&set_, 256, 1);
  EXPECT_EQ(RANGE_alloc(&set_, 16), 0);
  EXPECT_EQ(RANGE_alloc(&set_, 240), 16);
  EXPECT_EQ(RANGE_alloc(&set_, 1), -1);
  EXPECT_EQ(RANGE_largestfree(&set_), 0u);
  EXPECT_EQ(RANGE_free(&set_, 0), 1);
  EXPECT_EQ(RANGE_alloc(&set_, 8), 0);
  // The freed 16 units are split: 8 are used again from offset 0 and 8 stay free.
  EXPECT_EQ(blocks(), (Blocks{{0, 8}, {8, -8}, {16, 240}}));
  EXPECT_EQ(RANGE_alloc(&set_, 9), -1) << "first fit needs one block large enough";
  EXPECT_EQ(RANGE_freebetween(&set_, 0, 255), 8u);
  // Both ends are inclusive, so 10 to 12 counts 3 units of the free block at 8 to 15.
  EXPECT_EQ(RANGE_freebetween(&set_, 10, 12), 3u);
}

TEST_F(RangeTest, SizesAreRoundedToTheAlignment) {
  RANGE_init(&set_, 64, 8);
  EXPECT_EQ(RANGE_alloc(&set_, 5), 0);
  EXPECT_EQ(RANGE_alloc(&set_, 1), 8);
  EXPECT_EQ(blocks(), (Blocks{{0, 8}, {8, 8}, {16, -48}}));
  EXPECT_EQ(RANGE_alloc(&set_, 0), -1);
}

TEST_F(RangeTest, FreeingMergesWithBothNeighbours) {
  RANGE_init(&set_, 100, 1);
  ASSERT_EQ(RANGE_alloc(&set_, 10), 0);
  ASSERT_EQ(RANGE_alloc(&set_, 20), 10);
  ASSERT_EQ(RANGE_alloc(&set_, 30), 30);
  EXPECT_EQ(RANGE_free(&set_, 0), 1);
  EXPECT_EQ(RANGE_free(&set_, 30), 1);
  // The block at 30 joins the free tail, 30 + 40 = 70, while the used block at 10 keeps offset 0
  // apart.
  EXPECT_EQ(blocks(), (Blocks{{0, -10}, {10, 20}, {30, -70}}));
  EXPECT_EQ(RANGE_free(&set_, 10), 1);
  EXPECT_EQ(blocks(), (Blocks{{0, -100}}));
  EXPECT_EQ(RANGE_largestfree(&set_), 100u);
}

TEST_F(RangeTest, FreeOnlyAtABlockStart) {
  RANGE_init(&set_, 64, 1);
  ASSERT_EQ(RANGE_alloc(&set_, 16), 0);
  EXPECT_EQ(RANGE_free(&set_, 4), 0) << "inside a block but not its start";
  EXPECT_EQ(RANGE_free(&set_, 1000), 0);
  EXPECT_EQ(blocks(), (Blocks{{0, 16}, {16, -48}}));
  // The lookup finds free blocks as well as used ones, but only by their exact start.
  EXPECT_EQ(RANGE_find(&set_, 16)->size, 48u);
  EXPECT_EQ(RANGE_find(&set_, 3), nullptr);
}

TEST_F(RangeTest, BoundarySplitsFreeSpaceAndStopsMerging) {
  constexpr std::uint32_t MB = 1024 * 1024;
  RANGE_init(&set_, 4 * MB, 8);
  RANGE_setboundary(&set_, 2 * MB);
  EXPECT_EQ(blocks(), (Blocks{{0, -2 * static_cast<long>(MB)}, {2 * MB, -2 * static_cast<long>(MB)}}));
  // 4 MB are free in total, yet no single block may cross the line.
  EXPECT_EQ(RANGE_alloc(&set_, 3 * MB), -1);
  // Two blocks that meet at the 2 MB line stay apart once freed.
  ASSERT_EQ(RANGE_alloc(&set_, 2 * MB - 1024), 0);
  ASSERT_EQ(RANGE_alloc(&set_, 1024), 2 * MB - 1024);
  ASSERT_EQ(RANGE_alloc(&set_, 1024), 2 * MB);
  EXPECT_EQ(RANGE_free(&set_, 2 * MB - 1024), 1);
  EXPECT_EQ(RANGE_free(&set_, 2 * MB), 1);
  // The block freed at 2 MB merges with the space after it, but not with the 1024 free units
  // before the line.
  EXPECT_EQ(blocks(), (Blocks{{0, 2 * MB - 1024}, {2 * MB - 1024, -1024}, {2 * MB, -2 * static_cast<long>(MB)}}));
  EXPECT_EQ(RANGE_largestfree(&set_), 2 * MB);
}

TEST_F(RangeTest, BoundaryCutsAFreeBlockAtEveryLineButLeavesUsedOnes) {
  RANGE_init(&set_, 100, 1);
  ASSERT_EQ(RANGE_alloc(&set_, 15), 0);
  RANGE_setboundary(&set_, 10);
  // The used block 0 to 14 stays whole across the line at 10; the free rest is first cut at 20,
  // leaving 15 to 19.
  EXPECT_EQ(blocks(), (Blocks{{0, 15}, {15, -5}, {20, -10}, {30, -10}, {40, -10}, {50, -10}, {60, -10},
                              {70, -10}, {80, -10}, {90, -10}}));
  RANGE_setboundary(&set_, 0);
  EXPECT_TRUE(said("BOUNDARY OF 0"));
}

TEST_F(RangeTest, MissingSetAndExhaustion) {
  EXPECT_EQ(RANGE_alloc(nullptr, 4), -1);
  EXPECT_EQ(RANGE_free(nullptr, 0), -1);
  EXPECT_EQ(RANGE_largestfree(nullptr), 0u);
  EXPECT_EQ(RANGE_freebetween(nullptr, 0, 10), 0u);
  EXPECT_EQ(RANGE_newblock(nullptr), nullptr);
  EXPECT_EQ(RANGE_find(nullptr, 0), nullptr);

  RANGE_init(&set_, 16, 1);
  for (int i = 0; i < 16; i++) ASSERT_EQ(RANGE_alloc(&set_, 1), i);
  EXPECT_EQ(RANGE_alloc(&set_, 1), -1);
  // Freeing every other unit leaves used neighbours between the holes, so nothing merges.
  for (int i = 0; i < 16; i += 2) ASSERT_EQ(RANGE_free(&set_, static_cast<std::uint32_t>(i)), 1);
  EXPECT_EQ(RANGE_freebetween(&set_, 0, 15), 8u);
  EXPECT_EQ(RANGE_alloc(&set_, 2), -1) << "free space is scattered";
  EXPECT_EQ(RANGE_alloc(&set_, 1), 0);
}

TEST_F(RangeTest, DestroyFreesEveryBlockAndTheSetCanStartAgain) {
  RANGE_init(&set_, 32, 1);
  ASSERT_EQ(RANGE_alloc(&set_, 4), 0);
  ASSERT_EQ(RANGE_alloc(&set_, 4), 4);
  RANGE_destroy(&set_);
  EXPECT_EQ(LIST_first(&set_.blocks), nullptr);
  EXPECT_EQ(RANGE_alloc(&set_, 1), -1);
  RANGE_init(&set_, 32, 1);
  EXPECT_EQ(RANGE_alloc(&set_, 32), 0);
}

}  // namespace
