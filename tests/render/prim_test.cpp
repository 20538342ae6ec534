/*
 * Checks how an ordering table turns queued callbacks and packets into driver calls. A test
 * describes its packets in an InsertList and queues insertall on a pass; drawtable then runs the
 * passes, the callbacks submit or insert the packets, and drawnids() gives the order in which they
 * reached the driver. Other tests hand a single packet straight to REND_submitpacket, or fill the
 * arena and the callback array until they refuse. Vertices are batched, so a flush is needed
 * before the recorded calls are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/render_fixture.h"

namespace {

// One packet to be sorted: depth picks the bucket, key orders packets inside a bucket, and id
// tells them apart in the drawn result.
struct Insert {
  std::uint8_t id;
  std::uint32_t depth;
  std::uint16_t key;
};

// What one callback emits. The table stores just a pointer to it, so the list must live until
// drawtable() has returned.
struct InsertList {
  OrderingTable* table;
  std::vector<Insert> items;
  std::vector<std::uint8_t> immediate;  // submitted at once
};

// Immediate packets go straight to the renderer; the others wait in the buckets until the pass
// sorts them, so they are drawn later even if they are deeper.
void insertall(void* data) {
  auto* l = static_cast<InsertList*>(data);
  for (std::uint8_t id : l->immediate) PRIM_submit(flattri(id));
  for (const Insert& i : l->items) PRIM_insert(l->table, flattri(i.id, i.key), i.depth);
}

class Ordering : public RenderFrontTest {
 protected:
  void SetUp() override {
    RenderFrontTest::SetUp();
    // Sixteen buckets, 0 to 15, and fourteen passes, 0 to 13.
    table_ = PRIM_createtable(16, 14);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    PRIM_destroytable(table_);
    RenderFrontTest::TearDown();
  }
  // The table, then what its last packets left in the vertex pages (the
  // end of the frame draws those).
  void drawtable() {
    PRIM_drawpasses(table_);
    REND_flush();
  }
  OrderingTable* table_ = nullptr;
};

TEST_F(Ordering, DeepestBucketFirstThenLargerKeysAndLaterEqualKeysFirst) {
  PRIM_setpass(table_, 2, PASS_BUCKETED, 1);
  // Bucket 3 shows both key rules: key 9 (id 3) leads, then of the two packets with key 5 the
  // later insert (id 2) comes before id 1. Bucket 0 with id 5 is drawn last.
  InsertList l{table_, {{1, 3, 5}, {2, 3, 5}, {3, 3, 9}, {4, 5000, 0}, {5, 0, 1}, {6, 15, 7}}, {}};
  PRIM_addcallback(table_, insertall, &l, 2);
  drawtable();
  // Depth 5000 lands in the last bucket (15) beside id 6, whose key is larger.
  EXPECT_EQ(drawnids(), (std::vector<int>{6, 4, 3, 2, 1, 5}));
}

TEST_F(Ordering, PassesRunFromTheLastDownAndLaterCallbacksOfAPassFirst) {
  // Flags of 0 leave every pass without buckets or clears, so the order comes from the callbacks
  // alone.
  for (std::uint32_t p = 0; p < 14; p++) PRIM_setpass(table_, p, 0, 1);
  InsertList a{table_, {}, {1}}, b{table_, {}, {2}}, c{table_, {}, {3}}, d{table_, {}, {4}};
  PRIM_addcallback(table_, insertall, &a, 0);
  PRIM_addcallback(table_, insertall, &b, 5);
  PRIM_addcallback(table_, insertall, &c, 13);
  PRIM_addcallback(table_, insertall, &d, 5);
  drawtable();
  // Pass 13 gives 3; pass 5 gives 4 before 2, because d was queued after b; pass 0 gives 1.
  EXPECT_EQ(drawnids(), (std::vector<int>{3, 4, 2, 1}));
}

TEST_F(Ordering, AClearOfAPassWithoutCallbacksIsCarriedToTheNextPassThatRuns) {
  for (std::uint32_t p = 0; p < 14; p++) PRIM_setpass(table_, p, 0, 1);
  PRIM_setpass(table_, 9, PASS_CLEARCOLOUR, 1);
  PRIM_setpass(table_, 7, PASS_CLEARDEPTH, 1);
  VIEW_setbackground(VIEW_root(), 10, 20, 30);
  InsertList a{table_, {}, {1}}, b{table_, {}, {2}};
  // Passes run downwards: 11 draws, 9 and 7 have no callbacks and pass their clears on, and 4
  // makes one joint clear before it draws. The triangle of pass 11 must reach the driver before
  // that clear, or its draw would be recorded on the wrong side.
  PRIM_addcallback(table_, insertall, &a, 11);
  PRIM_addcallback(table_, insertall, &b, 4);
  drawtable();
  std::vector<std::string> order;
  for (const auto& c : rec().calls)
    if (c.what == "clear" || c.what == "draw") order.push_back(c.what);
  EXPECT_EQ(order, (std::vector<std::string>{"draw", "clear", "draw"}));
  const auto clears = rec().of("clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].b, 3u);              // colour and depth together
  EXPECT_EQ(clears[0].a, 0xFF0A141Eu);     // the root view's background, opaque
}

TEST_F(Ordering, DeferredPassThreeIsSortedWithPassTwoAfterItsCallbacks) {
  PRIM_setpass(table_, 3, PASS_BUCKETED | PASS_DEFERRED, 1);
  PRIM_setpass(table_, 2, PASS_BUCKETED, 1);
  // Id 1 stays in its bucket when pass 3 ends. Pass 2 first submits 4 at once, then the shared
  // buckets are drawn from the deepest: 7 (id 2), 2 (id 1), 1 (id 3).
  InsertList three{table_, {{1, 2, 0}}, {}};
  InsertList two{table_, {{2, 7, 0}, {3, 1, 0}}, {4}};
  PRIM_addcallback(table_, insertall, &three, 3);
  PRIM_addcallback(table_, insertall, &two, 2);
  drawtable();
  EXPECT_EQ(drawnids(), (std::vector<int>{4, 2, 1, 3}));
}

TEST_F(Ordering, PassStatesAreSetBeforeItsCallbacks) {
  // The last argument ends up as the depth comparison; with no flags, depth writing is off. The
  // applied values are read, not the pending ones, to show that the states were really sent.
  PRIM_setpass(table_, 6, 0, 7);
  InsertList a{table_, {}, {1}};
  PRIM_addcallback(table_, insertall, &a, 6);
  drawtable();
  EXPECT_EQ(appliedstates.values[ST_ZWRITE], 0u);
  EXPECT_EQ(appliedstates.values[ST_ZFUNC], 7u);
}

TEST_F(Ordering, FogModeAboveThreeSwitchesFogOnButKeepsItsRange) {
  fogon = 1;
  fogmode = 4;
  PRIM_setpass(table_, 8, PASS_FOGGED, 4);
  // Taken before the frame, so the check below can tell that the pass left the fog range alone.
  const std::uint32_t full = pendingstates.values[ST_FOGFULL];
  InsertList a{table_, {}, {1}};
  PRIM_addcallback(table_, insertall, &a, 8);
  drawtable();
  fogon = 0;
  fogmode = 0;
  EXPECT_EQ(pendingstates.values[ST_FOG], 2u);
  EXPECT_EQ(pendingstates.values[ST_FOGFULL], full);
}

TEST_F(Ordering, HiddenTexturedQuadDrawsNothing) {
  auto* q = PRIM_as<PktTexQuad>(PRIM_alloc(table_, 17));
  ASSERT_NE(q, nullptr);
  // Shifting by 20 gives 16.0 in 16.16 fixed point, so the corners lie apart and the quad has an
  // area; the flag set next is what keeps it from being drawn.
  for (int i = 0; i < 4; i++) q->t[i] = {(i & 1) << 20, (i >> 1) << 20, 0, 0, 100 << 16};
  q->h.pflags = 0x40;
  REND_submitpacket(&q->h);
  REND_flush();
  EXPECT_EQ(rec().count("draw"), 0);
}

TEST_F(Ordering, APacketAtDepthZeroIsDropped) {
  auto* p = PRIM_as<PktFlatTri>(flattri(1));
  // One such corner is enough to drop the packet: the depth terms divide by z.
  p->p[1].z = 0;
  REND_submitpacket(&p->h);
  REND_flush();
  EXPECT_EQ(rec().count("draw"), 0);
}

TEST_F(Ordering, TheArenaAndTheCallbackArrayRefuseOverflow) {
  int packets = 0;
  while (PRIM_alloc(table_, 24)) packets++;
  EXPECT_GT(packets, 1000);
  // Once full, the arena refuses small packets and extensions too, until PRIM_resetarena.
  EXPECT_EQ(PRIM_alloc(table_, 0), nullptr);
  EXPECT_FALSE(PRIM_extend(64));
  EXPECT_EQ(PRIM_alloc(table_, 31), nullptr);  // no such type
  PRIM_resetarena();
  EXPECT_NE(PRIM_alloc(table_, 0), nullptr);

  PRIM_resetcallbacks();
  int n = 0;
  while (PRIM_addcallback(table_, insertall, nullptr, 1)) n++;
  EXPECT_EQ(n, PRIM_MAXCALLBACKS);
  EXPECT_FALSE(PRIM_addcallback(table_, insertall, nullptr, 14));  // no such pass
  // The queued callbacks carry null data, which insertall would dereference, so they are removed
  // before any pass can run them.
  PRIM_cleartable(table_);
  PRIM_resetcallbacks();
}

TEST_F(Ordering, TriangleListPacketsDrawEveryTriangle) {
  auto* p = PRIM_as<PktTriList>(PRIM_alloc(table_, 29));
  ASSERT_NE(p, nullptr);
  p->count = 3;
  // The packet comes with room for one triangle, so three need two more. PRIM_extend names no
  // packet, so it is called before anything else is allocated.
  ASSERT_TRUE(PRIM_extend(2 * sizeof(PrimTri)));
  auto* tris = reinterpret_cast<PrimTri*>(reinterpret_cast<std::uint8_t*>(p) + offsetof(PktTriList, tris));
  for (int i = 0; i < 3; i++) {
    const std::int32_t x = (20 * i + 10) << 16;
    tris[i].p[0] = {x, 10 << 16, 100 << 16};
    tris[i].p[1] = {x + (10 << 16), 10 << 16, 100 << 16};
    tris[i].p[2] = {x, 20 << 16, 100 << 16};
    // The first colour byte serves as the id that drawnids() reports.
    for (auto& c : tris[i].c) c = {static_cast<std::uint8_t>(i + 1), 0, 0, 255};
  }
  REND_submitpacket(&p->h);
  REND_flush();
  EXPECT_EQ(drawnids(), (std::vector<int>{1, 2, 3}));
}

}  // namespace

namespace {

// Points of one packet at several depths, in runs and alternating: every
// vertex gets the depth terms of its own point, the same as computed afresh.
TEST_F(Ordering, EveryPointGetsTheDepthTermsOfItsOwnDepth) {
  // Depths repeat, change and come back, within a triangle and from one triangle to the next, so a
  // term carried over from the previous point would show up as a wrong value.
  const std::int32_t depths[4][3] = {{100, 100, 100}, {100, 250, 100}, {250, 250, 7}, {7, 100, 250}};
  auto* p = PRIM_as<PktTriList>(PRIM_alloc(table_, 29));
  ASSERT_NE(p, nullptr);
  p->count = 4;
  ASSERT_TRUE(PRIM_extend(3 * sizeof(PrimTri)));
  auto* tris = reinterpret_cast<PrimTri*>(reinterpret_cast<std::uint8_t*>(p) + offsetof(PktTriList, tris));
  for (int i = 0; i < 4; i++) {
    const std::int32_t x = (20 * i + 10) << 16;
    tris[i].p[0] = {x, 10 << 16, depths[i][0] << 16};
    tris[i].p[1] = {x + (10 << 16), 10 << 16, depths[i][1] << 16};
    tris[i].p[2] = {x, 20 << 16, depths[i][2] << 16};
    for (auto& c : tris[i].c) c = {1, 0, 0, 255};
  }
  REND_submitpacket(&p->h);
  REND_flush();
  std::vector<Vertex> drawn;
  // The vertices are joined over all draws, so the check does not depend on how the batches were
  // split.
  for (const auto& c : rec().of("draw")) drawn.insert(drawn.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_EQ(drawn.size(), 12u);
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) {
      SCOPED_TRACE("triangle " + std::to_string(i) + ", vertex " + std::to_string(k));
      const int from = k == 0 ? 0 : (k == 1 ? 2 : 1);  // drawn in the order p0, p2, p1
      const float z = static_cast<float>(depths[i][from] << 16);
      const Vertex& v = drawn[static_cast<std::size_t>(3 * i + k)];
      // For depth 100, z is 6553600, giving sz = 100 / 30000 and rhw = 0.01. The comparison is
      // exact, so these expressions must round just as the renderer's do.
      EXPECT_EQ(v.sz, (z / 65536.0f) / 30000.0f);
      EXPECT_EQ(v.rhw, 65536.0f / z);
      EXPECT_EQ(v.sx, static_cast<float>(tris[i].p[from].x) / 65536.0f);
    }
}

}  // namespace
