// The grid control: moving and scrolling by rows and columns, paging at
// both ends, the one-row margin, cursor placement and size changes. The
// cells are a plain text table; each cell callback writes its absolute row
// and column.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "tests/ui/ui_fixture.h"
#include "ui/grid.h"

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
