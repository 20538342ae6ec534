/*
 * Builds row menus with their frame and cursor pictures, edits a string in a text-entry pop-up,
 * and puts up message and waiting panels. A menu is made by LOBBY_buildmenu, has its cursor
 * matched to the focus by LOBBY_showcursors and ends in LOBBY_freemenu. LOBBY_editfield fills the
 * one static lobbyedit record and opens the pop-up; the confirm and cancel routines work from that
 * record, and LOBBY_editrefocus gives the focus back once the pop-up is gone.
 */
#include "frontend/netscrkit.h"

#include <cstring>

#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/gameoptions.h"
#include "frontend/optionmenu.h"
#include "render/objects.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

// The one field being edited (a pop-up is modal, so one at a time).
struct LobbyEdit {
  char buffer[64] = {};
  // Not owned: the string must outlive the pop-up, as confirming writes to it.
  std::string* target = nullptr;
  bool (*accept)(const std::string&) = nullptr;
  void (*done)() = nullptr;
  void (*cancelled)() = nullptr;
  Control* panel = nullptr;  // the entry pop-up
  Control* owner = nullptr;  // what had the focus when it opened
};
LobbyEdit lobbyedit;
PopupSpec lobbyeditpanel{};

EventCode lobbyeditconfirm(Control*, int) {
  const std::string text(lobbyedit.buffer);
  // A refused text leaves the target as it was and calls neither done nor cancelled.
  if (lobbyedit.target && (!lobbyedit.accept || lobbyedit.accept(text))) {
    *lobbyedit.target = text;
    if (lobbyedit.done) lobbyedit.done();
  }
  return EV_NONE;
}
EventCode lobbyeditcancel(Control*, int) {
  if (lobbyedit.cancelled) lobbyedit.cancelled();
  return EV_NONE;
}
PopupRoutine lobbyeditroutines[4] = {lobbyeditconfirm, lobbyeditcancel, nullptr, lobbyeditcancel};

}  // namespace

void LOBBY_buildmenu(LobbyMenu& m, MenuSpec& items, std::uint16_t item, int rows, const char* title, bool focus,
                     std::uint16_t cursoritem) {
  // The text table holds a count, n labels, n values and the title: 6 rows give a count of 13,
  // labels at 1 to 6, values at 7 to 12 and the title at 13.
  const int n = rows > LOBBY_MAXMENUROWS ? LOBBY_MAXMENUROWS : rows;
  m.texts[0] = static_cast<PrmText>(2 * n + 1);
  for (int i = 1; i <= 2 * n; i++) m.texts[i] = 0;
  m.texts[2 * n + 1] = reinterpret_cast<PrmText>(title ? title : "");
  m.frame = FE_widgetprm(item, m.texts, 7);
  m.cursor = FE_widgetprm(cursoritem ? cursoritem : FE_OPTIONSCURSOR, nullptr, 6);
  items.frame = m.frame;
  m.menu = CTL_create(CTL_MENU, &items);
  if (m.menu) MENU_setcursorcallback(m.menu, FE_rowbar, m.cursor, 1);
  if (focus && m.menu) CTL_setfocus(m.menu);
}

void LOBBY_freemenu(LobbyMenu& m) {
  // The menu goes first, since it was created with the frame and its cursor callback was given the
  // cursor picture.
  if (m.menu) CTL_destroy(m.menu);
  FE_freewidgetprms(m.cursor, m.frame);
  m.menu = nullptr;
  m.frame = m.cursor = nullptr;
}

void LOBBY_showcursors(LobbyMenu* const* menus, int count) {
  const Control* focus = CTL_focused();
  for (int i = 0; i < count; i++) {
    LobbyMenu* m = menus[i];
    // A menu already freed has a null cursor and is skipped.
    if (!m || !m->cursor) continue;
    if (m->menu && m->menu == focus)
      OBJ_show(m->cursor);
    else
      OBJ_hide(m->cursor);
  }
}

void LOBBY_editfield(const char* title, std::string* target, int chars, bool (*accept)(const std::string& text),
                     void (*done)(), const char* okbutton, void (*cancelled)()) {
  if (!target) return;
  const int room = static_cast<int>(sizeof lobbyedit.buffer) - 1;
  // Keeps the length between 1 and 63, leaving room for the closing zero: 0 becomes 1 and 100
  // becomes 63.
  const int size = chars < 1 ? 1 : chars > room ? room : chars;
  lobbyedit = LobbyEdit{};
  // The field starts from its text without the blank fill.
  std::string start = *target;
  while (!start.empty() && start.back() == ' ') start.pop_back();
  std::strncpy(lobbyedit.buffer, start.c_str(), static_cast<std::size_t>(size));
  // strncpy writes no terminator when the text fills all of size.
  lobbyedit.buffer[size] = 0;
  lobbyedit.target = target;
  lobbyedit.accept = accept;
  lobbyedit.done = done;
  lobbyedit.cancelled = cancelled;
  lobbyeditpanel = PopupSpec{};
  lobbyeditpanel.options = POPUP_KINDENTRY;
  lobbyeditpanel.entrysize = static_cast<std::uint8_t>(size);
  lobbyeditpanel.routines = lobbyeditroutines;
  lobbyeditpanel.text[1] = reinterpret_cast<PrmText>(title);
  // The spec points into the static record, so the confirm routine can read the typed text back
  // from the same buffer.
  lobbyeditpanel.text[4] = reinterpret_cast<PrmText>(lobbyedit.buffer);
  lobbyeditpanel.text[5] = reinterpret_cast<PrmText>(okbutton ? okbutton : "OK");
  lobbyeditpanel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  // Read before the pop-up is created, because that may move the focus.
  lobbyedit.owner = CTL_focused();
  lobbyedit.panel = CTL_create(CTL_POPUP, &lobbyeditpanel);
}

void LOBBY_editrefocus() {
  // Does nothing while the pop-up is still listed, so it can be called repeatedly until it closes.
  if (!lobbyedit.owner || (lobbyedit.panel && CTL_islisted(lobbyedit.panel))) return;
  Control* owner = lobbyedit.owner;
  // Cleared first, so the focus is handed back once per edit and later calls return at the test
  // above.
  lobbyedit.owner = lobbyedit.panel = nullptr;
  // The owner may have been destroyed while the pop-up was up, hence the list check.
  if (CTL_islisted(owner) && CTL_focused() != owner) CTL_setfocus(owner);
}

void LOBBY_tell(const std::string lines[3]) {
  const char* l[3];
  for (int i = 0; i < 3; i++) l[i] = lines[i].empty() ? nullptr : lines[i].c_str();
  // An empty first line becomes a blank, while empty second and third lines are passed as null.
  FE_message(l[0] ? l[0] : " ", l[1], l[2], "OK");
}

bool LOBBY_whileshowing(const char* text, bool (*work)(void* data), void* data) {
  PopupSpec panelitems{};
  // A button panel of no buttons: a panel of kind 0 draws nothing.
  panelitems.options = POPUPF_DISPLAY | POPUP_KINDBUTTONS;
  panelitems.text[1] = reinterpret_cast<PrmText>(text);
  Control* panel = CTL_create(CTL_POPUP, &panelitems);
  // One pump lets the panel appear before work blocks.
  FE_pump();
  const bool ok = work(data);
  // The panel may have been destroyed during the pump or the work, so it is freed only if still
  // listed.
  if (panel && CTL_islisted(panel)) CTL_destroy(panel);
  return ok;
}
