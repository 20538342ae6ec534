#include "render/textures/texman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "../images/image_fixture.h"
#include "core/appstate.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/palobject.h"
#include "render/rend.h"

namespace {

namespace dev = plat::dev3d;

const PixelFormat& argb1555() { return PIXF_format1555(); }

// A palettised format of `bits` with colour key 0 over a new palette whose
// entry i is the colour (i * step, base, 255 - i) (opaque).
struct Palette {
  std::int32_t id = -1;
  PixelFormat format{};
};
Palette makepalette(std::uint32_t entries, std::uint32_t bits, std::uint8_t base) {
  std::vector<std::uint8_t> words;
  for (std::uint32_t i = 0; i < entries; i++) {
    const std::uint32_t r = (i * 3 + base) & 31, g = (base / 8 + i) & 31, b = (31 - i) & 31;
    le16(words, 0x8000 | r << 10 | g << 5 | b);
  }
  const ColourTable t{0x7C00, 0x03E0, 0x001F, 0x8000, entries, 16, words};
  Palette p;
  p.id = PIXF_palettefromformat(&t);
  p.format = PixelFormat{bits, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, p.id};
  return p;
}

// Live textures of one page never overlap and lie inside the page.
void expectdisjoint(const std::vector<TexHandle*>& live) {
  std::map<std::uint16_t, std::vector<const TexHandle*>> bypage;
  for (const TexHandle* h : live) bypage[h->page].push_back(h);
  for (const auto& [slot, hs] : bypage) {
    std::uint32_t w = 0, h = 0;
    ASSERT_EQ(TEX_pagesize(slot, &w, &h), 1);
    for (std::size_t i = 0; i < hs.size(); i++) {
      EXPECT_LE(hs[i]->x + hs[i]->width, w);
      EXPECT_LE(hs[i]->y + hs[i]->height, h);
      for (std::size_t j = i + 1; j < hs.size(); j++) {
        const bool apart = hs[i]->x + hs[i]->width <= hs[j]->x || hs[j]->x + hs[j]->width <= hs[i]->x ||
                           hs[i]->y + hs[i]->height <= hs[j]->y || hs[j]->y + hs[j]->height <= hs[i]->y;
        ASSERT_TRUE(apart) << "page " << slot << ": textures at " << hs[i]->x << "," << hs[i]->y << " and "
                           << hs[j]->x << "," << hs[j]->y << " overlap";
      }
    }
  }
}

// The manager on the Direct3D renderer's formats, without a display.
class TexturePages : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    renderertype = 3;
    ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
    ASSERT_EQ(TEX_restore(), 1);
  }
  void TearDown() override {
    TEX_shutdown();
    GameHeapTest::TearDown();
  }
};

TEST_F(TexturePages, ManyTexturesCreatedAndFreedInRandomOrderLeaveNoPageBehind) {
  std::mt19937 rng(1999);
  std::uniform_int_distribution<std::uint32_t> side(5, 68);
  std::vector<TexHandle*> live;
  for (int i = 0; i < 1000; i++) {
    TexHandle* h = TEX_create(side(rng), side(rng), 0, &argb1555());
    ASSERT_NE(h, nullptr) << i;
    live.push_back(h);
  }
  EXPECT_GT(TEX_slotcount(), TEX_FIRSTSLOTS) << "the slot table grew";
  expectdisjoint(live);
  std::shuffle(live.begin(), live.end(), rng);
  // Free half, fill again with other sizes, then free everything.
  for (int i = 0; i < 500; i++) {
    ASSERT_EQ(TEX_free(live.back()), 1);
    live.pop_back();
  }
  for (int i = 0; i < 300; i++) live.push_back(TEX_create(side(rng), side(rng), 0, &argb1555()));
  expectdisjoint(live);
  std::shuffle(live.begin(), live.end(), rng);
  for (TexHandle* h : live) ASSERT_EQ(TEX_free(h), 1);
  EXPECT_EQ(TEX_pagecount(), 0);
  EXPECT_EQ(TEX_residentbytes(), 0u);
}

TEST_F(TexturePages, AFreeNodeSplitsOnlyWhenMoreThanThreeRowsOrSevenColumnsAreLeft) {
  struct Case {
    std::uint32_t w, h;      // the second texture, into the 156 x 20 piece beside the first
    bool splitbelow, splitright;
  } cases[] = {{50, 16, true, true}, {50, 17, false, true}, {148, 10, true, true}, {149, 10, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    TexHandle* first = TEX_create(100, 20, 0, &argb1555());  // a new page 256 x 20
    TexHandle* second = TEX_create(c.w, c.h, 0, &argb1555());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->page, first->page);
    EXPECT_EQ(second->x, 100);
    // The second texture's node in the page's tree: the first texture is
    // the root, the piece beside it the second's node.
    const TexRect* node = TEX_page(first->page)->tree->right;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->x, 100);
    EXPECT_EQ(node->below != nullptr, c.splitbelow);
    EXPECT_EQ(node->right != nullptr, c.splitright);
    EXPECT_EQ(node->height, c.splitbelow ? c.h : 20u);
    EXPECT_EQ(node->width, c.splitright ? c.w : 156u);
    if (c.splitbelow) {
      EXPECT_EQ(node->below->height, 20 - c.h);
    }
    for (TexHandle* h : {second, first}) EXPECT_EQ(TEX_free(h), 1);
    EXPECT_EQ(TEX_pagecount(), 0);
  }
}

TEST_F(TexturePages, OwnAndPowerOfTwoPagesClampTheAspect) {
  TexHandle* own = TEX_create(200, 10, TEXO_OWNPAGE, &argb1555());
  ASSERT_NE(own, nullptr);
  std::uint32_t w = 0, h = 0;
  TEX_pagesize(own->page, &w, &h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 40u);  // 10, 20, 40: eight times 40 reaches 200
  EXPECT_EQ(own->width, 200);
  EXPECT_EQ(own->height, 40);
  TexHandle* pow2 = TEX_create(160, 240, TEXO_POW2PAGE, &argb1555());
  ASSERT_NE(pow2, nullptr);
  TEX_pagesize(pow2->page, &w, &h);
  EXPECT_EQ(w, 256u);
  EXPECT_EQ(h, 256u);
  EXPECT_EQ(pow2->width, 160);
  EXPECT_EQ(TEX_create(257, 4, 0, &argb1555()), nullptr);
  EXPECT_EQ(TEX_create(0, 4, 0, &argb1555()), nullptr);
  EXPECT_EQ(TEX_pagecount(), 2);
}

TEST_F(TexturePages, SixteenPalettesShareAPageAndTheSeventeenthGoesToAnother) {
  // Palettes of 8 colours: the page palette has room for 32 of them, but a
  // page has 16 palette slots.
  std::vector<Palette> palettes;
  std::vector<TexHandle*> textures;
  for (int i = 0; i < 17; i++) palettes.push_back(makepalette(8, 4, static_cast<std::uint8_t>(i)));
  for (int i = 0; i < 16; i++) {
    textures.push_back(TEX_create(8, 8, 0, &palettes[i].format));
    ASSERT_NE(textures.back(), nullptr);
    EXPECT_EQ(textures.back()->page, textures[0]->page) << i;
  }
  // A texture of a palette the page holds shares that palette's slot.
  TexHandle* again = TEX_create(4, 4, 0, &palettes[3].format);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->page, textures[0]->page);
  const TexPage* page = TEX_page(textures[0]->page);
  EXPECT_EQ(page->paletteslots[3].refs, 2);
  EXPECT_EQ(page->paletteslots[3].first, 3 * 8);
  textures.push_back(TEX_create(8, 8, 0, &palettes[16].format));
  ASSERT_NE(textures.back(), nullptr);
  EXPECT_NE(textures[16]->page, textures[0]->page) << "all 16 palette slots of the first page are taken";
  EXPECT_EQ(TEX_pageusespalette(textures[0]->page, palettes[3].id), 1);
  EXPECT_EQ(TEX_pageusespalette(textures[0]->page, palettes[16].id), 0);
  // Freeing the only texture of one palette frees its slot; the first page
  // then takes a new palette again (the newer page is walked first, and it
  // has room too, so free that one first).
  ASSERT_EQ(TEX_free(textures[16]), 1);
  ASSERT_EQ(TEX_free(textures[5]), 1);
  EXPECT_EQ(TEX_pageusespalette(textures[0]->page, palettes[5].id), 0);
  TexHandle* fits = TEX_create(8, 8, 0, &palettes[16].format);
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->page, textures[0]->page);
  textures[5] = fits;
  textures[16] = again;
  for (TexHandle* t : textures) EXPECT_EQ(TEX_free(t), 1);
  for (const Palette& p : palettes) EXPECT_EQ(PIXF_paletterefs(p.id), 1u) << "the pages let go of every palette";
  EXPECT_EQ(TEX_pagecount(), 0);
  for (const Palette& p : palettes) PIXF_releasepalette(p.id);
}

TEST_F(TexturePages, PalettedTexelsAreMatchedInsideTheirSlotOfThePagePalette) {
  const Palette a = makepalette(16, 4, 1);
  const Palette b = makepalette(16, 4, 2);
  TexHandle* ta = TEX_create(8, 2, 0, &a.format);
  TexHandle* tb = TEX_create(8, 2, 0, &b.format);
  ASSERT_TRUE(ta && tb);
  ASSERT_EQ(ta->page, tb->page);
  // 4-bit pixels 0..15 on two rows, high nibble first.
  const std::uint8_t pixels[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  ASSERT_EQ(TEX_upload(ta, pixels, 4, &a.format), 1);
  ASSERT_EQ(TEX_upload(tb, pixels, 4, &b.format), 1);
  const TexPage* page = TEX_page(ta->page);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->format.bits, 8u);
  const std::span<std::uint8_t> texels = TEX_pagepixels(ta->page);
  auto texel = [&](const TexHandle* t, int x, int y) {
    return texels[static_cast<std::size_t>(t->y + y) * page->width + t->x + x];
  };
  for (int i = 0; i < 16; i++) {
    const int x = i % 8, y = i / 8;
    // Index 0 is the transparent key; the others find their own colour in
    // their palette's part of the page palette.
    EXPECT_EQ(texel(ta, x, y), i == 0 ? 0 : i) << i;
    EXPECT_EQ(texel(tb, x, y), i == 0 ? 0 : 16 + i) << i;
  }
  EXPECT_EQ(TEX_free(ta), 1);
  EXPECT_EQ(TEX_free(tb), 1);
  PIXF_releasepalette(a.id);
  PIXF_releasepalette(b.id);
}

TEST_F(TexturePages, FreeingAnUnknownRectangleFreesNothing) {
  TexHandle* t = TEX_create(10, 10, 0, &argb1555());
  ASSERT_NE(t, nullptr);
  TexHandle wrong = *t;
  wrong.x = 3;
  EXPECT_EQ(TEX_free(&wrong), 0);
  wrong = *t;
  wrong.page = 77;
  EXPECT_EQ(TEX_free(&wrong), 0);
  EXPECT_EQ(TEX_pagecount(), 1);
  EXPECT_EQ(TEX_free(t), 1);
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(TexturePages, UploadsConvertIntoThePageAndRefuseShortImages) {
  TexHandle* t = TEX_create(4, 3, 0, &argb1555());
  ASSERT_NE(t, nullptr);
  std::vector<std::uint8_t> image;
  for (int i = 0; i < 12; i++) le16(image, 0x8000 | static_cast<std::uint32_t>(i * 1000));
  EXPECT_EQ(TEX_upload(t, std::span(image).first(image.size() - 1), 8, &argb1555()), 0) << "one byte short";
  ASSERT_EQ(TEX_upload(t, image, 8, &argb1555()), 1);
  const TexPage* page = TEX_page(t->page);
  EXPECT_TRUE(page->flags & TEXP_UPLOAD);
  for (std::uint32_t y = 0; y < 3; y++) EXPECT_TRUE(TEX_testbit(page->dirty, t->y + y));
  EXPECT_FALSE(TEX_testbit(page->dirty, t->y + 3));
  const std::span<std::uint8_t> px = TEX_pagepixels(t->page);
  for (int i = 0; i < 12; i++) {
    const std::size_t at = (static_cast<std::size_t>(t->y + i / 4) * page->width + t->x + i % 4) * 2;
    EXPECT_EQ(px[at] | px[at + 1] << 8, 0x8000 | (i * 1000)) << i;
  }
  EXPECT_EQ(TEX_free(t), 1);
}

TEST_F(TexturePages, MipMappedPagesRebuildEverySmallerLevel) {
  TexHandle* t = TEX_create(16, 16, TEXO_OWNPAGE | TEXO_MIPMAP, &argb1555());
  ASSERT_NE(t, nullptr);
  const TexPage* page = TEX_page(t->page);
  ASSERT_EQ(page->miplevels, 5u);  // 16, 8, 4, 2, 1
  EXPECT_EQ(page->backingsize, (256u + 64 + 16 + 4 + 1) * 2);
  // Columns alternate white and black: every smaller level is mid grey.
  std::vector<std::uint8_t> image;
  for (int i = 0; i < 256; i++) le16(image, (i % 2) ? 0x8000 : 0xFFFF);
  ASSERT_EQ(TEX_upload(t, image, 32, &argb1555()), 1);
  const std::span<std::uint8_t> px = TEX_pagepixels(t->page);
  for (std::size_t at = 512; at < px.size(); at += 2) {
    const int v = px[at] | px[at + 1] << 8;
    EXPECT_EQ(v & 0x7FFF, (15 << 10) | (15 << 5) | 15) << "byte " << at;
  }
  EXPECT_EQ(TEX_free(t), 1);
}

TEST_F(TexturePages, TiledTexturesCoverTheImageAndNeverReadPastIt) {
  std::vector<std::uint8_t> image;
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 300; x++) le16(image, 0x8000 | static_cast<std::uint32_t>((x * 7 + y * 13) & 0x7FFF));
  for (std::uint32_t options : {0u, static_cast<std::uint32_t>(TEXO_BORDERS)}) {
    SCOPED_TRACE(options);
    TexTiled* tiled = TEX_createtiled(300, 300, options, &argb1555());
    ASSERT_NE(tiled, nullptr);
    ASSERT_EQ(tiled->across, 2);
    ASSERT_EQ(tiled->down, 2);
    EXPECT_EQ(tiled->tiles[1]->width, options ? 52 : 44);  // 300 + 8 per seam, less 256
    ASSERT_EQ(TEX_uploadtiled(tiled, image, 600, &argb1555()), 1);
    const std::uint32_t step = options ? 252 : 256;
    const TexHandle* last = tiled->tiles[3];
    const TexPage* page = TEX_page(last->page);
    const std::span<std::uint8_t> px = TEX_pagepixels(last->page);
    const std::size_t at = (static_cast<std::size_t>(last->y) * page->width + last->x) * 2;
    EXPECT_EQ(px[at] | px[at + 1] << 8, image[(step * 300 + step) * 2] | image[(step * 300 + step) * 2 + 1] << 8);
    TEX_freetiled(tiled);
  }
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(TexturePages, NoTexturesWithoutTheDeviceFormats) {
  TEX_release();
  EXPECT_FALSE(TEX_deviceup());
  EXPECT_EQ(TEX_create(8, 8, 0, &argb1555()), nullptr);
  ASSERT_EQ(TEX_restore(), 1);
  TexHandle* t = TEX_create(8, 8, 0, &argb1555());
  EXPECT_NE(t, nullptr);
  TEX_free(t);
}

// The manager under the render front on the Direct3D driver, with a display
// open: pages are bound into device textures and drawn.
class TexturePagesOnDevice : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    frameflag = 1;
    renderertype = 3;
    appstatus = APP_RUNNING;
    dev::test_reset();
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
  }
  void TearDown() override {
    REND_shutdown();
    D3D_shutdown();
    dev::test_reset();
    appstatus = APP_STARTING;
    GameHeapTest::TearDown();
  }
  // Draws the page 1:1 at the screen's corner with point sampling and
  // returns its pixels as the back buffer holds them (r5g6b5).
  static std::vector<std::uint16_t> drawpage(std::uint32_t slot, int w, int h) {
    dev::colour_fill(0);
    float uw = 1.0f / static_cast<float>(w), vh = 1.0f / static_cast<float>(h);
    std::uint32_t bits;
    D3D_setstate(36, slot);
    std::memcpy(&bits, &uw, 4);
    D3D_setstate(44, bits);
    std::memcpy(&bits, &vh, 4);
    D3D_setstate(48, bits);
    D3D_setstate(32, 0);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto v = [](float x, float y) { return Vertex{x, y, 0.5f, 1.0f, 0xFFFFFFFFu, 0, x, y}; };
    Vertex quad[6] = {v(0, 0), v(fw, 0), v(fw, fh), v(0, 0), v(fw, fh), v(0, fh)};
    D3D_drawtriangles(quad, 2);
    dev::SurfaceDesc s;
    std::vector<std::uint16_t> out;
    if (dev::lock(dev::Surf::Back, &s) != dev::kOk) return out;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        out.push_back(static_cast<const std::uint16_t*>(s.pixels)[static_cast<std::size_t>(y) * s.pitch / 2 + x]);
    dev::unlock(dev::Surf::Back);
    return out;
  }
};

TEST_F(TexturePagesOnDevice, ABoundPageShowsTheSamePixelsAfterTheDisplayIsLost) {
  TexHandle* t = TEX_create(64, 32, TEXO_OWNPAGE, &argb1555());
  ASSERT_NE(t, nullptr);
  std::vector<std::uint8_t> image;
  for (int i = 0; i < 64 * 32; i++) le16(image, 0x8000 | static_cast<std::uint32_t>((i * 37) & 0x7FFF));
  ASSERT_EQ(TEX_upload(t, image, 128, &argb1555()), 1);
  ASSERT_EQ(TEX_bindpage(t->page), 1);
  EXPECT_NE(TEX_d3dhandle(t->page), 0u);
  const std::vector<std::uint16_t> before = drawpage(t->page, 64, 32);
  ASSERT_EQ(before.size(), 64u * 32);
  EXPECT_NE(std::count(before.begin(), before.end(), 0), static_cast<long>(before.size()));

  // The window goes away and comes back: every device texture is released
  // and the device surfaces lose their memory.
  dev::test_lose_surfaces();
  REND_suspend();
  TEX_syncpages();
  EXPECT_EQ(TEX_d3dhandle(t->page), 0u);
  ASSERT_EQ(REND_resume(), 1);
  TEX_syncpages();
  EXPECT_EQ(drawpage(t->page, 64, 32), before);
  EXPECT_NE(TEX_d3dhandle(t->page), 0u);

  // A device texture that lost its memory while bound is loaded again.
  dev::test_lose_surfaces();
  dev::restore(dev::Surf::Front);
  dev::restore(dev::Surf::Back);
  dev::restore(dev::Surf::Depth);
  EXPECT_EQ(drawpage(t->page, 64, 32), before);
  TEX_free(t);
}

TEST_F(TexturePagesOnDevice, AChangedPaletteIsLoadedAtTheNextBind) {
  const Palette p = makepalette(256, 8, 5);
  TexHandle* t = TEX_create(4, 4, TEXO_POW2PAGE, &p.format);
  ASSERT_NE(t, nullptr);
  const std::uint8_t pixels[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(TEX_upload(t, pixels, 4, &p.format), 1);
  const std::uint16_t was = drawpage(t->page, 4, 4)[5];
  // Entry 1 becomes pure blue.
  std::vector<std::uint8_t> blue;
  le16(blue, 0x801F);
  const ColourTable one{0x7C00, 0x03E0, 0x001F, 0x8000, 1, 16, blue};
  ASSERT_EQ(PIXF_setpaletteentries(p.id, 1, 1, &one), 1);
  EXPECT_TRUE(TEX_page(t->page)->flags & TEXP_PALETTE);
  const std::uint16_t now = drawpage(t->page, 4, 4)[5];
  EXPECT_NE(now, was);
  EXPECT_EQ(now, 0x001F);
  EXPECT_FALSE(TEX_page(t->page)->flags & TEXP_PALETTE);
  TEX_free(t);
  PIXF_releasepalette(p.id);
}

TEST_F(TexturePagesOnDevice, AMipMappedPalettedPageLoadsItsIndexesIntoThePalettedDeviceTexture) {
  // A mip-mapped page goes to the device through a system-memory copy; the
  // device's paletted format names no palette of its own, and the copy once
  // failed on every bind ("DESTINATION FORMAT HAS NO PALETTE"), leaving the
  // texture black.
  const Palette p = makepalette(256, 8, 9);
  TexHandle* flat = TEX_create(16, 16, TEXO_OWNPAGE, &p.format);
  TexHandle* mipped = TEX_create(16, 16, TEXO_OWNPAGE | TEXO_MIPMAP, &p.format);
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(mipped, nullptr);
  ASSERT_GT(TEX_page(mipped->page)->miplevels, 1u);
  std::vector<std::uint8_t> pixels(256);
  for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<std::uint8_t>(1 + i % 7);
  ASSERT_EQ(TEX_upload(flat, pixels, 16, &p.format), 1);
  ASSERT_EQ(TEX_upload(mipped, pixels, 16, &p.format), 1);
  const std::vector<std::uint16_t> want = drawpage(flat->page, 16, 16);
  ASSERT_EQ(want.size(), 256u);
  EXPECT_NE(std::count(want.begin(), want.end(), 0), 256);
  EXPECT_EQ(drawpage(mipped->page, 16, 16), want);
  EXPECT_FALSE(said("HAS NO PALETTE"));
  TEX_free(mipped);
  TEX_free(flat);
  PIXF_releasepalette(p.id);
}

TEST_F(TexturePagesOnDevice, AFullDeviceEvictsTheLeastRecentlyBoundTextures) {
  // Room for two 256 x 256 16-bit device textures.
  dev::set_texture_memory(2 * 131072 + 1000);
  std::vector<TexHandle*> t;
  for (int i = 0; i < 3; i++) t.push_back(TEX_create(256, 256, 0, &argb1555()));
  EXPECT_EQ(TEX_bindpage(t[0]->page), 1);
  EXPECT_EQ(TEX_bindpage(t[1]->page), 1);
  EXPECT_EQ(TEX_bindpage(t[2]->page), 1);
  EXPECT_EQ(TEX_d3dhandle(t[0]->page), 0u) << "the least recently bound lost its device texture";
  EXPECT_NE(TEX_d3dhandle(t[1]->page), 0u);
  EXPECT_NE(TEX_d3dhandle(t[2]->page), 0u);
  for (TexHandle* h : t) TEX_free(h);
}

TEST_F(TexturePagesOnDevice, ABudgetFlushesTheLeastRecentlyBoundPagesButNeverTheOneBound) {
  // Pages of 256 x 64 at 16 bits: 32 KB each; the budget holds two.
  TEX_shutdown();
  ASSERT_EQ(TEX_init(2 * 32768), 1);
  ASSERT_EQ(TEX_restore(), 1);
  std::vector<TexHandle*> t;
  for (int i = 0; i < 4; i++) t.push_back(TEX_create(200, 64, 0, &argb1555()));
  // New pages count as resident; once flushed, binding keeps the count
  // within the budget, flushing in least-recently-bound order.
  TEX_syncpages();
  EXPECT_EQ(TEX_residentbytes(), 0u);
  for (int round = 0; round < 2; round++)
    for (TexHandle* h : t) {
      EXPECT_EQ(TEX_bindpage(h->page), 1);
      EXPECT_TRUE(TEX_page(h->page)->flags & TEXP_RESIDENT);
      EXPECT_LE(TEX_residentbytes(), 2u * 32768);
    }
  EXPECT_TRUE(TEX_page(t[2]->page)->flags & TEXP_RESIDENT);
  EXPECT_FALSE(TEX_page(t[1]->page)->flags & TEXP_RESIDENT);
  // A budget below one page cannot be kept, but binding still ends.
  TEX_shutdown();
  ASSERT_EQ(TEX_init(1000), 1);
  ASSERT_EQ(TEX_restore(), 1);
  TexHandle* a = TEX_create(200, 64, 0, &argb1555());
  TexHandle* b = TEX_create(200, 64, 0, &argb1555());
  TEX_syncpages();
  EXPECT_EQ(TEX_bindpage(a->page), 1);
  EXPECT_EQ(TEX_bindpage(b->page), 1);
  EXPECT_EQ(TEX_residentbytes(), 32768u);
  EXPECT_GE(TEX_peakresident(), 32768u);
}

}  // namespace

// Twenty thousand creates (mixed sizes, two formats, some power-of-two
// pages) and frees in random order: every texture lands on the same page
// and at the same place as it did when each create walked every page's
// tree (the value below was taken from that walk), now that pages without
// room are passed over by their summaries.
TEST(TexturePlacement, TheRoomIndexPlacesEveryTextureWhereTheFullWalkDid) {
  HeapDesc desc = gmemheap0;
  desc.size = GMEM_LARGEHEAP;
  GMEM_init(&desc);
  PIXF_initpalettes();
  const std::uint8_t savedtype = renderertype;
  renderertype = 3;
  ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
  ASSERT_EQ(TEX_restore(), 1);
  PixelFormat f1555{}, f565{};
  PIXF_fromname(&f1555, "a1 r5 g5 b5");
  PIXF_fromname(&f565, "r5 g6 b5");
  std::mt19937 rng(2024);
  std::vector<TexHandle*> live;
  std::uint64_t h = 1469598103934665603ull;
  for (int step = 0; step < 20000; step++) {
    if (live.empty() || rng() % 100 < 55) {
      // One draw from the generator per statement, so that every compiler
      // takes them in the same order.
      const std::uint32_t wlimit = rng() % 8 ? 70 : 256;
      const std::uint32_t w = 1 + rng() % wlimit;
      const std::uint32_t hlimit = rng() % 8 ? 70 : 256;
      const std::uint32_t hh = 1 + rng() % hlimit;
      const bool pow2 = rng() % 10 == 0;
      const bool first = rng() % 3 != 0;
      TexHandle* t = TEX_create(w, hh, pow2 ? std::uint32_t{TEXO_POW2PAGE} : 0u, first ? &f1555 : &f565);
      if (!t) {
        h = (h ^ 0xFFFF) * 1099511628211ull;
        continue;
      }
      for (std::uint32_t v : {std::uint32_t{t->page}, std::uint32_t{t->x}, std::uint32_t{t->y},
                              std::uint32_t{t->width}, std::uint32_t{t->height}})
        h = (h ^ v) * 1099511628211ull;
      live.push_back(t);
    } else {
      const std::size_t k = rng() % live.size();
      ASSERT_EQ(TEX_free(live[k]), 1);
      live[k] = live.back();
      live.pop_back();
    }
  }
  EXPECT_EQ(h, 0x77a4c842a61e1958ull);
  EXPECT_EQ(TEX_pagecount(), 432);
  for (TexHandle* t : live) TEX_free(t);
  EXPECT_EQ(TEX_pagecount(), 0);
  TEX_shutdown();
  PIXF_freepalettes();
  renderertype = savedtype;
  GMEM_shutdown();
}
