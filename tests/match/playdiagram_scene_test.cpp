// The match's diagrams as class-9 quads flat on the field.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "match/playdiagram.h"
#include "render/3d/matrix.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/fixedpoint.h"

namespace {

using namespace scene3d;

constexpr std::int32_t kFourPointEight = 0x4CCCC;

// Slot 0 runs a yard-and-a-half route step up the field (40 units) from
// the ball at (16, -32).
const std::vector<std::uint8_t> kPlay = {0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x8A, 10, 0, 0, 0x80, 0x80, 0x80,
                                         0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
bool source(int, DiagramInput& in) {
  in = DiagramInput{};
  in.play = kPlay;
  in.spotx = 16;
  in.spoty = -32;
  return true;
}

class DiagramQuads : public Scene3DTest {
 protected:
  void TearDown() override {
    PBOOK_diagramexit();
    PBOOK_setdiagramlayer(nullptr);
    PBOOK_setdiagramsource(nullptr);
    Scene3DTest::TearDown();
  }
};

TEST_F(DiagramQuads, SegmentsAreQuadsOnTheFieldInTheirColour) {
  PBOOK_setdiagramlayer(layer);
  PBOOK_setdiagramsource(source);
  PBOOK_diagraminit();
  PBOOK_showdiagram(1, -1);
  const DiagramRecord* r = PBOOK_diagram(0);  // team 0 is on offense
  ASSERT_NE(r, nullptr);
  ASSERT_EQ((*r)[0].count, 1);
  for (int s = 1; s < DIAG_SLOTS; s++) EXPECT_EQ((*r)[s].count, 0);
  auto* o = static_cast<DisplayObject*>((*r)[0].lines[0]);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->classid, 9);
  const auto* q = static_cast<const QuadInstance*>(o->instance);
  // Corners (19, -32), (13, -32), (19, 8), (13, 8): x across, y along the
  // field as world z, all on the ground.
  const std::int32_t xs[4] = {19, 13, 19, 13}, zs[4] = {-32, -32, 8, 8};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(q->corners[i][0], MAT_mul(xs[i] * kOne, kFourPointEight)) << i;
    EXPECT_EQ(q->corners[i][1], 0) << i;
    EXPECT_EQ(q->corners[i][2], MAT_mul(zs[i] * kOne, kFourPointEight)) << i;
  }
  EXPECT_EQ(q->red, 225);  // a quarterback's colour (position code 0)
  EXPECT_EQ(q->green, 0);
  EXPECT_EQ(q->hidden, 0u);
  EXPECT_EQ(q->depth, 6);
  PBOOK_hidediagram(1);
  EXPECT_EQ((*r)[0].count, 0);
}

}  // namespace
