/*
 * Checks an array of pointers that grows by a fixed step and hands out indices that stay valid
 * across growth. Removing an entry leaves a null gap, which the next add fills before the array
 * grows. Null arguments and failed allocations are reported through return values.
 */
#include "render/3d/pointerarray.h"

#include <gtest/gtest.h>

#include "../images/image_fixture.h"

namespace {

using PointerArrayTest = GameHeapTest;

TEST_F(PointerArrayTest, GrowsByItsStepAndReusesEmptiedEntries) {
  PointerArray a{};
  ASSERT_EQ(PARRAY_init(&a, 2), 1);
  int items[5];
  EXPECT_EQ(PARRAY_add(&a, &items[0]), 0);
  // The count is the number of slots, not of pointers held: one add allocates a whole step of 2.
  EXPECT_EQ(a.count, 2u);
  EXPECT_EQ(PARRAY_add(&a, &items[1]), 1);
  EXPECT_EQ(PARRAY_add(&a, &items[2]), 2);
  EXPECT_EQ(a.count, 4u);
  EXPECT_EQ(PARRAY_get(&a, 2), &items[2]) << "old entries are copied into the grown block";
  EXPECT_EQ(PARRAY_get(&a, 0), &items[0]);
  EXPECT_EQ(PARRAY_remove(&a, 2), 1);
  EXPECT_EQ(PARRAY_get(&a, 2), nullptr);
  EXPECT_EQ(PARRAY_add(&a, &items[3]), 2) << "an emptied entry is reused before growing";
  EXPECT_EQ(PARRAY_add(&a, &items[4]), 3);
  EXPECT_EQ(a.count, 4u);
  EXPECT_EQ(PARRAY_get(&a, 4), nullptr) << "n equal to the count";
  PARRAY_clear(&a);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.step, 2u);
}

TEST_F(PointerArrayTest, RefusesBadArguments) {
  PointerArray a{};
  int x = 0;
  EXPECT_EQ(PARRAY_init(nullptr, 4), 0);
  EXPECT_EQ(PARRAY_init(&a, 0), 0);
  ASSERT_EQ(PARRAY_init(&a, 4), 1);
  EXPECT_EQ(PARRAY_add(nullptr, &x), -1);
  EXPECT_EQ(PARRAY_add(&a, nullptr), -1);
  EXPECT_EQ(PARRAY_get(nullptr, 0), nullptr);
  // Nothing has been added yet, so index 0 is already out of range.
  EXPECT_EQ(PARRAY_remove(&a, 0), 0);
  EXPECT_EQ(PARRAY_remove(nullptr, 0), 0);
}

TEST_F(PointerArrayTest, AFailedGrowthLeavesTheArrayUnchanged) {
  PointerArray a{};
  // Setting up only records the step; the allocation waits for the first add.
  ASSERT_EQ(PARRAY_init(&a, 0x7FFF0000u), 1);  // far beyond the heap
  int x = 0;
  EXPECT_EQ(PARRAY_add(&a, &x), -1);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.items, nullptr);
}

}  // namespace
