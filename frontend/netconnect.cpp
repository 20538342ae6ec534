// The four connect screens over their rules (frontend/connect.h).
#include "frontend/netscreens.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "frontend/addrbook.h"
#include "frontend/connect.h"
#include "frontend/femsg.h"
#include "frontend/netscrkit.h"
#include "net/netgame.h"
#include "net/tcp.h"
#include "platform/clock.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"
#include "ui/edit.h"
#include "ui/menu.h"

namespace {

// Found games are looked for again every 5 seconds of the game clock
// (units of 17 ms).
constexpr std::uint32_t kIpxRefresh = 294;
// Pixel widths for the value cells of the TCP address and of the modem's init and phone texts; see
// connectfit.
constexpr int kTcpShortWidth = 106;
constexpr int kModemShortWidth = 100;
constexpr int kModemNameChars = 25;
constexpr int kIpxGameNameChars = 13;

// A text cut to fit `pixels` in the menus' font.
std::string connectfit(const std::string& text, int pixels) {
  // Characters are taken off the end until the rest fits. A text 120 pixels wide in a 106 pixel
  // cell loses its last characters one by one until it measures 106 or less. The result is for
  // display, and the field itself keeps its full text.
  std::string t = CONNECT_trimmed(text);
  while (!t.empty() && EDIT_textwidth(t.c_str(), 0, static_cast<int>(t.size()), 0) > pixels) t.pop_back();
  return t;
}

// A text too long for the buffer is cut and still terminated: a 48-byte buffer shows at most 47
// characters.
void connectshow(char* out, std::size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// A connect done under its waiting panel; CHAT follows a success, the
// failure's panel a failure.
struct ConnectCall {
  // One shape for the TCP, IPX, modem and serial connects: the area is passed untyped and the step
  // casts it back, so step and area must belong together. arg is 1 for the waiting side (host or
  // answer) and 0 for the calling side.
  ConnectResult (*step)(void* area, int arg);
  void* area;
  int arg;
  ConnectResult result;
};
bool connectrun(void* data) {
  auto* c = static_cast<ConnectCall*>(data);
  // LOBBY_whileshowing passes back no more than success or failure, so the full result with its
  // message lines is left in the call for the code that started it.
  c->result = c->step(c->area, c->arg);
  return c->result.ok;
}
void connectandchat(const char* panel, ConnectResult (*step)(void*, int), void* area, int arg) {
  // The call lives on the stack, which relies on the step being finished when LOBBY_whileshowing
  // returns; the result is read right after.
  ConnectCall call{step, area, arg, {}};
  LOBBY_whileshowing(panel, connectrun, &call);
  // On failure the connect screen stays up with its fields as they were, so the user can try
  // again.
  if (!call.result.ok) {
    LOBBY_tell(call.result.lines);
    return;
  }
  // A slow modem line only warns; its button goes on to CHAT.
  if (!call.result.lines[0].empty()) LOBBY_tell(call.result.lines);
  LOBBY_chatscreen(1);
}

// Hands back EV_NONE so that a menu routine can report and return in one statement.
EventCode connecttell(const char* line) {
  const std::string lines[3] = {line, "", ""};
  LOBBY_tell(lines);
  return EV_NONE;
}

// Reports a failed check and passes the verdict on, so a caller can simply stop on false.
bool connectcheck(const ConnectResult& r) {
  if (!r.ok) LOBBY_tell(r.lines);
  return r.ok;
}

// Back on a connect screen's menu: the select sound, then the screen goes.
void connectback(bool closesessions) {
  // closesessions is true for TCP and IPX, whose transport was opened before their screens were
  // pushed, and false for modem and serial, whose screens are pushed without opening one.
  GFX_selectsound();
  if (closesessions) CONNECT_net().closesessions(0);
  SCR_pop();
}

// A text field of a connect screen: the menu item's routine opens the
// entry pop-up on it and shows the screen's values again after.
struct ConnectField {
  // field points into a screen's static area, so an accepted edit lands there directly. accept may
  // be null for a text that needs no check, and show then redraws the screen's cells.
  const char* prompt;
  std::string* field;
  int chars;
  bool (*accept)(const std::string& text);
  void (*show)();
};
// A value cell's routine receives nothing but an event code, so the field is bound as a template
// argument, which gives each field a function of its own. This needs the ConnectField objects to
// be constants with static storage, not locals.
template <const ConnectField& F>
EventCode connectedit(EventCode) {
  LOBBY_editfield(F.prompt, F.field, F.chars, F.accept, F.show);
  return EV_NONE;
}

// ---- TCP/IPconnect ------------------------------------------------------------------

struct TcpScreen {
  // title is kept with the screen because the menu is built from a pointer to its characters; a
  // local string in tcpenter would be gone once that function returned.
  TcpArea area;
  std::string title;
  LobbyMenu m;
};
TcpScreen tcps;
char tcpvalues[3][48];

// Name and password are trimmed for display and the address is cut to its cell; the area's own
// texts are not altered. Called before the menu exists it just fills the buffers, and later it
// also redraws rows 0-2, which must remain the three text rows of tcpitems.
void tcpshow() {
  connectshow(tcpvalues[0], sizeof tcpvalues[0], CONNECT_trimmed(tcps.area.name));
  connectshow(tcpvalues[1], sizeof tcpvalues[1], CONNECT_trimmed(tcps.area.password));
  connectshow(tcpvalues[2], sizeof tcpvalues[2], connectfit(tcps.area.address, kTcpShortWidth));
  if (!tcps.m.menu) return;
  for (int i = 0; i < 3; i++) MENU_redrawitem(tcps.m.menu, MENU_itemat(tcps.m.menu, i));
}

constexpr ConnectField kTcpName{"ENTER YOUR NAME", &tcps.area.name, CONNECT_NAMECHARS, nullptr, tcpshow};
constexpr ConnectField kTcpPassword{"ENTER THE PASSWORD", &tcps.area.password, CONNECT_NAMECHARS, nullptr, tcpshow};
constexpr ConnectField kTcpAddress{"ENTER THE HOST ADDRESS", &tcps.area.address, CONNECT_TCPADDRCHARS, nullptr, tcpshow};
EventCode tcpbook(ScreenItem*) {
  // The book gets the session type, from which LOBBY_openbook picks the kind of entries; the IPX
  // and modem screens do the same with theirs.
  LOBBY_openbook(NETG_TCP);
  return EV_NONE;
}
// Adapter from the untyped call to the two TCP routines; anything but 0 hosts.
ConnectResult tcpstep(void* area, int host) {
  auto* a = static_cast<TcpArea*>(area);
  return host ? CONNECT_tcphost(*a) : CONNECT_tcpjoin(*a);
}
EventCode tcphost(ScreenItem*) {
  // A blank name is refused here, before the waiting panel goes up or the network is touched.
  // tcpjoin makes the same test.
  if (CONNECT_isblank(tcps.area.name)) return connecttell("ENTER A NAME");
  connectandchat("WAITING FOR CONNECT", tcpstep, &tcps.area, 1);
  return EV_NONE;
}
EventCode tcpjoin(ScreenItem*) {
  if (CONNECT_isblank(tcps.area.name)) return connecttell("ENTER A NAME");
  connectandchat("CONNECTING...", tcpstep, &tcps.area, 0);
  return EV_NONE;
}

// As the cells show typed text and not a choice, each list has a single entry whose text is the
// value buffer and whose routine opens the editor.
OptionEntry tcpentries[3] = {{tcpvalues[0], connectedit<kTcpName>},
                              {tcpvalues[1], connectedit<kTcpPassword>},
                              {tcpvalues[2], connectedit<kTcpAddress>}};
OptionList tcplists[3] = {{1, 0, &tcpentries[0]}, {1, 0, &tcpentries[1]}, {1, 0, &tcpentries[2]}};
ScreenItem tcpitems[LOBBY_TCPROWS] = {
    {"NAME", ITEMF_OPTIONS, 0, &tcplists[0], nullptr},     {"PASSWORD", ITEMF_OPTIONS, 0, &tcplists[1], nullptr},
    {"ADDRESS", ITEMF_OPTIONS, 0, &tcplists[2], nullptr},  {"ADDRESS BOOK", 0, 0, nullptr, tcpbook},
    {"HOST", 0, 0, nullptr, tcphost},                      {"JOIN", 0, 0, nullptr, tcpjoin},
};
MenuSpec tcpspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, LOBBY_TCPROWS + 1, LOBBY_TCPROWS,
                 LOBBY_TCPROWS, tcpitems, nullptr};

void tcpenter(void*) {
  // The order matters: the old menu is forgotten before tcpshow could redraw it, the area is
  // filled before its values are shown, and the texts are ready before the menu is built on them.
  tcps.m = LobbyMenu{};
  CONNECT_tcpenter(tcps.area);
  const std::string local = TCP_localhostaddress();
  // The machine's own address goes in the title so that a host can read it out to the other
  // player. Without one the title is plain TCP/IP.
  tcps.title = local.empty() ? "TCP/IP" : "TCP/IP  " + local;
  tcpshow();
  LOBBY_buildmenu(tcps.m, tcpspec, LOBBY_TCPMENU, LOBBY_TCPROWS, tcps.title.c_str(), true);
}

EventCode tcpprocess(void*, Control*, EventCode code) {
  if (code == EV_BACK) connectback(true);
  return EV_NONE;
}

void tcpleave(void*) {
  CONNECT_tcpexit(tcps.area);
  LOBBY_freemenu(tcps.m);
}

// ---- IPXconnect -------------------------------------------------------------------------

struct IpxScreen {
  // refresh is the game clock value at which the list of found games is next due; ipxgamesshow
  // sets it each time it runs.
  IpxArea area;
  LobbyMenu m;
  LobbyMenu games;
  std::uint32_t refresh = 0;
};
IpxScreen ipxs;
char ipxvalues[2][48];
char ipxgamenames[LOBBY_IPXGAMEROWS][40];

void ipxcursors() {
  LobbyMenu* const menus[2] = {&ipxs.m, &ipxs.games};
  LOBBY_showcursors(menus, 2);
}

// Rows 0 and 1 are the text rows of ipxitems. The games grid has its own refresh below, because it
// changes on a timer and not through edits.
void ipxshow() {
  connectshow(ipxvalues[0], sizeof ipxvalues[0], CONNECT_trimmed(ipxs.area.name));
  connectshow(ipxvalues[1], sizeof ipxvalues[1], CONNECT_trimmed(ipxs.area.password));
  if (ipxs.m.menu)
    for (int i = 0; i < 2; i++) MENU_redrawitem(ipxs.m.menu, MENU_itemat(ipxs.m.menu, i));
}

// The grid's rows: the names of the games found, blank beyond the count.
void ipxgamesshow() {
  // The count is kept in the area because ipxjoin tests it before it lets the user into the grid.
  ipxs.area.foundcount = CONNECT_net().enumgames();
  for (int n = 0; n < LOBBY_IPXGAMEROWS; n++) {
    // Zeroed so that the name is terminated even if nothing is written. The null argument leaves
    // out the game's address, which is not needed for the list.
    char name[33] = {};
    // Games beyond the last grid row are counted but not listed. A game that can no longer be read
    // gives a blank row.
    const bool found = n < ipxs.area.foundcount && CONNECT_net().foundgame(n, nullptr, name);
    connectshow(ipxgamenames[n], sizeof ipxgamenames[n], found ? std::string(name) : std::string(" "));
    if (ipxs.games.menu) MENU_redrawitem(ipxs.games.menu, MENU_itemat(ipxs.games.menu, n));
  }
  // The wait starts over whenever the list is read: at clock 1000 the next reading is due at 1294.
  // The reading in ipxenter therefore also holds off the first timed one.
  ipxs.refresh = gameclock + kIpxRefresh;
}

constexpr ConnectField kIpxName{"ENTER YOUR NAME", &ipxs.area.name, CONNECT_NAMECHARS, nullptr, ipxshow};
constexpr ConnectField kIpxPassword{"ENTER THE PASSWORD", &ipxs.area.password, CONNECT_NAMECHARS, nullptr, ipxshow};
EventCode ipxbook(ScreenItem*) {
  LOBBY_openbook(NETG_IPX);
  return EV_NONE;
}
// Adapter from the untyped call to the two IPX routines; anything but 0 hosts.
ConnectResult ipxstep(void* area, int host) {
  auto* a = static_cast<IpxArea*>(area);
  return host ? CONNECT_ipxhost(*a) : CONNECT_ipxjoin(*a);
}
// Last step of hosting. The chain is ipxhost, the session question, ipxhostask with its check, the
// game name pop-up, and then this. Each link is a plain function without arguments, so everything
// they share is in ipxs.area.
void ipxhostnow() { connectandchat("WAITING FOR CONNECT", ipxstep, &ipxs.area, 1); }
void ipxhostask() {
  // The check comes before the game name is asked for, so nobody types a name for a game that
  // would be refused.
  if (!connectcheck(CONNECT_ipxhostcheck(ipxs.area))) return;
  LOBBY_editfield("PLEASE ENTER A GAME NAME", &ipxs.area.gamename, kIpxGameNameChars, nullptr, ipxhostnow, "CONFIRM");
}
EventCode ipxhost(ScreenItem*) {
  LOBBY_confirmsession(ipxhostask);
  return EV_NONE;
}
EventCode ipxjoin(ScreenItem*) {
  // JOIN does not connect; it moves the focus to the games grid, and ipxpick goes on from there.
  // With no game found there would be nothing to pick, so the focus stays on the menu.
  if (ipxs.area.foundcount <= 0) {
    return connecttell("NO GAMES TO CHOOSE FROM");
  }
  if (ipxs.games.menu) CTL_setfocus(ipxs.games.menu);
  return EV_NONE;
}
// Not done through connectandchat, because a failure here must also read the games again: the one
// picked may have gone.
void ipxjoinnow() {
  ConnectCall call{ipxstep, &ipxs.area, 0, {}};
  LOBBY_whileshowing("CONNECTING...", connectrun, &call);
  if (call.result.ok) {
    LOBBY_chatscreen(1);
    return;
  }
  LOBBY_tell(call.result.lines);
  ipxgamesshow();
}
// Select on a found game: its address is taken, then joined.
EventCode ipxpick(ScreenItem*) {
  // The row is checked against the grid's size, not the number of games, so a blank row gets as
  // far as CONNECT_ipxpick, whose refusal ends the matter without a message.
  const int n = MENU_currentrow(ipxs.games.menu);
  if (n < 0 || n >= LOBBY_IPXGAMEROWS) return EV_NONE;
  ipxs.area.cursor = n;
  // The focus goes back to the main menu before the question is put, so that a no or a failed
  // connect leaves the user there and not in the grid.
  if (ipxs.m.menu) CTL_setfocus(ipxs.m.menu);
  if (!CONNECT_ipxpick(ipxs.area, n)) return EV_NONE;
  LOBBY_confirmsession(ipxjoinnow);
  return EV_NONE;
}

OptionEntry ipxentries[2] = {{ipxvalues[0], connectedit<kIpxName>}, {ipxvalues[1], connectedit<kIpxPassword>}};
OptionList ipxlists[2] = {{1, 0, &ipxentries[0]}, {1, 0, &ipxentries[1]}};
ScreenItem ipxitems[LOBBY_IPXROWS] = {
    {"NAME", ITEMF_OPTIONS, 0, &ipxlists[0], nullptr}, {"PASSWORD", ITEMF_OPTIONS, 0, &ipxlists[1], nullptr},
    {"ADDRESS BOOK", 0, 0, nullptr, ipxbook},         {"HOST", 0, 0, nullptr, ipxhost},
    {"JOIN", 0, 0, nullptr, ipxjoin},
};
// The labels point at ipxgamenames, which ipxgamesshow rewrites in place; the list of rows itself
// does not change.
ScreenItem ipxgameitems[LOBBY_IPXGAMEROWS] = {
    {ipxgamenames[0], 0, 0, nullptr, ipxpick}, {ipxgamenames[1], 0, 0, nullptr, ipxpick},
    {ipxgamenames[2], 0, 0, nullptr, ipxpick}, {ipxgamenames[3], 0, 0, nullptr, ipxpick},
    {ipxgamenames[4], 0, 0, nullptr, ipxpick},
};
MenuSpec ipxspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, LOBBY_IPXROWS + 1, LOBBY_IPXROWS,
                 LOBBY_IPXROWS, ipxitems, nullptr};
MenuSpec ipxgamespec{MENUF_SOUNDS, 0, nullptr, 0, 1, 0, LOBBY_IPXGAMEROWS, LOBBY_IPXGAMEROWS, ipxgameitems, nullptr};

void ipxenter(void*) {
  // Both menus are cleared before the show calls, which would otherwise redraw the freed ones of
  // an earlier visit. The texts are filled before the menus that point at them are built.
  ipxs.m = LobbyMenu{};
  ipxs.games = LobbyMenu{};
  CONNECT_ipxenter(ipxs.area);
  ipxshow();
  ipxgamesshow();
  LOBBY_buildmenu(ipxs.games, ipxgamespec, LOBBY_IPXGAMES, LOBBY_IPXGAMEROWS, "GAMES", false);
  LOBBY_buildmenu(ipxs.m, ipxspec, LOBBY_IPXMENU, LOBBY_IPXROWS, "IPX", true);
  ipxcursors();
}

EventCode ipxprocess(void*, Control*, EventCode code) {
  ipxcursors();
  // The signed difference keeps working when the 32-bit clock wraps. At clock 1000 with 1294 due
  // it is -294, so the list waits; with 0xFFFFFFF0 due and the clock at 5 it is 21, so the list is
  // read.
  if (static_cast<std::int32_t>(gameclock - ipxs.refresh) >= 0) ipxgamesshow();
  if (code != EV_BACK) return EV_NONE;
  // Back in the games grid returns to the main menu. It takes a second back from there to close
  // the sessions and the screen.
  if (ipxs.games.menu && CTL_focused() == ipxs.games.menu) {
    if (ipxs.m.menu) CTL_setfocus(ipxs.m.menu);
    return EV_NONE;
  }
  connectback(true);
  return EV_NONE;
}

void ipxleave(void*) {
  CONNECT_ipxexit(ipxs.area);
  LOBBY_freemenu(ipxs.games);
  LOBBY_freemenu(ipxs.m);
}

// ---- MODEMconnect -------------------------------------------------------------------------

struct ModemScreen {
  ModemArea area;
  LobbyMenu m;
};
ModemScreen modems;
char modemvalues[3][48];
// Upper limit for the names and entries below; modems past the sixteenth are not offered.
constexpr int kModemListMax = 16;
char modemnames[kModemListMax][kModemNameChars + 1];
// Filled by modemfill on each entry to the screen, together with the count in modemlist, so the 1
// given there is just a starting value.
OptionEntry modementries[kModemListMax];
// The position is the value of the area's tone setting: 0 for PULSE, 1 for TONE.
OptionEntry dialentries[2] = {{"PULSE", nullptr}, {"TONE", nullptr}};
OptionList modemlist{1, 0, modementries};
OptionList diallist{2, 1, dialentries};

void modemshow() {
  connectshow(modemvalues[0], sizeof modemvalues[0], CONNECT_trimmed(modems.area.name));
  connectshow(modemvalues[1], sizeof modemvalues[1], connectfit(modems.area.init, kModemShortWidth));
  connectshow(modemvalues[2], sizeof modemvalues[2], connectfit(modems.area.phone, kModemShortWidth));
  if (!modems.m.menu) return;
  // Just the typed texts, NAME, INIT and PHONE, are redrawn. Rows 1 and 2 take their values from
  // option lists that this routine does not change. The numbers must follow the order of
  // modemitems.
  for (int i : {0, 3, 4}) MENU_redrawitem(modems.m.menu, MENU_itemat(modems.m.menu, i));
}

void modemfill() {
  const int count = CONNECT_net().countmodems();
  int n = 0;
  for (; n < count && n < kModemListMax; n++) {
    const char* name = CONNECT_net().modemname(n);
    // A missing name becomes an empty one, and long names are cut to kModemNameChars characters.
    std::snprintf(modemnames[n], sizeof modemnames[n], "%s", name ? name : "");
    // The cast to unsigned char is required: toupper is undefined for the negative values a plain
    // char can hold with accented letters.
    for (char* c = modemnames[n]; *c; c++) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    modementries[n] = OptionEntry{modemnames[n], nullptr};
  }
  // With no modem the list still gets one entry, the notice, so it has something to show and its
  // index 0 stays valid. Whether a connect may go ahead is left to CONNECT_modemcheck.
  if (n == 0) {
    std::snprintf(modemnames[0], sizeof modemnames[0], "NO MODEM(S) PRESENT");
    modementries[0] = OptionEntry{modemnames[0], nullptr};
    n = 1;
  }
  // At most 16, so the count fits its byte. The choice goes back to the first modem because the
  // list may differ from the last visit's.
  modemlist.count = static_cast<std::uint8_t>(n);
  modemlist.current = 0;
}

bool modemphoneok(const std::string& text) { return CONNECT_phoneok(text); }
constexpr ConnectField kModemName{"ENTER YOUR NAME", &modems.area.name, CONNECT_NAMECHARS, nullptr, modemshow};
constexpr ConnectField kModemInit{"ENTER THE INIT STRING", &modems.area.init, CONNECT_MODEMTEXTCHARS, nullptr, modemshow};
// The phone number is the one text of this screen that is checked while it is being entered; name
// and init string are taken as typed.
constexpr ConnectField kModemPhone{"ENTER THE PHONE NUMBER", &modems.area.phone, CONNECT_MODEMTEXTCHARS, modemphoneok,
                                   modemshow};
EventCode modembook(ScreenItem*) {
  LOBBY_openbook(NETG_MODEM);
  return EV_NONE;
}
// Adapter from the untyped call to the two modem routines; anything but 0 answers.
ConnectResult modemstep(void* area, int answer) {
  auto* a = static_cast<ModemArea*>(area);
  return answer ? CONNECT_modemanswer(*a) : CONNECT_modemdial(*a);
}
// The menu changes the two option lists, not the area. This copies the choices over and must run
// before the area is checked, used to connect or handed to CONNECT_modemexit.
void modemtake() {
  modems.area.modem = modemlist.current;
  modems.area.tone = diallist.current;
}
EventCode modemanswer(ScreenItem*) {
  modemtake();
  // The check comes after modemtake, so that it judges the modem now shown, and before the waiting
  // panel, so that a refusal is reported at once.
  if (!connectcheck(CONNECT_modemcheck(modems.area))) return EV_NONE;
  connectandchat("WAITING FOR CONNECT", modemstep, &modems.area, 1);
  return EV_NONE;
}
EventCode modemdial(ScreenItem*) {
  modemtake();
  if (!connectcheck(CONNECT_modemcheck(modems.area))) return EV_NONE;
  connectandchat("CONNECTING...", modemstep, &modems.area, 0);
  return EV_NONE;
}

// modemvalues 0, 1 and 2 are name, init string and phone number, the order modemshow writes them
// in. In the menu they sit on rows 0, 3 and 4.
OptionEntry modemtextentries[3] = {{modemvalues[0], connectedit<kModemName>},
                                    {modemvalues[1], connectedit<kModemInit>},
                                    {modemvalues[2], connectedit<kModemPhone>}};
OptionList modemtextlists[3] = {{1, 0, &modemtextentries[0]}, {1, 0, &modemtextentries[1]}, {1, 0, &modemtextentries[2]}};
ScreenItem modemitems[LOBBY_MODEMROWS] = {
    {"NAME", ITEMF_OPTIONS, 0, &modemtextlists[0], nullptr}, {"MODEMS", ITEMF_OPTIONS, 0, &modemlist, nullptr},
    {"DIAL", ITEMF_OPTIONS, 0, &diallist, nullptr},          {"INIT", ITEMF_OPTIONS, 0, &modemtextlists[1], nullptr},
    {"PHONE", ITEMF_OPTIONS, 0, &modemtextlists[2], nullptr}, {"ADDRESS BOOK", 0, 0, nullptr, modembook},
    {"ANSWER", 0, 0, nullptr, modemanswer},                   {"DIAL", 0, 0, nullptr, modemdial},
};
MenuSpec modemspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, LOBBY_MODEMROWS + 1, LOBBY_MODEMROWS,
                   LOBBY_MODEMROWS, modemitems, nullptr};

void modementer(void*) {
  modems.m = LobbyMenu{};
  CONNECT_modementer(modems.area);
  modemfill();
  // The stored setting is brought to 0 or 1, since diallist has just two entries.
  diallist.current = static_cast<std::uint8_t>(modems.area.tone ? 1 : 0);
  modemshow();
  LOBBY_buildmenu(modems.m, modemspec, LOBBY_MODEMMENU, LOBBY_MODEMROWS, "MODEM", true);
}

EventCode modemprocess(void*, Control*, EventCode code) {
  if (code == EV_BACK) connectback(false);
  return EV_NONE;
}

void modemleave(void*) {
  // Takes over choices made since the last ANSWER or DIAL; without it, a modem or dial setting
  // changed just before leaving would not reach CONNECT_modemexit.
  modemtake();
  CONNECT_modemexit(modems.area);
  LOBBY_freemenu(modems.m);
}

// ---- SERIALconnect --------------------------------------------------------------------------

struct SerialScreen {
  SerialArea area;
  LobbyMenu m;
};
SerialScreen serials;
char serialvalue[48];
// The index in this list is what serialgo hands on as the port, so COM3 goes out as 2.
OptionEntry portentries[CONNECT_PORTS] = {{"COM1", nullptr}, {"COM2", nullptr}, {"COM3", nullptr}, {"COM4", nullptr}};
OptionList portlist{CONNECT_PORTS, 0, portentries};

void serialshow() {
  connectshow(serialvalue, sizeof serialvalue, CONNECT_trimmed(serials.area.name));
  if (serials.m.menu) MENU_redrawitem(serials.m.menu, MENU_itemat(serials.m.menu, 0));
}
EventCode serialname(EventCode) {
  // Once connected, the name is fixed. This test is why the cell has its own routine and does not
  // use connectedit.
  if (serials.area.connected) return EV_NONE;
  LOBBY_editfield("ENTER YOUR NAME", &serials.area.name, CONNECT_NAMECHARS, nullptr, serialshow);
  return EV_NONE;
}
ConnectResult serialstep(void* area, int host) { return CONNECT_serial(*static_cast<SerialArea*>(area), host != 0); }
EventCode serialgo(bool host) {
  // As on the modem screen, the menu changes just the list, so the port is copied to the area
  // here, before the connect reads it.
  serials.area.port = portlist.current;
  // Host and join share this test, made before the waiting panel is shown.
  if (CONNECT_isblank(serials.area.name)) {
    return connecttell("INVALID NAME");
  }
  connectandchat(host ? "WAITING FOR CONNECT" : "CONNECTING...", serialstep, &serials.area, host ? 1 : 0);
  return EV_NONE;
}
EventCode serialhost(ScreenItem*) { return serialgo(true); }
EventCode serialjoin(ScreenItem*) { return serialgo(false); }

OptionEntry serialnameentry{serialvalue, serialname};
OptionList serialnamelist{1, 0, &serialnameentry};
ScreenItem serialitems[LOBBY_SERIALROWS] = {
    {"NAME", ITEMF_OPTIONS, 0, &serialnamelist, nullptr},
    {"PORT", ITEMF_OPTIONS, 0, &portlist, nullptr},
    {"HOST", 0, 0, nullptr, serialhost},
    {"JOIN", 0, 0, nullptr, serialjoin},
};
MenuSpec serialspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, LOBBY_SERIALROWS + 1, LOBBY_SERIALROWS,
                    LOBBY_SERIALROWS, serialitems, nullptr};

void serialenter(void*) {
  // Everything starts over here, the name and the connected mark included, and the port goes back
  // to COM1. No settings are read in, unlike on the other three screens.
  serials = SerialScreen{};
  portlist.current = 0;
  serialshow();
  LOBBY_buildmenu(serials.m, serialspec, LOBBY_SERIALMENU, LOBBY_SERIALROWS, "SERIAL", true);
}

EventCode serialprocess(void*, Control*, EventCode code) {
  if (code == EV_BACK) connectback(false);
  return EV_NONE;
}

// The serial screen keeps nothing once it ends.
void serialleave(void*) { LOBBY_freemenu(serials.m); }

}  // namespace

// SCRF_OWNBACK goes with the EV_BACK branch of the process routine: each of the four connect
// screens closes itself through connectback.
ScreenDesc CONNECTtcp{tcpenter,
                      tcpprocess,
                      tcpleave,
                      "~G ~I = MOVE CURSOR.|ENTER (ON NAME, PASSWORD, OR ADDRESS) = EDIT INFORMATION.|WHILE EDITING:|   "
                      "ENTER = ACCEPT CHANGES.|   ESC = CANCEL EDITING.|OTHERWISE:|   ENTER = SELECT OPTION.|   ESC = "
                      "~9.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   NAME, PASSWORD, OR ADDRESS = EDIT INFORMATION.|   WHILE "
                      "EDITING:|      ~7 CANCEL CHANGES.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 (ON NAME, PASSWORD, OR "
                      "ADDRESS) = EDIT INFORMATION.|WHILE EDITING:|   ~G ~I = CHANGE LETTER, ~H ~J = MOVE CURSOR.|   "
                      "BUT2 = ACCEPT CHANGES.|   BUT3 = CANCEL EDITING.|OTHERWISE:|   BUT2 = SELECT OPTION.|   BUT3 = "
                      "~9.|~1 OR ~2.",
                      "TCPIPconnect",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};

ScreenDesc CONNECTipx{ipxenter,
                      ipxprocess,
                      ipxleave,
                      "~G ~I = MOVE CURSOR/SCROLL THROUGH AVAILABLE GAMES.|ENTER (ON NAME OR PASSWORD) = EDIT "
                      "INFORMATION.|WHILE EDITING:|   ENTER = ACCEPT CHANGES.|   ESC = CANCEL EDITING.|OTHERWISE:|   "
                      "ENTER = SELECT OPTION.|   ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~13 THROUGH AVAILABLE GAMES.|   ~7 "
                      "~9.|   NAME OR PASSWORD = EDIT INFORMATION.|   WHILE EDITING:|      ~7 CANCEL CHANGES.| |~1 OR "
                      "~3.@~G ~I = MOVE CURSOR/SCROLL THROUGH AVAILABLE GAMES.|BUT2 (ON NAME OR PASSWORD) = EDIT "
                      "INFORMATION.|WHILE EDITING:|   ~G ~I = CHANGE LETTER, ~H ~J = MOVE CURSOR.|   BUT2 = ACCEPT "
                      "CHANGES.|   BUT3 = CANCEL EDITING.|OTHERWISE:|   BUT2 = SELECT OPTION.|   BUT3 = ~9.|~1 OR ~2.",
                      "IPXconnect",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};

ScreenDesc CONNECTmodem{modementer,
                        modemprocess,
                        modemleave,
                        "~G ~I = MOVE CURSOR.|ENTER (ON NAME, INIT, OR PHONE) = EDIT INFORMATION.|WHILE EDITING:|   "
                        "ENTER = ACCEPT CHANGES.|   ESC = CANCEL EDITING.|OTHERWISE:|   ENTER = SELECT OPTION.|   ESC = "
                        "~9.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   NAME, INIT, OR PHONE = EDIT INFORMATION.|   WHILE "
                        "EDITING:|      ~7 CANCEL CHANGES.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 (ON NAME, INIT, OR "
                        "PHONE) = EDIT INFORMATION.|WHILE EDITING:|   ~G ~I = CHANGE LETTER, ~H ~J = MOVE CURSOR.|   "
                        "BUT2 = ACCEPT CHANGES.|   BUT3 = CANCEL EDITING.|OTHERWISE:|   BUT2 = SELECT OPTION.|   BUT3 = "
                        "~9.|~1 OR ~2.",
                        "MODEMconnect",
                        SCR_NOARGUMENT,
                        SCR_ANYSLOT,
                        SCRF_OWNBACK,
                        0};

ScreenDesc CONNECTserial{serialenter,
                         serialprocess,
                         serialleave,
                         "~G ~I = MOVE CURSOR.|~H ~J ON PORT = CHANGE COM PORT.|ENTER (ON NAME) = EDIT NAME.|WHILE "
                         "EDITING:|   ENTER = ACCEPT CHANGES.|   ESC = CANCEL EDITING.|OTHERWISE:|   ENTER = SELECT "
                         "OPTION.|   ESC = ~9.|~2 OR ~3.@~4|   ~5|   ~7 ~9.|   NAME = EDIT NAME.|   WHILE EDITING:|      "
                         "~7 CANCEL CHANGES.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J ON PORT = CHANGE COM PORT.|BUT2 (ON "
                         "NAME) = EDIT NAME.|WHILE EDITING:|   ~G ~I = CHANGE LETTER, ~H ~J = MOVE CURSOR.|    BUT2 = "
                         "ACCEPT CHANGES, BUT3 = CANCEL EDITING.|OTHERWISE:|   BUT2 = SELECT OPTION.|   BUT3 = ~9.|~1 OR "
                         "~2.",
                         "SERIALconnect",
                         SCR_NOARGUMENT,
                         SCR_ANYSLOT,
                         SCRF_OWNBACK,
                         0};

namespace {
// Does nothing when there is no screen manager to push on.
void connectpush(ScreenDesc* d) {
  if (SCR_manager()) SCR_push(d);
}
}  // namespace

// The local address lookup below blocks the game thread; the select sound
// of the menu entry is let finish first so that it is not cut off. The
// wait is bounded: a voice that never reports its end holds nobody.
bool LOBBY_waitselectsound() {
  const std::uint32_t start = plat::clock_ms();
  while (AUD_isplaying(LOBBY_SELECTEFFECT)) {
    // The difference is unsigned, so it stays right when the millisecond clock wraps. False
    // reports that the time ran out; LOBBY_opentcp goes on in either case.
    if (plat::clock_ms() - start >= LOBBY_SOUNDWAITMS) return false;
    // The short sleep gives the processor away between two looks at the voice.
    plat::sleep_ms(5);
  }
  return true;
}

void LOBBY_confirmsession(void (*action)()) {
  // A local struct with a static function gives the plain function pointer that
  // CONNECT_confirmsession takes, so the rules can ask without knowing the message panel. Answer 0
  // is the first button, YES.
  struct Ask {
    static bool yes(const char* line1, const char* line2) { return FE_message(line1, line2, nullptr, "YES", "NO") == 0; }
  };
  CONNECT_confirmsession(Ask::yes, action);
}

void LOBBY_opentcp() {
  LOBBY_loadentry();
  // Comes before the panel and the open, since both follow from here without a return to the game
  // loop in between.
  LOBBY_waitselectsound();
  NetSettings settings{};
  CONNECT_settings(&settings);
  struct Test {
    static bool run(void* s) { return CONNECT_net().opentcp(static_cast<NetSettings*>(s), 1) != 0; }
  };
  // The address lookup can take a while, so it runs under a panel. The settings are passed untyped
  // and must live until the call returns, which the local does. If the open fails, the user is
  // told and no screen is pushed.
  if (!LOBBY_whileshowing("RESOLVING LOCAL IP ADDRESS...", Test::run, &settings)) {
    connecttell("TCP/IP NOT AVAILABLE");
    return;
  }
  connectpush(&CONNECTtcp);
}

void LOBBY_openipx() {
  LOBBY_loadentry();
  NetSettings settings{};
  CONNECT_settings(&settings);
  // Opened directly, without a panel or a wait for the sound. As with TCP, the screen is pushed
  // only after the transport has opened, which is why back on it closes the sessions.
  if (!CONNECT_net().openipx(&settings, 0)) {
    connecttell("IPX NOT AVAILABLE");
    return;
  }
  connectpush(&CONNECTipx);
}

// No transport is opened at this point, so a missing modem does not keep the screen from opening;
// it shows up in the modem list and in the check on ANSWER or DIAL.
void LOBBY_openmodem() {
  LOBBY_loadentry();
  connectpush(&CONNECTmodem);
}

void LOBBY_openserial() { connectpush(&CONNECTserial); }
