#include "ui/screen.h"
#include "render/2d/presenthelp.h"

#include <atomic>
#include <cstring>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/gamemode.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "ui/pointer.h"
#include "render/2d/fetext.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/help.h"
#include "ui/popup.h"

std::uint8_t SCR_pointerhelp = 0;

namespace {

// Buttons that report only on the poll in which they go down while a
// screen runs; the directions and the button pair repeat while held.
constexpr std::uint32_t kEdgeMask = 0xF30FC003u;
constexpr int kBaseSlots = 16;
constexpr int kRunPriority = 14;
constexpr int kRunBuckets = 4;  // 16 depth buckets
// The front end's next-mode selector when the program quits in a run.
constexpr std::uint16_t kQuitMode = 7;

ScreenManager* manager = nullptr;

// The request of a routine that runs outside the handlers.
std::atomic<ScreenDesc*> requested{nullptr};
std::atomic<std::uint8_t> requestmode{SCRREQ_NONE};

void leave(ScreenManager* m) {
  m->previous = m->state;
  m->state = SCRS_LEAVE;
  if (m->requesthook) m->requesthook(m);
}

// Puts a descriptor on the return stack; refused, with a diagnostic, when
// the stack is full.
bool stackput(ScreenManager* m, ScreenDesc* d, const char* who) {
  if (m->depth + 1 >= SCR_STACKSIZE) {
    errorf("%s - RETURN STACK FULL (%d)\n", who, SCR_STACKSIZE);
    return false;
  }
  m->stack[++m->depth] = d;
  return true;
}

void push(ScreenManager* m, ScreenDesc* d, const char* who) {
  if (!stackput(m, m->current, who)) return;
  m->next = d;
  leave(m);
}

void toroot(ScreenManager* m) {
  if (m->depth < 0) return;
  m->next = m->stack[0];
  m->depth = -1;
  leave(m);
}

void process(ScreenManager* m, Control* value, EventCode code) {
  if (m->current && m->current->process) m->current->process(m->work, value, code);
}

// A manager code: the queue is aged, the code posted and handed to the
// screen. Screens without a process routine take no events.
void announce(ScreenManager* m, EventCode code) {
  if (!m->current || !m->current->process) return;
  CTL_ageevents();
  CTL_postevent(0, code, nullptr);
  process(m, nullptr, code);
}

DisplayObject*& slotword(ScreenManager* m, int slot) {
  return *reinterpret_cast<DisplayObject**>(&m->slots[slot + 1]);
}

bool validslot(const ScreenManager* m, int slot, const char* who) {
  if (m && slot >= 0 && slot < m->slotcount) return true;
  errorf("%s - NO NODE SLOT %d\n", who, slot);
  return false;
}

// Hands an object to the per-frame layer, which destroys it after the
// frame that may still draw it.
void retire(DisplayObject* o) {
  if (!o) return;
  if (framelayer)
    OBJ_link(framelayer, o);
  else
    OBJ_destroyfree(o);
}

int variantof(int device) {
  switch (CTRL_devicekind(device)) {
    case INPUT_MOUSE: return 1;
    case INPUT_JOYSTICK:
    case INPUT_PAD: return 2;
    default: return 0;
  }
}

void runstate(ScreenManager* m) {
  // a. A request of a routine outside the handlers.
  const std::uint8_t mode = requestmode.exchange(SCRREQ_NONE);
  ScreenDesc* target = requested.exchange(nullptr);
  if (mode == SCRREQ_PUSH)
    push(m, target, "SCR_request");
  else if (mode != SCRREQ_NONE)
    toroot(m);

  // b. The event of the frame.
  Control* value = nullptr;
  EventCode code = CTL_getevent(m->inputslot == SCR_ANYSLOT ? -1 : m->inputslot, &value);

  // c. A click may raise the help where a screen allows it.
  if (SCR_pointerhelp && (PTR_buttons() & 0x05) == 0x05 && !POPUP_active()) {
    code = EV_HELP;
    m->helpbypointer = 1;
  }

  if (code == EV_HELP) {
    if (!(m->current->flags2 & SCRF2_NOHELP)) {
      value = CTL_focused();
      if (m->current->help) {
        HELP_showvariant(m, m->current->help, variantof(CTL_lastevent()->device));
        if (m->helpup) {
          m->previous = SCRS_RUN;
          m->state = SCRS_HELP;
        }
      }
    }
    if (!m->helpup) m->helpbypointer = 0;
    process(m, value, EV_HELP);
    return;
  }
  if (code == EV_BACK) {
    ScreenDesc* current = m->current;
    process(m, value, EV_BACK);
    if (current->flags & SCRF_OWNBACK) return;
    if (current->flags & SCRF_BACKENDS) {
      // The run ends with the screen on the stack.
      if (!stackput(m, current, "SCR_step")) return;
      m->next = nullptr;
    } else {
      if (m->depth < 0) return;
      m->next = m->stack[m->depth--];
    }
    m->previous = SCRS_RUN;
    m->state = SCRS_LEAVE;
    if (m->requesthook) m->requesthook(m);
    GFX_selectsound();
    return;
  }
  process(m, value, code);
}

bool helpcloses(ScreenManager* m) {
  if (m->helpbypointer) {
    if (PTR_buttons() & 0x03) return false;
    m->helpbypointer = 0;
    SCR_pointerhelp = 0;
    return true;
  }
  return HELP_waitrelease() == EV_BACK;
}

}  // namespace

ScreenManager* SCR_begin(View*, DisplayLayer* widgetlayer, ScreenDesc* first, int extraslots, int worksize,
                         int queuelimit) {
  if (manager) {
    errorf("SCR_begin - A SCREEN RUN IS GOING ON\n");
    return nullptr;
  }
  if (!first || !first->enter) {
    errorf("SCR_begin - NO FIRST SCREEN\n");
    return nullptr;
  }
  int slots = kBaseSlots + (extraslots > 0 ? extraslots : 0);
  if (slots > 255) {
    errorf("SCR_begin - %d NODE SLOTS, AT MOST 255\n", slots);
    slots = 255;
  }
  if (worksize < 0 || worksize > 0xFFFF) worksize = 0;
  auto* m = static_cast<ScreenManager*>(GMEM_heapalloc(sizeof(ScreenManager)));
  auto* stack = static_cast<ScreenDesc**>(GMEM_heapalloc(sizeof(ScreenDesc*) * SCR_STACKSIZE));
  auto* work = static_cast<std::uint8_t*>(GMEM_heapalloc(worksize > 0 ? static_cast<std::size_t>(worksize) : 1));
  auto* table = static_cast<PrmTable*>(GMEM_heapalloc(sizeof(PrmTable) * static_cast<std::size_t>(slots + 2)));
  if (!m || !stack || !work || !table) {
    errorf("SCR_begin - NO MEMORY\n");
    GMEM_heapfree(m);
    GMEM_heapfree(stack);
    GMEM_heapfree(work);
    GMEM_heapfree(table);
    return nullptr;
  }
  *m = ScreenManager{};
  CTRL_setedgemask(kEdgeMask);
  CTL_init(queuelimit);
  m->controls = CTL_manager();
  FELIST_init();
  m->stack = stack;
  for (int i = 0; i < SCR_STACKSIZE; i++) stack[i] = nullptr;
  m->depth = -1;
  m->work = work;
  m->worksize = static_cast<std::uint16_t>(worksize);
  m->state = SCRS_ENTER;
  m->current = first;
  m->next = nullptr;
  m->inputslot = first->inputslot;
  m->helplines[0] = SCR_HELPLINES;
  m->slotcount = static_cast<std::uint8_t>(slots);
  m->slots = table;
  table[0] = static_cast<PrmTable>(slots + 1);
  for (int i = 1; i < slots + 2; i++) table[i] = 0;
  m->previoustarget = prmSetTargetLayer(table);
  m->widgetlayer = widgetlayer;
  m->view = VIEW_create(kRunPriority, kRunBuckets);
  m->screenlayer = OBJ_createlayer(0, 0, nullptr);
  if (m->view) {
    VIEW_setorigin(m->view, 0, 0);
    VIEW_setsize(m->view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_setlayer(m->view, m->screenlayer);
    VIEW_enable(m->view);
  }
  requested = nullptr;
  requestmode = SCRREQ_NONE;
  manager = m;
  return m;
}

void SCR_run() {
  if (!manager) return;
  manager->state = SCRS_ENTER;
  while (SCR_step() != SCRS_FINISHED) {
  }
  SCR_end();
}

int SCR_step() {
  ScreenManager* m = manager;
  if (!m) return SCRS_FINISHED;

  // 1. Quit check.
  const std::uint32_t status = appstatus.load();
  if (m->state > SCRS_ENTER && (status == APP_QUITTING || (status == APP_CLOSEREQUESTED && VIEW_devicepoll()))) {
    m->state = SCRS_FINISHED;
    if (m->afterleave) m->afterleave(m);
    if (m->current && m->current->exit) m->current->exit(m->work);
    if (m->switchhook) m->switchhook(m, m->current, nullptr);
    for (int i = 0; i < m->slotcount; i++) slotword(m, i) = nullptr;
    FE_gamemode = kQuitMode;
    return SCRS_FINISHED;
  }

  // 2. The state.
  switch (m->state) {
    case SCRS_SWITCH:
      PTR_clearhotspots();
      if (FELIST_run()) break;
      if (m->current && m->current->exit) m->current->exit(m->work);
      if (!m->next) {
        m->state = SCRS_FINISHED;
        if (m->switchhook) m->switchhook(m, m->current, nullptr);
      } else {
        m->state = SCRS_ENTER;
        if (m->switchhook) m->switchhook(m, m->current, m->next);
        m->current = m->next;
      }
      break;
    case SCRS_ENTER:
      if (m->afterleave) m->afterleave(m);
      if (m->worksize) std::memset(m->work, 0xFF, m->worksize);
      if (m->enterarea) m->enterarea(m, m->current);
      if (m->beforeenter) m->beforeenter(m);
      m->current->enter(m->work);
      announce(m, EV_ENTER);
      FELIST_start();
      m->state = SCRS_FADEIN;
      break;
    case SCRS_FADEIN:
      if (FELIST_run()) break;
      m->state = SCRS_RUN;
      announce(m, EV_SHOWN);
      break;
    case SCRS_RUN:
      runstate(m);
      break;
    case SCRS_LEAVE:
      if (m->previous == SCRS_HELP) HELP_hide(m);
      if (m->current && m->current->process) {
        if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
        announce(m, EV_LEAVE);
      }
      FELIST_start();
      m->state = SCRS_SWITCH;
      break;
    case SCRS_HELP:
      if (helpcloses(m)) {
        HELP_hide(m);
        m->state = m->previous;
      }
      break;
    case SCRS_PAUSED:
      if (FELIST_run()) break;
      m->state = m->previous;
      announce(m, EV_RESUMED);
      break;
    default:
      break;
  }

  // 3. Frame work. A handler may have ended the run (SCR_end): nothing
  // of it is left to draw.
  PROC_tick();
  PROC_run();
  if (manager == m && m->state != SCRS_FINISHED) VIEW_renderframe();
  CTRL_pollmenu();
  SYS_random();
  return manager == m ? m->state : SCRS_FINISHED;
}

void SCR_end() {
  ScreenManager* m = manager;
  if (!m) return;
  // A run that ends (or quits) with the help up: its lines go back to the
  // heap and the screen's own node slots come back before they are freed.
  HELP_hide(m);
  // An option pop-up or free-standing list left open would outlive the
  // controls and layers it points into.
  if (OptionPopup* p = POPUP_active()) {
    POPUP_closeoptions(p);
    POPUP_closelist(p);
  }
  CTL_shutdown();
  FELIST_free();
  GMEM_heapfree(m->stack);
  GMEM_heapfree(m->work);
  m->stack = nullptr;
  m->work = nullptr;
  if (m->endhook) m->endhook(m);
  for (int i = m->keptslots; i < m->slotcount; i++) {
    retire(slotword(m, i));
    slotword(m, i) = nullptr;
  }
  if (m->view) VIEW_destroy(m->view);
  if (m->screenlayer) OBJ_destroylayer(m->screenlayer);
  prmSetTargetLayer(m->previoustarget);
  GMEM_heapfree(m->slots);
  GMEM_heapfree(m);
  manager = nullptr;
}

ScreenManager* SCR_manager() { return manager; }

void SCR_push(ScreenDesc* descriptor) {
  if (manager) push(manager, descriptor, "SCR_push");
}

void SCR_pop() {
  ScreenManager* m = manager;
  if (!m) return;
  if (m->depth < 0) {
    // Nothing to go back to: the program ends, in order.
    APP_quit();
    return;
  }
  m->next = m->stack[m->depth--];
  leave(m);
}

void SCR_replace(ScreenDesc* descriptor) {
  if (!manager) return;
  manager->next = descriptor;
  leave(manager);
}

void SCR_request(ScreenDesc* descriptor, int mode) {
  requested = descriptor;
  requestmode = static_cast<std::uint8_t>(mode);
}

void SCR_stackpush(ScreenDesc* descriptor) {
  if (manager) stackput(manager, descriptor, "SCR_stackpush");
}

void SCR_stackdrop() {
  if (manager && manager->depth >= 0) manager->depth--;
}

void SCR_stackremove(ScreenDesc* descriptor) {
  ScreenManager* m = manager;
  if (!m) return;
  int to = 0;
  for (int i = 0; i <= m->depth; i++)
    if (m->stack[i] != descriptor) m->stack[to++] = m->stack[i];
  m->depth = static_cast<std::int8_t>(to - 1);
}

int SCR_stackdepth() { return manager ? manager->depth : -1; }

ScreenDesc* SCR_stackentry(int n) {
  return manager && n >= 0 && n <= manager->depth ? manager->stack[n] : nullptr;
}

ScreenDesc* SCR_current() { return manager ? manager->current : nullptr; }
void* SCR_workarea() { return manager ? manager->work : nullptr; }
PrmTable* SCR_slots() { return manager ? manager->slots : nullptr; }

DisplayObject* SCR_slot(int slot) {
  return manager && slot >= 0 && slot < manager->slotcount ? slotword(manager, slot) : nullptr;
}

void SCR_setresult(int slot) {
  if (manager) manager->inputslot = static_cast<std::uint8_t>(slot);
}

int SCR_result() { return manager ? manager->inputslot : SCR_ANYSLOT; }

void SCR_pause() {
  ScreenManager* m = manager;
  if (!m || m->state == SCRS_PAUSED) return;
  m->previous = m->state;
  m->state = SCRS_PAUSED;
  FELIST_start();
}

int SCR_state() { return manager ? manager->state : SCRS_FINISHED; }

namespace {

DisplayObject* newsprite(std::uint32_t id, int slot, std::uint8_t flags, std::uint32_t kind) {
  if (!validslot(manager, slot, "SCR_newsprite")) return nullptr;
  PictureSpec desc{};
  desc.entry = id;
  desc.depth = static_cast<std::int16_t>(flags & 0x0F);
  desc.flags = kind | ((flags & 0x80) ? 0x100u : 0u);
  DisplayObject* o = OBJ_createfree(0, &desc);
  if (!o) return nullptr;
  retire(slotword(manager, slot));
  slotword(manager, slot) = o;
  if (flags & 0x80) {
    // An animated sprite (a FLIC picture) loops and steps once every two
    // ticks (a period of 120 sixtieths of a tick).
    PIC_setflicmode(o, FLIC_LOOP);
    FLIC_showat(o, 120);
  } else {
    PIC_show(o);
  }
  return o;
}

}  // namespace

DisplayObject* SCR_newsprite(std::uint32_t id, int slot, std::uint8_t flags) { return newsprite(id, slot, flags, 0); }
DisplayObject* SCR_newsprite2(std::uint32_t id, int slot, std::uint8_t flags) {
  return newsprite(id, slot, flags, 16);
}

void SCR_freeslot(int slot) {
  if (!validslot(manager, slot, "SCR_freeslot")) return;
  retire(slotword(manager, slot));
  slotword(manager, slot) = nullptr;
}

void SCR_setinithooks(ScreenAreaHook enterarea, ScreenSwitchHook switchhook) {
  if (!manager) return;
  manager->enterarea = enterarea;
  manager->switchhook = switchhook;
}

void SCR_sethooks(ScreenHook beforeenter, ScreenHook afterleave, ScreenHook request, ScreenHook end) {
  if (!manager) return;
  manager->beforeenter = beforeenter;
  manager->afterleave = afterleave;
  manager->requesthook = request;
  manager->endhook = end;
}

void SCR_keepslots(int n) {
  if (manager) manager->keptslots = static_cast<std::uint8_t>(n < 0 ? 0 : (n > manager->slotcount ? manager->slotcount : n));
}

// The views' set-up asks for the current screen through their frame table
// (render/views.h); the entry is filled when this module starts.
namespace {
[[maybe_unused]] const bool screen_currentfilled = [] {
  viewframeroutines.currentscreen = []() -> const ScreenDesc* { return SCR_current(); };
  return true;
}();
}  // namespace
