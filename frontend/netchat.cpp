// The CHAT screen and the waiting menu over their rules
// (frontend/chatrules.h, frontend/waitmenu.h).
#include "frontend/netscreens.h"

#include <cstdio>
#include <string>

#include "core/gamemode.h"
#include "core/proc.h"
#include "core/shelllog.h"
#include "core/seams/lobby_seam.h"
#include "frontend/chat.h"
#include "frontend/chatrules.h"
#include "frontend/femsg.h"
#include "frontend/lobby.h"
#include "frontend/netscrkit.h"
#include "frontend/waitmenu.h"
#include "net/netgame.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/control.h"
#include "ui/menu.h"

namespace {

// ---- CHAT ---------------------------------------------------------------------------------

// The menu's rows: the outgoing window, then DISCONNECT, EJECT PLYR and
// START / CONTINUE.
enum { CHATROW_MESSAGE, CHATROW_DISCONNECT, CHATROW_EJECT, CHATROW_START, CHATROWS };

// The two panels are created by chatenter and destroyed by chatleave. Slot 0 of each text array
// holds the row count and the texts start at slot 1. The shown flags record what is on screen, so
// that chatrow acts only on a change.
struct ChatScreen {
  ChatScreenState rules;
  LobbyMenu m;
  DisplayObject* players = nullptr;
  DisplayObject* lines = nullptr;
  PrmText playertexts[CHATS_PLAYERROWS + 1] = {};
  PrmText linetexts[CHATS_CHATROWS + 1] = {};
  std::string draft;
  bool shown = false;
  bool entryshown = true;
  bool ejectshown = false;
  bool startshown = false;
};
ChatScreen chats;
// Kept outside ChatScreen because chatenter replaces chats with a fresh one. It must be set before
// the screen is entered: true opens CHAT over a running game, false opens it as the lobby.
bool chatfromgame = false;
// The player panel and the menu draw straight from these buffers, so they are rewritten in place
// and must not move.
char chatplayernames[CHATS_PLAYERROWS][24];
char chatdraftshown[CHAT_ENTRYCHARS + 3];
char chatthird[12];
char chateject[12] = "EJECT PLYR";

// Run as a process while the lobby is polling. chatenter adds it, and both chatleave and
// CHAT_stopprocess take it away.
void chatpoll(Process*) { NETG_pollpending(); }

void chatdraftshow() {
  // An empty draft is shown as one space, so the cell's text is not an empty string.
  std::snprintf(chatdraftshown, sizeof chatdraftshown, "%s", chats.draft.empty() ? " " : chats.draft.c_str());
  if (chats.m.menu) MENU_redrawitem(chats.m.menu, MENU_itemat(chats.m.menu, CHATROW_MESSAGE));
}

// The outgoing window: the text is sent as chat lines of the local player
// and the window empties.
void chatsend() {
  // Without a local player, or with an empty draft, nothing is sent, yet the draft is cleared all
  // the same.
  if (NetPlayer* me = NETG_localplayer(); me && !chats.draft.empty()) LOBBY_sendchat(me, chats.draft.c_str());
  chats.draft.clear();
  chatdraftshow();
}
bool chatdraftok(const std::string& text) { return text.size() <= static_cast<std::size_t>(CHAT_ENTRYCHARS); }
EventCode chatmessage(EventCode) {
  // The pop-up edits the draft itself; chatsend runs on SEND and reads it from there.
  LOBBY_editfield("MESSAGE", &chats.draft, CHAT_ENTRYCHARS, chatdraftok, chatsend, "SEND");
  return EV_NONE;
}

void chatdisconnect() {
  // Any answer but the first button leaves the lobby as it was. After a yes the order matters: the
  // draft is dropped and the polling stopped before the rules leave the session.
  if (FE_message("ARE YOU SURE YOU WANT", "TO DISCONNECT?", nullptr, "DISCONNECT", "NO") != 0) return;
  CHAT_hideentry();
  CHAT_stopprocess();
  CHATS_disconnect(chats.rules);
}
EventCode chatdisconnectitem(ScreenItem*) {
  chatdisconnect();
  return EV_NONE;
}
EventCode chatejectitem(ScreenItem*) {
  // No ejecting during a game. An empty question from the rules likewise ends the matter before a
  // panel is put up.
  if (chatfromgame) return EV_NONE;
  const std::string question = CHATS_ejectquestion();
  if (question.empty()) return EV_NONE;
  if (FE_message(question.c_str(), nullptr, nullptr, "YES", "NO") == 0) CHATS_eject(chats.rules);
  return EV_NONE;
}
EventCode chatstartitem(ScreenItem*) {
  LOBBY_checkversions();
  return EV_NONE;
}

OptionEntry chatdraftentry{chatdraftshown, chatmessage};
OptionList chatdraftlist{1, 0, &chatdraftentry};
// The order must follow the CHATROW_ numbers, since chatrow indexes this table with them. EJECT
// and START use writable buffers because their labels are blanked while hidden.
ScreenItem chatitems[CHATROWS] = {
    {"MESSAGE", ITEMF_OPTIONS, 0, &chatdraftlist, nullptr},
    {"DISCONNECT", 0, 0, nullptr, chatdisconnectitem},
    {chateject, 0, 0, nullptr, chatejectitem},
    {chatthird, 0, 0, nullptr, chatstartitem},
};
MenuSpec chatspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, CHATROWS + 1, CHATROWS, CHATROWS, chatitems,
                  nullptr};

// Returns null when there is no screen manager or widget layer; chatrelease and chatleave both
// allow for a null panel. The text array is handed over by pointer, so it belongs in chats and not
// on the stack.
DisplayObject* chatpanel(std::uint16_t item, PrmText* texts) {
  ScreenManager* m = SCR_manager();
  if (!m || !m->widgetlayer) return nullptr;
  PrmCreate c{item, texts, 0, 7};
  return OBJ_create(m->widgetlayer, 1, &c);
}

// A grid's texts are drawn once and kept: a changed row is let go so that
// the panel draws it again from its text.
void chatrelease(DisplayObject* panel, int rows) {
  if (!panel) return;
  // Counting starts at 1 because item n draws from slot n of the text array, and slot 0 is the
  // count.
  for (int n = 1; n <= rows; n++) prmItemRelease(panel, static_cast<std::uint32_t>(n));
}

void chatplayersshow() {
  // Names are copied and cut to 23 characters, and a row without a player becomes a space, so that
  // a player who has left is wiped from the panel.
  for (int n = 0; n < CHATS_PLAYERROWS; n++) {
    const std::string name = CHATS_playerrow(n);
    std::snprintf(chatplayernames[n], sizeof chatplayernames[n], "%s", name.empty() ? " " : name.c_str());
  }
  chatrelease(chats.players, CHATS_PLAYERROWS);
}

// The chat grid shows the newest lines, the oldest of them on top.
void chatlinesshow() {
  const int count = LOBBY_chatcount();
  for (int r = 0; r < CHATS_CHATROWS; r++) {
    const int n = count >= CHATS_CHATROWS ? count - CHATS_CHATROWS + r : r;
    const char* line = CHATS_chatrow(n);
    // The pointer to the line is stored, not its characters, so the slots are set anew at each
    // refresh.
    chats.linetexts[1 + r] = reinterpret_cast<PrmText>(line && *line ? line : " ");
  }
  chatrelease(chats.lines, CHATS_CHATROWS);
}

// Shows or hides a menu row as the rules say: a hidden row is blank and
// the cursor passes it by.
void chatrow(int row, bool want, bool* shown) {
  // Without a menu the flag is left alone, so the change is still due on a later call.
  if (want == *shown || !chats.m.menu) return;
  *shown = want;
  char* label = row == CHATROW_EJECT ? chateject : row == CHATROW_START ? chatthird : nullptr;
  if (label) {
    const char* text = !want ? " " : row == CHATROW_EJECT ? "EJECT PLYR" : CHATS_thirdlabel(chats.rules);
    // The size of chatthird serves both buffers, so chateject and chatthird must stay the same
    // length. START's wording is read from the rules again each time the row reappears.
    std::snprintf(label, sizeof chatthird, "%s", text);
  }
  MENU_showitem(chats.m.menu, &chatitems[row], want ? 1 : 0);
  MENU_redrawitem(chats.m.menu, &chatitems[row]);
}

void chatenter(void*) {
  // Drops the old state and its panel pointers; chatleave must have released those panels by now.
  chats = ChatScreen{};
  CHATS_enter(chats.rules, chatfromgame);
  std::snprintf(chatthird, sizeof chatthird, "%s", CHATS_thirdlabel(chats.rules));
  chatdraftshow();
  chats.playertexts[0] = CHATS_PLAYERROWS;
  for (int n = 0; n < CHATS_PLAYERROWS; n++) chats.playertexts[1 + n] = reinterpret_cast<PrmText>(chatplayernames[n]);
  chats.linetexts[0] = CHATS_CHATROWS;
  // The texts are put in place before the panels that draw from them are created. The release at
  // the end of each call does nothing while the panels are still null.
  chatplayersshow();
  chatlinesshow();
  chats.players = chatpanel(LOBBY_CHATPLAYERS, chats.playertexts);
  chats.lines = chatpanel(LOBBY_CHATLINES, chats.linetexts);
  LOBBY_buildmenu(chats.m, chatspec, LOBBY_CHATMENU, CHATROWS, "CHAT", true);
  // The rows of the new menu are taken as visible, so the flags start true. If they started false,
  // chatrow would see no change for an unwanted row and leave it on screen.
  chats.ejectshown = chats.startshown = true;
  chatrow(CHATROW_EJECT, chats.rules.showeject, &chats.ejectshown);
  chatrow(CHATROW_START, chats.rules.showstart, &chats.startshown);
  // The lookup keeps a second copy of the poll from being added when one is already running.
  if (chats.rules.polling && !PROC_find(chatpoll)) PROC_add(chatpoll, 1, 1);
}

EventCode chatprocess(void*, Control*, EventCode code) {
  // The rules hear that the screen is up on its first frame, not in chatenter, and once per visit.
  if (!chats.shown) {
    chats.shown = true;
    CHATS_shown(chats.rules);
  }
  // The rules run before their flags are read, so what they change shows in the same frame. Each
  // redraw flag is cleared as it is served.
  CHATS_frame(chats.rules);
  chatrow(CHATROW_EJECT, chats.rules.showeject && !chatfromgame, &chats.ejectshown);
  chatrow(CHATROW_START, chats.rules.showstart, &chats.startshown);
  if (chats.rules.redrawplayers) {
    chats.rules.redrawplayers = false;
    chatplayersshow();
  }
  if (chats.rules.redrawchat) {
    chats.rules.redrawchat = false;
    chatlinesshow();
  }
  // The start button works only while the START row is shown, so it cannot bypass the rule that
  // hides the row.
  if (code == EV_START && chats.startshown) chatstartitem(nullptr);
  if (code == EV_BACK) {
    // Over a game, back merely closes CHAT and the session goes on. In the lobby it means leaving,
    // so it asks first.
    if (chatfromgame) {
      SCR_pop();
    } else {
      chatdisconnect();
    }
  }
  return EV_NONE;
}

void chatleave(void*) {
  PROC_removefn(chatpoll);
  // Back in the in-game menus the session reads whose menu it is.
  if (chatfromgame) SCR_setresult(LOBBYSEAM_state().menuowner);
  LOBBY_freemenu(chats.m);
  ScreenManager* m = SCR_manager();
  // The panels belong to the widget layer; if the layer is gone there is nothing to destroy them
  // from, and the pointers are just dropped.
  if (m && m->widgetlayer) {
    if (chats.players) OBJ_destroy(m->widgetlayer, chats.players);
    if (chats.lines) OBJ_destroy(m->widgetlayer, chats.lines);
  }
  chats.players = chats.lines = nullptr;
}

// ---- The waiting menu ------------------------------------------------------------------------

struct WaitScreen {
  WaitMenuState rules;
  LobbyMenu m;
};
WaitScreen waits;

EventCode waitpause(ScreenItem*) {
  // Slot 0 stands in when there is no screen manager to tell which input slot is in use.
  WAIT_pause(waits.rules, SCR_manager() ? SCR_manager()->inputslot : 0);
  return EV_NONE;
}
EventCode waitchat(ScreenItem*) {
  // Set before WAIT_chat, so that a CHAT screen opened from there is entered as the in-game one.
  chatfromgame = true;
  WAIT_chat(waits.rules);
  return EV_NONE;
}
EventCode waitdisconnect(ScreenItem*) {
  const bool yes = FE_message("ARE YOU SURE YOU WANT", "TO DISCONNECT?", nullptr, "YES", "NO") == 0;
  // A no is passed on as well; the rules are told the answer either way.
  WAIT_disconnect(waits.rules, yes);
  return EV_NONE;
}
ScreenItem waititems[LOBBY_WAITROWS] = {
    {"PAUSE", 0, 0, nullptr, waitpause},
    {"CHAT", 0, 0, nullptr, waitchat},
    {"DISCONNECT", 0, 0, nullptr, waitdisconnect},
};
MenuSpec waitspec{MENUF_SOUNDS, 0, nullptr, 0, 1, 0, LOBBY_WAITROWS, LOBBY_WAITROWS, waititems, nullptr};

void waitenter(void*) {
  waits.m = LobbyMenu{};
  WAIT_enter(waits.rules);
  // The result is set on entry and set again from WAIT_leave when the menu closes, so the later
  // value replaces this one.
  SCR_setresult(waits.rules.result);
  LOBBY_buildmenu(waits.m, waitspec, LOBBY_WAITMENU, LOBBY_WAITROWS, "PLEASE WAIT", true);
}

EventCode waitprocess(void*, Control*, EventCode) {
  // The rules advance only while this menu has the focus; with another control in front they stand
  // still.
  if (waits.m.menu && CTL_focused() == waits.m.menu) WAIT_frame(waits.rules);
  return EV_NONE;
}

void waitleave(void*) {
  SCR_setresult(WAIT_leave(waits.rules));
  LOBBY_freemenu(waits.m);
}

}  // namespace

ScreenDesc CHATscreen{chatenter,
                      chatprocess,
                      chatleave,
                      "~G ~I = MOVE CURSOR.|TAB = CHANGE FOCUS.|ENTER = SELECT OPTION.|IN OUTGOING WINDOW:|   ENTER = "
                      "SEND MESSAGE.|   ESC = CANCEL MESSAGE.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   ~6| |~1 OR ~3.@~G ~I = "
                      "MOVE CURSOR.|BUT1 = CHANGE FOCUS.|BUT2 = SELECT OPTION.|IN OUTGOING WINDOW:|   BUT2 = SEND "
                      "MESSAGE.|   ~G ~I = CHANGE LETTER|   ~H ~J = MOVE CURSOR.|   BUT3 = CANCEL MESSAGE.| |~1 OR ~2.",
                      "CHAT",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};

ScreenDesc WAITmenu{waitenter, waitprocess, waitleave, nullptr, " ", SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// Clears the rules' flag along with the process, so the two agree. Calling it when no poll is
// running is expected, as chatleave also removes the process without checking.
void CHAT_stopprocess() {
  PROC_removefn(chatpoll);
  chats.rules.polling = false;
}

bool CHAT_polling() { return PROC_find(chatpoll) != nullptr; }

// The outgoing window goes: its draft is dropped and its row hidden, so
// nothing more is sent from a lobby that is being left.
void CHAT_hideentry() {
  chats.draft.clear();
  chatdraftshow();
  // entryshown makes a second call skip the hiding. The row stays hidden until chatenter starts a
  // new visit.
  if (chats.m.menu && chats.entryshown) MENU_showitem(chats.m.menu, &chatitems[CHATROW_MESSAGE], 0);
  chats.entryshown = false;
}

void LOBBY_chatscreen(int mode) {
  // Mode 0 pushes CHAT over the game's menus, so that back can pop to them. Any other mode
  // replaces the connect screen, so there is no return to it from the lobby. The flag is set first
  // in both cases because chatenter reads it.
  if (mode == 0) {
    chatfromgame = true;
    if (SCR_manager()) SCR_push(&CHATscreen);
    return;
  }
  chatfromgame = false;
  SHELL_step("LOBBY_chatscreen");
  LOBBY_linkbroken(nullptr);
  gameteams[0] = 19;
  gameteams[1] = 3;
  if (SCR_manager()) SCR_replace(&CHATscreen);
}
