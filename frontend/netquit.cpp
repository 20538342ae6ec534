/*
 * Puts a three-zone bar on the screen and turns clicks on it into back, quit or start actions.
 * LOBBY_newquit builds the view, layer and object, and quitprocess then calls quitupdate on
 * FE_quitpanel, which decides from the hide count and the pointer state whether the bar is drawn
 * and its hot spots attached. The hot-spot routines subtract LOBBY_QUITZONE from the sub-picture
 * number to get a zone, which goes to the highlight or to LOBBY_quitclick. The toolkit's hide and
 * show hooks work on the same FE_quitpanel.
 */
#include "frontend/netquit.h"

#include "core/proc.h"
#include "frontend/lobby.h"
#include "frontend/quit.h"
#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "core/hardware.h"
#include "ui/control.h"
#include "ui/lobbyhooks.h"
#include "ui/pointer.h"
#include "ui/screen.h"

QuitPopup* FE_quitpanel = nullptr;

struct QuitPopup {
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  DisplayObject* object = nullptr;
  Process* process = nullptr;
  // Entry 0 is the number of texts that follow; entries 1 to 3 are the zone labels set in
  // LOBBY_newquit.
  PrmText text[4] = {3, 0, 0, 0};
  int hidden = 0;
  int highlight = -1;
  bool shown = false;
};

namespace {

constexpr std::uint16_t kQuitViewPriority = 14;
constexpr int kQuitViewBuckets = 4;
constexpr std::uint16_t kQuitDepth = 2;

bool pointeron() { return PTR_mode() >= 0 && (PTR_flags() & PTRS_VISIBLE); }

// Label z + 1 belongs to zone z: sub-picture 25 gives zone 1, so label 2 gets mode 1 and labels 1
// and 3 get mode 0. A zone of -1 matches none and clears them all.
void quitsethighlight(QuitPopup* p, int zone) {
  p->highlight = zone;
  if (!p->object) return;
  for (int z = 0; z < LOBBY_QUITZONES; z++) prmItemSetMode(p->object, static_cast<std::uint32_t>(1 + z), z == zone ? 1 : 0);
}

std::int32_t quitenter(std::int32_t subobject, std::int32_t, void* user) {
  if (auto* p = static_cast<QuitPopup*>(user)) quitsethighlight(p, subobject - LOBBY_QUITZONE);
  return 0;
}

std::int32_t quitleave(std::int32_t, std::int32_t, void* user) {
  if (auto* p = static_cast<QuitPopup*>(user)) quitsethighlight(p, -1);
  return 0;
}

std::int32_t quitpress(std::int32_t subobject, std::int32_t, void*) {
  LOBBY_quitclick(subobject - LOBBY_QUITZONE);
  return 0;
}

// The zones' hot spots; attached again whenever a screen change cleared them.
void quitattach(QuitPopup* p) {
  PrmInstance* sheet = prmInstance(p->object);
  if (!sheet) return;
  // The pop-up travels as the user pointer, so the spots must be detached before it is deleted.
  const HotSpotRoutines set{nullptr, quitenter, quitleave, quitpress, nullptr, nullptr, 0, p};
  for (int z = 0; z < LOBBY_QUITZONES; z++) {
    HotSpotRoutines had{};
    const int ref = LOBBY_QUITZONE + z;
    // A spot that already carries quitpress is left alone, which makes it cheap to call this on
    // each update.
    if (PrmRecord* r = prmSubPrimFind(sheet, ref); r && r != &sheet->rec)
      if (!PTR_routinesof(sheet, ref, &had) || had.press != quitpress) PTR_attach(sheet, ref, &set);
  }
}

void quitdetach(QuitPopup* p) {
  PrmInstance* sheet = prmInstance(p->object);
  if (!sheet) return;
  for (int z = 0; z < LOBBY_QUITZONES; z++) {
    HotSpotRoutines had{};
    // Only spots still holding this file's press routine are removed; another owner's routines
    // stay.
    if (PTR_routinesof(sheet, LOBBY_QUITZONE + z, &had) && had.press == quitpress) PTR_detach(sheet, LOBBY_QUITZONE + z);
  }
}

// Shown exactly while nothing hides it and the pointer is up.
void quitupdate(QuitPopup* p) {
  const bool show = p->object && p->hidden == 0 && pointeron();
  // Even with no change of state the spots are checked again, since a screen change may have
  // dropped them while the bar stayed up.
  if (show == p->shown) {
    if (show) quitattach(p);
    return;
  }
  p->shown = show;
  if (show) {
    OBJ_show(p->object);
    quitattach(p);
  } else {
    if (p->object) OBJ_hide(p->object);
    quitdetach(p);
    // No leave call can be counted on once the spots are gone, so the highlight is cleared here.
    quitsethighlight(p, -1);
  }
}

void quitprocess(Process*) {
  if (FE_quitpanel) quitupdate(FE_quitpanel);
}

void hookhide() { LOBBY_hidepanel(FE_quitpanel); }
void hookshow() { LOBBY_showpanel(FE_quitpanel); }
bool hooklinkbroken() {
  // Starts at 0, so the answer is false unless LOBBY_linkbroken writes something else.
  int broken = 0;
  LOBBY_linkbroken(&broken);
  return broken != 0;
}
const UiLobbyHooks frontendhooks{hookhide, hookshow, hooklinkbroken};

}  // namespace

// FE_quitpanel is not set here; until the caller stores the result there, quitprocess and the
// hooks do nothing with it.
QuitPopup* LOBBY_newquit() {
  auto* p = new QuitPopup;
  p->text[1] = reinterpret_cast<PrmText>("BACK");
  p->text[2] = reinterpret_cast<PrmText>("QUIT");
  p->text[3] = reinterpret_cast<PrmText>("START");
  p->view = VIEW_create(kQuitViewPriority, kQuitViewBuckets);
  p->layer = OBJ_createlayer(0, 0, nullptr);
  if (p->view) {
    VIEW_setorigin(p->view, 0, 0);
    VIEW_setsize(p->view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(p->view);
    if (p->layer) VIEW_setlayer(p->view, p->layer);
  }
  if (p->layer) {
    PrmCreate c{LOBBY_QUITITEM, p->text, 0, kQuitDepth};
    p->object = OBJ_create(p->layer, 1, &c);
    // Hidden at first to agree with shown being false; quitupdate acts on the object only when
    // that state changes.
    if (p->object) OBJ_hide(p->object);
  }
  quitsethighlight(p, -1);
  p->process = PROC_add(quitprocess, 1, 1);
  return p;
}

void LOBBY_freepanel(QuitPopup* p) {
  if (!p) return;
  // By routine: the process list may have been emptied since.
  if (p->process) PROC_removefn(quitprocess);
  // Must come before the object is destroyed, because the spots are found through it.
  quitdetach(p);
  if (p->layer) {
    if (p->object) OBJ_destroy(p->layer, p->object);
    OBJ_destroylayer(p->layer);
  }
  if (p->view) VIEW_destroy(p->view);
  if (FE_quitpanel == p) FE_quitpanel = nullptr;
  delete p;
}

void LOBBY_hidepanel(QuitPopup* p) {
  if (!p) return;
  p->hidden++;
  quitupdate(p);
}

void LOBBY_showpanel(QuitPopup* p) {
  if (!p) return;
  // Stops at 0: a surplus show would otherwise make the count negative, and the test for 0 in
  // quitupdate would keep the bar off.
  if (p->hidden > 0) p->hidden--;
  quitupdate(p);
}

bool LOBBY_quitshown(const QuitPopup* p) { return p && p->shown; }
int LOBBY_quithighlight(const QuitPopup* p) { return p ? p->highlight : -1; }
DisplayObject* LOBBY_quitobject(const QuitPopup* p) { return p ? p->object : nullptr; }

void LOBBY_quitclick(int zone) {
  if (!SCR_current()) return;
  switch (zone) {
    case 0: CTL_postevent(0, EV_BACK, CTL_focused()); break;
    case 1:
      GFX_selectsound();
      PAK_confirmquit();
      break;
    case 2: CTL_postevent(0, EV_START, CTL_focused()); break;
    default: break;
  }
}

void LOBBY_installhooks() { UI_setlobbyhooks(&frontendhooks); }
void LOBBY_removehooks() {
  // Empties the table only if it is still this one, so hooks installed by others survive.
  if (UI_lobbyhooks() == &frontendhooks) UI_setlobbyhooks(nullptr);
}
