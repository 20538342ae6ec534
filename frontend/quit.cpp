/*
 * Asks the player to confirm a close request in a modal panel with QUIT and CANCEL.
 * PAK_confirmquit collects the kinds of game data that can still be saved, chooses the wording and
 * calls PAK_quitpanel, which runs its own frame loop until input, a scripted answer, a broken link
 * or the ending program stops it. The pointer callbacks reach that loop through the shared pointer
 * run, which is set only while the panel is up. The question is also the views' poll routine and
 * the loop itself renders views, so reentry keeps a second question from starting inside the
 * first.
 */
#include "frontend/quit.h"
#include "gamemenus/pause.h"
#include "render/2d/presenthelp.h"
#include "match/replayplay.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/appstate.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "frontend/netquit.h"
#include "frontend/lobby.h"
#include "core/seams/gamemenus_seam.h"
#include "net/netgame.h"
#include "core/shelllog.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "platform/msgbox.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/control.h"
#include "ui/msgbox.h"
#include "ui/pointer.h"

namespace {

constexpr std::uint32_t kPauseFlag = 0x10000;
constexpr std::uint32_t kQuitFlags = 0x404000;
constexpr std::uint32_t kGameFlags = 0x180;
constexpr int kFirstButton = 21;
constexpr int kFirstButtonText = 5;  // texts 5 and 6 of the panel
constexpr std::uint16_t kViewPriority = 15;
constexpr int kViewBuckets = 5;  // 32 depth buckets
constexpr std::uint16_t kPanelDepth = 7, kBackingDepth = 12, kCursorDepth = 6;

std::uint8_t reentry = 0;
// Filled from the front with the kinds found; it must have room for each kind from SAVE_SEASON to
// SAVE_TOURNAMENT.
int unsaved[4] = {};
int unsavedcount = 0;

// The panel while it is up.
struct QuitRun {
  // Doubles as the button index: 0 is sub-object 21 with text 5, 1 is sub-object 22 with text 6.
  int selection = PAK_CANCEL;
  bool clicked = false;
};
QuitRun* run = nullptr;
int lastselection = PAK_CANCEL;
QuitFrame framehook = nullptr;

// A scripted answer for the panel: 0 QUIT, 1 CANCEL, -1 none.
int scriptedanswer(char lines[4][32], int used) {
  plat::MsgBox box;
  box.title = PAK_QUITTITLE;
  for (int i = 0; i < used; i++) box.text += std::string(i ? " / " : "") + lines[i];
  box.buttons = plat::MsgButtons::YesNo;
  plat::MsgAnswer a;
  if (!plat::message_box_scripted(box, &a)) return -1;
  return a == plat::MsgAnswer::Yes ? PAK_QUIT : PAK_CANCEL;
}

void select(int button) {
  // An unchanged button returns early, so a pointer resting on it does not repeat the move sound.
  if (!run || button < 0 || button > 1 || button == run->selection) return;
  run->selection = button;
  GFX_movesound();
}

std::uint32_t framestep() {
  // A hook replaces the whole frame, polling and drawing included, and its return value is taken
  // as the button bits.
  if (framehook) return framehook();
  CTRL_pollmenu();
  VIEW_renderframe();
  const std::uint32_t buttons = CTRL_allbuttons();
  PTR_testhotspots();
  return buttons;
}

DisplayObject* newprm(DisplayLayer* layer, std::uint16_t item, PrmText* text, std::uint16_t depth) {
  if (!layer) return nullptr;
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(layer, 1, &c);
}

// The cursor on the selected button's plate.
void placecursor(DisplayObject* panel, DisplayObject* cursor, int selection) {
  PrmInstance* p = prmInstance(panel);
  if (!p || !cursor) return;
  PrmRecord* r = prmSubPrimFind(p, kFirstButton + selection);
  // Getting the panel's own record back counts as not found; the cursor then stays where it was.
  if (!r || r == &p->rec) return;
  cursor->x = static_cast<std::int16_t>(panel->x + r->x);
  cursor->y = static_cast<std::int16_t>(panel->y + r->y);
  OBJ_show(cursor);
}

}  // namespace

// Unused lines hold a single space, so all four panel texts are valid. With kind -1 and no unsaved
// profile there is one line; with a kind and an unsaved profile all four are used. The longest
// fixed text has 30 characters, and anything over 31 is cut.
int PAK_quitlines(int kind, int profileunsaved, char out[4][32]) {
  for (int i = 0; i < 4; i++) std::snprintf(out[i], 32, " ");
  if (kind == -1 && !profileunsaved) {
    std::snprintf(out[0], 32, "QUIT THE GAME?");
    return 1;
  }
  int n = 0;
  std::snprintf(out[n++], 32, "YOU MAY HAVE UNSAVED ");
  if (kind != -1)
    std::snprintf(out[n++], 32, "%s INFORMATION%s", PAK_kindlabel(kind), profileunsaved ? "" : ".");
  if (profileunsaved) std::snprintf(out[n++], 32, "%s", kind != -1 ? "AND PLAYBOOK PROFILE DATA." : "PLAYBOOK PROFILE DATA.");
  std::snprintf(out[n++], 32, "ARE YOU SURE YOU WANT TO QUIT?");
  return n;
}

std::int32_t PAK_quithover(std::int32_t subobject, std::int32_t, void*) {
  select(subobject - kFirstButton);
  return 0;
}

std::int32_t PAK_quitclick(std::int32_t subobject, std::int32_t, void*) {
  GFX_selectsound();
  if (!run) return 0;
  const int button = subobject - kFirstButton;
  if (button == 0 || button == 1) run->selection = button;
  // Only marks the click; the loop in PAK_quitpanel sees it on its next pass, before it looks at
  // the buttons.
  run->clicked = true;
  return 0;
}

// Returns PAK_QUIT or PAK_CANCEL, and PAK_CANCEL at once when there is no pointer or package. What
// is taken over here (player flags, focus, lobby panel, hot spots) is given back or cleared after
// the loop, so a new exit must leave by break, not return.
int PAK_quitpanel(int kind, int profileunsaved) {
  if (!PTR_current || !prmPackageLoaded()) return PAK_CANCEL;
  char lines[4][32];
  const int used = PAK_quitlines(kind, profileunsaved, lines);

  NetPlayer* me = NETG_localplayer();
  if (me) {
    NETG_pushflags(me, kGameFlags);
    NETG_cleargameflags(me);
  }
  Control* focus = CTL_dropfocus();
  GFX_selectsound();

  QuitRun state;
  run = &state;
  View* view = VIEW_create(kViewPriority, kViewBuckets);
  DisplayLayer* layer = OBJ_createlayer(0, 0, nullptr);
  if (view) {
    VIEW_setorigin(view, 0, 0);
    VIEW_setsize(view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(view);
    if (layer) VIEW_setlayer(view, layer);
  }
  // Entry 0 is the number of texts, 6; the texts follow from index 1.
  PrmText labels[7] = {6};
  for (int i = 0; i < 4; i++) labels[1 + i] = reinterpret_cast<PrmText>(lines[i]);
  labels[5] = reinterpret_cast<PrmText>("QUIT");
  labels[6] = reinterpret_cast<PrmText>("CANCEL");
  DisplayObject* panel = newprm(layer, PAK_QUITPANEL, labels, kPanelDepth);
  DisplayObject* backing = newprm(layer, PAK_QUITBACKING, nullptr, kBackingDepth);
  DisplayObject* cursor = newprm(layer, MSGBOX_CURSORITEM, nullptr, kCursorDepth);
  if (cursor) OBJ_hide(cursor);
  PTR_clearhotspots();
  if (PrmInstance* p = prmInstance(panel)) {
    const HotSpotRoutines set{nullptr, PAK_quithover, nullptr, PAK_quitclick, nullptr, nullptr, 0, nullptr};
    for (int b = 0; b < 2; b++)
      if (PrmRecord* r = prmSubPrimFind(p, kFirstButton + b); r && r != &p->rec) PTR_attach(p, kFirstButton + b, &set);
  }
  LOBBY_hidepanel(FE_quitpanel);

  auto highlight = [&] {
    for (int b = 0; b < 2; b++)
      prmItemSetMode(panel, static_cast<std::uint32_t>(kFirstButtonText + b), b == state.selection ? 1 : 0);
    placecursor(panel, cursor, state.selection);
    lastselection = state.selection;
  };
  highlight();
  // The first frame shows the panel; a scripted answer is taken then.
  std::uint32_t buttons = framestep();
  const int scripted = scriptedanswer(lines, used);
  if (scripted >= 0) {
    state.selection = scripted;
  } else {
    for (;;) {
      int broken = 0;
      LOBBY_linkbroken(&broken);
      if (broken) break;
      if (state.clicked) break;
      // The program is ending already (a signal, the run's frame limit):
      // the question is answered.
      if (appstatus.load() == APP_QUITTING) {
        state.selection = PAK_QUIT;
        break;
      }
      // The exclusive or swaps 0 and 1, so both directions toggle. Down and up in the same frame
      // cancel out.
      if (buttons & BTN_DOWN) select(state.selection ^ 1);
      if (buttons & BTN_UP) select(state.selection ^ 1);
      if (buttons & BTN_3) {
        state.selection = PAK_CANCEL;
        break;
      }
      if (buttons & (BTN_2 | BTN_ONE)) break;
      highlight();
      buttons = framestep();
    }
  }
  // The breaks skip the highlight at the end of the loop, so this one records the final answer in
  // lastselection.
  highlight();

  // The objects go first, while their layer still exists.
  for (DisplayObject* o : {cursor, backing, panel})
    if (o && layer) OBJ_destroy(layer, o);
  if (view) VIEW_destroy(view);
  if (layer) OBJ_destroylayer(layer);
  PTR_clearhotspots();
  if (!framehook) CTRL_poll();
  GFX_selectsound();
  // The control may have left the list while the frames ran, so it is looked up before it gets the
  // focus back.
  if (focus && CTL_islisted(focus)) CTL_setfocus(focus);
  LOBBY_showpanel(FE_quitpanel);
  if (me) NETG_popflags(me, kGameFlags);
  // state is a local variable; clearing run keeps later callbacks off a dead stack frame.
  run = nullptr;
  return state.selection;
}

// Returns 1 when the program is to quit and 0 when it goes on or the request must wait. A call
// made while the question is already open also gets 1, without a second panel.
int PAK_confirmquit() {
  if (reentry) return 1;
  int scripted = -1;
  if (!PTR_current || !prmPackageLoaded()) {
    // Nothing to show the panel with: only a scripted answer is taken;
    // otherwise the request waits.
    char lines[4][32];
    const int used = PAK_quitlines(-1, 0, lines);
    scripted = scriptedanswer(lines, used);
    if (scripted < 0) return 0;
  }
  SHELL_step("PAK_confirmquit");
  if (!RPLY_moved()) CTRL_setmode(1);
  reentry = 1;
  unsavedcount = 0;
  for (int kind = SAVE_SEASON; kind <= SAVE_TOURNAMENT; kind++)
    if (PAK_cansave(kind) == PAK_DONE) unsaved[unsavedcount++] = kind;
  NetPlayer* me = NETG_localplayer();
  if (me) {
    NETG_pushflags(me, kPauseFlag);
    NETG_setflags(me, kQuitFlags, 1);
    NETG_setflags(me, kPauseFlag, 3);
  }
  int selection = scripted;
  if (selection < 0) {
    // One kind is named in the text. With two or more, SAVE_ANY stands for them all and the
    // profile line is left out.
    if (unsavedcount == 1)
      selection = PAK_quitpanel(unsaved[0], PROF_anyunsaved());
    else if (unsavedcount == 0)
      selection = PAK_quitpanel(-1, PROF_anyunsaved());
    else
      selection = PAK_quitpanel(SAVE_ANY, 0);
  }
  int result;
  if (selection == PAK_QUIT) {
    APP_quit();
    result = 1;
  } else {
    // Undoes the push made before the question; the quit branch leaves the pause flags set.
    if (me) NETG_popflags(me, kPauseFlag);
    APP_setrunning();
    unsavedcount = 0;
    result = 0;
  }
  const bool infrontend = appmode.current && appmode.current == gamefrontend;
  if (infrontend) CTL_ageevents();
  if (!framehook) CTRL_pollmenu();
  reentry = 0;
  // Control mode 0 returns only during play: not in the front end, under an open in-game menu or
  // while RPLY_moved holds.
  if (!infrontend && !IGM_isactive() && !RPLY_moved()) CTRL_setmode(0);
  return result;
}

void PAK_setquitframehook(QuitFrame hook) { framehook = hook; }
// Gives the live selection while the panel is up, afterwards the last one highlighted.
int PAK_quitselection() { return run ? run->selection : lastselection; }

// The views ask the quit question of a close request through their frame
// table (render/views.h); the entry is filled when this module starts.
namespace {
// The constant exists only for its initialiser, which runs at start-up. Initialisation order
// between source files is not fixed, so viewframeroutines must not be filled by a run-time
// initialiser of its own that could overwrite this entry.
[[maybe_unused]] const bool quit_devicepollfilled = [] {
  viewframeroutines.devicepoll = PAK_confirmquit;
  return true;
}();
}  // namespace
