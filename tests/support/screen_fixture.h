// The render front on the software 3D device through the Direct3D driver,
// for tests that read drawn pixels back: the Screen fixture, and the
// set-up and tear-down of a test that draws the front end's screen items
// (screenup, screendown).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/appstate.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/batch.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/font.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/support/tga.h"
#include "ui/screen.h"

namespace screentest {

namespace dev = plat::dev3d;

// The render front on the Direct3D driver with a 640 x 480 display, the
// front end's display objects and one full-screen view over one layer.
class Screen {
 public:
  void up() {
    frameflag = 1;
    frameticks = 1;
    renderertype = 3;
    appstatus = APP_RUNNING;
    dev::test_reset();
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    ASSERT_EQ(OBJ_init(&frontendconfig), 1);
    view = VIEW_create(4, 5);
    VIEW_setorigin(view, 0, 0);
    VIEW_setsize(view, 640, 480);
    layer = OBJ_createlayer(0, 0, nullptr);
    VIEW_setlayer(view, layer);
  }
  void down() {
    OBJ_shutdown();
    if (view) VIEW_destroy(view);
    VIEW_shutdown();
    REND_shutdown();
    D3D_shutdown();
    dev::test_reset();
    appstatus = APP_STARTING;
  }
  // Draws the layer through the view's ordering table onto a black back
  // buffer and reads the top-left w x h pixels back (as 1-5-5-5).
  tgatest::Image draw(int w = 640, int h = 480) {
    dev::colour_fill(0);
    currentview = view;
    VIEW_setup(view);
    PRIM_resetarena();
    PRIM_resetcallbacks();
    PRIM_cleartable(view->table);
    OBJ_drawlayer(layer, view->table);
    PRIM_drawpasses(view->table);
    REND_flush();  // what the end of the frame draws
    dev::SurfaceDesc s;
    tgatest::Image out;
    if (dev::lock(dev::Surf::Back, &s) != dev::kOk) return out;
    out = tgatest::from_r5g6b5(static_cast<const std::uint16_t*>(s.pixels), w, h, s.pitch / 2);
    dev::unlock(dev::Surf::Back);
    return out;
  }
  DisplayObject* make(const PictureSpec& desc) { return OBJ_create(layer, 0, const_cast<PictureSpec*>(&desc)); }

  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};

// A test that draws screen items: the palettes, the render front on a
// 640 x 480 display, one full-screen view whose ordering table clears the
// frame (pass 13) over the screens' dark blue background, the front end's
// display objects with the screen items' classes and those `extra`
// installs, and one layer on the view. `config` must outlive the objects.
// Call it under ASSERT_NO_FATAL_FAILURE: a failed step ends the set-up.
inline void screenup(DisplayConfig* config, View** view, DisplayLayer** layer,
                     std::initializer_list<void (*)(DisplayConfig*)> extra = {}) {
  PIXF_initpalettes();
  dev::test_reset();
  appstatus = APP_RUNNING;
  frameflag = 1;
  ASSERT_EQ(REND_init(1), 1);
  ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
  ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
  VIEW_setbackground(viewlist, 0, 0, 48);
  *view = VIEW_create(4, 5);
  VIEW_setorigin(*view, 0, 0);
  VIEW_setsize(*view, 640, 480);
  PRIM_setpass((*view)->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  *config = frontendconfig;
  prmInstallClasses(config);
  for (void (*install)(DisplayConfig*) : extra) install(config);
  ASSERT_EQ(OBJ_init(config), 1);
  prmResetAll();
  *layer = OBJ_createlayer(0, 0, nullptr);
  VIEW_setlayer(*view, *layer);
}

// Undoes screenup, with the packages and fonts the test loaded.
inline void screendown() {
  OBJ_shutdown();
  prmUnloadPackages();
  prmResetAll();
  FONT_freeall();
  VIEW_shutdown();
  REND_shutdown();
  D3D_shutdown();
  dev::test_reset();
  PIXF_freepalettes();
}

}  // namespace screentest
