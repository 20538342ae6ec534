// Text labels: their geometry, the 4-bit text texture and its own palette,
// the bar glyphs and the placement under the owner's point.
#include "match/label.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/textures/texman.h"
#include "core/buildkind.h"
#include "core/files/pack.h"
#include "softrender/swcallbacks.h"
#include "tests/match/matchfx_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace {

using namespace matchfx;

// A 4-bit font of 47 glyphs: glyph i is (3 + i % 2) wide and 5 high,
// standing on the baseline (y offset -5), every pixel of value 1 + i % 15.
Bytes labelfont() {
  constexpr int n = 47;
  Bytes table, records;
  table.push_back(n);
  table.push_back(0);
  for (int i = 0; i < n; i++) {
    table.push_back(static_cast<std::uint8_t>(records.size()));
    table.push_back(static_cast<std::uint8_t>(records.size() >> 8));
    const int w = 3 + i % 2;
    records.push_back(0);
    records.push_back(static_cast<std::uint8_t>(-5));
    records.push_back(static_cast<std::uint8_t>(w));
    records.push_back(5);
    records.insert(records.end(), static_cast<std::size_t>(w * 5), static_cast<std::uint8_t>(1 + i % 15));
  }
  table.insert(table.end(), records.begin(), records.end());
  return table;
}

class Labels : public MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    font = labelfont();
    LABEL_init(font, font);
  }
  DisplayObject* make() {
    DisplayObject* o = OBJ_create(layer, LABEL_CLASS, nullptr);
    EXPECT_NE(o, nullptr);
    return o;
  }
  Bytes font;
};

TEST_F(Labels, GeometryOfTheTextInItsTexture) {
  struct Case {
    const char* text;
    std::uint8_t flags;
    int w, width, startx;
  } cases[] = {
      // Font B counts glyphs from 0: A 3, B 4; a blank and an apostrophe 2 each.
      {"ABAB '", LABELF_FONTB, 20, 32, 8},
      {"ABABABABABABABABABAB", LABELF_FONTB, 64, 64, 2},  // 70 pixels: clipped
      {"A", LABELF_FONTB, 5, 16, 7},
      // Font A from glyph 9: A is glyph 9, 4 wide.
      {"A", 0, 6, 16, 7},
      {"", 0, 2, 16, 9},
      {"ABABABAB", LABELF_FONTB, 30, 32, 3},
  };
  for (const Case& c : cases) {
    const LabelLayout l = LABEL_layout(c.text, c.flags);
    EXPECT_EQ(l.textwidth, c.w) << c.text;
    EXPECT_EQ(l.width, c.width) << c.text;
    EXPECT_EQ(l.startx, c.startx) << c.text;
  }
  EXPECT_EQ(LABEL_layout(nullptr, 0).width, 0);
}

TEST_F(Labels, TheTextBufferOfAShortText) {
  // "B-" in font B: w = 4 + 3 + 2 = 9, W = 16, start (16 - 9) / 2 + 2 = 5;
  // glyph 1 (4 wide, value 2) covers x 5-8 and '-', glyph 36 (3 wide,
  // value 7), x 9-11, rows 1-5 (standing on row 6).
  Bytes buffer(56, 0xEE);
  ASSERT_EQ(LABEL_rasterise("B-", LABELF_FONTB, buffer), 16);
  const Bytes blank(8, 0), ink{0x00, 0x00, 0x02, 0x22, 0x27, 0x77, 0x00, 0x00};
  Bytes expect;
  expect.insert(expect.end(), blank.begin(), blank.end());
  for (int r = 1; r <= 5; r++) expect.insert(expect.end(), ink.begin(), ink.end());
  expect.insert(expect.end(), blank.begin(), blank.end());
  EXPECT_EQ(buffer, expect);
  // Other characters draw glyph 37 (value 8), a blank only moves on.
  ASSERT_EQ(LABEL_rasterise("a b", LABELF_FONTB, buffer), 16);
  EXPECT_EQ(buffer[8 + 2] & 0x0F, 0x08) << "glyph 37 at x 4-7";
  // A text too wide keeps inside its 64 x 7 texels.
  Bytes wide(32 * 7 + 4, 0xAB);
  ASSERT_EQ(LABEL_rasterise("ABABABABABABABABABABABAB", LABELF_FONTB, wide), 64);
  for (std::size_t i = 224; i < wide.size(); i++) EXPECT_EQ(wide[i], 0xAB) << "written past the texture at " << i;
  Bytes small(10);
  EXPECT_EQ(LABEL_rasterise("B", 0, small), 0) << "a buffer smaller than the texture is refused";
}

TEST_F(Labels, GlyphBars) {
  struct Case {
    int n;
    std::string bar;
  } cases[] = {{3, "ABCNOPQRST"}, {12, "ABCDEFGHIJ"}, {0, "KLMNOPQRST"}, {-4, "KLMNOPQRST"}, {10, "ABCDEFGHIJ"}};
  for (const Case& c : cases) EXPECT_EQ(std::string(LABEL_glyphs(c.n).data()), c.bar) << c.n;
}

TEST_F(Labels, ATextMakesA4BitTextureInTheLabelsOwnPalette) {
  DisplayObject* o = make();
  LabelState* s = LABEL_state(o);
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->palette, 0);
  EXPECT_EQ(PIXF_getpalette(s->palette)->count, 16u);
  LABEL_settext(o, "ABAB '", LABELF_FONTB);
  ASSERT_NE(s->texture, nullptr);
  EXPECT_EQ(s->width, 32);
  EXPECT_EQ(s->height, 7);
  EXPECT_EQ(s->texture->width, 32);
  EXPECT_EQ(s->texture->height, 7);
  EXPECT_EQ(s->texture->palette, s->palette) << "the texture keeps its colours apart";
  EXPECT_TRUE(s->flags & LABELF_FONTB);
  LABEL_settext(o, nullptr, 0);
  EXPECT_EQ(s->texture, nullptr) << "a null text leaves no texture";
  EXPECT_TRUE(s->flags & LABELF_FONTB) << "flags are only ever added";
  LABEL_settext(o, "B", LABELF_LOWER);
  const std::int32_t palette = s->palette;
  OBJ_destroy(layer, o);
  EXPECT_EQ(PIXF_getpalette(palette), nullptr) << "the palette goes with the label";
}

TEST_F(Labels, ColoursMakeEntryZeroClearAndCopyToAnotherLabel) {
  DisplayObject* a = make();
  DisplayObject* b = make();
  LABEL_settext(b, "AB", 0);
  std::uint16_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = static_cast<std::uint16_t>(0x8000 | (i * 0x421));
  colours[15] = 0xFFFF;  // white
  LABEL_setimage(a, colours);
  const LabelState* sa = LABEL_state(a);
  const LabelState* sb = LABEL_state(b);
  EXPECT_TRUE(sa->flags & LABELF_COLOURED);
  std::uint8_t entries[64];
  ASSERT_EQ(PIXF_getpaletteentries(sa->palette, 0, 16, entries), 1);
  EXPECT_EQ((Bytes{entries, entries + 4}), (Bytes{0, 0, 0, 0})) << "entry 0 is fully transparent";
  EXPECT_NE(entries[4 * 15 + 3], 0) << "others keep their alpha bit";
  EXPECT_GE(entries[4 * 15 + 2], 248) << "colour 15 is white";
  ASSERT_EQ(TEX_bindpage(sb->texture->page), 1);
  ASSERT_FALSE(TEX_page(sb->texture->page)->flags & TEXP_PALETTE);
  LABEL_copy(b, a);
  std::uint8_t copied[64];
  ASSERT_EQ(PIXF_getpaletteentries(sb->palette, 0, 16, copied), 1);
  EXPECT_EQ(Bytes(copied, copied + 64), Bytes(entries, entries + 64));
  EXPECT_NE(sb->palette, sa->palette);
  EXPECT_TRUE(TEX_page(sb->texture->page)->flags & TEXP_PALETTE) << "the copied colours are loaded again";
}

TEST_F(Labels, PlacedUnderTheOwnersPointOnlyInFrontOfTheCamera) {
  struct Case {
    std::int32_t z;
    std::uint8_t flags;
    bool drawn;
    std::int32_t x, y;
  } cases[] = {
      {0xA0000, 0, false, 0, 0},           // 10.0: not drawn
      {0xA0001, 0, true, 100 - 32, 50 + 14},
      {0x200000, LABELF_LOWER, true, 100 - 32, 50 + 30},
      {-0x100000, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(LABEL_place(ProjPoint4{100 << 16, 50 << 16, c.z, 0}, 32, c.flags, &x, &y), c.drawn) << c.z;
    if (!c.drawn) continue;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// The software program puts a label on its own sorted draw list and draws
// it at any depth in front of the camera.
TEST_F(Labels, TheSoftwareProgramSortsItsLabelsItself) {
  struct Case {
    BuildKind kind;
    int listed;
    bool nearby;  // drawn at depth 1/65536
  } cases[] = {{BuildKind::Direct3D, 0, false}, {BuildKind::Software, 1, true}};
  DisplayObject* o = make();
  for (const Case& c : cases) {
    buildkind = c.kind;
    SWV_createcallbacks();
    startframe();
    LABEL_draw(o, view->table);
    EXPECT_EQ(SWV_callbackcount(), c.listed);
    SWV_destroycallbacks();
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(LABEL_place(ProjPoint4{0, 0, 1, 0}, 16, 0, &x, &y), c.nearby);
    EXPECT_FALSE(LABEL_place(ProjPoint4{0, 0, 0, 0}, 16, 0, &x, &y));
  }
  buildkind = BuildKind::Direct3D;
}

TEST_F(Labels, ARenderedLabelQueuesADarkBoxAndTheDoubledText) {
  DisplayObject* o = make();
  LABEL_settext(o, "AB", 0);
  startframe();
  LABEL_render(o);
  EXPECT_TRUE(bucket(0).empty()) << "no owner, nothing drawn";
  LABEL_setobject(o, owner);
  owner->z = 20 << 16;  // 20 units in front of the camera
  LABEL_render(o);
  const auto packets = bucket(0);
  ASSERT_EQ(packets.size(), 2u);
  const auto* sprite = reinterpret_cast<const PktScaledSprite*>(packets[0]);
  const auto* box = reinterpret_cast<const PktFlatQuad*>(packets[1]);
  ASSERT_EQ(sprite->h.ptype, 24);
  ASSERT_EQ(box->h.ptype, 13);
  EXPECT_EQ(sprite->scalex, 512);
  EXPECT_EQ(sprite->width, 15);
  EXPECT_EQ(sprite->height, 6);
  EXPECT_EQ(box->c.a, 140);
  EXPECT_EQ(box->p[0].x, sprite->x);
  EXPECT_EQ(box->p[1].x - box->p[0].x, (2 * 16 - 2) << 16);
  EXPECT_EQ(box->p[2].y - box->p[0].y, 14 << 16);
  EXPECT_EQ(box->p[0].z, sprite->z + 0x50000) << "the box lies behind the text";
  owner->z = 0;
  startframe();
  LABEL_render(o);
  EXPECT_TRUE(bucket(0).empty()) << "at the camera it is not drawn ";
}

TEST_F(Labels, TwoLabelsAndAnEdgePointerGolden) {
  // The sample data's fonts; a white pointer picture of 2 x 3 cells.
  const Bytes fa = MKSMALL_labelfont(true), fb = MKSMALL_labelfont(false);
  LABEL_init(fa, fb);
  putpack("ptr.dat", {Bytes{1}, picture(32, 48, 16, 0, 0xFF)});
  const std::uint16_t pack = PACK_open("ptr.dat", 24);
  ASSERT_NE(pack, PACK_NONE);
  GFX_anim2dinit(pack, 1);
  // Yellow ink on the label's dark box.
  std::array<std::uint16_t, 16> colours{};
  colours.fill(0x8000 | 16 << 10 | 16 << 5 | 16);
  colours[15] = 0x8000 | 31 << 10 | 31 << 5;
  // Two players in front of the camera, one far off to the right.
  DisplayObject players[3] = {};
  // The field 300 units in front of the camera; heights count toward it.
  players[0].x = -15 << 16, players[0].y = 10 << 16, players[0].z = -20 << 16;
  players[1].x = 12 << 16, players[1].y = -12 << 16, players[1].z = 40 << 16;
  players[2].x = 900 << 16, players[2].y = 20 << 16;
  DisplayObject* name = make();
  DisplayObject* bar = make();
  LABEL_setimage(name, colours);
  LABEL_copy(bar, name);
  LABEL_settext(name, "QB 12", LABELF_FONTB);
  LABEL_settext(bar, LABEL_glyphs(4).data(), LABELF_LOWER);
  LABEL_setobject(name, &players[0]);
  LABEL_setobject(bar, &players[1]);
  DisplayObject* arrow = OBJ_create(layer, POINTER_CLASS, nullptr);
  ASSERT_NE(arrow, nullptr);
  static std::uint8_t wanted = 1;
  GFX_strippicture(arrow, &players[2]);
  GFX_stripsource(arrow, &wanted);
  GFX_stripcolour(arrow, 255, 64, 32);
  GFX_strippos(arrow, 160, 120);  // the bounds at the screen's edges
  OBJ_setlayerhooks(
      layer,
      [](DisplayLayer*) {
        const std::int32_t at[3] = {0, 0, 300 << 16};
        MAT_loadmathlib();
        MAT_translate(at);
      },
      nullptr);
  const tgatest::Image image = frame();
  OBJ_setlayerhooks(layer, nullptr, nullptr);
  EXPECT_EQ(GFX_pointerstate(arrow)->lastx, 640 - 8) << "at the right edge";
  EXPECT_EQ(tgatest::check_golden("labels_pointer", image), "");
  GFX_anim2dexit();
  PACK_close(pack);
}

}  // namespace
