/*
 * Turns controller buttons into queued event codes, lets the control that has the focus act on
 * them and gives the caller the code at the head of the queue. CTL_init comes first, since
 * controls, focus and queue hang off one manager. Each frame CTL_getevent has CTL_pollinput age
 * old events and push new ones at the tail; the focused control's handler is then called through
 * the class table and may post a result at the head. Handlers may destroy controls or remove
 * events, so a control is looked up again and an event matched by serial afterwards.
 */
#include "ui/control.h"
#include "render/2d/presenthelp.h"

#include <new>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "ui/pointer.h"
#include "ui/edit.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"

const MaskCode CTL_maskmap[CTL_MASKROWS + 1] = {
    {0x10000000u, EV_HELP},  {0x20000000u, EV_BACK},        {0x80000000u, EV_TAB},
    {0x00100000u, EV_UP},    {0x00400000u, EV_DOWN},        {0x00800000u, EV_LEFT},
    {0x00200000u, EV_RIGHT}, {0x40000000u, EV_SELECT},      {0x00080000u, EV_START},
    {0x04000000u, EV_PAIRPREVIOUS}, {0x08000000u, EV_PAIRNEXT}, {0x01000000u, EV_SECONDPAIRA},
    {0x02000000u, EV_SECONDPAIRB},  {0x00010000u, EV_BUTTON34}, {0x00000001u, EV_KEY},
    {0x00008000u, EV_PAGEUP},       {0x00004000u, EV_PAGEDOWN}, {0xFFFFFFFFu, -1},
};

namespace {

void inertcreate(Control*, void*) {}
void inertdestroy(Control*) {}
EventCode inerthandler(Control*, EventCode) { return EV_NONE; }

// Indexed by Control::type, so the row order must follow CTL_MENU (0) to CTL_INERT (4).
const ControlClass kClasses[CTL_TYPES] = {
    {MENU_create, MENU_destroy, MENU_handler, MENU_reset},
    {GRID_create, GRID_destroy, GRID_handler, nullptr},
    {EDIT_create, EDIT_destroy, EDIT_handler, nullptr},
    {POPUP_create, POPUP_destroy, POPUP_handler, nullptr},
    {inertcreate, inertdestroy, inerthandler, nullptr},
};

ControlManager* manager = nullptr;
UiEvent lastevent{};
// The last serial given out. Nodes start at 1, which leaves 0 to mean no node in CTL_removeif.
std::uint32_t serials = 0;
bool shuttingdown = false;

const ControlClass* classof(const Control* c) {
  return manager && c && c->type < CTL_TYPES ? &manager->classes[c->type] : nullptr;
}

EventCode callhandler(Control* c, EventCode code) {
  const ControlClass* k = classof(c);
  return k && k->handler ? k->handler(c, code) : EV_NONE;
}

// Neither frees the control nor changes the focus. The head is compared because a control without
// prev may not be listed at all, and setting head then would lose the others.
void unlinkcontrol(Control* c) {
  if (c->prev)
    c->prev->next = c->next;
  else if (manager->head == c)
    manager->head = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

// Compares pointers without reading the node, so it also works for one already back in the pool.
bool queued(const UiEvent* node) {
  if (!manager || !node) return false;
  for (const UiEvent* e = manager->first; e; e = e->next)
    if (e == node) return true;
  return false;
}

UiEvent* newnode(int device, EventCode code, Control* control, std::uint16_t handled) {
  if (!manager || manager->count >= manager->limit) return nullptr;
  auto* node = static_cast<UiEvent*>(GMEM_poolalloc(manager->pool));
  if (!node) {
    errorf("CTL_postevent - NO FREE EVENT NODE\n");
    return nullptr;
  }
  node->prev = node->next = nullptr;
  node->device = static_cast<std::uint16_t>(device);
  node->control = control;
  node->code = code;
  node->handled = handled;
  node->serial = ++serials;
  manager->count++;
  return node;
}

UiEvent* athead(int device, EventCode code, Control* control, std::uint16_t handled) {
  UiEvent* node = newnode(device, code, control, handled);
  if (!node) return nullptr;
  node->next = manager->first;
  if (manager->first)
    manager->first->prev = node;
  else
    manager->last = node;
  manager->first = node;
  return node;
}

// Calls a handler with a temporary event at the head of the queue, so that
// the handler finds the code at CTL_firstevent; the node goes afterwards
// unless the handler removed it.
EventCode withheadevent(Control* c, EventCode code) {
  UiEvent* tmp = CTL_postevent(0, code, nullptr);
  // Read before the handler runs, as the handler may remove the node and its memory may then hold
  // another event. With a full queue tmp is null, yet the handler still runs.
  const std::uint32_t serial = tmp ? tmp->serial : 0;
  const EventCode r = callhandler(c, code);
  CTL_removeif(tmp, serial);
  return r;
}

void pollslot(int i) {
  const std::uint32_t word = CTRL_buttons(i);
  if (!word) return;
  // Queues one event per matching row, in table order: 0x40100000 matches EV_UP in row 3 and
  // EV_SELECT in row 7, so EV_UP goes first. What no longer fits in the queue is dropped.
  for (int r = 0; r < CTL_MASKROWS; r++)
    if (CTL_maskmap[r].mask & word) {
      if (manager->count >= manager->limit) return;
      CTL_pushevent(i, CTL_maskmap[r].code, nullptr);
    }
}

}  // namespace

void CTL_init(int limit) {
  if (manager) {
    errorf("CTL_init - A CONTROL MANAGER EXISTS ALREADY\n");
    CTL_shutdown();
  }
  auto* m = static_cast<ControlManager*>(GMEM_heapalloc(sizeof(ControlManager)));
  if (!m) {
    errorf("CTL_init - NO MEMORY\n");
    return;
  }
  *m = ControlManager{};
  m->classes = kClasses;
  m->pool = GMEM_createpool(0, CTL_POOLSIZE, sizeof(UiEvent));
  if (!m->pool) {
    errorf("CTL_init - NO MEMORY FOR THE EVENT POOL\n");
    GMEM_free(0, m);
    return;
  }
  // The queue can never need more nodes than the pool has.
  if (limit > CTL_POOLSIZE) {
    errorf("CTL_init - QUEUE LIMIT %d ABOVE THE %d NODES\n", limit, CTL_POOLSIZE);
    limit = CTL_POOLSIZE;
  }
  m->limit = static_cast<std::uint16_t>(limit < 0 ? 0 : limit);
  manager = m;
  lastevent = UiEvent{};
  lastevent.code = EV_NONE;
  repeatdelay = CTL_REPEATSTART;
}

void CTL_shutdown() {
  if (!manager) return;
  shuttingdown = true;
  // With no focus and shuttingdown set, a CTL_destroy called from a destroy routine sends no
  // EV_FOCUS to controls about to go.
  manager->focus = nullptr;
  while (Control* c = manager->head) {
    if (const ControlClass* k = classof(c); k && k->destroy) k->destroy(c);
    // The destroy routine may have taken other controls with it, never
    // this one: it is still the head.
    if (manager->head == c) unlinkcontrol(c);
    GMEM_free(0, c);
  }
  while (manager->first) CTL_removeevent(manager->first);
  GMEM_destroypool(manager->pool);
  GMEM_free(0, manager);
  manager = nullptr;
  shuttingdown = false;
}

int CTL_isactive() { return manager ? 1 : 0; }
int CTL_present() { return manager ? 1 : 0; }
ControlManager* CTL_manager() { return manager; }

Control* CTL_create(int type, void* desc) {
  if (!manager) return nullptr;
  if (type < 0 || type >= CTL_TYPES) {
    errorf("CTL_create - NO CONTROL TYPE %d\n", type);
    return nullptr;
  }
  auto* c = static_cast<Control*>(GMEM_heapalloc(sizeof(Control)));
  if (!c) {
    errorf("CTL_create - NO MEMORY\n");
    return nullptr;
  }
  *c = Control{};
  c->type = static_cast<std::uint8_t>(type);
  if (!manager->head) {
    manager->head = c;
  } else {
    Control* t = manager->head;
    while (t->next) t = t->next;
    t->next = c;
    c->prev = t;
  }
  // The control is already listed while its create routine runs. A failure there is not reported
  // back: EDIT_create leaves state null and the control is returned all the same.
  if (const ControlClass* k = classof(c); k && k->create) k->create(c, desc);
  return c;
}

bool CTL_islisted(const Control* control) {
  if (!manager || !control) return false;
  for (const Control* c = manager->head; c; c = c->next)
    if (c == control) return true;
  return false;
}

Control* CTL_first() { return manager ? manager->head : nullptr; }

void CTL_destroy(Control* control) {
  if (!CTL_islisted(control)) return;
  if (const ControlClass* k = classof(control); k && k->destroy) k->destroy(control);
  // The destroy routine may have destroyed the control's companions; the
  // control itself is still listed.
  if (CTL_islisted(control)) unlinkcontrol(control);
  if (manager->focus == control) {
    // The control is unlinked by now, so head is another control or null. It takes the focus
    // whatever its flags, CTLF_NOTAB included.
    manager->focus = shuttingdown ? nullptr : manager->head;
    if (manager->focus) withheadevent(manager->focus, EV_FOCUS);
  }
  GMEM_free(0, control);
}

void CTL_setfocus(Control* control) {
  if (!manager) return;
  Control* old = manager->focus;
  if (old && old->type == CTL_POPUP && (old->flags & CTLF_KEEPFOCUS)) {
    // Such a pop-up gives up the focus only to null, and then without an EV_BLUR.
    if (!control) manager->focus = nullptr;
    return;
  }
  // The focus is already gone while the old control hears of it, so that a
  // control that closes itself on losing it hands nothing on.
  manager->focus = nullptr;
  if (old) withheadevent(old, EV_BLUR);
  // Checked only now because the EV_BLUR handler may have destroyed the control that was to get
  // the focus.
  if (control && !CTL_islisted(control)) control = nullptr;
  manager->focus = control;
  if (control) withheadevent(control, EV_FOCUS);
}

Control* CTL_dropfocus() {
  if (!manager) return nullptr;
  Control* had = manager->focus;
  // A text field is spared EV_BLUR, on which one with EDITF_BLURCLOSES would destroy itself and
  // leave the returned pointer dangling.
  if (had && had->type == CTL_EDIT)
    manager->focus = nullptr;
  else
    CTL_setfocus(nullptr);
  return had;
}

Control* CTL_focused() { return manager ? manager->focus : nullptr; }

int CTL_canfocus(const Control* control) {
  if (!control || (control->flags & CTLF_NOTAB)) return 0;
  const Control* f = CTL_focused();
  return f && (f->flags & CTLF_KEEPFOCUS) ? 0 : 1;
}

std::uint8_t CTL_flags(Control* control, std::uint8_t bits, int operation) {
  if (!control) return 0;
  switch (operation) {
    case 0: control->flags = bits; break;
    case 1: control->flags |= bits; break;
    case 2: control->flags ^= bits; break;
    case 3: control->flags = static_cast<std::uint8_t>(control->flags & ~bits); break;
    default: break;
  }
  return control->flags;
}

// The place matters: CTL_destroy hands the focus to the head, and BACK does not remove a control
// that is the head.
void CTL_raise(Control* control) {
  if (!CTL_islisted(control) || manager->head == control) return;
  unlinkcontrol(control);
  control->next = manager->head;
  if (manager->head) manager->head->prev = control;
  manager->head = control;
}

// Queues nothing. A handler that reads CTL_firstevent, as EDIT_handler does, acts on the head
// event and uses this code only when the queue is empty.
EventCode CTL_send(Control* control, EventCode code) { return callhandler(control, code); }

UiEvent* CTL_firstevent() { return manager ? manager->first : nullptr; }
UiEvent* CTL_nextevent(const UiEvent* node) { return node ? node->next : nullptr; }

UiEvent* CTL_pushevent(int device, EventCode code, Control* control) {
  UiEvent* node = newnode(device, code, control, 1);
  if (!node) return nullptr;
  node->prev = manager->last;
  if (manager->last)
    manager->last->next = node;
  else
    manager->first = node;
  manager->last = node;
  return node;
}

UiEvent* CTL_postevent(int device, EventCode code, Control* control) { return athead(device, code, control, 1); }
UiEvent* CTL_postfreshevent(int device, EventCode code, Control* control) {
  return athead(device, code, control, 0);
}

UiEvent* CTL_removeevent(UiEvent* node) {
  if (!node) return nullptr;
  node->code = EV_NONE;
  // A node that is not queued (removed already, or never posted) is left
  // alone: unlinking it again would corrupt the queue and the pool.
  if (!queued(node)) return nullptr;
  UiEvent* after = node->next;
  if (node->prev)
    node->prev->next = node->next;
  else
    manager->first = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    manager->last = node->prev;
  node->prev = node->next = nullptr;
  node->serial = 0;
  GMEM_poolfree(manager->pool, node);
  manager->count--;
  return after;
}

// The tests must keep this order, so that a freed node's serial is not read. If node 7 was removed
// and its memory came back as event 8, the pointer matches but the serial does not, and the new
// event stays.
void CTL_removeif(UiEvent* node, std::uint32_t serial) {
  if (node && serial && queued(node) && node->serial == serial) CTL_removeevent(node);
}

// An event from CTL_postfreshevent is marked by the first call and removed by the second; pushed
// and posted ones go at the first.
void CTL_ageevents() {
  if (!manager) return;
  for (UiEvent* e = manager->first; e;) {
    if (e->handled) {
      e = CTL_removeevent(e);
    } else {
      e->handled = 1;
      e = e->next;
    }
  }
}

const UiEvent* CTL_lastevent() { return &lastevent; }
int CTL_queuecount() { return manager ? manager->count : 0; }

EventCode CTL_maskcode(std::uint32_t buttons) {
  // There is no break, so the last matching row wins: 0x40100000 gives EV_SELECT.
  EventCode code = EV_NONE;
  for (int r = 0; r < CTL_MASKROWS; r++)
    if (CTL_maskmap[r].mask & buttons) code = CTL_maskmap[r].code;
  return code;
}

void CTL_pollinput(int slot) {
  if (!manager) return;
  if (slot == 0xFF) slot = -1;
  if (!PTR_captured()) {
    // Must come before the polling: polled events are pushed as handled and would otherwise be
    // removed at once.
    CTL_ageevents();
    const int n = slotcount < CTRL_SLOTS ? slotcount : CTRL_SLOTS;
    for (int i = 0; i < n; i++)
      if (slot == -1 || i == slot) pollslot(i);
    // The keyboard can always drive a screen restricted to one slot.
    const int keyboard = CTRL_firstkeyboard();
    if (slot != -1 && keyboard != slot && keyboard >= 0 && keyboard < n) pollslot(keyboard);
  }
  PTR_testhotspots();
}

EventCode CTL_getevent(int slot, Control** value) {
  if (value) *value = manager ? manager->focus : nullptr;
  if (!manager) return EV_NONE;
  CTL_pollinput(slot);
  manager->repeatclock = static_cast<std::uint16_t>(manager->repeatclock + frameticks);
  manager->gapclock = static_cast<std::uint16_t>(manager->gapclock + frameticks);
  UiEvent* head = manager->first;
  if (!head) return EV_NONE;

  lastevent = *head;
  lastevent.prev = lastevent.next = nullptr;
  EventCode code = static_cast<EventCode>(head->code);

  // Repeat acceleration: a direction held in continuous repeat for more
  // than 30 ticks shortens the menu repeat interval step by step.
  if (code == static_cast<EventCode>(manager->repeatcode)) {
    // At the starting delay of 8, gaps of up to 26 ticks count as one hold. Once more than 30
    // ticks have passed the delay drops to 7, after as many again to 6, and so on to 1, where the
    // gap may be 5 ticks. A longer gap restarts at 8.
    if (manager->gapclock <= 3 * repeatdelay + 2) {
      if (code >= EV_UP && code <= EV_RIGHT && manager->repeatclock > 30) {
        if (repeatdelay > 1) repeatdelay--;
        manager->repeatclock = 0;
      }
    } else {
      repeatdelay = CTL_REPEATSTART;
      manager->repeatclock = 0;
    }
    manager->gapclock = 0;
  } else {
    manager->repeatcode = static_cast<std::uint16_t>(code);
    manager->repeatclock = 0;
    repeatdelay = CTL_REPEATSTART;
  }

  Control* focus = manager->focus;
  if (!focus) return code;

  // BACK takes precedence over whatever came with it.
  int device = head->device;
  // HELP is queued before BACK when both are held, so the search goes past the head and takes the
  // device along with the code.
  for (const UiEvent* e = head->next; e; e = e->next)
    if (e->code == EV_BACK) {
      code = EV_BACK;
      device = e->device;
      break;
    }

  if (code == EV_BACK) {
    // Removes the handled events that came with BACK, and its own node if handled. The head
    // pointer must not be used after this, hence the copies in code and device.
    CTL_ageevents();
    if (focus->type == CTL_MENU || focus->type == CTL_EDIT) {
      UiEvent* tmp = CTL_pushevent(device, EV_BACK, focus);
      const std::uint32_t serial = tmp ? tmp->serial : 0;
      code = callhandler(focus, EV_BACK);
      CTL_removeif(tmp, serial);
    } else if (focus->type == CTL_POPUP) {
      CTL_pushevent(device, EV_BACK, focus);
      code = callhandler(focus, EV_BACK);
    }
    // The handler may have destroyed the control (a field that closes on
    // back): look it up again before using it.
    if (code == EV_BACK && CTL_islisted(focus) && manager->focus == focus && (focus->flags & CTLF_BACKREMOVES) &&
        manager->head != focus) {
      // Also reached by a grid, which gets no handler call above and so keeps EV_BACK. The focus
      // passes to the head of the list.
      CTL_destroy(focus);
      GFX_selectsound();
      code = EV_REMOVED;
    }
    CTL_pushevent(device, code, nullptr);
  } else if (code == EV_TAB) {
    if (focus->flags & CTLF_KEEPFOCUS) {
      callhandler(focus, EV_TAB);
    } else {
      // From the focused control along the list, wrapping to its head, once
      // round at most.
      Control* found = nullptr;
      int n = 0;
      for (const Control* c = manager->head; c; c = c->next) n++;
      Control* c = focus;
      for (int i = 0; i < n; i++) {
        c = c->next ? c->next : manager->head;
        // With menu, grid and field listed, the focus on the menu and CTLF_NOTAB on the grid, the
        // second step finds the field. A full round finds nothing, and EV_TAB stays queued for the
        // screen.
        if (!c || c == focus) break;
        if (!(c->flags & CTLF_NOTAB)) {
          found = c;
          break;
        }
      }
      if (found) {
        CTL_ageevents();
        GFX_selectsound();
        CTL_setfocus(found);
        if (value) *value = manager->focus;
      }
    }
  } else if (code != EV_HELP) {
    // The returned code is not used: the outcome is read from the head of the queue below, where
    // an event the handler left alone still stands.
    callhandler(focus, code);
  }
  // A handler may have destroyed the control the caller was given (a
  // pop-up closing on its choice): hand over what has the focus now rather
  // than a freed control.
  if (value && *value && !CTL_islisted(*value)) *value = manager->focus;
  return manager->first ? static_cast<EventCode>(manager->first->code) : EV_NONE;
}
