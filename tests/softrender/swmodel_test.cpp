// The software program's "1FMP" models: the file checks, written byte by
// byte from the format's table, the face mapping, the painter's order and
// the near-plane and subdivision cases.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "render/3d/matrix.h"
#include "render/views.h"
#include "softrender/swcolour.h"
#include "softrender/swmodel.h"
#include "tests/softrender/raster_fixture.h"

namespace {

using SmBytes = std::vector<std::uint8_t>;

void sm_w32(SmBytes& b, std::uint32_t v) {
  for (int k = 0; k < 4; k++) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void sm_w16(SmBytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

struct SmVertex {
  int x, y, z;  // whole units
};
struct SmFace {
  SmFace(int t, std::uint32_t c, std::vector<std::uint16_t> i, std::uint32_t r = 0, std::vector<std::uint8_t> tx = {})
      : type(t), rgb(c), index(std::move(i)), ref(r), texels(std::move(tx)) {}
  int type;
  std::uint32_t rgb;
  std::vector<std::uint16_t> index;
  std::uint32_t ref;
  std::vector<std::uint8_t> texels;  // u, v per corner
};
struct SmSlot {
  std::uint16_t page;
  std::uint8_t x, y;
};

// A model file of one mesh part holding every face (sorted when `sort`).
SmBytes sm_file(const std::vector<SmVertex>& verts, const std::vector<SmFace>& faces,
                const std::vector<SmSlot>& slots = {}, bool sort = true, std::uint8_t flags = 0) {
  SmBytes faceb;
  for (const SmFace& f : faces) {
    sm_w32(faceb, static_cast<std::uint32_t>(f.type) << 24 | f.rgb);
    for (std::uint16_t i : f.index) sm_w16(faceb, i);
    if (f.index.size() == 3) sm_w16(faceb, 0);
    if (f.type >= 4) {
      sm_w32(faceb, f.ref);
      for (std::uint8_t t : f.texels) faceb.push_back(t);
      if (f.texels.size() == 6) sm_w16(faceb, 0);
    }
  }
  const std::uint32_t parts = SWM_HEADER, facesat = parts + 12, vertsat = facesat + static_cast<std::uint32_t>(faceb.size());
  const std::uint32_t slotsat = vertsat + static_cast<std::uint32_t>(verts.size() * 12);
  const std::uint32_t end = slotsat + static_cast<std::uint32_t>(slots.size() * 8);
  SmBytes b;
  sm_w32(b, SWM_TAG);
  b.insert(b.end(), {static_cast<std::uint8_t>(flags | (slots.empty() ? 0 : SWM_TEXTURED)), 0, 0, SWM_VERSION});
  for (std::uint32_t o : {parts, facesat, vertsat, slotsat, end, end, end, end, end, end}) sm_w32(b, o);
  sm_w32(b, sort ? 1 : 0);
  sm_w32(b, facesat);
  sm_w32(b, vertsat);
  b.insert(b.end(), faceb.begin(), faceb.end());
  for (const SmVertex& v : verts) {
    sm_w32(b, static_cast<std::uint32_t>(v.x << 16));
    sm_w32(b, static_cast<std::uint32_t>(v.y << 16));
    sm_w32(b, static_cast<std::uint32_t>(v.z << 16));
  }
  for (const SmSlot& s : slots) {
    sm_w16(b, s.page);
    b.push_back(s.x);
    b.push_back(s.y);
    sm_w32(b, 0x00100010);
  }
  return b;
}

// A 640 x 480 view with projection distance 256 and an identity matrix.
class SwModelTest : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    savedview_ = currentview;
    view_.width = 640;
    view_.height = 480;
    view_.projdist = 256;
    currentview = &view_;
    savednear_ = fixednear;
    canvas_.bind();
    MAT_pushidentity();
    MODEL_swtakedrawn();
    MODEL_swtakefaces();
  }
  void TearDown() override {
    MAT_pop();
    currentview = savedview_;
    fixednear = savednear_;
    MODEL_swtakedrawn();
    MODEL_swtakefaces();
    RasterTest::TearDown();
  }

 private:
  View view_{};
  View* savedview_ = nullptr;
  std::int32_t savednear_ = 0;
  srtest::Canvas canvas_{640, 480, 8, 1};
};

// A front-facing quad (corners top-left, bottom-left, bottom-right,
// top-right on the screen) of w x h pixels at depth 256, centred.
std::vector<SmVertex> sm_quad(int w, int h, int z = 256) {
  return {{-w / 2, -h / 2, z}, {-w / 2, h / 2, z}, {w / 2, h / 2, z}, {w / 2, -h / 2, z}};
}

TEST_F(SwModelTest, RefusesBadFiles) {
  const SmBytes good = sm_file(sm_quad(20, 20), {{1, 0x102030, {0, 1, 2, 3}}});
  ASSERT_NE(MODEL_swloadbytes(good, "test"), nullptr);
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"tag", 0, 'X'},
      {"byte 6", 6, 1},
      {"version", 7, 3},
      {"offsets out of order", 8 + 4 * 2, 0},
      {"section past the end", 8 + 4 * 9, 0xF0},
      {"face type 8", 48 + 12 + 3, 8},
      {"vertex index past the vertices", 48 + 12 + 4, 9},
      {"part ends off a face boundary", 48 + 8, 48 + 12 + 6},
  };
  for (const Case& c : cases) {
    SmBytes b = good;
    b[c.at] = c.value;
    EXPECT_EQ(MODEL_swloadbytes(b, "test"), nullptr) << c.name;
  }
  EXPECT_EQ(MODEL_swloadbytes(std::span(good).first(40), "test"), nullptr) << "short header";
  // A texture reference past the slots.
  const SmBytes tex = sm_file(sm_quad(20, 20), {{4, 0, {0, 1, 2}, 3u << 16, {0, 0, 0, 9, 9, 9}}}, {{2, 0, 0}});
  EXPECT_EQ(MODEL_swloadbytes(tex, "test"), nullptr);
}

TEST_F(SwModelTest, MapsTexturedFaces) {
  const SmBytes b =
      sm_file(sm_quad(20, 20), {{4, 0x010203, {0, 1, 2}, 0x80010000u, {1, 2, 3, 4, 5, 6}}}, {{7, 0, 0}, {9, 16, 32}});
  const auto m = MODEL_swloadbytes(b, "test");
  ASSERT_NE(m, nullptr);
  const std::size_t face = m->section[1];
  EXPECT_EQ(m->image[face], 0x83) << "colour marked";
  EXPECT_EQ(m->image[face + 12] | m->image[face + 13] << 8, 0x8009) << "slot 1's page, mirrored";
  EXPECT_EQ(m->image[face + 16], 17);
  EXPECT_EQ(m->image[face + 17], 34);
  EXPECT_EQ(m->flags & SWM_PREPARED, SWM_PREPARED);
}

TEST_F(SwModelTest, ShellSortKeepsEqualKeysInOrder) {
  std::vector<SwDrawEntry> list;
  const int keys[] = {5, 9, 5, 1, 9, 7, 5, 3, 3, 8, 9, 0, 5, 2, 6, 4};
  for (std::uint32_t i = 0; i < 16; i++) list.push_back({i, keys[i]});
  MODEL_shellsort(list);
  for (std::size_t i = 1; i < list.size(); i++) {
    EXPECT_GE(list[i - 1].depth, list[i].depth);
    if (list[i - 1].depth == list[i].depth) {
      EXPECT_LT(list[i - 1].face, list[i].face);
    }
  }
}

TEST_F(SwModelTest, PainterOrderAndNearLimit) {
  // Two flat quads at the same depth: file order; a farther one first.
  std::vector<SmVertex> v = sm_quad(20, 20, 300);
  for (const SmVertex& p : sm_quad(10, 10, 300)) v.push_back(p);
  for (const SmVertex& p : sm_quad(30, 30, 400)) v.push_back(p);
  const SmBytes b = sm_file(v, {{1, 0xFF, {0, 1, 2, 3}}, {1, 0xFF00, {4, 5, 6, 7}}, {1, 0xFF0000, {8, 9, 10, 11}}});
  const auto m = MODEL_swloadbytes(b, "test");
  ASSERT_NE(m, nullptr);
  MODEL_swdrawmodel(*m, false);
  const std::uint32_t f0 = m->section[1];
  EXPECT_EQ(MODEL_swtakefaces(), (std::vector<std::uint32_t>{f0 + 24, f0, f0 + 12}));
  EXPECT_EQ(MODEL_swtakedrawn(), 6);
  // Mean depth 255: skipped for a normal model, drawn with flag 0x20.
  const auto near = MODEL_swloadbytes(sm_file(sm_quad(20, 20, 255), {{1, 0xFF, {0, 1, 2, 3}}}), "test");
  ASSERT_NE(near, nullptr);
  MODEL_swdrawmodel(*near, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 0);
  MODEL_swdrawmodel(*near, true);
  EXPECT_EQ(MODEL_swtakedrawn(), 2);
  EXPECT_EQ(fixednear, 225 << 16) << "the near plane comes back";
}

TEST_F(SwModelTest, NearPlaneAndSubdivision) {
  // A quad with one vertex behind the near plane: a 5-vertex polygon,
  // three triangles.
  std::vector<SmVertex> v = sm_quad(40, 40, 300);
  v[0].z = 200;
  const auto clipped = MODEL_swloadbytes(sm_file(v, {{1, 0xFF, {0, 1, 2, 3}}}), "test");
  ASSERT_NE(clipped, nullptr);
  MODEL_swdrawmodel(*clipped, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 3);
  // Corners alternately in front and behind (a quad that is not flat):
  // nothing, and nothing written past the clipped polygon.
  std::vector<SmVertex> bent = sm_quad(40, 40, 300);
  bent[1].z = bent[3].z = 100;
  bent[0].z = bent[2].z = 600;
  const auto twisted = MODEL_swloadbytes(sm_file(bent, {{1, 0xFF, {0, 1, 2, 3}}}), "test");
  MODEL_swdrawmodel(*twisted, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 0);
  // A back-facing quad draws nothing.
  const auto back = MODEL_swloadbytes(sm_file(sm_quad(40, 40, 300), {{1, 0xFF, {3, 2, 1, 0}}}), "test");
  MODEL_swdrawmodel(*back, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 0);
  // 300 x 220 pixels (66,000) is split once; each 150 x 110 quad is filled.
  const auto big = MODEL_swloadbytes(
      sm_file(sm_quad(300, 220), {{5, 0, {0, 1, 2, 3}, 0, {0, 0, 0, 63, 63, 63, 63, 0}}}, {{0, 0, 0}}), "test");
  ASSERT_NE(big, nullptr);
  MODEL_swdrawmodel(*big, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 8);
  const auto small = MODEL_swloadbytes(
      sm_file(sm_quad(250, 250), {{5, 0, {0, 1, 2, 3}, 0, {0, 0, 0, 63, 63, 63, 63, 0}}}, {{0, 0, 0}}), "test");
  MODEL_swdrawmodel(*small, false);
  EXPECT_EQ(MODEL_swtakedrawn(), 2) << "62,500 is filled whole";
}

}  // namespace
