// The widget builders: a grid's initial row, slides on the slide list by
// slide mode, and the standard events of a menu, a grid and a pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "render/2d/fetext.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/screen.h"
#include "ui/widget.h"

namespace {

// Writes only the terminator, so the tests that use it get empty cell texts and look at rows,
// flags and slides alone.
void rowcell(int, void* cell, std::uintptr_t, int) { static_cast<char*>(cell)[0] = 0; }
const GridCellRoutine kCells[1] = {rowcell};
const std::uint8_t kWidths[1] = {10};
// The column starts at text cell 1, because entry 0 of the text table holds the cell count. Window
// row r is therefore text_[1 + r].
const std::uint8_t kFirst[1] = {1};

}  // namespace

// Fixture for the widget builders. SetUp loads the packages, then starts the controls, the
// builders' layer and origin, and the slide list. A test builds a widget from a descriptor that
// borrows text_, sends it event codes, and reads the cursor's flags, the focus and the slide list
// to see what they did.
class WidgetTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // Item ids go up in steps of 8: the first package's two items are 0 and 8, the frame and
    // cursor ids that griddesc gives.
    use(package({list({}), list({})}), package({list({})}));
    uitest::setupslots();
    CTL_init(20);
    WID_setlayer(layer_);
    WID_setorigin(0, 0);
    FELIST_init();
    text_[0] = 8;
    for (int i = 1; i <= 8; i++) text_[i] = 0;
  }
  void TearDown() override {
    CTL_shutdown();
    // The slot count and the layer are globals, so they are reset here and not left for the next
    // test to find.
    slotcount = 0;
    WID_setlayer(nullptr);
    FELIST_free();
    PrmTest::TearDown();
  }
  // Runs the slide list until every slide has arrived; the frames taken.
  static int slideall() {
    // One tick a frame, set by hand, keeps the slides independent of real time.
    frameticks = 1;
    FELIST_start();
    int frames = 0;
    while (FELIST_run() && frames < 100) frames++;
    // The loop gives up at 100 frames, so a result of 100 means a slide never arrived. Callers
    // check for less than 100.
    return frames;
  }
  // The grid described here borrows text_ and the constant tables at the top, so it must not
  // outlive the fixture. The slide mode defaults to 0, which queues no slide.
  GridWidgetSpec griddesc(int initial, std::uint8_t slide = 0) {
    GridWidgetSpec g{};
    g.text = text_;
    g.frameid = 0;
    g.cursorid = 8;
    g.slide = slide;
    g.visiblerows = 5;
    // With 8 rows and 5 of them visible, the top row can be at most 3. The expected values of the
    // initial-row test rest on these two numbers.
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
  // The initial row becomes the top row, held to 8 - 5 = 3, and the cursor takes what is left
  // over. Row 2 gives top 2 and cursor 0; row 6 gives top 3 and cursor 3; row 7 gives top 3 and
  // cursor 4, the window's last row.
  const Case cases[] = {{6, 3, 3}, {0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 1}, {7, 3, 4}};
  for (const Case& k : cases) {
    GridWidgetSpec desc = griddesc(k.initial);
    GridWidget w{};
    ASSERT_NE(WID_buildgrid(&desc, &w), nullptr);
    GridState* s = WID_gridstate(&w);
    EXPECT_EQ(s->toprow, k.top) << k.initial;
    EXPECT_EQ(s->cursorrow, k.cursor) << k.initial;
    EXPECT_EQ(s->flags2 & 0x03, 0x03);
    EXPECT_EQ(CTL_focused(), w.grid);
    WID_freegrid(&w);
    // Freeing the grid must also take its control off the list, so that the next case starts with
    // none.
    EXPECT_EQ(CTL_first(), nullptr);
  }
}

TEST_F(WidgetTest, SlideModesQueueTheirSlidesAndModeZeroNone) {
  GridWidgetSpec desc = griddesc(0, WID_NOSLIDE);
  GridWidget w{};
  WID_buildgrid(&desc, &w);
  EXPECT_EQ(FELIST_count(), 0);
  WID_gridevent(&w, EV_LEAVE);
  EXPECT_EQ(FELIST_count(), 0);
  WID_freegrid(&w);
  // A frame slides in on y from 10 below its place, and out again, on
  // the slide list.
  WID_setorigin(0, 40);
  desc = griddesc(0, WID_SLIDEY);
  WID_buildgrid(&desc, &w);
  ASSERT_EQ(FELIST_count(), 1);
  // The origin's 40 plus the slide distance of 10. The frame already stands at the start of its
  // slide before the list has run.
  EXPECT_EQ(w.frame->y, 50);
  EXPECT_LT(slideall(), 100);
  EXPECT_EQ(w.frame->y, 40);
  EXPECT_EQ(w.frame->x, 0);
  // Leaving queues the way back, from 40 to 50.
  WID_gridevent(&w, EV_LEAVE);
  ASSERT_EQ(FELIST_count(), 1);
  EXPECT_LT(slideall(), 100);
  EXPECT_EQ(w.frame->y, 50);
  EXPECT_EQ(FELIST_count(), 0);
  WID_freegrid(&w);
}

TEST_F(WidgetTest, GridEventsShowAndHideTheCursorAndPairsLeaveOnlyTheFirstActive) {
  GridWidgetSpec a = griddesc(0), b = griddesc(0);
  GridWidget wa{}, wb{};
  WID_buildgrid(&a, &wa);
  WID_buildgrid(&b, &wb);
  WID_gridevent(&wa, EV_SHOWN);
  EXPECT_TRUE(wa.cursor->flags & OBJF_VISIBLE);
  WID_gridevent(&wa, EV_ENTER);
  EXPECT_FALSE(wa.cursor->flags & OBJF_VISIBLE);
  WID_gridevent(&wa, EV_TAB);
  EXPECT_TRUE(wa.cursor->flags & OBJF_VISIBLE);
  // Both cursors are now visible, so the pair events below can show that TAB leaves the second
  // alone and that EV_SHOWN hides it.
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

// ---- Menus, frame pieces and text fields over a frame written byte by byte

namespace {

// The callbacks are plain functions without access to the fixture, so they log through this
// pointer. It is set only between SetUp and TearDown of WidgetMenuTest; rowseen and cellzero use
// it unchecked and must not run outside that span.
std::vector<std::string>* g_calls = nullptr;

void rowseen(DisplayObject*, int row, std::uintptr_t) { g_calls->push_back("row " + std::to_string(row)); }
void cellzero(int row, void* cell, std::uintptr_t, int) {
  g_calls->push_back("cell " + std::to_string(row));
  // The limit of 10 equals kWidths[0], the column width given to the grid. Change the two
  // together.
  std::snprintf(static_cast<char*>(cell), 10, "R%d", row);
}
const GridCellRoutine kCellZero[1] = {cellzero};

// Item 16: a frame with label cells 1-4 (rows 30 px apart from y 120),
// sub-prim 21 (row 0's plate) and sub-prims 0-7 (frame pieces).
// Item 24: a cursor with the colour pieces 1, 2 and 3; item 32 only 2 and 3.
prmtest::Bytes frameitem() {
  using namespace prmtest;
  std::vector<Bytes> parts;
  // The last byte is the text index counted from 0, so index i is cell i + 1. Cell 1 lies at y
  // 120, cell 2 at 150 and cell 4 at 210.
  for (int i = 0; i < 4; i++) parts.push_back(textcmd(0, PRMSRC_LOCAL, 0, -1, 100, 120 + 30 * i, Bytes{static_cast<std::uint8_t>(i)}));
  parts.push_back(cat({Bytes{12, 0, 21}, w16(60), w16(90)}));
  // The pieces differ in x, 10 pixels apart, and in their number, by which the layout test finds
  // them.
  for (int r = 0; r < 8; r++) parts.push_back(cat({Bytes{12, 0, static_cast<std::uint8_t>(r)}, w16(10 * r), w16(0)}));
  Bytes out{2, 0, 0, 0};
  for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
  out.push_back(0xFF);
  return out;
}
// Builds a cursor from just the pieces named. They share the place 0, 0, so only their visible
// flags tell which one is showing, and a piece left out lets a test see what is chosen instead.
prmtest::Bytes cursoritem(std::initializer_list<int> refs) {
  using namespace prmtest;
  Bytes out{2, 0, 0, 0};
  for (int r : refs) {
    Bytes s = cat({Bytes{12, 0, static_cast<std::uint8_t>(r)}, w16(0), w16(0)});
    out.insert(out.end(), s.begin(), s.end());
  }
  out.push_back(0xFF);
  return out;
}

}  // namespace

class WidgetMenuTest : public WidgetTest {
 protected:
  // Starts from PrmTest::SetUp and not WidgetTest::SetUp, because this fixture loads a larger
  // package. The remaining steps repeat those of WidgetTest, so a change to one belongs in the
  // other too, while TearDown is shared.
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // The items are 0, 8, 16, 24 and 32. The first two are empty as in WidgetTest, so griddesc
    // works here unchanged.
    use(package({list({}), list({}), frameitem(), cursoritem({1, 2, 3}), cursoritem({2, 3})}), package({list({})}));
    uitest::setupslots();
    CTL_init(20);
    WID_setlayer(layer_);
    WID_setorigin(0, 0);
    FELIST_init();
    text_[0] = 8;
    for (int i = 1; i <= 8; i++) text_[i] = 0;
    for (int i = 0; i < 4; i++) items_[i] = ScreenItem{labels_[i], 0, 0, nullptr, nullptr};
    g_calls = &calls_;
  }
  void TearDown() override {
    g_calls = nullptr;
    WidgetTest::TearDown();
  }
  // The descriptor points into the fixture's items_ and text_. WID_buildmenu also records the
  // built widget in it, as desc.widget, so a test must keep the descriptor until the menu is
  // freed.
  MenuWidgetSpec menudesc(std::uint8_t slide, std::uint16_t cursor = 24) {
    MenuWidgetSpec m{};
    m.menu = MenuSpec{0, 0, nullptr, 0, 1, 0, 4, 4, items_, &items_[0]};
    m.text = text_;
    m.frameid = 16;
    m.cursorid = cursor;
    m.popupitem = 40;
    m.popupother = 48;
    m.slide = slide;
    return m;
  }
  bool shown(DisplayObject* o) { return o && (o->flags & OBJF_VISIBLE); }
  // A search that comes back with the instance's own record counts as not found. Without that
  // test, a missing piece would be reported with the visibility of the whole object.
  bool subshown(DisplayObject* o, int ref) {
    PrmInstance* p = prmInstance(o);
    PrmRecord* r = p ? prmSubPrimFind(p, ref) : nullptr;
    return r && r != &p->rec && (r->flags & PRMF_VISIBLE);
  }
  ScreenItem items_[4];
  const char* labels_[4] = {"ONE", "TWO", "THREE", "FOUR"};
  std::vector<std::string> calls_;
};

TEST_F(WidgetMenuTest, MenusBuildSlideByModeAndFreeEverything) {
  struct Case {
    std::uint8_t slide;
    int slides, kind, at;
  };
  // Mode 1 works on x, mode 2 on y; mode 0 queues nothing.
  const Case cases[] = {{WID_NOSLIDE, 0, -1, 0}, {WID_SLIDEX, 1, 1, 30}, {WID_SLIDEY, 1, 3, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.slide);
    // Each case starts with an empty slide list, since the counts below are exact.
    FELIST_init();
    WID_setorigin(20, 40);
    MenuWidgetSpec desc = menudesc(k.slide);
    Control* menu = WID_buildmenu(&desc);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(desc.widget.menu, menu);
    EXPECT_EQ(desc.menu.frame, desc.widget.frame);
    EXPECT_EQ(CTL_focused(), menu);
    EXPECT_FALSE(shown(desc.widget.cursor));
    // Reads the axis that the mode moves. Without a slide it would give y, but it is called only
    // when slides are expected.
    const auto at = [&] { return k.slide == WID_SLIDEX ? desc.widget.frame->x : desc.widget.frame->y; };
    ASSERT_EQ(FELIST_count(), k.slides);
    if (k.slides) {
      EXPECT_EQ(at(), k.at);
      EXPECT_LT(slideall(), 100);
      EXPECT_EQ(at(), k.at - 10) << "slid in to its place";
    }
    // Placing slides it out again (kind 0 or 2) and hides the cursor.
    WID_menuevent(&desc.widget, EV_SHOWN);
    EXPECT_TRUE(shown(desc.widget.cursor));
    WID_placemenu(&desc.widget);
    EXPECT_FALSE(shown(desc.widget.cursor));
    ASSERT_EQ(FELIST_count(), k.slides);
    if (k.slides) {
      EXPECT_LT(slideall(), 100);
      EXPECT_EQ(at(), k.at) << "slid out by 10";
    }
    WID_freemenu(&desc.widget);
    EXPECT_EQ(CTL_first(), nullptr);
    // Freeing clears the record's pointers as well, here seen on the cursor.
    EXPECT_EQ(desc.widget.cursor, nullptr);
  }
}

TEST_F(WidgetMenuTest, TheCursorGoesToTheRowPlateOrAboveTheRowText) {
  MenuWidgetSpec desc = menudesc(WID_NOSLIDE);
  MenuWidget record{};
  // This form fills a separate record, where WID_buildmenu uses the one inside the descriptor.
  ASSERT_NE(WID_buildmenu2(&desc, &record), nullptr);
  DisplayObject* frame = record.frame;
  // Row 0 has its plate (sub-prim 21 at 60, 90).
  EXPECT_EQ(record.cursor->x, frame->x + 60);
  EXPECT_EQ(record.cursor->y, frame->y + 90);
  // Row 1 has none: 28 pixels above its text once the texts are made.
  draw(frame);
  std::int32_t at[2];
  // Cell 2 is the label of row 1, as cells count from 1 and rows from 0.
  prmLStringGetPosition(frame, 2, at);
  MENU_selectitem(record.menu, &items_[1]);
  // Makes sure the selection really moved, so that the next check is not made on row 0's place.
  ASSERT_EQ(MENU_cursorrow(record.menu), 1);
  // The text's position includes the instance's y offset, while a cursor's y does not, so the
  // offset is taken off before the 28 pixels.
  EXPECT_EQ(record.cursor->y, at[1] - prmInstance(frame)->offsety - 28);
  WID_freemenu(&record);
}

TEST_F(WidgetMenuTest, MenuCodesShowAndHideTheCursorAndTheItem) {
  MenuWidgetSpec desc = menudesc(WID_SLIDEX);
  WID_buildmenu(&desc);
  MenuWidget* w = &desc.widget;
  // Drops the slide-in that building queued, so that the counts below see only what the events
  // add.
  FELIST_init();
  WID_menuevent(w, EV_SHOWN);
  EXPECT_TRUE(shown(w->cursor));
  WID_menuevent(w, EV_ENTER);
  EXPECT_FALSE(shown(w->cursor));
  EXPECT_EQ(FELIST_count(), 0);
  WID_menuevent(w, EV_TAB);
  EXPECT_TRUE(shown(w->cursor));
  WID_menuevent(w, EV_LEAVE);
  EXPECT_FALSE(shown(w->cursor));
  ASSERT_EQ(FELIST_count(), 1);
  // The slide-in was dropped, so the frame still stands at 10, where the slide out ends. Moving it
  // to 0, its settled place, gives the slide a distance to cover.
  w->frame->x = 0;
  EXPECT_LT(slideall(), 100);
  EXPECT_EQ(w->frame->x, 10) << "out along x, 10 past the origin";
  // Without a cursor sprite 20 does nothing.
  MenuWidgetSpec bare = menudesc(WID_NOSLIDE, 0);
  WID_buildmenu(&bare);
  // Cursor id 0 means no cursor, even though the package has an item 0.
  EXPECT_EQ(bare.widget.cursor, nullptr);
  WID_menuevent(&bare.widget, EV_TAB);
  WID_freemenu(&bare.widget);
  WID_freemenu(w);
}

TEST_F(WidgetMenuTest, RowHighlightShowsTheFirstColourPieceInTheItemsOrder) {
  MenuWidgetSpec desc = menudesc(WID_NOSLIDE);
  WID_buildmenu(&desc);
  DisplayObject* full = desc.widget.cursor;
  // Item 32 lacks piece 1, so it shows the fallback when the first choice is missing.
  DisplayObject* partial = WID_newsprite(nullptr, 32, 6);
  struct Case {
    std::uint8_t flags, flags2;
    int full, partial;  // the piece shown on each cursor
  };
  // ITEMF2_STYLE asks for piece 3 and wins over ITEMF_PLAIN, which asks for 2. With neither flag
  // the choice is piece 1, and the partial cursor falls back to 2.
  const Case cases[] = {{0, ITEMF2_STYLE, 3, 3}, {ITEMF_PLAIN, 0, 2, 2}, {0, 0, 1, 2}, {ITEMF_PLAIN, ITEMF2_STYLE, 3, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.flags) + "/" + std::to_string(k.flags2));
    ScreenItem item{"X", k.flags, k.flags2, nullptr, nullptr};
    WID_rowhighlight(desc.widget.menu, &item, 0, full);
    WID_rowhighlight(desc.widget.menu, &item, 0, partial);
    // The two cursors are kept from case to case, so this also checks that the piece shown before
    // has been hidden again.
    for (int ref = 1; ref <= 3; ref++) {
      EXPECT_EQ(subshown(full, ref), ref == k.full) << ref;
      // Piece 1 is checked on the full cursor only, because the partial one does not have it.
      if (ref > 1) {
        EXPECT_EQ(subshown(partial, ref), ref == k.partial) << ref;
      }
    }
  }
  WID_freesprite(partial);
  WID_freemenu(&desc.widget);
}

TEST_F(WidgetMenuTest, CombinationsLeaveOnlyTheFirstWidgetActiveOnShown) {
  MenuWidgetSpec m1 = menudesc(WID_NOSLIDE), m2 = menudesc(WID_NOSLIDE);
  GridWidgetSpec g1 = griddesc(0), g2 = griddesc(0);
  WID_buildmenu(&m1);
  WID_buildmenu(&m2);
  GridWidget a{}, b{};
  WID_buildgrid(&g1, &a);
  WID_buildgrid(&g2, &b);
  WID_gridevent(&a, EV_TAB);
  WID_gridevent(&b, EV_TAB);
  // The other widgets' cursors are switched on first; otherwise finding them hidden after EV_SHOWN
  // would prove nothing.
  WID_menuevent(&m2.widget, EV_TAB);
  WID_menugridevent(&m1.widget, &a, EV_SHOWN);
  EXPECT_TRUE(shown(m1.widget.cursor));
  EXPECT_FALSE(shown(a.cursor));
  EXPECT_EQ(CTL_focused(), m1.widget.menu);
  WID_gridevent(&a, EV_TAB);
  WID_tripleevent(&m1.widget, &a, &b, EV_SHOWN);
  EXPECT_TRUE(shown(m1.widget.cursor));
  EXPECT_FALSE(shown(a.cursor));
  EXPECT_FALSE(shown(b.cursor));
  EXPECT_EQ(CTL_focused(), m1.widget.menu);
  WID_menuevent(&m2.widget, EV_TAB);
  WID_gridevent(&a, EV_TAB);
  WID_quadevent(&m1.widget, &a, &m2.widget, EV_SHOWN);
  EXPECT_TRUE(shown(m1.widget.cursor));
  EXPECT_FALSE(shown(a.cursor));
  EXPECT_FALSE(shown(m2.widget.cursor));
  // TAB is left to the screen.
  WID_quadevent(&m1.widget, &a, &m2.widget, EV_TAB);
  // The second menu's cursor was hidden just above, so a TAB passed on to it would show here.
  EXPECT_FALSE(shown(m2.widget.cursor));
  // 13 slides nothing for unslid widgets but hides every cursor.
  WID_tripleevent(&m1.widget, &a, &b, EV_LEAVE);
  EXPECT_FALSE(shown(m1.widget.cursor));
  WID_freegrid(&b);
  WID_freegrid(&a);
  WID_freemenu(&m2.widget);
  WID_freemenu(&m1.widget);
}

TEST_F(WidgetMenuTest, GridShownCallsTheRowAndColumnZeroCallbacks) {
  GridWidgetSpec desc = griddesc(2);
  desc.frameid = 16;
  desc.rowcallback = rowseen;
  desc.cellcallbacks = kCellZero;
  GridWidget w{};
  WID_buildgrid(&desc, &w);
  // Building may already have called the callbacks; only the calls made by the event are to be
  // compared.
  calls_.clear();
  WID_gridevent(&w, EV_SHOWN);
  // Initial row 2 gives top row 2 and cursor row 0. The row callback gets the row within the
  // window, 0, and the cell callback the row of the whole table, 2 + 0 = 2. The row callback must
  // come first.
  EXPECT_EQ(calls_, (std::vector<std::string>{"row 0", "cell 2"}));
  GridState* s = WID_gridstate(&w);
  EXPECT_STREQ(reinterpret_cast<const char*>(text_[kFirst[0] + s->cursorrow]), "R2");
  WID_freegrid(&w);
}

TEST_F(WidgetMenuTest, FrameLayoutsNameTheFramePiecesThatRefillsMark) {
  struct Case {
    std::uint8_t layout;
    int first;  // first frame sub-prim, -1 none
  };
  // Layout 0 uses pieces 0-3, layout 1 pieces 4-7, and layout 2 has no frame pieces.
  for (const Case& k : {Case{0, 0}, Case{1, 4}, Case{2, -1}}) {
    SCOPED_TRACE(k.layout);
    GridWidgetSpec desc = griddesc(0);
    desc.frameid = 16;
    desc.framelayout = k.layout;
    GridWidget w{};
    WID_buildgrid(&desc, &w);
    GridState* s = WID_gridstate(&w);
    PrmInstance* p = prmInstance(w.frame);
    // The grid stores a piece's number plus 1, so that 0 can mean none. Layout 1 gives 5, 6, 7 and
    // 8.
    for (int i = 0; i < 4; i++) EXPECT_EQ(s->framesubprims[i], k.first < 0 ? 0 : k.first + i + 1);
    // Sets the built flag on the eight pieces by hand, so that a piece whose flag is gone after
    // the refresh is one the refresh marked.
    for (int ref = 0; ref < 8; ref++) prmSubPrimFind(p, ref)->flags |= PRMF_BUILT;
    GRID_refresh(s);
    for (int ref = 0; ref < 8; ref++) {
      const bool marked = k.first >= 0 && ref >= k.first && ref < k.first + 4;
      EXPECT_EQ((prmSubPrimFind(p, ref)->flags & PRMF_BUILT) == 0, marked) << ref;
    }
    WID_freegrid(&w);
  }
}

TEST_F(WidgetMenuTest, ACentredEntryEditsACellFromItsPlace) {
  // The cells hold texts, so drawing makes them pictures with a place.
  char name[16] = "ACE";
  // The four cells share one buffer, the same one the entry edits below.
  for (int i = 1; i <= 4; i++) text_[i] = reinterpret_cast<PrmText>(name);
  DisplayObject* frame = WID_newsprite(text_, 16, 7);
  draw(frame);
  // Where the cell's text was drawn (the edit control then takes the cell).
  std::int32_t at[2] = {-1, -1};
  prmLStringGetPosition(frame, 3, at);
  // The position starts as -1, so this stops the test if the cell was not drawn and has no place
  // to compare with.
  ASSERT_GT(at[0], 0);
  TextEntry e{};
  e.prm = frame;
  e.maxlength = 10;
  EXPECT_EQ(WID_centrepanel(&e, 9, name, 0), nullptr);  // no such cell
  // Cell 3 becomes entry 2, as entries count from 0. The last argument is the starting cursor
  // position.
  Control* c = WID_centrepanel(&e, 3, name, 1);
  ASSERT_NE(c, nullptr);
  auto* state = static_cast<TextEntry*>(c->state);
  EXPECT_EQ(state->entry, 2);
  // The entry works in the caller's buffer itself, so name must last as long as the control.
  EXPECT_EQ(state->edit, name);
  EXPECT_EQ(state->cursorpos, 1);
  EXPECT_EQ(state->left, at[0] - prmInstance(frame)->offsetx);
  // The control goes first, since it works on a cell of the frame.
  CTL_destroy(c);
  WID_freesprite(frame);
}
