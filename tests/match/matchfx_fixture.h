// The 3D scene fixture with the match's small display classes installed:
// text labels (class 5) and edge pointers (class 4) in a fresh layer shown
// through the fixture's view, and a picture pack writer for the small
// match pictures (header {0, width, height, depth} from byte 4).
#pragma once

#include "core/gameclock.h"
#include "core/random.h"
#include "match/fieldmarks.h"
#include "match/label.h"
#include "match/particles.h"
#include "match/pointer.h"
#include "render/2d/prm.h"
#include "render/3d/matrix.h"
#include "tests/render/3d/scene_fixture.h"

namespace matchfx {

using Bytes = std::vector<std::uint8_t>;

// A picture: the 10-byte head, the pixels (all `fill`), then `colours`
// 16-bit colours (0x8000 | index).
inline Bytes picture(int width, int height, int bits, int colours, std::uint8_t fill = 1) {
  Bytes b(10, 0);
  scene3d::put16(b, 4, static_cast<std::uint16_t>(width));
  scene3d::put16(b, 6, static_cast<std::uint16_t>(height));
  scene3d::put16(b, 8, static_cast<std::uint16_t>(bits));
  const std::size_t row = (static_cast<std::size_t>(width) * bits + 7) / 8;
  b.insert(b.end(), row * height, fill);
  for (int i = 0; i < colours; i++) {
    b.push_back(static_cast<std::uint8_t>(i));
    b.push_back(0x80);
  }
  return b;
}

class MatchFxTest : public scene3d::Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    MAT_loadmathlib();  // render space is view space
    LABEL_installclass(&config_);
    POINTER_installclass(&config_);
    ASSERT_EQ(OBJ_init(&config_), 1);
    layer = OBJ_createlayer(0, 0, nullptr);
    VIEW_setlayer(view, layer);
    ownerobj = DisplayObject{};
    empty_ = view->table->buckets[0];  // the empty bucket's end packet
    prmInkColour = 0;
    gameclock = 0;
    SYS_scriptrandrange({});
  }
  void TearDown() override {
    LABEL_reset();
    GFX_anim2dexit();
    GFX_particleexit();
    FMARK_exit();
    SYS_scriptrandrange({});
    gameclock = 0;
    Scene3DTest::TearDown();
  }
  // The packets queued in a bucket, newest first.
  std::vector<const PrimPacket*> bucket(int n) {
    std::vector<const PrimPacket*> out;
    for (const PrimPacket* p = view->table->buckets[n]; p && p->ptype; p = p->pnext) out.push_back(p);
    return out;
  }
  void startframe() {
    currentview = view;
    VIEW_setup(view);
    PRIM_resetarena();
    PRIM_resetcallbacks();
    PRIM_cleartable(view->table);
    for (std::uint32_t i = 0; i < view->table->bucketcount; i++) view->table->buckets[i] = empty_;
    MAT_loadmathlib();  // render space is view space again
  }
  PrimPacket* empty_ = nullptr;
  DisplayObject ownerobj{};  // a point on the field that labels and pointers follow
  DisplayObject* owner = &ownerobj;
};

}  // namespace matchfx
