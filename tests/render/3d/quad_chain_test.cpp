// 3D quads and chain lines.
#include "render/3d/quad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/3d/chain.h"
#include "render/3d/matrix.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/fixedpoint.h"

namespace {

using namespace scene3d;


// Tests build a quad through make and read the result through queued, the head of bucket 9. An
// empty bucket still holds a packet of type 0, so ptype must be seen to be 9 before the points or
// colours are read.
class Quads : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    MAT_loadmathlib();  // render space is view space
  }
  DisplayObject* make(std::int32_t z, std::uint32_t flags, std::uint32_t hidden = 0) {
    QuadCreate c{};
    // The corners run row by row, (0,0), (10,0), (0,10), (10,10), not around the edge.
    const std::int32_t xs[4] = {0, 10 * kOne, 0, 10 * kOne}, ys[4] = {0, 0, 10 * kOne, 10 * kOne};
    for (int i = 0; i < 4; i++) c.corners[i] = {0, xs[i], ys[i], z};
    c.corners[0].word = hidden;
    c.red = 201;
    c.green = 100;
    c.blue = 51;
    c.flags = flags;
    c.depth = 9;
    return OBJ_create(layer, 9, &c);
  }
  const PktFlatQuad* queued() { return reinterpret_cast<const PktFlatQuad*>(view->table->buckets[9]); }
};

TEST_F(Quads, AQuadAtDepth128IsNotDrawnJustBeyondItIs) {
  DisplayObject* o = make(kOne, 0);
  QuadInstance* q = static_cast<QuadInstance*>(o->instance);
  // 0x4CCCC is just under 4.8 in 16.16 fixed point, so 10 world units become just under 48.
  EXPECT_EQ(q->corners[3][0], MAT_mul(10 * kOne, 0x4CCCC)) << "world corners become render units";
  for (auto& c : q->corners) c[2] = 0x800000;  // 128.0 exactly
  QUAD_draw(o);
  EXPECT_EQ(queued()->h.ptype, 0) << "nothing queued: the empty bucket";
  q->corners[2][2] = 0x800001;
  QUAD_draw(o);
  EXPECT_EQ(queued()->h.ptype, 0) << "one corner at 128.0 is enough";
  for (auto& c : q->corners) c[2] = 0x800001;
  QUAD_draw(o);
  // Projection scales by 600 / z, here about 4.69, so corner 3 at x 48 lands 225 right of the
  // centre column 320, near 545.
  ASSERT_EQ(queued()->h.ptype, 9);
  // Corners 0, 1, 3, 2: around the edge.
  EXPECT_EQ(queued()->p[2].x, 320 * kOne + MAT_mul(q->corners[3][0], static_cast<std::int32_t>((600ll << 32) / 0x800001)));
  EXPECT_EQ(queued()->p[3].x, 320 * kOne) << "corner 2 lies at x 0";
  EXPECT_EQ(queued()->c.r, 201);
  EXPECT_EQ(queued()->c.a, 255);
}

TEST_F(Quads, ScreenQuadsAreDrawnAtAnyDepthTranslucentAndDarkOnesAsAsked) {
  DisplayObject* hidden = make(kOne, QUADF_SCREEN, 1);
  QUAD_draw(hidden);
  EXPECT_EQ(queued()->h.ptype, 0) << "the hidden word keeps it off";
  // Half a unit is far inside the 128.0 limit that stops a world quad, so only QUADF_SCREEN lets
  // this one through. Dark halves the colours and drops the fraction, 201 to 100 and 51 to 25;
  // translucent lowers alpha from 255 to 128.
  DisplayObject* o = make(kOne / 2, QUADF_SCREEN | QUADF_TRANSLUCENT | QUADF_DARK);
  QUAD_draw(o);
  ASSERT_EQ(queued()->h.ptype, 9);
  EXPECT_EQ(queued()->p[1].x, 10 * kOne) << "screen points used unchanged";
  EXPECT_EQ(queued()->p[0].z, kOne / 2);
  EXPECT_EQ(queued()->c.r, 100);
  EXPECT_EQ(queued()->c.b, 25);
  EXPECT_EQ(queued()->c.a, 128);
  PRIM_cleartable(view->table);
  QUAD_render(o, view->table);
  EXPECT_NE(view->table->passes[5].callbacks, nullptr) << "translucent quads draw on pass 5";
  EXPECT_EQ(view->table->passes[7].callbacks, nullptr);
}

class Chains : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    // A camera at the origin looking along world +y: view z = render y.
    MAT_loadmathlib();
    MAT_rotatex(1024);
    // At 4.8 render units each, 50 world units to either side give the targets -240 and 240.
    a_.x = -50 * kOne;
    b_.x = 50 * kOne;
  }
  int segments() {
    int n = 0;
    // The bucket's sentinel also has type 0, so its null pnext is what keeps it out of the count.
    // The walk stops at the first packet of another type or key.
    for (const PrimPacket* p = view->table->buckets[1]; p && p->ptype == 0 && p->key == 0 && p->pnext; p = p->pnext) n++;
    return n;
  }
  DisplayObject a_{}, b_{};
};

TEST_F(Chains, StillEndsKeepTheWobbleWithinThreeUnits) {
  a_.y = b_.y = 500 * kOne;
  ChainCreate c{&a_, &b_};
  DisplayObject* chain = OBJ_create(layer, 10, &c);
  ChainInstance* ci = static_cast<ChainInstance*>(chain->instance);
  ASSERT_NE(ci->points, nullptr);
  for (int f = 0; f < 50; f++) {
    if (f) PRIM_drawpasses(view->table);  // empties the buckets and the arena
    CHAIN_draw(chain);
    // The first CHAIN_POINTS entries are the moving points and the second half their targets, so k
    // pairs with CHAIN_POINTS + k.
    for (int k = 0; k < CHAIN_POINTS; k++) {
      ASSERT_LE(std::abs(ci->points[k][0] - ci->points[CHAIN_POINTS + k][0]), 3) << f << "," << k;
      ASSERT_LE(std::abs(ci->points[k][1] - ci->points[CHAIN_POINTS + k][1]), 3) << f << "," << k;
    }
  }
  EXPECT_EQ(ci->points[CHAIN_POINTS][0], -240) << "targets in whole render units";
  EXPECT_EQ(ci->points[2 * CHAIN_POINTS - 1][0], 240);
  EXPECT_EQ(ci->points[0][0], -240) << "the first point sits on its target";
  // Only the last frame's packets are still queued, since each earlier frame was flushed before
  // the next draw.
  EXPECT_EQ(segments(), 15);
  PRIM_drawpasses(view->table);
}

TEST_F(Chains, AChainBehindTheCameraDrawsNothing) {
  // With view z equal to render y, this puts both ends at about z -2400.
  a_.y = b_.y = -500 * kOne;
  ChainCreate c{&a_, &b_};
  DisplayObject* chain = OBJ_create(layer, 10, &c);
  PRIM_cleartable(view->table);
  CHAIN_draw(chain);
  EXPECT_EQ(view->table->buckets[1]->ptype, 0);
  EXPECT_EQ(view->table->buckets[1]->pnext, nullptr) << "only the empty sentinel";
}

}  // namespace
