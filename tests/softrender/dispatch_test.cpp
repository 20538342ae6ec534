// The packet dispatch: which fill each type reaches in each depth and
// layout, the state it leaves, the rectangle test and the clipped copy.
#include "softrender/flatfill.h"
#include "softrender/rects.h"
#include "tests/softrender/core_fixture.h"
#include "tests/support/rasterpackets.h"

namespace {

using srtest::Canvas;

// Packs one shared shape into packets by type and layout, sends them through SRAST_drawprimitive,
// and checks the canvas pixels or the core's global state afterwards. SetUp gives the shape usable
// points, colours, texture corners, a sprite and a copy source, and a test changes single fields
// before packing. A canvas has to be bound before the packet is sent, because the dispatch draws
// into the current target. Expected pictures come from direct fill calls or from worked
// coordinates.
class Dispatch : public srtest::CoreTest {
 protected:
  rpack::Shape shape;
  std::vector<std::uint8_t> copysource = std::vector<std::uint8_t>(128 * 64);
  void SetUp() override {
    srtest::CoreTest::SetUp();
    // One page: 8-bit texels 9, 16-bit texels 0x0909.
    srtest::pages().push_back(std::vector<std::uint8_t>(SRAST_PAGETEXELS * 2, 9));
    // Corners run top left, top right, bottom right, bottom left. The sides are axis-aligned,
    // which the four-colour quad test relies on until it moves corner 2.
    shape.pts = {{{4, 4}, {40, 4}, {40, 30}, {4, 30}}};
    for (auto& c : shape.colours) c = {200, 100, 50, 0};
    // Each entry is x, y, u, v and shade. With u = x - 4 and v = y - 4 the mapping is one texel
    // per pixel: corner (40, 30) has texel (36, 26).
    shape.tex = {{{4, 4, 0, 0, 16}, {40, 4, 36, 0, 16}, {40, 30, 36, 26, 16}, {4, 30, 0, 26, 16}}};
    shape.sprite.x = 4;
    shape.sprite.y = 4;
    shape.sprite.width = 20;
    shape.sprite.height = 10;
    shape.sprite.xscale = shape.sprite.yscale = 256;
    // The pitch of 128 is twice 64, so a value depends on its column alone: column 6 holds 7 in
    // each row. Values run from 1 to 64, so a copied pixel differs from both a black canvas and
    // the 0x77 background.
    for (std::size_t i = 0; i < copysource.size(); i++) copysource[i] = static_cast<std::uint8_t>(i % 64 + 1);
    shape.buffer = SRAST_addbuffer(copysource);
    shape.srcpitch = 128;
    // Source, destination and clip rectangle, in that order.
    shape.rects = {{{0, 0, 20, 10}, {4, 4, 20, 10}, {0, 0, 64, 48}}};
  }
  // Whether the packet changes any pixel of a canvas of the depth.
  bool draws(int type, int depth, PacketLayout layout, std::uint8_t flags = 0) {
    Canvas cv(64, 48, depth);
    // The background is not zero, so a fill that writes black still counts as a change.
    cv.fill(depth == 8 ? 0x77 : 0x7777);
    cv.bind();
    SRAST_drawprimitive(rpack::packet(type, layout, shape, flags), layout);
    EXPECT_TRUE(cv.guardintact()) << type;
    for (std::uint32_t p : cv.pixels(0, 0, 64, 48))
      if (p != (depth == 8 ? 0x77u : 0x7777u)) return true;
    return false;
  }
};

// Each row gives the expected result of four draws, each on a fresh canvas. Type 0, for example,
// draws only from a wide packet into 16 bits, while type 200 stands for a number outside the list
// of types and draws nothing.
TEST_F(Dispatch, EachTypeReachesItsFillInEachDepthAndLayout) {
  struct Row {
    int type;
    bool narrow8, narrow16, wide8, wide16;
  };
  const Row rows[] = {
      {0, false, false, false, true},   {1, true, false, false, true},   {2, true, false, true, true},
      {3, true, true, true, true},      {4, true, true, true, true},     {5, false, false, false, false},
      {6, true, true, true, true},      {7, true, true, true, true},     {8, true, false, false, true},
      {9, true, true, true, true},      {10, true, true, true, true},    {11, true, true, true, true},
      {12, true, true, true, true},     {13, true, true, true, true},    {14, true, true, true, true},
      {15, true, true, true, true},     {16, true, true, true, true},    {17, true, true, true, true},
      {18, false, false, false, false}, {19, true, true, true, true},    {20, true, true, true, true},
      {21, true, true, true, true},     {22, false, false, false, false}, {23, true, true, true, true},
      {24, true, true, true, true},     {25, false, false, false, false}, {26, false, false, false, false},
      {27, false, false, false, false}, {28, true, true, true, true},    {29, false, false, false, false},
      {30, false, false, false, false}, {31, false, false, false, false}, {200, false, false, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(draws(r.type, 8, PacketLayout::narrow), r.narrow8) << "type " << r.type << " narrow 8";
    EXPECT_EQ(draws(r.type, 16, PacketLayout::narrow), r.narrow16) << "type " << r.type << " narrow 16";
    EXPECT_EQ(draws(r.type, 8, PacketLayout::wide), r.wide8) << "type " << r.type << " wide 8";
    EXPECT_EQ(draws(r.type, 16, PacketLayout::wide), r.wide16) << "type " << r.type << " wide 16";
  }
  // 16-bit sprites are not written into an 8-bit frame buffer.
  EXPECT_FALSE(draws(23, 8, PacketLayout::narrow, 8));
}

TEST_F(Dispatch, ShortPacketsAndTypesThatDrawNothingChangeNoState) {
  // Types 6 and 21 do draw when their packets are whole; here they are cut short below. The four
  // state values are set again for each type, so a change made by one cannot hide behind the next.
  for (int type : {5, 18, 22, 25, 26, 27, 29, 30, 31, 255, 6, 21}) {
    rastermode = 2;
    rasterflags = 0x15;
    rastershadelevel = 7;
    rasterremaprow = 3;
    Canvas cv(64, 48, 8);
    cv.bind();
    std::vector<std::uint8_t> p = rpack::packet(type, PacketLayout::narrow, shape);
    if (type == 6 || type == 21) p.pop_back();  // one byte short
    SRAST_drawprimitive(p);
    EXPECT_EQ(rastermode, 2) << type;
    EXPECT_EQ(rasterflags, 0x15) << type;
    EXPECT_EQ(rastershadelevel, 7) << type;
    EXPECT_EQ(rasterremaprow, 3) << type;
    for (std::uint32_t px : cv.pixels(0, 0, 64, 48)) ASSERT_EQ(px, 0u) << type;
  }
}

// The expected flags are built from the packet's 0x02. Type 6 adds bit 0 for 2 | 1 = 0x03 at 8
// bits, and bit 3 as well for 2 | 1 | 8 = 0x0B at 16. Type 4 adds no bit 0 and stays at 0x02.
TEST_F(Dispatch, TexturedTypesSetTheCoresModeAndFlags) {
  struct {
    int type, depth;
    std::uint8_t mode, flags;
  } const cases[] = {
      {4, 8, 0, 0x02},  {17, 8, 0, 0x03},  {6, 8, 2, 0x03},   {6, 16, 2, 0x0B},
      {7, 16, 3, 0x0B}, {19, 8, 2, 0x03},  {20, 8, 3, 0x03},  {21, 16, 1, 0x0B},
  };
  // Neither value equals the 16 and 15 expected of the modes that do not take them, so the checks
  // can tell a packet's value from the resting one.
  shape.level = 12;
  shape.remaprow = 5;
  for (const auto& c : cases) {
    Canvas cv(64, 48, c.depth);
    cv.bind();
    // Keeps a level or remap row set by one case from passing as the result of the next.
    RASM_resetcore();
    SRAST_drawprimitive(rpack::packet(c.type, PacketLayout::narrow, shape, 0x02));
    EXPECT_EQ(rastermode, c.mode) << c.type;
    // Bit 2 is masked off, so the cases make no statement about it.
    EXPECT_EQ(rasterflags & ~4, c.flags) << c.type;
    EXPECT_EQ(rastershadelevel, c.mode == 2 ? 12 : 16);
    EXPECT_EQ(rasterremaprow, c.mode == 1 ? 5 : 15);
  }
  // With the dither switch off, bit 0 is not added.
  srastdither = 0;
  Canvas cv(64, 48, 8);
  cv.bind();
  SRAST_drawprimitive(rpack::packet(6, PacketLayout::narrow, shape));
  EXPECT_EQ(rasterflags & 1, 0);
}

TEST_F(Dispatch, AnAxisAlignedFourColourQuadGoesToTheRectangleFillIn16Bits) {
  shape.colours = {{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}}};
  // The dispatch draws one canvas and a direct call to the rectangle fill draws the other; the
  // same corners and colours must give equal pictures.
  Canvas got(64, 48, 16), want(64, 48, 16);
  got.bind();
  SRAST_drawprimitive(rpack::packet(10, PacketLayout::narrow, shape));
  want.bind();
  const RasterPoint16 p[4] = {{4, 4}, {40, 4}, {40, 30}, {4, 30}};
  SRAST_gouraudrect16(&p[0], &p[1], &p[2], &p[3], shape.colours[0].data(), shape.colours[1].data(),
                      shape.colours[2].data(), shape.colours[3].data());
  EXPECT_EQ(got.pixels(0, 0, 64, 48), want.pixels(0, 0, 64, 48));
  // 8 bits: two flat triangles, colours 0 and 3 by their third bytes.
  Canvas g8(64, 48, 8), w8(64, 48, 8);
  g8.bind();
  SRAST_drawprimitive(rpack::packet(10, PacketLayout::narrow, shape));
  w8.bind();
  RasterVertex v[4] = {srtest::vtx(4, 4), srtest::vtx(40, 4), srtest::vtx(40, 30), srtest::vtx(4, 30)};
  // The triangles share the diagonal from corner 0 to corner 2. The first takes 0, the third byte
  // of colour 0, and the second takes 255, the third byte of colour 3.
  SRAST_flattri8(&v[0], &v[1], &v[2], 0);
  SRAST_flattri8(&v[2], &v[3], &v[0], 255);
  EXPECT_EQ(g8.pixels(0, 0, 64, 48), w8.pixels(0, 0, 64, 48));
  // Not a rectangle: two Gouraud triangles.
  shape.pts[2] = {44, 30};
  Canvas skew(64, 48, 16);
  skew.bind();
  SRAST_drawprimitive(rpack::packet(10, PacketLayout::narrow, shape));
  // The right edge now runs from (40, 4) to (44, 30) and is near x = 43.7 at row 28. Pixel (42,
  // 28) is therefore inside the new shape but outside the old rectangle, which ended at 40.
  EXPECT_NE(skew.at(42, 28), 0u);
}

TEST_F(Dispatch, AClippedCopyIsTrimmedOnEverySideAndStaysInsideTheClip) {
  shape.rects = {{{0, 0, 20, 10}, {-6, -3, 20, 10}, {0, 0, 10, 48}}};
  Canvas cv(64, 48, 8);
  cv.fill(0x77);
  cv.bind();
  SRAST_drawprimitive(rpack::packet(28, PacketLayout::narrow, shape));
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++) {
      // The clip ends the columns at 10, before the copy's own end at -6 + 20 = 14. The rows end
      // at -3 + 10 = 7. Pixel (0, 0) shows source column 6, which holds 7.
      const bool in = x < 10 && y < 7;
      // Destination (x, y) shows source (x + 6, y + 3).
      EXPECT_EQ(cv.at(x, y), in ? static_cast<std::uint32_t>((x + 6) % 64 + 1) : 0x77u) << x << "," << y;
    }
  // A handle that names no buffer draws nothing.
  shape.buffer = 9;
  Canvas none(64, 48, 8);
  none.bind();
  SRAST_drawprimitive(rpack::packet(28, PacketLayout::narrow, shape));
  for (std::uint32_t px : none.pixels(0, 0, 64, 48)) ASSERT_EQ(px, 0u);
}

TEST_F(Dispatch, ShadedTypesWithoutAShadeUseTheIdentityLevel) {
  // The first byte of each three-byte entry is its level, whatever the texel, so an 8-bit pixel
  // shows directly which level was used.
  std::vector<std::uint8_t> shade(32 * 256 * 3);
  for (int l = 0; l < 32; l++)
    for (int t = 0; t < 256; t++) shade[static_cast<std::size_t>((l * 256 + t) * 3)] = static_cast<std::uint8_t>(l);
  ASSERT_TRUE(RASM_settables(shade, {}, {}, {}));
  // The dithered fillers take the second or third byte of an entry, which are zero in this table;
  // only the plain ones show the level.
  srastdither = 0;
  Canvas narrow(64, 48, 8), wide(64, 48, 8);
  narrow.bind();
  SRAST_drawprimitive(rpack::packet(7, PacketLayout::narrow, shape));
  EXPECT_EQ(narrow.at(10, 6), 16u);
  // A wide packet carries the shade of each corner, so the same type must now show 5 instead of
  // 16.
  for (auto& t : shape.tex) t[4] = 5;
  wide.bind();
  SRAST_drawprimitive(rpack::packet(7, PacketLayout::wide, shape), PacketLayout::wide);
  EXPECT_EQ(wide.at(10, 6), 5u);
}

}  // namespace
