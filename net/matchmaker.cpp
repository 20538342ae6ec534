/*
 * Puts a matchmaking server in front of an ordinary transport: each operation does its server part
 * through the plat::mm_ calls and passes the rest to the TCP or session layer table chosen by
 * matchunder. Opening connects to the server and then opens the transport; hosting, advertising or
 * searching logs in through matchlogin when needed. A search fills the delivered list, whose
 * positions are the server's game indexes, and joining or fetching a game looks its address up
 * there. Both providers share the single MatchState, including the server name and the last
 * library result.
 */
#include "net/matchmaker.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "net/netwait.h"
#include "net/session.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "platform/clock.h"
#include "platform/matchlib.h"
#include "platform/socket.h"

namespace {

constexpr std::size_t kMatchInfoSize = 56;
constexpr std::uint32_t kMatchTimeoutMs = 1000;

// One state serves both providers. loggedin is set only by matchlogin, after a successful connect,
// and matchendlibrary clears it together with connected. hosting records the role, so that a
// repeated login can use the same one.
struct MatchState {
  std::string server;
  bool connected = false;
  bool loggedin = false;
  bool hosting = false;
  int lastresult = 0;
  NetConnection* current = nullptr;
  NetFoundPlayer found = nullptr;
  MatchFilter filter;
  LobGameRecord record{};
  // The host addresses of the games delivered by the last search, by the
  // server's index.
  std::vector<NetAddress> delivered;
};

MatchState& M() {
  // Made on first use and never deleted, so it stays valid while other static objects are
  // destroyed at exit.
  static MatchState* m = new MatchState;
  return *m;
}

NetProvider matchtcpdescriptor{};
NetProvider matchudpdescriptor{};
NetProtocolOps matchtcpprotocol{};
NetProtocolOps matchudpprotocol{};

// The protocol under a matchmaking connection: TCP's or the session layer's.
const NetProtocolOps* matchunder(const NetConnection* c) {
  // A null connection, or one with any descriptor but the UDP one, falls to TCP.
  return c && c->descriptor == &matchudpdescriptor ? &net_protocol : &tcp_protocol;
}

std::uint16_t matchport(NetConnection* c) { return c ? CONN_port(c) : 0; }

// The info block of a host: the game record with its last word replaced by
// the transport's port.
void matchhostinfo(NetConnection* c, std::uint8_t out[kMatchInfoSize]) {
  std::memset(out, 0, kMatchInfoSize);
  // Works on a copy, so the stored record keeps its real player limit. matchenumgames on the
  // searching side reads the port back out of playerlimit.
  LobGameRecord r = M().record;
  r.playerlimit = matchport(c);
  NET_putrecord(r, out);
}

// The join routine the library calls on a host with a joiner's address.
void matchjoinroutine(const std::uint8_t* address) {
  MatchState& m = M();
  NetConnection* c = m.current;
  // The library passes only an address, so the connection and the found routine come from the
  // shared state; a joiner who arrives when either is not set is ignored.
  if (!c || !m.found || !address) return;
  NetAddress given;
  std::memcpy(given.bytes, address, sizeof given.bytes);
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (!TCP_fromaddress(given, &ip, &port) || ip == 0) {
    errorf("MATCHMAKER - A JOINER'S ADDRESS THAT IS NOT IPV4 IS DROPPED\n");
    return;
  }
  const NetAddress a = TCP_address(ip, matchport(c));
  m.found(c, &a, 1, 0);
}

const plat::MmLayout& matchlayout() {
  // Static, so the address given to mm_initialize stays valid after the login returns.
  static const plat::MmLayout layout{10, {1, 1, 1, 1, 2, 2, 4, 4, 4, 4}};
  return layout;
}

// Logs in as host or player (the filter completed first, the server
// connected when it is not); whether logged in.
bool matchlogin(bool host) {
  MatchState& m = M();
  // Completes a copy: the stored filter stays as it was set, and each login starts from it again.
  MatchFilter f = m.filter;
  if (!MATCH_completefilter(&f)) {
    m.loggedin = false;
    return false;
  }
  // Needed after matchstophost or matchleavegame, which end the server connection but leave the
  // transport open; matchadvertise can then log in again from here.
  if (!m.connected) {
    m.lastresult = plat::mm_connect(m.server.c_str());
    m.connected = m.lastresult == plat::MM_OK;
    if (!m.connected) {
      m.loggedin = false;
      return false;
    }
  }
  std::uint8_t info[kMatchInfoSize] = {};
  if (host) {
    // Reads the port from m.current, so matchhost and matchadvertise set that before they log in.
    matchhostinfo(m.current, info);
    m.lastresult = plat::mm_initialize(info, &matchlayout(), kMatchInfoSize, kMatchTimeoutMs);
    // Login is tried only after a successful initialize, so lastresult keeps the code of the step
    // that failed.
    if (m.lastresult == plat::MM_OK) m.lastresult = plat::mm_loginhost(matchjoinroutine);
  } else {
    // Thirteen words, all 0 but the thirteenth (2), then the port.
    info[48] = 2;
    const std::uint16_t port = matchport(m.current);
    // The port goes in low byte first: 1234 is stored as D2 04.
    info[52] = static_cast<std::uint8_t>(port);
    info[53] = static_cast<std::uint8_t>(port >> 8);
    m.lastresult = plat::mm_initialize(info, &matchlayout(), kMatchInfoSize, kMatchTimeoutMs);
    if (m.lastresult == plat::MM_OK) m.lastresult = plat::mm_loginplayer();
  }
  m.loggedin = m.lastresult == plat::MM_OK;
  return m.loggedin;
}

// Ends only the server side. The transport stays open, and hosting is left for the caller to
// change.
void matchendlibrary() {
  MatchState& m = M();
  plat::mm_close();
  m.connected = false;
  m.loggedin = false;
}

std::uint32_t matchbaseopen(NetConnection*, const NetId*, const NetId*, std::uint16_t, const char*, const char*) {
  debugout("lob_initgame -- LIBRARY ERROR:  MUST BE REPLACED BY THE PROTOCOL COPY'S OWN ROUTINE.\n");
  return 0;
}

int matchbaseopenstream(NetConnection*, NetConnection*, std::uint32_t, std::uint32_t) {
  debugout("lob_opennetconn -- LIBRARY ERROR:  MUST BE REPLACED BY THE PROTOCOL COPY'S OWN ROUTINE.\n");
  return 0;
}

std::uint32_t matchopen(NetConnection* c, const NetId* sessionid, const NetId*, std::uint16_t port, const char* text1,
                        const char* text2) {
  MatchState& m = M();
  // The server comes first: when it cannot be reached, the transport is never opened. When the
  // transport fails instead, the server connection is closed again, so a failed open leaves
  // neither behind.
  m.lastresult = plat::mm_connect(m.server.c_str());
  m.connected = m.lastresult == plat::MM_OK;
  if (!m.connected) return 0;
  const NetProtocolOps* under = matchunder(c);
  const std::uint32_t maxpacket = under->open(c, sessionid, &tcp_provider.id, port, text1, text2);
  if (!maxpacket) {
    matchendlibrary();
    return 0;
  }
  m.current = c;
  m.hosting = false;
  return maxpacket;
}

int matchclose(NetConnection* c) {
  MatchState& m = M();
  matchendlibrary();
  // A transport without a close routine counts as closed.
  const int r = matchunder(c)->close ? matchunder(c)->close(c) : 1;
  m.hosting = false;
  m.found = nullptr;
  m.delivered.clear();
  if (m.current == c) m.current = nullptr;
  return r;
}

// Polls until the time is up, the routine returns 0, or the library reports anything but a game or
// "none yet". With ticks 0 there is no time limit. The result is 1 only when at least one game
// arrived and the filter reset succeeded.
int matchenumgames(NetConnection* c, NetEnumRoutine routine, std::uint32_t ticks, std::uint32_t) {
  MatchState& m = M();
  if (!m.loggedin && !matchlogin(false)) return 0;
  // Indexes belong to one search, so those of the previous search must not remain.
  m.delivered.clear();
  const std::uint32_t deadline = NET_ticks() + ticks;
  int delivered = 0;
  for (;;) {
    std::uint8_t address[plat::MM_ADDRESSSIZE] = {};
    std::uint8_t bytes[plat::MM_RECORDSIZE] = {};
    m.lastresult = plat::mm_requestgame(address, bytes);
    if (m.lastresult == plat::MM_NONEYET) {
      // The deadline is tested only when no game is ready, so games already waiting are still
      // delivered after it.
      if (ticks && NET_passed(deadline)) break;
      NET_waitround();
      plat::sleep_ms(1);
      continue;
    }
    if (m.lastresult != plat::MM_OK) break;
    LobGameRecord record;
    NET_getrecord(bytes, &record);
    NetAddress given;
    std::memcpy(given.bytes, address, sizeof given.bytes);
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    // The server's index of this game counts it whatever it is.
    const bool usable = TCP_fromaddress(given, &ip, &port) && ip != 0 && record.playerlimit > 0 &&
                        record.playerlimit <= 0xFFFF;
    // playerlimit carries the host's port here, checked to be 1 to 65535 before it is narrowed;
    // 65536 would otherwise become 0.
    const NetAddress a = usable ? TCP_address(ip, static_cast<std::uint16_t>(record.playerlimit)) : NetAddress{};
    // An unusable game is stored as an empty address to hold its place: if the second of three
    // games is dropped, the third still has index 2, as on the server.
    m.delivered.push_back(a);
    delivered++;
    if (!usable) {
      errorf("MATCHMAKER - A GAME WHOSE HOST IS NOT AN IPV4 ADDRESS AND PORT IS DROPPED\n");
      continue;
    }
    // The game is already in the list, so it can be joined even when the routine stops the search
    // at it.
    if (routine && !routine(c, &record, 1, &a)) break;
  }
  if (delivered == 0) return 0;
  m.lastresult = plat::mm_resetfilter();
  return m.lastresult == plat::MM_OK ? 1 : 0;
}

// The server's index of a delivered host address, or -1.
int matchindex(NetConnection* c, const NetAddress* host) {
  const std::vector<NetAddress>& d = M().delivered;
  // A null host ends the loop at once and gives -1. If two games share an address, the first one
  // is returned.
  for (std::size_t i = 0; host && i < d.size(); i++)
    if (std::memcmp(d[i].bytes, host->bytes, 8) == 0 || CONN_sameaddress(c, &d[i], host)) return static_cast<int>(i);
  return -1;
}

// The server is told of the choice only for a logged-in player and a host found by the last
// search. Any other address is joined directly through the transport, and a failed selection is
// noted in lastresult without stopping the join.
int matchjoin(NetConnection* c, const NetAddress* host, const char* password) {
  MatchState& m = M();
  if (m.loggedin && !m.hosting) {
    const int index = matchindex(c, host);
    if (index >= 0) m.lastresult = plat::mm_selectgame(index);
  }
  const NetProtocolOps* under = matchunder(c);
  return under->join ? under->join(c, host, password) : 1;
}

// Works only for games of the last search; an unknown address or a null record gives 0 without
// asking the server.
int matchgetgame(NetConnection* c, const NetAddress* address, LobGameRecord* record) {
  MatchState& m = M();
  const int index = matchindex(c, address);
  if (index < 0 || !record) return 0;
  std::uint8_t bytes[plat::MM_RECORDSIZE] = {};
  m.lastresult = plat::mm_fetchgame(index, bytes);
  if (m.lastresult != plat::MM_OK) return 0;
  NET_getrecord(bytes, record);
  return 1;
}

int matchhost(NetConnection* c, LobGameRecord* record, const char* password, NetFoundPlayer found) {
  MatchState& m = M();
  const NetProtocolOps* under = matchunder(c);
  // The transport must agree to host before the game is published on the server.
  if (under->host && !under->host(c, record, password, found)) return 0;
  // Set before the login, because matchlogin registers matchjoinroutine, which ignores joiners
  // while there is no found routine.
  m.found = found;
  m.current = c;
  if (record) m.record = *record;
  m.hosting = true;
  // hosting stays set when this login fails, so a later matchslot17 tries again as host.
  return matchlogin(true) ? 1 : 0;
}

int matchupdategame(NetConnection* c, const LobGameRecord* record) {
  MatchState& m = M();
  // Kept even when the update cannot be sent, so the next login as host publishes the newer
  // record.
  if (record) m.record = *record;
  if (!(m.connected && m.loggedin && m.hosting)) return 0;
  std::uint8_t info[kMatchInfoSize];
  matchhostinfo(c, info);
  m.lastresult = plat::mm_updategame(info);
  return m.lastresult == plat::MM_OK ? 1 : 0;
}

int matchstophost(NetConnection* c, int release) {
  matchendlibrary();
  const NetProtocolOps* under = matchunder(c);
  return under->stophost ? under->stophost(c, release) : 1;
}

int matchadvertise(NetConnection* c) {
  MatchState& m = M();
  if (!(m.connected && m.loggedin && m.hosting)) {
    m.current = c;
    m.hosting = true;
    // The outcome shows only in the shared state; the return value is that of the transport's own
    // advertising.
    matchlogin(true);
  }
  const NetProtocolOps* under = matchunder(c);
  return under->advertise ? under->advertise(c) : 1;
}

int matchleavegame(NetConnection* c) {
  MatchState& m = M();
  matchendlibrary();
  // Makes a later login through matchslot17 a player login.
  m.hosting = false;
  const NetProtocolOps* under = matchunder(c);
  return under->leavegame ? under->leavegame(c) : 1;
}

int matchnone(NetConnection*, const NetAddress*, NetListRoutine) { return 0; }
int matchnokill(NetConnection*, const NetAddress*) { return 0; }

// Without a login there is nothing to renew, which counts as success; otherwise it logs in again
// in the current role.
int matchslot15(NetConnection*) { return M().loggedin ? (matchlogin(M().hosting) ? 1 : 0) : 1; }

int matchslot17(NetConnection* c, std::uintptr_t) {
  // The login describes m.current, so a request for another connection is refused.
  if (c != M().current) return 0;
  return matchlogin(M().hosting) ? 1 : 0;
}

// Both open routines share matchopen; the connection's descriptor decides the transport, not which
// of the two was called.
std::uint32_t matchtcpopen(NetConnection* c, const NetId* sessionid, const NetId* providerid, std::uint16_t port,
                           const char* text1, const char* text2) {
  return matchopen(c, sessionid, providerid, port, text1, text2);
}

std::uint32_t matchudpopen(NetConnection* c, const NetId* sessionid, const NetId* providerid, std::uint16_t port,
                           const char* text1, const char* text2) {
  return matchopen(c, sessionid, providerid, port, text1, text2);
}

}  // namespace

// Entries are positional and must follow the field order of NetProtocolOps. The registration
// routines copy this table and change the copy, so it stays the same for both variants.
const NetProtocolOps match_baseprotocol = {
    1,
    0,
    matchbaseopen,
    matchclose,
    matchenumgames,
    matchjoin,
    matchgetgame,
    matchhost,
    matchupdategame,
    matchstophost,
    matchadvertise,
    matchleavegame,
    matchnone,
    matchnokill,
    matchbaseopenstream,
    matchslot15,
    nullptr,
    matchslot17,
    nullptr,
    nullptr,
    nullptr,
};

// Fields of 10 and 6 bytes get a third of 16, with data bytes 16 to 31 zeroed. A filter that
// already totals 32 is left alone, so completing twice is harmless. Eight fields below 32 bytes
// fail, as there is no slot for the filler.
bool MATCH_completefilter(MatchFilter* f) {
  if (!f || f->count < 0 || f->count > MATCH_MAXFIELDS) return false;
  std::size_t total = 0;
  for (int i = 0; i < f->count; i++) total += f->lengths[i];
  if (total > MATCH_FILTERBYTES) {
    debugout("setnetfilter - FILTER STRING FIELD LENGTHS MUST NOT EXCEED 32 BYTES.\n");
    return false;
  }
  if (total < MATCH_FILTERBYTES) {
    if (f->count == MATCH_MAXFIELDS) {
      debugout("setnetfilter - IF 8 STRING FIELDS ARE USED THE TOTAL LENGTH MUST BE 32 BYTES.\n");
      return false;
    }
    f->lengths[f->count++] = static_cast<std::uint8_t>(MATCH_FILTERBYTES - total);
    std::memset(f->data + total, 0, MATCH_FILTERBYTES - total);
  }
  return true;
}

bool MATCH_setfilter(const MatchFilter& filter) {
  if (filter.count < 0 || filter.count > MATCH_MAXFIELDS) return false;
  std::size_t total = 0;
  for (int i = 0; i < filter.count; i++) total += filter.lengths[i];
  if (total > MATCH_FILTERBYTES) {
    debugout("setnetfilter - FILTER STRING FIELD LENGTHS MUST NOT EXCEED 32 BYTES.\n");
    return false;
  }
  // Stored uncompleted: eight fields totalling less than 32 bytes are accepted here and refused at
  // login.
  M().filter = filter;
  // The outcome of this login is not returned; true means only that the filter was stored.
  if (M().loggedin) matchlogin(M().hosting);
  return true;
}

int MATCH_status() {
  MatchState& m = M();
  // So this is not a pure query: it may connect to the server and log in.
  if (!m.loggedin) matchlogin(false);
  return m.lastresult == plat::MM_OK ? 1 : 0;
}

namespace {

const NetId* matchregister(NetProvider* descriptor, NetProtocolOps* protocol, const NetProvider& from,
                           const NetId& id, const char* name, const char* fallback, const char* server) {
  plat::SockError err;
  // Opened and closed again only to learn whether TCP sockets work here; on failure nothing has
  // been changed yet.
  plat::Socket probe = plat::tcp_open(&err);
  if (!probe.valid()) return nullptr;
  probe.close();
  *descriptor = from;
  descriptor->id = id;
  descriptor->name = name ? name : fallback;
  // A std::string must not be assigned a null pointer. The name is shared, so the latest
  // registration decides which server the next connect uses.
  M().server = server ? server : "";
  if (!CONN_registerprovider(protocol, descriptor)) return nullptr;
  // Points into a static descriptor, so the identifier stays valid for the whole run.
  return &descriptor->id;
}

}  // namespace

const NetId* TCP_registermatchmaker(const char* name, const char* server) {
  // The whole base table is copied first; doing it later would undo the slots set below.
  matchtcpprotocol = match_baseprotocol;
  matchtcpprotocol.open = matchtcpopen;
  matchtcpprotocol.openstream = tcp_protocol.openstream;
  static const NetId id{{0x54, 0x4F, 0x4C, 0x56, 0x6D, 0x6D, 0x74, 0x01, 0x3A, 0x91, 0x4E, 0x07, 0xB2, 0x5C, 0x11, 0xE0}};
  return matchregister(&matchtcpdescriptor, &matchtcpprotocol, tcp_provider, id, name, "KW TCP MatchMaker", server);
}

const NetId* UDP_registermatchmaker(const char* name, const char* server) {
  matchudpprotocol = match_baseprotocol;
  matchudpprotocol.open = matchudpopen;
  matchudpprotocol.openstream = net_protocol.openstream;
  // The session layer's receive and broadcast fill slots that the base table, and so the TCP
  // variant, leaves null.
  matchudpprotocol.receive = net_protocol.receive;
  matchudpprotocol.broadcast = net_protocol.broadcast;
  static const NetId id{{0x54, 0x4F, 0x4C, 0x56, 0x6D, 0x6D, 0x75, 0x01, 0x5D, 0x02, 0x47, 0x9B, 0x83, 0x6A, 0x2F, 0x0C}};
  return matchregister(&matchudpdescriptor, &matchudpprotocol, udp_provider, id, name, "KW UDP MatchMaker", server);
}

// Also forgets the server name, so a provider must be registered again before a connect can reach
// its server. The registered descriptors and tables are not touched.
void MATCH_reset() {
  plat::mm_close();
  M() = MatchState{};
}
