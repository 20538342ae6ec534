/*
 * Runs a vertical menu. The items of a description become an array of linked rows, and an inner
 * grid, a control of its own, draws them by calling back into labelcell, optioncell and
 * colourrule. The menu's current row and the grid's cursor have to agree: setcurrent sets both,
 * while updown sets the row and replays key codes for the grid to follow. Pointer routines make
 * the row under the pointer current and push events, so clicks and keys meet in MENU_handler.
 * Actions and option routines may close the menu, so the state is not used after them without a
 * check.
 */
#include "ui/menu.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/shellroutines.h"
#include "ui/pointer.h"
#include "ui/slider.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/popup.h"

namespace {

// One value for all menus: updown reads it for wrapping, labelcell for joining two words.
int style = 0;

MenuState* stateof(Control* c) {
  return c && c->type == CTL_MENU ? static_cast<MenuState*>(c->state) : nullptr;
}

bool hasoptions(const ScreenItem* item) {
  return item && (item->flags & ITEMF_OPTIONS) && item->options && item->options->count > 0 &&
         item->options->entries;
}

// A disabled row is passed over by the keys only when its item also has ITEMF2_SKIP; other
// disabled rows can still become current.
bool skippable(const MenuRow* r) { return !r->enabled && (r->item->flags2 & ITEMF2_SKIP); }

OptionEntry* optionof(ScreenItem* item) {
  if (!hasoptions(item)) return nullptr;
  OptionList* o = item->options;
  // Repairs the list while reading it: with 3 entries and a current index of 5, the index is
  // written back as 0 and entry 0 is returned.
  if (o->current >= o->count) o->current = 0;
  return &o->entries[o->current];
}

// The index counts from the top of the list, not of the window. The grid callbacks and hover rely
// on the null given for a line past the last row.
MenuRow* rowat(MenuState* m, int index) {
  return m && index >= 0 && index < m->count ? &m->rows[index] : nullptr;
}

MenuRow* rowof(MenuState* m, const ScreenItem* item) {
  for (MenuRow* r = m ? m->first : nullptr; r; r = r->next)
    if (r->item == item) return r;
  return nullptr;
}

MenuRow* lastrow(MenuState* m) { return m->count ? &m->rows[m->count - 1] : nullptr; }

void record(MenuState* m, ScreenItem* item) {
  // Kept in the description, so a menu made again from it starts on this item (readitems looks for
  // it).
  if (m->desc->flags & MENUF_REMEMBER) m->desc->selected = item;
}

// Appends text to a cell of `width` bytes (terminating zero included).
void append(char* cell, int width, const char* text) {
  if (!text || width <= 0) return;
  const std::size_t have = std::strlen(cell);
  const std::size_t room = static_cast<std::size_t>(width) - 1;
  if (have >= room) return;
  // With a width of 10 and 7 characters present, room is 9 and at most 2 more are copied, which
  // puts the zero in the last byte.
  const std::size_t n = std::min(std::strlen(text), room - have);
  std::memcpy(cell + have, text, n);
  cell[have + n] = 0;
}

void lowercase(MenuState* m, char* cell) {
  // Bit 0x20 turns 'A' (0x41) into 'a' (0x61); digits and the space have it set already and stay
  // as they are.
  if (m->desc->flags & MENUF_LOWERCASE)
    for (char* c = cell; *c; c++) *c = static_cast<char>(*c | 0x20);
}

void labelcell(int row, void* cell, std::uintptr_t argument, int) {
  auto* m = reinterpret_cast<MenuState*>(argument);
  MenuRow* r = rowat(m, row);
  auto* text = static_cast<char*>(cell);
  const int width = GRID_cellwidth();
  // A width of 0 means a value column, where the cell is a 32-bit number and must not be written
  // as text.
  if (!r || !text || width <= 0) return;
  text[0] = 0;
  ScreenItem* item = r->item;
  const OptionEntry* o = optionof(item);
  // Both flags and a usable list are needed to show the current option here; an item whose list is
  // empty falls back to its own label.
  if (o && (item->flags & (ITEMF_OPTIONS | ITEMF_LABELOPTION)) == (ITEMF_OPTIONS | ITEMF_LABELOPTION) && o->label) {
    append(text, width, o->label);
    if (item->flags & ITEMF_SECONDTEXT) {
      // Without the space the two parts read as one word. This needs MENUSTYLE_JOIN and one of
      // these two first parts.
      const bool joined = (style & MENUSTYLE_JOIN) && (!std::strcmp(o->label, "HURR") || !std::strcmp(o->label, "KNOCK"));
      if (!joined) append(text, width, " ");
      // ITEMF_SECONDTEXT requires a label of two strings back to back: the second starts just past
      // the zero of the first, at label + 5 after "HURR".
      append(text, width, o->label + std::strlen(o->label) + 1);
    }
  } else {
    append(text, width, item->label);
  }
  lowercase(m, text);
}

void optioncell(int row, void* cell, std::uintptr_t argument, int) {
  auto* m = reinterpret_cast<MenuState*>(argument);
  MenuRow* r = rowat(m, row);
  auto* text = static_cast<char*>(cell);
  const int width = GRID_cellwidth();
  if (!r || !text || width <= 0) return;
  text[0] = 0;
  const OptionEntry* o = optionof(r->item);
  // The counterpart of the test in labelcell: an option already shown as the label is not repeated
  // here, and the cell gets a single space.
  if (o && (r->item->flags & (ITEMF_OPTIONS | ITEMF_LABELOPTION)) == ITEMF_OPTIONS)
    append(text, width, o->label);
  else
    append(text, width, " ");
  lowercase(m, text);
}

// Disabled wins over current. currentcounts is false when the menu loses the focus, so that the
// current row can be painted as a normal one.
std::uint8_t rowcolour(MenuState* m, const MenuRow* r, bool currentcounts) {
  if (!r->enabled) return MENU_DISABLED;
  if (currentcounts && r == m->current && GRID_cursorshown(&m->grid)) return MENU_CURRENT;
  return MENU_NORMAL;
}

std::uint32_t colourrule(std::uintptr_t argument, int row, int) {
  auto* m = reinterpret_cast<MenuState*>(argument);
  const MenuRow* r = rowat(m, row);
  return r ? rowcolour(m, r, true) : MENU_NORMAL;
}

void cursorhandler(DisplayObject*, int cursorrow, std::uintptr_t argument) {
  auto* m = reinterpret_cast<MenuState*>(argument);
  if (m && m->cursorcallback && m->current) m->cursorcallback(m, m->current->item, cursorrow, m->cursor);
}

// Sends a code to the inner grid with a temporary event at the head of the
// queue, where the grid looks for it.
void togrid(MenuState* m, int device, EventCode code) {
  if (!m->gridcontrol) return;
  UiEvent* tmp = CTL_postevent(device, code, m->gridcontrol);
  // Noted before the send, because the event may be gone afterwards and tmp must not be read then.
  const std::uint32_t serial = tmp ? tmp->serial : 0;
  CTL_send(m->gridcontrol, code);
  CTL_removeif(tmp, serial);
}

void movesound(MenuState* m) {
  if ((m->desc->flags & MENUF_SOUNDS) && m->count > 1) GFX_movesound();
}

void selectsound(MenuState* m) {
  if (m->desc->flags & MENUF_SOUNDS) GFX_selectsound();
}

void setcurrent(MenuState* m, MenuRow* r) {
  // Set before the grid is told, so that cursorhandler finds the new item if the grid calls it on
  // the way.
  m->current = r;
  if (!r) return;
  GRID_setcursor(&m->grid, r->index, 0);
  GRID_refresh(&m->grid);
}

void showrow(MenuState* m, MenuRow* r, int enabled, bool currentcounts) {
  // Stored first, since rowcolour reads it to choose the colour.
  r->enabled = static_cast<std::uint8_t>(enabled ? 1 : 0);
  GRID_colourrow(&m->grid, r->index, rowcolour(m, r, currentcounts));
  if (enabled || r != m->current) return;
  // The current row was just disabled. The cursor goes to the first row from the top it may stand
  // on, which can be this same row if its item lacks ITEMF2_SKIP. With no such row, current stays
  // and the cursor object is hidden.
  MenuRow* q = m->first;
  while (q && skippable(q)) q = q->next;
  if (q) {
    setcurrent(m, q);
  } else if (m->cursor) {
    OBJ_hide(m->cursor);
  }
}

// Reads the items of the description into rows: every row enabled, option items
// marked plain unless they show their option as label or open a pop-up.
bool readitems(MenuState* m) {
  const MenuSpec* desc = m->desc;
  // Without an item array the menu counts as empty, whatever count says.
  const int count = desc->items ? desc->count : 0;
  if (count > m->capacity) {
    // Allocated before the old array is freed, so a failure leaves the old rows in place. An array
    // that is large enough is used again.
    auto* rows = static_cast<MenuRow*>(GMEM_heapalloc(sizeof(MenuRow) * static_cast<std::size_t>(count)));
    if (!rows) {
      errorf("MENU_create - NO MEMORY FOR %d ROWS\n", count);
      return false;
    }
    if (m->rows) GMEM_free(0, m->rows);
    m->rows = rows;
    m->capacity = static_cast<std::uint8_t>(count);
  }
  m->count = static_cast<std::uint8_t>(count);
  m->first = count ? &m->rows[0] : nullptr;
  // Both may still point into the array just freed, or at rows about to get other items.
  m->current = nullptr;
  m->saved = nullptr;
  for (int i = 0; i < count; i++) {
    MenuRow& r = m->rows[i];
    r.prev = i ? &m->rows[i - 1] : nullptr;
    r.next = i + 1 < count ? &m->rows[i + 1] : nullptr;
    r.enabled = 1;
    r.item = &desc->items[i];
    r.index = static_cast<std::uint8_t>(i);
    ScreenItem* item = r.item;
    // The flag is written into the caller's item and stays there after the menu is gone.
    if ((item->flags & ITEMF_OPTIONS) && !(item->flags & (ITEMF_LABELOPTION | ITEMF_POPUP))) item->flags |= ITEMF_PLAIN;
    if (item == desc->selected) m->current = &r;
  }
  // A selected item that is null or belongs to another list matched no row, so the first row is
  // taken; an empty list leaves null.
  if (!m->current) m->current = m->first;
  return true;
}

int visiblerows(const MenuSpec* desc) {
  int v = desc->visible;
  if (v > MENU_MAXROWS) {
    errorf("MENU_create - %d VISIBLE ROWS, AT MOST %d\n", v, MENU_MAXROWS);
    v = MENU_MAXROWS;
  }
  return v;
}

// ---- Pointer routines ------------------------------------------------------

int lineof(std::int32_t subobject) { return ((subobject - 1) % 20 + 20) % 20; }

// The row on a window line becomes current; 1 when the line holds an
// enabled row.
bool hover(Control* c, int line) {
  MenuState* m = stateof(c);
  if (!m) return false;
  MenuRow* r = rowat(m, m->grid.toprow + line);
  if (!r) return false;
  if (!r->enabled) {
    PTR_setimage(2);
    return false;
  }
  // Sound and redraw happen on a change of row, so a pointer resting on one row stays quiet.
  if (r != m->current) {
    setcurrent(m, r);
    VIEW_flushframelayer();
    movesound(m);
  }
  PTR_setimage(1);
  return true;
}

bool mayclick(Control* c) {
  // CTLF_NOPOINTER stops clicks while the menu lacks the focus; once focused, it takes them
  // regardless.
  return CTL_focused() == c || (!(c->flags & CTLF_NOPOINTER) && CTL_canfocus(c));
}

std::int32_t linehover(std::int32_t subobject, std::int32_t, void* user) {
  auto* c = static_cast<Control*>(user);
  // The hot spots hold a bare control pointer and MENU_destroy does not detach them, so the
  // pointer is looked up in the control list before anything is read through it.
  if (!CTL_islisted(c) || CTL_focused() != c) return 1;
  hover(c, lineof(subobject));
  return 0;
}

std::int32_t lineleave(std::int32_t, std::int32_t, void* user) {
  auto* c = static_cast<Control*>(user);
  if (CTL_islisted(c) && CTL_focused() == c) PTR_setimage(0);
  return 0;
}

std::int32_t lineclick(std::int32_t subobject, std::int32_t, void* user) {
  auto* c = static_cast<Control*>(user);
  if (!CTL_islisted(c) || !mayclick(c)) return 1;
  if (hover(c, lineof(subobject))) {
    // EV_SELECT carries no row; selectrow acts on the current one, which hover has just set to the
    // clicked row.
    CTL_pushevent(0, EV_SELECT, c);
    PTR_setimage(0);
  }
  // Also reached from a disabled row, so a click there still brings the menu into focus.
  if (CTL_focused() != c) CTL_setfocus(c);
  return 0;
}

std::int32_t arrowclick(std::int32_t subobject, std::int32_t, void* user) {
  auto* c = static_cast<Control*>(user);
  if (!CTL_islisted(c) || !mayclick(c)) return 1;
  if (hover(c, lineof(subobject))) {
    // The codes that leftright reports for ITEMF2_STEPS rows, so the owner sees the same events
    // from arrows as from keys.
    CTL_pushevent(0, subobject >= MENU_RIGHTARROW ? EV_OPTIONUP : EV_OPTIONDOWN, c);
    PTR_setimage(0);
  }
  if (CTL_focused() != c) CTL_setfocus(c);
  return 0;
}

void installpointer(MenuState* m) {
  PrmInstance* frame = prmInstance(m->desc->frame);
  // Clearing has to come before the attaching below. A menu that shares the screen with other hot
  // spots needs MENUF_KEEPHOTSPOTS to leave them in place.
  if (!(m->desc->flags & MENUF_KEEPHOTSPOTS)) {
    PTR_clearhotspots();
    PTR_setflags(0x10, 0x04);
  }
  if (!frame) return;
  const HotSpotRoutines line{nullptr, linehover, lineleave, lineclick, nullptr, nullptr, 0, m->control};
  const HotSpotRoutines arrow{nullptr, linehover, lineleave, arrowclick, nullptr, nullptr, 0, m->control};
  for (int i = 0; i < m->grid.visiblerows; i++) {
    PTR_attach(frame, MENU_ROWLINE + i, &line);
    const MenuRow* r = rowat(m, i);
    if (r && (r->item->flags2 & ITEMF2_STEPS) && !(r->item->flags2 & ITEMF2_NOARROWS)) {
      PTR_attach(frame, MENU_LEFTARROW + i, &arrow);
      PTR_attach(frame, MENU_RIGHTARROW + i, &arrow);
    }
  }
}

std::int32_t sliderarrow(std::int32_t subobject, std::int32_t, void* user) {
  auto* s = static_cast<Slider*>(user);
  if (!s || !s->value) return 1;
  const int step = subobject >= MENU_RIGHTARROW ? 1 : -1;
  // At a maximum of 10, a step up from 10 gives 11 and is cut back to 10; the change routine still
  // runs. The minimum must not exceed the maximum.
  const int v = std::clamp(*s->value + step, static_cast<int>(s->minimum), static_cast<int>(s->maximum));
  *s->value = static_cast<std::int16_t>(v);
  SLIDER_update(s);
  if (s->change) s->change(s, s->data);
  return 0;
}

// ---- Events -----------------------------------------------------------------

// Up or down from the current row; never consumes the event.
void updown(MenuState* m, UiEvent* ev, EventCode code) {
  const bool up = code == EV_UP;
  MenuRow* r = m->current;
  if (!r) return;
  int steps = 0;
  MenuRow* found = nullptr;
  for (MenuRow* q = up ? r->prev : r->next; q; q = up ? q->prev : q->next) {
    // Counts skipped rows too, because the grid moves row by row. From row 2 down past skipped
    // rows 3 and 4, found is row 5 and the grid gets the code three times.
    steps++;
    if (skippable(q)) continue;
    found = q;
    break;
  }
  bool moved = false;
  if (found) {
    m->current = found;
    for (int k = 0; k < steps; k++) togrid(m, ev->device, code);
    moved = true;
  } else if (style & MENUSTYLE_WRAP) {
    // Searches from the far end back towards the current row. Arriving there means no other row
    // can be used, and nothing moves.
    MenuRow* q = up ? lastrow(m) : m->first;
    while (q && q != r && skippable(q)) q = up ? q->prev : q->next;
    if (q && q != r) {
      // The jump is made by setcurrent, not by the grid, so the event is taken out here to keep
      // the key from being acted on again.
      CTL_removeevent(ev);
      setcurrent(m, q);
      moved = true;
    }
  }
  if (moved) movesound(m);
}

void leftright(MenuState* m, UiEvent* ev, EventCode code) {
  MenuRow* r = m->current;
  if (!r) return;
  ScreenItem* item = r->item;
  if (item->flags & ITEMF_SOUND) GFX_movesound();
  // An item with both ITEMF_POPUP and ITEMF_STEPRUNS is not stepped by left and right.
  if (!r->enabled || !hasoptions(item) ||
      ((item->flags & ITEMF_POPUP) && (item->flags & ITEMF_STEPRUNS)))
    return;
  OptionList* o = item->options;
  // Wraps both ways: with 3 options, left from 0 gives 2 and right from 2 gives 0. A stale index
  // of 7 ends at 2 or 0 as well.
  if (code == EV_LEFT)
    o->current = static_cast<std::uint8_t>(o->current == 0 || o->current >= o->count ? o->count - 1 : o->current - 1);
  else
    o->current = static_cast<std::uint8_t>(o->current + 1 >= o->count ? 0 : o->current + 1);
  // Copied now, since after the routine neither the event nor the menu state may exist any more.
  const int device = ev->device;
  const int row = r->index;
  Control* control = m->control;
  if ((item->flags & ITEMF_STEPRUNS) && o->entries[o->current].routine)
    o->entries[o->current].routine((item->flags & ITEMF_STEPCODE) ? EV_OPTIONSTEP : code);
  // The routine may have closed the menu.
  if (!CTL_islisted(control)) return;
  if ((m->desc->flags & MENUF_SOUNDS) && o->count > 1) GFX_movesound();
  // Items with ITEMF2_STEPS report the direction, others just that the option changed.
  const EventCode report = (item->flags2 & ITEMF2_STEPS) ? (code == EV_LEFT ? EV_OPTIONDOWN : EV_OPTIONUP) : EV_OPTION;
  CTL_postevent(device, report, m->control);
  GRID_redrawrowat(&m->grid, row);
}

// Select on the current row. Returns false when the menu may be gone (an
// action or option routine ran).
bool selectrow(MenuState* m, UiEvent* ev) {
  MenuRow* r = m->current;
  if (!r || !r->enabled) return true;
  ScreenItem* item = r->item;
  Control* control = m->control;
  if (!hasoptions(item)) {
    record(m, item);
    if (item->action) {
      selectsound(m);
      item->action(item);
      return false;
    }
    return true;
  }
  OptionList* o = item->options;
  PrmInstance* frame = prmInstance(m->desc->frame);
  // The cursor row is a window line, so this is the place on screen of the selected row, handed to
  // the pop-up; 0 without a frame.
  const std::uint32_t position = frame ? prmSubPrimGetPosition(frame, MENU_ROWLINE + m->grid.cursorrow) : 0;
  bool asked = false;
  OptionPopup* opened = nullptr;
  // An ITEMF_POPUP row opens popupitem and starts at entry 0. Other rows with two or more options,
  // or this one when popupitem is unset, open popupother and keep their index. A single option
  // opens nothing and goes on to its routine.
  if ((item->flags & ITEMF_POPUP) && m->popupitem > 0 && o->count > 1) {
    asked = true;
    o->current = 0;
    record(m, item);
    opened = POPUP_openoptions(m->popupitem, o, position, control, 1);
  } else if (m->popupother > 0 && o->count >= 2) {
    asked = true;
    opened = POPUP_openoptions(m->popupother, o, position, control, 0);
  }
  // Once a pop-up was asked for, the option's routine does not run, even if opening failed; in
  // that case the event stays queued and no sound plays.
  if (asked) {
    if (opened) {
      selectsound(m);
      CTL_removeevent(ev);
    }
    return true;
  }
  record(m, item);
  selectsound(m);
  // With ITEMF2_NOROUTINE the choice is still recorded and heard, but nothing is called.
  if (!(item->flags2 & ITEMF2_NOROUTINE) && o->entries[o->current].routine) {
    o->entries[o->current].routine(EV_SELECT);
    return false;
  }
  return true;
}

bool ownspopup(const MenuState* m) {
  const OptionPopup* p = POPUP_active();
  // True both for the menu that opened the pop-up and for the menu inside it.
  return p && !p->islist && (p->owner == m->control || p->menu == m->control);
}

}  // namespace

void MENU_setstyle(int bits) { style = bits; }
int MENU_style() { return style; }

void MENU_create(Control* control, void* descptr) {
  auto* desc = static_cast<MenuSpec*>(descptr);
  if (!control) return;
  // Stays null on every failure below, and stateof then turns later calls on this control into
  // no-ops.
  control->state = nullptr;
  if (!desc) {
    errorf("MENU_create - NO MENU DESCRIPTION\n");
    return;
  }
  auto* m = static_cast<MenuState*>(GMEM_heapalloc(sizeof(MenuState)));
  if (!m) {
    errorf("MENU_create - NO MEMORY\n");
    return;
  }
  *m = MenuState{};
  m->desc = desc;
  m->control = control;
  // Zero or less means no pop-up of that kind; MENU_setpopup supplies the items.
  m->popupitem = -1;
  m->popupother = -1;
  if (!readitems(m)) {
    GMEM_free(0, m);
    return;
  }
  control->state = m;

  const bool two = (desc->flags & MENUF_TWOCOLUMNS) != 0;
  m->cells[0] = desc->labelcell;
  m->cells[1] = desc->optioncell;
  m->widths[0] = m->widths[1] = MENU_CELLWIDTH;
  m->cellroutines[0] = labelcell;
  m->cellroutines[1] = optioncell;
  GridState& g = m->grid;
  g = GridState{};
  GRID_init(&g, visiblerows(desc), two ? 2 : 1, m->count);
  // The routines, widths and first cells are arrays inside the menu state, so the state must stay
  // at its address for as long as the grid lives.
  g.cellcallbacks = m->cellroutines;
  g.widths = m->widths;
  g.firstcells = m->cells;
  g.flags = GRIDF_ROWLIGHT;
  g.flags2 = GRIDF2_FOCUSCODES;
  g.normal = MENU_NORMAL;
  g.alternate = MENU_NORMAL;
  g.highlight = MENU_CURRENT;
  g.rowcallback = cursorhandler;
  g.colourcallback = colourrule;
  g.argument = reinterpret_cast<std::uintptr_t>(m);
  g.textobject = desc->frame;
  g.objects[0] = desc->frame;
  if (PrmInstance* p = prmInstance(desc->frame)) g.celltexts = p->localtext;
  g.owner = control;
  // Done before the grid control is created, so that it starts out on the menu's current row.
  if (m->current) GRID_setcursor(&g, m->current->index, 0);
  m->gridcontrol = CTL_create(CTL_GRID, &g);
  // The menu passes codes on through togrid, so the grid needs no tab stop of its own.
  if (m->gridcontrol) m->gridcontrol->flags |= CTLF_NOTAB;
  // Comes after the grid set-up because it reads the number of visible rows.
  installpointer(m);
}

void MENU_destroy(Control* control) {
  MenuState* m = stateof(control);
  if (!m) return;
  // Goes first, because the grid's state and callback arrays lie inside the memory freed below.
  CTL_destroy(m->gridcontrol);
  if (m->rows) GMEM_free(0, m->rows);
  GMEM_free(0, m);
  control->state = nullptr;
}

// Swaps in another description without making a new grid. Rows, row count and cursor follow it;
// the window height, columns, grid frame and hot spots stay as MENU_create set them.
void MENU_reset(Control* control, void* descptr) {
  MenuState* m = stateof(control);
  auto* desc = static_cast<MenuSpec*>(descptr);
  if (!m || !desc) return;
  m->desc = desc;
  if (!readitems(m)) return;
  m->grid.totalrows = static_cast<std::uint16_t>(m->count ? m->count : 1);
  // Pulls the window back inside a shorter list: with 10 visible rows, 12 in total and toprow 5,
  // toprow becomes 2. A list shorter than the window gives 0.
  if (m->grid.toprow + m->grid.visiblerows > m->grid.totalrows)
    m->grid.toprow = static_cast<std::uint16_t>(std::max(m->grid.totalrows - m->grid.visiblerows, 0));
  if (m->current) GRID_setcursor(&m->grid, m->current->index, 0);
  GRID_refresh(&m->grid);
}

// Works from the event queue; the code argument merely serves as the result when the queue is
// empty. Otherwise the result is the code of the event that ended the loop, or of the last one
// seen.
EventCode MENU_handler(Control* control, EventCode code) {
  MenuState* m = stateof(control);
  if (!m) return code;
  EventCode result = code;
  for (UiEvent* ev = CTL_firstevent(); ev;) {
    // Fetched first, as updown may remove the event.
    UiEvent* next = CTL_nextevent(ev);
    const auto c = static_cast<EventCode>(ev->code);
    result = c;
    switch (c) {
      case EV_UP:
      case EV_DOWN:
        updown(m, ev, c);
        ev = next;
        continue;
      case EV_LEFT:
      case EV_RIGHT:
        leftright(m, ev, c);
        return c;
      case EV_SELECT:
        selectrow(m, ev);
        // Returns at once, since the action may have destroyed the menu and the queue may have
        // changed.
        return c;
      case EV_BACK:
        // With a pop-up up, back closes just that, and EV_NONE is reported so that it does not
        // read as leaving the menu.
        if (ownspopup(m)) {
          // Closing may destroy this very menu (the pop-up's own list).
          const bool sounds = (m->desc->flags & MENUF_SOUNDS) != 0;
          POPUP_closeoptions(POPUP_active());
          if (sounds) GFX_selectsound();
          return EV_NONE;
        }
        return EV_BACK;
      case EV_PAIRPREVIOUS:
      case EV_PAIRNEXT:
      case EV_SECONDPAIRA:
      case EV_SECONDPAIRB:
      case 8:
      case EV_TAB:
      case EV_START:
        // While the menu's pop-up is up these codes are swallowed, so that nothing behind it
        // answers them; otherwise they stay in the queue.
        if (ownspopup(m)) {
          CTL_removeevent(ev);
          return EV_NONE;
        }
        ev = next;
        continue;
      case EV_FOCUS:
        // saved is set on blur, so null means this focus does not follow one. The cursor then goes
        // to the selected item, looked for from the current row on, or else to the first row.
        // After a blur it stays put.
        if (!m->saved && m->current) {
          MenuRow* r = m->current;
          while (r && r->item != m->desc->selected) r = r->next;
          m->current = r ? r : m->first;
          if (m->current) GRID_setcursor(&m->grid, m->current->index, 0);
        }
        VIEW_flushframelayer();
        m->saved = nullptr;
        togrid(m, ev->device, EV_FOCUS);
        return c;
      case EV_BLUR:
        if (m->current) {
          // Paints the row in the normal colour although it remains current.
          showrow(m, m->current, 1, false);
          m->saved = m->current;
        }
        togrid(m, ev->device, EV_BLUR);
        return c;
      default:
        ev = next;
        continue;
    }
  }
  return result;
}

void MENU_setpopup(Control* control, int popupitem, int popupother) {
  if (MenuState* m = stateof(control)) {
    m->popupitem = static_cast<std::int16_t>(popupitem > 0 ? popupitem : -1);
    m->popupother = static_cast<std::int16_t>(popupother > 0 ? popupother : -1);
  }
}

void MENU_setcursorcallback(Control* control, MenuCursorRoutine callback, DisplayObject* cursor, int redraw) {
  MenuState* m = stateof(control);
  if (!m) return;
  m->cursorcallback = callback;
  m->cursor = cursor;
  // The grid needs the object too: GRID_cursorshown, asked by rowcolour, decides by it whether the
  // current row is highlighted.
  m->grid.cursorobject = cursor;
  if (redraw && callback && m->current) callback(m, m->current->item, m->grid.cursorrow, cursor);
}

int MENU_currentrow(Control* control) {
  MenuState* m = stateof(control);
  return m && m->current ? m->current->index : -1;
}

// A line within the window, unlike MENU_currentrow: with toprow 4 and list row 6 current, this
// gives 2 and that gives 6.
int MENU_cursorrow(Control* control) {
  MenuState* m = stateof(control);
  return m ? m->grid.cursorrow : -1;
}

ScreenItem* MENU_currentitem(Control* control) {
  MenuState* m = stateof(control);
  return m && m->current ? m->current->item : nullptr;
}

ScreenItem* MENU_itemat(Control* control, int row) {
  MenuRow* r = rowat(stateof(control), row);
  return r ? r->item : nullptr;
}

// 0 stands for the first option as well as for an item without options.
int MENU_optionindex(const ScreenItem* item) { return hasoptions(item) ? item->options->current : 0; }

OptionEntry* MENU_currentoption(ScreenItem* item) { return optionof(item); }

// Tells whether the row is enabled; an item that is not in the menu gives 0.
int MENU_isitemshown(Control* control, const ScreenItem* item) {
  const MenuRow* r = rowof(stateof(control), item);
  return r ? r->enabled : 0;
}

DisplayObject* MENU_textobject(Control* control) {
  MenuState* m = stateof(control);
  return m ? m->grid.textobject : nullptr;
}

// The enabled state lives in the row, not in the item, so MENU_reset enables all rows again.
void MENU_showitem(Control* control, ScreenItem* item, int enabled) {
  MenuState* m = stateof(control);
  if (MenuRow* r = rowof(m, item)) showrow(m, r, enabled, true);
}

// Accepts a disabled row, unlike hover, and plays no sound.
void MENU_selectitem(Control* control, ScreenItem* item) {
  MenuState* m = stateof(control);
  if (MenuRow* r = rowof(m, item)) setcurrent(m, r);
}

void MENU_setoption(Control* control, int row, int index) {
  MenuState* m = stateof(control);
  MenuRow* r = rowat(m, row);
  // An index out of range is ignored, not clamped. Setting an option this way runs no routine and
  // posts no event.
  if (!r || !hasoptions(r->item) || index < 0 || index >= r->item->options->count) return;
  r->item->options->current = static_cast<std::uint8_t>(index);
  GRID_redrawrowat(&m->grid, row);
}

void MENU_redrawitem(Control* control, ScreenItem* item) {
  MenuState* m = stateof(control);
  if (MenuRow* r = rowof(m, item)) GRID_redrawrowat(&m->grid, r->index);
}

// The colour is not stored in the row, so a later pass through colourrule paints by the row's
// state again.
void MENU_colouritem(Control* control, ScreenItem* item, std::uint8_t colour) {
  MenuState* m = stateof(control);
  if (MenuRow* r = rowof(m, item)) GRID_colourrow(&m->grid, r->index, colour);
}

void MENU_pointeritem(Control* control, int line) {
  if (!stateof(control)) return;
  hover(control, line);
  if (CTL_focused() != control && CTL_canfocus(control)) CTL_setfocus(control);
}

Slider* MENU_attachslider(Control* control, int row, SliderSpec* desc) {
  MenuState* m = stateof(control);
  if (!m || !desc) return nullptr;
  // Fills in the caller's description: row 2 gets the end piece MENU_SLIDEREND + 2 and the knob
  // MENU_SLIDERKNOB + 2 of the menu's own frame.
  desc->flags |= 0x01;
  desc->sheet = m->desc->frame;
  desc->firstend = static_cast<std::int16_t>(row + MENU_SLIDEREND);
  desc->knob = static_cast<std::int16_t>(row + MENU_SLIDERKNOB);
  Slider* s = SLIDER_create(desc);
  if (!s) return nullptr;
  if (PrmInstance* frame = prmInstance(m->desc->frame)) {
    // The hot spots keep the bare slider pointer, so the slider has to live for as long as its
    // arrows can be clicked.
    const HotSpotRoutines arrow{nullptr, nullptr, nullptr, sliderarrow, nullptr, nullptr, 0, s};
    PTR_attach(frame, row + MENU_LEFTARROW, &arrow);
    PTR_attach(frame, row + MENU_RIGHTARROW, &arrow);
  }
  return s;
}

void MENU_updateslider(Slider* slider) { SLIDER_update(slider); }
void MENU_freeslider(Slider* slider) { SLIDER_destroy(slider); }

// The game shell sets the menus' style at start-up through its table,
// filled when this module starts.
namespace {
// The constant exists just so that its initialiser runs the assignment.
[[maybe_unused]] const bool menu_shellfilled = [] {
  shelltoolkit.menustyle = MENU_setstyle;
  return true;
}();
}  // namespace
