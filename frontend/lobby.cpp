/*
 * Drains the receive ring of a network game, sends low message types back to the message layer and
 * the rest to the module that owns them, and builds and applies the session-wide messages itself.
 * A message travels from LOBBY_pollmessages to LOBBY_dispatch and then to route, which checks the
 * type and length before a handler runs; the handlers defined here then check sender and values.
 * What the session must remember (the notice, the values last sent, the last latency, the last
 * leave) sits in one static Lobby object that LOBBY_reset restores. Two initialisers at load time
 * hook the drain into the message layer and the view loop, so neither has to call this module by
 * name.
 */
#include "frontend/lobby.h"
#include "frontend/netquit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/flow_seam.h"
#include "match/replay.h"
#include "core/seams/lobby_seam.h"
#include "core/gamemain.h"
#include "match/celeb.h"
#include "match/gaud.h"
#include "match/framerate.h"
#include "core/shelllog.h"
#include "frontend/chat.h"
#include "frontend/femain.h"
#include "frontend/fetables.h"
#include "frontend/gamesetup.h"
#include "frontend/mainmenu.h"
#include "frontend/multisetup.h"
#include "frontend/netscreens.h"
#include "frontend/settings.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/presnap.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statdrive.h"
#include "league/stattally.h"
#include "net/netgame.h"
#include "render/images/holding.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "match/closeup.h"
#include "sim/injury.h"
#include "sim/penalty.h"
#include "sim/wind.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/overlay.h"
#include "sim/playlog.h"
#include "match/camerapresets.h"
#include "match/fieldside.h"
#include "match/ftxtmsg.h"
#include "match/pcallnet.h"
#include "match/audibles.h"
#include "match/replaynet.h"
#include "match/weather.h"

// Shared bytes 3 and 4 of message 56: the host's values overwrite a client's through
// sharedvariable. LOBBY_reset puts both back to 1.
std::uint8_t netcustombook = 1;
std::uint8_t netcustomplays = 1;

namespace {

// Session state of this module. The three last arrays hold the values most recently broadcast by
// sendshared; they start at zero, so a variable that is still zero is not sent until it changes.
struct Lobby {
  bool clientready = false;
  // Set while a notice is posted. LOBBY_shownotice ignores a further mode 0 while it is set, and
  // removenotice clears it.
  bool noticeshown = false;
  char notice[64] = {};
  // Mean latency of the previous check, kept so that one high reading alone raises no warning.
  std::uint32_t prevlatency = 0;
  int situation = -1;
  std::uint8_t lastbytes[LOBBY_SHAREDBYTES] = {};
  std::uint16_t lastwords[LOBBY_SHAREDWORDS] = {};
  std::uint32_t lastlongs[LOBBY_SHAREDLONGS] = {};
};
Lobby lobby;
LobbyHook hook = nullptr;
LobbyTrace trace = nullptr;
// Overrides for LOBBY_checklatency; null means the message layer is asked instead.
std::uint32_t (*latencysource)() = nullptr;
int (*sessiontypesource)() = nullptr;

// Stores the low 16 bits in little-endian order whatever the machine's own order; higher bits are
// cut off, which put32 relies on when it passes the whole value for the low half.
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | static_cast<std::uint32_t>(get16(p + 2)) << 16; }

// Logs the reason and returns false, so a handler can refuse a message and leave in a single
// return statement.
bool dropped(std::uint8_t type, const char* why) {
  errorf("LOBBY_dispatch - MESSAGE %u DROPPED: %s\n", type, why);
  return false;
}

// True only when the sender is the host and is another machine. On the host itself this is false
// for its own player, so messages guarded by it cannot change the host's state.
bool fromhost(NetConnection* conn) {
  const NetPlayer* p = NETG_playerbyconn(conn);
  return p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
}

bool islocalhost() {
  const NetPlayer* me = NETG_localplayer();
  return me && (me->flags & NETP_HOST);
}

// ---- The shared match-state tables ---------------------------------------------------------

// Bytes first, then words, then 32-bit words; the same order on every
// machine.
struct Shared {
  void* address;
  int size;
};
// Maps an index to a live variable. The index is part of the wire format, since a mask bit names a
// variable by its position, so both machines must agree on the order. The size must match the
// variable's real width, because readvalue and writevalue copy exactly that many bytes.
Shared sharedvariable(int n) {
  static std::uint16_t timeoutword = 0;
  (void)timeoutword;
  switch (n) {
    case 0: return {&gamecardshown, 1};
    case 1: return {&playclockstate, 1};
    case 2: return {&stoplevel, 1};
    case 3: return {&netcustombook, 1};
    case 4: return {&netcustomplays, 1};
    case 5: return {&matchteams[0].score, 2};
    case 6: return {&matchteams[1].score, 2};
    case 7: return {&matchteams[0].timeouts, 2};
    case 8: return {&matchteams[1].timeouts, 2};
    case 9: return {&skilllevel, 2};
    case 10: return {&ballstate, 2};
    case 11: return {&pcallstate, 2};
    case 12: return {&tickspersecond, 2};
    case 13: return {&possessionchange, 2};
    case 14: return {&periodendsignalled, 2};
    case 15: return {&possessiontime[0], 2};
    case 16: return {&possessiontime[1], 2};
    case 17: return {&clocktick, 2};
    case 18: return {&warnclock, 2};
    case 19: return {&playclock, 2};
    case 20: return {&linetogain, 4};
    case 21: return {&lastscrimmagex, 4};
    case 22: return {&lastscrimmagey, 4};
    case 23: return {&nextspotx, 4};
    case 24: return {&nextspoty, 4};
    case 25: return {&measurement, 4};
    default: return {nullptr, 0};
  }
}

// Describes one of the three messages: first is the index of its first entry in sharedvariable,
// count the number of mask bits in use, and size the bytes per value.
struct SharedTable {
  std::uint8_t type;
  int first;
  int count;
  int size;
};
// The tables follow one another without gaps: bytes start at 0, words at 5 and 32-bit words at 20.
// A new shared variable needs its count constant, its case in sharedvariable and its place in this
// order changed together.
constexpr SharedTable kTables[3] = {{LOBBYMSG_BYTES, 0, LOBBY_SHAREDBYTES, 1},
                                    {LOBBYMSG_WORDS, LOBBY_SHAREDBYTES, LOBBY_SHAREDWORDS, 2},
                                    {LOBBYMSG_LONGS, LOBBY_SHAREDBYTES + LOBBY_SHAREDWORDS, LOBBY_SHAREDLONGS, 4}};

const SharedTable* tableof(std::uint8_t type) {
  for (const SharedTable& t : kTables)
    if (t.type == type) return &t;
  return nullptr;
}

// Starts from zero so that the bytes a narrow variable does not fill stay clear. A 16-bit -1
// therefore reads as 0xFFFF, which compares equal to the copy kept in lastwords.
std::uint32_t readvalue(const Shared& v) {
  std::uint32_t x = 0;
  std::memcpy(&x, v.address, static_cast<std::size_t>(v.size));
  return x;
}
void writevalue(const Shared& v, std::uint32_t x) { std::memcpy(v.address, &x, static_cast<std::size_t>(v.size)); }

std::uint32_t lastsent(const SharedTable& t, int i) {
  if (t.size == 1) return lobby.lastbytes[i];
  if (t.size == 2) return lobby.lastwords[i];
  return lobby.lastlongs[i];
}
void setlastsent(const SharedTable& t, int i, std::uint32_t v) {
  if (t.size == 1) lobby.lastbytes[i] = static_cast<std::uint8_t>(v);
  else if (t.size == 2) lobby.lastwords[i] = static_cast<std::uint16_t>(v);
  else lobby.lastlongs[i] = v;
}

// Broadcasts only the values that differ from those last sent, with a mask naming them. For
// example, if in the words table the first score (entry 0) and skilllevel (entry 4) changed, the
// mask is 0x0011 and the message is 3 + 2 * 2 = 7 bytes long.
void sendshared(const SharedTable& t) {
  if (!islocalhost()) return;
  // Room for the largest table at four bytes an entry, 63 bytes; the words table needs at most 33
  // and the 32-bit table 27.
  std::uint8_t m[3 + LOBBY_SHAREDWORDS * 4] = {t.type};
  std::uint16_t mask = 0;
  // Values start after the type byte and the 16-bit mask, which is filled in last because it is
  // known only after the loop.
  std::size_t at = 3;
  for (int i = 0; i < t.count; i++) {
    const std::uint32_t v = readvalue(sharedvariable(t.first + i));
    if (v == lastsent(t, i)) continue;
    // The value counts as sent from here on, so it is not repeated until it changes again.
    setlastsent(t, i, v);
    mask = static_cast<std::uint16_t>(mask | 1u << i);
    std::memcpy(m + at, &v, static_cast<std::size_t>(t.size));
    at += static_cast<std::size_t>(t.size);
  }
  // An empty mask means nothing changed, and no message goes out.
  if (!mask) return;
  put16(m + 1, mask);
  NETG_broadcast(m, static_cast<int>(at), NETG_ALLCLIENTS);
}

// ---- Notices ----------------------------------------------------------------------------

void removenotice() {
  if (!lobby.noticeshown) return;
  lobby.noticeshown = false;
  lobby.notice[0] = 0;
  LOBBYSEAM_removepanel();
}

// ---- The dispatch table -------------------------------------------------------------------

enum RowKind { ROW_NONE = 0, ROW_HANDLED = 1, ROW_UNBUILT = 2 };

// Sorts types before any content is read. A new message type needs an entry here as well as a case
// in route; without the entry route returns before its switch.
int rowkind(std::uint8_t type) {
  switch (type) {
    case 23: case 26: case 27: case 29: case 30: case 31: case 33: case 34: case 35: case 40: case 41:
    case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 56: case 57: case 58:
    case 59: case 60: case 61: case 62: case 65: case 66: case 68: case 69: case 70: case 71: case 72: case 75:
    case 52: case 53: case 54: case 55: case 64: case 67: case 73: case 36: case 37: case 39: case 74:
    case 42: case 43: case NETM_SNAPFULL: case NETM_SNAPDELTA: case NETM_WEATHER:
      return ROW_HANDLED;
    case LOBBYMSG_CHATUP: case LOBBYMSG_CHAT:
      return ROW_HANDLED;
    case 38:
    case 63:
      return ROW_UNBUILT;
    default:
      return ROW_NONE;
  }
}

// Checks length, and where the length depends on a count inside the message, that count too. A
// type without a case passes at any length of at least one byte, so its handler gets the length as
// received.
bool lengthok(const std::uint8_t* m, std::uint32_t n) {
  if (!m || n < 1) return false;
  switch (m[0]) {
    case 23: return n == 2;
    case NETM_SNAPFULL: case NETM_SNAPDELTA: return n == RPLY_snapshotbytes(m[0]);
    case 26: return n == LOBBY_SETUPBYTES;
    case 27: return n == TEAMMSG_BYTES;
    case NETM_WEATHER: return n == WEATHER_MESSAGEBYTES;
    case 29: return n == 3;
    // Byte 2 gives the payload length; the test for three bytes comes first so that this byte
    // exists before it is read.
    case 30: return n >= 3 && n == 3u + m[2];
    case 31: case 35: case 75: return n == 1;
    // The count is read and bounded before it is multiplied, so the list cannot exceed
    // CSEL_MAXLIST entries of seven bytes.
    case 33: return n >= 2 && m[1] <= CSEL_MAXLIST && n == 2u + 7u * m[1];
    case 34: return n == CSELMSG_LISTBYTES;
    case NETM_PCALLSTART: return n == PCALL_STARTBYTES;
    case NETM_PCALLCHOICE: return n == PCALL_CHOICEBYTES;
    case NETM_PCALLSTATE: return n == PCALL_STATEBYTES;
    case CELEB_STARTMSG: return n == CELEB_STARTBYTES;
    case CELEB_ENDMSG: return n == CELEB_ENDBYTES;
    case NETM_AUDIBLES: return n == AUDS_MESSAGEBYTES;
    case 40: return n == 7;
    case 41: return n <= 2;
    case 44: return n == LINEUP_MESSAGEBYTES;
    case 45: return n >= 2 && n <= 14;
    // The minimum is tested first because n is unsigned: subtracting 6 from a smaller length would
    // wrap round to a huge number.
    case 46: return n >= 6 && (n - 6) % 16 == 0;
    case 47: return n >= 2 && n <= 14;
    case 48: case 49: {
      // The same guard against wrap-around, then the rest must be whole four-byte entries, at most
      // STAT_RING of them.
      if (n < STAT_TEAMMSGHEADER || (n - STAT_TEAMMSGHEADER) % 4) return false;
      return (n - STAT_TEAMMSGHEADER) / 4 <= static_cast<std::uint32_t>(STAT_RING);
    }
    case 50: return n == LOBBY_MENUBYTES;
    case 51: return n == 63;
    case 59: return n == 9;
    case 60: return n == 2 || n == 3;
    case 61: return n == WIND_AIMBYTES;
    case 62: return n == 2 || n == 7;
    case 70: return n == 7;
    case 71: return n == 2;
    case NETM_CAMFOCUS: return n == CAM_FOCUSSHORT || n == CAM_FOCUSLONG;
    case NETM_CAMYAW: return n == CAM_YAWBYTES;
    case GAUD_PHRASEMSG: return n == GAUD_PHRASEBYTES;
    case 56: case 57: case 58: {
      if (n < 3) return false;
      const SharedTable* t = tableof(m[0]);
      const std::uint16_t mask = get16(m + 1);
      // Bits at or above the table's count name no variable. For message 56 with five entries,
      // mask 0x0020 shifted right by 5 leaves 1 and is refused.
      if (mask >> t->count) return false;
      return n == 3u + static_cast<std::uint32_t>(t->size * std::popcount(mask));
    }
    case 65: return n == TEAMMSG65_BYTES;
    case SNAP_MESSAGE: return n == SNAP_MESSAGEBYTES;
    case 68: return n == CSELMSG_NOPROFILEBYTES || n == CSELMSG_PROFILEBYTES;
    // Five bytes alone mean no text. Anything longer must hold a zero byte after the mode, because
    // LOBBY_shownotice reads the text as a C string straight from the message.
    case 69: return n == 5 || (n > 5 && std::memchr(m + 5, 0, n - 5) != nullptr);
    case 72: return n == DEPTH_CHARTMSGBYTES || n == DEPTH_SUBMSGBYTES || n == DEPTH_ROWMSGBYTES;
    default: return true;
  }
}

// Needs at least one byte, which LOBBY_dispatch ensures. Handlers run only after the type and
// length have passed; those called with conn can also judge the sender, while the others get just
// the bytes.
void route(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  const std::uint8_t type = m[0];
  const int kind = rowkind(type);
  if (kind == ROW_NONE) return;
  if (kind == ROW_UNBUILT) {
    dropped(type, "no handler in this build");
    return;
  }
  if (!lengthok(m, n)) {
    errorf("LOBBY_dispatch - MESSAGE %u OF %u BYTES DROPPED: WRONG LENGTH\n", type, n);
    return;
  }
  const std::span<const std::uint8_t> s(m, n);
  switch (type) {
    case LOBBYMSG_VIEW:
      if (!fromhost(conn)) {
        dropped(type, "not from the host");
        break;
      }
      // Actions run in rising bit order, so a byte of 0x03 first switches the sides and then
      // mirrors the field.
      for (int bit = 0; bit < 8; bit++)
        if (m[1] & (1 << bit)) LOBBY_doviewaction(bit);
      break;
    case LOBBYMSG_SETUP: LOBBY_receivegamesetup(conn, m, n); break;
    case NETM_WEATHER:
      // The host's weather at the start barrier; the client's start waits
      // for it as its reply.
      if (!fromhost(conn)) {
        dropped(type, "not from the host");
        break;
      }
      GAME_weatherreceive(s);
      break;
    case 27:
      // Set before the team is taken in, and only on a machine that is not the host.
      if (!NETG_ishost(1)) FE_gamemode = 12;
      LOBBY_receiveteam(m, n);
      break;
    case NETM_SNAPFULL:
    case NETM_SNAPDELTA: RPLY_netsnapshot(conn, s); break;
    case TOSSMSG_REPORT: PRE_netreceivetoss(conn, m, n); break;
    case TOSSMSG_COMMAND: PRE_netreceivetossreply(conn, m, n); break;
    case LOBBYMSG_STARTED:
      // The flag goes on the sender's player record, so the host knows which player has started.
      // An unknown sender, or a machine that is not the host, falls through to the drop below.
      if (NetPlayer* p = NETG_playerbyconn(conn); p && islocalhost()) {
        NETG_setflags(p, LOBBYP_STARTED, 1);
        RPLY_resetpacing();
      } else {
        dropped(type, "only a host takes it from a client");
      }
      break;
    case CSELMSG_CHANGES: PRE_netexchangecontrollers(conn, m, n); break;
    case CSELMSG_LIST: PRE_netreceivecontrollers(conn, m, n); break;
    case CSELMSG_START: PRE_netreceivestart(conn, m, n); break;
    case NETM_PCALLSTART: PCALL_netstart(conn, s); break;
    case NETM_PCALLCHOICE: PCALL_netplay(conn, s); break;
    case NETM_PCALLSTATE: PCALL_netreceivestate(conn, s); break;
    case CELEB_STARTMSG: CELEB_netstart(conn, s); break;
    case CELEB_ENDMSG: CELEB_netend(conn, s); break;
    case NETM_AUDIBLES: PBOOK_netaudibles(conn, s); break;
    case 40: LINEUP_receive(m, n); break;
    case 41:
      // Creates the object only when none is held and the model layer exists; otherwise the
      // message has no effect.
      if (HOLD_isfree() && modelayer) holdingobject = OBJ_create(modelayer, 14, nullptr);
      break;
    case LINEUP_MESSAGE: LINEUP_receivevalues(m, n); break;
    case NETM_ICONS: UCTL_netreceiveicons(s); break;
    case NETM_PLAYLOG: {
      int last = 0, spot = 0;
      // The play is tallied only if EVT_netreceive accepts the message, since last and spot are
      // filled by that call.
      if (EVT_netreceive(s, &last, &spot)) STAT_tallyplay(last, spot);
      break;
    }
    case NETM_STATDRIVE: STAT_recvmsg(s); break;
    case NETM_STATTEAM0:
    case NETM_STATTEAM1: STAT_recvteam(s); break;
    case LOBBYMSG_MENU: LOBBY_receivemenu(conn, m, n); break;
    case LOBBYMSG_BYTES:
    case LOBBYMSG_WORDS:
    case LOBBYMSG_LONGS: LOBBY_receivesettings(conn, m, n); break;
    case 51: PEN_netreceive(s); break;
    case 59: FLOW_netreceivespot(s); break;
    case 60: UCTL_netreceivewind(s); break;
    case 61: UCTL_netreceiveaim(conn, s); break;
    case 62: INJ_netreceivescene(s); break;
    case 70: INJ_netreceiveslot(s); break;
    case 71: FLOW_netreceiveperiod(s); break;
    case SIDE_MESSAGE: SIDE_netreceive(conn, s); break;
    case NETM_CAMFOCUS: CAM_netreceivefocus(conn, s); break;
    case NETM_FTXTBANNER: FTXT_netbanner(conn, s); break;
    case NETM_FTXTCLOSE: FTXT_nettext(conn, s); break;
    case NETM_FTXTEVENT: FTXT_netevent(conn, s); break;
    case NETM_FTXTPLAY: FTXT_netplayevent(conn, s); break;
    case NETM_CAMYAW: CAM_netsetcode(conn, s); break;
    case GAUD_PHRASEMSG: GAUD_receivephrase(s); break;
    case TEAMMSG65: FE_netreceiveteam(m, n); break;
    case CSELMSG_PROFILE: PRE_netreceiveprofile(conn, m, n); break;
    case LOBBYMSG_NOTICE: LOBBY_shownotice(conn, m, n); break;
    case 72: ROSTER_recvdepth(m, n); break;
    case SNAP_MESSAGE: SNAP_netreceive(conn, s); break;
    case LOBBYMSG_CHATUP:
    case LOBBYMSG_CHAT: LOBBY_receivechat(conn, m, n); break;
    case LOBBYMSG_INCHAT:
      // Stays true until LOBBY_reset; nothing else in this module clears it.
      if (islocalhost()) lobby.clientready = true;
      else dropped(type, "only a host takes it");
      break;
    default: break;
  }
}

}  // namespace

// ---- Life and the drain ----------------------------------------------------------------

void LOBBY_netbegin() {
  SHELL_step("LOBBY_netbegin");
  NETG_init();
  LOBBY_newchatlines(CHAT_LINES, CHAT_LINECHARS);
  LOBBY_resetpacingperiod();
  LOBBY_installhooks();
}

void LOBBY_netend() {
  SHELL_step("LOBBY_netend");
  LOBBY_removehooks();
  LOBBY_freechatlines();
  NETG_shutdown();
}

void LOBBY_pollmessages() {
  if (!NETG_pumpenabled()) return;
  // Static, so the buffer is allocated once and not on every frame. Handlers get a pointer into
  // it, and the next message overwrites it, so anything they keep must be copied.
  static std::vector<std::uint8_t> buffer(NETG_RINGBYTES);
  NetConnection* conn = nullptr;
  // A negative count ends the drain; an entry of length zero is skipped and the loop goes on.
  for (int n; (n = NETG_takemessage(&conn, buffer.data(), buffer.size())) >= 0;) {
    if (n == 0) continue;
    const std::uint8_t type = buffer[0];
    // The second byte of a password message is withheld from the trace, as is that of a message
    // only one byte long, which has none.
    if (trace) trace(type, static_cast<std::uint32_t>(n), n > 1 && type != NETM_PASSWORD ? buffer[1] : 0);
    // The drop flag is read afresh for each message, so a handler that sets it in the middle of a
    // drain also affects the messages still in the ring.
    LOBBY_dispatch(conn, buffer.data(), static_cast<std::uint32_t>(n), lobbydropgame ? 1 : 0);
    // Noted after the dispatch, so that whoever waits for this type finds its effects already in
    // place.
    NETG_notemessage(type);
    // The buffer outlives this call, so the password bytes are wiped as soon as the message has
    // been handled.
    if (type == NETM_PASSWORD) std::memset(buffer.data(), 0, static_cast<std::size_t>(n));
  }
  lobbydropgame = false;
}

// The message layer hands game messages up and pumps its waits through
// its lobby table (net/netgame.h), filled when this module starts.
namespace {
// The constant exists only for its initialiser, which runs at load time and fills the layer's
// table as a side effect.
[[maybe_unused]] const bool lobby_netfilled = [] {
  netlobbyroutines = {LOBBY_pollmessages, LOBBY_dispatch};
  return true;
}();
}  // namespace

// Splits messages at NETM_GAME. The drop flag is tested after that split, so it discards game
// messages but never those of the layer, such as a leave.
void LOBBY_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, int drop) {
  if (!message || length < 1) return;
  if (message[0] < NETM_GAME) {
    if (message[0] == NETM_LEAVE && length >= 2) {
      // LOBBY_onleave may rewrite the second byte, but the message is const, so it works on a
      // two-byte copy. Its result is then put into a full-length copy, and that is what the layer
      // receives.
      std::uint8_t leave[2] = {message[0], message[1]};
      LOBBY_onleave(conn, leave, 2);
      std::vector<std::uint8_t> copy(message, message + length);
      copy[1] = leave[1];
      NETG_dispatch(conn, copy.data(), length);
      return;
    }
    NETG_dispatch(conn, message, length);
    return;
  }
  if (drop) return;
  if (hook) hook(conn, message, length);
  route(conn, message, length);
}

int LOBBY_rowkind(std::uint8_t type) { return rowkind(type); }
bool LOBBY_lengthok(const std::uint8_t* message, std::uint32_t length) { return lengthok(message, length); }

// ---- View actions (23) -------------------------------------------------------------------

void LOBBY_doviewaction(int bit) {
  switch (bit) {
    case 0: ROSTER_switchsides(); break;
    case 1: CAM_mirrorfield(); break;
    case 2: RPLY_netrecord(); break;
    default: break;
  }
}

// ---- Game set-up (26) --------------------------------------------------------------------

void LOBBY_gamesetupmessage(std::uint8_t m[LOBBY_SETUPBYTES]) {
  std::memset(m, 0, LOBBY_SETUPBYTES);
  m[0] = LOBBYMSG_SETUP;
  // Seconds become whole minutes, rounded down and held to 1-15: 330 seconds travel as 5, and 30
  // seconds, which divide to 0, travel as 1.
  m[1] = static_cast<std::uint8_t>(std::clamp(usersettings.quarterseconds / 60, 1, 15));
  m[2] = usersettings.byte3;
  m[3] = UCTL_getnetbyte();
  int stadium = matchstadium;
  // While no stadium has been picked, the home team's own stadium is sent, looked up from its team
  // record.
  if (!FE_stadiumchosen) {
    TeamInfo info;
    ROSTER_getteaminfo(gameteams[1], &info);
    stadium = info.stadium;
  }
  put16(m + 4, static_cast<std::uint32_t>(stadium));
  put16(m + 6, matchweather);
  put16(m + 8, matchnight);
  m[10] = static_cast<std::uint8_t>(gamestyle);
  m[12] = static_cast<std::uint8_t>(skilllevel);
  m[13] = CTRL_keepconfigs();
  put16(m + 14, gameteams[0]);
  put16(m + 16, gameteams[1]);
}

void LOBBY_sendgamesetup() {
  if (!islocalhost()) return;
  std::uint8_t m[LOBBY_SETUPBYTES];
  LOBBY_gamesetupmessage(m);
  NETG_broadcast(m, sizeof m, NETG_ALLCLIENTS);
}

// Reads and checks everything before the first assignment, so a refused message leaves the
// settings exactly as they were. New fields should keep to this order.
bool LOBBY_receivegamesetup(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  if (!m || n != LOBBY_SETUPBYTES || m[0] != LOBBYMSG_SETUP) return dropped(LOBBYMSG_SETUP, "wrong length");
  if (!fromhost(conn)) return dropped(LOBBYMSG_SETUP, "not from the host");
  const int minutes = m[1], stadium = get16(m + 4), weather = get16(m + 6), night = get16(m + 8);
  const int away = get16(m + 14), home = get16(m + 16);
  if (minutes < 1 || minutes > 15) return dropped(LOBBYMSG_SETUP, "quarter length out of range");
  if (stadium >= FE_STADIUMS) return dropped(LOBBYMSG_SETUP, "stadium out of range");
  if (weather > 3 || night > 1) return dropped(LOBBYMSG_SETUP, "weather or time of day out of range");
  if (m[10] > 2 || m[11] != 0 || m[12] > 2 || m[13] > 1) return dropped(LOBBYMSG_SETUP, "style, skill or coach flag out of range");
  // A team number is accepted only if FE_checkteam hands back the same number; any other result
  // refuses the message.
  if (FE_checkteam(away, 0, true) != away || FE_checkteam(home, 1, true) != home)
    return dropped(LOBBYMSG_SETUP, "team out of range");
  // Turns the minutes back into seconds, 5 into 300, and keeps the match's own length equal to the
  // setting.
  usersettings.quarterseconds = static_cast<std::uint16_t>(60 * minutes);
  quarterlength = usersettings.quarterseconds;
  usersettings.byte3 = m[2];
  UCTL_setnetbyte(m[3]);
  matchstadium = static_cast<std::uint16_t>(stadium);
  matchweather = static_cast<std::uint16_t>(weather);
  matchnight = static_cast<std::uint16_t>(night);
  gamestyle = m[10];
  skilllevel = m[12];
  CTRL_setkeepconfigs(m[13]);
  gameteams[0] = static_cast<std::uint16_t>(away);
  gameteams[1] = static_cast<std::uint16_t>(home);
  // Marks the received stadium as a choice, so that LOBBY_gamesetupmessage would use it here and
  // not look up the home team's.
  FE_stadiumchosen = 1;
  return true;
}

// ---- Shared match state (56-58) -------------------------------------------------------------

void* LOBBY_sharedvariable(int n, int* size) {
  const Shared v = sharedvariable(n);
  if (size) *size = v.size;
  return v.address;
}

void LOBBY_sendsettings56() { sendshared(kTables[0]); }
void LOBBY_sendsettings57() { sendshared(kTables[1]); }
void LOBBY_sendsettings58() { sendshared(kTables[2]); }

// Applies the values straight to the live match variables. The length is checked again here
// because this function can also be called without passing through route. With type 57, mask
// 0x0011 and seven bytes, bytes 3-4 go to variable 5 and bytes 5-6 to variable 9.
bool LOBBY_receivesettings(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  if (!m || n < 1 || !tableof(m[0]) || !lengthok(m, n)) return dropped(m && n ? m[0] : 0, "wrong length or mask");
  if (!fromhost(conn)) return dropped(m[0], "not from the host");
  const SharedTable& t = *tableof(m[0]);
  const std::uint16_t mask = get16(m + 1);
  std::size_t at = 3;
  for (int i = 0; i < t.count; i++) {
    // An entry whose bit is clear takes up no bytes, so the read position must not move for it.
    if (!(mask & (1u << i))) continue;
    std::uint32_t v = 0;
    std::memcpy(&v, m + at, static_cast<std::size_t>(t.size));
    at += static_cast<std::size_t>(t.size);
    writevalue(sharedvariable(t.first + i), v);
  }
  return true;
}

// ---- Match start (31), in-game menu exchange (50), chat (75) ----------------------------------


namespace {
// Sends to one player, or broadcasts when to is null. The value travels as one byte, and the
// unused bytes stay zero; the id is filled in only on request and only if there is a local player.
void sendmenu(int sub, int value, bool withid, NetPlayer* to) {
  std::uint8_t m[LOBBY_MENUBYTES] = {LOBBYMSG_MENU, static_cast<std::uint8_t>(sub), static_cast<std::uint8_t>(value)};
  if (withid)
    if (const NetPlayer* me = NETG_localplayer()) put32(m + 5, me->id);
  if (to) NETG_sendto(to, m, sizeof m);
  else NETG_broadcast(m, sizeof m, 0);
}
}  // namespace

// Asks the other side which team owns this controller. The answer comes back as sub-type 1 and
// lands in menuowner through LOBBY_receivemenu. Without a connected player nothing is sent.
void LOBBY_sendstate(int controller) {
  if (NetPlayer* p = NETG_connectedplayer()) sendmenu(0, controller, true, p);
}

// Tells the others first, then a machine that is not the host ends its own match. The host only
// sends the message here.
void LOBBY_disconnect() {
  sendmenu(2, 0, false, nullptr);
  if (!NETG_ishost(1)) {
    LobbySeam& s = LOBBYSEAM_state();
    s.matchstate = 7;
    s.menuend = 1;
    SCR_request(nullptr, 1);
  }
}

void LOBBY_sendbye() {
  if (NetPlayer* p = NETG_connectedplayer()) sendmenu(3, 0, false, p);
}

bool LOBBY_receivemenu(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  if (!m || n != LOBBY_MENUBYTES || m[0] != LOBBYMSG_MENU) return dropped(LOBBYMSG_MENU, "wrong length");
  const NetPlayer* sender = NETG_playerbyconn(conn);
  if (!sender) return dropped(LOBBYMSG_MENU, "unknown sender");
  switch (m[1]) {
    case 0: {
      // The controller number counts from the sender's first slot, and a first slot of 255 is
      // taken as 0. Controller 1 of a player whose first slot is 4 gives slot 5. The number must
      // lie below the sender's own controller count, and the slot below CTRL_SLOTS, before
      // controllerteam is read.
      const int slot = m[2] + (sender->firstslot == 255 ? 0 : sender->firstslot);
      if (m[2] >= sender->controllers || slot >= CTRL_SLOTS) return dropped(LOBBYMSG_MENU, "controller out of range");
      sendmenu(1, controllerteam[slot], false, nullptr);
      return true;
    }
    case 1:
      if (m[2] > 1) return dropped(LOBBYMSG_MENU, "team out of range");
      LOBBYSEAM_state().menuowner = m[2];
      return true;
    case 2: {
      // Treated like a leave with second byte 0, so LOBBY_onleave takes its quiet branch without
      // the broken-connection text. The message layer is not told from here.
      std::uint8_t leave[2] = {NETM_LEAVE, 0};
      LOBBY_onleave(conn, leave, 2);
      return true;
    }
    case 3: LOBBYSEAM_state().menusession = 2; return true;
    default: return dropped(LOBBYMSG_MENU, "unknown sub-type");
  }
}

// Goes to the connected player, and only from a machine that is not the host; the host records it
// in clientready.
void LOBBY_sendinchat() {
  const std::uint8_t m[1] = {LOBBYMSG_INCHAT};
  if (NetPlayer* host = NETG_connectedplayer(); host && !islocalhost()) NETG_sendto(host, m, 1);
}

bool LOBBY_clientready() { return lobby.clientready; }

// ---- Notices (69) ------------------------------------------------------------------------

void LOBBY_sendnotice(const char* text, std::uint32_t mode) {
  if (!islocalhost()) return;
  std::uint8_t m[5 + sizeof lobby.notice] = {LOBBYMSG_NOTICE};
  put32(m + 1, mode);
  std::size_t n = 5;
  if (text) {
    // At most 63 characters are sent, so that the terminator fits the 64-byte notice. A
    // four-letter text makes 4 + 6 = 10 bytes; a 70-letter one is cut and makes 69.
    const std::size_t len = strnlen(text, sizeof lobby.notice - 1);
    std::memcpy(m + 5, text, len);
    m[5 + len] = 0;
    n = len + 6;
  }
  NETG_broadcast(m, static_cast<int>(n), NETG_ALLCLIENTS);
}

bool LOBBY_shownotice(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  if (!m || m[0] != LOBBYMSG_NOTICE || !lengthok(m, n)) return dropped(LOBBYMSG_NOTICE, "wrong length or text");
  if (!fromhost(conn)) return dropped(LOBBYMSG_NOTICE, "not from the host");
  const std::uint32_t mode = get32(m + 1);
  // A posted notice is not replaced: new text takes effect only after a mode 1 has removed the old
  // one. Modes other than 0 and 1 are accepted without any action.
  if (mode == 0 && !lobby.noticeshown) {
    const char* text = n > 5 ? reinterpret_cast<const char*>(m + 5) : "";
    std::snprintf(lobby.notice, sizeof lobby.notice, "%s", text);
    lobby.noticeshown = true;
    SHELL_logline(std::string("notice ") + lobby.notice);
    LOBBYSEAM_showpanel(lobby.notice);
  } else if (mode == 1) {
    removenotice();
  }
  return true;
}

const char* LOBBY_notice() { return lobby.noticeshown ? lobby.notice : nullptr; }

// ---- Leave, link, latency ----------------------------------------------------------------

void LOBBY_onleave(NetConnection* conn, std::uint8_t* message, std::uint32_t length) {
  if (!message || length < 2) return;
  // While the session found is in state 0 the leave is only recorded as -2, and neither screen nor
  // match is touched.
  if (NetGameSession* s = NETG_findsession(NETG_ANYSESSION); s && s->state == 0) {
    lobby.situation = -2;
    return;
  }
  LobbySeam& seam = LOBBYSEAM_state();
  int code;
  if (appmode.current == FE_main) {
    const NetGameSession* s = NETG_findsession(NETG_ANYSESSION);
    const NetPlayer* leaving = NETG_playerbyconn(conn);
    const bool lan = s && (s->type == NETG_IPX || s->type == NETG_TCP);
    // Code 3 lets a host stay on its chat screen when a known client leaves an IPX or TCP session.
    // If any of these conditions fails, the code is 0.
    code = islocalhost() && seam.chatscreen && lan && leaving && !(leaving->flags & NETP_HOST) ? 3 : 0;
  } else {
    // The order sets the priority: a pending replay wins over the post-game state, and that over
    // an open menu. Code 2 is what remains during ordinary play.
    code = seam.replaypending ? 4 : seam.postgame ? 5 : seam.menuopen ? 1 : 2;
  }
  lobby.situation = code;
  static const char kBroken[] = "CONNECTION BROKEN";
  if (message[1] != 0) {
    switch (code) {
      case 0: LOBBYSEAM_brokenpanel(kBroken, 0); break;
      case 1: LOBBYSEAM_brokenpanel(kBroken, 1); break;
      case 2:
        LOBBYSEAM_brokenview(kBroken);
        seam.matchstate = 7;
        removenotice();
        break;
      // Shows nothing and changes the byte to 2, which reaches the message layer through the
      // caller's copy.
      case 3: message[1] = 2; break;
      default:
        lobbylinkbroken = true;
        seam.matchstate = 7;
        break;
    }
    return;
  }
  switch (code) {
    case 0:
    case 3:
      SCR_request(nullptr, -1);
      removenotice();
      break;
    case 1:
      lobbylinkbroken = true;
      seam.matchstate = 7;
      seam.menuend = 1;
      SCR_request(nullptr, 1);
      break;
    // A quiet leave during ordinary play is only recorded here; the match state is left alone.
    case 2: break;
    default:
      lobbylinkbroken = true;
      seam.matchstate = 7;
      break;
  }
}

int LOBBY_leavesituation() { return lobby.situation; }


// Limits depend on the kind of link. An unknown type, including the -1 used when there is no
// session, has limit 0.
std::uint32_t LOBBY_latencylimit(int type) {
  switch (type) {
    case NETG_IPX: return 500;
    case NETG_TCP: return 10000;
    case NETG_CABLE: return 5000;
    case NETG_MODEM: return 5000;
    default: return 0;
  }
}

void LOBBY_setlatencysource(std::uint32_t (*mean)(), int (*type)()) {
  latencysource = mean;
  sessiontypesource = type;
}

// Warns only when this reading and the previous one both exceed the limit. On TCP with limit
// 10000, the means 12000, 9000, 11000 give no warning, while 11000 followed by 12000 does. Further
// high readings set the notice again.
void LOBBY_checklatency() {
  const std::uint32_t mean = latencysource ? latencysource() : NETG_averagelatency(1);
  int type = -1;
  if (sessiontypesource) type = sessiontypesource();
  else if (const NetGameSession* s = NETG_findsession(NETG_ANYSESSION)) type = s->type;
  const std::uint32_t limit = LOBBY_latencylimit(type);
  if (mean > limit && lobby.prevlatency > limit)
    FRATE_setnotice(FRATE_makenotice("LATENCY IS TOO HIGH TO PLAY THE GAME.", nullptr, nullptr, "CONTINUE"));
  // Stored after the comparison; stored earlier, the reading would be compared with itself and one
  // high value would be enough.
  lobby.prevlatency = mean;
}

// ---- Version check --------------------------------------------------------------------------

void LOBBY_versioninfo(std::uint8_t record[LOBBY_VERSIONBYTES]) {
  std::memset(record, 0, LOBBY_VERSIONBYTES);
  put32(record, ROSTER_currentdate());
  std::memcpy(record + 4, LOBBY_VERSIONTEXT, std::strlen(LOBBY_VERSIONTEXT));
}


// Decides whether the host may go on to game set-up. Differing program versions stop it outright,
// while differing roster dates only ask the user, who may continue. If either player record is
// absent, the comparison is skipped.
int LOBBY_checkversions() {
  // Outside the main front end the current screen is popped and nothing is started.
  if (appmode.current != FE_main) {
    SCR_pop();
    return 0;
  }
  if (!islocalhost()) return 0;
  const NetPlayer* a = NETG_getplayer(0);
  const NetPlayer* b = NETG_getplayer(1);
  if (a && b) {
    // Eight bytes of version text and a terminator.
    char va[9], vb[9];
    LOBBY_peerversion(a, va);
    LOBBY_peerversion(b, vb);
    if (std::strcmp(va, vb) != 0) {
      LOBBYSEAM_tell("GAME VERSIONS DO NOT MATCH", "BETWEEN HOST AND CLIENT.", "OK");
      return 0;
    }
    if (LOBBY_peerrosterdate(a) != LOBBY_peerrosterdate(b) &&
        !LOBBYSEAM_ask("ROSTER VERSIONS ARE", "DIFFERENT BETWEEN HOST", "AND CLIENT.", "CONTINUE", "CANCEL"))
      return 0;
  }
  CHAT_stopprocess();
  NETG_enumcontrol(0);
  LOBBY_startsetup();
  CHAT_hideentry();
  return 1;
}


// ---- Tests -----------------------------------------------------------------------------------

LobbyHook LOBBY_sethook(LobbyHook h) {
  // Returns the previous hook so that a test can put it back when it is done.
  const LobbyHook old = hook;
  hook = h;
  return old;
}

LobbyTrace LOBBY_settrace(LobbyTrace t) {
  const LobbyTrace old = trace;
  trace = t;
  return old;
}

// The hook and the trace stay installed; their setters hand back the old value for that purpose.
void LOBBY_reset() {
  // This also zeroes the last-sent values, so the next send of each table carries every variable
  // that is not zero.
  lobby = Lobby{};
  LOBBYSEAM_state().menuowner = -1;
  lobbylinkbroken = false;
  lobbydropgame = false;
  LOBBY_resetpacingperiod();
  latencysource = nullptr;
  sessiontypesource = nullptr;
  netcustombook = 1;
  netcustomplays = 1;
}

// The screen is replaced only if a screen manager exists. The notice goes out either way, but
// LOBBY_sendnotice sends it only from the host.
void LOBBY_startsetup() {
  SHELL_step("LOBBY_startsetup");
  if (SCR_manager()) SCR_replace(&MULTIsetup);
  LOBBY_sendnotice("HOST SETTING UP GAME", 0);
}

// The views drain the network messages once per rendered frame through
// their frame table (render/views.h), filled when this module starts.
namespace {
// Filled at load time like the table above, but here only the one entry is set and the rest of the
// view table is left as it is.
[[maybe_unused]] const bool lobby_pollfilled = [] {
  viewframeroutines.pollmessages = LOBBY_pollmessages;
  return true;
}();
}  // namespace
