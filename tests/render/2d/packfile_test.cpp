// Screen packages and the holding picture loaded from a holding.dat of
// the sample writers.
#include "core/appstate.h"
#include "core/files/pack.h"
#include "platform/device3d/device3d.h"
#include "render/2d/package.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/holding.h"
#include "render/images/palobject.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "tests/support/files_fixture.h"
#include "tools/mkdata/formats/screenwriters.h"

namespace {

// The holding picture, written from the picture record's table: u32 pixel
// byte count, u16 width, u16 height, u16 depth, the 8-bit pixels, then 256
// palette words "a1 r5 g5 b5" (entry 0 white without the opaque bit).
Bytes holdingpicture() {
  Bytes b;
  le32(b, 128 * 32);
  for (std::uint16_t v : {128, 32, 8}) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  for (int i = 0; i < 128 * 32; i++) b.push_back(static_cast<std::uint8_t>(1 + i % 200));
  for (int i = 0; i < 256; i++) {
    const std::uint16_t c = i == 0 ? 0x7FFF : static_cast<std::uint16_t>(0x8000 | (i / 8) << 5);
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return b;
}

// holding.dat: 89 entries {offset, size, stored}, empty but for the
// screen packages, the holding picture and a damaged entry 61.
Bytes holdingpack() {
  std::vector<Bytes> entries(89);
  entries[59] = MKSCR_frontendpackage();
  entries[60] = MKSCR_matchpackage();
  entries[61] = Bytes{16, 0, 0, 0, 1, 2, 3, 4};
  entries[62] = MKSCR_subprimpackage();
  entries[84] = holdingpicture();
  Bytes b;
  std::uint32_t at = 12 * 89;
  for (const Bytes& e : entries) {
    le32(b, at);
    le32(b, static_cast<std::uint32_t>(e.size()));
    le32(b, 0);
    at += static_cast<std::uint32_t>(e.size());
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

}  // namespace

class HoldingFile : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    PIXF_initpalettes();
    // The render front on the software device: texture formats come from it.
    plat::dev3d::test_reset();
    appstatus = APP_RUNNING;
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    put("holding.dat", holdingpack());
  }
  void TearDown() override {
    prmUnloadPackages();
    if (holdingbackground) {
      PIXF_releasepalette(holdingbackground->palette);
      TEX_free(holdingbackground);
      holdingbackground = nullptr;
    }
    PACK_init(32);
    REND_shutdown();
    D3D_shutdown();
    plat::dev3d::test_reset();
    appstatus = APP_STARTING;
    PIXF_freepalettes();
    FilesTest::TearDown();
  }
};

TEST_F(HoldingFile, TheFrontEndPackageLoadsWithItsSecondPackage) {
  const std::uint16_t h = PACK_open("holding.dat", HOLD_PACKINDEX);
  ASSERT_NE(h, PACK_NONE);
  EXPECT_EQ(prmPackageLoaded(), 0);
  ASSERT_EQ(prmLoadPackage(h, PRM_FRONTENDENTRY), 1);
  EXPECT_EQ(prmPackageLoaded(), 1);
  // Items up to the highest one the sample data writes.
  std::uint32_t highest = 0;
  for (const ScreenItemInfo& i : MKSCR_frontenditems()) highest = std::max<std::uint32_t>(highest, i.id);
  EXPECT_EQ(prmPackageItems(false), highest / 8 + 1);
  EXPECT_GT(prmPackageItems(true), 0u);
  for (const ScreenItemInfo& i : MKSCR_frontenditems()) EXPECT_FALSE(prmPackageEntry(i.id).empty()) << i.id;
  EXPECT_EQ(PACK_entrystate(h, 62) & PACK_LOCKED, PACK_LOCKED);
  // A match loads its own general package; the second one stays.
  const std::uint8_t* second = prmPackageItemAddress(0x8000);
  ASSERT_EQ(prmLoadPackage(h, PRM_MATCHENTRY), 1);
  EXPECT_EQ(prmPackageItemAddress(0x8000), second);
  for (const ScreenItemInfo& i : MKSCR_matchitems()) EXPECT_FALSE(prmPackageEntry(i.id).empty()) << i.id;
  EXPECT_EQ(PACK_entrystate(h, 59) & PACK_LOADED, 0u) << "the front end's package was released";
  // A damaged entry is refused and nothing of it stays loaded.
  EXPECT_EQ(prmLoadPackage2(h, 61), 0);
  EXPECT_TRUE(said("prmLoadPackage2 - entry 61 refused"));
  EXPECT_EQ(prmPackageItemAddress(0x8000), nullptr);
  EXPECT_EQ(PACK_entrystate(h, 61) & PACK_LOADED, 0u);
  prmUnloadPackages();
  EXPECT_EQ(prmPackageLoaded(), 0);
  PACK_close(h);
}

TEST_F(HoldingFile, TheHoldingBackgroundIsLoadedFromEntry84) {
  EXPECT_EQ(HOLD_loadbackground(), 0);
  EXPECT_TRUE(said("holding.dat is not open"));
  const std::uint16_t h = PACK_open("holding.dat", HOLD_PACKINDEX);
  ASSERT_EQ(HOLD_isfree(), 1);
  ASSERT_EQ(HOLD_loadbackground(), 1);
  ASSERT_NE(holdingbackground, nullptr);
  EXPECT_EQ(holdingbackground->width, 128);
  EXPECT_EQ(holdingbackground->height, 32);
  EXPECT_GE(holdingbackground->palette, 0);
  EXPECT_EQ(HOLD_isfree(), 0);
  EXPECT_EQ(PACK_entrystate(h, HOLD_BACKGROUNDENTRY) & PACK_LOADED, 0u) << "the entry is released";
  PACK_close(h);
}

