// The grid control: moving and scrolling by rows and columns, paging at
// both ends, the one-row margin, cursor placement and size changes. The
// cells are a plain text table; each cell callback writes its absolute row
// and column. Then the pointer on a grid of a screen object written byte by
// byte: dragging cells, the scroll bar, the arrows and presses on cells.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/slider.h"

namespace {

int g_fills = 0;

void cell(int row, void* text, std::uintptr_t, int) {
  g_fills++;
  std::snprintf(static_cast<char*>(text), static_cast<std::size_t>(GRID_cellwidth()), "R%dC%d", row, GRID_drawcolumn());
}

void allcells(int row, int column, void* text, std::uintptr_t) {
  g_fills++;
  std::snprintf(static_cast<char*>(text), static_cast<std::size_t>(GRID_cellwidth()), "%d/%d", row, column);
}

void value(int row, void* v, std::uintptr_t, int) { *static_cast<std::int32_t*>(v) = 100 + row; }

int g_rowcalls = 0;
void rowcallback(DisplayObject*, int, std::uintptr_t) { g_rowcalls++; }

}  // namespace

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    uitest::setupslots();
    CTL_init(20);
    texts_[0] = 16;
    for (int i = 1; i <= 16; i++) texts_[i] = 0;
    g_fills = 0;
    g_rowcalls = 0;
  }
  void TearDown() override {
    CTL_shutdown();
    slotcount = 0;
    GMEM_shutdown();
  }

  // A grid of `rows` rows, 4 visible, and `columns` columns of which
  // `visible` show (the first `fixed` never scroll).
  Control* build(int rows, int columns = 2, int visible = 2, int fixed = 2, std::uint8_t flags = 0) {
    GRID_init(&s_, 4, visible, rows);
    s_.totalcolumns = static_cast<std::uint16_t>(columns);
    s_.fixedcolumns = static_cast<std::uint8_t>(fixed);
    s_.widths = widths_;
    s_.firstcells = firstcells_;
    s_.cellcallbacks = callbacks_;
    s_.celltexts = texts_;
    s_.rowcallback = rowcallback;
    s_.flags = flags;
    grid_ = CTL_create(CTL_GRID, &s_);
    g_fills = 0;
    g_rowcalls = 0;
    return grid_;
  }

  // One event for the grid; returns its result and, through *screen, what
  // the screen would receive.
  EventCode send(EventCode code, int* screen = nullptr) {
    CTL_ageevents();
    CTL_ageevents();
    CTL_pushevent(0, code, nullptr);
    const EventCode r = CTL_send(grid_, code);
    if (screen) *screen = CTL_firstevent()->code;
    return r;
  }

  std::string text(int cell) const {
    return texts_[cell] ? reinterpret_cast<const char*>(texts_[cell]) : "-";
  }
  // The window of column 0 (cells 1-4).
  std::vector<std::string> column0() const { return {text(1), text(2), text(3), text(4)}; }

  int absrow() const { return s_.toprow + s_.cursorrow; }

  HeapDesc heap_{};
  GridState s_{};
  Control* grid_ = nullptr;
  PrmText texts_[17];
  const std::uint8_t widths_[3] = {8, 8, 8};
  const std::uint8_t firstcells_[3] = {1, 5, 9};
  const GridCellRoutine callbacks_[5] = {cell, cell, cell, cell, cell};
  const GridCellRoutine valuecallbacks_[2] = {cell, value};
  const char* const headings_[5] = {"ZERO", "ONE", "TWO", "THREE", "FOUR"};
};

TEST_F(GridTest, DownAndUpMoveTheCursorThenScrollOneRowAtATime) {
  build(10);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "R2C0", "R3C0"}));
  struct Step {
    EventCode code;
    EventCode result;
    int top, cursor, fills;
  };
  const Step steps[] = {
      {EV_DOWN, EV_GRIDDOWN, 0, 1, 0}, {EV_DOWN, EV_GRIDDOWN, 0, 2, 0}, {EV_DOWN, EV_GRIDDOWN, 0, 3, 0},
      {EV_DOWN, EV_GRIDDOWN, 1, 3, 2}, {EV_DOWN, EV_GRIDDOWN, 2, 3, 2}, {EV_DOWN, EV_GRIDDOWN, 3, 3, 2},
      {EV_DOWN, EV_GRIDDOWN, 4, 3, 2}, {EV_DOWN, EV_GRIDDOWN, 5, 3, 2}, {EV_DOWN, EV_GRIDDOWN, 6, 3, 2},
      {EV_DOWN, EV_NONE, 6, 3, 0},     {EV_UP, EV_GRIDUP, 6, 2, 0},     {EV_UP, EV_GRIDUP, 6, 1, 0},
      {EV_UP, EV_GRIDUP, 6, 0, 0},     {EV_UP, EV_GRIDUP, 5, 0, 2},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(std::to_string(k.code) + " to " + std::to_string(k.top) + "/" + std::to_string(k.cursor));
    g_fills = 0;
    int screen = -1;
    EXPECT_EQ(send(k.code, &screen), k.result);
    EXPECT_EQ(screen, k.result == EV_NONE ? k.code : k.result);
    EXPECT_EQ(s_.toprow, k.top);
    EXPECT_EQ(s_.cursorrow, k.cursor);
    EXPECT_EQ(g_fills, k.fills);
  }
  EXPECT_EQ(column0(), (std::vector<std::string>{"R5C0", "R6C0", "R7C0", "R8C0"}));
  EXPECT_EQ(text(8), "R8C1");
  // From the top the cursor goes no further.
  while (absrow() > 0) send(EV_UP);
  EXPECT_EQ(send(EV_UP), EV_NONE);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "R2C0", "R3C0"}));
}

TEST_F(GridTest, AMarginRowScrollsBeforeTheEdgeExceptAtTheListsEnds) {
  build(10, 2, 2, 2, GRIDF_MARGIN);
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 10; i++) {
    send(EV_DOWN);
    seen.emplace_back(s_.toprow, s_.cursorrow);
  }
  const std::vector<std::pair<int, int>> down = {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2},
                                                 {4, 2}, {5, 2}, {6, 2}, {6, 3}, {6, 3}};
  EXPECT_EQ(seen, down);
  seen.clear();
  for (int i = 0; i < 10; i++) {
    send(EV_UP);
    seen.emplace_back(s_.toprow, s_.cursorrow);
  }
  const std::vector<std::pair<int, int>> up = {{6, 2}, {6, 1}, {5, 1}, {4, 1}, {3, 1},
                                               {2, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}};
  EXPECT_EQ(seen, up);
}

TEST_F(GridTest, PagingMovesByAWindowLessOneRowAndStopsAtBothEnds) {
  build(10);
  struct Step {
    EventCode code;
    int top, cursor;
  };
  const Step steps[] = {{EV_PAGEDOWN, 3, 3}, {EV_PAGEDOWN, 6, 3}, {EV_PAGEDOWN, 6, 3}, {EV_PAGEUP, 3, 3},
                        {EV_PAGEUP, 0, 3},   {EV_PAGEUP, 0, 0},   {EV_PAGEUP, 0, 0}};
  for (const Step& k : steps) {
    SCOPED_TRACE(std::to_string(k.code) + " to " + std::to_string(k.top) + "/" + std::to_string(k.cursor));
    g_fills = 0;
    int screen = -1;
    EXPECT_EQ(send(k.code, &screen), EV_NONE);
    EXPECT_EQ(screen, k.code);  // pages post nothing: the raw code reaches the screen
    EXPECT_EQ(s_.toprow, k.top);
    EXPECT_EQ(s_.cursorrow, k.cursor);
  }
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "R2C0", "R3C0"}));
  // A page that cannot move refills nothing.
  g_fills = 0;
  send(EV_PAGEUP);
  EXPECT_EQ(g_fills, 0);
  CTL_destroy(grid_);

  // A list shorter than the window only moves the cursor to its end.
  build(3);
  send(EV_PAGEDOWN);
  EXPECT_EQ(s_.toprow, 0);
  EXPECT_EQ(s_.cursorrow, 2);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "R2C0", "-"}));
  EXPECT_EQ(send(EV_DOWN), EV_NONE);
}

TEST_F(GridTest, ColumnsScrollPastTheFixedOnesAndTheCallbacksSeeAbsoluteColumns) {
  build(10, 5, 3, 1);
  s_.headings = headings_;
  s_.headingcell = 13;
  GRID_refresh(&s_);
  EXPECT_EQ(text(1), "R0C0");
  EXPECT_EQ(text(5), "R0C1");
  EXPECT_EQ(text(9), "R0C2");
  EXPECT_EQ(text(14), "ONE");
  struct Step {
    EventCode code;
    EventCode result;
    int first, cursor;
  };
  const Step steps[] = {{EV_RIGHT, EV_GRIDRIGHT, 0, 1}, {EV_RIGHT, EV_GRIDRIGHT, 0, 2}, {EV_RIGHT, EV_GRIDRIGHT, 1, 2},
                        {EV_RIGHT, EV_GRIDRIGHT, 2, 2}, {EV_RIGHT, EV_NONE, 2, 2},      {EV_LEFT, EV_GRIDLEFT, 2, 1},
                        {EV_LEFT, EV_GRIDLEFT, 1, 1},   {EV_LEFT, EV_GRIDLEFT, 0, 1},   {EV_LEFT, EV_NONE, 0, 1}};
  for (const Step& k : steps) {
    SCOPED_TRACE(std::to_string(k.code) + " to " + std::to_string(k.first) + "/" + std::to_string(k.cursor));
    EXPECT_EQ(send(k.code), k.result);
    EXPECT_EQ(s_.firstscrolled, k.first);
    EXPECT_EQ(s_.cursorcolumn, k.cursor);
    if (k.first == 2) {
      EXPECT_EQ(text(1), "R0C0");  // the fixed column stays
      EXPECT_EQ(text(5), "R0C3");
      EXPECT_EQ(text(9), "R0C4");
      EXPECT_EQ(text(14), "THREE");
    }
  }
  CTL_destroy(grid_);
  // Fixed columns that fill the window never move.
  build(10, 2, 2, 2);
  EXPECT_EQ(send(EV_RIGHT), EV_NONE);
  EXPECT_EQ(send(EV_LEFT), EV_NONE);
}

TEST_F(GridTest, SetCursorScrollsOnlyWhenTheCellLiesOutsideTheWindow) {
  build(10);
  struct Case {
    int row, top, cursor;
  };
  const Case cases[] = {{2, 0, 2}, {7, 6, 1}, {9, 6, 3}, {8, 6, 2}, {1, 1, 0}, {4, 1, 3}, {5, 5, 0}, {99, 6, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    GRID_setcursor(&s_, k.row, 0);
    EXPECT_EQ(s_.toprow, k.top);
    EXPECT_EQ(s_.cursorrow, k.cursor);
  }
  int view = -1, row = -1, column = -1;
  GRID_getcursor(&s_, &view, &row, &column);
  EXPECT_EQ(view, 3);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(column, 0);
}

TEST_F(GridTest, ShrinkingTheRowCountPullsTheWindowAndCursorIn) {
  build(10);
  GRID_setcursor(&s_, 9, 0);
  GRID_setsize(&s_, 7, -1);
  EXPECT_EQ(s_.toprow, 3);
  EXPECT_EQ(s_.cursorrow, 3);
  GRID_setsize(&s_, 2, -1);
  EXPECT_EQ(s_.toprow, 0);
  EXPECT_EQ(s_.cursorrow, 1);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "-", "-"}));
  GRID_setsize(&s_, 0, -1);
  EXPECT_EQ(s_.totalrows, 1);
  EXPECT_EQ(s_.cursorrow, 0);
  GRID_setsize(&s_, 20, -1);
  EXPECT_EQ(s_.totalrows, 20);
  EXPECT_EQ(s_.toprow, 0);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R0C0", "R1C0", "R2C0", "R3C0"}));
}

TEST_F(GridTest, OneCallbackCanFillEveryColumnAndValueColumnsHoldNumbers) {
  build(5, 2, 2, 2, GRIDF_ONECALLBACK);
  s_.allcells = allcells;
  GRID_refresh(&s_);
  EXPECT_EQ(text(1), "0/0");
  EXPECT_EQ(text(6), "1/1");
  CTL_destroy(grid_);
  // The grid forgot its cells when it went.
  EXPECT_EQ(text(1), "-");

  std::int32_t values[10] = {};
  const std::uint8_t widths[2] = {8, 0};
  s_ = GridState{};
  GRID_init(&s_, 4, 2, 6);
  s_.widths = widths;
  s_.firstcells = firstcells_;
  s_.cellcallbacks = valuecallbacks_;
  s_.celltexts = texts_;
  s_.cellvalues = values;
  s_.valuecount = 10;
  grid_ = CTL_create(CTL_GRID, &s_);
  EXPECT_EQ(values[5], 100);
  EXPECT_EQ(values[8], 103);
  for (int i = 0; i < 4; i++) send(EV_DOWN);
  EXPECT_EQ(s_.toprow, 1);
  EXPECT_EQ(values[5], 101);
  EXPECT_EQ(values[8], 104);
  EXPECT_EQ(text(4), "R4C0");
}

// ---- The pointer on a grid ---------------------------------------------------

namespace {

std::vector<std::string>* g_heard = nullptr;

void gridenter(void*) {}

// A drop routine: the row of the cell dragged and the element dropped on.
std::int32_t droppedon(std::int32_t, std::int32_t element, void* object) {
  const auto* d = static_cast<GridDrag*>(object);
  g_heard->push_back("row " + std::to_string(d->grabrow) + " on " + std::to_string(element) +
                     ((d->object.flags & 0x01) ? " grabbed" : ""));
  return 0;
}

// A drop back on the grid: the row the pointer is over.
std::int32_t reordered(std::int32_t, std::int32_t, void* object) {
  auto* d = static_cast<GridDrag*>(object);
  const std::uint32_t at = PTR_position();
  const int row = GRID_pointerrow(static_cast<std::int16_t>(at & 0xFFFF), static_cast<std::int16_t>(at >> 16), d);
  g_heard->push_back(std::to_string(d->grabrow) + " to " + std::to_string(row));
  return 0;
}

}  // namespace

// A grid whose text object (item 0) has a cell box of 4 rows of 10 pixels
// at (0, 0)-(100, 40), its up and down arrows (sub-objects 0 and 1) at
// (130, 0) and (130, 40), a vertical scroll bar: the track (8) at (110, 0)
// and the knob (9) created at its far end (110, 40), and a horizontal one
// from (0, 60) (10) to (60, 60) (11). Item 1 is a
// drop target with a box of its own. Parts are 6 x 6 pixels. The screen run
// gives the widget layer for the floating copies.
class GridPointerTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    const Bytes part = package({headed(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 6, 6)})}), {{5, 0, 0, 6, 6}})});
    const Bytes text = headed(list({cat({{12, 0, 8}, w16(110), w16(0)}), cat({{12, 0, 9}, w16(110), w16(40)}),
                                    cat({{12, 0, 0}, w16(130), w16(0)}), cat({{12, 0, 1}, w16(130), w16(40)}),
                                    cat({{12, 0, 10}, w16(0), w16(60)}), cat({{12, 0, 11}, w16(60), w16(60)})}),
                              {{7, 0, 0, 100, 40}});
    const Bytes target = headed(list({}), {{9, 0, 0, 50, 50}});
    use(package({text, target}), part);
    texts_[0] = 16;
    for (int i = 1; i <= 16; i++) texts_[i] = 0;
    widgets_ = OBJ_createlayer(0, 0, nullptr);
    uitest::setupslots();
    screen_ = ScreenDesc{gridenter, nullptr, nullptr, nullptr, "GRID", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
    ASSERT_NE(SCR_begin(nullptr, widgets_, &screen_, 0, 256, 20), nullptr);
    PTR_init();
    PTR_setflags(PTRS_VISIBLE, PTRS_DORMANT);
    gameclock = 1000;
    textobject_ = make(0, texts_);
    OBJ_show(textobject_);
    g_heard = &heard_;
  }
  void TearDown() override {
    SCR_end();
    PTR_shutdown();
    g_heard = nullptr;
    slotcount = 0;
    PrmTest::TearDown();
  }

  Control* build(int rows, std::uint8_t flags2 = 0, int columns = 1, int visible = 1, int fixed = 1) {
    GRID_init(&s_, 4, visible, rows);
    s_.totalcolumns = static_cast<std::uint16_t>(columns);
    s_.fixedcolumns = static_cast<std::uint8_t>(fixed);
    s_.widths = widths_;
    s_.firstcells = firstcells_;
    s_.cellcallbacks = callbacks_;
    s_.celltexts = prmInstance(textobject_)->localtext;
    s_.rowcallback = rowcallback;
    s_.textobject = textobject_;
    s_.objects[0] = textobject_;
    s_.flags2 = flags2;
    grid_ = CTL_create(CTL_GRID, &s_);
    return grid_;
  }

  // One hot-spot test with the pointer at (x, y) and the given buttons.
  void at(int x, int y, std::uint8_t buttons = 0) {
    PTR_setposition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    PTR_current->buttons = buttons;
    PTR_testhotspots();
  }
  // One code for the grid, from the queue as the manager gives it.
  void tell(EventCode code) {
    while (CTL_firstevent()) CTL_removeevent(CTL_firstevent());
    CTL_pushevent(0, code, nullptr);
    CTL_send(grid_, code);
    while (CTL_firstevent()) CTL_removeevent(CTL_firstevent());
  }
  // A press and release away from any double press.
  void click(int x, int y) {
    gameclock += 100;
    at(x, y, kPress1);
    at(x, y, PTRB_1CHANGED);
  }
  // Drags from one place to another with the real pointer.
  void drag(int x0, int y0, int x1, int y1) {
    gameclock += 100;
    at(x0, y0, kPress1);
    at(x1, y1, PTRB_1);
    at(x1, y1, PTRB_1CHANGED);
  }

  std::string text(int cell) const {
    const PrmText* t = prmInstance(textobject_)->localtext;
    return t[cell] ? reinterpret_cast<const char*>(t[cell]) : "-";
  }
  std::vector<std::string> column0() const { return {text(1), text(2), text(3), text(4)}; }
  int knoby() { return prmSubPrimFind(prmInstance(textobject_), 9)->y; }
  int widgets() const {
    int n = 0;
    for (const DisplayObject* o = widgets_->oldest; o; o = o->next) n++;
    return n;
  }

  static constexpr std::uint8_t kPress1 = PTRB_1 | PTRB_1CHANGED;

  ScreenDesc screen_{};
  DisplayLayer* widgets_ = nullptr;
  DisplayObject* textobject_ = nullptr;
  GridState s_{};
  Control* grid_ = nullptr;
  PrmText texts_[17];
  const std::uint8_t widths_[2] = {8, 8};
  const std::uint8_t firstcells_[2] = {1, 5};
  const GridCellRoutine callbacks_[5] = {cell, cell, cell, cell, cell};
  std::vector<std::string> heard_;
};

TEST_F(GridPointerTest, ACellIsDraggedOntoADropTargetAsAFloatingCopy) {
  build(10);
  GridDrag d{};
  GRID_initdrag(&d, &s_);
  GRID_settextcallback(grid_, &d, nullptr, PTRF_GRAB);
  DisplayObject* target = make(8);
  target->x = 300;
  OBJ_show(target);
  const HotSpotRoutines drop{&d.object, nullptr, nullptr, nullptr, nullptr, droppedon, PTRF_DROPTARGET, nullptr};
  ASSERT_TRUE(PTR_attach(prmInstance(target), -1, &drop));

  // The press on the third row moves the cursor there and grabs its cell.
  at(50, 25, kPress1);
  EXPECT_EQ(s_.cursorrow, 2);
  EXPECT_EQ(d.grabrow, 2);
  EXPECT_EQ(d.object.flags & 0x01, 0x01);
  EXPECT_EQ(PTR_captured(), 1);
  EXPECT_EQ(PTR_image(), 3);
  ASSERT_EQ(widgets(), 1);
  DisplayObject* copy = d.object.copy;
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->flags & OBJF_VISIBLE);  // until the pointer drags it
  const PrmText* shown = prmInstance(copy)->localtext;
  ASSERT_EQ(shown[0], 3u);
  EXPECT_EQ(shown[1], 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(shown[3]), "R2C0");

  // Dragged over the target with the button down: the copy follows the
  // pointer keeping the place where the cell was taken.
  at(310, 20, PTRB_1);
  EXPECT_TRUE(copy->flags & OBJF_VISIBLE);
  EXPECT_EQ(copy->x, 260);
  EXPECT_EQ(copy->y, -5);
  EXPECT_TRUE(heard_.empty());
  // Released: the target hears of the row, the copy is gone, the grab ends.
  at(310, 20, PTRB_1CHANGED);
  EXPECT_EQ(heard_, std::vector<std::string>{"row 2 on 9 grabbed"});
  EXPECT_EQ(widgets(), 0);
  EXPECT_EQ(d.object.copy, nullptr);
  EXPECT_EQ(d.copytext, nullptr);
  EXPECT_EQ(d.object.flags & 0x01, 0);
  EXPECT_EQ(PTR_captured(), 0);
  EXPECT_EQ(PTR_image(), 0);
}

TEST_F(GridPointerTest, ACellDroppedBackOnItsGridLearnsTheRowUnderThePointer) {
  build(10);
  GridDrag d{};
  GRID_initdrag(&d, &s_);
  GRID_settextcallback(grid_, &d, reordered, PTRF_GRAB | PTRF_DROPTARGET);
  drag(50, 5, 50, 35);
  GRID_setcursor(&s_, 9, 0);  // the window shows rows 6-9
  drag(50, 15, 50, 39);
  EXPECT_EQ(heard_, (std::vector<std::string>{"0 to 3", "7 to 9"}));
  EXPECT_EQ(widgets(), 0);
  // Dropped outside any target: nothing hears of it, the copy still goes.
  drag(50, 5, 600, 400);
  EXPECT_EQ(heard_.size(), 2u);
  EXPECT_EQ(widgets(), 0);
  EXPECT_EQ(PTR_captured(), 0);
}

TEST_F(GridPointerTest, PointerRowIsClampedToTheWindowAndTheRowCount) {
  build(10);
  textobject_->y = 100;
  GridDrag d{};
  GRID_initdrag(&d, &s_);
  struct Case {
    int x, y, top, total, row;
  };
  const Case cases[] = {
      {50, 100, 0, 10, 0}, {50, 109, 0, 10, 0}, {50, 110, 0, 10, 1}, {50, 139, 0, 10, 3},
      {50, 90, 0, 10, 0},   // above the box: the first window row
      {50, 500, 0, 10, 3},  // below it: the last
      {50, 125, 6, 10, 8},  // scrolled: absolute rows
      {50, 139, 0, 3, 2},   // a window row past the list: its last row
      {500, 115, 0, 10, 1}, // outside the box sideways: the first box still measures
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    s_.toprow = static_cast<std::uint16_t>(c.top);
    s_.totalrows = static_cast<std::uint16_t>(c.total);
    EXPECT_EQ(GRID_pointerrow(c.x, c.y, &d), c.row);
    EXPECT_EQ(d.row, c.row);
  }
  GridDrag none{};
  GRID_initdrag(&none, nullptr);
  EXPECT_EQ(GRID_pointerrow(50, 110, &none), -1);
  EXPECT_EQ(GRID_pointerrow(50, 110, nullptr), -1);
}

TEST_F(GridPointerTest, TheScrollBarSpansTheRowsBeyondTheWindow) {
  build(10);
  Slider* bar = s_.scrollbars[0];
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(s_.scrollbars[1], nullptr);  // no sub-objects 12 and 13
  struct Step {
    const char* what;
    int rows;      // a new row count, or -1
    int cursorto;  // a row for the cursor, or -1
    int maximum;
    bool disabled;
    int knob;
  };
  const Step steps[] = {
      {"ten rows at the top", -1, -1, 6, false, 0},
      {"at the end", -1, 9, 6, false, 40},
      {"back in the middle", -1, 3, 6, false, 20},
      {"four rows fill the window", 4, -1, 0, true, 0},
      {"three rows", 3, -1, 0, true, 0},
      {"twenty rows", 20, -1, 16, false, 0},
      {"at the end of twenty", -1, 19, 16, false, 40},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.what);
    if (k.rows >= 0) GRID_setsize(&s_, k.rows, -1);
    if (k.cursorto >= 0) GRID_setcursor(&s_, k.cursorto, 0);
    EXPECT_EQ(bar->maximum, k.maximum);
    EXPECT_EQ((bar->flags & SLIDERF_DISABLED) != 0, k.disabled);
    EXPECT_EQ(bar->step, 4);
    EXPECT_EQ(knoby(), k.knob);
  }
  // Paging moves the knob with the window.
  GRID_setcursor(&s_, 0, 0);
  tell(EV_PAGEDOWN);
  EXPECT_EQ(s_.toprow, 3);
  EXPECT_EQ(knoby(), 7);  // 3 of 16 along 40 pixels
}

TEST_F(GridPointerTest, TheBarMovedByThePointerScrollsTheWindow) {
  build(10);
  // The knob dragged 20 of the track's 40 pixels: half of the 6 rows.
  drag(112, 2, 112, 22);
  EXPECT_EQ(s_.toprow, 3);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R3C0", "R4C0", "R5C0", "R6C0"}));
  // Dragged past the end it stops on the last window.
  drag(112, 22, 112, 90);
  EXPECT_EQ(s_.toprow, 6);
  EXPECT_EQ(knoby(), 40);
  // A press on the track above the knob goes back a window of rows.
  click(112, 3);
  EXPECT_EQ(s_.toprow, 2);
  EXPECT_EQ(column0(), (std::vector<std::string>{"R2C0", "R3C0", "R4C0", "R5C0"}));
  // A grid that lost the focus keeps its bar still.
  s_.flags2 = GRIDF2_FOCUSCODES;
  tell(EV_BLUR);
  click(112, 3);
  drag(112, 15, 112, 35);
  EXPECT_EQ(s_.toprow, 2);
  // With nothing to scroll the knob does not move at all.
  tell(EV_FOCUS);
  GRID_setsize(&s_, 4, -1);
  drag(112, 2, 112, 30);
  EXPECT_EQ(s_.toprow, 0);
  EXPECT_EQ(knoby(), 0);
}

TEST_F(GridPointerTest, TheHorizontalBarScrollsTheColumnsPastTheFixedOnes) {
  build(10, 0, 5, 2, 1);
  Slider* bar = s_.scrollbars[2];
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum, 3);
  EXPECT_EQ(bar->step, 1);
  EXPECT_FALSE(bar->flags & SLIDERF_DISABLED);
  drag(2, 62, 45, 62);  // 43 of 60 pixels: two of three columns
  EXPECT_EQ(s_.firstscrolled, 2);
  EXPECT_EQ(text(1), "R0C0");
  EXPECT_EQ(text(5), "R0C3");
  drag(45, 62, 300, 62);
  EXPECT_EQ(s_.firstscrolled, 3);
  EXPECT_EQ(text(5), "R0C4");
  // Columns that all fit leave nothing to scroll.
  GRID_setsize(&s_, -1, 2);
  EXPECT_EQ(s_.firstscrolled, 0);
  EXPECT_EQ(bar->maximum, 0);
  EXPECT_TRUE(bar->flags & SLIDERF_DISABLED);
  EXPECT_EQ(prmSubPrimFind(prmInstance(textobject_), 11)->x, 0);
}

TEST_F(GridPointerTest, ArrowsMoveTheGridByTheFocusRules) {
  build(10, GRIDF2_BARSKEEP);
  GridState other{};
  GRID_init(&other, 4, 1, 10);
  Control* elsewhere = CTL_create(CTL_GRID, &other);

  // With the focus the arrow's code goes to the tail of the queue.
  CTL_setfocus(grid_);
  CTL_pushevent(0, EV_BACK, nullptr);
  click(132, 42);
  ASSERT_EQ(uitest::queuecodes(), (std::vector<int>{EV_BACK, EV_DOWN}));
  for (UiEvent* e = CTL_firstevent(); e;) {
    UiEvent* next = CTL_nextevent(e);
    if (e->code == EV_DOWN) {
      EXPECT_EQ(e->control, grid_);
    }
    CTL_removeevent(e);
    e = next;
  }
  // Another control has the focus: a grid that ignores the pointer but
  // keeps its bars scrolls at once, its cursor staying put.
  CTL_setfocus(elsewhere);
  grid_->flags |= CTLF_NOPOINTER;
  click(132, 42);
  EXPECT_EQ(s_.toprow, 1);
  EXPECT_EQ(s_.cursorrow, 0);
  EXPECT_EQ(s_.flags & GRIDF_ALWAYSSCROLL, 0);
  EXPECT_EQ(knoby(), 6);
  EXPECT_EQ(text(1), "R1C0");
  EXPECT_EQ(CTL_focused(), elsewhere);
  // Otherwise the grid takes the focus.
  grid_->flags = 0;
  click(132, 2);
  EXPECT_EQ(CTL_focused(), grid_);
  EXPECT_EQ(s_.toprow, 1);
  CTL_destroy(elsewhere);
}

TEST_F(GridPointerTest, PressesOnCellsMoveTheCursorAndADoublePressSelects) {
  build(3);
  GRID_setcursor(&s_, 0, 0);
  at(50, 15, kPress1);
  EXPECT_EQ(s_.cursorrow, 1);
  EXPECT_EQ(CTL_focused(), grid_);
  // Past the last row the cursor stays.
  gameclock += 100;
  at(50, 35, kPress1);
  EXPECT_EQ(s_.cursorrow, 1);
  // A double press on a row selects it, even on the row it already has.
  while (CTL_firstevent()) CTL_removeevent(CTL_firstevent());
  gameclock += 100;
  at(50, 5, kPress1);
  gameclock += 5;
  at(50, 5, kPress1);
  EXPECT_EQ(s_.cursorrow, 0);
  EXPECT_EQ(uitest::queuecodes(), std::vector<int>{EV_SELECT});
}

// A menu draws itself through an inner grid: moving its bar also makes the
// row under the cursor the menu's current row.
TEST_F(GridPointerTest, AMenusBarMakesTheRowUnderTheCursorCurrent) {
  const char* labels[10] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  ScreenItem items[10];
  for (int i = 0; i < 10; i++) items[i] = ScreenItem{labels[i], 0, 0, nullptr, nullptr};
  MenuSpec desc{MENUF_KEEPHOTSPOTS, 0, textobject_, 0, 1, 11, 4, 10, items, nullptr};
  Control* menu = CTL_create(CTL_MENU, &desc);
  ASSERT_NE(menu, nullptr);
  CTL_setfocus(menu);
  EXPECT_EQ(MENU_currentrow(menu), 0);
  drag(112, 2, 112, 22);
  const GridState* g = &static_cast<MenuState*>(menu->state)->grid;
  EXPECT_EQ(g->toprow, 3);
  EXPECT_EQ(MENU_currentrow(menu), 3);
  EXPECT_EQ(text(1), "D");
  drag(112, 22, 112, 90);
  EXPECT_EQ(MENU_currentrow(menu), 6);
  CTL_destroy(menu);
}
