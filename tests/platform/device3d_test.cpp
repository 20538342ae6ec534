#include "platform/device3d/device3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/present.h"
#include "tests/support/tga.h"

namespace dev = plat::dev3d;

namespace {

constexpr int kSize = 64;

dev::TLVertex vx(float x, float y, float z, std::uint32_t colour, float u = 0, float v = 0, float rhw = 1) {
  return dev::TLVertex{x, y, z, rhw, colour, 0, u, v};
}

class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    dev::test_reset();
    guid_.bytes[0] = 0x5A;
    dev::DriverInfo small;
    small.guid = guid_;
    small.name = "small";
    small.description = "small test display";
    small.hardware3d = true;
    small.depthbits = dev::kDepthBits16;
    small.modes = {{kSize, kSize, 16}};
    dev::test_add_driver(small);
    dev::DisplayRequest r;
    r.driver = &guid_;
    r.width = r.height = kSize;
    ASSERT_EQ(dev::open_display(r), dev::kOk);
    ASSERT_EQ(dev::begin_scene(), dev::kOk);
    ASSERT_EQ(dev::colour_fill(0x0000), dev::kOk);
    ASSERT_EQ(dev::depth_fill(0xFFFF), dev::kOk);
    // Plain drawing: no culling, no blending, no alpha test, depth off.
    set(dev::kCullMode, dev::kCullNone);
    set(dev::kZEnable, 0);
  }
  void TearDown() override { dev::test_reset(); }

  static void set(dev::State s, std::uint32_t v) { ASSERT_EQ(dev::set_state(s, v), dev::kOk); }
  static void draw(std::vector<dev::TLVertex> v) {
    ASSERT_EQ(dev::draw_triangles(v.data(), static_cast<int>(v.size())), dev::kOk);
  }
  static tgatest::Image back() {
    dev::SurfaceDesc s;
    EXPECT_EQ(dev::lock(dev::Surf::Back, &s), dev::kOk);
    auto img = tgatest::from_r5g6b5(static_cast<const std::uint16_t*>(s.pixels), s.width, s.height, s.pitch / 2);
    dev::unlock(dev::Surf::Back);
    return img;
  }
  static std::uint16_t pixel(int x, int y) {
    dev::SurfaceDesc s;
    dev::describe(dev::Surf::Back, &s);
    return static_cast<const std::uint16_t*>(s.pixels)[y * (s.pitch / 2) + x];
  }
  // An 8 x 8 texture of 4 x 4 checks in two colours (A1R5G5B5).
  static dev::TextureId checker(std::uint16_t a, std::uint16_t b, int size = 8) {
    dev::TextureId t = 0;
    dev::TextureRequest rq;
    rq.width = rq.height = size;
    rq.format = dev::TexFormat::A1R5G5B5;
    EXPECT_EQ(dev::texture_create(rq, &t), dev::kOk);
    std::vector<std::uint16_t> px(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) px[static_cast<std::size_t>(y * size + x)] = (((x / 4) ^ (y / 4)) & 1) ? b : a;
    EXPECT_EQ(dev::texture_load_memory(t, 0, px.data(), size * 2), dev::kOk);
    return t;
  }
  static void golden(const char* name) { EXPECT_EQ(tgatest::check_golden(name, back()), "") << name; }

  dev::Guid guid_;
};

// A quad seen at a slant: the far edge (top) is twice as far as the near one.
std::vector<dev::TLVertex> slantedquad(float nearz, float farz) {
  const float rn = 1.0f / nearz, rf = 1.0f / farz;
  return {vx(20, 8, 0.6f, 0xFFFFFFFFu, 0, 0, rf),  vx(44, 8, 0.6f, 0xFFFFFFFFu, 1, 0, rf),
          vx(60, 60, 0.3f, 0xFFFFFFFFu, 1, 1, rn), vx(20, 8, 0.6f, 0xFFFFFFFFu, 0, 0, rf),
          vx(60, 60, 0.3f, 0xFFFFFFFFu, 1, 1, rn), vx(4, 60, 0.3f, 0xFFFFFFFFu, 0, 1, rn)};
}

// Clears reach every pixel, whatever the value: two equal bytes (filled
// byte by byte) or not (filled a word at a time).
TEST_F(Device, FillsReachEveryPixel) {
  for (const std::uint16_t value : {0x1234, 0xABAB, 0x0001, 0xF800}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(dev::colour_fill(value), dev::kOk);
    ASSERT_EQ(dev::depth_fill(value), dev::kOk);
    for (const dev::Surf s : {dev::Surf::Back, dev::Surf::Depth}) {
      dev::SurfaceDesc d;
      ASSERT_EQ(dev::lock(s, &d), dev::kOk);
      std::size_t wrong = 0;
      for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++) {
          std::uint16_t px;
          std::memcpy(&px, static_cast<const std::uint8_t*>(d.pixels) + y * d.pitch + 2 * x, 2);
          wrong += px != value;
        }
      dev::unlock(s);
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST_F(Device, FlatTriangle) {
  draw({vx(5.3f, 4.7f, 0.5f, 0xFF20C040u), vx(58.5f, 20.2f, 0.5f, 0xFF20C040u), vx(17.1f, 60.9f, 0.5f, 0xFF20C040u)});
  golden("device_flat");
}

TEST_F(Device, GouraudTriangle) {
  draw({vx(32, 2, 0.5f, 0xFFFF0000u), vx(62, 60, 0.5f, 0xFF00FF00u), vx(2, 50, 0.5f, 0xFF0000FFu)});
  golden("device_gouraud");
}

TEST_F(Device, TexturedPerspectiveAndAffine) {
  const dev::TextureId t = checker(0xFC00, 0x83FF);
  set(dev::kTexture, t);
  set(dev::kTexBlend, dev::kModulateAlpha);
  set(dev::kPerspective, 1);
  draw(slantedquad(1, 4));
  golden("device_textured_perspective");
  dev::colour_fill(0);
  set(dev::kPerspective, 0);
  draw(slantedquad(1, 4));
  golden("device_textured_affine");
}

TEST_F(Device, BilinearFilteringWithMirrorAndClamp) {
  const dev::TextureId t = checker(0xFFFF, 0x8000);
  set(dev::kTexture, t);
  set(dev::kMagFilter, dev::kLinear);
  set(dev::kMinFilter, dev::kLinear);
  set(dev::kAddressU, dev::kMirror);
  set(dev::kAddressV, dev::kClamp);
  draw({vx(0, 0, 0.5f, 0xFFFFFFFFu, -1, -0.5f), vx(64, 0, 0.5f, 0xFFFFFFFFu, 2, -0.5f),
        vx(64, 64, 0.5f, 0xFFFFFFFFu, 2, 1.5f), vx(0, 0, 0.5f, 0xFFFFFFFFu, -1, -0.5f),
        vx(64, 64, 0.5f, 0xFFFFFFFFu, 2, 1.5f), vx(0, 64, 0.5f, 0xFFFFFFFFu, -1, 1.5f)});
  golden("device_bilinear_mirror_clamp");
}

TEST_F(Device, DepthTestKeepsTheNearerAndDrawsBeyondOne) {
  set(dev::kZEnable, 1);
  set(dev::kZFunc, dev::kLess);
  set(dev::kZWrite, 1);
  draw({vx(4, 4, 0.25f, 0xFFFF0000u), vx(50, 8, 0.25f, 0xFFFF0000u), vx(10, 50, 0.75f, 0xFFFF0000u)});
  draw({vx(14, 14, 0.5f, 0xFF00FF00u), vx(60, 20, 0.5f, 0xFF00FF00u), vx(30, 60, 0.5f, 0xFF00FF00u)});
  // Far past the far plane: still drawn (clamped to 1) into the empty corner.
  draw({vx(40, 40, 3.0f, 0xFF0000FFu), vx(63, 40, 3.0f, 0xFF0000FFu), vx(63, 63, 3.0f, 0xFF0000FFu)});
  golden("device_depth");
  EXPECT_EQ(pixel(62, 45), 0x001F);
}

// A second pass over the same triangles with depth "equal" must meet the
// depths the first pass wrote, whatever other states tell the two apart.
TEST_F(Device, DepthIsTheSameWhateverTheOtherStates) {
  set(dev::kZEnable, 1);
  set(dev::kZWrite, 1);
  set(dev::kZFunc, dev::kLessEqual);
  const std::vector<dev::TLVertex> quad = {
      vx(3.2f, 2.7f, 0.13f, 0xFFFF0000u), vx(61.4f, 5.1f, 0.71f, 0xFFFF0000u), vx(58.3f, 60.6f, 0.94f, 0xFFFF0000u),
      vx(3.2f, 2.7f, 0.13f, 0xFFFF0000u), vx(58.3f, 60.6f, 0.94f, 0xFFFF0000u), vx(5.9f, 57.2f, 0.37f, 0xFFFF0000u)};
  std::vector<dev::TLVertex> again = quad;
  for (auto& v : again) v.colour = 0xFF00FF00u;
  // The plain pass first and the alpha-tested one second, and the other
  // way round.
  for (const bool testedfirst : {false, true}) {
    dev::colour_fill(0);
    dev::depth_fill(0xFFFF);
    set(dev::kZFunc, dev::kLessEqual);
    set(dev::kZWrite, 1);
    set(dev::kAlphaTest, testedfirst ? 1 : 0);
    set(dev::kAlphaFunc, dev::kGreater);
    set(dev::kAlphaRef, 0);
    draw(quad);
    set(dev::kZFunc, dev::kEqual);
    set(dev::kZWrite, 0);
    set(dev::kAlphaTest, testedfirst ? 0 : 1);
    draw(again);
    int red = 0, green = 0;
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++) {
        red += pixel(x, y) == 0xF800 ? 1 : 0;
        green += pixel(x, y) == 0x07E0 ? 1 : 0;
      }
    EXPECT_EQ(red, 0) << (testedfirst ? "alpha-tested pass first" : "plain pass first");
    EXPECT_GT(green, 2500);
  }
}

TEST_F(Device, AlphaTestDiscardsTransparentTexels) {
  const dev::TextureId t = checker(0xFFE0, 0x7C00);  // opaque yellow, transparent red
  set(dev::kTexture, t);
  set(dev::kAlphaTest, 1);
  set(dev::kAlphaFunc, dev::kGreater);
  set(dev::kAlphaRef, 0x7F0000);
  draw({vx(0, 0, 0.5f, 0xFFFFFFFFu, 0, 0), vx(64, 0, 0.5f, 0xFFFFFFFFu, 2, 0), vx(0, 64, 0.5f, 0xFFFFFFFFu, 0, 2)});
  golden("device_alphatest");
  EXPECT_EQ(pixel(20, 1), 0x0000);  // second check of the top row: discarded
}

TEST_F(Device, SourceAlphaBlending) {
  dev::colour_fill(0x001F);
  set(dev::kBlendEnable, 1);
  set(dev::kSrcBlend, dev::kBlendSrcAlpha);
  set(dev::kDstBlend, dev::kBlendInvSrcAlpha);
  draw({vx(0, 0, 0.5f, 0x80FF0000u), vx(64, 0, 0.5f, 0x80FF0000u), vx(0, 64, 0.5f, 0x00FF0000u)});
  golden("device_blend");
  EXPECT_EQ(pixel(63, 63), 0x001F);
}

TEST_F(Device, ColourKeyOnAPalettedTexture) {
  dev::TextureId t = 0;
  dev::TextureRequest rq;
  rq.width = rq.height = 4;
  rq.format = dev::TexFormat::P8;
  ASSERT_EQ(dev::texture_create(rq, &t), dev::kOk);
  const std::uint32_t palette[3] = {0x000000, 0xFF8000, 0x00FF80};
  ASSERT_EQ(dev::texture_set_palette(t, 0, 3, palette), dev::kOk);
  const std::uint8_t px[16] = {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0};
  ASSERT_EQ(dev::texture_load_memory(t, 0, px, 4), dev::kOk);
  ASSERT_EQ(dev::texture_set_colourkey(t, true, 0), dev::kOk);
  dev::colour_fill(0x4208);
  set(dev::kTexture, t);
  set(dev::kColourKey, 1);
  draw({vx(0, 0, 0.5f, 0xFFFFFFFFu, 0, 0), vx(64, 0, 0.5f, 0xFFFFFFFFu, 1, 0), vx(64, 64, 0.5f, 0xFFFFFFFFu, 1, 1),
        vx(0, 0, 0.5f, 0xFFFFFFFFu, 0, 0), vx(64, 64, 0.5f, 0xFFFFFFFFu, 1, 1), vx(0, 64, 0.5f, 0xFFFFFFFFu, 0, 1)});
  golden("device_colourkey");
  EXPECT_EQ(pixel(2, 2), 0x4208);  // keyed corner shows the background
}

TEST_F(Device, TrianglesReachingPastTheScreenEdgeAreCutToIt) {
  draw({vx(-30, -20, 0.5f, 0xFFFFFF00u), vx(100, 10, 0.5f, 0xFF00FFFFu), vx(20, 90, 0.5f, 0xFFFF00FFu)});
  golden("device_screen_edge");
  // Absurd and broken coordinates draw nothing and harm nothing.
  draw({vx(-1e9f, 0, 0.5f, 0xFFFFFFFFu), vx(1e9f, 0, 0.5f, 0xFFFFFFFFu), vx(0, 1e9f, 0.5f, 0xFFFFFFFFu)});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  draw({vx(nan, 0, 0.5f, 0xFFFFFFFFu), vx(10, 0, 0.5f, 0xFFFFFFFFu), vx(0, 10, 0.5f, 0xFFFFFFFFu)});
  golden("device_screen_edge");
}

TEST_F(Device, SharedEdgesCoverEveryPixelExactlyOnce) {
  set(dev::kBlendEnable, 1);
  set(dev::kSrcBlend, dev::kBlendOne);
  set(dev::kDstBlend, dev::kBlendOne);
  const std::uint32_t c = 0xFF080808u;
  // A fan of triangles about an off-grid centre, and a square split in two
  // along a diagonal through pixel centres.
  const float cx = 31.5f, cy = 30.25f;
  const float ring[][2] = {{8, 8}, {56.5f, 8}, {60, 33}, {55, 57.5f}, {10.25f, 60}, {3, 30}};
  for (int i = 0; i < 6; i++) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % 6];
    draw({vx(cx, cy, 0.5f, c), vx(a[0], a[1], 0.5f, c), vx(b[0], b[1], 0.5f, c)});
  }
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) {
      const std::uint16_t p = pixel(x, y);
      ASSERT_TRUE(p == 0 || p == 0x0841) << "pixel (" << x << ", " << y << ") = " << p;
    }
}

TEST_F(Device, PixelCentresAreAtHalfPixels) {
  // A triangle covering exactly the top-left pixel's centre, and one that
  // stops just short of it.
  draw({vx(0.5f, 0.5f, 0.5f, 0xFFFFFFFFu), vx(1.5f, 0.5f, 0.5f, 0xFFFFFFFFu), vx(0.5f, 1.5f, 0.5f, 0xFFFFFFFFu)});
  draw({vx(2.0f, 0.0f, 0.5f, 0xFFFFFFFFu), vx(2.49f, 0.0f, 0.5f, 0xFFFFFFFFu), vx(2.0f, 0.49f, 0.5f, 0xFFFFFFFFu)});
  EXPECT_EQ(pixel(0, 0), 0xFFFF);
  EXPECT_EQ(pixel(1, 0), 0x0000);
  EXPECT_EQ(pixel(2, 0), 0x0000);
}

TEST_F(Device, CullingFollowsTheWinding) {
  const std::vector<dev::TLVertex> cw = {vx(2, 2, 0.5f, 0xFFFFFFFFu), vx(20, 2, 0.5f, 0xFFFFFFFFu),
                                         vx(2, 20, 0.5f, 0xFFFFFFFFu)};
  set(dev::kCullMode, dev::kCullCW);
  draw(cw);
  EXPECT_EQ(pixel(4, 4), 0);
  set(dev::kCullMode, dev::kCullCCW);
  draw(cw);
  EXPECT_EQ(pixel(4, 4), 0xFFFF);
}

TEST_F(Device, FlipPresentsTheFrameAndLeavesTheOldFrontBehind) {
  dev::colour_fill(0xF800);
  ASSERT_EQ(dev::end_scene(), dev::kOk);
  const std::uint64_t before = dev::test_presents();
  ASSERT_EQ(dev::flip(), dev::kOk);
  EXPECT_EQ(dev::test_presents(), before + 1);
  plat::Frame f;
  ASSERT_TRUE(plat::last_frame(&f));
  EXPECT_EQ(f.width, kSize);
  EXPECT_EQ(f.pixels[100], 0xF800);
  EXPECT_EQ(pixel(0, 0), 0x0000);  // the back buffer is the old front
}

TEST_F(Device, LostSurfacesRefuseEveryCallUntilRestoredWithGarbage) {
  const dev::TextureId t = checker(0xFFFF, 0x8000);
  dev::test_lose_surfaces();
  dev::SurfaceDesc s;
  const dev::TLVertex v[3] = {vx(0, 0, 0.5f, 0xFFFFFFFFu), vx(9, 0, 0.5f, 0xFFFFFFFFu), vx(0, 9, 0.5f, 0xFFFFFFFFu)};
  EXPECT_EQ(dev::draw_triangles(v, 3), dev::kLost);
  EXPECT_EQ(dev::colour_fill(0), dev::kLost);
  EXPECT_EQ(dev::depth_fill(0), dev::kLost);
  EXPECT_EQ(dev::lock(dev::Surf::Front, &s), dev::kLost);
  EXPECT_EQ(dev::flip(), dev::kLost);
  EXPECT_TRUE(dev::texture_is_lost(t));
  EXPECT_EQ(dev::texture_lock(t, 0, &s), dev::kLost);
  dev::test_fail_restore(1);
  EXPECT_EQ(dev::restore(dev::Surf::Front), dev::kFailed);
  EXPECT_EQ(dev::restore(dev::Surf::Front), dev::kOk);  // brings the chain's back buffer too
  EXPECT_FALSE(dev::is_lost(dev::Surf::Back));
  EXPECT_EQ(dev::restore(dev::Surf::Depth), dev::kOk);
  EXPECT_EQ(dev::texture_restore(t), dev::kOk);
  EXPECT_NE(pixel(0, 0), 0);  // garbage until drawn again
  EXPECT_EQ(dev::draw_triangles(v, 3), dev::kOk);
}

TEST_F(Device, TextureMemoryIsLimitedAndFreedOnRelease) {
  dev::set_texture_memory(1000);
  dev::TextureRequest rq;
  rq.width = rq.height = 16;  // 512 bytes
  dev::TextureId a = 0, b = 0, c = 0;
  ASSERT_EQ(dev::texture_create(rq, &a), dev::kOk);
  EXPECT_EQ(dev::texture_create(rq, &b), dev::kNoMemory);
  EXPECT_EQ(b, 0u);
  rq.sysmem = true;
  EXPECT_EQ(dev::texture_create(rq, &c), dev::kOk);  // system memory is not counted
  rq.sysmem = false;
  ASSERT_EQ(dev::texture_release(a), dev::kOk);
  EXPECT_EQ(dev::texture_create(rq, &b), dev::kOk);
  rq.levels = 5;  // 512 + 128 + 32 + 8 + 2 bytes
  dev::set_texture_memory(512 + 682);
  EXPECT_EQ(dev::texture_create(rq, &a), dev::kOk);
  EXPECT_EQ(dev::texture_memory_free(), 0u);
  EXPECT_EQ(dev::texture_release(12345), dev::kInvalid);
}

TEST_F(Device, OpeningChecksTheDriversModesAndDepth) {
  dev::close_display();
  dev::DisplayRequest r;
  r.width = 640;
  r.height = 480;
  EXPECT_EQ(dev::open_display(r), dev::kOk);
  EXPECT_EQ(dev::open_display(r), dev::kInvalid);  // already open
  dev::close_display();
  r.width = 320;
  EXPECT_EQ(dev::open_display(r), dev::kNoMode);
  r.width = 64;
  r.height = 64;
  EXPECT_EQ(dev::open_display(r), dev::kNoMode);  // the primary driver has no such mode
  r.driver = &guid_;
  EXPECT_EQ(dev::open_display(r), dev::kOk);
  int drivers = 0;
  dev::enumerate_drivers([&](const dev::DriverInfo&) {
    drivers++;
    return true;
  });
  EXPECT_EQ(drivers, 2);
}


// ---- the common state combinations, drawn exactly ----

// FNV-1a over 16-bit values.
std::uint64_t hash16(const std::uint16_t* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; i++) {
    h = (h ^ (p[i] & 0xFFu)) * 1099511628211ull;
    h = (h ^ (p[i] >> 8)) * 1099511628211ull;
  }
  return h;
}

struct StateCase {
  const char* golden;
  bool texture, perspective, depth, zwrite, blend, flat;
  std::uint32_t zfunc, zbias;
  bool filtered;  // the driver's usual states: bilinear, colour key, alpha test
  std::uint64_t colourhash, depthhash;  // of the whole back and depth buffers
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.golden; }

class DeviceStates : public Device, public ::testing::WithParamInterface<StateCase> {};

// A busy background and depth buffer, then triangles of every size: long
// spans, short ones, ones cut by the right and bottom edges, overlapping
// each other at equal and crossing depths.
TEST_P(DeviceStates, DrawExactlyAsBefore) {
  const StateCase& c = GetParam();
  dev::SurfaceDesc s;
  ASSERT_EQ(dev::lock(dev::Surf::Back, &s), dev::kOk);
  auto* px = static_cast<std::uint16_t*>(s.pixels);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++)
      px[y * kSize + x] = static_cast<std::uint16_t>((x / 2) << 11 | y << 5 | ((x ^ y) & 8) * 2);
  dev::unlock(dev::Surf::Back);
  ASSERT_EQ(dev::lock(dev::Surf::Depth, &s), dev::kOk);
  auto* dp = static_cast<std::uint16_t*>(s.pixels);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) dp[y * kSize + x] = static_cast<std::uint16_t>(x < 48 ? 0xFFFF : 40000 + y * 300);
  dev::unlock(dev::Surf::Depth);

  dev::TextureId t = 0;
  dev::TextureRequest rq;
  rq.width = rq.height = 16;
  rq.format = dev::TexFormat::A4R4G4B4;
  ASSERT_EQ(dev::texture_create(rq, &t), dev::kOk);
  std::vector<std::uint16_t> texels(16 * 16);
  // 4 x 4 checks of two colours, alpha rising along the diagonal.
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      texels[static_cast<std::size_t>(y * 16 + x)] =
          static_cast<std::uint16_t>(((x + y) / 2) << 12 | ((((x / 4) ^ (y / 4)) & 1) ? 0x0F80 : 0x08F4));
  ASSERT_EQ(dev::texture_load_memory(t, 0, texels.data(), 32), dev::kOk);
  if (c.texture) {
    set(dev::kTexture, t);
    set(dev::kTexBlend, dev::kModulateAlpha);
  }
  if (c.filtered) {
    set(dev::kMagFilter, dev::kLinear);
    set(dev::kMinFilter, dev::kLinear);
    ASSERT_EQ(dev::texture_set_colourkey(t, true, 7 << 12 | 0x0F80), dev::kOk);
    set(dev::kColourKey, 1);
    set(dev::kAlphaTest, 1);
    set(dev::kAlphaFunc, dev::kGreater);
    set(dev::kAlphaRef, 60 << 16);
  }
  set(dev::kPerspective, c.perspective ? 1 : 0);
  set(dev::kZEnable, c.depth ? 1 : 0);
  set(dev::kZWrite, c.zwrite ? 1 : 0);
  set(dev::kZFunc, c.zfunc);
  set(dev::kZBias, c.zbias);
  set(dev::kBlendEnable, c.blend ? 1 : 0);
  set(dev::kSrcBlend, dev::kBlendSrcAlpha);
  set(dev::kDstBlend, dev::kBlendInvSrcAlpha);

  auto colour = [&](std::uint32_t gouraud) { return c.flat ? 0xB0E0C0FFu : gouraud; };
  // A large slanted triangle, its twin at the same depth, one crossing it.
  draw({vx(-6.3f, 2.2f, 0.2f, colour(0xFFFF2010u), -0.4f, 0.1f, 2.0f),
        vx(70.1f, 9.7f, 0.8f, colour(0x8010FF20u), 2.3f, -0.2f, 0.5f),
        vx(12.6f, 61.4f, 0.5f, colour(0x402010FFu), 0.3f, 3.1f, 1.0f)});
  draw({vx(-6.3f, 2.2f, 0.2f, colour(0xFF00FFFFu), 0.4f, 0.9f, 2.0f),
        vx(70.1f, 9.7f, 0.8f, colour(0xC0FF00FFu), 1.3f, 0.2f, 0.5f),
        vx(12.6f, 61.4f, 0.5f, colour(0xE0FFFF00u), -0.3f, 2.1f, 1.0f)});
  draw({vx(30.5f, -3.0f, 0.9f, colour(0xFFFFFFFFu), 0, 0, 1.5f),
        vx(66.0f, 40.25f, 0.1f, colour(0x10000000u), 4, 1, 1.0f),
        vx(20.0f, 70.0f, 0.4f, colour(0xA0806040u), 1, 5, 3.0f)});
  // Rows of small triangles, some cut by the right edge.
  for (int j = 0; j < 6; j++)
    for (int i = 0; i < 7; i++) {
      const float x = 1.3f + static_cast<float>(i) * 9.7f, y = 2.1f + static_cast<float>(j) * 10.4f;
      const std::uint32_t g = 0xFF000000u | static_cast<std::uint32_t>(i * 0x250000 + j * 0x2A00 + 0x40);
      draw({vx(x, y, 0.3f + 0.05f * static_cast<float>(i), colour(g), 0, 0, 1.0f),
            vx(x + 9.0f, y + 1.5f, 0.35f, colour(0x80FFFFFFu), 1, 0, 1.0f),
            vx(x + 0.5f, y + 8.0f, 0.3f, colour(g ^ 0x7F00FF00u), 0, 1, 1.0f)});
    }
  golden(c.golden);
  ASSERT_EQ(dev::lock(dev::Surf::Back, &s), dev::kOk);
  const std::uint64_t ch = hash16(static_cast<const std::uint16_t*>(s.pixels), kSize * kSize);
  dev::unlock(dev::Surf::Back);
  ASSERT_EQ(dev::lock(dev::Surf::Depth, &s), dev::kOk);
  const std::uint64_t dh = hash16(static_cast<const std::uint16_t*>(s.pixels), kSize * kSize);
  dev::unlock(dev::Surf::Depth);
  EXPECT_EQ(ch, c.colourhash) << std::hex << "0x" << ch;
  EXPECT_EQ(dh, c.depthhash) << std::hex << "0x" << dh;
}

INSTANTIATE_TEST_SUITE_P(
    Common, DeviceStates,
    ::testing::Values(
        // golden; texture, perspective, depth, zwrite, blend, flat; zfunc, zbias; filtered; hashes
        StateCase{"device_states_affine_blend_flat", true, false, true, true, true, true, dev::kLessEqual, 0,
                  false, 0xd09ccb136ddd3d93, 0x5db82eda0da98794},
        StateCase{"device_states_affine_gouraud", true, false, true, false, false, false, dev::kLess, 0,
                  false, 0xee56f26117c518ac, 0x75c94c9489ab343},
        StateCase{"device_states_affine_blend_bias", true, false, true, true, true, false, dev::kLess, 3,
                  false, 0x7385bc21e3a797f8, 0xa2bf5b466c00436},
        StateCase{"device_states_untextured_blend", false, false, true, true, true, false, dev::kLessEqual, 0,
                  false, 0x745d8d658a4e59cf, 0x5db82eda0da98794},
        StateCase{"device_states_untextured_flat", false, false, true, true, false, true, dev::kLessEqual, 0,
                  false, 0x4e986a2dada49887, 0x5db82eda0da98794},
        StateCase{"device_states_perspective_blend", true, true, true, true, true, false, dev::kLessEqual, 0,
                  false, 0x82a5d7c6acb23445, 0x5db82eda0da98794},
        StateCase{"device_states_filtered_blend", true, false, true, true, true, false, dev::kLessEqual, 0,
                  true, 0x84cd952490fe4e43, 0xd75ad2a0ae2a227a},
        StateCase{"device_states_filtered_perspective", true, true, true, true, true, true, dev::kLess, 2,
                  true, 0xf3f166a5e990ef26, 0xc57bbf2c09744111},
        StateCase{"device_states_filtered_nowrite", true, false, true, false, false, false, dev::kGreaterEqual, 0,
                  true, 0x91abf4fdfd465cfc, 0x75c94c9489ab343},
        StateCase{"device_states_affine_nodepth", true, false, false, false, true, false, dev::kLessEqual, 0,
                  false, 0x16877d4b7509b28e, 0x75c94c9489ab343}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.golden).substr(14); });

}  // namespace

// ---- every kernel against the general spans ----

namespace {

struct Combo {
  int texture;  // 0 none, 1 a power-of-two texture, 2 one of another size
  bool perspective, bilinear, key, blend, flat;
  std::uint32_t addressu, addressv;
  bool depth, zwrite;
  std::uint32_t zfunc, zbias;
  bool alphatest;
  std::uint32_t alphafunc, alpharef;
  int levels = 1;  // mip levels of the texture (more than one: nearest level, point-sampled)
  bool opaque = false;  // every texel's alpha full
};

std::vector<dev::TLVertex> busyscene();

// The buffers after drawing triangles (a busy scene unless given) with one
// combination of states, through the fastest kernels or through the general
// spans only.
std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> drawcombo(const Combo& c, bool generalonly,
                                                                            const std::vector<dev::TLVertex>& v) {
  dev::test_general_spans_only(generalonly);
  dev::SurfaceDesc s;
  EXPECT_EQ(dev::lock(dev::Surf::Back, &s), dev::kOk);
  auto* px = static_cast<std::uint16_t*>(s.pixels);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) px[y * kSize + x] = static_cast<std::uint16_t>((x * 1031 + y * 3079) ^ (x << 9));
  dev::unlock(dev::Surf::Back);
  EXPECT_EQ(dev::lock(dev::Surf::Depth, &s), dev::kOk);
  auto* dp = static_cast<std::uint16_t*>(s.pixels);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) dp[y * kSize + x] = static_cast<std::uint16_t>(x < 40 ? 0xFFFF : 20000 + (x ^ y) * 700);
  dev::unlock(dev::Surf::Depth);

  dev::TextureId t = 0;
  if (c.texture) {
    const int w = c.texture == 1 ? 16 : 12, h = c.texture == 1 ? 8 : 10;
    dev::TextureRequest rq;
    rq.width = w;
    rq.height = h;
    rq.format = dev::TexFormat::A4R4G4B4;
    rq.levels = c.levels;
    EXPECT_EQ(dev::texture_create(rq, &t), dev::kOk);
    std::vector<std::uint16_t> texels(static_cast<std::size_t>(w * h));
    for (int level = c.levels - 1; level >= 0; level--) {
      const int lw = std::max(1, w >> level), lh = std::max(1, h >> level);
      for (int y = 0; y < lh; y++)
        for (int x = 0; x < lw; x++)
          texels[static_cast<std::size_t>(y * lw + x)] = static_cast<std::uint16_t>(
              (c.opaque ? 15 : (x * 3 + y * 5 + level * 7) & 15) << 12 |
              (((x + y) & 3 ? 0x0F83 : 0x08F4) ^ (x << 4) ^ (level << 9)));
      EXPECT_EQ(dev::texture_load_memory(t, level, texels.data(), lw * 2), dev::kOk);
    }
    EXPECT_EQ(dev::texture_set_colourkey(t, true, texels[5]), dev::kOk);
  }
  auto set = [](dev::State st, std::uint32_t v) { EXPECT_EQ(dev::set_state(st, v), dev::kOk); };
  set(dev::kTexture, t);
  set(dev::kTexBlend, dev::kModulateAlpha);
  set(dev::kMagFilter, c.bilinear ? dev::kLinear : dev::kNearest);
  set(dev::kMinFilter, c.bilinear ? dev::kLinear : (c.levels > 1 ? dev::kMipNearest : dev::kNearest));
  set(dev::kAddressU, c.addressu);
  set(dev::kAddressV, c.addressv);
  set(dev::kColourKey, c.key ? 1 : 0);
  set(dev::kPerspective, c.perspective ? 1 : 0);
  set(dev::kShadeMode, c.flat ? dev::kFlat : dev::kGouraud);
  set(dev::kZEnable, c.depth ? 1 : 0);
  set(dev::kZWrite, c.zwrite ? 1 : 0);
  set(dev::kZFunc, c.zfunc);
  set(dev::kZBias, c.zbias);
  set(dev::kAlphaTest, c.alphatest ? 1 : 0);
  set(dev::kAlphaFunc, c.alphafunc);
  set(dev::kAlphaRef, c.alpharef << 16);
  set(dev::kBlendEnable, c.blend ? 1 : 0);
  set(dev::kSrcBlend, dev::kBlendSrcAlpha);
  set(dev::kDstBlend, dev::kBlendInvSrcAlpha);

  EXPECT_EQ(dev::draw_triangles(v.data(), static_cast<int>(v.size())), dev::kOk);
  if (t) dev::texture_release(t);
  std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> out;
  EXPECT_EQ(dev::lock(dev::Surf::Back, &s), dev::kOk);
  out.first.assign(static_cast<std::uint16_t*>(s.pixels), static_cast<std::uint16_t*>(s.pixels) + kSize * kSize);
  dev::unlock(dev::Surf::Back);
  EXPECT_EQ(dev::lock(dev::Surf::Depth, &s), dev::kOk);
  out.second.assign(static_cast<std::uint16_t*>(s.pixels), static_cast<std::uint16_t*>(s.pixels) + kSize * kSize);
  dev::unlock(dev::Surf::Depth);
  dev::test_general_spans_only(false);
  return out;
}

std::vector<dev::TLVertex> busyscene() {
  std::vector<dev::TLVertex> v = {
      // Large, slanted, cut by the screen's edges; texture coordinates
      // outside 0..1 and 1/w far from 1.
      vx(-6.3f, 2.2f, 0.2f, 0xFFFF2010u, -0.4f, 0.1f, 2.0f), vx(70.1f, 9.7f, 0.8f, 0x8010FF20u, 2.3f, -0.2f, 0.5f),
      vx(12.6f, 61.4f, 0.5f, 0x402010FFu, 0.3f, 3.1f, 1.0f),
      // Its twin at the same depths, and one crossing it.
      vx(-6.3f, 2.2f, 0.2f, 0xFF00FFFFu, 0.4f, 0.9f, 2.0f), vx(70.1f, 9.7f, 0.8f, 0xC0FF00FFu, 1.3f, 0.2f, 0.5f),
      vx(12.6f, 61.4f, 0.5f, 0xE0FFFF00u, -0.3f, 2.1f, 1.0f),
      vx(30.5f, -3.0f, 0.9f, 0xFFFFFFFFu, 0, 0, 1.5f), vx(66.0f, 40.25f, 0.1f, 0x10000000u, 4, 1, 1.0f),
      vx(20.0f, 70.0f, 0.4f, 0xA0806040u, 1, 5, 3.0f),
      // Depths past both ends, and a sliver whose colour runs far out of
      // range along its rows.
      vx(40, 40, -0.5f, 0xFF8080FFu, 0, 0, 1.0f), vx(63, 41, 1.7f, 0x00FF0000u, 1, 0, 1.0f),
      vx(50, 63, 0.6f, 0x7F00FF00u, 0, 1, 1.0f),
      vx(2, 30, 0.3f, 0xFF000000u, 0, 0, 1.0f), vx(60, 30.6f, 0.3f, 0x00FFFFFFu, 3, 0, 1.0f),
      vx(3, 31.2f, 0.3f, 0xFFFFFFFFu, 0, 2, 1.0f)};
  // Rows of small triangles, some cut by the right edge.
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 7; i++) {
      const float x = 1.3f + static_cast<float>(i) * 9.7f, y = 2.1f + static_cast<float>(j) * 12.4f;
      const std::uint32_t g = 0xFF000000u | static_cast<std::uint32_t>(i * 0x250000 + j * 0x2A00 + 0x40);
      v.push_back(vx(x, y, 0.3f + 0.05f * static_cast<float>(i), g, 0.1f * static_cast<float>(i), 0, 1.0f));
      v.push_back(vx(x + 6.0f, y + 1.5f, 0.35f, 0x80FFFFFFu, 1, 0, 1.5f));
      v.push_back(vx(x + 0.5f, y + 5.0f, 0.3f, g ^ 0x7F00FF00u, 0, 1, 0.7f));
    }
  return v;
}

std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> drawcombo(const Combo& c, bool generalonly) {
  return drawcombo(c, generalonly, busyscene());
}

std::string describe(const Combo& c) {
  std::ostringstream o;
  o << "texture " << c.texture << " persp " << c.perspective << " bilinear " << c.bilinear << " key " << c.key
    << " blend " << c.blend << " flat " << c.flat << " address " << c.addressu << "," << c.addressv << " depth "
    << c.depth << " zwrite " << c.zwrite << " zfunc " << c.zfunc << " zbias " << c.zbias << " alphatest "
    << c.alphatest << " func " << c.alphafunc << " ref " << c.alpharef << " levels " << c.levels;
  return o.str();
}

}  // namespace

// The states the programs draw with, the match's usual ones, and a few
// hundred drawn at random from every state the fast and filtered kernels
// take: each drawn through them and through the general spans, which must
// leave every colour and depth pixel the same.
TEST_F(Device, EveryKernelWritesThePixelsOfTheGeneralSpans) {
  std::vector<Combo> combos = {
      // The front end: untextured or keyed textures, depth "always" with
      // and without writes, blended.
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kAlways, 0, false, dev::kAlways, 0},
      {1, true, false, true, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      {2, true, false, true, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      {2, true, false, false, true, false, dev::kClamp, dev::kClamp, false, false, dev::kAlways, 0, false, dev::kAlways, 0},
      // The match: depth-tested and written, alpha-tested keyed textures.
      {1, true, false, true, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, true, dev::kGreater, 60},
      {1, false, true, true, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, true, dev::kGreater, 60},
      {0, false, false, false, false, true, dev::kWrap, dev::kWrap, true, true, dev::kLess, 2, false, dev::kAlways, 0},
  };
  std::mt19937 rng(4242);
  const std::uint32_t funcs[] = {dev::kNever, dev::kLess, dev::kEqual, dev::kLessEqual, dev::kGreater,
                                 dev::kNotEqual, dev::kGreaterEqual, dev::kAlways};
  const std::uint32_t modes[] = {dev::kWrap, dev::kMirror, dev::kClamp};
  for (int i = 0; i < 300; i++) {
    Combo c;
    c.texture = static_cast<int>(rng() % 3);
    c.perspective = rng() % 2;
    c.bilinear = rng() % 4 == 0;
    c.key = rng() % 2;
    c.blend = rng() % 3 != 0;
    c.flat = rng() % 4 == 0;
    c.addressu = rng() % 3 == 0 ? modes[rng() % 3] : dev::kWrap;
    c.addressv = rng() % 3 == 0 ? modes[rng() % 3] : dev::kWrap;
    c.depth = rng() % 4 != 0;
    c.zwrite = rng() % 2;
    c.zfunc = rng() % 2 ? dev::kAlways : funcs[rng() % 8];
    c.zbias = rng() % 4 == 0 ? rng() % 17 : 0;
    c.alphatest = rng() % 3 == 0;
    c.alphafunc = funcs[rng() % 8];
    c.alpharef = rng() % 256;
    combos.push_back(c);
  }
  int tried = 0;
  for (const Combo& c : combos) {
    const auto fast = drawcombo(c, false);
    const auto general = drawcombo(c, true);
    for (int p = 0; p < kSize * kSize; p++) {
      ASSERT_EQ(fast.first[static_cast<std::size_t>(p)], general.first[static_cast<std::size_t>(p)])
          << "colour at (" << p % kSize << ", " << p / kSize << ") with " << describe(c);
      ASSERT_EQ(fast.second[static_cast<std::size_t>(p)], general.second[static_cast<std::size_t>(p)])
          << "depth at (" << p % kSize << ", " << p / kSize << ") with " << describe(c);
    }
    tried++;
  }
  EXPECT_EQ(tried, 308);
}

namespace {

// A small triangle: its corners as offsets in pixels from where it is put.
struct SmallShape {
  const char* name;
  float x[3], y[3];
};

// Small triangles put at every quarter-pixel offset in both directions,
// turned four ways and mirrored, with their corners given in both windings,
// over a 64 x 64 target; a second batch along the right and bottom edges
// and across the corners, where a row has room for a single pixel.
std::vector<dev::TLVertex> smalltriangles(const SmallShape& shape, bool edges) {
  std::vector<dev::TLVertex> v;
  int n = 0;
  auto put = [&](float px, float py, int turn, bool mirror, bool reverse) {
    float x[3], y[3];
    for (int k = 0; k < 3; k++) {
      float a = mirror ? -shape.x[k] : shape.x[k], b = shape.y[k];
      for (int r = 0; r < turn; r++) {
        const float t = a;
        a = -b;
        b = t;
      }
      x[k] = px + a;
      y[k] = py + b;
    }
    const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
    for (int k : order[reverse ? 1 : 0]) {
      // Colours, depths, texture coordinates and 1/w differ at every
      // corner and from one triangle to the next.
      const auto c = static_cast<std::uint32_t>(0x40000000u * static_cast<std::uint32_t>(k + 1) +
                                                static_cast<std::uint32_t>(n * 0x1F3D5B + k * 0x6A4C2E) % 0xFFFFFFu);
      v.push_back(vx(x[k], y[k], 0.15f + 0.2f * static_cast<float>(k) + 0.003f * static_cast<float>(n % 50), c,
                     0.37f * static_cast<float>(k + n % 7), 0.29f * static_cast<float>((k * 2 + n) % 5),
                     0.6f + 0.4f * static_cast<float>(k)));
    }
    n++;
  };
  if (!edges) {
    for (int q = 0; q < 16; q++)
      for (int o = 0; o < 8; o++) {
        const float px = 5.0f + static_cast<float>(o) * 7.5f + 0.25f * static_cast<float>(q % 4);
        const float py = 2.5f + static_cast<float>(q) * 3.8f + 0.25f * static_cast<float>(q / 4);
        put(px, py, o % 4, o >= 4, (q + o) % 2 == 1);
      }
  } else {
    for (int q = 0; q < 16; q++)
      for (int o = 0; o < 8; o++) {
        const float off = static_cast<float>(q) * 0.25f + 0.1f * static_cast<float>(o);
        put(62.3f + 0.25f * static_cast<float>(o), 3.0f + static_cast<float>(q) * 3.7f + off, o % 4, o >= 4, q % 2 == 1);
        put(3.0f + static_cast<float>(q) * 3.7f + off, 62.6f + 0.2f * static_cast<float>(o), o % 4, o >= 4, q % 2 == 0);
      }
    for (int o = 0; o < 8; o++) {
      put(63.4f, 63.3f, o % 4, o >= 4, o % 2 == 1);
      put(0.4f, 0.6f, o % 4, o >= 4, o % 2 == 0);
    }
  }
  return v;
}

}  // namespace

// Triangles of a few pixels take rows of one and two pixels: they are drawn
// four rows at a time, which must write what the general spans write, for
// every shape, orientation and subpixel position, in the states the fast
// kernels take.
TEST_F(Device, SmallTrianglesWriteThePixelsOfTheGeneralSpans) {
  const SmallShape shapes[] = {
      {"right angle 5 x 4.4", {0, 5, 0}, {0, 0.5f, 4.4f}},
      {"thin across", {0, 6.5f, 2.0f}, {0, 0.7f, 1.3f}},
      {"thin down", {0, 1.2f, 0.4f}, {0, 2.0f, 6.5f}},
      {"one pixel", {0, 1.5f, 0.2f}, {0, 0.3f, 1.4f}},
      {"sliver", {0, 2.2f, 3.1f}, {0, 3.4f, 3.0f}},
      {"flat top", {-1.7f, 1.8f, 0.3f}, {0, 0, 2.9f}},
      {"flat bottom", {0.2f, -2.4f, 2.6f}, {0, 3.1f, 3.1f}},
      {"9 x 8", {0, 9, 0}, {0, 1, 8}},
  };
  std::vector<Combo> combos = {
      // Untextured, depth "always" with and without writes, blended.
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kAlways, 0, false, dev::kAlways, 0},
      // Textured, depth-tested and written, blended; affine and perspective.
      {1, false, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0},
      {1, true, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0},
      // Keyed and alpha-tested; another size of texture, clamped.
      {1, true, false, true, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, true, dev::kGreater, 60},
      {2, false, false, true, false, false, dev::kClamp, dev::kMirror, true, false, dev::kGreater, 3, false, dev::kAlways, 0},
      {2, true, false, false, true, true, dev::kMirror, dev::kClamp, false, false, dev::kAlways, 0, true, dev::kLess, 200},
      // Flat shading, no blending, depth "less" with a bias, and no depth.
      {0, false, false, false, false, true, dev::kWrap, dev::kWrap, true, true, dev::kLess, 2, false, dev::kAlways, 0},
      {1, false, false, true, false, false, dev::kWrap, dev::kWrap, false, false, dev::kAlways, 0, false, dev::kAlways, 0},
  };
  int tried = 0;
  for (const SmallShape& shape : shapes)
    for (bool edges : {false, true}) {
      const auto v = smalltriangles(shape, edges);
      for (const Combo& c : combos) {
        const auto fast = drawcombo(c, false, v);
        const auto general = drawcombo(c, true, v);
        for (int p = 0; p < kSize * kSize; p++) {
          ASSERT_EQ(fast.first[static_cast<std::size_t>(p)], general.first[static_cast<std::size_t>(p)])
              << "colour at (" << p % kSize << ", " << p / kSize << "), " << shape.name << (edges ? " at the edges" : "")
              << ", with " << describe(c);
          ASSERT_EQ(fast.second[static_cast<std::size_t>(p)], general.second[static_cast<std::size_t>(p)])
              << "depth at (" << p % kSize << ", " << p / kSize << "), " << shape.name << (edges ? " at the edges" : "")
              << ", with " << describe(c);
        }
        tried++;
      }
    }
  EXPECT_EQ(tried, 8 * 2 * 9);
}

namespace {

// A list of triangles a few pixels wide, whose rows are a few pixels long
// and whose order in the list decides what each meets.
struct NarrowScene {
  const char* name;
  std::vector<dev::TLVertex> (*make)();
};

dev::TLVertex narrowcorner(float x, float y, int n, int k, float uvscale = 1.0f, float rhw = 1.0f) {
  const auto c = static_cast<std::uint32_t>(0x50000000u * static_cast<std::uint32_t>(k + 1) +
                                            static_cast<std::uint32_t>(n * 0x2B3C4D + k * 0x5A1F07) % 0xFFFFFFu);
  return vx(x, y, 0.2f + 0.25f * static_cast<float>(k) + 0.01f * static_cast<float>(n % 13), c,
            uvscale * 0.41f * static_cast<float>(k + n % 5), uvscale * 0.23f * static_cast<float>((2 * k + n) % 7),
            rhw * (0.7f + 0.3f * static_cast<float>(k)));
}

// Thirty triangles over nearly the same pixels: each must meet the colour
// and depth that the ones before it left.
std::vector<dev::TLVertex> narrowstacked() {
  std::vector<dev::TLVertex> v;
  for (int n = 0; n < 30; n++) {
    const float x = 20.0f + 0.37f * static_cast<float>(n % 5), y = 20.0f + 0.29f * static_cast<float>(n % 7);
    v.push_back(narrowcorner(x, y, n, 0));
    v.push_back(narrowcorner(x + 6.5f, y + 1.2f, n, 1));
    v.push_back(narrowcorner(x + 1.1f, y + 7.3f, n, 2));
  }
  return v;
}

// Narrow triangles, each followed by a wide one across it and the next.
std::vector<dev::TLVertex> narrowandwide() {
  std::vector<dev::TLVertex> v;
  for (int n = 0; n < 12; n++) {
    const float x = 3.0f + 4.7f * static_cast<float>(n), y = 5.0f + 3.9f * static_cast<float>(n % 9);
    v.push_back(narrowcorner(x, y, n, 0));
    v.push_back(narrowcorner(x + 5.0f, y + 0.5f, n, 1));
    v.push_back(narrowcorner(x, y + 4.4f, n, 2));
    v.push_back(narrowcorner(x - 20.0f, y + 2.0f, n + 50, 0));
    v.push_back(narrowcorner(x + 30.0f, y - 1.0f, n + 50, 1));
    v.push_back(narrowcorner(x + 3.0f, y + 9.0f, n + 50, 2));
  }
  return v;
}

// Four hundred small triangles side by side, with texture scales that
// change their mip level from one to the next.
std::vector<dev::TLVertex> narrowmany() {
  std::vector<dev::TLVertex> v;
  for (int j = 0; j < 20; j++)
    for (int i = 0; i < 20; i++) {
      const int n = j * 20 + i;
      const float x = 0.6f + 3.1f * static_cast<float>(i), y = 0.4f + 3.15f * static_cast<float>(j);
      const float scale = 1.0f + 3.0f * static_cast<float>(n % 4);
      v.push_back(narrowcorner(x, y, n, 0, scale));
      v.push_back(narrowcorner(x + 2.9f, y + 0.4f, n, 1, scale));
      v.push_back(narrowcorner(x + 0.3f, y + 2.8f, n, 2, scale));
    }
  return v;
}

// Tall triangles one or two pixels wide, rows of one or two pixels all the
// way down, side by side and across each other.
std::vector<dev::TLVertex> narrowtall() {
  std::vector<dev::TLVertex> v;
  for (int n = 0; n < 10; n++) {
    const float x = 4.0f + 5.3f * static_cast<float>(n), y = -3.0f + 0.7f * static_cast<float>(n);
    v.push_back(narrowcorner(x, y, n, 0));
    v.push_back(narrowcorner(x + 2.2f, y + 1.0f, n, 1));
    v.push_back(narrowcorner(x + 0.8f, y + 70.0f, n, 2));
    v.push_back(narrowcorner(x + 1.5f, y + 3.0f, n + 20, 0, 2.0f));
    v.push_back(narrowcorner(x - 0.5f, y + 60.0f, n + 20, 1, 2.0f));
    v.push_back(narrowcorner(x + 3.1f, y + 55.0f, n + 20, 2, 2.0f));
  }
  return v;
}

// Small triangles with a corner behind the eye (drawn without perspective)
// between ones in front, over each other along a row.
std::vector<dev::TLVertex> narrowbehind() {
  std::vector<dev::TLVertex> v;
  for (int n = 0; n < 40; n++) {
    const float x = 2.0f + 1.45f * static_cast<float>(n), y = 10.0f + 1.3f * static_cast<float>(n % 11);
    const float rhw = n % 3 == 0 ? -1.0f : 1.0f;
    v.push_back(narrowcorner(x, y, n, 0));
    v.push_back(narrowcorner(x + 4.0f, y + 2.0f, n, 1, 1.0f, rhw));
    v.push_back(narrowcorner(x + 1.0f, y + 9.0f, n, 2));
  }
  return v;
}

}  // namespace

// The match's field and the figures' shadows: opaque textures, filtered and
// point-sampled, under opaque and translucent colours (the blend of an
// opaque pixel is the source itself), and triangles of one depth in front
// of the depth range at every corner (the shadows lie there), with a bias
// and without, over the busy scene: every pixel is the one the general
// spans write.
TEST_F(Device, OpaqueRowsAndRowsInFrontOfTheRangeWriteThePixelsOfTheGeneralSpans) {
  std::vector<dev::TLVertex> v = busyscene();
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 3; i++) {
      const float x = 2.0f + static_cast<float>(i) * 21.3f, y = 1.5f + static_cast<float>(j) * 15.7f;
      const float z = -0.0001f * static_cast<float>(1 + i + 3 * j);
      const std::uint32_t c = (i + j) % 2 ? 0x80101010u : 0xFF204060u;
      const float rhw = j % 2 ? -3.0f : 2.0f;
      v.push_back(vx(x, y, z, c, 0.1f, 0.2f, rhw));
      v.push_back(vx(x + 19.5f, y + 2.5f, z, c, 1.4f, 0.3f, rhw));
      v.push_back(vx(x + 3.0f, y + 14.0f, z, c, 0.2f, 1.7f, rhw));
    }
  // Opaque corners over the scene, so that whole blocks of pixels are.
  for (int k = 0; k < 2; k++) {
    const float o = static_cast<float>(k) * 30.0f;
    v.push_back(vx(-2.0f + o, 20.0f, 0.25f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f));
    v.push_back(vx(40.0f + o, 24.0f, 0.3f, 0xFFC0E0FFu, 2.5f, 0.4f, 0.5f));
    v.push_back(vx(6.0f + o, 66.0f, 0.2f, 0xFFFFFFFFu, 0.3f, 3.0f, 1.5f));
  }
  const Combo combos[] = {
      // The field: filtered, perspective, depth-tested and written, blended.
      {1, true, true, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0,
       1, true},
      {1, false, true, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0,
       1, true},
      {1, true, false, false, true, true, dev::kWrap, dev::kWrap, true, false, dev::kLess, 0, false, dev::kAlways, 0, 1,
       true},
      {2, false, false, false, true, false, dev::kClamp, dev::kWrap, true, true, dev::kLessEqual, 3, false, dev::kAlways,
       0, 1, true},
      // The shadows: untextured, one colour, blended, depth-tested and
      // written; with a bias, and with "greater".
      {0, false, false, false, true, true, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0},
      {0, false, false, false, true, true, dev::kWrap, dev::kWrap, true, true, dev::kLess, 5, false, dev::kAlways, 0},
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, false, dev::kGreater, 0, false, dev::kAlways, 0},
      // Keyed and alpha-tested over them.
      {1, true, true, true, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, true, dev::kGreater, 60, 1,
       true},
  };
  for (const Combo& c : combos) {
    const auto fast = drawcombo(c, false, v);
    const auto general = drawcombo(c, true, v);
    for (int p = 0; p < kSize * kSize; p++) {
      ASSERT_EQ(fast.first[static_cast<std::size_t>(p)], general.first[static_cast<std::size_t>(p)])
          << "colour at (" << p % kSize << ", " << p / kSize << ") with " << describe(c);
      ASSERT_EQ(fast.second[static_cast<std::size_t>(p)], general.second[static_cast<std::size_t>(p)])
          << "depth at (" << p % kSize << ", " << p / kSize << ") with " << describe(c);
    }
  }
}

// Lists of narrow triangles over each other, between wide ones, side by
// side, tall and thin, or with a corner behind the eye, in the front end's
// and the match's states and with mip levels chosen triangle by triangle:
// each triangle meets the colour and depth the ones before it left, and
// every pixel is the one the general spans write.
TEST_F(Device, NarrowTrianglesWriteThePixelsOfTheGeneralSpansInListOrder) {
  const NarrowScene scenes[] = {
      {"stacked", narrowstacked}, {"narrow and wide", narrowandwide}, {"many", narrowmany},
      {"tall", narrowtall},       {"behind the eye", narrowbehind},
  };
  const Combo combos[] = {
      // The front end's untextured state, and its keyed pictures.
      {0, false, false, false, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      {1, true, false, true, true, false, dev::kWrap, dev::kWrap, true, false, dev::kAlways, 0, false, dev::kAlways, 0},
      // The match: depth-tested and written, keyed and alpha-tested.
      {1, true, false, true, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, true, dev::kGreater, 60},
      {1, false, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0},
      // Another size of texture, clamped and mirrored; one colour, depth
      // "equal" with a bias; untextured without blending.
      {2, false, false, true, true, false, dev::kClamp, dev::kMirror, true, true, dev::kLess, 2, false, dev::kAlways, 0},
      {2, true, false, false, false, true, dev::kMirror, dev::kClamp, true, true, dev::kGreaterEqual, 0, true, dev::kLess, 200},
      {0, false, false, false, false, false, dev::kWrap, dev::kWrap, true, true, dev::kEqual, 1, false, dev::kAlways, 0},
      // Mip levels, perspective and affine.
      {1, true, false, false, true, false, dev::kWrap, dev::kWrap, true, true, dev::kLessEqual, 0, false, dev::kAlways, 0, 3},
      {1, false, false, true, true, true, dev::kWrap, dev::kWrap, false, false, dev::kAlways, 0, true, dev::kGreater, 30, 4},
  };
  for (const NarrowScene& scene : scenes) {
    const auto v = scene.make();
    for (const Combo& c : combos) {
      const auto fast = drawcombo(c, false, v);
      const auto general = drawcombo(c, true, v);
      for (int p = 0; p < kSize * kSize; p++) {
        ASSERT_EQ(fast.first[static_cast<std::size_t>(p)], general.first[static_cast<std::size_t>(p)])
            << "colour at (" << p % kSize << ", " << p / kSize << "), " << scene.name << ", with " << describe(c);
        ASSERT_EQ(fast.second[static_cast<std::size_t>(p)], general.second[static_cast<std::size_t>(p)])
            << "depth at (" << p % kSize << ", " << p / kSize << "), " << scene.name << ", with " << describe(c);
      }
    }
  }
}
