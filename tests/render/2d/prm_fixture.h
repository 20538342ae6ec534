// Fixtures for the screen-package and screen-object tests: the game heap,
// the packet arena, an ordering table that stands for the current view's,
// the display objects with the picture and prm classes, the render front
// on the software device for tests whose pictures need textures, and
// packages written byte by byte from the format's table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/hardware.h"
#include "ui/pointer.h"
#include "platform/device3d/device3d.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/box.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/render/images/image_fixture.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace prmtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes w16(int v) { return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)}; }
inline Bytes w32(std::uint32_t v) { return cat({w16(static_cast<int>(v & 0xFFFF)), w16(static_cast<int>(v >> 16))}); }
inline Bytes rgb(int r, int g, int b) {
  return Bytes{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}
// Eight bytes of rectangle: x0, y0, x1, y1.
inline Bytes rect(int x0, int y0, int x1, int y1) { return cat({w16(x0), w16(y0), w16(x1), w16(y1)}); }
// A display list: four lead bytes, the commands, the end byte.
inline Bytes list(std::initializer_list<Bytes> commands) {
  Bytes out{2, 0, 0, 0};
  for (const Bytes& c : commands) out.insert(out.end(), c.begin(), c.end());
  out.push_back(0xFF);
  return out;
}
// An item with the "PCGP" header: marker table first, then the list.
struct Marker {
  int key, left, top, right, bottom;
};
inline Bytes headed(const Bytes& displaylist, std::initializer_list<Marker> markers) {
  const std::uint32_t markat = 12, listat = markat + 6 + 10 * static_cast<std::uint32_t>(markers.size());
  Bytes out = cat({Bytes{'P', 'C', 'G', 'P'}, w32(listat), w32(markat), Bytes{'M', 'B', 'O', 'X'},
                   w16(static_cast<int>(markers.size()))});
  for (const Marker& m : markers) out = cat({out, w16(m.key), w16(m.left), w16(m.top), w16(m.right), w16(m.bottom)});
  return cat({out, displaylist});
}
// A package: the offset table of {offset, size}, then the items.
inline Bytes package(const std::vector<Bytes>& items) {
  Bytes table, body;
  std::uint32_t at = static_cast<std::uint32_t>(items.size() * 8);
  for (const Bytes& i : items) {
    table = cat({table, w32(at), w32(static_cast<std::uint32_t>(i.size()))});
    at += static_cast<std::uint32_t>(i.size());
    body = cat({body, i});
  }
  return cat({table, body});
}
// A text command: alignment, source, slot, optional row, position, operand.
inline Bytes textcmd(int align, int source, int slot, int row, int x, int y, const Bytes& operand) {
  std::uint8_t c = static_cast<std::uint8_t>(0x80 | align << 5 | source << 2 | slot);
  Bytes out{};
  if (row >= 0) {
    c |= 0x10;
    out = Bytes{c, static_cast<std::uint8_t>(row)};
  } else {
    out = Bytes{c};
  }
  return cat({out, w16(x), w16(y), operand});
}
inline Bytes inlinetext(const std::string& s) {
  Bytes out{static_cast<std::uint8_t>(s.size())};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace prmtest

class PrmTest : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    ASSERT_EQ(PRIM_init(), 1);
    table_ = PRIM_createtable(64, 14);
    view_ = View{};
    view_.table = table_;
    currentview = &view_;
    config_ = frontendconfig;
    prmInstallClasses(&config_);
    BOX_installclass(&config_);
    HOLD_installclass(&config_);
    config_.rows[1].max = 40;
    ASSERT_EQ(OBJ_init(&config_), 1);
    prmResetAll();
    prmSetColourRegister(0, 0);
    prmSetColourRegister(1, 0);
    PTR_shutdown();
    layer_ = OBJ_createlayer(0, 0, nullptr);
    screenwidth = 640;
    screenheight = 480;
    FONT_resetslots();
    font_ = MKIMG_font(FontStyle{});
    // Row 1 of the font's colours in yellow, so that rows can be told apart.
    for (int i = 16; i < 32; i++) {
      font_[224 + 2 * i] = 0xFF;
      font_[225 + 2 * i] = 0x03;
    }
    fontslot_ = static_cast<std::int16_t>(FONT_loaddata(font_, 3));
    prmSetFonts(fontslot_, fontslot_, fontslot_, fontslot_);
  }
  void TearDown() override {
    // A test may have started the pointer; its states live in the heap.
    PTR_shutdown();
    OBJ_shutdown();
    prmUnloadPackages();
    prmResetAll();
    FONT_freeall();
    PRIM_destroytable(table_);
    PRIM_shutdown();
    if (display_) {
      REND_shutdown();
      D3D_shutdown();
      plat::dev3d::test_reset();
      appstatus = APP_STARTING;
      display_ = false;
    }
    currentview = nullptr;
    screenwidth = 640;
    screenheight = 480;
    GameHeapTest::TearDown();
  }

  // The render front on the software device, for tests whose pictures need
  // textures (the texture formats come from the device).
  void startdisplay() {
    plat::dev3d::test_reset();
    appstatus = APP_RUNNING;
    ASSERT_EQ(REND_init(1), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    display_ = true;
  }
  bool display_ = false;

  // Installs packages the test keeps.
  void use(prmtest::Bytes general, prmtest::Bytes second = {}) {
    prmUnloadPackages();
    general_ = std::move(general);
    second_ = std::move(second);
    if (!second_.empty()) {
      ASSERT_EQ(prmUsePackage(true, second_), 1);
    }
    ASSERT_EQ(prmUsePackage(false, general_), 1);
  }

  DisplayObject* make(std::uint16_t item, PrmText* local = nullptr, std::uint16_t depthbase = 5) {
    PrmCreate c{item, local, 0, depthbase};
    return OBJ_create(layer_, 1, &c);
  }

  // Draws a prm as its pass-3 callback does, into a fresh table.
  // The text pictures, queued on pass 2, are drawn too.
  void draw(DisplayObject* o) {
    fresh();
    prmDrawCallback(o);
    for (DrawCallback* c = table_->passes[2].callbacks; c; c = c->next) c->routine(c->data);
  }
  void fresh() {
    PRIM_destroytable(table_);
    PRIM_resetarena();
    table_ = PRIM_createtable(64, 14);
    view_.table = table_;
  }

  // The packets of the table, deepest bucket first, each bucket in the
  // order the packets were inserted.
  std::vector<PrimPacket*> packets() const {
    std::vector<PrimPacket*> out;
    for (std::int32_t b = static_cast<std::int32_t>(table_->bucketcount) - 1; b >= 0; b--) {
      std::vector<PrimPacket*> bucket;
      for (PrimPacket* p = table_->buckets[b]; p && p->pnext; p = p->pnext) bucket.push_back(p);
      out.insert(out.end(), bucket.rbegin(), bucket.rend());
    }
    return out;
  }
  std::vector<int> types() const {
    std::vector<int> t;
    for (PrimPacket* p : packets()) t.push_back(p->ptype);
    return t;
  }
  // The pictures of a prm's picture layer, oldest first.
  static std::vector<PictureObject*> pictures(DisplayObject* o) {
    std::vector<PictureObject*> out;
    PrmInstance* p = prmInstance(o);
    for (DisplayObject* q = p && p->picturelayer ? p->picturelayer->oldest : nullptr; q; q = q->next)
      out.push_back(static_cast<PictureObject*>(q->instance));
    return out;
  }

  DisplayConfig config_{};
  DisplayLayer* layer_ = nullptr;
  OrderingTable* table_ = nullptr;
  View view_{};
  prmtest::Bytes general_, second_;
  std::vector<std::uint8_t> font_;
  std::int16_t fontslot_ = -1;
};
