// The software program's filling of the render front's vertex batches:
// depth compare and write, shared edges covered once, alpha, textured
// triangles with their address modes, 8-bit frames through the colour
// table, and the row of the back-end table put in force and taken away.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gmem.h"
#include "render/batch.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/vertex.h"
#include "softrender/rects.h"
#include "softrender/swbatch.h"
#include "softrender/swcolour.h"
#include "softrender/swtextures.h"
#include "tests/softrender/raster_fixture.h"

namespace {

class SwBatch : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    usescreen(false);
    SWB_reset();
    canvas_.bind();
    SWB_clear(0, 2);
  }
  void TearDown() override {
    SWB_reset();
    SWV_resetrgb444();
    RasterTest::TearDown();
  }
  static Vertex vx(float x, float y, float z, std::uint32_t argb, float u = 0, float v = 0) {
    return Vertex{x, y, z, 1.0f, argb, 0, u, v};
  }
  // The rectangle [x0, x1) x [y0, y1) as two triangles sharing a diagonal.
  static void rect(float x0, float y0, float x1, float y1, float z, std::uint32_t argb) {
    Vertex v[6] = {vx(x0, y0, z, argb), vx(x1, y0, z, argb), vx(x1, y1, z, argb),
                   vx(x0, y0, z, argb), vx(x1, y1, z, argb), vx(x0, y1, z, argb)};
    SWB_drawtriangles(v, 2);
  }
  static std::uint32_t px(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return SRAST_packrgb16(r, g, b); }

  srtest::Canvas canvas_{16, 12, 16};
};

TEST_F(SwBatch, TheDepthCompareAndWriteOfThePassDecideWhatShows) {
  const std::uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u;
  struct Case {
    std::uint32_t zfunc, zwrite;
    bool nearfirst;
    std::uint32_t expected;  // the colour at the centre
  };
  // 5: less or equal; 1: always (the stadium's passes draw in order).
  const Case cases[] = {
      {5, 1, true, px(255, 0, 0)}, {5, 1, false, px(255, 0, 0)}, {1, 1, true, px(0, 255, 0)},
      {5, 0, true, px(0, 255, 0)},  // the near one wrote no depth
  };
  for (const Case& c : cases) {
    canvas_.fill(0);
    SWB_clear(0, 2);
    SWB_setstate(ST_ZFUNC, c.zfunc);
    SWB_setstate(ST_ZWRITE, c.zwrite);
    if (c.nearfirst) {
      rect(0, 0, 16, 12, 0.2f, red);
      rect(0, 0, 16, 12, 0.6f, green);
    } else {
      rect(0, 0, 16, 12, 0.6f, green);
      rect(0, 0, 16, 12, 0.2f, red);
    }
    EXPECT_EQ(canvas_.at(8, 6), c.expected) << c.zfunc << " " << c.zwrite << " " << c.nearfirst;
  }
  EXPECT_TRUE(canvas_.guardintact());
}

TEST_F(SwBatch, TrianglesSharingAnEdgeCoverEachPixelOnceAndAlphaMixes) {
  canvas_.fill(px(0, 0, 0));
  // Half-transparent white over black: a pixel covered twice would be
  // lighter than its neighbours.
  rect(2, 1, 14, 11, 0.5f, 0x80FFFFFFu);
  const std::uint32_t once = canvas_.at(3, 2);
  EXPECT_NE(once, px(0, 0, 0));
  EXPECT_NE(once, px(255, 255, 255));
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++) {
      const bool inside = x >= 2 && x < 14 && y >= 1 && y < 11;
      EXPECT_EQ(canvas_.at(x, y), inside ? once : px(0, 0, 0)) << x << "," << y;
    }
  // An alpha of 0 draws nothing and writes no depth.
  rect(0, 0, 16, 12, 0.1f, 0x00FF0000u);
  EXPECT_EQ(canvas_.at(8, 6), once);
  rect(0, 0, 16, 12, 0.3f, 0xFF0000FFu);
  EXPECT_EQ(canvas_.at(8, 6), px(0, 0, 255));
}

TEST_F(SwBatch, GouraudColoursRunAcrossTheTriangle) {
  Vertex v[3] = {vx(0, 0, 0.5f, 0xFF000000u), vx(16, 0, 0.5f, 0xFFFF0000u), vx(0, 12, 0.5f, 0xFF000000u)};
  SWB_drawtriangles(v, 1);
  EXPECT_EQ(SWB_takedrawn(), 1);
  std::uint32_t last = 0;
  for (int x = 0; x < 10; x++) {
    const std::uint32_t red = (canvas_.at(x, 0) >> 11) & 0x1F;
    EXPECT_GE(red, last);
    last = red;
  }
  EXPECT_GT(last, 8u);
}

TEST_F(SwBatch, An8BitFrameTakesThePaletteEntryNearestEachColour) {
  srtest::Canvas eight{16, 12, 8};
  eight.bind();
  std::array<std::uint8_t, 768> palette{};
  palette[3 * 7 + 0] = 255;  // entry 7 red
  palette[3 * 9 + 2] = 255;  // entry 9 blue
  SWV_buildrgb444(palette);
  SWB_clear(0, 2);
  rect(0, 0, 8, 12, 0.5f, 0xFFF00000u);
  rect(8, 0, 16, 12, 0.5f, 0xFF0000F0u);
  rect(0, 0, 16, 12, 0.2f, 0x40FFFFFFu);  // under half alpha: skipped
  EXPECT_EQ(eight.at(2, 5), 7u);
  EXPECT_EQ(eight.at(12, 5), 9u);
  EXPECT_TRUE(eight.guardintact());
}

TEST_F(SwBatch, DegenerateAndFarOutTrianglesDrawNothing) {
  canvas_.fill(0);
  Vertex flat[3] = {vx(0, 0, 0.5f, 0xFFFFFFFFu), vx(8, 8, 0.5f, 0xFFFFFFFFu), vx(16, 16, 0.5f, 0xFFFFFFFFu)};
  Vertex huge[3] = {vx(-1e9f, 0, 0.5f, 0xFFFFFFFFu), vx(8, 8, 0.5f, 0xFFFFFFFFu), vx(0, 16, 0.5f, 0xFFFFFFFFu)};
  Vertex beyond[3] = {vx(100, 100, 0.5f, 0xFFFFFFFFu), vx(120, 100, 0.5f, 0xFFFFFFFFu), vx(100, 120, 0.5f, 0xFFFFFFFFu)};
  SWB_drawtriangles(flat, 1);
  SWB_drawtriangles(huge, 1);
  SWB_drawtriangles(beyond, 1);
  SWB_drawtriangles(nullptr, 4);
  EXPECT_EQ(SWB_takedrawn(), 0);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++) ASSERT_EQ(canvas_.at(x, y), 0u);
  EXPECT_TRUE(canvas_.guardintact());
}

class SwBatchTextured : public SwBatch {
 protected:
  void SetUp() override {
    SwBatch::SetUp();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    SRAST_setpagesource(nullptr);
    ASSERT_EQ(SWR_starttextures(1), 1);
    canvas_.bind();
  }
  void TearDown() override {
    SWR_closetextures();
    GMEM_shutdown();
    SwBatch::TearDown();
  }
  HeapDesc heap_{};
};

TEST_F(SwBatchTextured, TexelsAreModulatedByTheColourAndAddressedByTheMode) {
  const PixelFormat& f = TEX_format(TexFormat::Default);
  TexHandle* t = TEX_create(4, 4, 0, &f);
  ASSERT_NE(t, nullptr);
  std::vector<std::uint8_t> texels(32);
  for (int i = 0; i < 16; i++) {
    const std::uint16_t c = (i % 4) == 0 ? px(255, 0, 0) : px(0, 0, 255);  // column 0 red, the rest blue
    texels[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(c);
    texels[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(c >> 8);
  }
  ASSERT_TRUE(TEX_upload(t, texels, 8, &f));
  SWB_setstate(ST_TEXPAGE, t->page);
  SWB_setstate(ST_TEXCOMBINE, 1);
  // Columns 0-3 of the screen take texels 0-3 of the page (its origin
  // x, y); a grey vertex colour halves them.
  const auto u = static_cast<float>(t->x), v = static_cast<float>(t->y);
  Vertex tri[3] = {vx(0, 0, 0.5f, 0xFFFFFFFFu, u, v), vx(16, 0, 0.5f, 0xFFFFFFFFu, u + 16, v),
                   vx(0, 12, 0.5f, 0xFFFFFFFFu, u, v + 12)};
  SWB_drawtriangles(tri, 1);
  EXPECT_EQ(canvas_.at(0, 0), px(255, 0, 0));
  EXPECT_EQ(canvas_.at(1, 0), px(0, 0, 255));
  Vertex grey[3] = {vx(0, 4, 0.1f, 0xFF808080u, u, v), vx(4, 4, 0.1f, 0xFF808080u, u + 4, v),
                    vx(0, 8, 0.1f, 0xFF808080u, u, v + 4)};
  SWB_drawtriangles(grey, 1);
  EXPECT_EQ(canvas_.at(0, 4), px(128, 0, 0));
  // Clamped: texel columns past the texture's page column repeat the last.
  SWB_setstate(ST_ADDRESSU, 0);
  Vertex far[3] = {vx(8, 8, 0.05f, 0xFFFFFFFFu, -50, v), vx(16, 8, 0.05f, 0xFFFFFFFFu, -42, v),
                   vx(8, 12, 0.05f, 0xFFFFFFFFu, -50, v + 4)};
  SWB_drawtriangles(far, 1);
  const std::uint32_t first = canvas_.at(8, 8);
  EXPECT_EQ(canvas_.at(9, 8), first);  // column -50 and -49 both clamp to column 0 of the page
}

TEST_F(SwBatchTextured, TheSoftwareRowIsInForceWhileTheTexturesAreStarted) {
  EXPECT_EQ(currentbackend, SWB_backend());
  EXPECT_NE(BATCH_page(0)->base, nullptr);
  SWR_closetextures();
  EXPECT_EQ(currentbackend, nullptr);
  EXPECT_EQ(BATCH_page(0)->base, nullptr);
  ASSERT_EQ(SWR_starttextures(1), 1);
}

}  // namespace
