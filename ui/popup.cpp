/*
 * Shows three kinds of box, each on a view and layer of its own: a panel with buttons or a text
 * field, a list of options laid over the menu or grid that owns it, and a free-standing list. The
 * panel is a control: its creator builds the objects, its handler takes queued events and runs the
 * chosen routine, and its destroyer undoes the rest. Clicks on the panel are turned into the same
 * events. The two lists share one record, so opening either closes the one before it. The option
 * list hands its input to a menu control, while the free-standing list has to be polled for its
 * controller word.
 */
#include "ui/popup.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>

#include "core/netlink.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "ui/lobbyhooks.h"
#include "core/seams/match_seam.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/edit.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

constexpr std::uint16_t kViewPriority = 13;
constexpr int kViewBuckets = 5;
constexpr std::uint16_t kPanelDepth = 7;
constexpr std::uint16_t kBackingDepth = 12;
constexpr std::uint16_t kCursorDepth = 6;
constexpr int kTopMargin = 18;
constexpr int kBottomMargin = 36;
constexpr int kListX = 450;
constexpr int kListY = 200;
constexpr std::uint32_t kNetSendsInput = 0x100;
constexpr std::uint32_t kNetHasInputTable = 0x80;
constexpr std::uint32_t kListUp = 0x00100000u;
constexpr std::uint32_t kListDown = 0x00400000u;
constexpr std::uint32_t kListSelect = 0x40000000u;
constexpr std::uint32_t kListBack = 0x20000000u;

// Button panels by 4 x wide + buttons, and their backings.
constexpr std::uint16_t kPanels[8] = {808, 816, 800, 792, 776, 784, 768, 760};
constexpr std::uint16_t kBackings[8] = {864, 856, 872, 880, 832, 824, 840, 848};

// The one open option list or free-standing list, or null. Routines that receive a record compare
// it with this one before acting, and freerecord clears it.
OptionPopup* current = nullptr;

// Item 0 gives no object. An owner without a cursor relies on this: its list is simply built
// without one.
DisplayObject* newprm(DisplayLayer* layer, std::uint16_t item, PrmText* text, std::uint16_t depth) {
  if (!layer || !item) return nullptr;
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(layer, 1, &c);
}

// The layer is made first because the view is pointed at it.
void openview(View** view, DisplayLayer** layer) {
  *layer = OBJ_createlayer(0, 0, nullptr);
  *view = VIEW_create(kViewPriority, kViewBuckets);
  if (*view) {
    VIEW_setorigin(*view, 0, 0);
    VIEW_setsize(*view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(*view);
    VIEW_setlayer(*view, *layer);
  }
}

// The view goes before the layer it shows. Both pointers are cleared, so a second call does
// nothing.
void closeview(View** view, DisplayLayer** layer) {
  if (*view) VIEW_destroy(*view);
  if (*layer) OBJ_destroylayer(*layer);
  *view = nullptr;
  *layer = nullptr;
}

void destroyobject(DisplayLayer* layer, DisplayObject** o) {
  if (*o && layer) OBJ_destroy(layer, *o);
  *o = nullptr;
}

// A sub-prim of the object itself (not the object's own record), or null.
SubPrim* subprim(DisplayObject* object, int ref) {
  PrmInstance* p = prmInstance(object);
  if (!p) return nullptr;
  PrmRecord* r = prmSubPrimFind(p, ref);
  return r && r != &p->rec ? r : nullptr;
}

void showsub(SubPrim* r, bool shown) {
  if (!r) return;
  if (shown)
    r->flags |= PRMF_VISIBLE;
  else
    r->flags = static_cast<std::uint8_t>(r->flags & ~PRMF_VISIBLE);
}

// Consecutive row sub-prims 21, 22, ... of a panel.
int rowcount(DisplayObject* panel, int limit) {
  // Counting stops at the first gap: a panel with sub-prims 21, 22 and 24 has two rows.
  int n = 0;
  while (n < limit && subprim(panel, POPUP_FIRSTBUTTON + n)) n++;
  return n;
}

// ---- The pop-up panel control ------------------------------------------

PopupState* stateof(Control* c) { return c ? static_cast<PopupState*>(c->state) : nullptr; }

int kindof(const PopupSpec* desc) { return desc->options & POPUPF_KIND; }

// The text item of button i: 4 + i, from 5 in the text-entry kind.
std::uint32_t buttonitem(const PopupState* s, int i) {
  // Button 1 of a plain panel is text item 5, but item 6 in the text-entry kind, where the field
  // takes the slot before the buttons.
  return static_cast<std::uint32_t>((kindof(s->desc) == POPUP_KINDENTRY ? 5 : 4) + i);
}

// The cursor on the current button: at its plate when the panel has one,
// else 16 pixels above its label.
void placecursor(PopupState* s) {
  if (!s->cursor || !s->panel) return;
  if (SubPrim* r = subprim(s->panel, POPUP_FIRSTBUTTON + s->current)) {
    // A sub-prim's place is relative to its panel, so the panel's own position is added.
    s->cursor->x = s->panel->x + r->x;
    s->cursor->y = s->panel->y + r->y;
    return;
  }
  PrmInstance* p = prmInstance(s->panel);
  std::int32_t at[2] = {0, 0};
  prmLStringGetPosition(s->panel, buttonitem(s, s->current), at);
  s->cursor->x = at[0] - p->offsetx;
  s->cursor->y = at[1] - p->offsety - 16;
}

// The old label is reset before the new one is lit, so calling this with the button that is
// already current leaves it lit. The handler does that when the text field is left.
void setbutton(PopupState* s, int i) {
  if (s->desc->buttons) prmItemSetMode(s->panel, buttonitem(s, s->current), 0);
  s->current = static_cast<std::int16_t>(i);
  if (s->desc->buttons) prmItemSetMode(s->panel, buttonitem(s, s->current), 1);
  placecursor(s);
}

std::int32_t buttonenter(std::int32_t subobject, std::int32_t, void* user) {
  auto* control = static_cast<Control*>(user);
  PopupState* s = stateof(control);
  if (!s || !CTL_islisted(control)) return 1;
  // Sub-object 23 is button 2. A panel without buttons is attached as a whole sheet, and its lower
  // numbers count as button 0.
  const int i = subobject >= POPUP_FIRSTBUTTON ? subobject - POPUP_FIRSTBUTTON : 0;
  // The limit is at least 1, so button 0 is accepted on a panel that has no buttons.
  if (i < 0 || i >= std::max<int>(s->desc->buttons, 1)) return 1;
  if (i != s->current) {
    setbutton(s, i);
    GFX_movesound();
  }
  return 0;
}

std::int32_t buttonleave(std::int32_t, std::int32_t, void* user) {
  auto* control = static_cast<Control*>(user);
  // The picture is reset only while this panel has the focus, so a panel underneath does not
  // change it for the one in use.
  if (CTL_islisted(control) && CTL_focused() == control) PTR_setimage(0);
  return 0;
}

// A click on a button chooses it, as on the message box's buttons and the
// menus' rows: it becomes current and the panel gets a select. While the
// text field has the input, the click only leaves it (the first select).
std::int32_t buttonpress(std::int32_t subobject, std::int32_t element, void* user) {
  PTR_setimage(0);
  auto* control = static_cast<Control*>(user);
  PopupState* s = stateof(control);
  if (!s || !CTL_islisted(control) || (s->desc->options & POPUPF_DISPLAY)) return 1;
  buttonenter(subobject, element, user);
  // The select is queued, not acted on here, so a click goes through POPUP_handler like any other
  // select, including the step that leaves the text field and the one that closes the panel.
  CTL_pushevent(0, EV_SELECT, control);
  return 0;
}

void attachbuttons(Control* control, PopupState* s, int count) {
  PrmInstance* p = prmInstance(s->panel);
  if (!p) return;
  const HotSpotRoutines set{nullptr, buttonenter, buttonleave, buttonpress, nullptr, nullptr, 0, control};
  // Without buttons the whole sheet becomes the hot spot, so a click on the panel dismisses it.
  if (count == 0) {
    PTR_attach(p, -1, &set);
    return;
  }
  for (int i = 0; i < count; i++)
    if (subprim(s->panel, POPUP_FIRSTBUTTON + i)) PTR_attach(p, POPUP_FIRSTBUTTON + i, &set);
}

// Looks at text slots 1 to 3 only, the message lines; button labels start at slot 4. One line of
// POPUP_WIDELINE characters is enough to pick the wide panels.
bool widetext(const PopupSpec* desc) {
  for (int i = 1; i <= 3; i++) {
    const auto* line = reinterpret_cast<const char*>(desc->text[i]);
    if (line && std::strlen(line) >= static_cast<std::size_t>(POPUP_WIDELINE)) return true;
  }
  return false;
}

// Two buttons under a long line give 4 + 2 = 6, which is panel 768 and backing 840. The count is
// capped here as well, because the item functions can be called before buildbuttons has capped it
// in the spec.
int tableindex(const PopupSpec* desc) {
  return 4 * (widetext(desc) ? 1 : 0) + std::min<int>(desc->buttons, 3);
}

void buildbuttons(Control* control, PopupState* s) {
  PopupSpec* desc = s->desc;
  // The cap is written back to the caller's spec, since the handler and the hot-spot routines read
  // the button count from there.
  if (desc->buttons > 3) desc->buttons = 3;
  s->panel = newprm(s->layer, POPUP_panelitem(desc), desc->text, kPanelDepth);
  s->backing = newprm(s->layer, POPUP_backingitem(desc), nullptr, kBackingDepth);
  attachbuttons(control, s, desc->buttons);
  if (desc->buttons) {
    // The starting button comes from the spec; one out of range falls back to the first.
    if (s->current < 0 || s->current >= desc->buttons) s->current = 0;
    s->cursor = newprm(s->layer, POPUP_CURSORITEM, nullptr, kCursorDepth);
    prmItemSetMode(s->panel, buttonitem(s, s->current), 1);
    placecursor(s);
  }
}

void buildentry(Control* control, PopupState* s) {
  PopupSpec* desc = s->desc;
  // This kind has two buttons whatever count the caller set.
  desc->buttons = 2;
  // Entry mode is kept in the spec's options. While it is set, up and down do not move between
  // buttons, and the first select only leaves the field.
  desc->options |= POPUPF_ENTRYMODE;
  if (s->current < 0 || s->current >= 2) s->current = 0;
  s->panel = newprm(s->layer, POPUP_ENTRYPANEL, desc->text, kPanelDepth);
  s->backing = newprm(s->layer, POPUP_ENTRYBACKING, nullptr, kBackingDepth);
  s->cursor = newprm(s->layer, POPUP_CURSORITEM, nullptr, kCursorDepth);
  // The button cursor stays hidden until the field is left; the handler then shows it.
  if (s->cursor) OBJ_hide(s->cursor);
  s->fieldframe = newprm(s->layer, POPUP_FIELDFRAME, nullptr, kCursorDepth);
  if (s->fieldframe) s->fieldframe->y = 270;
  auto* buffer = reinterpret_cast<char*>(desc->text[4]);
  // Without a buffer no field is made, and POPUP_create then makes the panel its own secondary
  // control.
  if (s->panel && buffer) {
    TextEntry e{};
    e.prm = s->panel;
    e.cursor = s->fieldframe;
    e.label = nullptr;
    e.entry = 3;  // the button 1 slot holds the buffer
    e.edit = buffer;
    e.maxlength = std::min<std::uint16_t>(desc->entrysize, EDIT_MAXLENGTH);
    // The starting cursor may not lie past the text: a value of 12 with the buffer "ABC" becomes
    // 3.
    e.cursorpos = static_cast<std::uint16_t>(
        std::min<std::size_t>(desc->entryvalue, std::strlen(buffer)));
    e.left = 267;
    e.flags = EDITF_FORWARD | EDITF_CLOSES;
    s->secondary = CTL_create(CTL_EDIT, &e);
    if (s->secondary) s->secondary->flags |= CTLF_BACKREMOVES | CTLF_KEEPFOCUS;
  }
  attachbuttons(control, s, 2);
}

void closepanel(Control* control) { CTL_destroy(control); }

}  // namespace

std::uint16_t POPUP_panelitem(const PopupSpec* desc) { return desc ? kPanels[tableindex(desc)] : 0; }
std::uint16_t POPUP_backingitem(const PopupSpec* desc) { return desc ? kBackings[tableindex(desc)] : 0; }

// The state keeps a pointer to the spec and writes to it, so the spec must outlive the panel. If
// the spec or memory is missing, the control is left with a null state, which the other routines
// take as nothing to do.
void POPUP_create(Control* control, void* descptr) {
  auto* desc = static_cast<PopupSpec*>(descptr);
  if (!control) return;
  control->state = nullptr;
  if (!desc) {
    errorf("POPUP_create - NO DESCRIPTION\n");
    return;
  }
  // 1.
  desc->text[0] = 6;
  // A spec may be used again, so entry mode left over from an earlier panel is cleared; buildentry
  // sets it when it applies.
  desc->options = static_cast<std::uint16_t>(desc->options & ~POPUPF_ENTRYMODE);
  auto* s = static_cast<PopupState*>(GMEM_heapalloc(sizeof(PopupState)));
  if (!s) {
    errorf("POPUP_create - NO MEMORY\n");
    return;
  }
  *s = PopupState{};
  s->current = desc->cursor;
  s->desc = desc;
  // 2, 3.
  openview(&s->view, &s->layer);
  control->state = s;
  CTL_ageevents();
  CTL_raise(control);
  // 4. Every other pop-up panel goes, with its field.
  if (desc->options & POPUPF_CLOSEOTHERS) {
    // The walk starts again from the head after each removal. The removed control's link can no
    // longer be followed, and its text field may have left the list with it.
    for (bool again = true; again;) {
      again = false;
      for (Control* c = CTL_first(); c; c = c->next)
        if (c != control && c->type == CTL_POPUP) {
          CTL_destroy(c);
          again = true;
          break;
        }
    }
  }
  // 5.
  if (kindof(desc) == POPUP_KINDBUTTONS)
    buildbuttons(control, s);
  else if (kindof(desc) == POPUP_KINDENTRY)
    buildentry(control, s);
  // 6.
  CTL_setfocus(control);
  CTRL_pollmenu();
  // The flags are taken off before the field gets the focus and put back at the end, so the panel
  // finishes with the same flags whether or not it has a field.
  control->flags = static_cast<std::uint8_t>(control->flags & ~(CTLF_NOTAB | CTLF_KEEPFOCUS | CTLF_BACKREMOVES));
  if (s->secondary) {
    CTL_raise(s->secondary);
    CTL_setfocus(s->secondary);
  } else {
    // A panel without a field is its own secondary. Code that destroys the secondary must
    // therefore compare it with the control first, or the panel would destroy itself twice.
    s->secondary = control;
  }
  control->flags |= CTLF_NOTAB | CTLF_KEEPFOCUS | CTLF_BACKREMOVES;
  // 7.
  UI_hidequitpanel();
  // Hot spots of the screens below are dropped and new ones are limited to this panel, which keeps
  // the pointer from reaching anything behind it. POPUP_destroy lifts the limit.
  PTR_clearhotspots();
  PTR_limit(s->panel);
}

void POPUP_destroy(Control* control) {
  PopupState* s = stateof(control);
  if (!s) return;
  // Cleared before anything else goes, so a hot-spot routine or handler run during the teardown
  // finds no state. The handler also compares this field to notice that its panel has gone.
  control->state = nullptr;
  PTR_limit(nullptr);
  // A field left behind would edit a panel that is gone.
  if (s->secondary && s->secondary != control) CTL_destroy(s->secondary);
  // The routine sets are detached while the panel still exists, because detaching runs leave
  // routines and works on the panel's markers.
  if (PrmInstance* p = prmInstance(s->panel)) {
    for (int i = 0; i < 3; i++) PTR_detach(p, POPUP_FIRSTBUTTON + i);
    PTR_detach(p, -1);
  }
  destroyobject(s->layer, &s->cursor);
  destroyobject(s->layer, &s->fieldframe);
  destroyobject(s->layer, &s->backing);
  destroyobject(s->layer, &s->panel);
  closeview(&s->view, &s->layer);
  GMEM_heapfree(s);
  UI_showquitpanel();
}

EventCode POPUP_handler(Control* control, EventCode) {
  PopupState* s = stateof(control);
  if (!s) return EV_NONE;
  PopupSpec* desc = s->desc;
  // Each event goes before it is acted on: a routine or a focus change may
  // run this handler again.
  while (UiEvent* ev = CTL_firstevent()) {
    const auto code = static_cast<EventCode>(ev->code);
    CTL_removeevent(ev);
    // A routine or a nested run may have closed the panel since the last event; its state is then
    // freed and must not be read.
    if (control->state != s) break;
    bool close = false;
    const int n = desc->buttons;
    // The choice wraps round: with three buttons, up from 0 goes to 2 and down from 2 goes to 0.
    // This also works on a display panel, which ignores back and select.
    if (n && !(desc->options & POPUPF_ENTRYMODE) && (code == EV_UP || code == EV_DOWN)) {
      int i = s->current;
      if (code == EV_UP)
        i = i <= 0 ? n - 1 : i - 1;
      else
        i = i + 1 >= n ? 0 : i + 1;
      setbutton(s, i);
    } else if (!(desc->options & POPUPF_DISPLAY)) {
      if (code == EV_BACK) {
        // Entry 3 of the routine table belongs to back. Buttons number at most three, so they use
        // entries 0 to 2 and never meet it.
        if (desc->routines && desc->routines[3]) desc->routines[3](control, 0);
        close = true;
      } else if (code == EV_SELECT) {
        GFX_selectsound();
        if (desc->options & POPUPF_ENTRYMODE) {
          desc->options = static_cast<std::uint16_t>(desc->options & ~POPUPF_ENTRYMODE);
          if (s->cursor) OBJ_show(s->cursor);
          setbutton(s, s->current);
          GFX_movesound();
          // The field is done with (it closes itself on select); the
          // buffer keeps its text.
          if (s->secondary && s->secondary != control && CTL_islisted(s->secondary)) {
            Control* field = s->secondary;
            // The field is unhooked before it is destroyed, so a nested run of the handler or a
            // POPUP_destroy does not destroy it again.
            s->secondary = control;
            CTL_destroy(field);
          }
          s->secondary = control;
          // The field may still hold the focus; the panel takes it back.
          if (CTL_focused() != control) {
            // The panel's flags are saved around the focus change, so it keeps the ones
            // POPUP_create gave it.
            const std::uint8_t keep = control->flags;
            CTL_setfocus(control);
            control->flags = keep;
          }
        } else {
          // With no buttons a select means routine 0, even if the spec started the cursor
          // elsewhere.
          if (!n) s->current = 0;
          const int i = s->current;
          // The routine runs while the panel still exists and is given its control. The panel
          // closes afterwards even when the entry is empty.
          if (desc->routines && i >= 0 && i < 4 && desc->routines[i]) desc->routines[i](control, 0);
          close = true;
        }
      }
    }
    if (close) {
      // The routine may already have closed the panel.
      if (CTL_islisted(control) && control->state == s) closepanel(control);
      // Events still queued are left alone, since they no longer concern this panel.
      break;
    }
  }
  return EV_NONE;
}

// ---- Option pop-ups --------------------------------------------------

int POPUP_firstoption(int c, int count, int rows) {
  // Picks the first option to show so that one near the end lands on the bottom row. With 10
  // options and 4 rows, option 7 gives 4, showing 4 to 7; option 3 gives 0.
  return (c > rows && c >= count - rows) ? c - rows + 1 : 0;
}

namespace {

OptionList*& optionsof(OptionPopup* r) { return r->options; }

// Null for a grid owner, a missing owner or one that has closed, so callers must test the result.
ScreenItem* owneritem(OptionPopup* r) {
  return r->owner && r->owner->type == CTL_MENU && CTL_islisted(r->owner) ? MENU_currentitem(r->owner) : nullptr;
}

// Also clears up after a failed opening, so parts of the record may still be null. The record
// itself is freed here and must not be touched afterwards.
void freerecord(OptionPopup* r) {
  if (r->menu && CTL_islisted(r->menu)) {
    // The focus goes back to the owner before the menu is destroyed, but only if the menu still
    // held it.
    if (CTL_focused() == r->menu && r->owner && CTL_islisted(r->owner)) CTL_setfocus(r->owner);
    CTL_destroy(r->menu);
  }
  r->menu = nullptr;
  // The menu works from this description and item array, so they are freed only after it is gone.
  GMEM_heapfree(r->menudesc);
  GMEM_heapfree(r->items);
  GMEM_heapfree(r->entries);
  if (PrmInstance* p = prmInstance(r->panel)) PTR_detach(p, -1);
  destroyobject(r->layer, &r->cursor);
  destroyobject(r->layer, &r->panel);
  closeview(&r->view, &r->layer);
  if (current == r) current = nullptr;
  GMEM_heapfree(r);
}

void closechosen(OptionPopup* r) {
  freerecord(r);
  PTR_clearhotspots();
}

// The standard choice: the chosen row becomes the owner's option.
EventCode choose(ScreenItem* item) {
  OptionPopup* r = current;
  // The row is found by pointer distance, so an item from outside the open list's array is refused
  // first.
  if (!r || r->islist || !r->items || item < r->items || item >= r->items + optionsof(r)->count) return EV_NONE;
  const int row = static_cast<int>(item - r->items);
  OptionList* o = optionsof(r);
  o->current = static_cast<std::uint8_t>(row);
  ScreenItem* owned = owneritem(r);
  // The option's routine runs only if the owner's menu item asks for it, and after the new choice
  // is stored, so it can read the current option.
  if (owned && (owned->flags & ITEMF_STEPRUNS) && o->entries[row].routine) o->entries[row].routine(EV_NONE);
  if (owned && (owned->flags & ITEMF_STEPCODE)) GFX_movesound();
  Control* owner = r->owner;
  if (owner && CTL_islisted(owner)) {
    if (owner->type == CTL_MENU) {
      if (owned) MENU_redrawitem(owner, owned);
    } else if (owner->type == CTL_GRID && owner->state) {
      GRID_redrawrow(static_cast<GridState*>(owner->state));
    }
    // Tells the owner that its option changed, after its row has been redrawn.
    CTL_postevent(0, EV_OPTION, owner);
  }
  // The owner may have been closed by the option's routine.
  if (current == r) closechosen(r);
  return EV_NONE;
}

// A kind-0x80 pop-up whose options carry routines: the chosen option's
// routine runs in place of the standard choice.
EventCode runoption(ScreenItem* item) {
  OptionPopup* r = current;
  if (!r || r->islist || !r->items || item < r->items || item >= r->items + optionsof(r)->count) return EV_NONE;
  const int row = static_cast<int>(item - r->items);
  // On this path the option list's current entry is not changed and the list is not closed; what
  // happens next is up to the routine. Options without a routine take the standard choice.
  if (EventCode (*routine)(EventCode) = optionsof(r)->entries[row].routine) return routine(EV_SELECT);
  return choose(item);
}

// A click on the panel itself closes the list and leaves the option as it was.
std::int32_t panelclick(std::int32_t, std::int32_t, void*) {
  if (current && !current->islist) POPUP_closeoptions(current);
  return 0;
}

// The row is the one on screen, not the option's number, so a scrolled list needs no correction
// here.
void optioncursor(MenuState*, ScreenItem*, int cursorrow, DisplayObject* cursor) {
  OptionPopup* r = current;
  if (!r || !cursor || !r->panel) return;
  if (SubPrim* s = subprim(r->panel, POPUP_FIRSTBUTTON + cursorrow)) {
    cursor->x = r->panel->x + s->x;
    cursor->y = r->panel->y + s->y - 2;
  }
}

// The cursor item of the owner: its menu's or grid's cursor object.
std::uint16_t ownercursoritem(Control* owner) {
  DisplayObject* o = nullptr;
  if (owner && owner->state) {
    if (owner->type == CTL_MENU) o = static_cast<MenuState*>(owner->state)->cursor;
    if (owner->type == CTL_GRID) o = static_cast<GridState*>(owner->state)->cursorobject;
  }
  PrmInstance* p = prmInstance(o);
  return p ? p->rec.item : 0;
}

OptionPopup* newrecord(int panelitem, std::uint16_t cursoritem) {
  // Whatever is open is closed by its own route, since a free-standing list also has to give back
  // the pointer mode and the sending flag.
  if (current) {
    if (current->islist)
      POPUP_closelist(current);
    else
      POPUP_closeoptions(current);
  }
  auto* r = static_cast<OptionPopup*>(GMEM_heapalloc(sizeof(OptionPopup)));
  if (!r) {
    errorf("POPUP_openoptions - NO MEMORY\n");
    return nullptr;
  }
  *r = OptionPopup{};
  // The first text slot holds the number of slots; labels start at slot 1.
  r->text[0] = POPUP_OPTIONSLOTS;
  openview(&r->view, &r->layer);
  r->panel = newprm(r->layer, static_cast<std::uint16_t>(panelitem), r->text, kPanelDepth);
  r->cursor = newprm(r->layer, cursoritem, nullptr, kCursorDepth);
  current = r;
  return r;
}

// Moves every row sub-prim, the marker and the edge pieces by the panel's
// layout: rows from `from` visible, `shown` of them.
void layoutrows(OptionPopup* r, int rows, int shown, bool marker) {
  for (int i = 0; i < rows; i++) showsub(subprim(r->panel, POPUP_FIRSTBUTTON + i), i < shown);
  SubPrim* top = subprim(r->panel, POPUP_FIRSTBUTTON);
  if (SubPrim* up = subprim(r->panel, 0)) {
    if (top) up->y = static_cast<std::int16_t>(top->y - kTopMargin);
    showsub(up, marker);
  }
  // The lower edge follows the last visible row.
  SubPrim* lastshown = shown > 0 ? subprim(r->panel, POPUP_FIRSTBUTTON + shown - 1) : nullptr;
  SubPrim* lastrow = rows > 0 ? subprim(r->panel, POPUP_FIRSTBUTTON + rows - 1) : nullptr;
  if (lastshown && lastrow) {
    // The lower edge rises by the height of the hidden rows: with 8 rows 20 apart and 5 shown, by
    // 60.
    const int lift = lastrow->y - lastshown->y;
    for (int ref : {9, 13})
      if (SubPrim* e = subprim(r->panel, ref)) e->y = static_cast<std::int16_t>(e->y - lift);
  }
}

}  // namespace

OptionPopup* POPUP_openoptions(int panelitem, OptionList* options, std::uint32_t position, Control* owner, int flag) {
  // A single option leaves nothing to choose, so no list opens and the caller gets null. The
  // option list is kept by pointer and must outlive the pop-up.
  if (!options || options->count < 2 || !options->entries) return nullptr;
  // 1.
  OptionPopup* r = newrecord(panelitem, ownercursoritem(owner));
  if (!r) return nullptr;
  r->options = options;
  r->owner = owner;
  // 2.
  if (PrmInstance* p = prmInstance(r->panel); p && p->subprimcount) {
    const HotSpotRoutines set{nullptr, nullptr, nullptr, panelclick, nullptr, nullptr, 0, nullptr};
    PTR_attach(p, -1, &set);
  }
  // 3. The layout.
  const int count = options->count;
  const int c = std::min<int>(options->current, count - 1);
  const int rows = std::min(rowcount(r->panel, POPUP_OPTIONSLOTS), MENU_MAXROWS);
  int first = POPUP_firstoption(c, count, rows);
  int shown = std::min(rows, count - first);
  if (r->panel && rows > 0) {
    auto rowy = [&](int i) { return subprim(r->panel, POPUP_FIRSTBUTTON + i)->y; };
    // The owner's line is in the high 16 bits and is signed: 0x00C80000 is y 200. The low half is
    // not used.
    const int ownery = static_cast<std::int16_t>(position >> 16);
    const int line = std::clamp(c - first, 0, rows - 1);
    // Moves the panel so that the current option's row is level with the owner's line.
    int dy = ownery - (r->panel->y + rowy(line));
    // Rows that would end above the top margin scroll off: the row slots
    // move down so that each option keeps its height on screen.
    int cut = 0;
    while (cut < line && r->panel->y + dy + rowy(cut) < kTopMargin) cut++;
    if (cut > 0) {
      dy += rowy(cut) - rowy(0);
      first += cut;
    }
    // Counted again because the cut moved the first option. Rows below the bottom margin are then
    // dropped, but one is always kept.
    shown = std::min(rows, count - first);
    const int bottom = SYS_screenheight() - kBottomMargin;
    while (shown > 1 && r->panel->y + dy + rowy(shown - 1) > bottom) shown--;
    r->panel->y += dy;
    r->dy = static_cast<std::int16_t>(dy);
    layoutrows(r, rows, shown, flag != 0);
  }
  r->first = static_cast<std::uint8_t>(first);
  r->rows = static_cast<std::uint8_t>(std::max(shown, 0));
  // 4. The list as a menu over the panel.
  r->items = static_cast<ScreenItem*>(GMEM_heapalloc(sizeof(ScreenItem) * static_cast<std::size_t>(count)));
  r->menudesc = static_cast<MenuSpec*>(GMEM_heapalloc(sizeof(MenuSpec)));
  if (!r->items || !r->menudesc || !r->panel || r->rows == 0) {
    // A panel without rows fails silently; the message is for the case where the panel is fine and
    // an allocation failed.
    if (r->panel && r->rows) errorf("POPUP_openoptions - NO MEMORY\n");
    freerecord(r);
    return nullptr;
  }
  for (int i = 0; i < count; i++) {
    const bool ownroutine = flag && options->entries[i].routine;
    // Items stand in the same order as the options, because choose and runoption take an item's
    // index as the option's number.
    r->items[i] = ScreenItem{options->entries[i].label, static_cast<std::uint8_t>(flag ? ITEMF_POPUP : ITEMF_PLAIN),
                             ITEMF2_HIDECURSOR, nullptr, ownroutine ? runoption : choose};
  }
  *r->menudesc = MenuSpec{0, 0, r->panel, 0, 1, 0, r->rows, static_cast<std::uint8_t>(count), r->items, &r->items[c]};
  r->menu = CTL_create(CTL_MENU, r->menudesc);
  if (!r->menu || !r->menu->state) {
    freerecord(r);
    return nullptr;
  }
  r->menu->flags = CTLF_KEEPFOCUS | CTLF_BACKREMOVES;
  MENU_setcursorcallback(r->menu, optioncursor, r->cursor, 0);
  if (r->cursor) OBJ_show(r->cursor);
  auto* m = static_cast<MenuState*>(r->menu->state);
  // Hands the window worked out above to the menu: first option 2 and current option 4 put the
  // cursor on row 2. If the current option is outside the window, the menu keeps its own starting
  // rows.
  if (c >= first && c < first + r->rows) {
    m->grid.toprow = static_cast<std::uint16_t>(first);
    m->grid.cursorrow = static_cast<std::uint8_t>(c - first);
    GRID_refresh(&m->grid);
  }
  optioncursor(m, nullptr, m->grid.cursorrow, r->cursor);
  CTL_setfocus(r->menu);
  return r;
}

void POPUP_closeoptions(OptionPopup* r) {
  // The address is compared before the record is read, so a pointer to a list that has already
  // closed is ignored.
  if (!r || r != current || r->islist) return;
  freerecord(r);
  PTR_clearhotspots();
}

OptionPopup* POPUP_active() { return current; }

// ---- The free-standing list ------------------------------------------

namespace {

void listcursor(OptionPopup* r) {
  // Row i shows text item i + 1. Every entry is set again, which also turns off the row that was
  // lit before.
  for (int i = 0; i < r->count; i++) prmItemSetMode(r->panel, static_cast<std::uint32_t>(i + 1), i == r->listcursor ? 1 : 0);
  if (!r->cursor) return;
  if (SubPrim* s = subprim(r->panel, POPUP_FIRSTBUTTON + r->listcursor)) {
    r->cursor->x = r->panel->x + s->x;
    r->cursor->y = r->panel->y + s->y;
  }
}

// Turning the flag off needs only a local player; turning it on also needs that player to have an
// input table. Without a local player nothing happens.
void setsending(bool on) {
  NetPlayer* me = NETL_localplayer();
  if (!me) return;
  if (!on)
    NETL_setflags(me, ~kNetSendsInput, 2);
  else if (NETL_playerflags(me) & kNetHasInputTable)
    NETL_setflags(me, kNetSendsInput, 1);
}

// Undoes what POPUP_openlist did to the pointer and the sending flag, so both ways of closing the
// list come through here.
void teardown(OptionPopup* r) {
  const int slot = PTR_slot();
  // The driving slot's buttons are zeroed so that the press that closed the list is not read again
  // by whatever polls the slot next.
  if (slot >= 0 && CTRL_slotvalid(slot)) CTRL_setbuttons(slot, 0);
  PTR_popmode(PTRM_POPUPLIST);
  setsending(true);
  freerecord(r);
}

}  // namespace

OptionPopup* POPUP_openlist(int panelitem, int cursoritem) {
  OptionPopup* r = newrecord(panelitem, static_cast<std::uint16_t>(cursoritem));
  if (!r) return nullptr;
  r->islist = true;
  PTR_pushmode(1, PTRM_POPUPLIST);
  const int rows = rowcount(r->panel, POPUP_OPTIONSLOTS);
  // Rows start hidden; each added entry shows its own.
  for (int i = 0; i < rows; i++) showsub(subprim(r->panel, POPUP_FIRSTBUTTON + i), false);
  r->rows = static_cast<std::uint8_t>(rows);
  if (rows) {
    r->entries = static_cast<PopupEntry*>(GMEM_heapalloc(sizeof(PopupEntry) * static_cast<std::size_t>(rows)));
    // With no table the list has no rows, and POPUP_addentry refuses every entry.
    if (!r->entries) r->rows = 0;
  }
  if (r->panel) {
    SubPrim* frame = subprim(r->panel, 0);
    const int fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    // The panel's first sub-prim goes to the list's place, the rows 4 up.
    r->panel->x = kListX - fx;
    r->panel->y = kListY - fy;
    for (int i = 0; i < rows; i++)
      if (SubPrim* s = subprim(r->panel, POPUP_FIRSTBUTTON + i)) s->y = static_cast<std::int16_t>(s->y - 4);
  }
  listcursor(r);
  setsending(false);
  return r;
}

// Only the label's pointer is stored, so the text must last as long as the list.
void POPUP_addentry(OptionPopup* r, const char* label, EventCode (*routine)(EventCode)) {
  if (!r || !r->islist || r != current) return;
  if (r->count >= r->rows || !r->entries) {
    errorf("POPUP_addentry - NO ROW FOR %s\n", label ? label : "(null)");
    return;
  }
  const int i = r->count++;
  r->entries[i] = PopupEntry{label, routine};
  showsub(subprim(r->panel, POPUP_FIRSTBUTTON + i), true);
  r->text[i + 1] = reinterpret_cast<PrmText>(label);
  // The lower edge goes under the row after this one.
  if (SubPrim* next = subprim(r->panel, POPUP_FIRSTBUTTON + i + 1))
    for (int ref : {9, 13})
      if (SubPrim* e = subprim(r->panel, ref)) e->y = next->y;
  listcursor(r);
}

EventCode POPUP_input() {
  OptionPopup* r = current;
  if (!r || !r->islist || (inputlockflags & INPUTLOCK_POPUP)) return EV_NONE;
  const std::uint32_t word = CTRL_buttons(PTR_slot());
  if ((word & kListUp) && r->listcursor > 0) {
    r->listcursor--;
    listcursor(r);
  }
  // This cursor stops at both ends instead of wrapping.
  if ((word & kListDown) && r->listcursor + 1 < r->count) {
    r->listcursor++;
    listcursor(r);
  }
  if (word & kListSelect) {
    // The routine is fetched before teardown frees the entries and is called after it, so it can
    // open another list. A select on an empty list just closes it.
    EventCode (*routine)(EventCode) = r->listcursor < r->count ? r->entries[r->listcursor].routine : nullptr;
    teardown(r);
    return routine ? routine(EV_NONE) : EV_NONE;
  }
  // Back closes the list without running a routine. Select is tested first and wins if both are
  // pressed.
  if (word & kListBack) teardown(r);
  return EV_NONE;
}

// For closing the list from outside; no entry's routine runs.
void POPUP_closelist(OptionPopup* r) {
  if (!r || r != current || !r->islist) return;
  teardown(r);
}
