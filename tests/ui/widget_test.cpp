// The widget builders: a grid's initial row, slides on the slide list by
// slide mode, and the standard events of a menu, a grid and a pair.
#include <gtest/gtest.h>

#include "core/seams/frontend_seam.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/widget.h"

namespace {

void rowcell(int, void* cell, std::uintptr_t, int) { static_cast<char*>(cell)[0] = 0; }
const GridCellRoutine kCells[1] = {rowcell};
const std::uint8_t kWidths[1] = {10};
const std::uint8_t kFirst[1] = {1};

}  // namespace

class WidgetTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    use(package({list({}), list({})}), package({list({})}));
    uitest::setupslots();
    CTL_init(20);
    WID_setlayer(layer_);
    WID_setorigin(0, 0);
    FESEAM_clearslides();
    text_[0] = 8;
    for (int i = 1; i <= 8; i++) text_[i] = 0;
  }
  void TearDown() override {
    CTL_shutdown();
    slotcount = 0;
    WID_setlayer(nullptr);
    FESEAM_clearslides();
    PrmTest::TearDown();
  }
  GridWidgetSpec gridspec(int initial, std::uint8_t slide = 0) {
    GridWidgetSpec g{};
    g.text = text_;
    g.frameid = 0;
    g.cursorid = 8;
    g.slide = slide;
    g.visiblerows = 5;
    g.totalrows = 8;
    g.visiblecolumns = 1;
    g.widths = kWidths;
    g.firstcells = kFirst;
    g.cellcallbacks = kCells;
    g.initialrow = static_cast<std::uint8_t>(initial);
    g.highlight = 1;
    g.headingcell = GRID_NOHEADINGS;
    return g;
  }
  PrmText text_[9];
};

TEST_F(WidgetTest, AGridStartsAtItsInitialRowAndKeepsTheWindowFull) {
  struct Case {
    int initial, top, cursor;
  };
  const Case cases[] = {{6, 3, 3}, {0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 1}, {7, 3, 4}};
  for (const Case& k : cases) {
    GridWidgetSpec spec = gridspec(k.initial);
    GridWidget w{};
    ASSERT_NE(WID_buildgrid(&spec, &w), nullptr);
    GridState* s = WID_gridstate(&w);
    EXPECT_EQ(s->toprow, k.top) << k.initial;
    EXPECT_EQ(s->cursorrow, k.cursor) << k.initial;
    EXPECT_EQ(s->flags2 & 0x03, 0x03);
    EXPECT_EQ(CTL_focused(), w.grid);
    WID_freegrid(&w);
    EXPECT_EQ(CTL_first(), nullptr);
  }
}

TEST_F(WidgetTest, SlideModesQueueTheirSlidesAndModeZeroNone) {
  GridWidgetSpec spec = gridspec(0, WID_NOSLIDE);
  GridWidget w{};
  WID_buildgrid(&spec, &w);
  EXPECT_EQ(FESEAM_slidecount(), 0);
  WID_gridevent(&w, EV_LEAVE);
  EXPECT_EQ(FESEAM_slidecount(), 0);
  WID_freegrid(&w);
  WID_setorigin(0, 40);
  spec = gridspec(0, WID_SLIDEY);
  WID_buildgrid(&spec, &w);
  ASSERT_EQ(FESEAM_slidecount(), 1);
  EXPECT_EQ(FESEAM_slide(0).object, w.frame);
  EXPECT_EQ(FESEAM_slide(0).kind, 3);
  EXPECT_EQ(FESEAM_slide(0).offset, 40);
  EXPECT_EQ(FESEAM_slide(0).speed, 10);
  EXPECT_EQ(w.frame->y, 50);
  WID_gridevent(&w, EV_LEAVE);
  ASSERT_EQ(FESEAM_slidecount(), 2);
  EXPECT_EQ(FESEAM_slide(1).kind, 2);
  EXPECT_EQ(FESEAM_slide(1).offset, 50);
  WID_freegrid(&w);
}

TEST_F(WidgetTest, GridEventsShowAndHideTheCursorAndPairsLeaveOnlyTheFirstActive) {
  GridWidgetSpec a = gridspec(0), b = gridspec(0);
  GridWidget wa{}, wb{};
  WID_buildgrid(&a, &wa);
  WID_buildgrid(&b, &wb);
  WID_gridevent(&wa, EV_SHOWN);
  EXPECT_TRUE(wa.cursor->flags & OBJF_VISIBLE);
  WID_gridevent(&wa, EV_ENTER);
  EXPECT_FALSE(wa.cursor->flags & OBJF_VISIBLE);
  WID_gridevent(&wa, EV_TAB);
  EXPECT_TRUE(wa.cursor->flags & OBJF_VISIBLE);
  WID_gridevent(&wb, EV_TAB);
  // 20 is left to the screen; 15 leaves the first grid active.
  WID_gridpairevent(&wa, &wb, EV_TAB);
  EXPECT_TRUE(wb.cursor->flags & OBJF_VISIBLE);
  WID_gridpairevent(&wa, &wb, EV_SHOWN);
  EXPECT_TRUE(wa.cursor->flags & OBJF_VISIBLE);
  EXPECT_FALSE(wb.cursor->flags & OBJF_VISIBLE);
  EXPECT_EQ(CTL_focused(), wa.grid);
  WID_gridpairevent(&wa, &wb, EV_ENTER);
  EXPECT_FALSE(wa.cursor->flags & OBJF_VISIBLE);
  WID_freegrid(&wb);
  WID_freegrid(&wa);
}
