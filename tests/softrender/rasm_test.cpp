// The processor helpers: identification, image halving, board vertices and
// the four-lane transform.
#include <gtest/gtest.h>

#include <vector>

#include "render/glide2/glidedriver.h"
#include "softrender/rasm.h"
#include "tests/softrender/core_fixture.h"

namespace {

// Calls the processor helpers directly on small arrays and compares the results with values worked
// out by hand. The helpers read global state, such as the probe, the texture scales, the matrix
// and the projection, so a test sets these before the call that uses them. The fixture resets the
// helpers before and after each test to keep one test's settings out of the next.
class RasmHelpers : public ::testing::Test {
 protected:
  void SetUp() override { RASM_resethelpers(); }
  void TearDown() override { RASM_resethelpers(); }
};

TEST_F(RasmHelpers, TheProcessorClassFollowsFamilyAndMmx) {
  // Family 6 is class 4 with MMX and class 2 without, while family 5 stays in class 1 even with
  // MMX. SSE sets its own flag and leaves the class alone.
  struct {
    int family;
    bool mmx, sse;
    int cls, hasmmx, hassse;
  } const cases[] = {
      {4, false, false, 1, 0, 0}, {5, true, false, 1, 1, 0}, {6, true, false, 4, 1, 0},
      {6, false, false, 2, 0, 0}, {6, true, true, 4, 1, 1},  {15, false, true, 2, 0, 1},
  };
  for (const auto& c : cases) {
    const CpuProbe probe = srtest::probefor(c.family, c.mmx, c.sse);
    RASM_setprobe(&probe);
    RASM_cpuclass();
    EXPECT_EQ(cpuclass, c.cls) << c.family << c.mmx;
    EXPECT_EQ(cpuhasmmx, c.hasmmx) << c.family << c.mmx;
    EXPECT_EQ(cpuhassse, c.hassse) << c.family << c.mmx;
    RASM_cpuclass();  // again: the same answer
    EXPECT_EQ(cpuclass, c.cls);
    // The probe is local to this pass of the loop, so it is unset before it goes out of scope.
    RASM_setprobe(nullptr);
  }
}

TEST_F(RasmHelpers, HalvingTruncatesEveryHalf) {
  for (const auto& [in, out] : {std::pair{255, 254}, std::pair{1, 0}, std::pair{3, 2}}) {
    // The result needs 2 * 2 * 4 = 16 bytes; the four extra ones show a write past the end.
    std::vector<std::uint8_t> src(4 * 4 * 4, static_cast<std::uint8_t>(in)), dst(2 * 2 * 4 + 4, 0xEE);
    RASM_halvebitmap(src.data(), dst.data(), 4, 4, 16, 8);
    for (int i = 0; i < 16; i++) EXPECT_EQ(dst[static_cast<std::size_t>(i)], out) << in;
    EXPECT_EQ(dst[16], 0xEE);
  }
  // Per byte: ((a/2 + b/2)/2) + ((e/2 + f/2)/2), b below a, e right of a.
  const std::uint8_t src[2][8] = {{10, 20, 30, 40, 200, 100, 7, 0}, {11, 21, 31, 41, 201, 101, 9, 255}};
  std::uint8_t dst[4];
  RASM_halvebitmap(&src[0][0], dst, 2, 2, 8, 4);
  for (int k = 0; k < 4; k++) {
    const int a = src[0][k], b = src[1][k], e = src[0][4 + k], f = src[1][4 + k];
    // For k = 3 the left pair gives (20 + 20) / 2 = 20 and the right pair (0 + 127) / 2 = 63, so
    // 83. Averaging in one step would give 84.
    EXPECT_EQ(dst[k], (a / 2 + b / 2) / 2 + (e / 2 + f / 2) / 2) << k;
  }
}

TEST_F(RasmHelpers, BoardVerticesSnapToEighths) {
  glideuscale = 2.0f;
  glidevscale = 4.0f;
  plat::board3d::Vertex v[3] = {};
  const float xs[3] = {10.06f, 10.07f, -3.2f};
  // Coordinates go to the nearest eighth: 10.06 * 8 = 80.48 becomes 80, 10.07 * 8 = 80.56 becomes
  // 81, and -25.6 becomes -26.
  const float snapped[3] = {10.0f, 10.125f, -3.25f};
  for (int i = 0; i < 3; i++) {
    v[i].x = v[i].y = xs[i];
    v[i].oow = 0.25f;
    v[i].unit[0] = {8.0f, 8.0f, 1.0f};
  }
  EXPECT_EQ(RASM_glide2vertices(v, 3), v + 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(v[i].x, snapped[i]) << i;
    EXPECT_EQ(v[i].y, snapped[i]) << i;
    // Coordinate times scale times oow: 8 * 2 * 0.25 = 4, and for tow 8 * 4 * 0.25 = 8.
    EXPECT_EQ(v[i].unit[0].sow, 4.0f);
    EXPECT_EQ(v[i].unit[0].tow, 8.0f);
  }
  // The scales are globals, so they go back to 1 for later tests.
  glideuscale = glidevscale = 1.0f;
}

TEST_F(RasmHelpers, TextureCoordinatesScaleByOneOverW) {
  RasmGlide3Vertex v[2] = {{0, 0, 0.5f, 0, 4.0f, 8.0f, 0}, {0, 0, 2.0f, 0, 1.0f, 1.0f, 0}};
  rasmsscale = 256.0f;
  rasmtscale = 128.0f;
  // A count of zero must leave the vertices as they are.
  RASM_scaletexcoords(v, 0);
  EXPECT_EQ(v[0].s, 4.0f);
  RASM_scaletexcoords(v, 2);
  // 4 * 256 * 0.5 = 512; the second vertex's t is 1 * 128 * 2 = 256.
  EXPECT_EQ(v[0].s, 512.0f);
  EXPECT_EQ(v[0].t, 512.0f);
  EXPECT_EQ(v[1].s, 512.0f);
  EXPECT_EQ(v[1].t, 256.0f);
}

TEST_F(RasmHelpers, TheTransformWritesWholeGroupsAndFlagsVerticesBeforeNear) {
  // x' = X + 1, y' = 2Y, z' = Z.
  const float m[12] = {1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0};
  RASM_ssesetmatrix(m);
  RASM_ssesetprojection(10.0f, 100.0f, 320.0f, 240.0f);
  std::vector<float> x = {0, 1, 2, 3, 9, 5, 6, 7}, y(8, 1.0f), z = {20, 40, 5, 100, 10, 50, 60, 70};
  std::vector<float> xo(8, -1), yo(8, -1), zo(8, -1);
  std::vector<std::uint8_t> f(8, 0xEE);
  // Five vertices take two groups of four, so eight entries are written and each array must have
  // room for them.
  ASSERT_TRUE(RASM_ssetransform(x, y, z, xo, yo, zo, f, 5));
  for (int i = 0; i < 8; i++) EXPECT_NE(f[static_cast<std::size_t>(i)], 0xEE) << "entry " << i << " written";
  EXPECT_EQ(f[0], 0);
  // X = 0 moves to 1, and 1 * 100 / 20 + 320 = 325.
  EXPECT_FLOAT_EQ(xo[0], 1.0f * 100.0f / 20.0f + 320.0f);
  EXPECT_FLOAT_EQ(yo[0], 2.0f * 100.0f / 20.0f + 240.0f);
  EXPECT_EQ(zo[0], 20.0f);
  // z 5 with near 10: flagged, view-space x and y kept.
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(xo[2], 3.0f);
  EXPECT_EQ(yo[2], 2.0f);
  EXPECT_EQ(f[4], 0);  // exactly at near is projected
  // Arrays short of the last group are refused, nothing written.
  std::vector<float> shortx(6);
  std::fill(f.begin(), f.end(), 0xEE);
  // Six entries would cover the five vertices but not the full eight.
  EXPECT_FALSE(RASM_ssetransform(shortx, y, z, xo, yo, zo, f, 5));
  EXPECT_EQ(f[0], 0xEE);
}

}  // namespace
