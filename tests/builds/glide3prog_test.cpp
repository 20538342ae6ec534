// tolv3dfx's display path as its main() sets it up: the render front on
// back end 3, the later board's layer over the facade that draws through
// the software device, and the texture manager's pages in the board's
// texture memory.
#include "builds/glide3/glide3prog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../render/images/image_fixture.h"
#include "builds/glide3/glide3.h"
#include "core/appstate.h"
#include "core/hardware.h"
#include "platform/board3d3draw.h"
#include "platform/device3d/device3d.h"
#include "render/rend.h"
#include "render/textures/texman.h"

namespace {

namespace dev = plat::dev3d;

class Glide3Path : public GameHeapTest {
 protected:
  std::uint8_t savedtype_ = 0;
  void SetUp() override {
    GameHeapTest::SetUp();
    savedtype_ = renderertype;
    frameflag = 1;
    renderertype = 1;
    appstatus = APP_RUNNING;
    dev::test_reset();
    plat::board3d::drawing_reset();
    GLIDE3_install();
    ASSERT_EQ(GLIDE3_load(), 1);
    ASSERT_EQ(REND_init(3), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
  }
  void TearDown() override {
    REND_shutdown();
    GLIDE3_unload();
    GLIDE3_uninstall();
    plat::board3d::drawing_reset();
    dev::test_reset();
    appstatus = APP_STARTING;
    renderertype = savedtype_;
    GameHeapTest::TearDown();
  }

  static std::uint32_t fbits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
  // The page drawn 1:1 at the corner with point sampling; the front
  // surface's pixels after the present.
  static std::vector<std::uint16_t> drawpage(std::uint32_t slot, int w, int h) {
    GLIDE3_clear(0, 3);
    GLIDE3_setstate(32, 0);      // point sampling
    GLIDE3_setstate(0, 0);       // clamp
    GLIDE3_setstate(12, 1);      // alpha test: always
    GLIDE3_setstate(58, 1);      // depth: always
    GLIDE3_setstate(20, 1);      // texture times iterated colour, blended
    GLIDE3_setstate(36, slot);
    GLIDE3_setstate(44, fbits(1.0f / static_cast<float>(w)));
    GLIDE3_setstate(48, fbits(1.0f / static_cast<float>(h)));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Vertex v[6] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},   {fw, 0, 0.5f, 1, 0xFFFFFFFFu, 0, fw, 0},
                   {fw, fh, 0.5f, 1, 0xFFFFFFFFu, 0, fw, fh}, {0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                   {fw, fh, 0.5f, 1, 0xFFFFFFFFu, 0, fw, fh}, {0, fh, 0.5f, 1, 0xFFFFFFFFu, 0, 0, fh}};
    GLIDE3_draw(v, 2);
    GLIDE3_present();
    dev::SurfaceDesc s;
    EXPECT_EQ(dev::lock(dev::Surf::Front, &s), dev::kOk);
    std::vector<std::uint16_t> out;
    for (int y = 0; y < h; y++) {
      const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch);
      out.insert(out.end(), row, row + w);
    }
    dev::unlock(dev::Surf::Front);
    return out;
  }
};

std::uint16_t glide3progto565(std::uint16_t argb1555) {
  const std::uint16_t r = (argb1555 >> 10) & 0x1F, g = (argb1555 >> 5) & 0x1F, b = argb1555 & 0x1F;
  return static_cast<std::uint16_t>(r << 11 | (g << 1 | g >> 4) << 5 | b);
}

TEST_F(Glide3Path, PagesArePlacedInBoardMemoryLoadedByChangedRowsAndDrawn) {
  // An 8 x 8 texture of a1r5g5b5 whose rows each have a colour.
  TexHandle* h = TEX_create(8, 8, 0, &PIXF_format1555());
  ASSERT_NE(h, nullptr);
  std::uint32_t w = 0, ht = 0;
  ASSERT_EQ(TEX_pagesize(h->page, &w, &ht), 1);
  std::vector<std::uint16_t> texels(64);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) texels[static_cast<std::size_t>(y * 8 + x)] = static_cast<std::uint16_t>(0x8000 | (y * 4) << 10 | (31 - y * 4));
  ASSERT_EQ(TEX_upload(h, {reinterpret_cast<std::uint8_t*>(texels.data()), texels.size() * 2}, 16, &PIXF_format1555()),
            1);
  ASSERT_EQ(TEX_bindpage(h->page), 1);
  ASSERT_NE(GLIDE3_record(h->page), nullptr) << "the page has board memory";
  std::vector<std::uint16_t> shown = drawpage(h->page, static_cast<int>(w), static_cast<int>(ht));
  for (int y = 0; y < 8; y++) EXPECT_EQ(shown[static_cast<std::size_t>(y) * w + h->x + 3], glide3progto565(texels[static_cast<std::size_t>(y * 8)])) << y;
  // A second upload reaches the board at the next bind.
  for (int x = 0; x < 16; x++) texels[static_cast<std::size_t>(x)] = 0x83E0;
  ASSERT_EQ(TEX_upload(h, {reinterpret_cast<std::uint8_t*>(texels.data()), texels.size() * 2}, 16, &PIXF_format1555()),
            1);
  shown = drawpage(h->page, static_cast<int>(w), static_cast<int>(ht));
  EXPECT_EQ(shown[h->x + 3u], glide3progto565(0x83E0));
  EXPECT_EQ(shown[static_cast<std::size_t>(5) * w + h->x + 3], glide3progto565(texels[40]));
  // Freeing the texture gives the page's board memory back.
  const std::uint32_t slot = h->page;
  ASSERT_EQ(TEX_free(h), 1);
  EXPECT_EQ(GLIDE3_record(slot), nullptr);
}

TEST_F(Glide3Path, APalettedPageSendsItsPaletteOnlyWhenTheBoardHoldsAnother) {
  std::vector<std::uint8_t> words;
  for (int i = 0; i < 4; i++) {
    const std::uint16_t c = static_cast<std::uint16_t>(0x8000 | (i * 8) << 10 | (31 - i * 8));
    words.push_back(static_cast<std::uint8_t>(c));
    words.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  const ColourTable t{0x7C00, 0x03E0, 0x001F, 0x8000, 4, 16, words};
  const std::int32_t pal = PIXF_palettefromformat(&t);
  const PixelFormat p8{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, pal};
  TexHandle* h = TEX_create(4, 4, 0, &p8);
  ASSERT_NE(h, nullptr);
  const std::uint8_t idx[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
  ASSERT_EQ(TEX_upload(h, {const_cast<std::uint8_t*>(idx), sizeof idx}, 4, &p8), 1);
  ASSERT_EQ(TEX_bindpage(h->page), 1);
  const std::uint32_t* held = GLIDE3_palette();
  // Entry 0 is the transparent one; the others are opaque page colours.
  EXPECT_EQ(held[0] >> 24, 0u);
  EXPECT_EQ(held[1] >> 24, 0xFFu);
  EXPECT_NE(held[3] & 0xFFFFFF, 0u);
  ASSERT_EQ(TEX_free(h), 1);
}

}  // namespace
