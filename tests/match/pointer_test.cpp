// Edge pointers: the placement at the screen's edge, the picture cells and
// their mirroring, the shared picture's loading and the drawn quad.
#include "match/pointer.h"

#include <gtest/gtest.h>

#include "core/buildkind.h"
#include "core/files/pack.h"
#include "render/textures/texman.h"
#include "tests/match/matchfx_fixture.h"

namespace {

using namespace matchfx;

constexpr std::int32_t kFar = 500 << 16;

TEST(PointerPlacement, EdgesInsetsAndDirections) {
  // Offsets of 320 and 240 (stored doubled) give the bounds 0-640 and
  // 0-480; a 64-pixel picture insets by at most 16.
  PointerFrame f;
  f.offx = 320;
  f.offy = 240;
  f.picturewidth = 64;
  PointerFrame big = f;  // an 800 x 600 screen and view
  big.viewwidth = big.screenwidth = 800;
  big.viewheight = big.screenheight = 600;
  struct Case {
    const PointerFrame* frame;
    std::int32_t x, y, z;
    int direction;
    std::int32_t px, py;
  } cases[] = {
      {&f, 320, -40, kFar, 0, 320, 10},     // top: a quarter of the distance
      {&f, 320, -100, kFar, 0, 320, 16},    // at most a quarter of the picture
      {&f, 700, -100, kFar, 1, 633, 6},     // sides by an eighth, top and bottom by a sixteenth
      {&f, 700, 200, kFar, 2, 633, 200},
      {&f, 2000, 200, kFar, 2, 624, 200},
      {&f, 700, 600, kFar, 3, 633, 473},
      {&f, 320, 600, kFar, 4, 320, 473},
      {&f, -100, 600, kFar, 5, 12, 473},
      {&f, -100, 200, kFar, 6, 12, 200},
      {&f, -100, -100, kFar, 7, 12, 6},
      {&f, 320, 200, kFar, 8, 320, 200},    // on screen
      {&f, 100, 100, 99 << 16, 4, 320, 477}, // behind the camera: from below the bottom centre
      {&f, 100, 100, 100 << 16, 8, 100, 100},
      {&big, 900, 300, kFar, 2, 788, 300},  // (800 - 640) / 2 more each side
      {&big, 780, 300, kFar, 8, 780, 300},
  };
  for (const Case& c : cases) {
    const PointerPlace p = POINTER_place(c.x, c.y, c.z, *c.frame);
    EXPECT_EQ(p.direction, c.direction) << c.x << "," << c.y;
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
}

TEST(PointerPlacement, CellsOfTheDirections) {
  const PointerCell want[9] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false},
                               {3, true},  {2, true},  {1, true},  {-1, false}};
  for (int d = 0; d < 9; d++) {
    EXPECT_EQ(POINTER_cell(d).cell, want[d].cell) << d;
    EXPECT_EQ(POINTER_cell(d).mirrored, want[d].mirrored) << d;
  }
}

class Pointers : public MatchFxTest {
 protected:
  std::uint16_t openpack(const Bytes& entry) {
    putpack("ptr.dat", {Bytes{1}, entry});
    const std::uint16_t h = PACK_open("ptr.dat", 24);
    EXPECT_NE(h, PACK_NONE);
    return h;
  }
};

TEST_F(Pointers, ThePictureIsCheckedBeforeItIsRead) {
  struct Case {
    const char* what;
    Bytes entry;
    bool texture;
  } cases[] = {
      {"8 bits with its palette", picture(32, 48, 8, 256), true},
      {"16 bits", picture(32, 48, 16, 0), true},
      {"4 bits", picture(32, 48, 4, 16), false},
      {"palette cut short", picture(32, 48, 8, 255), false},
      {"no height", picture(32, 0, 16, 0), false},
      {"wider than a page", picture(300, 3, 16, 0), false},
      {"header only", Bytes(9, 0), false},
  };
  for (const Case& c : cases) {
    diagnostics.clear();
    const std::uint16_t h = openpack(c.entry);
    GFX_anim2dinit(h, 1);
    ASSERT_NE(GFX_pointerpicture(), nullptr);
    EXPECT_EQ(GFX_pointerpicture()->texture != nullptr, c.texture) << c.what;
    EXPECT_EQ(said("GFX_anim2dinit"), !c.texture) << c.what;
    if (c.texture) {
      EXPECT_EQ(GFX_pointerpicture()->width, 32);
    }
    GFX_anim2dexit();
    EXPECT_EQ(GFX_pointerpicture(), nullptr);
    PACK_close(h);
  }
}

TEST_F(Pointers, APlayerBehindTheCameraIsPointedAtFromTheBottomInHisColour) {
  const std::uint16_t h = openpack(picture(32, 48, 16, 0));
  GFX_anim2dinit(h, 1);
  DisplayObject* o = OBJ_create(layer, POINTER_CLASS, nullptr);
  ASSERT_NE(o, nullptr);
  std::uint8_t wanted = 0;
  GFX_strippicture(o, owner);
  GFX_stripsource(o, &wanted);
  GFX_strippos(o, 160, 120);
  GFX_stripcolour(o, 10, 20, 30);
  startframe();
  POINTER_draw(o);
  EXPECT_TRUE(bucket(POINTER_ORDER).empty()) << "the marker does not want a pointer";
  wanted = 1;
  POINTER_draw(o);  // the field lies in the camera's plane: depth 0
  const auto packets = bucket(POINTER_ORDER);
  ASSERT_EQ(packets.size(), 1u);
  const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(packets[0]);
  ASSERT_EQ(q->h.ptype, 20);
  EXPECT_EQ(GFX_pointerstate(o)->lastx, 320);
  EXPECT_EQ(GFX_pointerstate(o)->lasty, 477);
  const TexHandle* t = GFX_pointerpicture()->texture;
  // Cell 4 (down): (0, 32), 16 x 16, centred on the point; the corners run
  // around the cell, as the batch draws (0, 1, 2) and (3, 0, 2).
  const int corners[4][4] = {{-8, -8, 0, 32}, {8, -8, 16, 32}, {8, 8, 16, 48}, {-8, 8, 0, 48}};  // x, y, u, v
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(q->t[i].x, (320 + corners[i][0]) << 16) << i;
    EXPECT_EQ(q->t[i].y, (477 + corners[i][1]) << 16) << i;
    EXPECT_EQ(q->t[i].u, t->x + corners[i][2]) << i;
    EXPECT_EQ(q->t[i].v, t->y + corners[i][3]) << i;
  }
  for (const PrimColour& c : q->c) {
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.b, 30);
    EXPECT_EQ(c.a, 170);
  }
  PACK_close(h);
}

TEST_F(Pointers, MirroredCellsAndTheSoftwareProgramsScale) {
  const std::uint16_t h = openpack(picture(32, 48, 16, 0));
  GFX_anim2dinit(h, 1);
  DisplayObject* o = OBJ_create(layer, POINTER_CLASS, nullptr);
  ASSERT_NE(o, nullptr);
  std::uint8_t wanted = 1;
  GFX_strippicture(o, owner);
  GFX_stripsource(o, &wanted);
  GFX_strippos(o, 160, 120);  // the bounds at the screen's edges
  const TexHandle* t = GFX_pointerpicture()->texture;
  // The field 300 units in front of the camera.
  const auto draw = [&] {
    startframe();
    const std::int32_t at[3] = {0, 0, 300 << 16};
    MAT_translate(at);
    POINTER_draw(o);
  };
  // Far to the left: direction 6, cell 2 mirrored (its u runs backwards).
  owner->x = -2000 << 16;
  owner->y = 0;
  draw();
  auto packets = bucket(POINTER_ORDER);
  ASSERT_EQ(packets.size(), 1u);
  const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(packets[0]);
  const int us[4] = {16, 0, 0, 16};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(q->t[i].u, t->x + us[i]) << i;
    EXPECT_EQ(q->t[i].v, t->y + 16 + (i >= 2 ? 16 : 0)) << i;
  }
  EXPECT_LT(q->t[0].x, q->t[1].x) << "the quad itself is not mirrored";
  // On screen (nothing drawn) the last place is the projected point: the
  // software program's field is 4 world units a field unit, not 4.8.
  owner->x = 10 << 16;
  std::int32_t offset[2] = {};
  for (BuildKind kind : {BuildKind::Direct3D, BuildKind::Software}) {
    buildkind = kind;
    draw();
    EXPECT_TRUE(bucket(POINTER_ORDER).empty());
    offset[kind == BuildKind::Software] = GFX_pointerstate(o)->lastx - 320;
  }
  buildkind = BuildKind::Direct3D;
  ASSERT_GT(offset[0], 10);
  EXPECT_NEAR(offset[1] * 48.0 / 40.0, offset[0], 1.5);
  GFX_anim2dexit();
  PACK_close(h);
}

}  // namespace
