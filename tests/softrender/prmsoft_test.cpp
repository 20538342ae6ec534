// Software drawing of screen objects: a prm's list expanded into shapes and
// drawn with the software fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "softrender/prmsoft.h"
#include "softrender/rects.h"
#include "tests/softrender/raster_fixture.h"
#include "tests/support/tga.h"

namespace {

using PsBytes = std::vector<std::uint8_t>;

void ps_put16(PsBytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void ps_rect(PsBytes& b, int x0, int y0, int x1, int y1) {
  ps_put16(b, x0);
  ps_put16(b, y0);
  ps_put16(b, x1);
  ps_put16(b, y1);
}
// A package of one item per list: the offset table, then each bare list
// (four lead bytes, the commands, the end byte).
PsBytes ps_package(const std::vector<PsBytes>& lists) {
  PsBytes out;
  const std::uint32_t table = static_cast<std::uint32_t>(lists.size() * 8);
  std::uint32_t at = table;
  for (const PsBytes& l : lists) {
    const std::uint32_t size = static_cast<std::uint32_t>(l.size() + 5);
    for (int k = 0; k < 4; k++) out.push_back(static_cast<std::uint8_t>(at >> (8 * k)));
    for (int k = 0; k < 4; k++) out.push_back(static_cast<std::uint8_t>(size >> (8 * k)));
    at += size;
  }
  for (const PsBytes& l : lists) {
    out.insert(out.end(), {0, 0, 0, 0});
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0xFF);
  }
  return out;
}

class PrmSoft : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    for (int k = 0; k < 4; k++) savedregs_[k] = prmColourRegister(k);
    object_.classid = 1;
    object_.instance = &prm_;
    prm_.rec.flags = PRMF_VISIBLE;
    prm_.object = &object_;
  }
  void TearDown() override {
    prmSoftClear();
    prmUnloadPackages();
    for (int k = 0; k < 4; k++) prmSetColourRegister(k, savedregs_[k]);
    RasterTest::TearDown();
  }
  void use(const std::vector<PsBytes>& first, const std::vector<PsBytes>& second = {}) {
    first_ = ps_package(first);
    ASSERT_EQ(prmUsePackage(false, first_), 1);
    if (!second.empty()) {
      second_ = ps_package(second);
      ASSERT_EQ(prmUsePackage(true, second_), 1);
    }
  }
  void expand() {
    prmSoftClear();
    prmSoftExpand(&prm_, &prm_.rec, 0, 0);
  }
  DisplayObject object_{};
  PrmInstance prm_{};

 private:
  PsBytes first_, second_;
  std::uint32_t savedregs_[4] = {};
};

TEST_F(PrmSoft, ExpandsShapesAndColours) {
  PsBytes l;
  // Type 1: red then blue, a vertical blend.
  l.insert(l.end(), {1, 255, 0, 0, 0, 0, 255});
  ps_rect(l, 0, 0, 10, 10);
  // A text (inline, 2 letters) and a picture make no shape.
  l.insert(l.end(), {0x80, 10, 0, 20, 0, 2, 'H', 'I'});
  l.insert(l.end(), {15, 0, 0, 0, 0, 3});
  // Type 0 keeping colour 1 (bit 6): the blue... no: colour 1 is still red.
  l.push_back(0x40);
  ps_rect(l, 2, 2, 4, 4);
  // A four-point quad (type 26) with four colours.
  l.insert(l.end(), {26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  for (int v : {0, 0, 8, 0, 8, 8, 0, 8}) ps_put16(l, v);
  use({l});
  object_.x = 100;
  object_.y = 50;
  prm_.offsetx = 3;
  expand();
  ASSERT_EQ(prmSoftCount(), 3);
  const SwShape* a = prmSoftShape(0);
  EXPECT_EQ(a->colour[0][0], 255);
  EXPECT_EQ(a->colour[1][2], 255);
  EXPECT_EQ(a->point[0].x, 103);
  EXPECT_EQ(a->point[2].y, 60);
  const SwShape* b = prmSoftShape(1);
  EXPECT_EQ(b->colour[0][0], 255) << "bit 6 keeps the last colour 1";
  EXPECT_EQ(b->point[3].x, 105);
  EXPECT_EQ(b->point[3].y, 54);
  const SwShape* q = prmSoftShape(2);
  EXPECT_EQ(q->colour[3][2], 12);
  EXPECT_EQ(q->point[2].x, 111);
  // The colour left by this object carries into the next one.
  PsBytes keep;
  keep.push_back(0x40);
  ps_rect(keep, 0, 0, 1, 1);
  use({keep});
  expand();
  ASSERT_EQ(prmSoftCount(), 1);
  EXPECT_EQ(prmSoftShape(0)->colour[0][0], 1);
}

TEST_F(PrmSoft, SubPrimsAndBadLists) {
  PsBytes own;
  own.insert(own.end(), {12, 0, 0, 5, 0, 0, 0});  // sub-prim 0 (hidden)
  own.insert(own.end(), {12, 1, 0, 7, 0, 0, 0});  // sub-prim 1
  own.insert(own.end(), {0, 9, 9, 9});
  ps_rect(own, 0, 0, 2, 2);
  PsBytes sub;
  sub.insert(sub.end(), {0, 1, 1, 1});
  ps_rect(sub, 0, 0, 4, 4);
  use({own}, {sub, sub});
  SubPrim subs[2] = {};
  subs[0].item = PRM_SECOND | 0;
  subs[0].x = 5;
  subs[1].item = PRM_SECOND | 8;
  subs[1].flags = PRMF_VISIBLE;
  subs[1].x = 7;
  prm_.subprims = subs;
  prm_.subprimcount = 2;
  expand();
  ASSERT_EQ(prmSoftCount(), 2) << "the hidden sub-prim adds nothing but takes its turn";
  EXPECT_EQ(prmSoftShape(0)->point[0].x, 7);
  EXPECT_EQ(prmSoftShape(1)->colour[0][0], 9);
  prm_.subprims = nullptr;
  prm_.subprimcount = 0;
  // A command running past its list ends the walk (the package check
  // would refuse it, so the list is cut by hand in a checked item).
  const std::uint8_t truncated[] = {0, 1, 2, 3, 4, 0, 0, 0};
  EXPECT_EQ(prmCommandLength(truncated), 0u);
}

TEST_F(PrmSoft, ShapeListIsBounded) {
  PsBytes l;
  for (int i = 0; i < SWP_MAXSHAPES + 5; i++) {
    l.push_back(0x40);
    ps_rect(l, 0, 0, 1, 1);
  }
  use({l});
  std::string said;
  DebugSink old = DEBUG_setsink([&](std::string_view s) { said += std::string(s); });
  expand();
  DEBUG_setsink(old);
  EXPECT_EQ(prmSoftCount(), SWP_MAXSHAPES);
  EXPECT_NE(said.find("prmSoftExpand - more than 1000 shapes"), std::string::npos);
}

TEST_F(PrmSoft, DrawsFirstOnTopGolden16) {
  usescreen(false);
  PsBytes l;
  // Drawn last, on top: a flat white box.
  l.insert(l.end(), {0, 255, 255, 255});
  ps_rect(l, 20, 10, 40, 30);
  // A green-to-yellow shaded quad, left to right.
  l.insert(l.end(), {0x10 | 18, 0, 255, 0, 255, 255, 0});
  for (int v : {44, 4, 60, 8, 58, 40, 46, 36}) ps_put16(l, v);
  // A darkened band under them.
  l.insert(l.end(), {5, 0, 0, 0});
  ps_rect(l, 0, 20, 64, 28);
  // Red to blue, top to bottom.
  l.insert(l.end(), {1, 255, 0, 0, 0, 0, 255});
  ps_rect(l, 0, 0, 64, 48);
  use({l});
  srtest::Canvas cv(64, 48, 16);
  cv.bind();
  prmSoftDraw16(&object_);
  EXPECT_EQ(cv.at(30, 20), SRAST_packrgb16(255, 255, 255));
  EXPECT_EQ(cv.at(2, 0), SRAST_packrgb16(255, 0, 0)) << "red at the top";
  EXPECT_GT(cv.at(2, 46) & 0x1F, cv.at(2, 2) & 0x1F) << "bluer further down";
  std::vector<std::uint16_t> px;
  for (std::uint32_t p : cv.pixels(0, 0, 64, 48)) px.push_back(static_cast<std::uint16_t>(p));
  EXPECT_EQ(tgatest::check_golden("swprm_shapes16", tgatest::from_r5g6b5(px.data(), 64, 48, 64)), "");
}

}  // namespace
