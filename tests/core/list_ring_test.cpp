/*
 * Exercises the intrusive linked list and the ring buffer of the core library, with a heap set up
 * and shut down around each test. The list tests link Items through their first field and compare
 * the order of the keys after each change. The ring tests write byte records and read them back,
 * asking for the size of a record after the read that returned it. The last test sets a writer
 * thread against a reader on the main thread and checks each record by words it carries itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "core/lists/list.h"
#include "core/lists/ring.h"
#include "platform/thread.h"

namespace {

class Heap : public ::testing::Test {
 protected:
  void SetUp() override {
    desc_ = gmemheap0;
    GMEM_init(&desc_);
  }
  void TearDown() override { GMEM_shutdown(); }
  HeapDesc desc_{};
};

// link has to stay the first field: the tests cast a ListNode pointer straight back to Item, and
// LIST_freeall gets the address that GMEM_alloc returned.
struct Item {
  ListNode link;
  std::int32_t key;
  char name[8];
};

std::vector<std::int32_t> keys(ListHead* h) {
  std::vector<std::int32_t> k;
  for (ListNode* n = LIST_first(h); n; n = LIST_next(n)) k.push_back(reinterpret_cast<Item*>(n)->key);
  return k;
}

using List = Heap;

TEST_F(List, EmptyListHasOnlySentinels) {
  // With a null argument LIST_create supplies the head itself; other tests pass their own ListHead
  // to be set up in place.
  ListHead* h = LIST_create(nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LIST_count(h), 0);
  EXPECT_EQ(LIST_remhead(h), nullptr);
  EXPECT_EQ(LIST_remtail(h), nullptr);
  // The head sentinel points straight at the tail sentinel, yet LIST_first reports null and not
  // the sentinel, which is what lets the loop in keys() end.
  EXPECT_EQ(h->head.next, &h->tail);
  EXPECT_EQ(LIST_first(h), nullptr);
  LIST_destroy(h);
}

TEST_F(List, InsertSortedIsStableAscendingAndDescending) {
  ListHead h;
  LIST_create(&h);
  Item a{{}, 5, "a"}, b{{}, 3, "b"}, c{{}, 5, "c"};
  // Going in as a5, b3, c5 with the last argument 1 for ascending, the list becomes b3, a5, c5: an
  // equal key goes behind those already there.
  for (Item* i : {&a, &b, &c}) LIST_insertsorted(&h, &i->link, offsetof(Item, key), 1);
  EXPECT_EQ(keys(&h), (std::vector<std::int32_t>{3, 5, 5}));
  EXPECT_EQ(LIST_last(&h), &c.link) << "the later 5 last";
  // Descending order moves 3 to the end but must keep a ahead of c, since both have key 5.
  LIST_sort(&h, offsetof(Item, key), 0);
  EXPECT_EQ(keys(&h), (std::vector<std::int32_t>{5, 5, 3}));
  EXPECT_EQ(LIST_first(&h), &a.link) << "sorting is stable";
  LIST_destroy(&h);
}

TEST_F(List, LinkUnlinkFindAndMove) {
  ListHead h, other;
  LIST_create(&h);
  LIST_create(&other);
  Item a{{}, 1, "one"}, b{{}, 2, "two"}, c{{}, 3, "three"}, d{{}, 4, "four"};
  LIST_addtail(&h, &b.link);
  LIST_addhead(&h, &a.link);
  LIST_addtail(&h, &c.link);
  LIST_insertafter(&a.link, &d.link);
  EXPECT_EQ(keys(&h), (std::vector<std::int32_t>{1, 4, 2, 3}));
  // Four bytes take in the terminating zero of "two", so a longer name with the same start would
  // not match.
  EXPECT_EQ(LIST_findbytes(&h, "two", offsetof(Item, name), 4), &b.link);
  EXPECT_EQ(LIST_findbytes(&h, "six", offsetof(Item, name), 4), nullptr);
  EXPECT_EQ(LIST_contains(&h, &d.link), 1);
  LIST_remove(&h, &d.link);
  EXPECT_EQ(LIST_contains(&h, &d.link), 0);
  EXPECT_EQ(LIST_remtail(&h), &c.link);
  LIST_addtail(&other, &c.link);
  // The moved nodes go behind what the target already holds: 3 was there, then 1 and 2 follow in
  // their old order.
  LIST_moveall(&h, &other);
  EXPECT_EQ(LIST_count(&h), 0);
  EXPECT_EQ(keys(&other), (std::vector<std::int32_t>{3, 1, 2}));
  LIST_destroy(&h);
  LIST_destroy(&other);
}

TEST_F(List, FreeAllReturnsNodesToTheHeap) {
  // Measured before the head is allocated, so the last check covers the head as well as the ten
  // nodes. Comparing the largest free block also shows that the freed pieces were joined up again.
  const std::int64_t before = GMEM_largestfree(0);
  ListHead* h = LIST_create(nullptr);
  for (int i = 0; i < 10; i++) {
    auto* it = static_cast<Item*>(GMEM_alloc(0, sizeof(Item)));
    it->key = i;
    LIST_addtail(h, &it->link);
  }
  LIST_freeall(h);
  EXPECT_EQ(LIST_count(h), 0);
  LIST_destroy(h);
  EXPECT_EQ(GMEM_largestfree(0), before);
}

using Ring = Heap;

std::string text(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Reads until the ring is empty. RING_readsize refers to the record just read, so it is asked
// before the next RING_read, and the bytes are copied out at once.
std::vector<std::string> drain(RingBuffer* r) {
  std::vector<std::string> out;
  while (std::uint8_t* rec = RING_read(r)) out.push_back(text(rec, RING_readsize(r)));
  return out;
}

TEST_F(Ring, ReadsRecordsInOrderWithTheirConnection) {
  RingBuffer* r = RING_create(8, 256);
  ASSERT_NE(r, nullptr);
  RING_writerecord(r, 0x1234, "hello", 5);
  RING_write(r, "raw", 3);
  std::uint8_t* rec = RING_read(r);
  ASSERT_NE(rec, nullptr);
  // RING_writerecord puts the connection word in front of the data and the size counts it;
  // RING_write adds nothing, so "raw" comes back as its bare 3 bytes.
  ASSERT_EQ(RING_readsize(r), RING_TAGSIZE + 5);
  std::uintptr_t conn;
  std::memcpy(&conn, rec, sizeof conn);
  EXPECT_EQ(conn, 0x1234u);
  EXPECT_EQ(text(rec + RING_TAGSIZE, 5), "hello");
  rec = RING_read(r);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(text(rec, RING_readsize(r)), "raw");
  EXPECT_EQ(RING_read(r), nullptr);
  EXPECT_EQ(RING_read(nullptr), nullptr);
  RING_destroy(r);
}

TEST_F(Ring, AFullPositionRingDropsTheOldest) {
  // Four positions hold three unread records (the write position is one).
  RingBuffer* r = RING_create(4, 256);
  for (const char* s : {"r1", "r2", "r3", "r4", "r5"}) RING_write(r, s, 2);
  EXPECT_EQ(drain(r), (std::vector<std::string>{"r3", "r4", "r5"}));
  RING_destroy(r);
}

TEST_F(Ring, ARecordThatDoesNotFitWrapsAndDropsWhatItCovers) {
  RingBuffer* r = RING_create(16, 32);
  RING_write(r, "AAAAAAAAAA", 10);  // 0..10
  RING_write(r, "BBBBBBBBBB", 10);  // 10..20
  RING_write(r, "CCCCCCCCCC", 10);  // 20..30
  RING_write(r, "DDDDDDDDDD", 10);  // would end past 32: goes to 0, drops A
  EXPECT_EQ(drain(r), (std::vector<std::string>{"BBBBBBBBBB", "CCCCCCCCCC", "DDDDDDDDDD"}));
  RING_write(r, "EEEEEEEEEEEEEEE", 15);  // at 10..25: nothing unread there
  EXPECT_EQ(drain(r), (std::vector<std::string>{"EEEEEEEEEEEEEEE"}));
  RING_destroy(r);
}

TEST_F(Ring, RecordsLargerThanTheDataAreaAreRefused) {
  RingBuffer* r = RING_create(4, 32);
  std::vector<std::uint8_t> big(40, 1);
  EXPECT_EQ(RING_write(r, big.data(), big.size()), 0);
  // 28 bytes alone would fit in the 32 of the data area, so this refusal shows that the connection
  // word is counted too.
  EXPECT_EQ(RING_writerecord(r, 1, big.data(), 28), 0) << "28 + the connection word cannot fit";
  EXPECT_EQ(RING_write(r, big.data(), 20), 1);
  EXPECT_EQ(drain(r).size(), 1u);
  RING_destroy(r);
}

TEST_F(Ring, AWriterAndAReaderOnTwoThreads) {
  RingBuffer* r = RING_create(64, 1024);
  constexpr int kCount = 20000;
  std::atomic<bool> done{false};
  plat::Thread writer;
  writer.start([&] {
    for (int i = 0; i < kCount; i++) {
      // The second word is the complement of the first, so a record mixed from two writes would
      // fail the reader's checks.
      std::uint32_t v[3] = {static_cast<std::uint32_t>(i), ~static_cast<std::uint32_t>(i), 7};
      RING_writerecord(r, static_cast<std::uintptr_t>(i), v, sizeof v);
    }
    done = true;
  });
  int last = -1;
  int got = 0;
  for (;;) {
    // The flag is read before draining, not after. If it is already set, the drain that follows
    // sees the writer's last record; read afterwards, it could hide records written between the
    // final RING_read and the load.
    const bool finished = done.load();
    while (std::uint8_t* rec = RING_read(r)) {
      ASSERT_EQ(RING_readsize(r), RING_TAGSIZE + 12);
      std::uintptr_t conn;
      std::uint32_t v[3];
      std::memcpy(&conn, rec, sizeof conn);
      std::memcpy(v, rec + RING_TAGSIZE, sizeof v);
      ASSERT_EQ(v[0], conn);
      ASSERT_EQ(v[1], ~v[0]);
      ASSERT_GT(static_cast<int>(v[0]), last) << "records arrive in order; lost ones are skipped";
      last = static_cast<int>(v[0]);
      got++;
    }
    if (finished) break;
  }
  writer.join();
  // Older records may be lost when the writer laps the reader, but the newest one has to arrive.
  EXPECT_EQ(last, kCount - 1);
  EXPECT_GT(got, 0);
  RING_destroy(r);
}

}  // namespace
