// The render front on the software 3D device through the Direct3D driver,
// for tests that read drawn pixels back.
#pragma once

#include <gtest/gtest.h>

#include "core/appstate.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "render/batch.h"
#include "render/d3d/d3ddriver.h"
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

}  // namespace screentest
