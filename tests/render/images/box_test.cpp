// Box objects: outline packets, marching-border phases and segments, the
// 640 x 480 frame offset.
#include "render/images/box.h"

#include "core/gameclock.h"
#include "tests/render/2d/prm_fixture.h"

namespace {
// One pixel in 16.16 fixed point. Packet coordinates, phases and segment ends carry 16 fraction
// bits, so pixel 11 is 11 * F and half a pixel is F / 2.
constexpr std::int32_t F = 0x10000;

// The first colour has only red and the second only blue, so one channel at a line's end tells
// which of the two it was given.
BoxSpec desc(std::uint32_t kind) {
  BoxSpec s{};
  s.kind = kind;
  s.colour1[0] = 200;
  s.colour2[2] = 100;
  s.x = 10;
  s.y = 20;
  s.w = 100;
  s.h = 50;
  s.speed = 2;
  s.ticks = 4;
  s.period = 8;
  s.depth = 3;
  return s;
}
}  // namespace

class Boxes : public PrmTest {
 protected:
  void TearDown() override {
    frameticks = 1;
    PrmTest::TearDown();
  }
  // Renders the box and runs what it queued on pass 3.
  std::vector<PktLine*> lines(DisplayObject* o) {
    fresh();
    BOX_render(o, table_);
    // BOX_render only queues a callback; the line packets exist once its routine has run, so the
    // queue is run by hand before packets() is read.
    for (DrawCallback* c = table_->passes[3].callbacks; c; c = c->next) c->routine(c->data);
    std::vector<PktLine*> out;
    for (PrimPacket* p : packets()) {
      EXPECT_EQ(p->ptype, 0);
      out.push_back(PRIM_as<PktLine>(p));
    }
    return out;
  }
};

TEST_F(Boxes, AnOutlineIsFourLinesShadedFromTheFirstColourInTheCentredFrame) {
  screenwidth = 800;
  screenheight = 600;
  BoxSpec s = desc(BOX_OUTLINE);
  DisplayObject* o = OBJ_create(layer_, 17, &s);
  const std::vector<PktLine*> l = lines(o);
  ASSERT_EQ(l.size(), 4u);
  // Corners come from x 10, y 20, w 100, h 50: right is 110, bottom 70. Centring 640 x 480 in 800
  // x 600 adds (800 - 640) / 2 = 80 across and (600 - 480) / 2 = 60 down.
  const int ends[4][4] = {{110, 20, 10, 20}, {10, 20, 10, 70}, {10, 70, 110, 70}, {110, 70, 110, 20}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i]->p[0].x, (ends[i][0] + 80) * F);
    EXPECT_EQ(l[i]->p[0].y, (ends[i][1] + 60) * F);
    EXPECT_EQ(l[i]->p[1].x, (ends[i][2] + 80) * F);
    EXPECT_EQ(l[i]->p[1].y, (ends[i][3] + 60) * F);
    EXPECT_EQ(l[i]->p[0].z, 0x02580000);
    EXPECT_EQ(l[i]->c[0].r, 200);
    EXPECT_EQ(l[i]->c[1].b, 100);
    EXPECT_EQ(l[i]->c[1].a, 255);
  }
  EXPECT_NE(table_->buckets[3]->pnext, nullptr) << "inserted at the box's depth";
  std::int16_t x = 0, y = 0;
  BOX_setposition(o, 1, 2);
  BOX_getposition(o, &x, &y);
  EXPECT_EQ(x + y, 3);
  BOX_setsize(o, 30, 40);
  BOX_getsize(o, &x, &y);
  EXPECT_EQ(x * y, 1200);
}

TEST_F(Boxes, KindTwoOrMoreDrawsNothingButLives) {
  BoxSpec s = desc(2);
  DisplayObject* o = OBJ_create(layer_, 17, &s);
  fresh();
  BOX_render(o, table_);
  EXPECT_EQ(table_->passes[3].callbacks, nullptr);
  EXPECT_NE(o->instance, nullptr);
}

TEST_F(Boxes, TheMarchingPhaseMovesBySpeedOverTicksAndWrapsAtThePeriod) {
  // The step is frame ticks * speed / ticks in fixed point: 1 * 2 / 4 gives half a pixel, and 3 *
  // 2 / 4 below gives one and a half.
  EXPECT_EQ(BOX_step(1, 2, 4), F / 2) << "half a pixel per frame";
  EXPECT_EQ(BOX_step(3, 2, 4), 3 * F / 2);
  EXPECT_EQ(BOX_step(1, 5, 0), 0) << "no ticks: the pattern stands";
  BoxObject box{desc(BOX_MARCHING), 0};
  box.desc.speed = 3;
  box.desc.ticks = 1;
  std::vector<int> phases;
  // With a period of 8 the phase may stand at 9 after a call; the period comes off in the next
  // one, 9 - 8 + 3 = 4.
  for (int i = 0; i < 6; i++) {
    BOX_advance(&box, 1);
    phases.push_back(box.phase / F);
  }
  // The period is taken off once the phase exceeds it (not when it equals).
  EXPECT_EQ(phases, (std::vector<int>{3, 6, 9, 4, 7, 10}));
  // Each call now moves 255 * 15 = 3825 pixels. Taking off a single 8 per call would let the phase
  // grow without end, so the bound is one period plus one step.
  box.desc.speed = 255;
  for (int i = 0; i < 100; i++) BOX_advance(&box, 15);
  EXPECT_LE(box.phase, (8 + 255 * 15) * F) << "a step longer than the period keeps the phase bounded";
}

TEST_F(Boxes, APatternedEdgeIsCutIntoPeriodsFromItsOffset) {
  auto px = [](const std::vector<BoxSegment>& s) {
    std::vector<std::pair<int, int>> out;
    for (const BoxSegment& g : s) out.push_back({g.start / F, g.end / F});
    return out;
  };
  using P = std::vector<std::pair<int, int>>;
  // Offset 3 puts the first cut at 3 and the rest 8 apart, the last piece ending at 20. Offset -3
  // first cuts at -3 + 8 = 5, offset 0 yields no empty leading piece, and period 0 leaves the edge
  // whole.
  EXPECT_EQ(px(BOX_marchsegments(0, 20 * F, 3 * F, 8)), (P{{0, 3}, {3, 11}, {11, 19}, {19, 20}}));
  EXPECT_EQ(px(BOX_marchsegments(0, 20 * F, -3 * F, 8)), (P{{0, 5}, {5, 13}, {13, 20}}));
  EXPECT_EQ(px(BOX_marchsegments(0, 20 * F, 0, 8)), (P{{0, 8}, {8, 16}, {16, 20}}));
  EXPECT_EQ(px(BOX_marchsegments(0, 20 * F, 5 * F, 0)), (P{{0, 20}}));
  EXPECT_TRUE(BOX_marchsegments(5 * F, 5 * F, 0, 8).empty());
  // Compared unconverted because px drops fractions: the cuts fall at 0.5 and 2.5, which makes
  // three pieces.
  const std::vector<BoxSegment> half = BOX_marchsegments(0, 4 * F, F / 2, 2);
  ASSERT_EQ(half.size(), 3u);
  EXPECT_EQ(half[1].start, F / 2);
}

TEST_F(Boxes, AMarchingBorderRunsItsColoursAroundTheRectangle) {
  BoxSpec s = desc(BOX_MARCHING);
  s.w = 16;
  s.h = 8;
  s.speed = 4;
  s.ticks = 1;
  DisplayObject* o = OBJ_create(layer_, 17, &s);
  frameticks = 1;
  const std::vector<PktLine*> l = lines(o);  // phase 4 after this frame
  ASSERT_FALSE(l.empty());
  // Top edge from (11, 21) to (26, 21): a first segment of 4, then periods.
  EXPECT_EQ(l[0]->p[0].x, 11 * F);
  EXPECT_EQ(l[0]->p[1].x, 15 * F);
  EXPECT_EQ(l[0]->p[0].y, 21 * F);
  EXPECT_EQ(l[0]->c[0].r, 200);
  EXPECT_EQ(l[1]->p[0].x, 15 * F);
  EXPECT_EQ(l[1]->p[1].x, 23 * F);
  // The bottom edge runs the other way round, colours reversed.
  bool bottom = false;
  // Bottom-edge pieces are found by both ends lying on y 29; the flag keeps the test from passing
  // when none is found.
  for (PktLine* p : l)
    if (p->p[0].y == 29 * F && p->p[1].y == 29 * F) {
      bottom = true;
      EXPECT_EQ(p->c[0].b, 100);
      EXPECT_EQ(p->c[1].r, 200);
    }
  EXPECT_TRUE(bottom);
}
