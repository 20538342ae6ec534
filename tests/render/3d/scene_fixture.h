// A fixture for the 3D objects: the file layers with a program folder for
// packs written by the tests, palettes, the render front on the Direct3D
// driver and the software device (640 x 480), the in-game display
// configuration with the 3D classes, and one full-screen camera view over
// one layer whose camera sits at the origin looking along +z (render space
// is then view space). The triangles the driver receives are recorded on
// their way to the device.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "render/3d/playermodel.h"
#include "platform/device3d/device3d.h"
#include "render/2d/sprite.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/3d/attach.h"
#include "render/3d/chain.h"
#include "render/3d/mathlib.h"
#include "render/3d/model.h"
#include "render/3d/quad.h"
#include "render/3d/weather.h"
#include "render/batch.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/support/files_fixture.h"
#include "tests/support/putbytes.h"
#include "tests/support/tga.h"

namespace scene3d {

inline std::vector<Vertex>& drawn() {
  static std::vector<Vertex> v;
  return v;
}
inline const RenderBackEnd*& realrow() {
  static const RenderBackEnd* r = nullptr;
  return r;
}
inline void tapdraw(Vertex* v, int n) {
  drawn().insert(drawn().end(), v, v + 3 * n);
  realrow()->drawtriangles(v, n);
}

class Scene3DTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    PIXF_initpalettes();
    MAT_unbind();
    frameflag = 1;
    frameticks = 1;
    renderertype = 3;
    appstatus = APP_RUNNING;
    plat::dev3d::test_reset();
    realrow() = REND_setbackendtable(1, nullptr);
    tap_ = *realrow();
    tap_.drawtriangles = tapdraw;
    REND_setbackendtable(1, &tap_);
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    config_ = ingameconfig;
    MODEL_installclass(&config_);
    QUAD_installclass(&config_);
    CHAIN_installclass(&config_);
    SPR_installclass(&config_);
    MDL_installclass(&config_);
    GRIDFX_installclass(&config_);
    ASSERT_EQ(OBJ_init(&config_), 1);
    view = VIEW_create(4, 11);
    VIEW_setorigin(view, 0, 0);
    VIEW_setsize(view, 640, 480);
    layer = OBJ_createlayer(0, 0, nullptr);
    VIEW_setlayer(view, layer);
    VIEW_setcamera(view, nullptr, nullptr);
    currentview = view;
    VIEW_setup(view);
    drawn().clear();
  }
  void TearDown() override {
    OBJ_shutdown();
    GRIDFX_reset();
    SPR_shutdown();
    SPR_freepalettes();
    ANIM_shutdown();
    ATT_shutdown();
    if (view) VIEW_destroy(view);
    VIEW_shutdown();
    REND_shutdown();
    D3D_shutdown();
    REND_setbackendtable(1, realrow());
    plat::dev3d::test_reset();
    appstatus = APP_STARTING;
    PACK_init(0);
    PIXF_freepalettes();
    MAT_unbind();
    drawn().clear();
    FilesTest::TearDown();
  }

  // Draws the layer through the view onto a black back buffer; returns the
  // top-left w x h pixels (1-5-5-5).
  tgatest::Image frame(int w = 640, int h = 480) {
    plat::dev3d::colour_fill(0);
    plat::dev3d::depth_fill(0xFFFFFFFFu);
    drawn().clear();
    currentview = view;
    VIEW_setup(view);
    PRIM_resetarena();
    PRIM_resetcallbacks();
    PRIM_cleartable(view->table);
    OBJ_drawlayer(layer, view->table);
    PRIM_drawpasses(view->table);
    REND_flush();
    plat::dev3d::SurfaceDesc s;
    tgatest::Image out;
    if (plat::dev3d::lock(plat::dev3d::Surf::Back, &s) != plat::dev3d::kOk) return out;
    out = tgatest::from_r5g6b5(static_cast<const std::uint16_t*>(s.pixels), w, h, s.pitch / 2);
    plat::dev3d::unlock(plat::dev3d::Surf::Back);
    return out;
  }

  // A pack of plain entries: an index of {offset, size, 0}, then the
  // entries, each at a 4-byte boundary.
  void putpack(const std::string& name, const std::vector<Bytes>& entries) {
    Bytes b;
    std::uint32_t offset = 12 * static_cast<std::uint32_t>(entries.size());
    std::vector<std::uint32_t> at;
    for (const Bytes& e : entries) {
      at.push_back(offset);
      offset += (static_cast<std::uint32_t>(e.size()) + 3) & ~3u;
    }
    for (std::size_t i = 0; i < entries.size(); i++) {
      le32(b, at[i]);
      le32(b, static_cast<std::uint32_t>(entries[i].size()));
      le32(b, 0);
    }
    for (const Bytes& e : entries) {
      b.insert(b.end(), e.begin(), e.end());
      while (b.size() % 4) b.push_back(0);
    }
    put(name, b);
  }

  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  DisplayConfig config_{};
  RenderBackEnd tap_{};
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};

using putbytes::put16;
using putbytes::put32;
using putbytes::putfloat;

}  // namespace scene3d
