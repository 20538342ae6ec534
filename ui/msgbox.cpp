#include "ui/msgbox.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstring>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gamemain.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/shellroutines.h"
#include "ui/framestep.h"
#include "ui/lobbyhooks.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

constexpr std::uint16_t kViewPriority = 15;
constexpr int kViewBuckets = 5;  // 32 depth buckets
constexpr std::uint16_t kPanelDepth = 7, kBackingDepth = 12, kCursorDepth = 6;

// By the number of buttons: panel and backing, normal and wide.
constexpr std::uint16_t kPanels[4][2] = {{808, 776}, {784, 784}, {800, 768}, {792, 760}};
constexpr std::uint16_t kBackings[4][2] = {{864, 832}, {824, 824}, {872, 840}, {880, 848}};

// A panel on the screen: its view, layer and objects.
struct Shown {
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  DisplayObject* panel = nullptr;
  DisplayObject* backing = nullptr;
  DisplayObject* cursor = nullptr;
};

// The loop of one box, reached by its button routines.
struct BoxRun {
  Shown shown;
  int buttons = 0;
  int current = 0;
  bool pointerselect = false;
  bool silent = false;
};

// The box whose loop runs now (boxes nest: each puts back the one before).
BoxRun* runningbox = nullptr;

bool wideof(const MessageBox* box) {
  for (const char* l : box->lines)
    if (l && std::strlen(l) >= static_cast<std::size_t>(MSGBOX_WIDE)) return true;
  return false;
}

int buttonsof(const MessageBox* box) {
  int n = 0;
  for (const char* b : box->buttons)
    if (b) n++;
  return n;
}

DisplayObject* newprm(DisplayLayer* layer, std::uint16_t item, PrmText* text, std::uint16_t depth) {
  if (!layer || !item) return nullptr;
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(layer, 1, &c);
}

void open(Shown& s, const MsgBoxLayout& l, PrmText* labels) {
  s.view = VIEW_create(kViewPriority, kViewBuckets);
  s.layer = OBJ_createlayer(0, 0, nullptr);
  if (s.view) {
    VIEW_setorigin(s.view, 0, 0);
    VIEW_setsize(s.view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(s.view);
    VIEW_setlayer(s.view, s.layer);
  }
  s.panel = newprm(s.layer, l.panel, labels, kPanelDepth);
  s.backing = newprm(s.layer, l.backing, nullptr, kBackingDepth);
}

void close(Shown& s) {
  for (DisplayObject** o : {&s.cursor, &s.backing, &s.panel}) {
    if (*o && s.layer) OBJ_destroy(s.layer, *o);
    *o = nullptr;
  }
  if (s.view) VIEW_destroy(s.view);
  if (s.layer) OBJ_destroylayer(s.layer);
  s.view = nullptr;
  s.layer = nullptr;
}

void labelsof(const MessageBox* box, int count, PrmText labels[7]) {
  labels[0] = static_cast<PrmText>(count);
  for (int i = 0; i < 3; i++) {
    labels[1 + i] = reinterpret_cast<PrmText>(box->lines[i]);
    labels[4 + i] = reinterpret_cast<PrmText>(box->buttons[i]);
  }
}

// The cursor on button i: at its plate when the panel has one, else 16
// pixels above its label.
void placecursor(const Shown& s, int i, int firsttext) {
  PrmInstance* p = prmInstance(s.panel);
  if (!p || !s.cursor) return;
  PrmRecord* r = prmSubPrimFind(p, MSGBOX_FIRSTBUTTON + i);
  if (r && r != &p->rec) {
    s.cursor->x = s.panel->x + r->x;
    s.cursor->y = s.panel->y + r->y;
    return;
  }
  std::int32_t at[2] = {0, 0};
  prmLStringGetPosition(s.panel, static_cast<std::uint32_t>(firsttext + i), at);
  s.cursor->x = at[0] - p->offsetx;
  s.cursor->y = at[1] - p->offsety - 16;
}

void setcurrent(BoxRun* run, int i) {
  if (i == run->current) return;
  run->current = i;
  if (!run->silent) GFX_movesound();
}

std::int32_t buttonenter(std::int32_t subobject, std::int32_t, void* user) {
  auto* run = static_cast<BoxRun*>(user);
  const int i = subobject - MSGBOX_FIRSTBUTTON;
  if (run && i >= 0 && i < run->buttons) setcurrent(run, i);
  return 0;
}

std::int32_t buttonpress(std::int32_t subobject, std::int32_t, void* user) {
  auto* run = static_cast<BoxRun*>(user);
  const int i = subobject - MSGBOX_FIRSTBUTTON;
  if (!run || i < 0 || i >= run->buttons) return 1;
  setcurrent(run, i);
  run->pointerselect = true;
  return 0;
}

MsgBoxFrame framehook = nullptr;

// One frame of a modal loop: the controllers, the processes, a frame, and
// the event of the screen run's input slot.
EventCode framestep() {
  if (framehook) return framehook();
  CTRL_pollmenu();
  PROC_tick();
  PROC_run();
  VIEW_renderframe();
  // The run's input slot, as the screen manager reads it: a run that any
  // controller drives (the practice pause's screens) takes every slot's
  // events; asked for slot 255 itself, the box would never hear a key.
  const int slot = SCR_result();
  return CTL_getevent(slot == SCR_ANYSLOT ? -1 : slot, nullptr);
}

// The input-and-frame step before a loop (a test's hook stands in for it).
void firststep() {
  if (!framehook) PRE_runframe();
}

// A modal loop ends as if backed out when the link broke or the program
// is quitting (a loop that went on then would never return).
bool mustend() {
  return UI_linkbroken() || appstatus.load() == APP_QUITTING;
}

void restorefocus(Control* focus) {
  if (focus && CTL_islisted(focus)) CTL_setfocus(focus);
}

void dropqueued() {
  if (UiEvent* e = CTL_firstevent()) CTL_removeevent(e);
}

// The wait panel, while it is up.
struct WaitPanel {
  Shown shown;
  PrmText labels[4];
  char text[3][128];
};
WaitPanel* waitpanel = nullptr;

bool infrontend() { return appmode.current && appmode.current == gamefrontend; }

}  // namespace

MsgBoxLayout MSGBOX_layout(const MessageBox* box) {
  MsgBoxLayout l{};
  if (!box) return l;
  l.buttons = buttonsof(box);
  l.wide = wideof(box);
  l.labels = 3 + l.buttons;
  if (box->options & MSGBOX_CUSTOM) {
    l.panel = box->panel;
    l.backing = 0;
    l.cursor = l.buttons ? box->cursor : 0;
  } else {
    l.panel = kPanels[l.buttons][l.wide ? 1 : 0];
    l.backing = kBackings[l.buttons][l.wide ? 1 : 0];
    l.cursor = l.buttons ? MSGBOX_CURSORITEM : 0;
  }
  return l;
}

void MSGBOX_clear(MessageBox* box) {
  if (!box) return;
  for (int i = 0; i < 3; i++) box->lines[i] = box->buttons[i] = nullptr;
  box->options = 0;
  for (std::uint8_t& b : box->spare) b = 0;
}

int MSGBOX_show(MessageBox* box) {
  if (!box) return -1;
  if (!CTL_present()) {
    errorf("MSGBOX_show - NO CONTROL MANAGER\n");
    return -1;
  }
  // 1. The focus and the hot spots of the screen below.
  Control* focus = CTL_dropfocus();
  PTR_clearhotspots();

  // 2-4. The view, the labels and the panel.
  BoxRun run;
  const MsgBoxLayout l = MSGBOX_layout(box);
  PrmText labels[7];
  labelsof(box, l.labels, labels);
  open(run.shown, l, labels);
  run.buttons = l.buttons;
  run.silent = (box->options & MSGBOX_SILENT) != 0;

  // 5. The pointer: the screen below goes quiet; a fresh state of the
  // box's own looks at the panel only.
  PTR_setflags(PTRS_DORMANT, PTRS_VISIBLE);
  PTR_testhotspots();
  PTR_pushmode(0, PTRM_MENU);
  PTR_clearhotspots();
  PTR_limit(run.shown.panel);

  // 6. The buttons' plates.
  if (PrmInstance* p = prmInstance(run.shown.panel)) {
    const HotSpotRoutines set{nullptr, buttonenter, nullptr, buttonpress, nullptr, nullptr, 0, &run};
    for (int i = 0; i < run.buttons; i++)
      if (PrmRecord* r = prmSubPrimFind(p, MSGBOX_FIRSTBUTTON + i); r && r != &p->rec)
        PTR_attach(p, MSGBOX_FIRSTBUTTON + i, &set);
  }

  // 7, 8.
  UI_hidequitpanel();
  if (run.buttons) {
    run.shown.cursor = newprm(run.shown.layer, l.cursor, nullptr, kCursorDepth);
    if (run.shown.cursor) OBJ_hide(run.shown.cursor);
    run.current = std::min<int>(box->options & MSGBOX_DEFAULT, run.buttons - 1);
  }

  // 9. The loop.
  BoxRun* const outer = runningbox;
  runningbox = &run;
  firststep();
  EventCode last = EV_NONE;
  while (last != EV_SELECT && last != EV_START && last != EV_BACK) {
    if (mustend()) {
      last = EV_BACK;
      break;
    }
    last = framestep();
    if (run.pointerselect) {
      run.pointerselect = false;
      last = EV_SELECT;
    }
    if (!run.buttons) continue;
    if (run.buttons >= 2)
      for (int i = 0; i < run.buttons; i++) prmItemSetMode(run.shown.panel, static_cast<std::uint32_t>(4 + i), 0);
    if (last == EV_UP && run.current > 0) setcurrent(&run, run.current - 1);
    if (last == EV_DOWN && run.current < run.buttons - 1) setcurrent(&run, run.current + 1);
    prmItemSetMode(run.shown.panel, static_cast<std::uint32_t>(4 + run.current), 1);
    placecursor(run.shown, run.current, 4);
    if (run.shown.cursor) OBJ_show(run.shown.cursor);
  }

  // 10-12.
  runningbox = outer;
  dropqueued();
  if (!run.silent) GFX_selectsound();
  PTR_limit(nullptr);
  close(run.shown);
  restorefocus(focus);
  PTR_popmode(PTRM_MENU);
  UI_showquitpanel();
  if (last == EV_SELECT || last == EV_START || (box->options & MSGBOX_CURSOR)) return run.current;
  return -1;
}

int MSGBOX_waitkey(MessageBox* box) {
  if (!box || !infrontend() || !CTL_present()) return 0;
  Control* focus = CTL_dropfocus();
  PTR_clearhotspots();
  MessageBox lines = *box;
  for (const char*& b : lines.buttons) b = nullptr;
  lines.options = static_cast<std::uint8_t>(lines.options & ~MSGBOX_CUSTOM);
  const MsgBoxLayout l = MSGBOX_layout(&lines);
  PrmText labels[7];
  labelsof(&lines, 3, labels);
  Shown shown;
  open(shown, l, labels);
  PTR_limit(shown.panel);
  firststep();
  const bool raw = (box->options & MSGBOX_RAWKEY) != 0;
  if (raw) CTRL_setmode(2);
  int result = EV_NONE;
  for (;;) {
    if (mustend()) {
      result = EV_BACK;
      break;
    }
    const EventCode code = framestep();
    if (!raw) {
      if (code != EV_NONE) {
        result = code;
        break;
      }
    } else if (const int key = CTRL_nextkey(0); key > 0) {
      result = key;
      break;
    }
  }
  if (raw) CTRL_setmode(1);
  dropqueued();
  if (!(box->options & MSGBOX_SILENT)) GFX_selectsound();
  PTR_limit(nullptr);
  close(shown);
  restorefocus(focus);
  return result;
}

void MSGBOX_openwait(MessageBox* box) {
  if (!box || !infrontend()) return;
  // A second panel takes the place of the first, which goes from the screen.
  MSGBOX_closewait();
  void* block = GMEM_alloc(0, sizeof(WaitPanel));
  if (block == GMEM_FAILED) {
    errorf("MSGBOX_openwait - NO MEMORY\n");
    return;
  }
  auto* w = new (block) WaitPanel{};
  w->labels[0] = 3;
  for (int i = 0; i < 3; i++) {
    w->labels[1 + i] = 0;
    if (!box->lines[i]) continue;
    std::strncpy(w->text[i], box->lines[i], sizeof w->text[i] - 1);
    w->labels[1 + i] = reinterpret_cast<PrmText>(w->text[i]);
  }
  MessageBox lines = *box;
  for (const char*& b : lines.buttons) b = nullptr;
  lines.options = 0;
  open(w->shown, MSGBOX_layout(&lines), w->labels);
  UI_hidequitpanel();
  waitpanel = w;
}

void MSGBOX_closewait() {
  WaitPanel* w = waitpanel;
  if (!w) return;
  waitpanel = nullptr;
  close(w->shown);
  GMEM_free(0, w);
  UI_showquitpanel();
}

bool MSGBOX_waiting() { return waitpanel != nullptr; }

void MSGBOX_setframehook(MsgBoxFrame hook) { framehook = hook; }

int MSGBOX_currentbutton() { return runningbox && runningbox->buttons ? runningbox->current : -1; }

// The file error box of the game shell (core/files/io.cpp) is this box when
// a screen package and a control are up; the shell reaches it through its
// table, filled when this module starts.
namespace {
int msgbox_shellerrorbox(const char* line0, const char* line1) {
  if (!prmPackageLoaded() || !CTL_present()) return -2;
  MessageBox box;
  MSGBOX_clear(&box);
  box.lines[0] = line0;
  if (line1) box.lines[1] = line1;
  box.buttons[0] = "RETRY";
  box.buttons[1] = "CANCEL";
  return MSGBOX_show(&box);
}

[[maybe_unused]] const bool msgbox_shellfilled = [] {
  shelltoolkit.errorbox = msgbox_shellerrorbox;
  return true;
}();
}  // namespace
