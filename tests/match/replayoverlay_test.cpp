// The replay's pictures on the display, headless: the instant replay's
// control pictures and strip from the sample data's holding archive, which
// the held buttons swap and hide, and the automatic replay's mark at the
// bottom right; drawn through a view onto the software device and compared
// with a golden image. Every picture is gone again when the replay ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <vector>

#include "core/input/ctrl.h"
#include "core/appstate.h"
#include "core/files/pack.h"
#include "match/game.h"
#include "match/gamestart.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "render/images/font.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/replaypix.h"
#include "ui/pointer.h"

namespace {

// A holding archive of 89 entries, the replay's pictures filled.
Bytes holdingarchive() {
  std::vector<Bytes> entries(89);
  for (const auto& [n, section] : mkdata::replaypictureentries("holding.dat")) entries.at(n) = section.data;
  return packimage(entries);
}

int objectsin(DisplayLayer* layer) {
  int n = 0;
  for (DisplayObject* o = layer ? layer->oldest : nullptr; o; o = o->next) n++;
  return n;
}

bool shown(DisplayObject* o) {
  const PictureObject* p = o ? PIC_instance(o) : nullptr;
  return p && p->show;
}

class ReplayOverlay : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    put("holding.dat", holdingarchive());
    put("first.dat", packimage({{}}));
    // The match keeps 0 for "not open": the holding archive is never the
    // first pack opened.
    first = PACK_open("first.dat", 12);
    holdingpack = PACK_open("holding.dat", 1068);
    ASSERT_NE(holdingpack, PACK_NONE);
    PIXF_initpalettes();
    screen.up();
    savedlayer = overlaylayer;
    overlaylayer = screen.layer;
    FONT_resetslots();
    font = MKIMG_font(FontStyle{});
    matchfonts[2] = static_cast<std::int16_t>(FONT_loaddata(font, 1));
    RPLY_reset();
    RPLY_playreset();
    // No keyboard in any slot, whatever an earlier test left there: the
    // overlay picks its pictures by the replay slot's device.
    std::copy(std::begin(controllerslots), std::end(controllerslots), savedslots);
    savedcount = slotcount;
    for (ControllerSlot& c : controllerslots) c.kind = 0;
    slotcount = 0;
  }
  void TearDown() override {
    RPLY_playreset();
    RPLY_reset();
    std::copy(std::begin(savedslots), std::end(savedslots), controllerslots);
    slotcount = savedcount;
    appstatus = APP_RUNNING;
    matchfonts = {-1, -1, -1, -1};
    FONT_freeall();
    overlaylayer = savedlayer;
    screen.down();
    PIXF_freepalettes();
    PACK_close(holdingpack);
    PACK_close(first);
    holdingpack = 0;
    PACK_init(0);
    FilesTest::TearDown();
  }
  screentest::Screen screen;
  DisplayLayer* savedlayer = nullptr;
  ControllerSlot savedslots[CTRL_SLOTS] = {};
  std::uint16_t savedcount = 0;
  std::uint16_t first = PACK_NONE;
  Bytes font;
};

TEST_F(ReplayOverlay, TheControlPicturesFollowTheHeldButtons) {
  const int before = objectsin(overlaylayer);
  RPLY_openoverlay();
  const auto objects = RPLY_overlayobjects();
  for (std::size_t i = 0; i < objects.size(); i++) ASSERT_NE(objects[i], nullptr) << i;
  // No keyboard in the replay's slot: the pictures for the other devices.
  for (std::uint32_t i = 0; i < 4; i++) EXPECT_EQ(PIC_instance(objects[i])->entry, RPLY_PADPICTURES + i);
  EXPECT_EQ(objectsin(overlaylayer), before + 5);

  struct Case {
    const char* what;
    std::uint32_t held;
    std::array<bool, 5> visible;  // the four pictures and the strip
  } cases[] = {
      {"nothing held", 0, {true, true, false, true, true}},
      {"the cursor button", RPLYB_CURSOR, {true, true, true, false, true}},
      {"the hide button", RPLYB_HIDE, {true, true, false, true, false}},
      {"both", RPLYB_CURSOR | RPLYB_HIDE, {true, true, true, false, false}},
  };
  for (const Case& c : cases) {
    RPLY_showoverlay(c.held);
    for (std::size_t i = 0; i < 5; i++) EXPECT_EQ(shown(objects[i]), c.visible[i]) << c.what << " object " << i;
  }
  RPLY_showoverlay(0);
  EXPECT_EQ(tgatest::check_golden("replay_overlay", screen.draw()), "");
  RPLY_closeoverlay();
  EXPECT_EQ(objectsin(overlaylayer), before);
  for (DisplayObject* o : RPLY_overlayobjects()) EXPECT_EQ(o, nullptr);
}

TEST_F(ReplayOverlay, TheAutomaticReplayShowsItsMarkWhileItRuns) {
  RPLY_alloc();
  ReplayRecorder& r = RPLY_recorder();
  r.start(ReplayStart{});
  for (int n = 0; n < 4; n++) r.record(2, FieldFrame{});
  r.stop(ReplayBanks{});
  const int before = objectsin(overlaylayer);
  bool seen = false;
  std::array<std::int16_t, 2> at{};
  RPLY_setframehook([&](int n) {
    if (n == 1) {
      DisplayObject* mark = RPLY_replaymark();
      seen = shown(mark);
      if (mark) at = {PIC_getposition(mark)[0], PIC_getposition(mark)[1]};
      appstatus = APP_CLOSEREQUESTED;  // the window closes: the replay ends
    }
    ASSERT_LT(n, 10);
  });
  RPLY_run(0, 3, 4);
  EXPECT_TRUE(seen);
  // 32 pixels in from the right and bottom edges of the 640 x 480 screen.
  EXPECT_EQ(at, (std::array<std::int16_t, 2>{640 - 32 - mkdata::MKRPLY_REPLAYWIDTH, 480 - 32 - mkdata::MKRPLY_REPLAYHEIGHT}));
  EXPECT_EQ(RPLY_replaymark(), nullptr);
  EXPECT_EQ(objectsin(overlaylayer), before);
}

TEST_F(ReplayOverlay, BothLoopsHoldTheReplaysPointerMode) {
  for (bool automatic : {false, true}) {
    PTR_init();
    ASSERT_EQ(PTR_mode(), PTRM_IDLE);
    RPLY_alloc();
    ReplayRecorder& r = RPLY_recorder();
    r.start(ReplayStart{});
    for (int n = 0; n < 4; n++) r.record(2, FieldFrame{});
    r.stop(ReplayBanks{});
    int inside = -1;
    RPLY_setframehook([&](int n) {
      inside = PTR_mode();
      if (n == 1) appstatus = APP_CLOSEREQUESTED;
      ASSERT_LT(n, 10);
    });
    if (automatic) RPLY_run(1, 8, 2);
    else RPLY_play();
    EXPECT_EQ(inside, PTRM_REPLAY) << automatic;
    EXPECT_EQ(PTR_mode(), PTRM_IDLE) << automatic << ": popped on the way out";
    PTR_shutdown();
    appstatus = APP_RUNNING;
    RPLY_playreset();
    RPLY_reset();
  }
}

}  // namespace
