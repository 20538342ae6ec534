// Preview pictures that follow the highlighted item: entries of a pack
// written byte by byte load asynchronously, the picture appears on the
// first call after its load (made from the entry's bytes, published in a
// node slot of a screen run), and switching items or freeing the record
// lets go of the finished entry and of the shown picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "platform/device3d/device3d.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "tests/support/files_fixture.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "ui/screen.h"
#include "ui/widget.h"

namespace {

void previewenter(void*) {}

// An image of w x h at the given depth with a palette of distinct opaque
// colours (colour 0 transparent) at 4 and 8 bits.
PictureImage image(std::uint16_t w, std::uint16_t h, std::uint16_t depth) {
  PictureImage img;
  img.width = w;
  img.height = h;
  img.depth = depth;
  if (depth != 16)
    for (std::uint32_t i = 0; i < (depth == 4 ? 16u : 256u); i++)
      img.palette.push_back(static_cast<std::uint16_t>(i == 0 ? 0 : 0x8000 | (i * 97u & 0x7FFF)));
  img.pixels.assign(static_cast<std::size_t>(w) * depth / 8 * h, 0);
  for (std::size_t i = 0; i < img.pixels.size(); i++) img.pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return img;
}

}  // namespace

class PreviewPictures : public FilesTest {
 protected:
  static constexpr int kSlot = 20;

  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    PIXF_initpalettes();
    frameticks = 1;
    appstatus = APP_RUNNING;
    plat::dev3d::test_reset();
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    ASSERT_EQ(OBJ_init(&frontendconfig), 1);
    framelayer = OBJ_createlayer(0, 0, nullptr);
    // Entry 0 is never a preview of its own; entries 1 and 2 differ in
    // size and depth, so that a picture tells which entry it came from.
    // The index {offset, size, stored 0} of each entry, then the entries.
    const std::vector<Bytes> entries = {MKIMG_picture(image(8, 8, 16)), MKIMG_picture(image(24, 16, 8)),
                                        MKIMG_picture(image(40, 8, 4))};
    Bytes file;
    std::uint32_t at = 12 * static_cast<std::uint32_t>(entries.size());
    for (const Bytes& e : entries) {
      ASSERT_FALSE(e.empty());
      le32(file, at);
      le32(file, static_cast<std::uint32_t>(e.size()));
      le32(file, 0);
      at += static_cast<std::uint32_t>(e.size());
    }
    for (const Bytes& e : entries) file.insert(file.end(), e.begin(), e.end());
    put("previews.dat", file);
    pack_ = PACK_open("previews.dat", 36);
    ASSERT_NE(pack_, PACK_NONE);
    // No picture bank is open: the pictures can only come from the entries.
    ASSERT_EQ(PIC_getbank(), PACK_NONE);
    screen_ = ScreenDesc{previewenter, nullptr, nullptr, nullptr, "PREVIEW", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
    ASSERT_NE(SCR_begin(nullptr, nullptr, &screen_, 18, 0, 20), nullptr);
  }
  void TearDown() override {
    if (SCR_manager()) SCR_end();
    OBJ_shutdown();
    framelayer = nullptr;
    VIEW_shutdown();
    REND_shutdown();
    D3D_shutdown();
    plat::dev3d::test_reset();
    appstatus = APP_STARTING;
    PACK_init(0);
    PIXF_freepalettes();
    FilesTest::TearDown();
  }

  bool pending(int entry) const {
    return (PACK_entrystate(pack_, static_cast<std::uint32_t>(entry)) & PACK_PENDING) == PACK_PENDING;
  }
  bool loaded(int entry) const {
    return (PACK_entrystate(pack_, static_cast<std::uint32_t>(entry)) & PACK_LOADED) != 0;
  }
  // The picture shown is the entry's: its size and depth, with textures.
  static void isthepicture(DisplayObject* o, int width, int height, int depth) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->flags & OBJF_VISIBLE);
    const PictureObject* pic = PIC_instance(o);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, width);
    EXPECT_EQ(pic->height, height);
    EXPECT_EQ(pic->depthbits, depth);
    ASSERT_NE(pic->tiles, nullptr);
    EXPECT_NE(pic->tiles->texture, nullptr);
  }

  std::uint16_t pack_ = PACK_NONE;
  ScreenDesc screen_{};
};

TEST_F(PreviewPictures, ThePictureAppearsOnceLoadedAndGoesWithTheNextItem) {
  PreviewPicture* r = WID_newpreview(pack_, 1, kSlot);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->entry, 1);
  ASSERT_TRUE(pending(1)) << "the first entry starts loading at once";

  // Every frame before the load finishes: nothing.
  for (int frame = 0; frame < 2; frame++) {
    EXPECT_EQ(WID_itemobject(r, 1), 0);
    EXPECT_EQ(r->object, nullptr);
    EXPECT_EQ(r->loaded, 0);
    EXPECT_EQ(SCR_slot(kSlot), nullptr);
  }
  ASSERT_TRUE(pending(1));
  PACK_waitloads(0);

  // The first call after the load makes it; later ones keep it.
  EXPECT_EQ(WID_itemobject(r, 1), 1);
  isthepicture(r->object, 24, 16, 8);
  DisplayObject* first = r->object;
  EXPECT_EQ(SCR_slot(kSlot), first);
  EXPECT_EQ(r->loaded, 1);
  EXPECT_EQ(WID_itemobject(r, 1), 0);
  EXPECT_EQ(r->object, first);

  // The next item: the shown picture goes to the per-frame layer, its
  // entry is freed and the new one starts loading.
  EXPECT_EQ(WID_itemobject(r, 2), 0);
  EXPECT_EQ(r->object, nullptr);
  EXPECT_EQ(r->loaded, 0);
  EXPECT_EQ(SCR_slot(kSlot), nullptr);
  EXPECT_EQ(framelayer->newest, first);
  EXPECT_FALSE(loaded(1));
  EXPECT_EQ(PACK_entrystate(pack_, 1), 0u);
  EXPECT_EQ(r->entry, 2);
  ASSERT_TRUE(pending(2));
  EXPECT_EQ(WID_itemobject(r, 2), 0);
  PACK_waitloads(0);
  EXPECT_EQ(WID_itemobject(r, 2), 1);
  isthepicture(r->object, 40, 8, 4);
  DisplayObject* second = r->object;
  EXPECT_EQ(SCR_slot(kSlot), second);

  // No item highlighted: the picture goes and nothing loads.
  EXPECT_EQ(WID_itemobject(r, -1), 0);
  EXPECT_EQ(r->entry, -1);
  EXPECT_EQ(SCR_slot(kSlot), nullptr);
  EXPECT_EQ(framelayer->newest, second);
  EXPECT_FALSE(loaded(2));
  EXPECT_EQ(WID_itemobject(r, -1), 0);
  EXPECT_EQ(PACK_waitloads(1), 0);

  // Back to an item: it loads again and appears again.
  EXPECT_EQ(WID_itemobject(r, 1), 0);
  PACK_waitloads(0);
  EXPECT_EQ(WID_itemobject(r, 1), 1);
  isthepicture(r->object, 24, 16, 8);
  DisplayObject* third = r->object;
  WID_freeitemobject(r);
  EXPECT_EQ(SCR_slot(kSlot), nullptr);
  EXPECT_EQ(framelayer->newest, third);
  for (int entry = 0; entry < 3; entry++) EXPECT_EQ(PACK_entrystate(pack_, static_cast<std::uint32_t>(entry)), 0u) << entry;
  EXPECT_FALSE(said("PIC_"));
  VIEW_flushframelayer();
  EXPECT_EQ(framelayer->newest, nullptr);
  EXPECT_EQ(TEX_pagecount(), 0) << "the pictures of the per-frame layer were freed with it";
}

TEST_F(PreviewPictures, OnlyAFirstEntryAboveZeroLoadsAtOnceAndFreeingLeavesNothingLoaded) {
  struct Case {
    int first;
    int entry;  // what the record remembers
  };
  for (const Case& k : {Case{0, -1}, Case{-1, -1}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(k.first);
    PreviewPicture* r = WID_newpreview(pack_, k.first, kSlot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->entry, k.entry);
    EXPECT_EQ(r->object, nullptr);
    EXPECT_EQ(r->slot, kSlot);
    EXPECT_EQ(PACK_waitloads(1), k.entry > 0 ? 1 : 0);
    for (int entry = 0; entry < 3; entry++) EXPECT_EQ(pending(entry), entry == k.entry) << entry;
    PACK_waitloads(0);
    // Freed with the load finished but no picture made yet.
    WID_freeitemobject(r);
    for (int entry = 0; entry < 3; entry++) EXPECT_FALSE(loaded(entry)) << entry;
    EXPECT_EQ(SCR_slot(kSlot), nullptr);
    EXPECT_EQ(framelayer->newest, nullptr) << "no picture was made";
  }
}
