// The menu backdrop over a small picture bank of its own: the tile sets,
// the logo and the alternatives it builds, what the screen switches keep
// and retire, and the alternatives' process under a hand-set game clock,
// with the animations' frames set by hand.
#include "frontend/backdrop.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/random.h"
#include "frontend/fehelpers.h"
#include "platform/device3d/device3d.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/palette.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/support/files_fixture.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace {

namespace dev = plat::dev3d;

constexpr std::uint32_t kEntries = 170;

std::vector<std::uint8_t> tinypicture(std::uint16_t colour) {
  PictureImage img;
  img.width = 4;
  img.height = 2;
  img.depth = 16;
  for (int i = 0; i < 8; i++) {
    img.pixels.push_back(static_cast<std::uint8_t>(colour));
    img.pixels.push_back(static_cast<std::uint8_t>(colour >> 8));
  }
  return MKIMG_picture(img);
}

std::vector<std::uint8_t> animation(int frames) {
  std::vector<std::vector<std::uint8_t>> f;
  for (int k = 0; k < frames; k++) f.push_back(std::vector<std::uint8_t>(8 * 4, static_cast<std::uint8_t>(k + 1)));
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 768; i++) palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
  return MKIMG_flic(8, 4, f, palette);
}

class Backdrop : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    PIXF_initpalettes();
    frameflag = 1;
    frameticks = 1;
    renderertype = 3;
    appstatus = APP_RUNNING;
    dev::test_reset();
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    ASSERT_EQ(OBJ_init(&frontendconfig), 1);
    PROC_init(16);
    layer = OBJ_createlayer(0, 0, nullptr);
    // The bank: tiles of every set (entry n in colour n), the logo, the
    // grid animation (166) and the three alternatives.
    std::vector<std::vector<std::uint8_t>> entries(kEntries);
    entries[GFX_GRIDLOGO] = tinypicture(0x7C00);
    for (std::uint32_t n = GFX_GRIDFIRSTTILE; n < GFX_GRIDFIRSTTILE + 8 * GFX_GRIDSETS; n++)
      entries[n] = tinypicture(static_cast<std::uint16_t>(0x8000 | n));
    entries[166] = animation(12);
    for (int i = 0; i < GFX_GRIDALTERNATIVES; i++) entries[GFX_GRIDALTERNATIVE + static_cast<std::uint32_t>(i)] = animation(8);
    putpack("pix.dat", entries);
    ASSERT_NE(PIC_openbank(0, "pix.dat", 12 * kEntries), PACK_NONE);
    PictureSpec main{};
    main.entry = 166;
    main.depth = 1;
    main.flags = PIC_FLIC;
    FE_gridanim = OBJ_create(layer, 0, &main);
    ASSERT_NE(PIC_instance(FE_gridanim)->flic, nullptr);
    PIC_setflicmode(FE_gridanim, 1);
    FLIC_showat(FE_gridanim, GFX_GRIDRATE);
    GFX_gridclear();
    gameclock = 0;
  }
  void TearDown() override {
    GFX_gridclear();
    FE_gridanim = nullptr;
    SYS_scriptrandrange({});
    PROC_shutdown();
    OBJ_shutdown();
    VIEW_shutdown();
    REND_shutdown();
    D3D_shutdown();
    dev::test_reset();
    appstatus = APP_STARTING;
    gameclock = 0;
    PIC_closebank();
    PACK_init(0);
    PIXF_freepalettes();
    FilesTest::TearDown();
  }
  void putpack(const std::string& name, const std::vector<Bytes>& entries) { put(name, packimage(entries)); }
  // The layer's objects, oldest first.
  std::vector<DisplayObject*> inlayer(DisplayLayer* l) const {
    std::vector<DisplayObject*> out;
    for (DisplayObject* o = l->oldest; o; o = o->next) out.push_back(o);
    return out;
  }
  // One frame of the process list; the game clock moves with it. A
  // process of period n runs every n + 1 frames.
  void frame() {
    gameclock++;
    PROC_tick();
    PROC_run();
  }
  Process* process() const { return PROC_first(); }
  // Frames until the process runs at the period (at most a few checks).
  void rununtil(int period) {
    for (int i = 0; i < 2000 && process() && process()->period != period; i++) frame();
    ASSERT_NE(process(), nullptr);
    ASSERT_EQ(process()->period, period);
  }
  static void setframe(DisplayObject* o, int fromend) {
    FlicState* f = PIC_instance(o)->flic;
    f->frame = static_cast<std::uint16_t>(f->framecount - fromend);
  }
  static bool shown(DisplayObject* o) { return PIC_instance(o)->show != 0; }

  DisplayLayer* layer = nullptr;
};

TEST_F(Backdrop, BuildsTheTilesOfTheSetTheScreenNamesOrPicksOneOfNine) {
  struct Case {
    int backdrop;
    std::uint32_t pick;  // the generator's answer for -1
    std::uint32_t firsttile;
    int state;
  };
  const Case cases[] = {{GFX_ANYBACKDROP, 5, 44, 5}, {GFX_ANYBACKDROP, 0, 4, 0}, {GFX_ANYBACKDROP, 8, 68, 8}, {20, 0, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firsttile);
    GFX_gridclear();
    if (c.backdrop == GFX_ANYBACKDROP) SYS_scriptrandrange({c.pick});
    GFX_gridenter(layer, c.backdrop);
    EXPECT_EQ(GFX_gridstate(), c.state);
    const std::vector<DisplayObject*> all = inlayer(layer);
    ASSERT_GE(all.size(), 9u);
    for (int i = 0; i < GFX_GRIDTILES; i++) {
      DisplayObject* t = GFX_gridtile(i);
      ASSERT_NE(t, nullptr);
      const PictureObject* p = PIC_instance(t);
      EXPECT_EQ(p->entry, c.firsttile + static_cast<std::uint32_t>(i));
      EXPECT_EQ(p->x, 160 * (i % 4));
      EXPECT_EQ(p->y, 240 * (i / 4));
      EXPECT_EQ(p->depth, 15);
      EXPECT_TRUE(shown(t));
      EXPECT_EQ(all[static_cast<std::size_t>(i)], t) << "the tiles draw first";
    }
    const PictureObject* logo = PIC_instance(GFX_gridlogo());
    EXPECT_EQ(logo->entry, GFX_GRIDLOGO);
    EXPECT_EQ(logo->x, 0);
    EXPECT_EQ(logo->y, 40);
    EXPECT_EQ(logo->depth, 2);
    EXPECT_EQ(all[8], GFX_gridlogo()) << "the logo over the tiles, under the grid animation";
    EXPECT_EQ(all[9], FE_gridanim);
    for (int i = 0; i < GFX_GRIDALTERNATIVES; i++) {
      DisplayObject* a = GFX_gridalternative(i);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(PIC_instance(a)->entry, GFX_GRIDALTERNATIVE + static_cast<std::uint32_t>(i));
      EXPECT_FALSE(shown(a));
      EXPECT_EQ(PIC_instance(a)->flic->frame, 1) << "stepped once";
    }
    ASSERT_NE(process(), nullptr);
    EXPECT_EQ(process()->period, GFX_GRIDCHECKPERIOD);
    EXPECT_EQ(process()->priority, GFX_GRIDPRIORITY);
    GFX_gridleave(layer, c.backdrop, false, 0);
    EXPECT_EQ(process(), nullptr);
  }
}

TEST_F(Backdrop, SwitchesKeepTheSameBackdropAndTheRunsEndRetiresEverything) {
  SYS_scriptrandrange({3});
  GFX_gridenter(layer, GFX_ANYBACKDROP);
  const std::vector<DisplayObject*> first = inlayer(layer);
  // The next screen names the same backdrop: nothing changes, nothing new.
  GFX_gridleave(layer, GFX_ANYBACKDROP, true, GFX_ANYBACKDROP);
  GFX_gridenter(layer, GFX_ANYBACKDROP);
  EXPECT_EQ(inlayer(layer), first);
  EXPECT_EQ(SYS_scriptedleft(), 0u);
  EXPECT_EQ(GFX_gridstate(), 3);
  // Another backdrop: new tiles and logo, the same animations.
  DisplayObject* alternative = GFX_gridalternative(0);
  GFX_gridleave(layer, GFX_ANYBACKDROP, true, 12);
  EXPECT_EQ(GFX_gridtile(0), nullptr);
  EXPECT_EQ(GFX_gridlogo(), nullptr);
  EXPECT_EQ(inlayer(framelayer).size(), 9u) << "tiles and logo go with the frame";
  GFX_gridenter(layer, 12);
  EXPECT_EQ(PIC_instance(GFX_gridtile(0))->entry, 12u);
  EXPECT_EQ(GFX_gridalternative(0), alternative);
  ASSERT_NE(process(), nullptr);
  // No next screen: the animations go too, and their process.
  GFX_gridleave(layer, 12, false, 0);
  for (int i = 0; i < GFX_GRIDALTERNATIVES; i++) EXPECT_EQ(GFX_gridalternative(i), nullptr);
  EXPECT_EQ(process(), nullptr);
  EXPECT_EQ(inlayer(layer), std::vector<DisplayObject*>{FE_gridanim});
  EXPECT_EQ(inlayer(framelayer).size(), 9u + 9u + 3u);
}

TEST_F(Backdrop, AnAlternativePlaysOnceInPlaceOfTheGridAnimation) {
  SYS_scriptrandrange({0});
  GFX_gridenter(layer, GFX_ANYBACKDROP);
  // The check comes every 420 frames and wants an odd game clock and the
  // animation running: paused, nothing happens.
  GFX_gridpause();
  for (int i = 0; i < 2 * 421; i++) frame();
  EXPECT_EQ(process()->period, GFX_GRIDCHECKPERIOD);
  GFX_gridresume();
  int frames = 0;
  while (process()->period == GFX_GRIDCHECKPERIOD && frames < 2000) frame(), frames++;
  ASSERT_EQ(process()->period, 2) << "waiting for the grid animation's last frame";
  EXPECT_EQ(gameclock & 1, 1u);
  EXPECT_LE(frames, 2 * 421);
  // Until the grid animation shows its last frame it plays on.
  setframe(FE_gridanim, 2);
  for (int i = 0; i < 10; i++) frame();
  EXPECT_TRUE(shown(FE_gridanim));
  EXPECT_EQ(process()->period, 2);
  SYS_scriptrandrange({2});
  setframe(FE_gridanim, 1);
  frame();
  frame();
  DisplayObject* alternative = GFX_gridalternative(2);
  EXPECT_TRUE(shown(alternative));
  EXPECT_FALSE(shown(FE_gridanim));
  EXPECT_EQ(process()->period, 1);
  EXPECT_EQ(PIC_classword(alternative, PIC_PERIOD), GFX_GRIDRATE);
  // While it plays its loop word follows the running flag.
  GFX_gridpause();
  frame(), frame();
  EXPECT_EQ(PIC_instance(alternative)->flic->flags & FLIC_LOOP, 0);
  GFX_gridresume();
  frame(), frame();
  EXPECT_EQ(PIC_instance(alternative)->flic->flags & FLIC_LOOP, FLIC_LOOP);
  EXPECT_TRUE(shown(alternative));
  // At its second-to-last frame the grid animation comes back.
  setframe(alternative, 2);
  frame(), frame();
  EXPECT_TRUE(shown(FE_gridanim));
  EXPECT_FALSE(shown(alternative));
  EXPECT_EQ(PIC_instance(alternative)->flic->frame, PIC_instance(alternative)->flic->framecount - 1) << "stepped";
  EXPECT_EQ(process()->period, GFX_GRIDCHECKPERIOD);
}

TEST_F(Backdrop, AMissingObjectEndsTheProcess) {
  struct Case {
    const char* name;
    int period;  // where the chain is when the object goes
  };
  for (const Case c : {Case{"check", GFX_GRIDCHECKPERIOD}, Case{"wait", 2}, Case{"play", 1}}) {
    SCOPED_TRACE(c.name);
    GFX_gridclear();
    SYS_scriptrandrange({0});
    GFX_gridenter(layer, GFX_ANYBACKDROP);
    DisplayObject* main = FE_gridanim;
    if (c.period <= 2) rununtil(2);
    if (c.period == 1) {
      SYS_scriptrandrange({1});
      setframe(FE_gridanim, 1);
      rununtil(1);
    }
    FE_gridanim = nullptr;
    for (int i = 0; i < 421 && process(); i++) frame();
    EXPECT_EQ(process(), nullptr);
    FE_gridanim = main;
    PIC_show(main);
    GFX_gridleave(layer, GFX_ANYBACKDROP, false, 0);
  }
}

}  // namespace
