/*
 * Exercises the locked intrusive queue, the pool its locks come from and the page allocator. The
 * fixture gives each queue test a QueueHead whose keys are read through itemkey, and the tests
 * check links, ends, count and flags after each operation. Nodes belong to the tests, on the stack
 * or in a vector, and the queue just links them. The final test passes 20000 nodes between two
 * threads and checks that each came out once.
 */
#include "core/queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/thread.h"

namespace {

// link has to stay first, because itemkey and the tests cast a QueueNode pointer back to
// QueueItem.
struct QueueItem {
  QueueNode link;
  std::uint32_t key;
};

std::uint32_t itemkey(QueueNode* n, std::uintptr_t) { return reinterpret_cast<QueueItem*>(n)->key; }

// Follows the raw links without taking the queue's lock, so it is for use while no other thread
// touches the queue.
std::vector<std::uint32_t> keys(QueueHead& q) {
  std::vector<std::uint32_t> k;
  for (QueueNode* n = q.head; n; n = n->next) k.push_back(reinterpret_cast<QueueItem*>(n)->key);
  return k;
}

class Queue : public ::testing::Test {
 protected:
  void SetUp() override { QUEUE_init(&q, itemkey, 0); }
  void TearDown() override { QUEUE_free(&q); }
  QueueHead q;
};

TEST_F(Queue, InsertSortedPutsEqualKeysInFront) {
  QueueItem a{{}, 1}, b{{}, 3}, c{{}, 3}, d{{}, 5}, n{{}, 3};
  for (QueueItem* i : {&a, &b, &c, &d}) QUEUE_pushback(&q, &i->link);
  // The new 3 lands before the first equal key, at index 1. This is the reverse of
  // LIST_insertsorted, which puts equal keys behind.
  QUEUE_insertsorted(&q, &n.link);
  EXPECT_EQ(QUEUE_nth(&q, 1), &n.link);
  EXPECT_EQ(keys(q), (std::vector<std::uint32_t>{1, 3, 3, 3, 5}));
  EXPECT_EQ(QUEUE_count(&q), 5u);
  EXPECT_EQ(q.tail, &d.link);
}

TEST_F(Queue, PositionGivesUpAtGreaterKeys) {
  QueueItem a{{}, 1}, b{{}, 3}, c{{}, 5}, absent{{}, 2};
  for (QueueItem* i : {&a, &b, &c}) QUEUE_insertsorted(&q, &i->link);
  EXPECT_EQ(QUEUE_position(&q, &c.link), 2);
  // Positions count from 0, and a node that was never linked gives -1 even though its key, 2, lies
  // between keys that are present.
  EXPECT_EQ(QUEUE_position(&q, &absent.link), -1);
  EXPECT_EQ(QUEUE_findkey(&q, 3), &b.link);
  EXPECT_EQ(QUEUE_findkey(&q, 4), nullptr);
  EXPECT_EQ(QUEUE_headkey(&q), 1);
}

TEST_F(Queue, PopsAndRemovalsKeepEndsAndCount) {
  EXPECT_EQ(QUEUE_popfront(&q), nullptr);
  EXPECT_TRUE(q.flags & QUEUE_CHANGED) << "set even on an empty queue";
  EXPECT_EQ(QUEUE_headkey(&q), -1);
  QueueItem a{{}, 1}, b{{}, 2}, c{{}, 3};
  QUEUE_pushback(&q, &b.link);
  QUEUE_pushfront(&q, &a.link);
  QUEUE_pushback(&q, &c.link);
  // A null node is ignored: the keys checked next are still the three real ones.
  QUEUE_pushfront(&q, nullptr);
  EXPECT_EQ(keys(q), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(QUEUE_popback(&q), &c.link);
  EXPECT_EQ(q.tail, &b.link);
  EXPECT_EQ(c.link.next, nullptr);
  // The pop already unlinked c, so removing it again reports 0 and leaves the queue alone.
  EXPECT_EQ(QUEUE_remove(&q, &c.link), 0);
  EXPECT_EQ(QUEUE_remove(&q, &b.link), 1);
  EXPECT_EQ(q.tail, &a.link);
  // Taking out the last node has to clear both head and tail, or a later push would link to a node
  // that has left.
  EXPECT_EQ(QUEUE_removekey(&q, 1), &a.link);
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.tail, nullptr);
  EXPECT_EQ(QUEUE_count(&q), 0u);
}

TEST_F(Queue, FindByTestAndIndex) {
  QueueItem items[4] = {{{}, 4}, {{}, 8}, {{}, 15}, {{}, 16}};
  for (QueueItem& i : items) QUEUE_pushback(&q, &i.link);
  auto odd = [](QueueNode* n, std::uintptr_t) { return static_cast<int>(reinterpret_cast<QueueItem*>(n)->key & 1); };
  EXPECT_EQ(QUEUE_find(&q, odd, 0), &items[2].link);
  // Without a test function the first node counts as a match.
  EXPECT_EQ(QUEUE_find(&q, nullptr, 0), &items[0].link);
  EXPECT_EQ(QUEUE_nth(&q, 9), nullptr);
  EXPECT_EQ(QUEUE_findremove(&q, odd, 0), &items[2].link);
  // With 15 gone the queue is 4, 8, 16, so index 2 is now 16, the fourth array element.
  EXPECT_EQ(QUEUE_removenth(&q, 2), &items[3].link);
  EXPECT_EQ(keys(q), (std::vector<std::uint32_t>{4, 8}));
}

TEST_F(Queue, ForeachReportsAWholeWalkOrWhereItStopped) {
  QueueItem items[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
  for (QueueItem& i : items) QUEUE_pushback(&q, &i.link);
  // A routine returns nonzero to go on. A full walk gives -1; a stopped one gives the number of
  // the node it stopped at, counted from 1, so stopping at key 2 gives 2.
  EXPECT_EQ(QUEUE_foreach(&q, [](QueueNode*, std::uintptr_t) { return 1; }, 0), -1);
  EXPECT_EQ(QUEUE_foreach(&q, [](QueueNode* n, std::uintptr_t) {
              return reinterpret_cast<QueueItem*>(n)->key == 2 ? 0 : 1;
            }, 0), 2);
  // A routine that unlinks a node stops the walk.
  EXPECT_EQ(QUEUE_foreach(&q, [](QueueNode* n, std::uintptr_t arg) {
              QUEUE_remove(reinterpret_cast<QueueHead*>(arg), n);
              return 1;
            }, reinterpret_cast<std::uintptr_t>(&q)), 1);
  EXPECT_EQ(QUEUE_count(&q), 2u);
}

TEST_F(Queue, SharedLockQueuesUseTheOthersLock) {
  QueueHead shared;
  QUEUE_initshared(&shared, nullptr, 0, &q);
  EXPECT_EQ(shared.lock, q.lock);
  // Clears the borrowed pointer but leaves the lock itself to q, which still needs it for the push
  // below and for TearDown.
  QUEUE_free(&shared);  // does not own it
  EXPECT_EQ(shared.lock, nullptr);
  QueueItem a{{}, 0};
  QUEUE_pushback(&q, &a.link);  // the lock still works
  EXPECT_EQ(QUEUE_count(&q), 1u);
}

TEST(LockPool, NodesAreTakenFromPagesAndReturned) {
  LockNode* a = LOCK_create();
  ASSERT_NE(a, nullptr);
  // Counted after the first LOCK_create, so the pool already has its nodes and taking b has to
  // lower the count by exactly one.
  const int free = LOCK_freecount();
  LockNode* b = LOCK_create();
  EXPECT_EQ(LOCK_freecount(), free - 1);
  LOCK_enter(b);
  // The same thread enters twice, so the lock must be recursive, with one leave for each enter.
  LOCK_enter(b);
  LOCK_leave(b);
  LOCK_leave(b);
  LOCK_destroy(b);
  EXPECT_EQ(b->tag, LOCK_FREETAG);
  EXPECT_EQ(LOCK_freecount(), free);
  EXPECT_EQ(LOCK_create(), b) << "the last returned is the first taken";
  LOCK_destroy(b);
  // b now carries the free tag. Returning it again must not put it on the free list twice, or two
  // later callers could be handed the same lock.
  LOCK_destroy(b);  // twice: ignored
  EXPECT_EQ(LOCK_freecount(), free);
  LOCK_destroy(a);
}

TEST(Pages, RoundToWholePages) {
  std::size_t size = 1;
  // size goes in as the bytes wanted and comes out rounded up to 4096-byte pages: 1 becomes 4096
  // and 4097 becomes 8192.
  void* p = virtualalloc(&size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 4096u);
  static_cast<char*>(p)[4095] = 1;
  virtualfree(p);
  size = 4097;
  p = virtualalloc(&size);
  EXPECT_EQ(size, 8192u);
  virtualfree(p);
}

TEST(QueueThreads, TwoThreadsPushAndPopEveryNodeOnce) {
  QueueHead q;
  QUEUE_init(&q, nullptr, 0);
  constexpr int kCount = 20000;
  // Sized once and never grown, so the node addresses held by the queue stay valid.
  std::vector<QueueItem> items(kCount);
  std::atomic<int> popped{0};
  std::vector<char> seen(kCount, 0);
  plat::Thread producer, consumer;
  producer.start([&] {
    for (int i = 0; i < kCount; i++) {
      items[i].key = static_cast<std::uint32_t>(i);
      QUEUE_pushback(&q, &items[i].link);
    }
  });
  consumer.start([&] {
    // An empty queue just means the producer is behind, so the loop tries again until kCount pops
    // are counted. If one node came out twice, another would be left unseen and fail the check
    // after the joins.
    while (popped.load() < kCount) {
      QueueNode* n = QUEUE_popfront(&q);
      if (!n) continue;
      seen[reinterpret_cast<QueueItem*>(n)->key]++;
      popped++;
    }
  });
  producer.join();
  consumer.join();
  for (int i = 0; i < kCount; i++) ASSERT_EQ(seen[i], 1) << i;
  EXPECT_EQ(QUEUE_count(&q), 0u);
  QUEUE_free(&q);
}

}  // namespace
