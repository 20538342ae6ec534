// Projection: exact fixed ratios, the marks of points too near, polygon and
// segment clipping at the near plane and the screen, and the ground shadow
// of a mesh.
#include "render/3d/proj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "render/3d/matrix.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/fixedpoint.h"

namespace {

using namespace scene3d;


class Projection : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    MAT_loadmathlib();  // an exact identity: render space is view space
    PROJ_setnearplane(225, 100.0f);
  }
  ProjVertex at(std::int32_t x, std::int32_t y, std::int32_t z, std::uint16_t u = 0) {
    ProjVertex v{};
    const std::int32_t p[3] = {x, y, z};
    PROJ_point(p, &v);
    v.u = u;
    return v;
  }
};

TEST_F(Projection, TheFixedRatioIsDShiftedBy32OverZ) {
  // d = 600, the view 640 x 480: the centre is (320.0, 240.0).
  struct Case {
    std::int32_t x, y, z;
    std::int32_t sx, sy;
  } cases[] = {
      {kOne, -2 * kOne, 300 * kOne, 322 * kOne, 236 * kOne},  // d / z = 2
      {-1, 0, 300 * kOne, 320 * kOne - 2, 240 * kOne},        // rounds toward minus infinity
      {kOne, 0, kOne + 1, 60292520, 240 * kOne},              // (600 << 32) / 65537 = 39321000
      {0, 0, kOne, -kOne, -kOne},                             // z at 1.0 is marked
  };
  std::vector<ProjPoint4> in, out(4, ProjPoint4{0, 0, 0, 77});
  for (const Case& c : cases) in.push_back(ProjPoint4{c.x, c.y, c.z, 0});
  PROJ_points(in, out);
  for (std::size_t i = 0; i < 4; i++) {
    EXPECT_EQ(out[i].x, cases[i].sx) << i;
    EXPECT_EQ(out[i].y, cases[i].sy) << i;
    EXPECT_EQ(out[i].z, cases[i].z) << "the depth is z in every case";
    EXPECT_EQ(out[i].w, 77) << "the fourth word is left alone";
  }
}

TEST_F(Projection, PointsAtTheNearPlaneCountAsInFront) {
  std::vector<ProjVertex> v = {ProjVertex{0, 0, 225 * kOne, 0, 0, 0, 0, 0, 0},
                               ProjVertex{0, 0, 225 * kOne - 1, 0, 0, 0, 0, 0, 0}};
  PROJ_vertices(v);
  EXPECT_EQ(v[0].flag, 1);
  EXPECT_EQ(v[1].flag, 2);
  EXPECT_EQ(v[1].sx, PROJ_OFFSCREEN);
  EXPECT_EQ(v[1].z, 225 * kOne - 1) << "the record keeps the object-space point";
  float p[6] = {0, 0, 1.0f, 0, 0, 1.0001f}, out[6], work[6];
  MAT_push();
  MAT_tofloat();
  PROJ_pointsfloat(p, out, 2, work);
  MAT_pop();
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[1], -1.0f);
  EXPECT_EQ(out[3], 320.0f) << "just beyond 1.0 is projected";
}

TEST_F(Projection, PolygonsAreCutAtTheNearPlane) {
  const std::int32_t behind = 125 * kOne, front = 325 * kOne;
  struct Case {
    std::vector<ProjVertex> v;
    int count;
  };
  const Case cases[] = {
      {{at(0, 0, front), at(kOne, 0, front), at(0, kOne, front)}, 3},
      {{at(0, 0, behind), at(kOne, 0, front), at(0, kOne, front)}, 4},
      {{at(0, 0, behind), at(kOne, 0, behind), at(0, kOne, front)}, 3},
      {{at(0, 0, behind), at(kOne, 0, behind), at(0, kOne, behind)}, 1},
      // A quad in front of the plane but more than 40 pixels left of the view.
      {{at(-250 * kOne, 0, front), at(-240 * kOne, 0, front), at(-240 * kOne, kOne, front),
        at(-250 * kOne, kOne, front)},
       1},
  };
  for (const Case& c : cases) {
    ClipVertex out[5];
    EXPECT_EQ(PROJ_clipcodes(c.v.data(), static_cast<int>(c.v.size()), out), c.count);
  }
  // The crossing: half way from z 125 to 325, x 0 to 200, u 0 to 100; the
  // ratio at the plane is (600 << 32) / (225 << 16) = 174762.
  const ProjVertex edge[3] = {at(0, 0, behind, 0), at(200 * kOne, 0, front, 100), at(200 * kOne, kOne, front, 100)};
  ClipVertex out[5];
  ASSERT_EQ(PROJ_clipcodes(edge, 3, out), 4);
  EXPECT_EQ(out[0].sx, 320 * kOne + 100 * 174762) << "entering the plane from the last vertex";
  EXPECT_EQ(out[0].depth, 225 * kOne);
  EXPECT_EQ(out[0].u, 50);
  // An edge nearly parallel to the plane divides by 2.0, not by its 1.5.
  const ProjVertex flat[3] = {at(0, 0, 224 * kOne), at(100 * kOne, 0, 225 * kOne + kOne / 2), at(0, kOne, 300 * kOne)};
  ASSERT_EQ(PROJ_clipcodes(flat, 3, out), 4);
  EXPECT_EQ(out[1].sx, 320 * kOne + 50 * 174762) << "the crossing of the edge from vertex 0 to vertex 1";
}

TEST_F(Projection, SegmentsAreCutAtTheNearPlaneAndOntoTheView) {
  std::int32_t out[4];
  const ProjVertex bothbehind[2] = {at(0, 0, 100 * kOne), at(kOne, 0, 200 * kOne)};
  EXPECT_EQ(PROJ_clipsegment(bothbehind, out), 1);
  // From 100 pixels left of the view to 100 right of its left edge, at y 50.
  const ProjVertex across[2] = {at(-420 * kOne, -190 * kOne, 600 * kOne), at(-220 * kOne, -190 * kOne, 600 * kOne)};
  ASSERT_EQ(PROJ_clipsegment(across, out), 2);
  EXPECT_EQ((std::vector<std::int32_t>{out[0], out[1], out[2], out[3]}), (std::vector<std::int32_t>{0, 50, 100, 50}));
  const ProjVertex offright[2] = {at(400 * kOne, 0, 600 * kOne), at(500 * kOne, 0, 600 * kOne)};
  EXPECT_EQ(PROJ_clipsegment(offright, out), 1);
  // One end behind the plane is moved onto it: the front end keeps its
  // point; the other lies at the crossing.
  const ProjVertex deep[2] = {at(0, 0, 425 * kOne), at(0, 200 * kOne, 25 * kOne)};
  ASSERT_EQ(PROJ_clipsegment(deep, out), 2);
  EXPECT_EQ(out[0], 320);
  EXPECT_EQ(out[1], 240);
  EXPECT_EQ(out[3], 479) << "the crossing (y 100 at z 225, screen 506) is cut onto the bottom edge";
}

TEST_F(Projection, ObjectPositionsComeInRenderUnitsAndMirroredAngles) {
  DisplayObject o{};
  o.x = 10 * kOne;
  o.y = -5 * kOne;
  o.z = kOne;
  float p[3];
  EXPECT_EQ(PROJ_objectfloatpos(&o, p, 100, 0), (-100 - 2048) & 0xFFF);
  EXPECT_FLOAT_EQ(p[0], 48.0f);
  EXPECT_FLOAT_EQ(p[1], -24.0f);
  EXPECT_FLOAT_EQ(p[2], 4.8f);
  EXPECT_EQ(PROJ_objectfloatpos(&o, p, 100, 1), -100 & 0xFFF);
  EXPECT_FLOAT_EQ(p[0], -48.0f);
  EXPECT_FLOAT_EQ(p[1], 24.0f);
}

// A triangle list of the engine's mesh form.
Bytes trianglelist(const std::vector<std::array<std::uint16_t, 3>>& tris) {
  Bytes b;
  put32(b, 0, static_cast<std::uint32_t>(tris.size()) << 16);
  for (std::size_t i = 0; i < tris.size(); i++)
    for (int k = 0; k < 3; k++) put16(b, 4 + 8 * i + 2 * static_cast<std::size_t>(k), tris[i][static_cast<std::size_t>(k)]);
  b.resize(4 + 8 * tris.size(), 0);
  return b;
}

TEST_F(Projection, AShadowLosesTheTrianglesOfAVertexAtDepth100) {
  const Bytes list = trianglelist({{0, 1, 2}, {1, 2, 3}, {0, 2, 4}});
  const MeshShape mesh{5, list};
  const float projected[15] = {10, 10, 150, 20, 10, 150, 10, 20, 150, 30, 30, 100.0f, 5, 5, 200};
  shadowdepth = static_cast<std::int32_t>(0x80000000u);
  view->table->bucketed = 0;
  PROJ_emitshadow(view->table, mesh, projected);
  EXPECT_EQ(view->table->bucketed, 0) << "the flags are put back";
  const PrimPacket* p = view->table->buckets[2047];
  ASSERT_EQ(p->ptype, 29);
  EXPECT_EQ(p->key, 0x734);
  EXPECT_NE(p->pflags & 0x10, 0) << "bilinear";
  const auto* list29 = reinterpret_cast<const PktTriList*>(p);
  EXPECT_EQ(list29->count, 2) << "the triangle using vertex 3 is dropped";
  EXPECT_EQ(list29->tris[0].p[0].z, static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(list29->tris[0].p[1].x, 20 * kOne);
  EXPECT_EQ((list29->tris[0].c[0].r + 0) * 1000 + list29->tris[0].c[0].a, 16128);
  EXPECT_EQ(shadowdepth, 0x7FFF0000) << "lowered by 1.0, wrapping";
}

TEST_F(Projection, AShadowOfAnyVertexCountMakesTheSamePacket) {
  // The same three triangles in a mesh of 5 vertices and in one of 600
  // (more than a figure has); a vertex with no depth (NaN) is not behind.
  const Bytes list = trianglelist({{0, 1, 2}, {1, 2, 3}, {0, 2, 4}, {2, 4, 1}});
  std::vector<float> projected = {10.25f, 10, 150, -20.5f, 1e10f, 150, 10, 20, 150, 30, 30, 99.0f, 5, 5, std::nanf("")};
  std::vector<std::vector<std::int32_t>> packets;
  for (const std::uint32_t vertices : {5u, 600u}) {
    projected.resize(3 * vertices, 0.0f);
    PRIM_cleartable(view->table);
    PRIM_resetarena();
    shadowdepth = 0x1F400;
    PROJ_emitshadow(view->table, MeshShape{vertices, list}, projected.data());
    const auto* p = reinterpret_cast<const PktTriList*>(view->table->buckets[2047]);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->h.ptype, 29);
    const auto* tris = reinterpret_cast<const PrimTri*>(reinterpret_cast<const std::uint8_t*>(p) + offsetof(PktTriList, tris));
    std::vector<std::int32_t> points;
    for (int t = 0; t < p->count; t++)
      for (const PrimPoint& q : tris[t].p) points.insert(points.end(), {q.x, q.y, q.z});
    packets.push_back(points);
  }
  EXPECT_EQ(packets[0].size(), 3u * 9u) << "the triangle using the vertex at depth 99 is dropped";
  EXPECT_EQ(packets[0], packets[1]);
  EXPECT_EQ(packets[0][0], static_cast<std::int32_t>(10.25f * 65536.0f));
  EXPECT_EQ(packets[0][4], 0x7FFFFFFF) << "saturated";
}

TEST_F(Projection, AMeshShadowIsFlattenedAroundItsObject) {
  // The camera is the identity, so view space is render space; the object
  // stands at x = 10 world units (48 render units).
  MAT_push();
  MAT_tofloat();
  DisplayObject o{};
  o.x = 10 * kOne;
  float v[6] = {53, 0, 20, 48, 4, 0};  // 5 units beside it at height 20, and 4 units in front at its foot
  float work[6];
  const Bytes list = trianglelist({});
  PROJ_drawmesh(&o, view->table, MeshShape{2, list}, v, work);
  EXPECT_EQ((std::vector<float>(v, v + 6)), (std::vector<float>{15, 10, 0, 0, 4, 0}))
      << "offsets from the object, slanted by half their height";
  MAT_pop();
}

}  // namespace
