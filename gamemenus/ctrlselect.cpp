/*
 * Lets each controller move between a left, middle and right column to choose a team, optionally
 * with a profile, and hands the result to the match. Input events change a slot's state and mark
 * it changed; PRE_applychanges then turns marked states into the ordered list and team table in S.
 * In a network game the host owns that list: a client sends its changes, the host applies them and
 * sends the whole list back. START ends in confirm, which copies the list to the match tables. On
 * leaving from the front end, the profile of each team is settled and exchanged with the peer.
 */
#include "gamemenus/ctrlselect.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "audio/aud.h"
#include "core/debug.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "league/franchise.h"
#include "core/seams/gamemenus_seam.h"
#include "frontend/lobby.h"
#include "match/savedgame.h"
#include "league/season.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/profile.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "net/netgame.h"
#include "net/netwait.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/control.h"
#include "sim/control.h"

namespace {

// Ends a controller list. Slot numbers are stored as bytes in the same lists, so this value cannot
// be a slot.
constexpr std::uint8_t kEnd = 0xFF;
constexpr int kColumnX[3] = {70, 270, 470};  // left, middle, right
constexpr int kTopY = 150, kRowY = 30;
constexpr int kLogoSlots[2] = {40, 41};      // away, home
constexpr std::uint32_t kExchangeSeconds = 30;

const char* const kFrontHelp =
    "~H ~J = SELECT TEAM.|AFTER CHOOSING TEAM:|   ENTER = SELECT PROFILE.|WHILE SELECTING:|   ~H ~J = CHANGE "
    "PROFILE.|   ENTER = ACCEPT SELECTION.|ESC = ~9.|SPACEBAR = PLAY GAME.| |~3.@NO MOUSE HELP.@~H ~J = SELECT "
    "TEAM.|AFTER CHOOSING TEAM:|   BUT2 = SELECT PROFILE.|WHILE SELECTING:|   ~H ~J = CHANGE PROFILE.|   BUT2 = "
    "ACCEPT SELECTION.|BUT3 = ~9.|START = PLAY GAME.| |~1.";
const char* const kNetworkHelp =
    "~H ~J = SELECT TEAM.|AFTER CHOOSING TEAM:|   ENTER = SELECT PROFILE.|WHILE SELECTING:|   ~H ~J = CHANGE "
    "PROFILE.|   ENTER = ACCEPT SELECTION.|SPACEBAR = PLAY GAME.| |~3.@NO MOUSE HELP.@~H ~J = SELECT TEAM.|AFTER "
    "CHOOSING TEAM:|   BUT2 = SELECT PROFILE.|WHILE SELECTING:|   ~H ~J = CHANGE PROFILE.|   BUT2 = ACCEPT "
    "SELECTION.|START = PLAY GAME.| |~1.";
const char* const kMatchHelp =
    "~H ~J = SELECT TEAM.|SPACEBAR, ESC = ~9.| |~3.@NO MOUSE HELP.@~H ~J = SELECT TEAM.|START, BUT3 = ~9.| |~1.";
const char* const kPracticeHelp =
    "~H ~J = SELECT CONTROLLER TYPE.|ESC = ~9.|SPACEBAR = BEGIN PRACTICE/PLAY EDITOR.| |~3.@NO MOUSE HELP.@~H ~J = "
    "SELECT TEAM.|BUT3 = ~9.|START = BEGIN PRACTICE/PLAY EDITOR.| |~1.";

// The display objects of one controller row and the texts made for them. The key records what was
// last drawn, and -1 matches no real state, so a fresh row is drawn on the next pass.
struct Drawn {
  DisplayObject* icon = nullptr;
  DisplayObject* label = nullptr;
  int key = -1;  // what the objects show: column, mode and profile
  char icontext[24] = {};
  char labeltext[16] = {};
};

struct Select {
  // One element longer than the largest list, so the end mark still fits when the list is full.
  std::array<std::uint8_t, CSEL_MAXLIST + 1> list{};
  // Holds 1 for the left column's team and 0 for the right's, the same number that selects the
  // block in matchteams. An entry means something for the selection only while its slot is in the
  // list.
  std::array<std::uint8_t, CTRL_SLOTS> teams{};
  std::array<std::uint8_t, CTRL_SLOTS> state{};
  std::array<int, CTRL_SLOTS> profile{};
  int locals = 0;
  // The last index stands for no profile: with 3 profiles in memory this is 4, indices 0-2 are
  // profiles and none() is 3.
  int profiles = 1;  // the profiles in memory, then "NONE"
  bool waiting = false;
  // Set by the first confirm and cleared on entry, so repeated START messages end the screen once.
  bool confirmed = false;
  // Counts profile messages both sent and received; the exchange on leaving is complete at 2, one
  // for each team.
  int profilemessages = 0;
  int changes = 0;
  std::array<Drawn, CTRL_SLOTS> drawn{};
  DisplayObject* panel = nullptr;
  DisplayObject* pressstart = nullptr;
  DisplayObject* waitpanel = nullptr;
};
Select S;
int selectmode = CSEL_SELECTMODE_GAME;
int inmatch = 0;

bool practice() { return selectmode == CSEL_SELECTMODE_PRACTICE; }
bool frontend() { return inmatch == 0; }
bool networkgame() { return NETG_localplayer() != nullptr; }
bool connected() { return NETG_connectedplayer() != nullptr; }
bool client() { return networkgame() && !NETG_ishost(1); }
int none() { return S.profiles - 1; }
DisplayLayer* widgetlayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }
bool validslot(int c) { return c >= 0 && c < CTRL_SLOTS; }

int listindex(int c) {
  for (int i = 0; i < CSEL_MAXLIST && S.list[static_cast<std::size_t>(i)] != kEnd; i++)
    if (S.list[static_cast<std::size_t>(i)] == c) return i;
  return -1;
}
// Counts local controllers in an outer column; those of a network peer are not included.
int playing() {
  int n = 0;
  for (int c = 0; c < S.locals; c++)
    if (S.state[static_cast<std::size_t>(c)] & (CSEL_LEFT | CSEL_RIGHT)) n++;
  return n;
}

std::uint8_t columnofteam(int team) { return team == 1 ? CSEL_LEFT : CSEL_RIGHT; }
// Gives the index into kColumnX, so the middle column is 1 and also the result when neither outer
// flag is set.
int paneof(std::uint8_t column) { return column & CSEL_LEFT ? 0 : column & CSEL_RIGHT ? 2 : 1; }

void cursorsound(std::uint8_t column) {
  static const int pans[3] = {4, 16, 28};
  AUD_playeffect(35, 70, pans[paneof(column)]);
}

// A player of the list by its identifier (0 never names one).
NetPlayer* playerbyid(std::uint32_t id) {
  if (id == 0) return nullptr;
  for (int i = 0, n = NETG_countplayers(); i < n; i++)
    if (NetPlayer* p = NETG_getplayer(i); p && p->id == id) return p;
  return nullptr;
}
NetPlayer* hostplayer() {
  for (int i = 0, n = NETG_countplayers(); i < n; i++)
    if (NetPlayer* p = NETG_getplayer(i); p && (p->flags & NETP_HOST)) return p;
  return nullptr;
}
// True for the connection of a host that is another machine. An unknown or null connection gives
// false.
bool fromhost(NetConnection* conn) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  return p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
}

// The controller an entry names: the local player's own slots are its
// relative numbers, a peer's lie from its first slot; -1 when unknown.
int controllerof(std::uint32_t id, int relative) {
  NetPlayer* p = playerbyid(id);
  if (!p) return -1;
  if (p->flags & NETP_LOCAL) return relative < S.locals ? relative : -1;
  // A peer's relative number is checked against its controller count before it is added: with
  // first slot 2, relative number 1 names slot 3. The slot found must also be a remote one, so a
  // message cannot name a local controller this way.
  if (p->firstslot == 255 || relative >= p->controllers) return -1;
  const int c = p->firstslot + relative;
  return validslot(c) && CTRL_isremote(c) ? c : -1;
}

// Writes the low byte first whatever the machine's own order, so 0x01020304 becomes 04 03 02 01.
// get32 reads the same order back.
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The owner of a controller as a message entry names it.
void ownerof(int c, std::uint32_t* id, std::uint8_t* relative) {
  *id = 0;
  *relative = static_cast<std::uint8_t>(c);
  // Slot numbers differ between the machines, so an entry carries the player's identifier and a
  // number relative to that player. A local slot is its own relative number because local slots
  // come first. Without a player the identifier stays 0, which playerbyid refuses.
  if (CTRL_isremote(c)) {
    if (NetPlayer* p = NETG_playerbycontroller(c)) {
      *id = p->id;
      *relative = static_cast<std::uint8_t>(c - p->firstslot);
    }
  } else if (NetPlayer* self = NETG_localplayer()) {
    *id = self->id;
  }
}

// Sends the whole list in a message of fixed length, the length the receiver insists on. An entry
// takes 7 bytes: identifier, relative number, style and team; the second one starts at byte 9.
// Unused entries stay zero and the count in byte 1 tells how many apply.
void sendlist() {
  std::array<std::uint8_t, CSELMSG_LISTBYTES> m{};
  m[0] = CSELMSG_LIST;
  int n = 0;
  for (; n < CSEL_MAXLIST && S.list[static_cast<std::size_t>(n)] != kEnd; n++) {
    const int c = S.list[static_cast<std::size_t>(n)];
    std::uint8_t* e = &m[2 + 7 * static_cast<std::size_t>(n)];
    std::uint32_t id = 0;
    ownerof(c, &id, &e[4]);
    put32(e, id);
    e[5] = slotstyles[c];
    e[6] = S.teams[static_cast<std::size_t>(c)];
  }
  m[1] = static_cast<std::uint8_t>(n);
  NETG_sendall(m.data(), static_cast<int>(m.size()));
}

// Applying one changed controller (steps 1-5).
void applyone(int c) {
  std::uint8_t& st = S.state[static_cast<std::size_t>(c)];
  const int at = listindex(c);
  const std::uint8_t column = st & CSEL_COLUMNS;
  // A controller that has just left the middle joins at the end of the list. The order matters
  // later: the first listed controller of a team decides that team's profile.
  if (at < 0 && (column & (CSEL_LEFT | CSEL_RIGHT))) {
    int n = 0;
    while (n < CSEL_MAXLIST && S.list[static_cast<std::size_t>(n)] != kEnd) n++;
    // Practice takes a single controller, in the left column; otherwise there must be room in the
    // list.
    const bool allowed = practice() ? column == CSEL_LEFT && n == 0 : n < CSEL_MAXLIST;
    if (allowed) {
      S.list[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(c);
      S.list[static_cast<std::size_t>(n) + 1] = kEnd;
      S.teams[static_cast<std::size_t>(c)] = column == CSEL_LEFT ? 1 : 0;
    } else {
      // A refused controller is put back in the middle and loses its profile mode, so the state
      // keeps agreeing with the list.
      st = static_cast<std::uint8_t>((st & ~(CSEL_COLUMNS | CSEL_PROFILE)) | CSEL_MIDDLE);
    }
  } else if (at >= 0 && column == CSEL_MIDDLE) {
    // Closes the gap and moves the end mark along: taking index 1 from 2, 5, 7, end leaves 2, 7,
    // end. Reading one past i stays inside the array because of its extra element.
    for (int i = at; i < CSEL_MAXLIST; i++) S.list[static_cast<std::size_t>(i)] = S.list[static_cast<std::size_t>(i) + 1];
    S.list[CSEL_MAXLIST] = kEnd;
  }
  st &= static_cast<std::uint8_t>(~CSEL_CHANGED);
}

// The client's side of a change: the changed local states go to the host, while the client's own
// list waits for the host's answer. Entries are gathered into one message, which is sent early if
// it reaches CSEL_MAXLIST entries.
void sendchanges() {
  NetPlayer* host = hostplayer();
  const NetPlayer* self = NETG_localplayer();
  std::array<std::uint8_t, 2 + 7 * CSEL_MAXLIST> m{};
  int n = 0;
  auto flush = [&] {
    if (n == 0) return;
    m[0] = CSELMSG_CHANGES;
    m[1] = static_cast<std::uint8_t>(n);
    if (host) NETG_sendto(host, m.data(), 2 + 7 * n);
    n = 0;
  };
  for (int c = 0; c < S.locals; c++) {
    std::uint8_t& st = S.state[static_cast<std::size_t>(c)];
    if (!(st & CSEL_CHANGED)) continue;
    std::uint8_t* e = &m[2 + 7 * static_cast<std::size_t>(n)];
    put32(e, self ? self->id : 0);
    e[4] = static_cast<std::uint8_t>(c);
    e[5] = slotstyles[c];
    // The changed mark is local bookkeeping, so it is removed from the byte that is sent as well
    // as from the state.
    e[6] = st & static_cast<std::uint8_t>(~CSEL_CHANGED);
    st &= static_cast<std::uint8_t>(~CSEL_CHANGED);
    if (++n == CSEL_MAXLIST) flush();
  }
  flush();
}

// ---- drawing ----

const char* iconlabel(CselIcon k) {
  switch (k) {
    case CSICON_MOUSE: return "MOUSE";
    case CSICON_KEYBOARD: return "KEYBOARD";
    case CSICON_PADPRO: return "PAD PRO";
    case CSICON_STICK: return "JOYSTICK";
    default: return "NETWORK";
  }
}

// Clears the caller's pointer as well, so retiring the same object twice does nothing the second
// time.
void retire(DisplayObject*& o) {
  if (o) FE_retire(widgetlayer(), o);
  o = nullptr;
}

// Rebuilds just the rows whose visible state differs from what was last drawn, so it can be called
// after any event. It returns without a widget layer, leaving the keys untouched so that a later
// call still draws.
void draw() {
  DisplayLayer* layer = widgetlayer();
  if (!layer) return;
  for (int c = 0; c < S.locals; c++) {
    Drawn& d = S.drawn[static_cast<std::size_t>(c)];
    const std::uint8_t st = S.state[static_cast<std::size_t>(c)];
    const bool choosing = (st & CSEL_PROFILE) != 0;
    // The profile goes above the state bits: profile 3 adds 0x300. It counts only while a profile
    // is being chosen, since otherwise its name is not shown.
    const int key = (st & (CSEL_COLUMNS | CSEL_PROFILE)) | (choosing ? S.profile[static_cast<std::size_t>(c)] << 8 : 0);
    if (key == d.key) continue;
    d.key = key;
    retire(d.icon);
    retire(d.label);
    const CselIcon kind = PRE_iconkind(c);
    const int x = kColumnX[paneof(st & CSEL_COLUMNS)], y = kTopY + kRowY * c;
    std::snprintf(d.icontext, sizeof d.icontext, "%d %s", c + 1, iconlabel(kind));
    d.icon = FE_newtext(layer, d.icontext, FE_font(1), x, y, 4);
    if (choosing)
      std::snprintf(d.labeltext, sizeof d.labeltext, "%s", PRE_profilename(S.profile[static_cast<std::size_t>(c)]));
    else if (frontend() && !practice() && (st & (CSEL_LEFT | CSEL_RIGHT)))
      std::snprintf(d.labeltext, sizeof d.labeltext, "%s", kind == CSICON_NETWORK ? "REMOTE" : "LOCAL");
    else
      d.labeltext[0] = 0;
    if (d.labeltext[0]) d.label = FE_newtext(layer, d.labeltext, FE_font(0), x + 20, y + 14, 4);
  }
  const bool start = PRE_pressstartshown() != 0;
  if (start && !S.pressstart)
    S.pressstart = FE_newtext(layer, "PRESS START", FE_font(2), 250, 420, 4);
  else if (!start)
    retire(S.pressstart);
}

// Element 0 of the table is the number of slots, and slot n lies at element n + 1: slot 40 is
// written to element 41. A slot past the count is ignored.
void setslot(int slot, DisplayObject* o) {
  PrmTable* t = SCR_slots();
  if (!t || static_cast<PrmTable>(slot + 1) >= t[0] + 1) return;
  t[slot + 1] = reinterpret_cast<PrmTable>(o);
}

// The text table begins with its count, followed by that many pointers. It is static so that it
// outlives this call, and the strings passed in must last as long as the panel.
void showwait(const char* first, const char* second) {
  static PrmText lines[4];
  lines[0] = 3;
  lines[1] = reinterpret_cast<PrmText>(first);
  lines[2] = reinterpret_cast<PrmText>(second);
  lines[3] = reinterpret_cast<PrmText>("");
  if (DisplayLayer* layer = widgetlayer()) {
    PrmCreate c{808, lines, 0, 3};
    S.waitpanel = OBJ_create(layer, 1, &c);
  }
}

// ---- confirmation ----

ScreenDesc* cselplayofftree = nullptr;

void confirm() {
  if (S.confirmed) return;
  S.confirmed = true;
  // The match list is filled with end marks first, so a list shorter than the previous one leaves
  // no old controllers behind it.
  std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), kEnd);
  for (int i = 0; i < CSEL_MAXLIST && S.list[static_cast<std::size_t>(i)] != kEnd; i++)
    matchcontrollers[i] = S.list[static_cast<std::size_t>(i)];
  for (int c = 0; c < CTRL_SLOTS; c++) controllerteam[c] = S.teams[static_cast<std::size_t>(c)];
  // In an active season from week 17 on, except week 21, the playoff tree comes next if one was
  // installed; otherwise the front end's screens end here.
  if (FE_seasonactive() && seasonrec.week >= 17 && seasonrec.week != 21 && cselplayofftree)
    SCR_push(cselplayofftree);
  else
    FE_endscreens();
  CTRL_saveconfigs();
}

// Tells the peer a team's profile, or that it has none, using a shorter message without profile
// bytes. Both forms raise the count, because selectexit waits for an answer per team and not for a
// profile per team.
void sendprofile(int block, const UserProfile* profile) {
  static std::array<std::uint8_t, CSELMSG_PROFILEBYTES> m;
  m.fill(0);
  m[0] = CSELMSG_PROFILE;
  m[1] = static_cast<std::uint8_t>(block);
  m[2] = 0;
  m[3] = profile ? 1 : 0;
  if (profile) PROF_writeprofile(*profile, ProfileBytes(m.data() + CSELMSG_NOPROFILEBYTES, USERPROFILE_BYTES));
  NETG_sendall(m.data(), static_cast<int>(profile ? CSELMSG_PROFILEBYTES : CSELMSG_NOPROFILEBYTES));
  S.profilemessages++;
}

// ---- the screen's routines ----

void selectenter(void*) {
  // These belong to one visit of the screen. If the flags stayed set from an earlier visit, START
  // would be ignored.
  S.waiting = S.confirmed = false;
  S.profilemessages = 0;
  S.panel = S.pressstart = S.waitpanel = nullptr;
  for (Drawn& d : S.drawn) d = Drawn{};
  // 1. The local controllers: the slots before the first network one.
  S.locals = 0;
  while (S.locals < slotcount && S.locals < CTRL_SLOTS && !CTRL_isremote(S.locals)) S.locals++;
  if (DisplayLayer* layer = widgetlayer()) {
    PrmCreate c{CSEL_PANELITEM, nullptr, 0, 8};
    S.panel = OBJ_create(layer, 1, &c);
  }
  // 2.
  bool kept = false;
  // In the front end a loaded saved game brings back its controllers and teams; otherwise the
  // match list is emptied, so players begin in the middle. During a match the running match's list
  // is taken over further down.
  if (frontend()) {
    if (SVGM_isloaded()) {
      kept = true;
      std::fill(S.list.begin(), S.list.end(), kEnd);
      for (int i = 0; i < CSEL_MAXLIST && matchcontrollers[i] != kEnd; i++)
        S.list[static_cast<std::size_t>(i)] = matchcontrollers[i];
      for (int c = 0; c < CTRL_SLOTS; c++) S.teams[static_cast<std::size_t>(c)] = controllerteam[c] & 1;
    } else {
      S.list.fill(kEnd);
      std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), kEnd);
    }
    for (int side = 0; side < 2; side++) {
      DisplayObject* logo = ROSTER_teamlogo(gameteams[side]);
      setslot(kLogoSlots[side], logo);
      if (logo) OBJ_show(logo);
    }
    CONTROLLERselect.help = networkgame() ? kNetworkHelp : kFrontHelp;
  } else {
    CONTROLLERselect.help = kMatchHelp;
  }
  // 3.
  for (int c = 0; c < CTRL_SLOTS; c++) S.state[static_cast<std::size_t>(c)] = CSEL_MIDDLE | CSEL_CHANGED;
  if (!kept) {
    S.list.fill(kEnd);
    for (int i = 0; i < CSEL_MAXLIST && matchcontrollers[i] != kEnd; i++)
      S.list[static_cast<std::size_t>(i)] = matchcontrollers[i];
    for (int c = 0; c < CTRL_SLOTS; c++) S.teams[static_cast<std::size_t>(c)] = controllerteam[c] & 1;
  }
  // Puts the listed controllers in their team's column. The states are marked as changed, so the
  // first PRE_applychanges reports them in a network game even if nobody has moved.
  for (int i = 0; i < CSEL_MAXLIST && S.list[static_cast<std::size_t>(i)] != kEnd; i++) {
    const int c = S.list[static_cast<std::size_t>(i)];
    if (validslot(c))
      S.state[static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(columnofteam(S.teams[static_cast<std::size_t>(c)]) | CSEL_CHANGED);
  }
  S.changes++;
  // 4.
  S.profiles = PROF_count() + 1;
  S.profile.fill(none());
  if (frontend()) PROF_clearslots();
  // 5. (The QUIT pop-up of the chat panels comes with them.)
  if (frontend() && connected()) NETG_sync("SYNCHRONIZING", 0, nullptr);
  draw();
}

// Passes the event on under the slot of the device that caused it, or slot 0 when no event is
// recorded.
EventCode selectprocess(void*, Control*, EventCode code) {
  const UiEvent* e = CTL_lastevent();
  const int device = e ? e->device : 0;
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT:
    case EV_SELECT:
    case EV_BACK:
    case EV_START:
      PRE_selectevent(device, code);
      break;
    default:
      break;
  }
  // The event may have closed this screen or pushed another one. Applying and drawing are then
  // skipped, since they would create objects again after selectexit had retired them.
  if (SCR_current() == &CONTROLLERselect || SCR_current() == &CONTROLLERpractice) {
    PRE_applychanges();
    draw();
  }
  return EV_NONE;
}

// Takes down the display objects first. Leaving during a match or from practice stops there, so
// the profiles and the matchteams entries stay as they are.
void selectexit(void*) {
  retire(S.waitpanel);
  retire(S.pressstart);
  for (Drawn& d : S.drawn) {
    retire(d.icon);
    retire(d.label);
    d.key = -1;
  }
  if (S.panel) retire(S.panel);
  for (int slot : kLogoSlots) setslot(slot, nullptr);
  if (!frontend() || practice()) return;
  // 1.
  for (int i = 0; i < CSEL_MAXLIST && S.list[static_cast<std::size_t>(i)] != kEnd; i++) {
    const int c = S.list[static_cast<std::size_t>(i)];
    // Remote slots are left out because their profile numbers refer to the peer's memory, not to
    // this machine's.
    if (validslot(c) && c < S.locals && S.profile[static_cast<std::size_t>(c)] != none())
      PROF_setslotid(c, S.profile[static_cast<std::size_t>(c)]);
  }
  // 2.
  const bool net = networkgame();
  // For each team exactly one side sends a message: the owner of the team's first listed
  // controller, or the client if nobody plays the team. Sender and receiver both count it, so both
  // reach 2. Changing who sends in one branch would leave the two sides waiting for each other.
  for (int block = 0; block < 2; block++) {
    MatchTeam& t = matchteams[block];
    t.profileflags = 0;
    int first = -1;
    for (int i = 0; i < CSEL_MAXLIST && S.list[static_cast<std::size_t>(i)] != kEnd; i++) {
      const int c = S.list[static_cast<std::size_t>(i)];
      if (validslot(c) && S.teams[static_cast<std::size_t>(c)] == block) {
        first = c;
        break;
      }
    }
    if (first < 0) {
      if (client()) sendprofile(block, nullptr);
      t.playbookoverride = 0xFFFF;
    } else if (CTRL_isremote(first)) {
      // The peer sends this team's profile.
    } else if (const int n = S.profile[static_cast<std::size_t>(first)]; n != none()) {
      if (net) sendprofile(block, PROF_slot(n));
      t.profileflags |= 1;
      t.profileslot = static_cast<std::uint16_t>(n);
      t.playbookoverride = static_cast<std::uint16_t>(PROF_playbookof(n));
    } else if (net) {
      sendprofile(block, nullptr);
    }
  }
  // 3.
  if (net) {
    // Waits for the peer's messages so that its profiles are in place before the match is set up.
    // The wait ends early if the peer is gone, and after kExchangeSeconds in any case; a team
    // whose message did not come keeps its profile flags at 0.
    const std::uint32_t deadline = NET_ticks() + kExchangeSeconds * NET_tickrate();
    while (S.profilemessages < 2 && NETG_connectedplayer() && !NET_passed(deadline)) {
      LOBBY_pollmessages();
      NETG_idle(1);
    }
  }
}

}  // namespace

ScreenDesc CONTROLLERselect{selectenter, selectprocess, selectexit, kFrontHelp, "CONTROLLERselect",
                            SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
// Shares its routines with CONTROLLERselect; the difference in behaviour comes from selectmode,
// which has to be set separately with PRE_setselectmode.
ScreenDesc CONTROLLERpractice{selectenter, selectprocess, selectexit, kPracticeHelp, "CONTROLLERselect",
                              SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

void PRE_setselectmode(int mode) { selectmode = mode; }
int PRE_selectmode() { return selectmode; }
void PRE_setselectinmatch(int flag) { inmatch = flag ? 1 : 0; }

// Changes the state of one local controller and marks it; the list itself follows in
// PRE_applychanges. Slots of a network peer and invalid numbers are ignored, so a remote
// controller moves through messages alone.
void PRE_selectevent(int c, int code) {
  if (!validslot(c) || c >= S.locals) return;
  std::uint8_t& st = S.state[static_cast<std::size_t>(c)];
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT: {
      if (st & CSEL_PROFILE) {
        if (S.profiles <= 1) break;
        int n = S.profile[static_cast<std::size_t>(c)];
        // Stepping left adds one less than the count and so wraps without going negative: with 4
        // choices, left from 0 gives (0 + 3) % 4 = 3, which is "NONE".
        const int step = code == EV_LEFT ? S.profiles - 1 : 1;
        // Skips profiles that another slot holds. "NONE" may be held by several slots at once, so
        // the search finds a free choice within one round.
        for (int tries = 0; tries < S.profiles; tries++) {
          n = (n + step) % S.profiles;
          bool held = false;
          for (int o = 0; o < CTRL_SLOTS; o++)
            if (o != c && n != none() && S.profile[static_cast<std::size_t>(o)] == n) held = true;
          if (!held) break;
        }
        S.profile[static_cast<std::size_t>(c)] = n;
        st |= CSEL_CHANGED;
        GFX_movesound();
        break;
      }
      const std::uint8_t from = st & CSEL_COLUMNS;
      std::uint8_t to = from;
      if (code == EV_LEFT) to = from == CSEL_MIDDLE ? CSEL_LEFT : from == CSEL_RIGHT ? CSEL_MIDDLE : from;
      if (code == EV_RIGHT) to = from == CSEL_LEFT ? CSEL_MIDDLE : from == CSEL_MIDDLE ? CSEL_RIGHT : from;
      // At an outer column the state stays unmarked, so no sound is played and nothing is sent.
      if (to == from) break;
      st = static_cast<std::uint8_t>((st & ~CSEL_COLUMNS) | to | CSEL_CHANGED);
      // In practice the sound is left out for a move that applyone is about to undo: a second
      // controller, or the right column. playing() already counts the new column here.
      if (!practice() || (playing() <= 1 && to != CSEL_RIGHT)) cursorsound(to);
      break;
    }
    case EV_SELECT:
      if (frontend() && !practice() && (st & (CSEL_LEFT | CSEL_RIGHT))) {
        st ^= CSEL_PROFILE;
        st |= CSEL_CHANGED;
        GFX_selectsound();
      }
      break;
    case EV_BACK:
      // During a match there is nothing to go back to but the game, so BACK does the same as
      // START.
      if (!frontend()) {
        PRE_selectevent(c, EV_START);
        break;
      }
      if (networkgame()) break;
      // Going back gives up the loaded game. Its controllers and teams are cleared along with it,
      // so the next visit does not begin with them.
      if (SVGM_isloaded()) {
        FRAN_close();
        SEAS_clearmarkers();
        SVGM_clear();
        std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), kEnd);
        std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
      }
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_START:
      if (practice() && playing() != 1) break;
      // In week 21 the star bowl players have to be picked before the match can start. The check
      // on waiting keeps a repeated START from picking them again.
      if (frontend() && FE_seasonactive() && seasonrec.week == 21 && !SVGM_isloaded() && !S.waiting) {
        showwait("PLEASE WAIT.", "SELECTING STAR BOWL PLAYERS.");
        FE_pump();
        FE_pickstarbowl();
        FE_pump();
        retire(S.waitpanel);
      }
      GFX_selectsound();
      if (frontend() && connected()) {
        // A second START while the first one waits for the peer must not begin another
        // synchronization.
        if (S.waiting) break;
        S.waiting = true;
        NETG_sync(NETG_ishost(1) ? "WAITING FOR CLIENT TO START" : "WAITING FOR HOST TO START", 2, PRE_selectstart);
      } else {
        PRE_selectstart();
      }
      break;
    default:
      break;
  }
}

// On a client this only reports changes. Elsewhere the marked slots are applied one after the
// other, and a host sends a single list after the last one, however many have changed.
void PRE_applychanges() {
  if (client()) {
    sendchanges();
    return;
  }
  bool any = false;
  for (int c = 0; c < CTRL_SLOTS; c++)
    if (S.state[static_cast<std::size_t>(c)] & CSEL_CHANGED) {
      applyone(c);
      any = true;
    }
  if (any && networkgame()) sendlist();
}

// In a network game START does not confirm directly: a message goes to the host, and
// PRE_netreceivestart confirms on each side when it arrives. This keeps both machines on the same
// final list.
void PRE_selectstart(void*) {
  if (!frontend()) {
    SCR_pop();
    return;
  }
  if (networkgame()) {
    const std::uint8_t m[1] = {CSELMSG_START};
    if (NetPlayer* host = hostplayer()) NETG_sendto(host, m, 1);
    return;
  }
  confirm();
}

// Host's side of sendchanges. The entries are checked completely before the first is applied, so a
// bad one drops the message without leaving half of it in effect.
bool PRE_netexchangecontrollers(NetConnection*, const std::uint8_t* m, std::uint32_t length) {
  if (!m || length < 2 || m[0] != CSELMSG_CHANGES || !NETG_ishost(0) || !networkgame()) {
    errorf("PRE_netexchangecontrollers - MESSAGE DROPPED\n");
    return false;
  }
  const int n = m[1];
  // The length must match the count exactly: 2 entries take 2 + 7 * 2 = 16 bytes. This keeps the
  // reads below inside the message.
  if (n > CSEL_MAXLIST || length != 2u + 7u * static_cast<std::uint32_t>(n)) {
    errorf("PRE_netexchangecontrollers - %u BYTES FOR %d ENTRIES, DROPPED\n", length, n);
    return false;
  }
  std::array<int, CSEL_MAXLIST> slots{};
  for (int i = 0; i < n; i++) {
    const std::uint8_t* e = m + 2 + 7 * i;
    const NetPlayer* p = playerbyid(get32(e));
    // The sender's own controllers appear here as remote slots, so an entry that names the host's
    // local player is refused.
    const int c = p && !(p->flags & NETP_LOCAL) ? controllerof(get32(e), e[4]) : -1;
    const int column = e[6] & CSEL_COLUMNS;
    if (c < 0 || (column != CSEL_LEFT && column != CSEL_MIDDLE && column != CSEL_RIGHT)) {
      errorf("PRE_netexchangecontrollers - ENTRY %d NAMES NO CONTROLLER OR NO ONE COLUMN, DROPPED\n", i);
      return false;
    }
    slots[static_cast<std::size_t>(i)] = c;
  }
  for (int i = 0; i < n; i++) {
    const std::uint8_t* e = m + 2 + 7 * i;
    const int c = slots[static_cast<std::size_t>(i)];
    slotstyles[c] = e[5];
    S.state[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>((e[6] & (CSEL_COLUMNS | CSEL_PROFILE)) | CSEL_CHANGED);
    applyone(c);
  }
  // The list goes out even if applyone refused an entry, because that is how the client learns to
  // move its icon back.
  sendlist();
  return true;
}

// Replaces the client's list with the host's. As on the host, the checks come first and the old
// list stays if one fails.
bool PRE_netreceivecontrollers(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (!m || length != CSELMSG_LISTBYTES || m[0] != CSELMSG_LIST || m[1] > CSEL_MAXLIST || !fromhost(conn)) {
    errorf("PRE_netreceivecontrollers - MESSAGE OF %u BYTES DROPPED\n", length);
    return false;
  }
  const int n = m[1];
  std::array<int, CSEL_MAXLIST> slots{};
  for (int i = 0; i < n; i++) {
    const std::uint8_t* e = m + 2 + 7 * i;
    const int c = controllerof(get32(e), e[4]);
    bool repeated = false;
    // A slot listed twice would take two places in the match list, so a repeated slot refuses the
    // whole message.
    for (int k = 0; k < i; k++) repeated = repeated || slots[static_cast<std::size_t>(k)] == c;
    if (c < 0 || e[6] > 1 || repeated) {
      errorf("PRE_netreceivecontrollers - ENTRY %d REFUSED, DROPPED\n", i);
      return false;
    }
    slots[static_cast<std::size_t>(i)] = c;
  }
  S.list.fill(kEnd);
  for (int i = 0; i < n; i++) {
    const std::uint8_t* e = m + 2 + 7 * i;
    const int c = slots[static_cast<std::size_t>(i)];
    S.list[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c);
    S.teams[static_cast<std::size_t>(c)] = e[6];
    slotstyles[c] = e[5];
  }
  // The local icons stand where the host's list puts them.
  for (int c = 0; c < S.locals; c++) {
    std::uint8_t& st = S.state[static_cast<std::size_t>(c)];
    const std::uint8_t column = listindex(c) >= 0 ? columnofteam(S.teams[static_cast<std::size_t>(c)]) : CSEL_MIDDLE;
    // When the column differs, the host's one replaces it and profile mode ends; a change not yet
    // sent keeps its mark. If the column already agrees, the state is left alone, so a player
    // choosing a profile is not interrupted.
    if (column != (st & CSEL_COLUMNS)) st = static_cast<std::uint8_t>((st & CSEL_CHANGED) | column);
  }
  S.changes++;
  draw();
  return true;
}

bool PRE_netreceivestart(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (!m || length != 1 || m[0] != CSELMSG_START || !networkgame()) {
    errorf("PRE_netreceivestart - MESSAGE DROPPED\n");
    return false;
  }
  if (NETG_ishost(1)) {
    // The host passes START on to the clients before confirming itself. Both sides may send START,
    // so this can run twice; confirm ignores the repeat.
    NETG_broadcast(m, 1, NETG_ALLCLIENTS);
  } else if (!fromhost(conn)) {
    errorf("PRE_netreceivestart - NOT FROM THE HOST, DROPPED\n");
    return false;
  }
  if (frontend()) confirm();
  return true;
}

// Accepts a message in the two forms sendprofile makes, and the length has to fit the present
// flag.
bool PRE_netreceiveprofile(NetConnection*, const std::uint8_t* m, std::uint32_t length) {
  if (!m || length < CSELMSG_NOPROFILEBYTES || m[0] != CSELMSG_PROFILE) {
    errorf("PRE_netreceiveprofile - MESSAGE DROPPED\n");
    return false;
  }
  const int block = m[1] | m[2] << 8;
  const int present = m[3];
  const std::uint32_t expected = present == 1 ? CSELMSG_PROFILEBYTES : CSELMSG_NOPROFILEBYTES;
  if (block > 1 || present > 1 || length != expected) {
    errorf("PRE_netreceiveprofile - BLOCK %d, PRESENT %d, %u BYTES: DROPPED\n", block, present, length);
    return false;
  }
  if (present &&
      PROF_importslot(ConstProfileBytes(m + CSELMSG_NOPROFILEBYTES, USERPROFILE_BYTES))) {
    MatchTeam& t = matchteams[block];
    t.profileflags |= 1;
    t.profileslot = PROF_IMPORTSLOT;
    t.playbookoverride = static_cast<std::uint16_t>(PROF_playbookof(PROF_IMPORTSLOT));
  }
  // Counted even when there was no profile or the import failed, since the peer has answered and
  // selectexit should not go on waiting.
  S.profilemessages++;
  return true;
}

int PRE_localcontrollers() { return S.locals; }
std::uint8_t PRE_controllerstate(int c) { return validslot(c) ? S.state[static_cast<std::size_t>(c)] : 0; }
const std::uint8_t* PRE_workinglist() { return S.list.data(); }
const std::uint8_t* PRE_workingteams() { return S.teams.data(); }
int PRE_profilechoice(int c) { return validslot(c) ? S.profile[static_cast<std::size_t>(c)] : none(); }
int PRE_profilecount() { return S.profiles; }

// Returns "NONE" for the last index and for invalid ones. A real name lies in a static buffer that
// the next call overwrites, so a caller that keeps it must copy it, as draw does.
const char* PRE_profilename(int index) {
  static char name[PROF_NAMEBYTES + 1];
  const UserProfile* p = index >= 0 && index < none() ? PROF_slot(index) : nullptr;
  if (!p) return "NONE";
  std::snprintf(name, sizeof name, "%s", PROF_name(*p).c_str());
  return name;
}

CselIcon PRE_iconkind(int c) {
  // Tested first because a network controller has no local device whose kind could be asked for.
  if (CTRL_isremote(c)) return CSICON_NETWORK;
  switch (CTRL_devicekind(c)) {
    case INPUT_MOUSE: return CSICON_MOUSE;
    case INPUT_KEYBOARD: return CSICON_KEYBOARD;
    case INPUT_PAD: return CTRL_padmodel(c) == PAD_GRAVIS ? CSICON_PADPRO : CSICON_STICK;
    default: return CSICON_STICK;
  }
}

int PRE_pressstartshown() { return playing() > 0 ? 1 : 0; }
int PRE_selectwaiting() { return S.waiting ? 1 : 0; }
int PRE_profilemessages() { return S.profilemessages; }
int PRE_controllerchanges() { return S.changes; }

// Returns the module to its starting state, including the mode and the match flag, which
// selectenter leaves alone. With one choice counted, profile 0 means "NONE". The display pointers
// are dropped without retiring their objects, so those must be gone already.
void PRE_selectreset() {
  S.list.fill(kEnd);
  S.teams.fill(0);
  S.state.fill(CSEL_MIDDLE);
  S.profile.fill(0);
  S.locals = 0;
  S.profiles = 1;
  S.waiting = S.confirmed = false;
  S.profilemessages = 0;
  S.changes = 0;
  for (Drawn& d : S.drawn) d = Drawn{};
  S.panel = S.pressstart = S.waitpanel = nullptr;
  selectmode = CSEL_SELECTMODE_GAME;
  inmatch = 0;
}

// The front end supplies the tree screen here; with a null pointer confirm ends the screens in the
// playoff weeks too.
void PRE_setplayofftree(ScreenDesc* tree) { cselplayofftree = tree; }
