/*
 * Builds, shows, hides and frees the widgets of a screen: menus, grids, text fields, preview
 * pictures and popup panels, mostly a control joined to the sprites that show it. The build
 * routines fill a record, and the event and free routines then work from that record. Screen
 * events run through WID_menuevent or WID_gridevent, singly or for several widgets through
 * combination, and come back unchanged. Those paths ask CTL_islisted before reading a control's
 * state, since a record can outlive its control. The screen's node slots, the origin and the
 * fallback layer are state shared between the routines.
 */
#include "ui/widget.h"
#include "ui/fesprites.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/seams/frontend_seam.h"
#include "render/objects.h"
#include "ui/edit.h"
#include "ui/screen.h"

namespace {

// The resting position WID_place slides objects to and from; new cursors also take their y from
// it.
std::int16_t originx = 0, originy = 0;
DisplayLayer* fallbacklayer = nullptr;

// Node-table slot i of the screen run (null without one).
PrmTable* slotword(int slot) {
  PrmTable* t = SCR_slots();
  // t[0] holds the number of slots and slot i lies at t[i + 1]. With a count of 16, slots 0 to 15
  // pass and slot 15 is t[16].
  if (!t || slot < 0 || static_cast<PrmTable>(slot) + 1 >= t[0] + 1) return nullptr;
  return &t[slot + 1];
}

SubPrim* subprim(DisplayObject* object, int ref) {
  PrmInstance* p = prmInstance(object);
  if (!p) return nullptr;
  PrmRecord* r = prmSubPrimFind(p, ref);
  // A result equal to the object's own record is turned into null, so callers cannot change the
  // whole object by mistake.
  return r && r != &p->rec ? r : nullptr;
}

// The text position of a row of a menu's frame (its label cell).
bool rowtext(Control* menu, int row, std::int32_t at[2]) {
  auto* m = menu ? static_cast<MenuState*>(menu->state) : nullptr;
  if (!m || !m->desc || !m->desc->frame) return false;
  PrmInstance* p = prmInstance(m->desc->frame);
  // Cells count from 1. A negative sum becomes a huge unsigned number and fails the test against
  // localcount below.
  const std::uint32_t cell = static_cast<std::uint32_t>(m->desc->labelcell + row);
  if (!p || !p->localflags || cell < 1 || cell > p->localcount || !(p->localflags[cell] & PRMT_PICTURE)) return false;
  prmLStringGetPosition(m->desc->frame, cell, at);
  return true;
}

// Cursor callback that WID_buildmenu2 gives to the menu. It restyles the highlight even without a
// cursor sprite, then moves the sprite to the row if there is one.
void menucursor(MenuState* m, ScreenItem* item, int cursorrow, DisplayObject* cursor) {
  if (!m) return;
  WID_rowhighlight(m->control, item, cursorrow, cursor);
  if (!cursor || !m->desc) return;
  DisplayObject* frame = m->desc->frame;
  // The row's own sub-prim gives both x and y. Without one, the label's text position is used
  // below and only y is set.
  if (SubPrim* r = subprim(frame, MENU_ROWLINE + cursorrow)) {
    cursor->x = frame->x + r->x;
    cursor->y = frame->y + r->y;
    return;
  }
  std::int32_t at[2];
  if (rowtext(m->control, cursorrow, at)) {
    PrmInstance* p = prmInstance(frame);
    cursor->y = at[1] - p->offsety - 28;
  }
}

void slidein(DisplayObject* frame, std::uint8_t slide) {
  if (slide == WID_SLIDEX || slide == WID_SLIDEY) WID_place(frame, slide, 1);
}

// Null once the control is no longer listed, so menuhide and menushow can be called after the menu
// has gone.
ScreenItem* currentitem(Control* menu) { return menu && CTL_islisted(menu) ? MENU_currentitem(menu) : nullptr; }

void menuhide(MenuWidget* w) {
  if (w->cursor) OBJ_hide(w->cursor);
  if (ScreenItem* item = currentitem(w->menu)) MENU_colouritem(w->menu, item, MENU_NORMAL);
}
void menushow(MenuWidget* w) {
  if (w->cursor) OBJ_show(w->cursor);
  if (ScreenItem* item = currentitem(w->menu)) MENU_colouritem(w->menu, item, MENU_CURRENT);
}

void gridhide(GridWidget* w) {
  // The cursor row is repainted even for a grid without a cursor sprite; the two steps are
  // independent.
  if (GridState* s = WID_gridstate(w)) GRID_paintcursorrow(s);
  if (w->cursor) OBJ_hide(w->cursor);
}
// The column-0 cell callback on the cursor row's cell (its text slot, or
// the address of its value for a value column); the cell's picture is made
// again.
void columnzero(GridState* s) {
  if (!s->cellcallbacks || !s->cellcallbacks[0] || !s->firstcells || s->visiblecolumns == 0) return;
  const int row = s->toprow + s->cursorrow;
  // A short list can leave the cursor row beyond the last row, where there is no cell to call back
  // for.
  if (row >= s->totalrows) return;
  const std::uint32_t cell = static_cast<std::uint32_t>(s->firstcells[0] + s->cursorrow);
  void* where = nullptr;
  int offset = 0;
  // A width of 0 in column 0 marks a value column: the callback gets the address in cellvalues.
  // Otherwise it gets the text, provided the cell lies within the count kept in celltexts[0].
  if (s->widths && s->widths[0] == 0) {
    if (s->cellvalues && cell < s->valuecount) where = &s->cellvalues[cell];
  } else if (s->celltexts && cell >= 1 && cell <= std::min<PrmText>(s->celltexts[0], 4096) && s->celltexts[cell]) {
    char* text = reinterpret_cast<char*>(s->celltexts[cell]);
    where = text;
    // A text inside the grid's own buffer is also passed as an offset into it: one that begins 40
    // bytes in gives 40. Text from elsewhere gives 0.
    if (s->cellbuffer && text >= s->cellbuffer && text < s->cellbuffer + s->cellbytes)
      offset = static_cast<int>(text - s->cellbuffer);
  }
  if (!where) return;
  s->cellcallbacks[0](row, where, s->argument, offset);
  PrmInstance* p = prmInstance(s->textobject);
  // Only a text cell is released, and only if the object draws from this same text table;
  // otherwise the cell number would refer to some other text.
  if (!(s->widths && s->widths[0] == 0) && p && p->localtext == s->celltexts && p->localflags && cell <= p->localcount)
    prmItemRelease(s->textobject, cell);
}

void gridshow(GridWidget* w) {
  if (w->cursor) OBJ_show(w->cursor);
  if (GridState* s = WID_gridstate(w)) GRID_colourrow(s, s->toprow + s->cursorrow, s->highlight);
}

}  // namespace

void WID_setorigin(std::int16_t x, std::int16_t y) {
  originx = x;
  originy = y;
}
std::int16_t WID_originx() { return originx; }
std::int16_t WID_originy() { return originy; }
void WID_setlayer(DisplayLayer* layer) { fallbacklayer = layer; }
// The screen manager's layer goes before the one set with WID_setlayer. The result can be null,
// and sprites are then neither made nor freed.
DisplayLayer* WID_layer() {
  ScreenManager* m = SCR_manager();
  return m && m->widgetlayer ? m->widgetlayer : fallbacklayer;
}

DisplayObject* WID_newsprite(PrmText* texttable, std::uint16_t id, std::uint16_t priority) {
  DisplayLayer* layer = WID_layer();
  if (!layer) return nullptr;
  PrmCreate c{id, texttable, 0, priority};
  return OBJ_create(layer, 1, &c);
}

// The sprite is unlinked from the layer WID_layer gives now, so that must still be the layer it
// was made on. It then passes to framelayer if there is one and is destroyed here only if not;
// either way the caller must forget its pointer.
void WID_freesprite(DisplayObject* object) {
  DisplayLayer* layer = WID_layer();
  if (!object || !layer) return;
  OBJ_unlink(layer, object);
  if (framelayer)
    OBJ_link(framelayer, object);
  else
    OBJ_destroyfree(object);
}

void WID_slide(DisplayObject* object, int offset, int kind, int speed) {
  if (object) FE_queueslide(object, offset, kind, speed);
}

// Coming in, the object is put 10 beyond the origin and a slide to the origin is queued: with
// originy 40 it starts at 50. Going out, the slide is queued with origin plus 10 and the position
// is not touched here. Modes other than the two slides do nothing.
void WID_place(DisplayObject* object, int mode, int in) {
  if (!object || (mode != WID_SLIDEX && mode != WID_SLIDEY)) return;
  const int offset = mode == WID_SLIDEX ? originx : originy;
  if (in) {
    (mode == WID_SLIDEX ? object->x : object->y) = offset + 10;
    WID_slide(object, offset, mode == WID_SLIDEX ? 1 : 3, WID_SLIDESPEED);
  } else {
    WID_slide(object, offset + 10, mode == WID_SLIDEX ? 0 : 2, WID_SLIDESPEED);
  }
}

void WID_rowy(MenuWidget* widget, int row, Control* menu) {
  // A y other than 0 counts as already placed and is kept.
  if (!widget || !widget->cursor || widget->cursor->y) return;
  std::int32_t at[2];
  if (!rowtext(menu, row, at)) return;
  // Half the height beyond 480 is taken off again: on a 600-line screen that is 60, so a text at
  // 300 puts the cursor at 300 - 28 - 60 = 212.
  const int taller = SYS_screenheight() > 480 ? (SYS_screenheight() - 480) / 2 : 0;
  widget->cursor->y = at[1] - 28 - taller;
}

void WID_rowhighlight(Control* menu, ScreenItem* item, int, DisplayObject* cursor) {
  if (!menu || !item) return;
  // The cursor's highlight style follows the item: of its three colour
  // pieces (sub-prims 1-3) the first one it has, in the item's order, is
  // shown. The others are hidden, so that a style left over from the
  // previous item does not stay lit.
  static constexpr int kStyle[3][3] = {{3, 2, 1}, {2, 3, 1}, {1, 2, 3}};
  // ITEMF2_STYLE is tested first, so it wins over ITEMF_PLAIN when an item has both.
  const int* order = (item->flags2 & ITEMF2_STYLE) ? kStyle[0] : (item->flags & ITEMF_PLAIN) ? kStyle[1] : kStyle[2];
  SubPrim* chosen = nullptr;
  for (int i = 0; i < 3 && cursor; i++) {
    SubPrim* r = subprim(cursor, order[i]);
    if (!r) continue;
    if (!chosen) chosen = r;
    // The chosen piece is hidden here too and lit again after the loop, so at most one of the
    // three ends up visible.
    r->flags = static_cast<std::uint8_t>(r->flags & ~PRMF_VISIBLE);
  }
  if (chosen) chosen->flags |= PRMF_VISIBLE;
  // Node slot 15 of the screen goes with the highlight.
  if (PrmTable* w = slotword(15); w && *w) {
    auto* o = reinterpret_cast<DisplayObject*>(*w);
    if (item->flags2 & ITEMF2_HIDECURSOR)
      OBJ_hide(o);
    else
      OBJ_show(o);
  }
}

// Uses the record inside the description itself, so the description must live as long as the menu
// does.
Control* WID_buildmenu(MenuWidgetSpec* desc) { return desc ? WID_buildmenu2(desc, &desc->widget) : nullptr; }

// Builds in a fixed order: the frame must exist before CTL_create, because the menu description
// carries it. The record is overwritten without freeing what it held, so a menu built in it before
// must first go through WID_freemenu.
Control* WID_buildmenu2(MenuWidgetSpec* desc, MenuWidget* record) {
  if (!desc || !record) return nullptr;
  WID_fillslots(WID_DEFAULTSLOTS);
  *record = MenuWidget{};
  record->frame = WID_newsprite(desc->text, desc->frameid, WID_FRAMEDEPTH);
  desc->menu.frame = record->frame;
  // A slide number above WID_SLIDEY becomes WID_NOSLIDE, for which WID_place does nothing.
  record->slide = desc->slide <= WID_SLIDEY ? desc->slide : WID_NOSLIDE;
  slidein(record->frame, record->slide);
  record->menu = CTL_create(CTL_MENU, &desc->menu);
  CTL_setfocus(record->menu);
  record->cursor = desc->cursorid ? WID_newsprite(nullptr, desc->cursorid, WID_CURSORDEPTH) : nullptr;
  if (record->cursor) {
    // The cursor starts hidden; menushow brings it up on EV_SHOWN.
    OBJ_hide(record->cursor);
    record->cursor->y = originy;
  }
  MENU_setcursorcallback(record->menu, menucursor, record->cursor, 1);
  MENU_setpopup(record->menu, desc->popupitem, desc->popupother);
  return record->menu;
}

// Only sends the frame out and hides the cursor. Nothing is freed, so WID_freemenu is still
// needed.
void WID_placemenu(MenuWidget* record) {
  if (!record) return;
  WID_place(record->frame, record->slide, 0);
  if (record->cursor) OBJ_hide(record->cursor);
}

void WID_freemenu(MenuWidget* record) {
  if (!record) return;
  if (record->cursor) WID_freesprite(record->cursor);
  // The control goes before the frame it was built on. Clearing the record afterwards leaves no
  // pointers behind for a later event.
  CTL_destroy(record->menu);
  if (record->frame) WID_freesprite(record->frame);
  if (record->second) CTL_destroy(record->second);
  *record = MenuWidget{};
}

// The listing test comes before the state is read; the result is null for a missing record, a grid
// never made or one already destroyed.
GridState* WID_gridstate(GridWidget* record) {
  return record && record->grid && CTL_islisted(record->grid) ? static_cast<GridState*>(record->grid->state) : nullptr;
}

void WID_gridcursorat(GridWidget* list, DisplayObject* cursor, int row) {
  DisplayObject* frame = list ? list->frame : nullptr;
  PrmInstance* p = frame ? prmInstance(frame) : nullptr;
  if (!p || !cursor) return;
  // The rows' sub-prims are numbered from 21 up, so row 3 looks for 24. If it is missing, the
  // cursor stays where it was.
  if (PrmRecord* r = prmSubPrimFind(p, 21 + row); r && r != &p->rec) {
    cursor->x = static_cast<std::int16_t>(frame->x + r->x);
    cursor->y = static_cast<std::int16_t>(frame->y + r->y);
  }
}

// Has the form of a grid's row callback. The argument is the address of the WidgetLink that
// WID_buildgrid made, and a null link does nothing.
void WID_gridrowcursor(DisplayObject* cursor, int row, std::uintptr_t argument) {
  auto* link = reinterpret_cast<WidgetLink*>(argument);
  WID_gridcursorat(link ? link->widget : nullptr, cursor, row);
}

// Makes the grid's state, its sprites, the link for its callbacks and at last the control, which
// needs all of them. The frame pieces are stored one up: layout 0 gives 1 to 4, layout 1 gives 5
// to 8, and other layouts leave them zero.
Control* WID_buildgrid(GridWidgetSpec* desc, GridWidget* record) {
  if (!desc || !record) return nullptr;
  *record = GridWidget{};
  // 1.
  WID_fillslots(WID_DEFAULTSLOTS);
  auto* s = static_cast<GridState*>(GMEM_heapalloc(sizeof(GridState)));
  if (!s) {
    errorf("WID_buildgrid - NO MEMORY\n");
    return nullptr;
  }
  *s = GridState{};
  GRID_init(s, desc->visiblerows, desc->visiblecolumns, desc->totalrows);
  // 2. A start row near the end keeps the window full.
  if (const int r = desc->initialrow; r > 0) {
    const int total = s->totalrows;
    int top = r, cursor = 0;
    // k is how far a window that began at the start row would run past the end. With 20 rows, 8
    // visible and start row 15, k is 3: the top becomes 12 and the cursor 3, which is row 15 with
    // rows 12 to 19 in view.
    if (const int k = r + desc->visiblerows - total; k > 0) {
      top = r < k ? 0 : r - k;
      cursor = std::min(k, total - 1);
    }
    s->toprow = static_cast<std::uint16_t>(top);
    s->cursorrow = static_cast<std::uint8_t>(cursor);
  }
  // 3.
  s->highlight = desc->highlight;
  s->flags = desc->flags;
  // The two low bits are set whatever the description asks for.
  s->flags2 = static_cast<std::uint8_t>(desc->flags2 | 0x03);
  s->rowcallback = desc->rowcallback;
  s->cellcallbacks = desc->cellcallbacks;
  s->widths = desc->widths;
  s->firstcells = desc->firstcells;
  s->headingcell = desc->headingcell;
  s->headings = desc->headings;
  s->celltexts = desc->text;
  record->firstcell = desc->firstcells ? desc->firstcells[0] : 0;
  // 4.
  record->frame = WID_newsprite(desc->text, desc->frameid, WID_FRAMEDEPTH);
  record->slide = desc->slide <= WID_SLIDEY ? desc->slide : WID_NOSLIDE;
  slidein(record->frame, record->slide);
  // The frame also serves as the text object; columnzero releases its cells when their text
  // changes.
  s->textobject = record->frame;
  s->objects[0] = record->frame;
  // 5.
  if (desc->cursorid) {
    record->cursor = WID_newsprite(nullptr, desc->cursorid, WID_CURSORDEPTH);
    if (record->cursor) {
      OBJ_hide(record->cursor);
      record->cursor->y = originy;
    }
    s->cursorobject = record->cursor;
  }
  // 6. The frame's pieces: sub-prims 0-3 or 4-7 of the frame.
  if (desc->framelayout == 0 || desc->framelayout == 1)
    for (int i = 0; i < 4; i++) s->framesubprims[i] = static_cast<std::uint8_t>(4 * desc->framelayout + i + 1);
  // 7.
  if (desc->scrollswitch == 1) {
    // Only with the scroll switch at 1 are these taken over; visiblecolumns then replaces the
    // number given to GRID_init.
    s->totalcolumns = desc->totalcolumns;
    s->firstscrolled = desc->firstscrolled;
    s->visiblecolumns = desc->scrollvisible;
    s->cursorcolumn = desc->cursorcolumn;
  }
  // 8.
  record->link = static_cast<WidgetLink*>(GMEM_heapalloc(sizeof(WidgetLink)));
  // Lets a callback that receives only the argument find its widget. The link keeps the record's
  // address, so the record must not move while the grid lives.
  if (record->link) *record->link = WidgetLink{SCR_workarea(), record};
  s->argument = reinterpret_cast<std::uintptr_t>(record->link);
  record->grid = CTL_create(CTL_GRID, s);
  // Link and state have no other owner once the control fails, so they are freed here. The sprites
  // stay in the record, where WID_freegrid finds them.
  if (!record->grid) {
    GMEM_heapfree(record->link);
    GMEM_heapfree(s);
    record->link = nullptr;
    return nullptr;
  }
  CTL_setfocus(record->grid);
  return record->grid;
}

void WID_gridsize(GridWidget* record, int rows, int columns) {
  if (GridState* s = WID_gridstate(record)) GRID_setsize(s, rows, columns);
}

void WID_placegrid(GridWidget* record) {
  if (!record) return;
  WID_place(record->frame, record->slide, 0);
  if (record->cursor) OBJ_hide(record->cursor);
}

void WID_freegrid(GridWidget* record) {
  if (!record) return;
  // The state must be fetched while the control is still listed; after CTL_destroy this would
  // return null and the block from WID_buildgrid could not be freed.
  GridState* s = WID_gridstate(record);
  if (record->frame) WID_freesprite(record->frame);
  if (record->cursor) WID_freesprite(record->cursor);
  GMEM_heapfree(record->link);
  CTL_destroy(record->grid);
  GMEM_heapfree(s);
  *record = GridWidget{};
}

void WID_gridscrollto(GridWidget* record, int c) {
  GridState* s = WID_gridstate(record);
  if (!s || c >= s->totalcolumns) return;
  const int first = s->fixedcolumns + s->firstscrolled;
  const int last = s->firstscrolled + s->visiblecolumns;
  // A column already in view leaves the scroll position alone. With one fixed column,
  // firstscrolled 2 and five visible, those are columns 3 to 6.
  if (c >= first && c < last) return;
  // Held at 0 when the columns all fit, because a negative limit would wrap in the unsigned
  // firstscrolled.
  const int most = std::max(s->totalcolumns - s->visiblecolumns - s->fixedcolumns, 0);
  s->firstscrolled = static_cast<std::uint16_t>(std::min(c, most));
  GRID_refresh(s);
}

// Begins at slot 1 and fills only empty ones, so pictures already set by a screen survive and
// repeated calls do no more. It stops at the first slot outside the table.
void WID_fillslots(int n) {
  for (int i = 1; i <= n; i++) {
    PrmTable* w = slotword(i);
    if (!w) return;
    if (!*w) *w = reinterpret_cast<PrmTable>(FE_defaultobject(i));
  }
}

Control* WID_newtextfield(TextFieldSpec* desc) {
  if (!desc || !desc->result) return nullptr;
  // One table of 181 empty texts, the count in entry 0, shared by the fields. It is static so that
  // it outlives this call.
  static PrmText empty[182];
  empty[0] = 181;
  DisplayObject* field = WID_newsprite(empty, static_cast<std::uint16_t>(desc->frameid), WID_CURSORDEPTH);
  if (field && desc->textobject && desc->cell) {
    PrmInstance* p = prmInstance(desc->textobject);
    if (p && p->localflags && desc->cell <= p->localcount && (p->localflags[desc->cell] & PRMT_PICTURE)) {
      std::int32_t at[2];
      prmLStringGetPosition(desc->textobject, desc->cell, at);
      // Taking off the object's offset turns the text position back into layout coordinates.
      field->x = at[0] - p->offsetx;
      field->y = at[1] - p->offsety;
    }
  }
  TextEntry e{};
  e.prm = desc->textobject;
  e.cursor = field;
  // The caret runs along the text from the field's left edge.
  e.left = static_cast<std::uint16_t>(field ? std::max(field->x, 0) : 0);
  // Cells count from 1 and edit entries from 0, so cell 5 is entry 4; a missing cell also gives
  // entry 0.
  e.entry = static_cast<std::uint16_t>(desc->cell ? desc->cell - 1 : 0);
  e.edit = desc->text;
  // The length asked for is cut to EDIT_MAXLENGTH, the most the edit control is given here.
  e.maxlength = std::min<std::uint16_t>(desc->length, EDIT_MAXLENGTH);
  e.flags = desc->flags;
  e.font = desc->colour;
  Control* c = CTL_create(CTL_EDIT, &e);
  *desc->result = TextFieldResult{desc->text, field, desc->value, c};
  return c;
}

Control* WID_centrepanel(TextEntry* entrydesc, int cell, char* text, int value) {
  if (!entrydesc || !entrydesc->prm || !text || cell < 1) return nullptr;
  PrmInstance* p = prmInstance(entrydesc->prm);
  if (!p || !p->localflags || static_cast<std::uint32_t>(cell) > p->localcount) {
    errorf("WID_centrepanel - NO CELL %d\n", cell);
    return nullptr;
  }
  // The caller's description is filled in place. Its left edge and cursor y change only if the
  // cell has a picture; otherwise the values it came with are used.
  entrydesc->entry = static_cast<std::uint16_t>(cell - 1);
  entrydesc->edit = text;
  entrydesc->cursorpos = static_cast<std::uint16_t>(std::max(value, 0));
  // The cell's place in the 640 x 480 layout: its text position less the
  // offset that centres the layout on a larger screen.
  if (p->localflags[cell] & PRMT_PICTURE) {
    std::int32_t at[2];
    prmLStringGetPosition(entrydesc->prm, static_cast<std::uint32_t>(cell), at);
    entrydesc->left = static_cast<std::uint16_t>(std::max(at[0] - p->offsetx, 0));
    if (entrydesc->cursor) entrydesc->cursor->y = at[1] - p->offsety;
  }
  return CTL_create(CTL_EDIT, entrydesc);
}

void WID_freetextfield(TextFieldResult* record) {
  if (!record) return;
  if (record->field) WID_freesprite(record->field);
  auto* e = record->control && CTL_islisted(record->control) ? static_cast<TextEntry*>(record->control->state) : nullptr;
  // A control with either closing flag is not destroyed here; only the record's pointer to it is
  // dropped.
  if (e && !(e->flags & (EDITF_CLOSES | EDITF_BLURCLOSES))) CTL_destroy(record->control);
  record->field = nullptr;
  record->control = nullptr;
}

PreviewPicture* WID_newpreview(std::uint16_t pack, int firstentry, int slot) {
  auto* r = static_cast<PreviewPicture*>(GMEM_heapalloc(sizeof(PreviewPicture)));
  if (!r) {
    errorf("WID_newpreview - NO MEMORY\n");
    return nullptr;
  }
  *r = PreviewPicture{};
  // -1 means no entry, so that entry 0 can be told apart from nothing requested.
  r->entry = -1;
  r->pack = pack;
  r->create.depth = 4;
  // The picture is made from the entry's bytes in this record's pack, not
  // from whatever picture bank is current; the entry is freed here, never
  // by the picture.
  r->create.flags = PIC_FROMMEMORY | PIC_KEEPENTRY;
  r->slot = static_cast<std::uint16_t>(slot);
  // Starts the load at once for entries above 0; otherwise the record stays empty until
  // WID_itemobject is called.
  if (firstentry > 0) WID_itemobject(r, firstentry);
  return r;
}

namespace {
// Tests for a real entry first, since -1 must not reach PACK_entrystate as a huge unsigned number.
bool loadfinished(const PreviewPicture* r) {
  return r->entry >= 0 && (PACK_entrystate(r->pack, static_cast<std::uint32_t>(r->entry)) & PACK_LOADED) != 0;
}
void dropshown(PreviewPicture* r) {
  if (!r->object) return;
  if (framelayer)
    OBJ_link(framelayer, r->object);
  else
    OBJ_destroyfree(r->object);
  r->object = nullptr;
  // The slot is emptied along with the object, or the screen would keep a pointer to a picture
  // that has been given up.
  if (PrmTable* w = slotword(r->slot)) *w = 0;
}
}  // namespace

// Meant to be called again and again with the wanted entry. A new entry drops the old picture,
// starts the load and returns 0; further calls return 0 until the load is done, and the one that
// makes the picture returns 1. After that the same entry gives 0 again.
int WID_itemobject(PreviewPicture* r, int entry) {
  if (!r) return 0;
  if (entry == r->entry) {
    if (r->object || !loadfinished(r)) return 0;
    void* data = PACK_getentry(r->pack, static_cast<std::uint32_t>(entry));
    r->create.entry = static_cast<std::uint32_t>(entry);
    r->create.data = static_cast<const std::uint8_t*>(data);
    r->create.datasize = PACK_entrysize(r->pack, static_cast<std::uint32_t>(entry));
    r->object = data ? OBJ_createfree(0, &r->create) : nullptr;
    if (!r->object) return 0;
    OBJ_show(r->object);
    if (PrmTable* w = slotword(r->slot)) *w = reinterpret_cast<PrmTable>(r->object);
    r->loaded = 1;
    return 1;
  }
  // The picture goes before the entry whose bytes it was made from, and r->entry is replaced only
  // after both, since it still names the old one. A negative entry just clears the preview.
  dropshown(r);
  if (loadfinished(r)) PACK_freeentry(r->pack, static_cast<std::uint32_t>(r->entry));
  r->loaded = 0;
  r->entry = static_cast<std::int16_t>(entry);
  if (entry >= 0) PACK_getentryasync(r->pack, static_cast<std::uint32_t>(entry));
  return 0;
}

void WID_freeitemobject(PreviewPicture* r) {
  if (!r) return;
  dropshown(r);
  if (loadfinished(r)) PACK_freeentry(r->pack, static_cast<std::uint32_t>(r->entry));
  GMEM_heapfree(r);
}

namespace {
// One description for both panel routines. It lies outside them so that its address stays valid
// after they return, but each new panel overwrites it.
PopupSpec paneldesc{};
}  // namespace

Control* WID_panel3(const char* line1, const char* line2, const char* line3, const PopupRoutine* routines,
                    std::uint16_t options) {
  paneldesc = PopupSpec{};
  paneldesc.options = options;
  paneldesc.routines = routines;
  // The pointers are stored as they are, not the characters, so the strings must last as long as
  // the panel reads them. Lines start at text[1], and text[0] stays empty.
  paneldesc.text[1] = reinterpret_cast<PrmText>(line1);
  paneldesc.text[2] = reinterpret_cast<PrmText>(line2);
  paneldesc.text[3] = reinterpret_cast<PrmText>(line3);
  return CTL_create(CTL_POPUP, &paneldesc);
}

Control* WID_panel5(const char* line1, const char* line2, const char* line3, const char* button1,
                    const char* button2, const PopupRoutine* routines, std::uint16_t value, std::uint16_t options,
                    std::int8_t cursor) {
  paneldesc = PopupSpec{};
  paneldesc.options = options;
  paneldesc.routines = routines;
  // Counts the captions that are not null: 0, 1 or 2.
  paneldesc.buttons = static_cast<std::uint8_t>((button1 ? 1 : 0) + (button2 ? 1 : 0));
  paneldesc.entryvalue = value;
  paneldesc.cursor = cursor;
  paneldesc.text[1] = reinterpret_cast<PrmText>(line1);
  paneldesc.text[2] = reinterpret_cast<PrmText>(line2);
  paneldesc.text[3] = reinterpret_cast<PrmText>(line3);
  paneldesc.text[4] = reinterpret_cast<PrmText>(button1);
  paneldesc.text[5] = reinterpret_cast<PrmText>(button2);
  return CTL_create(CTL_POPUP, &paneldesc);
}

namespace {
const WidgetTeamRoutines* widgetteamroutines = nullptr;
}  // namespace

void WID_setteamroutines(const WidgetTeamRoutines* routines) { widgetteamroutines = routines; }

void WID_teamlogo(int team, int slot) {
  PrmTable* w = slotword(slot);
  if (!w) return;
  // A logo is made only for an empty slot. An occupied one is shown as it is, whatever team is
  // asked for, so the slot must be cleared to change the team.
  if (!*w && widgetteamroutines && widgetteamroutines->teamlogo)
    *w = reinterpret_cast<PrmTable>(widgetteamroutines->teamlogo(team));
  if (*w) OBJ_show(reinterpret_cast<DisplayObject*>(*w));
}

EventCode WID_menuevent(MenuWidget* w, EventCode code) {
  if (!w) return code;
  // EV_ENTER hides the cursor and takes away the highlight, and EV_SHOWN brings both back, so they
  // stay off between the two events.
  switch (code) {
    case EV_LEAVE:
      WID_place(w->frame, w->slide, 0);
      menuhide(w);
      break;
    case EV_ENTER:
      menuhide(w);
      break;
    case EV_SHOWN:
      menushow(w);
      break;
    case EV_TAB:
      if (w->cursor) menushow(w);
      break;
    default:
      break;
  }
  return code;
}

EventCode WID_gridevent(GridWidget* w, EventCode code) {
  if (!w) return code;
  switch (code) {
    case EV_LEAVE:
      if (w->cursor) OBJ_hide(w->cursor);
      if (w->slide) WID_place(w->frame, w->slide, 0);
      gridhide(w);
      break;
    case EV_ENTER:
      gridhide(w);
      break;
    case EV_SHOWN:
      if (w->cursor) OBJ_show(w->cursor);
      if (GridState* s = WID_gridstate(w)) {
        // The row callback and the column-0 callback run before gridshow, so the cursor and the
        // cell are up to date when the row is coloured.
        if (s->rowcallback) s->rowcallback(w->cursor, s->cursorrow, s->argument);
        columnzero(s);
      }
      gridshow(w);
      break;
    case EV_TAB:
      gridshow(w);
      break;
    default:
      break;
  }
  return code;
}

namespace {
// A widget of a combination: a menu or a grid.
struct AnyWidget {
  MenuWidget* menu;
  GridWidget* grid;
};

void pass(const AnyWidget& w, EventCode code) {
  if (w.menu) {
    if (code == EV_LEAVE) {
      WID_placemenu(w.menu);
      menuhide(w.menu);
    } else {
      WID_menuevent(w.menu, code);
    }
  }
  if (w.grid) WID_gridevent(w.grid, code);
}

EventCode combination(std::initializer_list<AnyWidget> widgets, EventCode code) {
  // EV_TAB is not passed on: each widget would answer it by showing its cursor, and several would
  // be lit at once.
  if (code == EV_TAB) return code;
  if (code != EV_LEAVE && code != EV_ENTER && code != EV_SHOWN) return code;
  for (const AnyWidget& w : widgets) pass(w, code);
  if (code == EV_SHOWN) {
    // EV_SHOWN has just lit all the widgets, which also ran the grids' callbacks. The others are
    // now hidden again, so that only the first keeps its cursor and highlight and receives the
    // focus.
    bool firstone = true;
    for (const AnyWidget& w : widgets) {
      if (firstone) {
        firstone = false;
        continue;
      }
      if (w.menu) menuhide(w.menu);
      if (w.grid) gridhide(w.grid);
    }
    const AnyWidget& first = *widgets.begin();
    Control* c = first.menu ? first.menu->menu : first.grid ? first.grid->grid : nullptr;
    if (c && CTL_islisted(c)) CTL_setfocus(c);
  }
  return code;
}
}  // namespace

// The order in the list matters here and in the routines below: the first widget is the one left
// active on EV_SHOWN, in this case the menu.
EventCode WID_menugridevent(MenuWidget* menu, GridWidget* grid, EventCode code) {
  return combination({{menu, nullptr}, {nullptr, grid}}, code);
}
EventCode WID_gridpairevent(GridWidget* grid1, GridWidget* grid2, EventCode code) {
  return combination({{nullptr, grid1}, {nullptr, grid2}}, code);
}
EventCode WID_tripleevent(MenuWidget* menu, GridWidget* grid1, GridWidget* grid2, EventCode code) {
  return combination({{menu, nullptr}, {nullptr, grid1}, {nullptr, grid2}}, code);
}
EventCode WID_quadevent(MenuWidget* menu, GridWidget* grid, MenuWidget* menu2, EventCode code) {
  return combination({{menu, nullptr}, {nullptr, grid}, {menu2, nullptr}}, code);
}
