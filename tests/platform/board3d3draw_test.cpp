// The later board drawn in software: small fixtures drawn through the
// facade's table into the software device's back buffer, compared pixel by
// pixel.
#include "platform/board3d3draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/device3d/device3d.h"

namespace b3 = plat::board3d;
namespace dev = plat::dev3d;

namespace {

// The 28-byte vertex the game's layer hands the board.
struct Bd3Vert {
  float x, y, q;
  std::uint32_t argb;
  float s, t, q2;
};
static_assert(sizeof(Bd3Vert) == 28);

// Two units' coordinates (40 bytes).
struct Bd3Dual {
  Bd3Vert v;
  float s1, t1, q3;
};

constexpr std::uint16_t bd3rgb565(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

class Board3Draw : public ::testing::Test {
 protected:
  const b3::Library3& l = b3::drawing_library3();

  void SetUp() override {
    dev::test_reset();
    b3::drawing_reset();
    l.common.start();
    ASSERT_EQ(l.winopen(7, 0, 0, 0, 2, 1), 1u);
    l.windowcoords();
    l.vertexlayout(b3::kParamXY, 0, true);
    l.vertexlayout(b3::kParamQ, 8, true);
    l.vertexlayout(b3::kParamPackedArgb, 12, true);
    l.vertexlayout(b3::kParamST0, 16, true);
    l.common.depthbuffermode(b3::kDepthW);
    l.common.depthbufferfunction(b3::kLess);
    l.common.colourcombine(b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceConstant, false);
    l.common.alphacombine(b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceConstant, false);
    l.common.bufferclear(0xFF000000u, 0xFF, 0xFFFF);
  }
  void TearDown() override {
    l.common.shutdown();
    b3::drawing_reset();
    dev::test_reset();
  }

  static std::uint16_t pixel(int x, int y) {
    dev::SurfaceDesc d;
    EXPECT_EQ(dev::lock(dev::Surf::Back, &d), dev::kOk);
    const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(d.pixels) + y * d.pitch);
    const std::uint16_t v = row[x];
    dev::unlock(dev::Surf::Back);
    return v;
  }
  static std::uint16_t depth(int x, int y) {
    dev::SurfaceDesc d;
    EXPECT_EQ(dev::lock(dev::Surf::Depth, &d), dev::kOk);
    const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(d.pixels) + y * d.pitch);
    const std::uint16_t v = row[x];
    dev::unlock(dev::Surf::Depth);
    return v;
  }

  // A rectangle of two triangles at depth w (q = 1/w), texture corners 0..1.
  void quad(float x0, float y0, float x1, float y1, float w, std::uint32_t argb) {
    const float q = 1.0f / w;
    const Bd3Vert v[6] = {{x0, y0, q, argb, 0, 0, q},         {x1, y0, q, argb, q, 0, q},
                          {x1, y1, q, argb, q, q, q},         {x0, y0, q, argb, 0, 0, q},
                          {x1, y1, q, argb, q, q, q},         {x0, y1, q, argb, 0, q, q}};
    l.drawvertexarraycontiguous(b3::kTriangles, 6, v, sizeof(Bd3Vert));
  }

  // The texture passes through unit 0 and the colour combine shows it.
  void showtexture() {
    l.common.texcombine(0, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
    l.common.texcombine(1, b3::kCombineZero, b3::kFactorZero, b3::kCombineZero, b3::kFactorZero, false, false);
    l.common.colourcombine(b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceIterated, b3::kSourceTexture, false);
    l.common.alphacombine(b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceIterated, b3::kSourceTexture, false);
    l.common.texfiltermode(0, b3::kPoint, b3::kPoint);
    l.common.texclampmode(0, b3::kClamp, b3::kClamp);
  }

  // A 4 x 4 a1r5g5b5 texture at `start` of unit `unit`, one colour per row.
  void rowtexture(int unit, std::uint32_t start, const std::uint16_t (&rows)[4]) {
    std::vector<std::uint16_t> texels;
    for (std::uint16_t c : rows)
      for (int x = 0; x < 4; x++) texels.push_back(c);
    b3::TexInfo3 info{2, 2, 0, b3::kFmtArgb1555, nullptr};
    l.texdownloadpartial(unit, start, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, texels.data(), 0, 3);
    l.texsource3(unit, start, b3::kLevelsBoth, &info);
  }
};

TEST_F(Board3Draw, ReportsItsBoardAndOpensTheSizesOfItsResolutions) {
  struct Row {
    b3::Query what;
    int count;
    std::uint32_t in;
    int given;
    std::uint32_t first, second;
  };
  const Row rows[] = {
      {b3::kQueryBoards, 1, 0, 1, 1, 0},           {b3::kQueryFbMemory, 1, 0, 1, 4u << 20, 0},
      {b3::kQueryFbCount, 1, 0, 1, 1, 0},          {b3::kQueryUnits, 1, 0, 1, 2, 0},
      {b3::kQueryTexAlign, 1, 0, 1, 8, 0},         {b3::kQueryFogEntries, 1, 0, 1, 64, 0},
      {b3::kQueryWDepthRange, 2, 0, 2, 0, 0xFFFF}, {b3::kQueryWDepthRange, 1, 0, 0, 0, 0},
      {b3::kQueryUnitMemory, 1, 1, 1, 4u << 20, 0}, {b3::kQueryUnitMemory, 1, 2, 0, 2, 0},
  };
  for (const Row& r : rows) {
    std::uint32_t out[2] = {r.in, 0};
    EXPECT_EQ(l.get(r.what, out, r.count), r.given) << r.what;
    if (r.given >= 1) {
      EXPECT_EQ(out[0], r.first) << r.what;
    }
    if (r.given >= 2) {
      EXPECT_EQ(out[1], r.second) << r.what;
    }
  }
  struct Size {
    int code, width, height;
  };
  for (const Size s : {Size{7, 640, 480}, Size{8, 800, 600}, Size{12, 1024, 768}}) {
    ASSERT_EQ(l.winopen(s.code, 0, 0, 0, 2, 1), 1u);
    dev::SurfaceDesc d;
    ASSERT_EQ(dev::describe(dev::Surf::Back, &d), dev::kOk);
    EXPECT_EQ(d.width, s.width);
    EXPECT_EQ(d.height, s.height);
    EXPECT_EQ(d.bits, 16);
  }
  // A size the device has no mode for, and no size at all.
  EXPECT_EQ(l.winopen(3, 0, 0, 0, 2, 1), 0u);
  EXPECT_EQ(l.winopen(99, 0, 0, 0, 2, 1), 0u);
}

TEST_F(Board3Draw, ATriangleTakesItsColourInWindowPixelsAndOwnsSharedEdgesOnce) {
  const Bd3Vert v[3] = {{10, 10, 1, 0xFFFF0000u, 0, 0, 1}, {50, 10, 1, 0xFFFF0000u, 0, 0, 1},
                        {10, 50, 1, 0xFFFF0000u, 0, 0, 1}};
  const void* at[3] = {&v[0], &v[1], &v[2]};
  l.drawvertexarray(b3::kTriangles, 3, at);
  EXPECT_EQ(pixel(12, 12), bd3rgb565(0xFF0000));
  EXPECT_EQ(pixel(48, 48), 0);  // beyond the long edge
  EXPECT_EQ(pixel(9, 12), 0);
  // Two halves of a rectangle blended additively: a pixel drawn twice would
  // come out brighter than one drawn once.
  l.common.alphablendfunction(b3::kBlendOne, b3::kBlendOne, b3::kBlendOne, b3::kBlendZero);
  quad(100, 100, 140, 140, 1, 0xFF400000u);
  for (int i = 100; i < 140; i++) EXPECT_EQ(pixel(i, i), bd3rgb565(0x400000)) << i;
}

TEST_F(Board3Draw, WBufferDepthKeepsTheNearerAndTheMasksHoldWhatTheySay) {
  quad(0, 0, 8, 8, 2.0f, 0xFFFF0000u);   // near, red
  quad(0, 0, 8, 8, 8.0f, 0xFF0000FFu);   // far, blue: hidden
  EXPECT_EQ(pixel(4, 4), bd3rgb565(0xFF0000));
  EXPECT_EQ(depth(4, 4), b3::drawing_wdepth(2.0f));
  // Depth writes off: the nearer green shows but leaves the depth.
  l.common.depthmask(false);
  quad(0, 0, 8, 8, 1.5f, 0xFF00FF00u);
  EXPECT_EQ(pixel(4, 4), bd3rgb565(0x00FF00));
  EXPECT_EQ(depth(4, 4), b3::drawing_wdepth(2.0f));
  // Colour writes off: the depth changes, the colour does not.
  l.common.depthmask(true);
  l.common.colourmask(false, false);
  quad(0, 0, 8, 8, 1.25f, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(4, 4), bd3rgb565(0x00FF00));
  EXPECT_EQ(depth(4, 4), b3::drawing_wdepth(1.25f));
  // A clear with colour writes off clears the depth only.
  l.common.bufferclear(0xFF123456u, 0xFF, 0xFFFF);
  EXPECT_EQ(pixel(4, 4), bd3rgb565(0x00FF00));
  EXPECT_EQ(depth(4, 4), 0xFFFF);
  // The depths order as w does.
  const float ws[] = {1.0f, 1.001f, 1.5f, 2.0f, 3.0f, 100.0f, 1000.0f, 60000.0f};
  for (std::size_t i = 1; i < std::size(ws); i++) EXPECT_LT(b3::drawing_wdepth(ws[i - 1]), b3::drawing_wdepth(ws[i]));
  EXPECT_EQ(b3::drawing_wdepth(0.5f), 0);
  EXPECT_EQ(b3::drawing_wdepth(1e9f), 0xFFFF);
}

TEST_F(Board3Draw, ATexturedQuadShowsItsTexelsAndTheIteratedColourScalesThem) {
  showtexture();
  l.common.depthbufferfunction(b3::kAlways);
  rowtexture(0, 0, {0xFC00, 0x83E0, 0x801F, 0xFFFF});  // red, green, blue, white rows
  quad(0, 0, 40, 40, 1, 0xFFFFFFFFu);
  const std::uint16_t want[4] = {bd3rgb565(0xFF0000), bd3rgb565(0x00FF00), bd3rgb565(0x0000FF),
                                 bd3rgb565(0xFFFFFF)};
  for (int row = 0; row < 4; row++) EXPECT_EQ(pixel(20, row * 10 + 5), want[row]) << row;
  // Texture times the iterated colour.
  l.common.colourcombine(b3::kCombineScaleOther, b3::kFactorLocal, b3::kSourceIterated, b3::kSourceTexture, false);
  quad(0, 0, 40, 40, 1, 0xFF808080u);
  EXPECT_EQ(pixel(20, 35), bd3rgb565(0x808080));
  // Rows downloaded in two parts land where one download puts them.
  const std::uint16_t top[8] = {0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F};
  l.texdownloadpartial(0, 0, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, top, 2, 3);
  showtexture();
  quad(0, 0, 40, 40, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(20, 5), bd3rgb565(0xFF0000));
  EXPECT_EQ(pixel(20, 25), bd3rgb565(0x0000FF));
  EXPECT_EQ(pixel(20, 35), bd3rgb565(0x0000FF));
}

TEST_F(Board3Draw, ChromaKeyAndAlphaTestDropTexelsAndBlendingMixesWithTheBackBuffer) {
  showtexture();
  // A paletted 2 x 2 texture: entry 0 (the key) on the left column.
  const std::uint8_t texels[4] = {0, 1, 0, 1};
  std::uint32_t palette[256] = {};
  palette[0] = 0x00FF00FFu;
  palette[1] = 0xFF00FF00u;
  l.texdownloadtablepartial(palette, 0, 1);
  b3::TexInfo3 info{1, 1, 0, b3::kFmtP8, nullptr};
  l.texdownloadpartial(0, 64, 1, 1, 0, b3::kFmtP8, b3::kLevelsBoth, texels, 0, 1);
  l.texsource3(0, 64, b3::kLevelsBoth, &info);
  l.common.chromakeyvalue(0x00FF00FFu);
  l.common.chromakeymode(true);
  quad(0, 0, 20, 20, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(5, 5), 0);  // keyed
  EXPECT_EQ(pixel(15, 5), bd3rgb565(0x00FF00));
  // Without the key, the alpha test on the palette's transparent entry does
  // the same.
  l.common.bufferclear(0xFF000000u, 0xFF, 0xFFFF);
  l.common.chromakeymode(false);
  l.common.alphatestfunction(b3::kGreater);
  l.common.alphatestreference(160);
  quad(0, 0, 20, 20, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(5, 5), 0);
  EXPECT_EQ(pixel(15, 5), bd3rgb565(0x00FF00));
  // Half-transparent iterated red over the green: source alpha blending.
  l.common.alphatestfunction(b3::kAlways);
  l.common.depthbufferfunction(b3::kAlways);
  l.common.colourcombine(b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceConstant, false);
  l.common.alphacombine(b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceConstant, false);
  l.common.alphablendfunction(b3::kBlendSrcAlpha, b3::kBlendOneMinusSrcAlpha, b3::kBlendOne, b3::kBlendZero);
  quad(10, 0, 20, 20, 1, 0x80FF0000u);
  const std::uint16_t mixed = pixel(15, 5);
  EXPECT_NEAR((mixed >> 11) & 0x1F, 16, 1);
  EXPECT_NEAR((mixed >> 5) & 0x3F, 32, 1);
  // A constant colour through the combine.
  l.common.alphablendfunction(b3::kBlendOne, b3::kBlendZero, b3::kBlendOne, b3::kBlendZero);
  l.common.constantcolour(0xFF0000FFu);
  l.common.colourcombine(b3::kCombineLocal, b3::kFactorZero, b3::kSourceConstant, b3::kSourceIterated, false);
  quad(0, 30, 10, 40, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(5, 35), bd3rgb565(0x0000FF));
}

TEST_F(Board3Draw, TableFogMovesFarPixelsToTheFogColour) {
  std::uint8_t table[64];
  for (int i = 0; i < 64; i++) table[i] = l.common.fogtableindextow(i) >= 16.0f ? 255 : 0;
  l.common.fogtable(table);
  l.common.fogcolour(0xFF0000FFu);
  l.fogmode(b3::kFogTableOnQ);
  quad(0, 0, 10, 10, 2.0f, 0xFFFF0000u);      // near: no fog
  quad(20, 0, 30, 10, 1000.0f, 0xFFFF0000u);  // far: all fog
  EXPECT_EQ(pixel(5, 5), bd3rgb565(0xFF0000));
  EXPECT_EQ(pixel(25, 5), bd3rgb565(0x0000FF));
  l.fogmode(b3::kFogOff);
  quad(40, 0, 50, 10, 1000.0f, 0xFFFF0000u);
  EXPECT_EQ(pixel(45, 5), bd3rgb565(0xFF0000));
  // The squared exponential table rises with w.
  l.common.foggenerateexp2(table, 0.01f);
  for (int i = 1; i < 64; i++) EXPECT_GE(table[i], table[i - 1]);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[63], 255);
}

TEST_F(Board3Draw, TwoUnitsPassTheSecondUnitsTextureAndSplitLevelsPickByDistance) {
  // Unit 0 passes unit 1's texture through (a page kept on unit 1).
  showtexture();
  rowtexture(1, 0, {0xFC00, 0xFC00, 0xFC00, 0xFC00});
  l.common.texcombine(0, b3::kCombineScaleOther, b3::kFactorOne, b3::kCombineScaleOther, b3::kFactorOne, false,
                      false);
  l.common.texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  l.vertexlayout(b3::kParamST0, 16, false);
  l.vertexlayout(b3::kParamST1, 16, true);
  quad(0, 0, 16, 16, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(8, 8), bd3rgb565(0xFF0000));

  // A 4 x 4 texture with its 2 x 2 and 1 x 1 levels: even levels (4 x 4 and
  // 1 x 1) on unit 1, the odd one on unit 0, blended by the level fraction.
  const std::uint16_t l2[16] = {0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00,
                                0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00};  // red
  const std::uint16_t l1[4] = {0x83E0, 0x83E0, 0x83E0, 0x83E0};  // green
  const std::uint16_t l0[1] = {0x801F};                         // blue
  b3::TexInfo3 info{0, 2, 0, b3::kFmtArgb1555, nullptr};
  EXPECT_EQ(l.texmemrequired(b3::kLevelsEven, &info), 40u);  // 32 + 2, aligned
  EXPECT_EQ(l.texmemrequired(b3::kLevelsOdd, &info), 8u);
  EXPECT_EQ(l.texmemrequired(b3::kLevelsBoth, &info), 48u);
  l.texdownloadpartial(1, 256, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsEven, l2, 0, 3);
  l.texdownloadpartial(1, 256, 0, 2, 0, b3::kFmtArgb1555, b3::kLevelsEven, l0, 0, 0);
  l.texdownloadpartial(0, 512, 1, 2, 0, b3::kFmtArgb1555, b3::kLevelsOdd, l1, 0, 1);
  l.texsource3(1, 256, b3::kLevelsEven, &info);
  l.texsource3(0, 512, b3::kLevelsOdd, &info);
  l.texmipmapmode(0, b3::kMipMapNearest, true);
  l.texmipmapmode(1, b3::kMipMapNearest, true);
  l.common.texcombine(0, b3::kCombineBlend, b3::kFactorOneMinusLodFraction, b3::kCombineLocal, b3::kFactorZero, false,
                      false);
  l.common.texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  l.common.texfiltermode(1, b3::kPoint, b3::kPoint);
  l.common.texclampmode(1, b3::kClamp, b3::kClamp);
  l.vertexlayout(b3::kParamST0, 16, true);
  l.vertexlayout(b3::kParamST1, 28, true);
  l.common.depthbufferfunction(b3::kAlways);
  struct Case {
    float side;          // pixels the 4-texel texture covers
    std::uint32_t want;  // the level that shows
  };
  for (const Case c : {Case{4, 0xFF0000}, Case{2, 0x00FF00}, Case{1, 0x0000FF}}) {
    const float q = 1;
    const float x0 = 200, x1 = 200 + c.side;
    const Bd3Dual v[6] = {{{x0, 0, q, 0xFFFFFFFFu, 0, 0, q}, 0, 0, q},   {{x1, 0, q, 0xFFFFFFFFu, 1, 0, q}, 1, 0, q},
                          {{x1, c.side, q, 0xFFFFFFFFu, 1, 1, q}, 1, 1, q}, {{x0, 0, q, 0xFFFFFFFFu, 0, 0, q}, 0, 0, q},
                          {{x1, c.side, q, 0xFFFFFFFFu, 1, 1, q}, 1, 1, q}, {{x0, c.side, q, 0xFFFFFFFFu, 0, 1, q}, 0, 1, q}};
    l.drawvertexarraycontiguous(b3::kTriangles, 6, v, sizeof(Bd3Dual));
    EXPECT_EQ(pixel(200, 0), bd3rgb565(c.want)) << c.side;
  }
  // A stride shorter than the layout's vertices draws nothing.
  l.common.bufferclear(0xFF000000u, 0xFF, 0xFFFF);
  quad(0, 0, 16, 16, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(8, 8), 0);
}

TEST_F(Board3Draw, DownloadsOutsideTheUnitOrTheLevelAndBadPalettesAreRefused) {
  showtexture();
  rowtexture(0, 0, {0xFC00, 0xFC00, 0xFC00, 0xFC00});
  const std::uint16_t blue[16] = {0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F,
                                  0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F};
  l.texdownloadpartial(0, 0, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, blue, 2, 4);  // row 4 of 4
  l.texdownloadpartial(0, 0, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, blue, 3, 2);
  l.texdownloadpartial(0, 0xFFFFFFF0u, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, blue, 0, 3);
  l.texdownloadpartial(2, 0, 2, 2, 0, b3::kFmtArgb1555, b3::kLevelsBoth, blue, 0, 3);
  l.texdownloadpartial(0, 0, 9, 9, 0, b3::kFmtArgb1555, b3::kLevelsBoth, blue, 0, 0);
  quad(0, 0, 40, 40, 1, 0xFFFFFFFFu);
  EXPECT_EQ(pixel(20, 35), bd3rgb565(0xFF0000));
  // A source past the unit's memory reads as nothing, never out of it.
  b3::TexInfo3 info{8, 8, 0, b3::kFmtRgb565, nullptr};
  l.texsource3(0, (4u << 20) - 16, b3::kLevelsBoth, &info);
  quad(0, 0, 40, 40, 1, 0xFFFFFFFFu);
  std::uint32_t palette[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  l.texdownloadtablepartial(palette, 255, 256);  // past the table: nothing
  l.texdownloadtablepartial(nullptr, 0, 1);
  // Positions and coordinates far out of range, or not numbers, draw only
  // what lies in the window.
  rowtexture(0, 0, {0xFC00, 0xFC00, 0xFC00, 0xFC00});
  l.common.texclampmode(0, b3::kWrap, b3::kWrap);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Bd3Vert far[6] = {{-1e30f, -1e30f, 1, 0xFFFFFFFFu, 1e30f, -1e30f, 1}, {1e30f, -1e30f, 1, 0xFFFFFFFFu, -1e30f, 1e30f, 1},
                          {0, 1e30f, 1, 0xFFFFFFFFu, 1e20f, 3e9f, 1},           {0, 0, nan, 0xFFFFFFFFu, 0, 0, nan},
                          {nan, 5, 1, 0xFFFFFFFFu, 0, 0, 1},                     {5, 5, 1e-30f, 0xFFFFFFFFu, nan, nan, 1e-30f}};
  l.drawvertexarraycontiguous(b3::kTriangles, 6, far, sizeof(Bd3Vert));
  EXPECT_EQ(pixel(320, 240), bd3rgb565(0xFF0000));
}

}  // namespace
