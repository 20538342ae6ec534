// For the fuzz targets that draw: the game heap, the palette table, the
// render front on the software 3D device at 640 x 480, and one full-screen
// view over one layer of display objects, set up once per process.
#pragma once

#include <cstdint>

#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "fuzz/fuzz_setup.h"
#include "platform/device3d/device3d.h"
#include "render/batch.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"

namespace fuzzscreen {

struct Screen {
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};

inline Screen& up() {
  static Screen screen = [] {
    fuzzsetup::heap();
    PIXF_initpalettes();
    frameflag = 1;
    frameticks = 1;
    renderertype = 3;
    appstatus = APP_RUNNING;
    plat::dev3d::test_reset();
    Screen s;
    if (REND_init(1) != 1 || REND_setmode(DisplayMode{1, 640, 480, 16}) != 1 || VIEW_init(&VIEW_defaultconfig) != 1 ||
        OBJ_init(&frontendconfig) != 1)
      __builtin_trap();
    s.view = VIEW_create(4, 5);
    VIEW_setorigin(s.view, 0, 0);
    VIEW_setsize(s.view, 640, 480);
    s.layer = OBJ_createlayer(0, 0, nullptr);
    VIEW_setlayer(s.view, s.layer);
    return s;
  }();
  return screen;
}

// Draws the layer through the view's ordering table, as a frame does.
inline void draw(Screen& s) {
  currentview = s.view;
  VIEW_setup(s.view);
  PRIM_resetarena();
  PRIM_resetcallbacks();
  PRIM_cleartable(s.view->table);
  OBJ_drawlayer(s.layer, s.view->table);
  PRIM_drawpasses(s.view->table);
  REND_flush();
}

}  // namespace fuzzscreen
