/*
 * Carries the connect screens from their typed fields to a network session and back to the address
 * book. An enter function fills a work area from the current entry, the actions check it, open a
 * session where needed and join as host or client, and an exit function writes the fields back.
 * Session operations go through the table connectnet points to, and each action answers with a
 * ConnectResult. The IPX host and join open no session themselves, whereas TCP, modem and serial
 * open theirs first.
 */
#include "frontend/connect.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "net/netgame.h"

namespace {

bool connectfoundgame(int n, NetAddress* address, char name[33]) {
  const FoundGame* g = NETG_getfoundgame(n);
  if (!g) return false;
  if (address) *address = g->address;
  // Cuts the name to 32 characters and always ends it with a zero.
  if (name) std::snprintf(name, 33, "%s", g->name);
  return true;
}

int connectsessionstate(int type) {
  const NetGameSession* s = NETG_findsession(type);
  return s ? s->state : -1;
}

// The order must match the fields of ConnectNet. NETG_enumgames and NETG_countmodems go into
// fields of the same type, so swapping them would still compile.
const ConnectNet kConnectLayer{NETG_opentcp,        NETG_openipx,     NETG_openserial,  NETG_openmodem,
                               NETG_joingame,       NETG_closesessions, NETG_hostaddress, NETG_enumgames,
                               connectfoundgame,    NETG_countmodems, NETG_getmodemname, NETG_selectmodem,
                               NETG_callinfo,       connectsessionstate};
const ConnectNet* connectnet = &kConnectLayer;

// The game's network identity, the same on every machine.
const NetId kConnectAppId{{'T', 'O', 'L', 'V', 'A', 'R', ' ', 'F', 'O', 'O', 'T', 'B', 'A', 'L', 'L', 1}};

ConnectResult connectfail(const char* a, const char* b = nullptr, const char* c = nullptr) {
  ConnectResult r;
  // A null line becomes an empty one, since a std::string must not be assigned a null pointer.
  r.lines[0] = a ? a : "";
  r.lines[1] = b ? b : "";
  r.lines[2] = c ? c : "";
  return r;
}
ConnectResult connectok() {
  ConnectResult r;
  r.ok = true;
  return r;
}

// Reads at most chars bytes, so a field that fills its space without a closing zero is fine.
std::string connectcut(const char* text, std::size_t chars) { return std::string(text, strnlen(text, chars)); }

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Keeps the pointer, not a copy: the caller's table has to live as long as it is in use.
void CONNECT_usenet(const ConnectNet* net) { connectnet = net ? net : &kConnectLayer; }
const ConnectNet& CONNECT_net() { return *connectnet; }

bool CONNECT_ipxconnected() {
  if (!connectnet->sessionstate) return false;
  return connectnet->sessionstate(NETG_IPX) >= NETS_HOSTING;
}

bool CONNECT_confirmsession(bool (*ask)(const char* line1, const char* line2), void (*action)()) {
  if (CONNECT_ipxconnected()) {
    // Without a way to ask, a held game is kept and the action does not run.
    if (!ask || !ask("ALREADY CONNECTED", "DISCONNECT?")) return false;
    // Closes before the action, so that the new host or join starts from the open session.
    connectnet->closesessions(NETS_OPEN);
  }
  if (action) action();
  return true;
}

void CONNECT_settings(NetSettings* settings) {
  *settings = NetSettings{&kConnectAppId, NETG_checkabort, NETG_onconnectionlost, NETG_retrydelay, NETG_loopback, {}};
  // Must follow the assignment above, which clears info.
  LOBBY_versioninfo(settings->info);
}

// ---- Texts ------------------------------------------------------------------------------

bool CONNECT_isblank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string CONNECT_trimmed(const std::string& text) {
  // Leading spaces stay: " AB  " has its last other character at index 2 and becomes " AB".
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string CONNECT_ipxaddresstext(const NetAddress& address) {
  std::string out;
  char hex[3];
  for (int i = 0; i < 12; i++) {
    // The colons fall before bytes 4 and 10, which puts them at text positions 8 and 21.
    if (i == 4 || i == 10) out += ':';
    std::snprintf(hex, sizeof hex, "%02X", address.bytes[i]);
    out += hex;
  }
  return out;
}

bool CONNECT_parseipxaddress(const std::string& text, NetAddress* address) {
  // The length is checked first, so that the fixed positions here and the pair text[i + 1] below
  // lie inside the text.
  if (text.size() != static_cast<std::size_t>(CONNECT_IPXADDRCHARS) || text[8] != ':' || text[21] != ':') return false;
  NetAddress a{};
  int byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i == 8 || i == 21) {
      i++;
      continue;
    }
    // Each step takes two digits: positions 9 and 10, just after the first colon, make byte 4, and
    // positions 24 and 25 make byte 11.
    const int hi = hexdigit(text[i]), lo = hexdigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    a.bytes[byte++] = static_cast<std::uint8_t>(hi << 4 | lo);
    i += 2;
  }
  // Written once the whole text has passed, so a refused text leaves the caller's address alone.
  if (address) *address = a;
  return true;
}

bool CONNECT_phoneok(const std::string& text) {
  // An empty text passes; CONNECT_modemdial tests for blank fields separately.
  return text.find_first_not_of(" 0123456789,-") == std::string::npos;
}

// ---- Work areas ----------------------------------------------------------------------------

void CONNECT_ipxenter(IpxArea& a) {
  a = IpxArea{};
  const AddrEntry& e = LOBBY_currententry();
  if (e.type != ADDR_IPX || !e.inuse) return;
  a.name = connectcut(e.field[0], CONNECT_NAMECHARS);
  a.password = connectcut(e.field[1], CONNECT_NAMECHARS);
  a.gamename = connectcut(e.field[2], 13);
}

void CONNECT_tcpenter(TcpArea& a) {
  a = TcpArea{};
  const AddrEntry& e = LOBBY_currententry();
  if (e.type != ADDR_TCP || !e.inuse) return;
  a.name = connectcut(e.field[0], CONNECT_NAMECHARS);
  a.password = connectcut(e.field[1], CONNECT_NAMECHARS);
  a.address = connectcut(e.field[2], CONNECT_TCPADDRCHARS);
}

void CONNECT_modementer(ModemArea& a) {
  a = ModemArea{};
  const AddrEntry& e = LOBBY_currententry();
  // There is no early return as in the other enter functions, because the modem count below is
  // needed without a matching entry too. In that case init keeps its default.
  if (e.type == ADDR_MODEM && e.inuse) {
    a.name = connectcut(e.field[0], CONNECT_NAMECHARS);
    // This field holds a raw byte, not text: zero is pulse, anything else tone.
    a.tone = e.field[1][0] == 0 ? 0 : 1;
    a.init = connectcut(e.field[2], CONNECT_MODEMTEXTCHARS);
    a.phone = connectcut(e.field[3], CONNECT_MODEMTEXTCHARS);
  }
  const int count = connectnet->countmodems();
  a.nomodem = count <= 0;
}

namespace {

// The current entry made the screen's type with its fields (name first),
// then saved when complete.
bool connectkeep(std::uint8_t type, const std::string& name, std::initializer_list<std::string> fields, int tone) {
  // A blank name returns before the current entry is touched.
  if (CONNECT_isblank(name)) return false;
  // A reference: the current entry itself is rewritten, before LOBBY_saveentry is asked to store
  // it.
  AddrEntry& e = LOBBY_currententry();
  ADDR_blank(e, type, 1);
  ADDR_settext(e, 0, name.c_str());
  int f = 1;
  for (const std::string& text : fields) {
    // The modem's tone takes field 1 as a raw byte, which moves the texts on by one: init lands in
    // field 2 and phone in field 3, where CONNECT_modementer reads them.
    if (type == ADDR_MODEM && f == 1) e.field[f++][0] = static_cast<char>(tone ? 1 : 0);
    ADDR_settext(e, f++, text.c_str());
  }
  return LOBBY_saveentry(e);
}

}  // namespace

// The order of the texts here and in the next two functions must match the field numbers that the
// enter functions read.
bool CONNECT_ipxexit(const IpxArea& a) { return connectkeep(ADDR_IPX, a.name, {a.password, a.gamename}, 0); }
bool CONNECT_tcpexit(const TcpArea& a) { return connectkeep(ADDR_TCP, a.name, {a.password, a.address}, 0); }
bool CONNECT_modemexit(const ModemArea& a) { return connectkeep(ADDR_MODEM, a.name, {a.init, a.phone}, a.tone); }

// ---- Actions -----------------------------------------------------------------------------

ConnectResult CONNECT_ipxhostcheck(const IpxArea& a) {
  if (CONNECT_isblank(a.name)) return connectfail("PLEASE ENTER A NAME", "BEFORE HOSTING A GAME");
  return connectok();
}

ConnectResult CONNECT_ipxhost(IpxArea& a) {
  if (CONNECT_isblank(a.name)) return connectfail("PLEASE ENTER A NAME", "BEFORE HOSTING A GAME");
  const std::string game = CONNECT_trimmed(a.gamename);
  if (game.empty()) return connectfail("INVALID GAME NAME");
  const std::string pw = CONNECT_trimmed(a.password);
  // The address argument carries the game's name when hosting; a join passes a NetAddress there.
  if (!connectnet->joingame(NETG_IPX, 1, CONNECT_trimmed(a.name).c_str(), game.c_str(), pw.c_str()))
    return connectfail("CONNECT FAILED");
  LOBBY_clearchatlines();
  return connectok();
}

bool CONNECT_ipxpick(IpxArea& a, int n) {
  NetAddress address{};
  if (!connectnet->foundgame(n, &address, nullptr)) return false;
  a.address = CONNECT_ipxaddresstext(address);
  // The row is stored beside the address, because CONNECT_ipxjoin needs both to agree.
  a.cursor = n;
  return true;
}

ConnectResult CONNECT_ipxjoin(IpxArea& a) {
  if (CONNECT_isblank(a.name)) return connectfail("ENTER A NAME");
  NetAddress wanted{}, found{};
  if (!CONNECT_parseipxaddress(a.address, &wanted) || !connectnet->foundgame(a.cursor, &found, nullptr))
    return connectfail("CHOOSE GAME TO JOIN");
  // The list may have changed since the pick, so the row must still hold the address shown.
  // Otherwise the player would join a different game.
  if (std::memcmp(wanted.bytes, found.bytes, 12) != 0) return connectfail("CHOOSE GAME TO JOIN");
  const std::string pw = CONNECT_trimmed(a.password);
  if (!connectnet->joingame(NETG_IPX, 0, CONNECT_trimmed(a.name).c_str(), &wanted, pw.c_str())) {
    // A refused join takes a new count of the games; the picked address and row stay.
    a.foundcount = connectnet->enumgames();
    return connectfail("CONNECT FAILED");
  }
  LOBBY_clearchatlines();
  return connectok();
}

ConnectResult CONNECT_tcphost(TcpArea& a) {
  if (CONNECT_isblank(a.name)) return connectfail("ENTER A NAME");
  LOBBY_clearchatlines();
  NetSettings settings{};
  CONNECT_settings(&settings);
  const std::string pw = CONNECT_trimmed(a.password);
  // The join is tried only if the session opened. Hosting passes an empty name in place of an
  // address.
  if (!connectnet->opentcp(&settings, 0) ||
      !connectnet->joingame(NETG_TCP, 1, CONNECT_trimmed(a.name).c_str(), "", pw.c_str()))
    return connectfail("CONNECT FAILED");
  return connectok();
}

std::string CONNECT_hosttext(const std::string& text) {
  std::string t = CONNECT_trimmed(text);
  std::size_t first = 0;
  while (first < t.size() && t[first] == ' ') first++;
  t.erase(0, first);
  const std::size_t gap = t.find(' ');
  if (gap == std::string::npos) return t;
  std::size_t port = gap;
  while (port < t.size() && t[port] == ' ') port++;
  const std::string digits = t.substr(port);
  // A second gap, as in "HOST 40 01", leaves a space among the digits, so the text is returned
  // without a colon.
  const bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
  // Anything else with a gap in it is no host text; the resolver refuses it.
  return number ? t.substr(0, gap) + ":" + digits : t;
}

ConnectResult CONNECT_tcpjoin(TcpArea& a) {
  if (CONNECT_isblank(a.name)) return connectfail("ENTER A NAME");
  NetSettings settings{};
  CONNECT_settings(&settings);
  if (!connectnet->opentcp(&settings, 0)) return connectfail("CONNECT FAILED");
  const std::string address = CONNECT_hosttext(a.address);
  // The session is already open when the name is looked up, and an empty address is refused
  // without a lookup.
  const NetAddress* host = address.empty() ? nullptr : connectnet->hostaddress(NETG_TCP, address.c_str());
  if (!host) {
    // Undoes the open above, since there is no host to join.
    connectnet->closesessions(0);
    return connectfail("INVALID ADDRESS");
  }
  // The returned pointer is to storage this function does not own, so the join works from a local
  // copy.
  const NetAddress copy = *host;
  LOBBY_clearchatlines();
  const std::string pw = CONNECT_trimmed(a.password);
  if (!connectnet->joingame(NETG_TCP, 0, CONNECT_trimmed(a.name).c_str(), &copy, pw.c_str()))
    return connectfail("CONNECT FAILED");
  return connectok();
}

ConnectResult CONNECT_modemcheck(const ModemArea& a) {
  if (a.nomodem) return connectfail("NO MODEM PRESENT");
  const std::uint32_t speed = connectnet->selectmodem(a.modem);
  // The limit itself passes: 28800 is accepted, 26400 is not.
  if (speed < CONNECT_MINSPEED) return connectfail("A MODEM SPEED OF 28800 BPS", "OR FASTER IS REQUIRED.");
  if (CONNECT_isblank(a.name)) return connectfail("ENTER A NAME");
  return connectok();
}

ConnectResult CONNECT_modemreport(std::uint32_t speed) {
  ConnectResult r = connectok();
  // The link is up in either case, so ok stays true: 26400 adds the three warning lines, while
  // 28800 or an unknown speed of 0 adds none.
  if (speed == 0 || speed >= CONNECT_MINSPEED) return r;
  r.lines[0] = "CONNECTED AT " + std::to_string(speed) + " BPS.";
  r.lines[1] = "PERFORMANCE MAY BE POOR.";
  r.lines[2] = "RECONNECTING IS RECOMMENDED.";
  return r;
}

ConnectResult CONNECT_modemanswer(ModemArea& a) {
  ConnectResult r = CONNECT_modemcheck(a);
  if (!r.ok) return r;
  NetSettings settings{};
  CONNECT_settings(&settings);
  // A null number is what sets answering apart from dialling, where a.phone is passed.
  if (!connectnet->openmodem(&settings, a.modem, a.tone, a.init.c_str(), nullptr)) return connectfail("CONNECTION FAILED");
  LOBBY_clearchatlines();
  // A modem area holds no address or password, so both go as null.
  if (!connectnet->joingame(NETG_MODEM, 1, CONNECT_trimmed(a.name).c_str(), nullptr, nullptr))
    return connectfail("CONNECTION FAILED");
  return CONNECT_modemreport(connectnet->callinfo());
}

ConnectResult CONNECT_modemdial(ModemArea& a) {
  ConnectResult r = CONNECT_modemcheck(a);
  if (!r.ok) return r;
  // Only dialling insists on these two fields; answering goes ahead with a blank init text.
  if (CONNECT_isblank(a.init) || CONNECT_isblank(a.phone))
    return connectfail("PLEASE VERIFY THAT NAME,", "INIT, AND PHONE NUMBER HAVE", "BEEN ENTERED CORRECTLY");
  NetSettings settings{};
  CONNECT_settings(&settings);
  if (!connectnet->openmodem(&settings, a.modem, a.tone, a.init.c_str(), a.phone.c_str()))
    return connectfail("CONNECTION FAILED");
  LOBBY_clearchatlines();
  if (!connectnet->joingame(NETG_MODEM, 0, CONNECT_trimmed(a.name).c_str(), nullptr, nullptr))
    return connectfail("CONNECTION FAILED");
  // The speed is asked for after the join, so a slow line gives a warning on a working connection,
  // not a failure.
  return CONNECT_modemreport(connectnet->callinfo());
}

ConnectResult CONNECT_serial(SerialArea& a, bool host) {
  if (CONNECT_isblank(a.name)) return connectfail("INVALID NAME");
  NetSettings settings{};
  CONNECT_settings(&settings);
  // The two calls mark the sides differently: here the host is 1 and the other side 2, in joingame
  // below 1 and 0.
  if (!connectnet->openserial(&settings, host ? 1 : 2, a.port)) return connectfail("CONNECTION FAILED");
  LOBBY_clearchatlines();
  if (!connectnet->joingame(NETG_CABLE, host ? 1 : 0, CONNECT_trimmed(a.name).c_str(), nullptr, nullptr))
    return connectfail("CONNECTION FAILED");
  // Set once both the open and the join have succeeded.
  a.connected = true;
  return connectok();
}
