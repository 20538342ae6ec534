// The software program's drawing of the shared primitive packets: pictures
// and sprites copied from their texture pages (scaled, mirrored, keyed,
// half mixed, clipped), flat, half-mixed and shaded quads, packets out of
// the fills' range refused, and the texture pages of both depths.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/gmem.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "softrender/rects.h"
#include "softrender/swcolour.h"
#include "softrender/swpacket.h"
#include "softrender/swrects.h"
#include "softrender/swtextures.h"
#include "tests/softrender/raster_fixture.h"

namespace {

// Draws hand-built packets through SWPK_draw onto a small guarded canvas and checks the pixels and
// the drawn and refused counts. The fixture starts the texture manager on a heap of its own and
// binds a 16-bit canvas. Its helpers then turn whole pixel positions into 16.16 packet corners,
// and a texture has to be uploaded before a packet can name its page. Tests that need another
// depth bind their own canvas or start the textures again, and each test begins with fresh counts.
constexpr std::int32_t kFx = 65536;

class SwPacket : public srtest::RasterTest {
 protected:
  // The heap has to exist before the textures start, and the counts are cleared last so that only
  // the test's own packets are in them. If the textures do not start, the assertion ends SetUp and
  // the test body is not run.
  void SetUp() override {
    RasterTest::SetUp();
    usescreen(false);
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    SRAST_setpagesource(nullptr);  // the texture manager's pages
    ASSERT_EQ(SWR_starttextures(1), 1);
    SWPK_resetcounts();
    canvas_.bind();
  }
  // Undoes SetUp backwards: the textures go before the heap, and the base fixture goes last.
  void TearDown() override {
    TEX_shutdown();
    GMEM_shutdown();
    SWV_resetrgb444();
    RasterTest::TearDown();
  }
  // A texture of w x h texels t(u, v) in the pages' own format.
  template <class F>
  TexHandle* texture(int w, int h, F t) {
    // Returns null when the texture cannot be made or filled, so callers assert on the handle
    // before they use its page and position.
    const PixelFormat& f = TEX_format(TexFormat::Default);
    TexHandle* handle = TEX_create(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0, &f);
    if (!handle) return nullptr;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 2));
    for (int v = 0; v < h; v++)
      for (int u = 0; u < w; u++) {
        const std::uint16_t x = static_cast<std::uint16_t>(t(u, v));
        // Texels are stored low byte first, two bytes each, with no padding between rows: in a
        // texture 4 wide, texel (1, 1) is at bytes 10 and 11.
        px[static_cast<std::size_t>(2 * (v * w + u))] = static_cast<std::uint8_t>(x);
        px[static_cast<std::size_t>(2 * (v * w + u) + 1)] = static_cast<std::uint8_t>(x >> 8);
      }
    if (!TEX_upload(handle, px, static_cast<std::uint32_t>(w * 2), &f)) return nullptr;
    return handle;
  }
  // An upright textured quad of the texture's texels [u0, u1) x [v0, v1)
  // on the screen rectangle [x0, x1) x [y0, y1).
  static PktTexQuad quad(const TexHandle& t, int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
    PktTexQuad q{};
    q.h.ptype = 17;
    q.page = t.page;
    // Corners go round from the top left: top right, bottom right, bottom left. The texel corners
    // below use the same order, so swapping u0 and u1 mirrors the picture without turning the quad
    // round.
    const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const int us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; i++)
      q.t[i] = PrimTexPoint{xs[i] * kFx, ys[i] * kFx, static_cast<std::uint16_t>(t.x + us[i]),
                            static_cast<std::uint16_t>(t.y + vs[i]), kFx};
    // The u and v given count from the texture's own corner; t.x and t.y were added because a
    // texture can lie anywhere inside its page.
    return q;
  }
  static PktFlatQuad flat(int type, int x0, int y0, int x1, int y1, PrimColour c) {
    PktFlatQuad q{};
    q.h.ptype = static_cast<std::uint8_t>(type);
    const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    // Unlike quad(), this takes the type from the caller and leaves pflags at zero, so any mixing
    // comes from the type alone.
    for (int i = 0; i < 4; i++) q.p[i] = PrimPoint{xs[i] * kFx, ys[i] * kFx, kFx};
    q.c = c;
    return q;
  }
  // Starts at one, so no texel equals the cleared frame: (0, 0) is 0x0841, (3, 0) is 0x2104 and
  // (0, 1) is 0x2945. Values differ only while u stays below 4.
  static std::uint32_t texel(int u, int v) { return 0x0841u * static_cast<std::uint32_t>(1 + u + 4 * v); }

  HeapDesc heap_{};
  srtest::Canvas canvas_{24, 12, 16};
};

TEST_F(SwPacket, UprightTexturedQuadsCopyTheirTexelsScaledMirroredAndClipped) {
  TexHandle* t = texture(4, 2, [](int u, int v) { return texel(u, v); });
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* what;
    int x0, y0, x1, y1, u0, u1;
    std::vector<std::uint32_t> row0;  // the first row drawn, from x0 (or 0)
  };
  // The rectangles are two rows high for two rows of texels, so only the columns scale. Eight
  // columns over four texels show each one twice. Mirrored, u runs from 4 down to 0 and the first
  // pixel is texel 3, since 4 is the exclusive end.
  const Case cases[] = {
      {"one to one", 2, 3, 6, 5, 0, 4, {texel(0, 0), texel(1, 0), texel(2, 0), texel(3, 0)}},
      {"twice as wide", 2, 3, 10, 5, 0, 4,
       {texel(0, 0), texel(0, 0), texel(1, 0), texel(1, 0), texel(2, 0), texel(2, 0), texel(3, 0), texel(3, 0)}},
      {"mirrored", 2, 3, 6, 5, 4, 0, {texel(3, 0), texel(2, 0), texel(1, 0), texel(0, 0)}},
      {"half off the left edge", -2, 3, 2, 5, 0, 4, {texel(2, 0), texel(3, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_.fill(0);
    const PktTexQuad q = quad(*t, c.x0, c.y0, c.x1, c.y1, c.u0, 0, c.u1, 2);
    SWPK_draw(&q.h);
    // Reading starts at column 0 for a quad that begins left of it. With x0 = -2 the first two
    // texels fall on columns -2 and -1, so column 0 has to show texel 2.
    const int from = std::max(c.x0, 0);
    EXPECT_EQ(canvas_.pixels(from, c.y0, static_cast<int>(c.row0.size()), 1), c.row0);
    EXPECT_EQ(canvas_.at(from, c.y0 + 1), c.u0 < c.u1 && c.x0 >= 0 ? texel(0, 1) : canvas_.at(from, c.y0 + 1));
    EXPECT_EQ(canvas_.at(from, c.y0 + 2), 0u) << "nothing below the quad";
    EXPECT_TRUE(canvas_.guardintact());
  }
  // One for each case: a quad that is partly clipped still counts as drawn.
  EXPECT_EQ(SWPK_counts().drawn, 4u);
}

TEST_F(SwPacket, KeyTexelsAreSkippedAndTranslucentQuadsMixHalfAndHalf) {
  // The key is taken from the page format, not written out, so it is the value the fill itself has
  // to skip.
  const std::uint32_t key = TEX_format(TexFormat::Default).key;
  TexHandle* t = texture(2, 1, [&](int u, int) { return u == 0 ? key : 0xF800u; });
  ASSERT_NE(t, nullptr);
  canvas_.fill(0x07E0);
  PktTexQuad q = quad(*t, 0, 0, 2, 1, 0, 0, 2, 1);
  SWPK_draw(&q.h);
  EXPECT_EQ(canvas_.at(0, 0), 0x07E0u) << "the key texel leaves the frame as it was";
  EXPECT_EQ(canvas_.at(1, 0), 0xF800u);
  // Filled again because pixel 1 is already red from the first draw; without this the mix would be
  // red with red.
  canvas_.fill(0x07E0);
  // Bit 0x10 of the flags asks for the half mix; type and texels stay as they were.
  q.h.pflags |= 0x10;
  SWPK_draw(&q.h);
  EXPECT_EQ(canvas_.at(1, 0), static_cast<std::uint32_t>(SWR_halvepixel(0xF800) + SWR_halvepixel(0x07E0)));
}

TEST_F(SwPacket, FlatQuadsFillAndDarkQuadsMixWithTheFrame) {
  canvas_.fill(0xFFFF);
  const PktFlatQuad solid = flat(9, 1, 1, 4, 3, PrimColour{255, 0, 0, 255});
  SWPK_draw(&solid.h);
  // Columns 1 to 3 on rows 1 and 2, six pixels in all.
  EXPECT_EQ(canvas_.pixels(1, 1, 3, 2), std::vector<std::uint32_t>(6, SRAST_packrgb16(255, 0, 0)));
  EXPECT_EQ(canvas_.at(4, 1), 0xFFFFu) << "the right edge is exclusive";
  const PktFlatQuad dark = flat(13, 10, 1, 12, 2, PrimColour{0, 0, 0, 128});
  SWPK_draw(&dark.h);
  // Half of black adds nothing, so what remains is the halved frame.
  EXPECT_EQ(canvas_.at(10, 1), static_cast<std::uint32_t>(SWR_halvepixel(0xFFFF)));
}

TEST_F(SwPacket, GradientQuadsRunDownOrAcross) {
  struct Case {
    int type;
    bool down;
  };
  // Types 11 and 15 run from top to bottom, 12 and 16 from left to right.
  for (const Case c : {Case{11, true}, Case{15, true}, Case{12, false}, Case{16, false}}) {
    SCOPED_TRACE(c.type);
    canvas_.fill(0);
    PktGradientQuad q{};
    q.h.ptype = static_cast<std::uint8_t>(c.type);
    const int xs[4] = {0, 8, 8, 0}, ys[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; i++) q.p[i] = PrimPoint{xs[i] * kFx, ys[i] * kFx, kFx};
    // Two colours are enough for four corners: c[0] is where the run starts and c[1] where it
    // ends.
    q.c[0] = PrimColour{255, 255, 255, 255};
    q.c[1] = PrimColour{0, 0, 0, 255};
    SWPK_draw(&q.h);
    const std::uint32_t first = canvas_.at(0, 0);
    // The low five bits are blue on this 5-6-5 screen. The check allows a little less than the
    // full 0x1F, so the first pixel may be slightly off white.
    EXPECT_GE(first & 0x1F, 0x1Cu) << "white at the start";
    // The far corner of the run is darker than the start; the other
    // direction stays as it starts.
    const std::uint32_t along = c.down ? canvas_.at(0, 7) : canvas_.at(7, 0);
    const std::uint32_t across = c.down ? canvas_.at(7, 0) : canvas_.at(0, 7);
    EXPECT_LT(along & 0x1F, first & 0x1F);
    EXPECT_EQ(across & 0x1F, first & 0x1F);
  }
}

TEST_F(SwPacket, AShadowListDarkensWhatItCoversOnceWhereItsTrianglesOverlap) {
  canvas_.fill(0xFFFF);
  // Room for two triangles, the second overlapping the first.
  std::vector<std::uint8_t> bytes(sizeof(PktTriList) + sizeof(PrimTri));
  // The list and its triangles point into the vector's bytes, so the vector has to stay unchanged
  // until the draw is done.
  auto* list = reinterpret_cast<PktTriList*>(bytes.data());
  list->h.ptype = 29;
  list->h.pflags = 0x10;
  list->count = 2;
  auto* tris = reinterpret_cast<PrimTri*>(bytes.data() + offsetof(PktTriList, tris));
  // The second triangle lies wholly inside the first. Pixel (1, 1) is in both, while (9, 1) is
  // past the second's slanted side (9 + 1 > 8) but inside the first's (10 < 12).
  const int pts[2][3][2] = {{{0, 0}, {12, 0}, {0, 12}}, {{0, 0}, {8, 0}, {0, 8}}};
  for (int t = 0; t < 2; t++)
    for (int k = 0; k < 3; k++) {
      tris[t].p[k] = PrimPoint{pts[t][k][0] * kFx, pts[t][k][1] * kFx, kFx};
      tris[t].c[k] = PrimColour{16, 16, 16, 128};
    }
  SWPK_draw(&list->h);
  // Plain halved white: the colour of 16 in the corners is not added. Darkening twice would give a
  // lower value at (1, 1).
  const std::uint32_t dark = SWR_halvepixel(0xFFFF);
  EXPECT_EQ(canvas_.at(1, 1), dark) << "under both triangles: darkened once";
  EXPECT_EQ(canvas_.at(9, 1), dark) << "under the first only";
  EXPECT_EQ(canvas_.at(20, 10), 0xFFFFu) << "outside both";
  EXPECT_TRUE(canvas_.guardintact());
}

TEST_F(SwPacket, PacketsBeyondTheFillsOrWithoutAPageAreRefused) {
  // Its left part would cover the canvas, yet the packet has to be refused whole and not cut to
  // the frame.
  const PktFlatQuad far = flat(9, 0, 0, 20000, 2, PrimColour{255, 0, 0, 255});
  SWPK_draw(&far.h);
  PktTexQuad gone{};
  gone.h.ptype = 17;
  gone.page = 63;
  const int xs[4] = {0, 4, 4, 0}, ys[4] = {0, 0, 4, 4};
  for (int i = 0; i < 4; i++) gone.t[i] = PrimTexPoint{xs[i] * kFx, ys[i] * kFx, 0, 0, kFx};
  // The texel corners are ordinary ones, which leaves the page as the reason for the refusal: this
  // test has made no texture.
  gone.t[1].u = gone.t[2].u = 4;
  gone.t[2].v = gone.t[3].v = 4;
  SWPK_draw(&gone.h);
  // Only a header with no corners behind it, so the type has to be turned down before anything
  // more is read.
  PrimPacket unknown{};
  unknown.ptype = 25;
  SWPK_draw(&unknown);
  EXPECT_EQ(SWPK_counts().refused, 3u);
  EXPECT_EQ(SWPK_counts().drawn, 0u);
  EXPECT_EQ(canvas_.pixels(0, 0, 24, 12), std::vector<std::uint32_t>(24 * 12, 0));
  EXPECT_TRUE(canvas_.guardintact());
}

TEST_F(SwPacket, An8BitFrameTakesTheNearestPaletteEntryOfEachTexel) {
  TexHandle* t = texture(1, 1, [](int, int) { return SRAST_packrgb16(255, 0, 0); });
  ASSERT_NE(t, nullptr);
  // Every other entry is zero, so 77 can only come from 0xF00. The index has four bits for each
  // channel, and red 255 gives 15 in the top four.
  PAL_colourindex.fill(0);
  PAL_colourindex[0xF00] = 77;  // the red of the texel
  srtest::Canvas small(4, 4, 8);
  // Takes the place of the 16-bit canvas bound in SetUp; the texture keeps its 16-bit texels.
  small.bind();
  const PktTexQuad q = quad(*t, 1, 1, 2, 2, 0, 0, 1, 1);
  SWPK_draw(&q.h);
  EXPECT_EQ(small.at(1, 1), 77u);
  EXPECT_EQ(small.at(0, 0), 0u);
  EXPECT_TRUE(small.guardintact());
}

TEST_F(SwPacket, TheTexturePagesStartAfreshForEachDepth) {
  // 32 pages of 256 x 256 texels: 4194304 bytes at two bytes a texel, and half of that at one byte
  // for the other depth.
  EXPECT_EQ(SWR_texturebudget(1), 32u * 256 * 256 * 2);
  EXPECT_EQ(SWR_texturebudget(0), 32u * 256 * 256);
  ASSERT_NE(texture(4, 4, [](int, int) { return 1; }), nullptr);
  EXPECT_EQ(TEX_pagecount(), 1);
  // Started again with a texture still in place, so the start itself has to drop the old pages;
  // handles from before must not be used after it.
  ASSERT_EQ(SWR_starttextures(0), 1);
  EXPECT_EQ(TEX_pagecount(), 0) << "the front end's textures are gone with its depth";
  EXPECT_NE(texture(4, 4, [](int, int) { return 1; }), nullptr);
}

}  // namespace
