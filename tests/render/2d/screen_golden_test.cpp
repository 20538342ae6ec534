// A screen drawn from the sample front-end package through the whole
// pipeline (views, ordering table, render front, Direct3D driver, software
// device), compared with a golden image. The texts are text pictures drawn
// as textures; the help item's picture placements find no picture table
// and draw nothing.
#include <gtest/gtest.h>

#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "platform/present.h"
#include "render/2d/prm.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/box.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/tga.h"
#include "tests/support/virtual_clock.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/formats/screenwriters.h"

namespace dev = plat::dev3d;

// Brings up clock, heap, screen, font and packages in that order, so that a test only has to make
// its objects, render and compare the last frame.
class ScreenGolden : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    // An assertion that fails inside a helper only leaves the helper, so this wrapper is needed to
    // stop the set-up as well.
    ASSERT_NO_FATAL_FAILURE(screentest::screenup(&config_, &view_, &layer_, {BOX_installclass, HOLD_installclass}));
    // A white font whose colour rows 1 and 2 are yellow and orange.
    FONT_resetslots();
    font_ = MKIMG_font(FontStyle{});
    for (int i = 16; i < 48; i++) {
      // Each colour row has 16 entries, so 16 to 31 are row 1 and 32 to 47 row 2. 0x03FF is red 31
      // and green 31; 0x01DF is red 31 and green 14.
      const std::uint16_t c = i < 32 ? 0x03FF : 0x01DF;  // red bits 0-4, green 5-9
      font_[224 + 2 * i] = static_cast<std::uint8_t>(c);
      font_[225 + 2 * i] = static_cast<std::uint8_t>(c >> 8);
    }
    const auto slot = static_cast<std::int16_t>(FONT_loaddata(font_, 3));
    prmSetFonts(slot, slot, slot, slot);
    second_ = MKSCR_subprimpackage();
    front_ = MKSCR_frontendpackage();
    ASSERT_EQ(prmUsePackage(true, second_), 1);
    ASSERT_EQ(prmUsePackage(false, front_), 1);
  }
  void TearDown() override {
    // Taken down in reverse order of the set-up: the screen goes while the heap still exists.
    screentest::screendown();
    GMEM_shutdown();
    appstatus = APP_STARTING;
    VirtualClockTest::TearDown();
  }
  DisplayObject* make(std::uint16_t item, PrmText* text, std::uint16_t depth) {
    PrmCreate c{item, text, 0, depth};
    return OBJ_create(layer_, 1, &c);
  }
  static tgatest::Image shown() {
    plat::Frame f;
    EXPECT_TRUE(plat::last_frame(&f));
    // The frame has 16-bit pixels and no padding between rows, so its width also serves as the row
    // length.
    return tgatest::from_r5g6b5(f.pixels.data(), f.width, f.height, f.width);
  }

  HeapDesc heap_{};
  View* view_ = nullptr;
  DisplayConfig config_{};
  DisplayLayer* layer_ = nullptr;
  std::vector<std::uint8_t> font_, second_, front_;
};

TEST_F(ScreenGolden, TheHelpPopUpWithATextFieldAndBoxes) {
  static const char* const lines[] = {"THE HELP POP-UP OF THE FRONT END", "SHOWS ELEVEN LINES OF TEXT,",
                                      "EACH FROM ITS LOCAL TEXT TABLE.", "", "UP, DOWN = MOVE", "ENTER = SELECT",
                                      "ESC = BACK", "", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                      "LINE ELEVEN"};
  // Word 0 is the count, so line i of the array becomes text i + 1.
  PrmText help[12] = {11};
  for (int i = 0; i < 11; i++) help[i + 1] = reinterpret_cast<PrmText>(lines[i]);
  DisplayObject* popup = make(8, help, 2);
  // Texts 5 and 6 are the lines for moving and selecting; they take the yellow and the orange row
  // set up in the font.
  prmItemSetMode(popup, 5, 1);
  prmItemSetMode(popup, 6, 2);
  static char name[] = "PLAYER ONE";
  PrmText field[2] = {1, reinterpret_cast<PrmText>(name)};
  // Item numbers are byte offsets into a table of eight-byte entries, so 1904 is entry 238.
  DisplayObject* frame = make(1904, field, 6);
  frame->y = 330;
  BoxSpec outline{BOX_OUTLINE, {255, 255, 255}, {40, 80, 255}, 164, 326, 312, 32, 0, 0, 0, 1};
  OBJ_create(layer_, 17, &outline);
  BoxSpec marching{BOX_MARCHING, {255, 208, 0}, {96, 0, 0}, 56, 36, 528, 248, 2, 1, 12, 1};
  OBJ_create(layer_, 17, &marching);
  // A fixed tick count makes whatever advances with it move by the same amount in every run, which
  // an exact image needs.
  frameticks = 1;
  // Three frames are rendered but only the last is compared, so a change in this number can change
  // the image.
  for (int i = 0; i < 3; i++) VIEW_renderframe();
  EXPECT_EQ(tgatest::check_golden("screen_help", shown()), "");
}
