/*
 * Shows a window of visible rows and columns over a larger table whose contents come from
 * callbacks. GridState holds the window's place (toprow, firstscrolled) and the cursor relative to
 * it; the absolute row is toprow plus cursorrow. Filling runs from the refresh through allocate
 * and fillall to the cell callbacks, which write into slots that the text table points at, and
 * paint then colours the result. Controller events, pointer presses and scroll bars change the
 * same state, then refill or repaint what moved. GRID_init sets defaults, GRID_create attaches the
 * state to a control and GRID_destroy detaches it; the caller keeps the state itself.
 */
#include "ui/grid.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "ui/pointer.h"
#include "ui/slider.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/edit.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

// Both are set by fillcell just before it asks for a cell, so that one callback shared by several
// columns can learn its column and width through GRID_drawcolumn and GRID_cellwidth. Outside a
// callback they hold the values of the last cell filled.
int drawcolumn = 0;
int cellwidth = 0;

GridState* stateof(Control* c) { return c ? static_cast<GridState*>(c->state) : nullptr; }

int rows(const GridState* s) { return s->visiblerows; }
// Fixed columns keep their number and the others shift with the scroll: with 1 fixed column and
// firstscrolled 3, window columns 0, 1, 2 show table columns 0, 4, 5.
int absolutecolumn(const GridState* s, int i) { return i < s->fixedcolumns ? i : i + s->firstscrolled; }
int widthof(const GridState* s, int i) { return s->widths ? s->widths[i] : 0; }
int firstcellof(const GridState* s, int i) { return s->firstcells ? s->firstcells[i] : 0; }

// Entry 0 of a text table is its count and the cells start at 1. The cap of 4096 limits how far
// textcell and forgetbuffer reach into a table.
std::uint32_t tablecount(const PrmText* table) { return table ? static_cast<std::uint32_t>(std::min<std::uintptr_t>(table[0], 4096)) : 0; }

// Whether cell `cell` is an entry of the text table (and of the text
// object's buffers when it is the object's own table).
bool textcell(const GridState* s, int cell) {
  if (!s->celltexts || cell < 1 || static_cast<std::uint32_t>(cell) > tablecount(s->celltexts)) return false;
  if (PrmInstance* p = prmInstance(s->textobject); p && p->localtext == s->celltexts)
    return p->localflags && static_cast<std::uint32_t>(cell) <= p->localcount;
  return true;
}

// The text object shows the grid's own table: its pictures follow the cells.
PrmInstance* ownprm(const GridState* s) {
  PrmInstance* p = prmInstance(s->textobject);
  return p && p->localtext == s->celltexts && p->localflags ? p : nullptr;
}

// Drops what the text object holds for a cell whose text has changed. Nothing is done when the
// object shows some other table, because its items are then not this grid's cells.
void released(const GridState* s, int cell) {
  if (ownprm(s)) prmItemRelease(s->textobject, static_cast<std::uint32_t>(cell));
}

// Offset of a column's first slot in the cell buffer, where the columns lie one after another.
// With 5 rows and widths 10 and 6, column 0 takes bytes 0-49 and column 1 starts at 50.
std::uint32_t columnbase(const GridState* s, int i) {
  std::uint32_t at = 0;
  for (int k = 0; k < i; k++) at += static_cast<std::uint32_t>(widthof(s, k)) * static_cast<std::uint32_t>(rows(s));
  return at;
}

// The slot map says which slot of the column a window row uses at present. Scrolling permutes this
// map instead of copying text, so a row's address has to be taken through it and not computed from
// j alone.
char* slotaddress(const GridState* s, int i, int j) {
  if (!s->cellbuffer || !s->slotmap) return nullptr;
  const int slot = s->slotmap[i * rows(s) + j];
  return s->cellbuffer + columnbase(s, i) + static_cast<std::uint32_t>(slot * widthof(s, i));
}

bool cursorshown(const GridState* s) { return s->cursorobject && (s->cursorobject->flags & OBJF_VISIBLE); }

void callrow(GridState* s) {
  if (s->rowcallback) s->rowcallback(s->cursorobject, s->cursorrow, s->argument);
}
void callcolumn(GridState* s) {
  if (s->columncallback) s->columncallback(s->cursorobject, s->cursorcolumn, s->argument);
}

// Fills one window cell. Width 0 marks a column of numbers, written to cellvalues; any other width
// is a text column with w bytes a slot. Rows or columns beyond the table are blanked without
// asking the callback, so callbacks see only existing rows and columns.
void fillcell(GridState* s, int i, int j) {
  const int a = absolutecolumn(s, i), r = s->toprow + j, cell = firstcellof(s, i) + j, w = widthof(s, i);
  const bool present = r < s->totalrows && a < s->totalcolumns;
  drawcolumn = a;
  cellwidth = w;
  auto call = [&](void* where, int offset) {
    // One callback for all cells gets row and column; the per-column callbacks are picked by
    // absolute column, so they follow the table column when the window scrolls sideways. Only they
    // receive the offset, which counts bytes from the start of the value array or of the cell
    // buffer.
    if (s->flags & GRIDF_ONECALLBACK) {
      if (s->allcells) s->allcells(r, a, where, s->argument);
    } else if (s->cellcallbacks && s->cellcallbacks[a]) {
      s->cellcallbacks[a](r, where, s->argument, offset);
    }
  };
  if (w == 0) {
    // Value cells count from 0, unlike the text cells, which start at 1.
    if (!s->cellvalues || cell < 0 || cell >= s->valuecount) return;
    std::int32_t* v = &s->cellvalues[cell];
    *v = 0;
    if (present) call(v, cell * 4);
    return;
  }
  if (!textcell(s, cell)) return;
  char* slot = slotaddress(s, i, j);
  if (!slot || !present) {
    s->celltexts[cell] = 0;
  } else {
    // An empty string first, so a callback that writes nothing leaves a blank cell and not the
    // slot's former text.
    slot[0] = 0;
    s->celltexts[cell] = reinterpret_cast<PrmText>(slot);
    call(slot, static_cast<int>(slot - s->cellbuffer));
    // Ends the text inside the slot whatever the callback left there: a width of 10 shows at most
    // 9 characters.
    slot[w - 1] = 0;
  }
  released(s, cell);
}

void fillrow(GridState* s, int j) {
  for (int i = 0; i < s->visiblecolumns; i++) fillcell(s, i, j);
}

void fillcolumn(GridState* s, int i) {
  for (int j = 0; j < rows(s); j++) fillcell(s, i, j);
}

// Headings exist for the scrolling columns only; the loop leaves the heading cells of fixed
// columns as they are. The cells point straight at the caller's strings, which therefore have to
// outlive their display.
void fillheadings(GridState* s) {
  if (s->headingcell == GRID_NOHEADINGS || !s->headings) return;
  for (int i = s->fixedcolumns; i < s->visiblecolumns; i++) {
    const int cell = s->headingcell + i, a = absolutecolumn(s, i);
    if (!textcell(s, cell)) continue;
    s->celltexts[cell] = a < s->totalcolumns ? reinterpret_cast<PrmText>(s->headings[a]) : 0;
    released(s, cell);
  }
}

void fillall(GridState* s) {
  for (int i = 0; i < s->visiblecolumns; i++) fillcolumn(s, i);
  fillheadings(s);
}

// A colour callback decides alone, with the colour in its low 8 bits and GRID_KEEPCOLOUR asking
// paint to leave the cell untouched. Without one the later tests override the earlier ones, so
// GRIDF_ALTERNATE wins over both highlights.
std::uint8_t colourof(GridState* s, int i, int j, bool* keep) {
  *keep = false;
  if (s->colourcallback) {
    const std::uint32_t c = s->colourcallback(s->argument, s->toprow + j, absolutecolumn(s, i));
    *keep = (c & GRID_KEEPCOLOUR) != 0;
    return static_cast<std::uint8_t>(c);
  }
  std::uint8_t c = s->normal;
  // With GRIDF2_LIGHTSHOWN the highlight depends on the cursor object being visible, which is why
  // callers show or hide that object before they paint.
  const bool light = !(s->flags2 & GRIDF2_LIGHTSHOWN) || cursorshown(s);
  if (light && (s->flags & GRIDF_COLUMNLIGHT) && i == s->cursorcolumn) c = s->highlight;
  if (light && (s->flags & GRIDF_ROWLIGHT) && j == s->cursorrow) c = s->highlight;
  if (s->flags & GRIDF_ALTERNATE) c = s->alternate;
  return c;
}

void paintcell(GridState* s, int cell, std::uint8_t colour) {
  if (ownprm(s) && textcell(s, cell)) prmItemSetMode(s->textobject, static_cast<std::uint32_t>(cell), colour);
}

// Recolours the whole window without asking for any text. One of the three flags has to be set,
// even for a grid with a colour callback, or nothing is painted.
void paint(GridState* s) {
  if (!(s->flags & (GRIDF_ALTERNATE | GRIDF_COLUMNLIGHT | GRIDF_ROWLIGHT))) return;
  for (int i = 0; i < s->visiblecolumns; i++) {
    if (widthof(s, i) == 0) continue;
    for (int j = 0; j < rows(s); j++) {
      bool keep = false;
      const std::uint8_t c = colourof(s, i, j, &keep);
      if (!keep) paintcell(s, firstcellof(s, i) + j, c);
    }
  }
}

// A new cell buffer: every text cell points at its own slot, a blank.
void allocate(GridState* s) {
  std::uint32_t bytes = 0;
  for (int i = 0; i < s->visiblecolumns; i++) bytes += static_cast<std::uint32_t>(widthof(s, i)) * rows(s);
  // The block holds the text bytes first and then one map byte a cell. With widths 10, 0 and 6 and
  // 5 rows that is 50 + 0 + 30 = 80 text bytes and 15 map bytes.
  const std::uint32_t mapbytes = static_cast<std::uint32_t>(s->visiblecolumns) * rows(s);
  char* old = s->cellbuffer;
  std::uint8_t* block = nullptr;
  if (bytes + mapbytes > 0) {
    block = static_cast<std::uint8_t*>(GMEM_heapalloc(bytes + mapbytes));
    if (!block) errorf("GRID_refresh - NO MEMORY FOR %u CELL BYTES\n", bytes);
  }
  s->cellbuffer = reinterpret_cast<char*>(block);
  s->slotmap = block ? block + bytes : nullptr;
  s->cellbytes = block ? bytes : 0;
  if (block) {
    for (int i = 0; i < s->visiblecolumns; i++) {
      const int w = widthof(s, i);
      for (int j = 0; j < rows(s); j++) {
        // Each column starts with row j in slot j; scrollrow changes that order later.
        s->slotmap[i * rows(s) + j] = static_cast<std::uint8_t>(j);
        if (w == 0) continue;
        char* slot = slotaddress(s, i, j);
        slot[0] = ' ';
        // A width of 1 has room for the terminator only, so the blank written above is replaced by
        // it.
        if (w > 1) slot[1] = 0;
        slot[w - 1] = 0;
        const int cell = firstcellof(s, i) + j;
        if (textcell(s, cell)) s->celltexts[cell] = reinterpret_cast<PrmText>(slot);
      }
    }
  }
  // The old block goes last, after the cells point at their new slots. When the allocation failed
  // they still point into the old one, so a caller has to run fillall next: it finds no slots and
  // sets those cells to 0.
  if (old) GMEM_free(0, old);
}

// Cells that still point into the buffer forget it before it goes.
void forgetbuffer(GridState* s) {
  if (!s->cellbuffer || !s->celltexts) return;
  // Only pointers within the buffer are cleared; headings and other texts the caller put into the
  // table stay.
  const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(s->cellbuffer), hi = lo + s->cellbytes;
  const std::uint32_t n = tablecount(s->celltexts);
  for (std::uint32_t c = 1; c <= n; c++)
    if (s->celltexts[c] >= lo && s->celltexts[c] < hi) s->celltexts[c] = 0;
}

void updatebars(GridState* s) {
  for (Slider* b : s->scrollbars)
    if (b) SLIDER_update(b);
}

// The window moved by one row (+1 down, -1 up): each column's cells pass
// their texts and pictures on by one place and only the row that came into
// view is filled.
void scrollrow(GridState* s, int dir) {
  // Example with 3 rows, scrolling down: a map of 0, 1, 2 becomes 1, 2, 0. The two remaining rows
  // keep their text in place, and the new bottom row is written into slot 0, which the row that
  // left no longer needs.
  const int n = rows(s);
  for (int i = 0; i < s->visiblecolumns; i++) {
    const int f = firstcellof(s, i), w = widthof(s, i);
    const int newrow = dir > 0 ? n - 1 : 0;
    if (w == 0) {
      if (s->cellvalues && f >= 0 && f + n <= s->valuecount) {
        std::int32_t* v = s->cellvalues + f;
        if (dir > 0)
          std::memmove(v, v + 1, static_cast<std::size_t>(n - 1) * sizeof *v);
        else
          std::memmove(v + 1, v, static_cast<std::size_t>(n - 1) * sizeof *v);
      }
      // The shift leaves the entering row's old number standing, so it is asked for again.
      fillcell(s, i, newrow);
      continue;
    }
    // Without a map, or when the column's first or last cell is not in the text table, nothing can
    // be passed on and the whole column is asked for again.
    if (!s->slotmap || !textcell(s, f) || !textcell(s, f + n - 1)) {
      fillcolumn(s, i);
      continue;
    }
    std::uint8_t* map = s->slotmap + i * n;
    PrmInstance* p = ownprm(s);
    if (dir > 0) {
      const std::uint8_t gone = map[0];
      // The row leaving the window is released before its neighbour is moved onto its place.
      if (p) prmItemRelease(s->textobject, static_cast<std::uint32_t>(f));
      // Runs from the top down, so each cell is read before it is overwritten. The other direction
      // below runs from the bottom up for the same reason.
      for (int j = 0; j < n - 1; j++) {
        map[j] = map[j + 1];
        if (p)
          prmLStringMove(s->textobject, static_cast<std::uint32_t>(f + j + 1), static_cast<std::uint32_t>(f + j));
        else
          s->celltexts[f + j] = s->celltexts[f + j + 1];
      }
      // The freed slot goes to the entering row. Were it not handed on, two rows would share one
      // slot and the fill below would overwrite a text still on show.
      map[n - 1] = gone;
    } else {
      const std::uint8_t gone = map[n - 1];
      if (p) prmItemRelease(s->textobject, static_cast<std::uint32_t>(f + n - 1));
      for (int j = n - 1; j > 0; j--) {
        map[j] = map[j - 1];
        if (p)
          prmLStringMove(s->textobject, static_cast<std::uint32_t>(f + j - 1), static_cast<std::uint32_t>(f + j));
        else
          s->celltexts[f + j] = s->celltexts[f + j - 1];
      }
      map[0] = gone;
    }
    fillcell(s, i, newrow);
  }
}

// Moves the cursor inside the window while it can, else the window. GRIDF_MARGIN keeps one row in
// view above the cursor until the top is reached: at toprow 5 and cursorrow 1 the window goes to 4
// and the cursor row stays, while at toprow 0 the cursor goes to row 0. EV_NONE means nothing
// moved.
EventCode moveup(GridState* s) {
  const bool margin = s->cursorrow == 0 ||
                      ((s->flags & GRIDF_MARGIN) && s->cursorrow == 1 && s->toprow + s->cursorrow != 1);
  if (margin || (s->flags & GRIDF_ALWAYSSCROLL)) {
    if (s->toprow == 0) return EV_NONE;
    s->toprow--;
    callrow(s);
    scrollrow(s, -1);
  } else {
    s->cursorrow--;
    callrow(s);
  }
  return EV_GRIDUP;
}

// Mirrors moveup. With 10 rows, 4 visible and GRIDF_MARGIN, a cursor on window row 2 at toprow 3
// scrolls to toprow 4; at toprow 6 no more rows follow, so the cursor itself goes on to window row
// 3.
EventCode movedown(GridState* s) {
  const int last = rows(s) - 1;
  const bool more = s->toprow + rows(s) < s->totalrows;
  const bool margin = s->cursorrow >= last || ((s->flags & GRIDF_MARGIN) && s->cursorrow == last - 1 && more);
  if (margin || (s->flags & GRIDF_ALWAYSSCROLL)) {
    if (!more) return EV_NONE;
    s->toprow++;
    callrow(s);
    scrollrow(s, +1);
  } else {
    // Stops at the last existing row when the table is shorter than the window, such as 2 rows in
    // a window of 4.
    if (s->toprow + s->cursorrow + 1 >= s->totalrows) return EV_NONE;
    s->cursorrow++;
    callrow(s);
  }
  return EV_GRIDDOWN;
}

// Refills every scrolling column completely. Widths and first cells belong to window positions and
// callbacks to table columns, so a column that scrolls takes on the width of the place it arrives
// at.
void scrolledcolumns(GridState* s) {
  for (int i = s->fixedcolumns; i < s->visiblecolumns; i++) fillcolumn(s, i);
  fillheadings(s);
}

EventCode moveleft(GridState* s) {
  // GRID_init makes all columns fixed, so left and right do nothing until the caller sets fewer
  // fixed columns than visible ones.
  if (s->fixedcolumns >= s->visiblecolumns) return EV_NONE;
  // The cursor stops at the first scrolling column and from there on the window moves.
  // GRIDF_COLUMNSCROLL moves the window each time and leaves the cursor column where it is.
  if (!(s->flags & GRIDF_COLUMNSCROLL) && s->cursorcolumn > s->fixedcolumns) {
    s->cursorcolumn--;
  } else {
    if (s->firstscrolled == 0) return EV_NONE;
    s->firstscrolled--;
    scrolledcolumns(s);
  }
  callcolumn(s);
  return EV_GRIDLEFT;
}

EventCode moveright(GridState* s) {
  if (s->fixedcolumns >= s->visiblecolumns) return EV_NONE;
  const int abscursor = absolutecolumn(s, s->cursorcolumn);
  if (!(s->flags & GRIDF_COLUMNSCROLL) && s->cursorcolumn < s->visiblecolumns - 1 && abscursor + 1 < s->totalcolumns) {
    s->cursorcolumn++;
  } else {
    // The last window position has the table's last column at the right edge, the same limit that
    // barrange gives the horizontal bars.
    if (s->firstscrolled + s->visiblecolumns >= s->totalcolumns) return EV_NONE;
    s->firstscrolled++;
    scrolledcolumns(s);
  }
  callcolumn(s);
  return EV_GRIDRIGHT;
}

// Steps one row less than the window, so the former top row stays in view at the bottom. With 5
// rows, toprow 6 goes to 2 with the cursor row kept, and the next page stops at toprow 0 with the
// cursor on row 0. False means there was nothing to move.
bool pageup(GridState* s) {
  const int step = rows(s) > 1 ? rows(s) - 1 : 1;
  const int top = s->toprow - step;
  if (top < 0) {
    if (s->toprow == 0 && s->cursorrow == 0) return false;
    s->toprow = 0;
    s->cursorrow = 0;
  } else {
    s->toprow = static_cast<std::uint16_t>(top);
  }
  return true;
}

// Puts the cursor on the window's last row. With 20 rows and 5 visible, toprow 14 would go to 18
// but is held at 15, which leaves no empty rows at the end. A table that fits the window keeps
// toprow 0 and only the cursor moves, to the last row.
bool pagedown(GridState* s) {
  const int n = rows(s), total = s->totalrows;
  if (total <= n) {
    if (s->toprow == 0 && s->cursorrow == total - 1) return false;
    s->toprow = 0;
    s->cursorrow = static_cast<std::uint8_t>(total - 1);
    return true;
  }
  const int top = s->toprow + (n > 1 ? n - 1 : 1);
  if (s->cursorrow == n - 1 && top >= total - 1) return false;
  s->toprow = static_cast<std::uint16_t>(std::min(top, total - n));
  s->cursorrow = static_cast<std::uint8_t>(n - 1);
  return true;
}

// On focus the cursor object is shown before the refresh, since the highlight can depend on its
// visibility. Reading the cursor and setting it again brings it back into range if the table
// changed meanwhile. On blur the bars stop taking the pointer, unless GRIDF2_BARSKEEP is set, and
// the cursor row goes back to the normal colour.
void focuscodes(GridState* s, EventCode code) {
  if (code == EV_FOCUS) {
    for (Slider* b : s->scrollbars)
      if (b) b->flags = static_cast<std::uint16_t>(b->flags & ~SLIDERF_NOPOINTER);
    if (s->cursorobject) OBJ_show(s->cursorobject);
    int row = 0, column = 0;
    GRID_getcursor(s, nullptr, &row, &column);
    GRID_setcursor(s, row, column);
    GRID_refresh(s);
  } else {
    if (!(s->flags2 & GRIDF2_BARSKEEP))
      for (Slider* b : s->scrollbars)
        if (b) b->flags |= SLIDERF_NOPOINTER;
    GRID_paintcursorrow(s);
  }
}

// ---- Pointer routines ------------------------------------------------------

Control* ownerof(Control* grid) {
  GridState* s = stateof(grid);
  return s ? s->owner : nullptr;
}

std::int32_t arrowenter(std::int32_t, std::int32_t, void*) {
  PTR_setimage(1);
  return 0;
}
std::int32_t arrowleave(std::int32_t, std::int32_t, void*) {
  PTR_setimage(0);
  return 0;
}

// Hands the focus to the grid (or the menu that owns it) when it may take
// it; a text entry that had the focus gets a select first.
void takefocus(Control* target) {
  Control* focused = CTL_focused();
  if (focused == target || !CTL_canfocus(target)) return;
  if (focused && focused->type == CTL_EDIT) CTL_pushevent(0, EV_SELECT, focused);
  CTL_setfocus(target);
}

std::int32_t arrowpress(std::int32_t subobject, std::int32_t, void* user) {
  auto* grid = static_cast<Control*>(user);
  GridState* s = stateof(grid);
  if (!s || !CTL_islisted(grid)) return 1;
  static const EventCode kDirections[4] = {EV_UP, EV_DOWN, EV_LEFT, EV_RIGHT};
  // Two sets of four arrows share the table: hot spots 0-3 and 4-7 both run up, down, left, right,
  // so 5 is down like 1.
  const EventCode code = kDirections[subobject & 3];
  Control* owner = ownerof(grid);
  Control* focused = CTL_focused();
  if (focused == grid || (owner && focused == owner)) {
    // A focused grid gets the direction as an event, so GRID_handler does the move with its sound
    // and its grid event.
    CTL_pushevent(0, code, grid);
  } else if (focused && (grid->flags & CTLF_NOPOINTER) && (s->flags2 & GRIDF2_BARSKEEP)) {
    const std::uint8_t flags = s->flags;
    // Scrolls a grid that lacks the focus, without taking it. The flag is set for this one move so
    // that up and down shift the window and not the cursor, and the old flags are back before the
    // repaint.
    s->flags |= GRIDF_ALWAYSSCROLL;
    EventCode r = EV_NONE;
    switch (code) {
      case EV_UP: r = moveup(s); break;
      case EV_DOWN: r = movedown(s); break;
      case EV_LEFT: r = moveleft(s); break;
      default: r = moveright(s); break;
    }
    s->flags = flags;
    if (r != EV_NONE) {
      paint(s);
      updatebars(s);
    }
  } else {
    takefocus(owner ? owner : grid);
  }
  return 0;
}

// The cell box of the text object: the element whose columns hold x
// (relative to the object), else the first. False without one.
bool cellbox(const PrmInstance* p, int x, MarkerEntry* box) {
  bool found = false;
  for (std::uint32_t e = 0; e < p->rec.markercount; e++) {
    MarkerEntry m{};
    if (!prmMarkerOf(p->rec.markers[e], &m)) continue;
    if (!found) *box = m;
    found = true;
    if (x >= m.left && x < m.right) {
      *box = m;
      break;
    }
  }
  // A box without height is refused because windowrow divides by the height.
  return found && box->bottom > box->top;
}

// The window row at a height dy below the top of a box of `height` pixels,
// in 1/256 steps.
int windowrow(const GridState* s, int dy, int height) { return (s->visiblerows * ((dy << 8) / height)) >> 8; }

void objectorigin(const PrmInstance* p, int* x, int* y) {
  *x = p->offsetx + p->object->x;
  *y = p->offsety + p->object->y;
}

// A press on the cell area moves the cursor to the window row under the
// pointer; a double press that finds a row there also selects.
std::int32_t cellpressed(void* user, bool twice) {
  auto* grid = static_cast<Control*>(user);
  GridState* s = stateof(grid);
  if (!s || !CTL_islisted(grid)) return 1;
  Control* target = ownerof(grid) ? ownerof(grid) : grid;
  const bool mayfocus = CTL_focused() == target || (!(target->flags & CTLF_NOPOINTER) && CTL_canfocus(target));
  if (!mayfocus) return 1;
  bool taken = false;
  PrmInstance* sheet = prmInstance(s->textobject);
  if (s->rowcallback && sheet && sheet->object) {
    const std::uint32_t at = PTR_position();
    int ox = 0, oy = 0;
    objectorigin(sheet, &ox, &oy);
    // The position packs x into the low and y into the high 16 bits, both signed; the casts keep
    // negative coordinates negative.
    const int x = static_cast<std::int16_t>(at & 0xFFFF) - ox, y = static_cast<std::int16_t>(at >> 16) - oy;
    MarkerEntry box{};
    if (cellbox(sheet, x, &box) && y >= box.top && y < box.bottom) {
      const int row = windowrow(s, y - box.top, box.bottom - box.top);
      // Empty rows below the end of the table are ignored, so a double press there selects
      // nothing.
      if (s->toprow + row < s->totalrows) {
        s->cursorrow = static_cast<std::uint8_t>(row);
        callrow(s);
        // The window has not moved, so the highlight is repainted and no cell text is asked for
        // again.
        paint(s);
        taken = true;
      }
    }
  }
  if (twice && taken) CTL_pushevent(0, EV_SELECT, grid);
  takefocus(target);
  return 0;
}
std::int32_t cellpress(std::int32_t, std::int32_t, void* user) { return cellpressed(user, false); }
std::int32_t celldoublepress(std::int32_t, std::int32_t, void* user) { return cellpressed(user, true); }

// A bar moved the window: the cells follow, and the row under the cursor
// of a menu's inner grid becomes the menu's current row.
void barchanged(Slider*, void* data) {
  auto* s = static_cast<GridState*>(data);
  // The bar writes toprow or firstscrolled directly (installpointer hands it their addresses), so
  // only the cells are left to bring up to date. The cursor keeps its window row: toprow going
  // from 3 to 8 with cursorrow 2 makes row 10 current.
  GRID_refresh(s);
  if (s->owner && s->owner->type == CTL_MENU)
    if (ScreenItem* item = MENU_itemat(s->owner, s->toprow + s->cursorrow)) MENU_selectitem(s->owner, item);
}

// Range of a bar: the rows (vertical) or columns beyond the window.
int barrange(const GridState* s, int bar) {
  // The result is also the largest toprow or firstscrolled: 20 rows with 5 visible give 15. Bars 0
  // and 1 are vertical, 2 and 3 horizontal.
  return bar < 2 ? s->totalrows - s->visiblerows : s->totalcolumns - s->visiblecolumns;
}

// A bar's range and knob: a press on its track moves a window's worth;
// a bar with nothing to scroll is disabled.
void setbar(GridState* s, int bar) {
  Slider* b = s->scrollbars[bar];
  if (!b) return;
  const int range = barrange(s, bar);
  // The bar treats the 16-bit window position as signed, so its range ends at 0x7FFF.
  b->maximum = static_cast<std::int16_t>(std::clamp(range, 0, 0x7FFF));
  b->step = std::max<int>(bar < 2 ? s->visiblerows : s->visiblecolumns - s->fixedcolumns, 1);
  if (range > 0)
    b->flags = static_cast<std::uint16_t>(b->flags & ~SLIDERF_DISABLED);
  else
    b->flags |= SLIDERF_DISABLED;
}

// The floating copy of a dragged cell: a screen object of the text
// object's item on the screen run's widget layer, hidden until the drag
// moves, whose own text table holds only that cell, in a copy of its text
// (the grid may refill or reallocate its cells while the copy is up).
void floatingcopy(GridState* s, GridDrag* d, int windowrow) {
  ScreenManager* m = SCR_manager();
  PrmInstance* sheet = prmInstance(s->textobject);
  if (!m || !m->widgetlayer || !sheet || !sheet->object) return;
  const int column = s->cursorcolumn, cell = firstcellof(s, column) + windowrow;
  if (widthof(s, column) == 0 || !textcell(s, cell)) return;
  const char* text = s->celltexts[cell] ? reinterpret_cast<const char*>(s->celltexts[cell]) : "";
  const std::size_t length = std::strlen(text);
  // The table reaches up to the same cell number, because the copied item finds its text by that
  // number. For cell 7 with the text "ABC" the block holds 8 entries and 4 bytes of text, and one
  // free releases both.
  const std::size_t words = static_cast<std::size_t>(cell) + 1;
  auto* table = static_cast<PrmText*>(GMEM_heapalloc(words * sizeof(PrmText) + length + 1));
  if (!table) {
    errorf("GRID_grabcell - NO MEMORY FOR THE CELL'S COPY\n");
    return;
  }
  char* own = reinterpret_cast<char*>(table + words);
  std::memcpy(own, text, length + 1);
  table[0] = static_cast<PrmText>(cell);
  for (std::size_t n = 1; n < words; n++) table[n] = 0;
  table[cell] = reinterpret_cast<PrmText>(own);
  PrmCreate c{sheet->rec.item, table, 0, 2};
  DisplayObject* copy = OBJ_create(m->widgetlayer, 1, &c);
  // Without a copy the drag still goes on: GRID_dragcell checks for one before showing it.
  if (!copy) {
    GMEM_free(0, table);
    return;
  }
  OBJ_hide(copy);
  copy->x = sheet->object->x;
  copy->y = sheet->object->y;
  d->object.copy = copy;
  d->copytext = table;
}

// After the drop: the copy goes with the frame it was last drawn in (on the
// frame layer) or at once, and its text with it.
void forgetcopy(GridDrag* d) {
  if (!d->copytext) return;
  if (framelayer)
    GMEM_deferfree(0, d->copytext);
  else
    GMEM_free(0, d->copytext);
  d->copytext = nullptr;
}

void installpointer(GridState* s) {
  PrmInstance* sheet = prmInstance(s->textobject);
  if (!sheet) return;
  for (int n = 0; n < 8; n++) {
    // The control is passed as user data, so s->control has to be set before this runs.
    const HotSpotRoutines arrow{nullptr, arrowenter, arrowleave, arrowpress, nullptr, nullptr, 0, s->control};
    PTR_attach(sheet, n, &arrow);
  }
  const HotSpotRoutines cells{nullptr, nullptr, nullptr, cellpress, celldoublepress, nullptr, 0, s->control};
  PTR_attach(sheet, -1, &cells);
  // Scroll bars: 8 and 12 over the top row, 10 and 14 over the first
  // scrolled column; the knob is the sub-object after the bar.
  static const int kBars[4] = {8, 12, 10, 14};
  for (int b = 0; b < 4; b++) {
    // A sheet without the bar or its knob leaves this entry null, and the code that walks the bars
    // skips it.
    if (!prmSubPrimFind(sheet, kBars[b]) || !prmSubPrimFind(sheet, kBars[b] + 1)) continue;
    const bool vertical = b < 2;
    const int range = barrange(s, b);
    SliderSpec desc{};
    desc.sheet = s->textobject;
    desc.firstend = static_cast<std::int16_t>(kBars[b]);
    desc.knob = static_cast<std::int16_t>(kBars[b] + 1);
    desc.step = std::max<int>(vertical ? s->visiblerows : s->visiblecolumns - s->fixedcolumns, 1);
    // The bar keeps a pointer into the state, which must therefore stay in place until
    // GRID_destroy has removed the bars.
    desc.value = reinterpret_cast<std::int16_t*>(vertical ? &s->toprow : &s->firstscrolled);
    desc.minimum = 0;
    desc.maximum = static_cast<std::int16_t>(std::clamp(range, 0, 0x7FFF));
    desc.flags = static_cast<std::uint16_t>((vertical ? SLIDERF_VERTICAL : SLIDERF_HORIZONTAL) | SLIDERF_STEP |
                                            (range > 0 ? 0 : SLIDERF_DISABLED));
    desc.change = barchanged;
    desc.data = s;
    s->scrollbars[b] = SLIDER_create(&desc);
  }
}

}  // namespace

int GRID_drawcolumn() { return drawcolumn; }
int GRID_cellwidth() { return cellwidth; }
bool GRID_cursorshown(const GridState* state) { return state && cursorshown(state); }

// Leaves the flags, widths, text table, text object, cursor object and argument alone; those are
// the caller's to set before GRID_create.
void GRID_init(GridState* s, int visiblerows, int visiblecolumns, int totalrows) {
  if (!s) return;
  s->toprow = 0;
  s->cursorrow = 0;
  s->firstscrolled = 0;
  s->cursorcolumn = 0;
  s->headings = nullptr;
  s->rowcallback = nullptr;
  s->columncallback = nullptr;
  s->cellcallbacks = nullptr;
  s->allcells = nullptr;
  s->colourcallback = nullptr;
  for (DisplayObject*& o : s->objects) o = nullptr;
  for (std::uint8_t& r : s->framesubprims) r = 0;
  s->headingcell = GRID_NOHEADINGS;
  // At least one row, because GRID_setcursor clamps to the range 0 to totalrows - 1.
  s->totalrows = static_cast<std::uint16_t>(totalrows > 0 ? totalrows : 1);
  s->visiblerows = static_cast<std::uint8_t>(visiblerows);
  s->totalcolumns = static_cast<std::uint16_t>(visiblecolumns);
  s->visiblecolumns = static_cast<std::uint8_t>(visiblecolumns);
  s->fixedcolumns = static_cast<std::uint8_t>(visiblecolumns);
}

// Expects the window sizes, widths, texts and callbacks to be in place, since the callbacks are
// run from here. The pointers to buffer and bars are cleared without being freed, so a state in
// use has to go through GRID_destroy before it is created again.
void GRID_create(Control* control, void* state) {
  auto* s = static_cast<GridState*>(state);
  if (!control) return;
  control->state = s;
  if (!s) return;
  s->control = control;
  if (s->totalrows == 0) s->totalrows = 1;
  s->cellbuffer = nullptr;
  s->slotmap = nullptr;
  s->cellbytes = 0;
  for (Slider*& b : s->scrollbars) b = nullptr;
  callrow(s);
  callcolumn(s);
  allocate(s);
  fillall(s);
  paint(s);
  GRID_markframe(s);
  installpointer(s);
}

void GRID_destroy(Control* control) {
  GridState* s = stateof(control);
  if (!s) return;
  // Has to come before the free, or the caller's text table would keep pointers into released
  // memory.
  forgetbuffer(s);
  if (s->cellbuffer) GMEM_free(0, s->cellbuffer);
  s->cellbuffer = nullptr;
  s->slotmap = nullptr;
  s->cellbytes = 0;
  for (Slider*& b : s->scrollbars) {
    SLIDER_destroy(b);
    b = nullptr;
  }
  s->control = nullptr;
}

// Acts on the first queued event it knows and returns, leaving later ones unread. A move at the
// table's edge still ends the search, with EV_NONE. A successful move is also posted to the
// control as a grid event for the same device.
EventCode GRID_handler(Control* control, EventCode) {
  GridState* s = stateof(control);
  if (!s) return EV_NOTHANDLED;
  for (UiEvent* e = CTL_firstevent(); e; e = CTL_nextevent(e)) {
    const auto code = static_cast<EventCode>(e->code);
    EventCode r = EV_NONE;
    switch (code) {
      case EV_UP: r = moveup(s); break;
      case EV_DOWN: r = movedown(s); break;
      case EV_LEFT: r = moveleft(s); break;
      case EV_RIGHT: r = moveright(s); break;
      case EV_PAGEUP:
      case EV_PAGEDOWN:
        if (code == EV_PAGEUP ? pageup(s) : pagedown(s)) {
          if (s->flags & GRIDF_SOUND) GFX_movesound();
          // A page replaces most rows, so everything is filled anew; the single steps above have
          // already filled what they need and are only repainted.
          GRID_refresh(s);
          updatebars(s);
        }
        return EV_NONE;
      case EV_FOCUS:
      case EV_BLUR:
        if (!(s->flags2 & GRIDF2_FOCUSCODES)) continue;
        focuscodes(s, code);
        return code;
      default: continue;
    }
    if (r != EV_NONE) {
      if (s->flags & GRIDF_SOUND) GFX_movesound();
      paint(s);
      updatebars(s);
      CTL_postevent(e->device, r, control);
    }
    return r;
  }
  return EV_NOTHANDLED;
}

// Takes absolute numbers, clamps them and moves the window only when the target lies outside it.
// It changes the position and runs the cursor callbacks but fills no cells, so a caller that may
// have moved the window follows it with GRID_refresh.
void GRID_setcursor(GridState* s, int row, int column) {
  if (!s) return;
  const int n = rows(s), total = s->totalrows;
  row = std::clamp(row, 0, total - 1);
  if (row < s->toprow) {
    s->toprow = static_cast<std::uint16_t>(row);
    s->cursorrow = 0;
  } else if (row >= s->toprow + n) {
    // With 20 rows, 5 visible and toprow 0, row 10 becomes the top row with the cursor on window
    // row 0. Row 18 has only 2 rows left from there on, so the window stops at 15 and the cursor
    // takes window row 3.
    const int top = total - row < n ? std::max(total - n, 0) : row;
    s->toprow = static_cast<std::uint16_t>(top);
    s->cursorrow = static_cast<std::uint8_t>(row - top);
  } else {
    s->cursorrow = static_cast<std::uint8_t>(row - s->toprow);
  }
  const int fixed = s->fixedcolumns, visible = s->visiblecolumns, totalc = s->totalcolumns;
  column = std::clamp(column, 0, std::max(totalc - 1, 0));
  if (column < fixed || fixed >= visible) {
    s->cursorcolumn = static_cast<std::uint8_t>(std::min(column, std::max(visible - 1, 0)));
  } else {
    const int scrolled = visible - fixed;
    int i = column - s->firstscrolled;
    if (i < fixed) {
      s->firstscrolled = static_cast<std::uint16_t>(column - fixed);
      i = fixed;
    } else if (i >= visible) {
      // The same rule for columns, less the fixed ones. With 10 columns, 4 visible and 1 fixed,
      // column 5 gives firstscrolled 4 and window column 1; column 8 is too near the end and gives
      // 6 and window column 2.
      const int first = totalc - column < scrolled ? std::max(totalc - visible, 0) : column - fixed;
      s->firstscrolled = static_cast<std::uint16_t>(first);
      i = column - first;
    }
    s->cursorcolumn = static_cast<std::uint8_t>(i);
  }
  callrow(s);
  callcolumn(s);
  updatebars(s);
}

void GRID_getcursor(const GridState* s, int* viewrow, int* row, int* column) {
  if (!s) return;
  if (viewrow) *viewrow = s->cursorrow;
  if (row) *row = s->toprow + s->cursorrow;
  if (column) *column = absolutecolumn(s, s->cursorcolumn);
}

// Takes a new buffer each time, so changed widths or row counts come into effect here. Slot
// addresses a callback was given earlier are no longer valid afterwards.
void GRID_refresh(GridState* s) {
  if (!s) return;
  callrow(s);
  callcolumn(s);
  allocate(s);
  fillall(s);
  paint(s);
  GRID_markframe(s);
}

// Like the focus case, shows the cursor object first and sets the cursor to its own place to bring
// it into range before all cells are filled.
void GRID_reload(GridState* s) {
  if (!s) return;
  if (s->cursorobject) OBJ_show(s->cursorobject);
  int row = 0, column = 0;
  GRID_getcursor(s, nullptr, &row, &column);
  GRID_setcursor(s, row, column);
  GRID_refresh(s);
}

// A negative count leaves that direction as it is. Zero rows still count as one, so the cell
// callbacks are asked for row 0 of an empty table and have to cope with that.
void GRID_setsize(GridState* s, int totalrows, int totalcolumns) {
  if (!s) return;
  if (totalrows == 0) {
    s->totalrows = 1;
    s->toprow = 0;
    s->cursorrow = 0;
  } else if (totalrows > 0) {
    const int n = rows(s);
    const bool smaller = totalrows < s->totalrows;
    s->totalrows = static_cast<std::uint16_t>(totalrows);
    if (smaller && s->toprow + n > totalrows) {
      if (totalrows > n) {
        // Shrinking from 20 rows to 12 with 5 visible takes toprow 10 back to 7. The cursor keeps
        // its window row, so its absolute row moves back by 3 as well.
        s->toprow = static_cast<std::uint16_t>(totalrows - n);
      } else {
        s->toprow = 0;
        if (s->cursorrow >= totalrows) GRID_setcursor(s, totalrows - 1, 0);
      }
    }
    if (s->toprow + s->cursorrow >= s->totalrows) s->cursorrow = static_cast<std::uint8_t>(s->totalrows - 1 - s->toprow);
  }
  if (totalcolumns == 0) {
    s->totalcolumns = 1;
    s->firstscrolled = 0;
    s->cursorcolumn = 0;
  } else if (totalcolumns > 0) {
    const int visible = s->visiblecolumns;
    const bool smaller = totalcolumns < s->totalcolumns;
    s->totalcolumns = static_cast<std::uint16_t>(totalcolumns);
    if (smaller && s->firstscrolled + visible > totalcolumns) {
      if (totalcolumns > visible) {
        s->firstscrolled = static_cast<std::uint16_t>(totalcolumns - visible);
      } else {
        s->firstscrolled = 0;
        if (s->cursorcolumn >= totalcolumns) GRID_setcursor(s, s->toprow + s->cursorrow, totalcolumns - 1);
      }
    }
  }
  // The bars get their new ranges before updatebars brings them into line with the window position
  // below.
  for (int b = 0; b < 4; b++) setbar(s, b);
  GRID_refresh(s);
  updatebars(s);
}

void GRID_redrawrow(GridState* s) {
  if (!s) return;
  fillrow(s, s->cursorrow);
  callrow(s);
}

// Takes an absolute row. One outside the window needs no work, since it is asked for when it
// scrolls into view.
void GRID_redrawrowat(GridState* s, int row) {
  if (!s || row < s->toprow || row >= s->toprow + rows(s)) return;
  if (row == s->toprow + s->cursorrow)
    GRID_redrawrow(s);
  else
    fillrow(s, row - s->toprow);
}

// Takes an absolute row and colours its text cells only. The state does not record the colour, so
// a later paint can replace it.
void GRID_colourrow(GridState* s, int row, std::uint8_t colour) {
  if (!s || row < s->toprow || row >= s->toprow + rows(s)) return;
  for (int i = 0; i < s->visiblecolumns; i++)
    if (widthof(s, i) > 0) paintcell(s, firstcellof(s, i) + row - s->toprow, colour);
}

// Only stores the colour; cells on show keep theirs until something paints them.
void GRID_setcolour(Control* control, std::uint8_t colour) {
  if (GridState* s = stateof(control)) s->normal = colour;
}

void GRID_paintcursorrow(GridState* s) {
  if (!s) return;
  if (s->cursorobject) OBJ_hide(s->cursorobject);
  GRID_colourrow(s, s->toprow + s->cursorrow, s->normal);
}

// Copies the horizontal position from a to b without a range check; columns beyond b's total come
// out blank through fillcell.
void GRID_linkscroll(Control* a, Control* b) {
  GridState* sa = stateof(a);
  GridState* sb = stateof(b);
  if (!sa || !sb) return;
  sb->firstscrolled = sa->firstscrolled;
  GRID_refresh(sb);
  updatebars(sb);
}

int GRID_pointerrow(int x, int y, GridDrag* record) {
  if (!record) return -1;
  record->row = -1;
  GridState* s = record->grid;
  PrmInstance* p = s ? prmInstance(s->textobject) : nullptr;
  // An empty window is refused here, because the clamp below needs an upper bound of at least 0.
  if (!p || !p->object || s->visiblerows == 0) return -1;
  int ox = 0, oy = 0;
  objectorigin(p, &ox, &oy);
  MarkerEntry box{};
  if (!cellbox(p, x - ox, &box)) return -1;
  const int height = box.bottom - box.top;
  // Unlike a press, a pointer above or below the box counts as the first or last window row, so a
  // drag that leaves the grid still has a row.
  const int row = std::clamp(windowrow(s, std::clamp(y - oy - box.top, 0, height - 1), height), 0,
                             s->visiblerows - 1);
  // Empty rows count as the table's last one: toprow 4 with window row 4 and 7 rows in all gives
  // 6, not 8.
  record->row = std::min(s->toprow + row, std::max(static_cast<int>(s->totalrows) - 1, 0));
  return record->row;
}

void GRID_initdrag(GridDrag* record, GridState* state) {
  if (!record) return;
  *record = GridDrag{};
  record->object.grab = GRID_grabcell;
  record->object.drag = GRID_dragcell;
  record->object.drop = GRID_dropcell;
  record->grid = state;
  record->row = record->grabrow = -1;
}

// Needs the state attached by GRID_create. The presses stay the grid's own, so cells still move
// the cursor and select while the given routine is added for the same box.
void GRID_settextcallback(Control* control, void* record, HotSpotRoutine routine, std::uint32_t flags) {
  GridState* s = stateof(control);
  PrmInstance* sheet = s ? prmInstance(s->textobject) : nullptr;
  if (!sheet) return;
  const HotSpotRoutines cells{record, nullptr, nullptr, cellpress, celldoublepress, routine, flags, control};
  if (!PTR_attach(sheet, -1, &cells)) errorf("GRID_settextcallback - THE TEXT OBJECT HAS NO CELL BOX\n");
}

std::int32_t GRID_grabcell(std::int32_t subobject, std::int32_t element, void* record) {
  auto* d = static_cast<GridDrag*>(record);
  if (!d || !d->grid) return 1;
  GridState* s = d->grid;
  const std::uint32_t at = PTR_position();
  const int row = GRID_pointerrow(static_cast<std::int16_t>(at & 0xFFFF), static_cast<std::int16_t>(at >> 16), d);
  if (row < 0) return 1;
  // Each GRID_pointerrow call overwrites the record's row, so the row where the drag began is kept
  // separately.
  d->grabrow = row;
  d->column = absolutecolumn(s, s->cursorcolumn);
  if (!d->object.copy) floatingcopy(s, d, row - s->toprow);
  return PTR_grabcell(subobject, element, &d->object);
}

std::int32_t GRID_dragcell(std::int32_t subobject, std::int32_t element, void* record, PointerState* state) {
  auto* d = static_cast<GridDrag*>(record);
  // The copy made at the grab stays hidden until the first drag step with the button held.
  if (d && d->object.copy && state && (state->buttons & PTRB_1)) OBJ_show(d->object.copy);
  return PTR_dragmove(subobject, element, record, state);
}

std::int32_t GRID_dropcell(std::int32_t, std::int32_t, void* record) {
  auto* d = static_cast<GridDrag*>(record);
  if (!d) return 1;
  PTR_firegrab(&d->object);
  // The text is released only after the grab has fired, since the copy's table points at it until
  // then.
  forgetcopy(d);
  return 0;
}

// ---- Frame sub-prims --------------------------------------------------

void GRID_markframe(GridState* s) {
  PrmInstance* p = s ? prmInstance(s->textobject) : nullptr;
  if (!p) return;
  // Entries hold the sub-prim number plus one, so that 0 can mean unused: 4 stands for sub-prim 3.
  // The text object's own record is left out even if the search returns it.
  for (const std::uint8_t ref : s->framesubprims) {
    if (!ref) continue;
    PrmRecord* r = prmSubPrimFind(p, ref - 1);
    if (r && r != &p->rec) r->flags = static_cast<std::uint8_t>(r->flags & ~PRMF_BUILT);
  }
}
