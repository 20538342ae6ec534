// Weather effects: the effect images, the cloud layer and the field of
// rain and snow particles, on the seeded generator and fixed frame ticks.
#include "sim/motion.h"
#include "render/3d/weather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/buildkind.h"
#include "core/fixed.h"
#include "core/random.h"
#include "core/seams/matchscene_seam.h"
#include "softrender/swcallbacks.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/fixedpoint.h"

namespace scene3d {
namespace {


// An effect image written from its table: u32 pixel bytes, u16 width,
// u16 height, u16 depth at 8, pixels from 10, then 256 palette words at
// depth 8.
Bytes effectimage(std::uint16_t width, std::uint16_t height, std::uint16_t depth, std::uint8_t fill = 1) {
  const std::uint32_t bytes = width * height * depth / 8u;
  Bytes b;
  put32(b, 0, bytes);
  put16(b, 4, width);
  put16(b, 6, height);
  put16(b, 8, depth);
  for (std::uint32_t i = 0; i < bytes; i++) b.push_back(i == 0 ? 0 : fill);
  if (depth < 16)
    for (int i = 0; i < (depth == 8 ? 256 : 16); i++)
      put16(b, b.size(), static_cast<std::uint16_t>(0x8000 | (i & 31) << 10 | 0x1F));
  return b;
}

class Weather : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    savedkind = buildkind;
    SYS_seedrandom(1234);
    winddirection = 0;
    windstrength = 0;
    // 0: clouds (32 x 32, 8 bits); 1: splash and flake cells (64 x 32);
    // 2: a 4-bit image; 3: a 16-bit sky.
    putpack("fx.dat", {effectimage(32, 32, 8), effectimage(64, 32, 8), effectimage(4, 4, 4), effectimage(32, 32, 16)});
    pack = PACK_open("fx.dat", 48);
    ASSERT_NE(pack, PACK_NONE);
  }
  void TearDown() override {
    winddirection = windstrength = 0;
    frameticks = 1;
    buildkind = savedkind;
    PACK_close(pack);
    Scene3DTest::TearDown();
  }
  DisplayObject* make(std::uint16_t entry, std::uint8_t kind, std::uint8_t option = 0) {
    WeatherCreate c{pack, entry, kind, option};
    return OBJ_create(layer, 13, &c);
  }
  static WeatherInstance* instance(DisplayObject* o) { return static_cast<WeatherInstance*>(o->instance); }
  // A camera high over the origin, looking 45 degrees down along +y (or
  // up).
  void lookdown(bool up = false) {
    const std::uint16_t angles[3] = {static_cast<std::uint16_t>(up ? 512 : 1536), 0, 0};
    const std::int32_t pos[3] = {0, -300 * kOne, 300 * kOne};
    VIEW_setangles(view, angles);
    VIEW_setposition(view, pos);
  }
  // The field with one particle in the first cell.
  static ParticleCell& only(ParticleCell c) {
    ParticleField& f = GRIDFX_field();
    std::memset(&f, 0, sizeof f);
    f[0][0] = c;
    return f[0][0];
  }
  std::uint16_t pack = PACK_NONE;
  BuildKind savedkind{};
};

TEST_F(Weather, EffectImagesAreReadOnlyWhenSizeDepthAndPaletteFit) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  Bytes shortpalette = effectimage(8, 8, 8);
  shortpalette.resize(shortpalette.size() - 2);
  Bytes shortpixels = effectimage(8, 8, 16);
  shortpixels.resize(10 + 8 * 8 * 2 - 1);
  const Case cases[] = {
      {"8 bits with its palette", effectimage(8, 8, 8), true},
      {"16 bits", effectimage(8, 8, 16), true},
      {"4 bits", effectimage(8, 8, 4), false},
      {"the palette cut short", shortpalette, false},
      {"the pixels cut short", shortpixels, false},
      {"wider than a texture", effectimage(300, 2, 8), false},
      {"no pixels", effectimage(0, 4, 8), false},
      {"a header only", Bytes(8, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectImage image{};
    EXPECT_EQ(GRIDFX_readimage(c.bytes, &image), c.ok);
    if (c.ok) {
      EXPECT_EQ(image.width, 8);
      EXPECT_EQ(image.pixels.size(), 8u * image.pitch);
      EXPECT_EQ(image.palette.size(), image.depth == 8 ? 512u : 0u);
    }
  }
}

TEST_F(Weather, EachKindMakesItsTextureAndAnUnfitImageMakesNone) {
  DisplayObject* clouds = make(0, GRIDFX_CLOUDS);
  ASSERT_NE(clouds, nullptr);
  ASSERT_NE(instance(clouds)->texture, nullptr);
  EXPECT_EQ(instance(clouds)->texture->width, 32);
  ASSERT_NE(GRIDFX_cloudgrid(), nullptr);
  EXPECT_EQ(clouds->x, 0);
  DisplayObject* sky16 = make(3, GRIDFX_CLOUDS);
  EXPECT_NE(instance(sky16)->texture, nullptr);

  GRIDFX_enablemarks(0);
  DisplayObject* rain = make(2, GRIDFX_RAIN);
  EXPECT_EQ(instance(rain)->texture, nullptr);
  EXPECT_TRUE(said("GRIDFX_init - EFFECT IMAGE OF 4 BITS"));
  EXPECT_TRUE(GRIDFX_marksenabled());  // made a field all the same
  DisplayObject* snow = make(1, GRIDFX_SNOW | 0x80, 4);
  EXPECT_EQ(instance(snow)->kind, GRIDFX_SNOW);
  EXPECT_EQ(instance(snow)->option, 4);
  EXPECT_NE(instance(snow)->texture, nullptr);
  // Every texture goes with its object (the pool holds four).
  OBJ_destroy(layer, snow);
  OBJ_destroy(layer, clouds);
  OBJ_destroy(layer, sky16);
  ASSERT_NE(make(9, GRIDFX_RAIN), nullptr);
  EXPECT_TRUE(said("GRIDFX_init - NO ENTRY 9"));
  ASSERT_NE(make(1, 3), nullptr);
  EXPECT_TRUE(said("GRIDFX_init - NO WEATHER OF KIND 3"));
  frame();
}

TEST_F(Weather, TheCloudGridIsSharedAndFreedWithItsLastObject) {
  DisplayObject* a = make(0, GRIDFX_CLOUDS);
  const CloudGrid* grid = GRIDFX_cloudgrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->points[0].height, 2457.6f);
  EXPECT_EQ(grid->points[0].alpha, 0.0f);
  EXPECT_EQ(grid->points[12].height, 3225.6f);
  EXPECT_EQ(grid->points[12].alpha, 128.0f);
  EXPECT_EQ(grid->points[60].height, 4147.2f);
  EXPECT_EQ(grid->points[60].x, 0.0f);
  EXPECT_EQ(grid->points[120].x, 18000.0f);
  EXPECT_EQ(grid->points[120].y, -22000.0f);
  DisplayObject* b = make(0, GRIDFX_CLOUDS);
  EXPECT_EQ(GRIDFX_cloudgrid(), grid);  // the same grid, not a second one
  EXPECT_EQ(grid->refs, 2);
  OBJ_destroy(layer, a);
  ASSERT_EQ(GRIDFX_cloudgrid(), grid);  // still drawn by the other
  lookdown(true);
  frame();
  EXPECT_FALSE(drawn().empty());
  OBJ_destroy(layer, b);
  EXPECT_EQ(GRIDFX_cloudgrid(), nullptr);
  drawn().clear();
  frame();
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Weather, CloudsStayStillWithoutWindAndDriftWithinTheTexture) {
  make(0, GRIDFX_CLOUDS);
  const CloudGrid* g = GRIDFX_cloudgrid();
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(g->offsetu, 0.0f);
  EXPECT_EQ(g->offsetv, 0.0f);
  // Wind along +x moves u down; along +y moves v up: by speed x wind x
  // ticks.
  windstrength = 100;
  frameticks = 2;
  frame();
  EXPECT_NEAR(g->offsetu, -0.0002 * 100 * 2, 1e-4);
  EXPECT_EQ(g->offsetv, 0.0f);
  winddirection = 1024;
  frame();
  EXPECT_GT(g->offsetv, 0.0f);
  // A gale for a long time: the offsets stay inside the texture's size.
  windstrength = 65535;
  frameticks = 15;
  for (winddirection = 0; winddirection < 4096; winddirection += 37) {
    frame();
    EXPECT_LT(std::fabs(g->offsetu), 32.0f);
    EXPECT_LT(std::fabs(g->offsetv), 32.0f);
  }
}

TEST_F(Weather, TheFirstFillUsesTheFirstQuadrantWithinTheField) {
  make(1, GRIDFX_RAIN);
  const FieldShape& s = GRIDFX_shape();
  int particles = 0;
  const ParticleField& f = GRIDFX_field();
  for (int r = 0; r < GRIDFX_FIELDSIDE; r++)
    for (int c = 0; c < GRIDFX_FIELDSIDE; c++) {
      const ParticleCell& p = f[r][c];
      if (p.z == 0) continue;
      particles++;
      EXPECT_LT(r, s.quadrant);
      EXPECT_LT(c, s.quadrant);
      EXPECT_LT(std::abs(p.x), 37 * 81 * kOne);
      EXPECT_LT(std::abs(p.y), 37 * 153 * kOne);
      EXPECT_EQ(p.x < 0, (r & 1) == 1);
      EXPECT_EQ(p.y < 0, (c & 1) == 1);
      EXPECT_LT(p.z, 4915 * kOne);
      EXPECT_EQ(p.z % kOne, 0);
      EXPECT_LT(static_cast<std::uint32_t>(p.w), 8u);
    }
  EXPECT_GT(particles, 1300);  // 5625 picks of 1369 cells
  EXPECT_LE(particles, 37 * 37);
  // Respawns fill the other quadrants at the respawn height, with the
  // quadrants' signs.
  frame();
  int respawned = 0;
  for (int r = 0; r < 74; r++)
    for (int c = 0; c < 74; c++) {
      const ParticleCell& p = f[r][c];
      if ((r < 37 && c < 37) || p.z == 0) continue;
      respawned++;
      EXPECT_EQ(p.z, (4915 * kOne) | 0x3000);
      const int q = r < 37 ? 1 : c < 37 ? 3 : 2;
      if (p.x != 0) {
        EXPECT_EQ(p.x > 0, q == 1 || q == 2) << r << "," << c;
      }
      if (p.y != 0) {
        EXPECT_EQ(p.y > 0, q == 1) << r << "," << c;
      }
    }
  EXPECT_GT(respawned, 0);
  EXPECT_LE(respawned, 18);
}

TEST_F(Weather, RainFallsStraightDownWithoutWindAndTwoTicksAtMost) {
  make(1, GRIDFX_RAIN);
  ParticleCell& p = only({100 * kOne, -200 * kOne, 3000 * kOne, 5});
  frame();
  EXPECT_EQ(p.x, 100 * kOne);
  EXPECT_EQ(p.y, -200 * kOne);
  EXPECT_EQ(p.z, 2964 * kOne);
  frameticks = 5;  // rain moves at most two ticks a frame
  frame();
  EXPECT_EQ(p.z, 2892 * kOne);
  // Snow moves every tick, slower.
  make(1, GRIDFX_SNOW);
  ParticleCell& s = only({0, 0, 3000 * kOne, 5});
  OBJ_destroy(layer, layer->oldest);  // the rain: only the snow walks the field
  frame();
  EXPECT_EQ(s.z, 2975 * kOne);
}

TEST_F(Weather, ParticlesDriftWithTheWindAndWrapAtTheFieldsEdges) {
  make(1, GRIDFX_RAIN);
  windstrength = 64;  // 64 units along +x: rain drifts 2 units a tick
  ParticleCell& p = only({3071 * kOne, 5759 * kOne, 3000 * kOne, 0});
  frame();
  const std::int32_t drift = FIXED_cos(0) * 64 / 32;
  ASSERT_GT(drift, kOne);
  EXPECT_EQ(p.x, 3071 * kOne + drift - 6144 * kOne);
  EXPECT_EQ(p.y, 5759 * kOne);
  winddirection = 1024;  // along +y
  p.x = 0;
  frame();
  EXPECT_EQ(p.y, 5759 * kOne + FIXED_sin(1024) * 64 / 32 - 11520 * kOne);
  EXPECT_EQ(p.x, FIXED_cos(1024) * 64 / 32);
  winddirection = 2048;  // along -x: back across the edge
  p.x = -3071 * kOne;
  frame();
  EXPECT_EQ(p.x, -3071 * kOne + FIXED_cos(2048) * 64 / 32 + 6144 * kOne);
}

TEST_F(Weather, ADropShowsEightSplashFramesOfFourTicksThenItsCellStaysEmpty) {
  make(1, GRIDFX_RAIN);
  lookdown();
  ParticleCell& p = only({0, 0, 20 * kOne, 0});
  frame();  // lands
  EXPECT_EQ(p.z, 8);
  EXPECT_EQ(p.w, 0);
  const TexHandle* t = instance(layer->newest)->texture;
  ASSERT_NE(t, nullptr);
  std::vector<int> frames;
  for (int i = 0; i < 40 && p.z != 0; i++) {
    frame();
    EXPECT_LE(p.z, 8) << "a splash never falls again";
    // The splash's texels: frame n at ((n & 3) x 16, (n / 4) x 16).
    ASSERT_GE(drawn().size(), 6u) << i;
    const Vertex& v = drawn()[0];
    const int u = static_cast<int>(v.tu - 0.5f) - t->x, w = static_cast<int>(v.tv - 0.5f) - t->y;
    frames.push_back((u / 16) + 4 * (w / 16));
  }
  std::vector<int> expected;
  for (int n = 0; n < 8; n++) expected.insert(expected.end(), 4, n);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(p.z, 0);
  drawn().clear();
  frame();
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Weather, SwitchingMarksOffStopsDrawingAndKeepsTheParticles) {
  make(1, GRIDFX_SNOW);
  lookdown();
  frame();
  EXPECT_FALSE(drawn().empty());
  GRIDFX_enablemarks(0);
  const ParticleField& f = GRIDFX_field();
  std::vector<ParticleCell> before(&f[0][0], &f[0][0] + GRIDFX_FIELDSIDE * GRIDFX_FIELDSIDE);
  frame();
  EXPECT_TRUE(drawn().empty());
  std::vector<ParticleCell> after(&f[0][0], &f[0][0] + GRIDFX_FIELDSIDE * GRIDFX_FIELDSIDE);
  EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(ParticleCell)), 0);
  GRIDFX_enablemarks(1);
  frame();
  EXPECT_FALSE(drawn().empty());
}

TEST_F(Weather, ParticlesFollowTheCameraWithTheOption) {
  make(1, GRIDFX_RAIN);
  lookdown();
  // A drop far from the origin is out of reach of a camera there...
  ParticleCell& p = only({0, 1440 * kOne, 400 * kOne, 0});
  const std::int32_t far[3] = {0, 3000 * kOne, 300 * kOne};
  VIEW_setposition(view, far);
  frame();
  EXPECT_TRUE(drawn().empty());
  // ...but is placed around the camera with the option.
  GRIDFX_setoption(1);
  p.z = 400 * kOne;
  frame();
  EXPECT_FALSE(drawn().empty());
}

TEST_F(Weather, TheSoftwareProgramUsesItsOwnFieldAndDrawList) {
  buildkind = BuildKind::Software;
  const FieldShape& s = GRIDFX_shape();
  EXPECT_EQ(s.quadrant, 27);
  EXPECT_EQ(s.respawns, 4);
  EXPECT_EQ(s.rainsize, 20);
  make(1, GRIDFX_RAIN);
  make(0, GRIDFX_CLOUDS);
  const ParticleField& f = GRIDFX_field();
  for (int r = 0; r < GRIDFX_FIELDSIDE; r++)
    for (int c = 0; c < GRIDFX_FIELDSIDE; c++)
      if (f[r][c].z) {
        EXPECT_LT(r, 27);
        EXPECT_LT(f[r][c].z, 3456 * kOne);
      }
  SWV_createcallbacks();
  frame();
  EXPECT_EQ(SWV_callbackcount(), 2);
  SWV_destroycallbacks();
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace scene3d
