/*
 * Runs a multiplayer session over network, cable or modem links, from opening a transport to
 * exchanging player flags and input. Received messages enter a ring; NETG_takemessage copies them
 * out and filters them, and NETG_dispatch routes them by type to the handlers here or to the
 * lobby. A client joins in a fixed order: hello, reply, password, verdict, announce, accept,
 * acknowledgement, player list. All state sits in one global record, set up by NETG_init. Messages
 * are sent with the player list unlocked, because a transport thread may be waiting for that list.
 */
#include "net/netgame.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "core/debug.h"
#include "core/files/lz.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/lists/ring.h"
#include "core/proc.h"
#include "core/safediv.h"
#include "audio/speech.h"
#include "core/playstate.h"
#include "net/ipx.h"
#include "net/late.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "net/serial.h"
#include "net/tapi.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "render/3d/animcache.h"
#include "render/views.h"
#include "ui/control.h"
#include "ui/pointer.h"
#include "ui/popup.h"
#include "ui/widget.h"

// Entries may be null: pollmessages and dispatch are tested before they are called.
NetLobbyRoutines netlobbyroutines{};

namespace {

// Holds an offset and not a pointer, because the staging vector may move its bytes as more records
// are added.
struct Staged {
  NetConnection* conn;
  std::uint32_t offset;
  std::uint32_t length;
};

struct NetGlobals {
  // True between NETG_init and NETG_shutdown, the time in which the lists exist.
  bool ready = false;
  ListHead sessions{};
  ListHead found{};
  ListHead players{};
  // Players out of the game whose link may still be closing. NETG_freedropped frees them once the
  // link's state is 0.
  ListHead dropped{};
  RingBuffer* ring = nullptr;
  std::atomic<bool> abort{false};
  // The message type a waiter is looking for, 255 for none. NETG_notemessage sets replied when
  // that type arrives.
  std::atomic<std::uint8_t> awaited{255};
  std::atomic<bool> replied{false};
  // False while a player's link is being set up, which NETG_pumpenabled reports to the lobby.
  std::atomic<bool> pump{true};
  // The host flag from the other side's hello reply; a join needs it to differ from this side's
  // own.
  std::atomic<std::uint8_t> helloreply{0};
  // The host's answer to the password, where 1 lets the client in.
  std::atomic<std::uint8_t> verdict{0};
  // Connect-wait rules.
  std::uint32_t waitmode = 0;
  // Length of the connect wait in ticks. It becomes a deadline when the wait is first checked, not
  // when it is set.
  std::uint32_t waitlength = 0;
  std::uint32_t deadline = 0;
  // Barriers.
  std::atomic<bool> syncpending{false};
  // True while a blocking NETG_sync loops. NETG_retrydelay clears it to break that loop after
  // trouble on a link.
  std::atomic<bool> syncrunning{false};
  Control* syncpanel = nullptr;
  void (*syncdone)(void*) = nullptr;
  char synctext[30] = {};
  // Messages being handled that were put together from fragments, or
  // inflated from a block.
  int infragments = 0;
  // Raised while the lobby handles an unpacked message, so that NETG_dispatch can refuse further
  // nesting.
  int inblock = 0;
  // Records taken from the ring, handed out one by one.
  std::vector<std::uint8_t> staging;
  std::vector<Staged> staged;
  // Index of the next staged record to hand out; once it reaches the size of staged, the batch is
  // used up.
  std::size_t nextstaged = 0;
  NetAddress hostaddress{};
  // Joiners the host closed: freed once no record of the ring can name them.
  std::vector<NetPlayer*> reaped;
  std::atomic<std::uint32_t> joindeadlinems{NETG_JOINDEADLINEMS};
  std::atomic<NetFrameRoutine> frame{nullptr};
  std::atomic<NetBroadcastHook> broadcasthook{nullptr};
  std::atomic<NetSendHook> sendhook{nullptr};
};

// Made on first use and not destroyed at exit, so code that still runs while the program ends
// finds it intact.
NetGlobals& G() {
  static NetGlobals* g = new NetGlobals;
  return *g;
}

// Flag bits that a message from a peer cannot change. Both the announce and the flag handler keep
// this machine's own values for them.
constexpr std::uint32_t kKeptBits = NETP_HOST | NETP_LOCAL;

// Holds a list's lock for a scope. The lock has to allow the same thread in twice:
// NETG_onserverfound holds the player list while NETG_addplayer locks it again. Where locks nest,
// the player list is taken first and the session or dropped list second; keep that order to avoid
// a deadlock.
struct ListLock {
  explicit ListLock(ListHead* h) : h(h) { LIST_lock(h); }
  ~ListLock() { LIST_unlock(h); }
  ListHead* h;
};

// The cast holds only while the node is the first member of the record; the same goes for sessions
// and found games.
NetPlayer* asplayer(ListNode* n) { return reinterpret_cast<NetPlayer*>(n); }
NetGameSession* assession(ListNode* n) { return reinterpret_cast<NetGameSession*>(n); }

// Numbers travel low byte first and are put together byte by byte, so neither alignment nor the
// machine's byte order matters.
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Clears memory that held a secret so that the clearing is not left out.
void wipe(void* p, std::size_t n) {
  if (!p || !n) return;
  volatile auto* v = static_cast<volatile std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; i++) v[i] = 0;
}

// Copies a name field of `field` bytes, cut to fit `room` with its end.
void copyname(char* to, std::size_t room, const std::uint8_t* field, std::size_t field_size) {
  // One place is kept for the end, so a room of 10 takes at most 9 characters. The rest is zeroed,
  // which keeps stale bytes out of messages built in place.
  std::size_t n = 0;
  while (n + 1 < room && n < field_size && field[n]) n++;
  std::memcpy(to, field, n);
  std::memset(to + n, 0, room - n);
}

void dropped(int type, std::uint32_t length, const char* why) {
  // A password message is logged by its length alone; no reason is written.
  if (type == NETM_PASSWORD)
    errorf("NETG_dispatch - MESSAGE 7 OF %u BYTES DROPPED\n", length);
  else
    errorf("NETG_dispatch - MESSAGE %d OF %u BYTES DROPPED: %s\n", type, length, why);
}

bool isopen(const NetPlayer* p) { return p && CONN_alive(p->conn) != 0; }

// A machine the host found that has not announced itself yet (no id).
bool joiner(const NetPlayer* p) { return !(p->flags & (NETP_LOCAL | NETP_HOST)) && p->id == 0; }

// The peer of a player's link as text, for the host's log.
std::string peertext(const NetPlayer* p) {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (p->conn->type == NETG_TCP && TCP_fromaddress(p->conn->address, &ip, &port))
    return plat::ipv4_text(ip) + ":" + std::to_string(port);
  if (p->conn->type == NETG_UDP && TCP_fromaddress(p->conn->address, &ip, &port))
    return "UDP " + plat::ipv4_text(ip) + ":" + std::to_string(port);
  return p->conn->type == NETG_IPX ? "AN IPX PEER" : "A PEER";
}

// The connection's address travels as the record's tag and NETG_takemessage turns it back into a
// pointer. A player record must therefore outlive its messages in the ring. Without a ring the
// message is discarded.
void ringwrite(NetConnection* conn, const void* message, std::uint32_t length) {
  if (G().ring) RING_writerecord(G().ring, reinterpret_cast<std::uintptr_t>(conn), message, length);
}

// With 0 only messages are polled, with 1 a frame is drawn, and with 2 the menu controls are read
// before drawing. A routine set by NETG_setframeroutine replaces all three.
void frame(int what) {
  if (const NetFrameRoutine r = G().frame.load()) {
    r(what);
    return;
  }
  if (what == 0) {
    if (netlobbyroutines.pollmessages) netlobbyroutines.pollmessages();
    return;
  }
  if (what == 2) CTRL_pollmenu();
  VIEW_renderframe();
}

// NETG_newsession allows one session at a time, so the first is the current one. The pointer is
// used after the lock is let go.
NetGameSession* firstsession() {
  if (!G().ready) return nullptr;
  ListLock l(&G().sessions);
  ListNode* n = LIST_first(&G().sessions);
  return n ? assession(n) : nullptr;
}

// Whether this machine hosts (its session says so).
bool hosting() {
  NetGameSession* s = firstsession();
  return s && (s->flags & 1);
}

// Whether the host's seats are all taken. The TCP game has NETG_SEATS
// seats, held by every player with an id (the host's own record, and each
// client whose announce the host accepted); the other transports keep no
// count of seats.
bool seatsfull_locked() {
  NetGameSession* s = firstsession();
  if (!s || s->type != NETG_TCP) return false;
  int n = 0;
  for (ListNode* node = LIST_first(&G().players); node; node = LIST_next(node))
    if (asplayer(node)->id != 0) n++;
  return n >= NETG_SEATS;
}

NetPlayer* findplayer_locked(const NetConnection* conn) {
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
    if (asplayer(n)->conn == conn) return asplayer(n);
  return nullptr;
}

NetPlayer* findid_locked(std::uint32_t id) {
  // An id of 0 means "none yet" and matches nobody. NETG_addplayer relies on this to make a new
  // record for each joiner.
  if (id == 0) return nullptr;
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
    if (asplayer(n)->id == id) return asplayer(n);
  return nullptr;
}

// A player id: the tick count, moved on past ids in use (and 0).
std::uint32_t newid_locked() {
  // At tick 500, with ids 500 and 501 taken, the result is 502.
  std::uint32_t id = NET_ticks();
  while (id == 0 || findid_locked(id)) id++;
  return id;
}

// Changes flags on this machine only, both ways under one lock; NETG_setflags also tells the other
// players. A bit in both masks ends up set.
void setbits(NetPlayer* p, std::uint32_t set, std::uint32_t clear) {
  ListLock l(&G().players);
  p->flags = (p->flags & ~clear) | set;
}

// Operation 2 keeps the bits of its value, so to clear a bit the caller passes the inverse: 0x0F
// with ~0x02 gives 0x0D. An unknown operation changes nothing.
std::uint32_t applyop(std::uint32_t flags, std::uint32_t value, int op) {
  switch (op) {
    case 1: return flags | value;
    case 2: return flags & value;
    case 3: return flags ^ value;
    default: return flags;
  }
}

// Frees the record with everything it owns. It must already be out of every list, and no queued
// message may still name its connection.
void freeplayer(NetPlayer* p) {
  CONN_removefilters(p->conn);
  LATE_free(p->late);
  delete[] p->inputs;
  delete[] p->fragments.buffer;
  if (p->aux) GMEM_heapfree(p->aux);
  delete p;
}

// Closes a player's link (outside the list locks).
void closelink(NetPlayer* p) {
  // A state of 0 means the link is closed already, so it is not closed a second time.
  if (p->conn->state) CONN_close(p->conn);
  CONN_removefilters(p->conn);
  LATE_free(p->late);
  // Cleared because freeplayer later runs on the same record and would otherwise free the filter
  // twice.
  p->late = nullptr;
}

// Takes a player out of the list into the dropped list; its link is closed
// by the caller once the locks are let go. The player list is locked.
void detach_locked(NetPlayer* p) {
  const int removed = CTRL_removeremote(p);
  // Controller slots are packed, so the players behind the removed one move down. If one slot is
  // removed at 2, a player starting at 3 now starts at 2. A first slot of 255 means the player
  // holds none.
  if (removed > 0 && p->firstslot != 255) {
    for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n)) {
      NetPlayer* o = asplayer(n);
      if (o != p && o->firstslot != 255 && o->firstslot > p->firstslot)
        o->firstslot = static_cast<std::uint8_t>(o->firstslot - removed);
    }
  }
  LIST_remove(&G().players, &p->node);
  ListLock d(&G().dropped);
  LIST_addtail(&G().dropped, &p->node);
}

// Drops the players a test picks (the player list is locked by the caller
// through this routine) and closes their links afterwards.
template <typename Pick>
void dropwhere(Pick pick) {
  // Works in two steps: the picked players are moved to the dropped list under the lock, and their
  // links are closed once it is released. Closing may wait on a transport thread that needs the
  // same list.
  std::vector<NetPlayer*> gone;
  {
    ListLock l(&G().players);
    for (ListNode* n = LIST_first(&G().players); n;) {
      NetPlayer* p = asplayer(n);
      // Steps on before the test, because detach_locked takes the current node out of this list.
      n = LIST_next(n);
      if (!pick(p)) continue;
      detach_locked(p);
      gone.push_back(p);
    }
  }
  for (NetPlayer* p : gone) closelink(p);
}

// The players as the list holds them now. Sending walks this copy with the
// list's lock let go: a send may wait for a transport thread, which may
// itself be waiting for the list (a joiner found, a link lost). Records
// are freed only on the game thread, so the copy stays valid while the
// game thread walks it.
std::vector<NetPlayer*> everyplayer() {
  std::vector<NetPlayer*> all;
  if (!G().ready) return all;
  ListLock l(&G().players);
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n)) all.push_back(asplayer(n));
  return all;
}

// Sends on a player's link until taken, the abort flag is set or the link
// closes.
bool writeuntil(NetPlayer* p, const std::uint8_t* message, std::uint32_t length) {
  for (;;) {
    if (CONN_write(p->conn, message, length)) return true;
    if (G().abort.load() || CONN_alive(p->conn) == 0) return false;
    // A write that is not taken is tried again, so this blocks for as long as a live peer is slow
    // to make room.
    plat::yield();
  }
}

// The connect wait's own checks without its frame: the deadline (armed on
// first use) and a key.
bool connectwaitover() {
  NetGlobals& g = G();
  // The mode is a set of bits: 8 means the deadline is still to be armed, 2 that it applies, 4
  // that a key ends the wait, and 1 that NETG_checkabort draws frames.
  if (g.waitmode & 8) {
    g.deadline = NET_ticks() + g.waitlength;
    g.waitmode &= ~8u;
  }
  if ((g.waitmode & 2) && NET_passed(g.deadline)) return true;
  if ((g.waitmode & 4) && CTRL_allbuttons()) return true;
  return false;
}

void emptyfound() {
  if (!G().ready) return;
  // Deletes the records, so pointers handed out by NETG_getfoundgame are dead after this.
  ListLock l(&G().found);
  while (ListNode* n = LIST_remhead(&G().found)) delete reinterpret_cast<FoundGame*>(n);
}

// A message without a connection, such as one posted locally, matches whatever session there is.
int sessiontype(const NetConnection* conn) { return conn ? conn->type : NETG_ANYSESSION; }

// Hands a message put together from fragments (or inflated from a block)
// to the game handler. Fragment sets may carry a block, but nothing nests
// further, so a message cannot unpack itself again and again.
void deliverunpacked(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, bool block) {
  // NETG_dispatch reads these counters: a fragment is refused inside anything unpacked, a block
  // only inside another block.
  int& inside = block ? G().inblock : G().infragments;
  inside++;
  if (netlobbyroutines.dispatch) netlobbyroutines.dispatch(conn, message, length, 0);
  inside--;
}

void resetfragments(NetReassembly& r) {
  // Leaves the record blank, so the next fragment to arrive starts a new message.
  delete[] r.buffer;
  r = NetReassembly{};
}

// The sends of NETG_sendto and NETG_sendfragments without the send hook:
// what this layer sends on its own (the handshake, flag changes, each
// player's copy of a broadcast, a long message's fragments).
int sendone(NetPlayer* player, const void* message, int length);
int sendpieces(NetPlayer* player, const void* message, int length, int piecesize);

}  // namespace

// ---- Life cycle ------------------------------------------------------------

void NETG_init() {
  NetGlobals& g = G();
  if (g.ready) return;
  LIST_create(&g.sessions);
  LIST_create(&g.found);
  LIST_create(&g.players);
  LIST_create(&g.dropped);
  g.ring = RING_create(NETG_RINGRECORDS, NETG_RINGBYTES);
  // Startup goes on without a ring: ringwrite then discards messages and NETG_takemessage returns
  // -1.
  if (!g.ring) errorf("NETG_init - NO RECEIVE RING\n");
  g.abort = false;
  g.awaited = 255;
  g.replied = false;
  g.pump = true;
  g.waitmode = 0;
  g.syncpending = false;
  g.syncrunning = false;
  g.infragments = 0;
  g.inblock = 0;
  g.staging.clear();
  g.staged.clear();
  g.nextstaged = 0;
  // Set last, so that whoever finds it true also finds the lists and the ring in place.
  g.ready = true;
}

void NETG_shutdown() {
  NetGlobals& g = G();
  if (!g.ready) return;
  // Closing to level 0 moves the players to the dropped list, NETG_freedropped frees those whose
  // link has closed, and the loop below forces the rest. The lists can be destroyed only after
  // that.
  NETG_closesessions(0);
  NETG_freedropped();
  {
    // Anything still in the dropped list has a link that will not close.
    ListLock d(&g.dropped);
    while (ListNode* n = LIST_remhead(&g.dropped)) {
      NetPlayer* p = asplayer(n);
      closelink(p);
      freeplayer(p);
    }
  }
  emptyfound();
  if (g.syncpanel) CTL_destroy(g.syncpanel);
  g.syncpanel = nullptr;
  PROC_removefn(NETG_syncpoll);
  LIST_destroy(&g.sessions);
  LIST_destroy(&g.found);
  LIST_destroy(&g.players);
  LIST_destroy(&g.dropped);
  RING_destroy(g.ring);
  g.ring = nullptr;
  // A deadline set with NETG_setjoindeadline does not carry over to the next start.
  g.joindeadlinems = NETG_JOINDEADLINEMS;
  // Records not yet handed out may include a password.
  wipe(g.staging.data(), g.staging.size());
  g.staging.clear();
  g.staged.clear();
  g.nextstaged = 0;
  g.ready = false;
}

NetGameSession* NETG_newsession(int type, const NetSettings* settings) {
  NetGlobals& g = G();
  if (!g.ready) return nullptr;
  ListLock l(&g.sessions);
  // There is never more than one session: a second request gets null until the first is closed to
  // level 0.
  if (LIST_first(&g.sessions)) return nullptr;
  auto* s = new NetGameSession{};
  s->type = static_cast<std::uint16_t>(type);
  s->state = NETS_CREATED;
  if (settings) {
    if (settings->appid) s->appid = *settings->appid;
    // The template is copied into the link of every player made later, so these callbacks and
    // timeouts reach each link without being set again.
    s->tmpl.abortcheck = settings->abortcheck;
    s->tmpl.closed = settings->closed;
    s->tmpl.timeout = settings->timeout;
    s->tmpl.receive = settings->receive;
    std::memcpy(s->info, settings->info, sizeof s->info);
  }
  s->tmpl.type = static_cast<std::uint16_t>(type);
  LIST_addtail(&g.sessions, &s->node);
  return s;
}

NetGameSession* NETG_findsession(int type) {
  NetGlobals& g = G();
  if (!g.ready) return nullptr;
  ListLock l(&g.sessions);
  for (ListNode* n = LIST_first(&g.sessions); n; n = LIST_next(n))
    if (type == NETG_ANYSESSION || assession(n)->type == type) return assession(n);
  return nullptr;
}

namespace {

int openprovider(const NetSettings* settings, int type, const NetId* (*registerprovider)(const char*),
                 const char* name, std::uint16_t port, std::uint32_t flags, NetAcceptRoutine accept) {
  // Opening a transport replaces whatever session was there, even if the new one then fails to
  // open.
  NETG_freedropped();
  NETG_closesessions(0);
  NetGameSession* s = NETG_newsession(type, settings);
  if (!s) return 0;
  const NetId* provider = registerprovider(name);
  if (!provider) {
    NETG_closesessions(0);
    return 0;
  }
  // From this state on, closing the session also forgets the registered provider, which is what
  // the failure path below needs.
  s->state = NETS_OPENING;
  // Datagram transports keep their flags from the start; for the others they are added in
  // NETG_joingame.
  if (NETG_isdatagram(type)) s->flags = flags;
  if (!CONN_openbyprovider(&s->conn, accept, &s->appid, provider, port, "", "")) {
    NETG_closesessions(0);
    return 0;
  }
  s->state = NETS_OPEN;
  return 1;
}

}  // namespace

int NETG_openipx(const NetSettings* settings, std::uint32_t flags) {
  // Only a host, flag bit 1, passes an accept routine; a client passes null.
  return openprovider(settings, NETG_IPX, IPX_register, "IPX", 0, flags, (flags & 1) ? NETG_accept : nullptr);
}

int NETG_opentcp(const NetSettings* settings, int testonly) {
  // Registers the provider just to see whether it is there, then forgets it again without making a
  // session.
  if (testonly) {
    const bool available = TCP_register("TCP") != nullptr;
    CONN_forgetproviders();
    return available ? 1 : 0;
  }
  return openprovider(settings, NETG_TCP, TCP_register, "TCP", TCP_GAMEPORT, 0, NETG_accept);
}

int NETG_openudp(const NetSettings* settings, std::uint32_t flags, std::uint16_t port) {
  // Port 0 stands for the usual game port.
  return openprovider(settings, NETG_UDP, UDP_register, "UDP", port ? port : TCP_GAMEPORT, flags,
                      (flags & 1) ? NETG_accept : nullptr);
}

// Opens no port yet: the line settings are stored in the link template, and NETG_joingame opens
// the device with them.
int NETG_openserial(const NetSettings* settings, std::uint32_t flags, int port) {
  NETG_freedropped();
  NETG_closesessions(0);
  NetGameSession* s = NETG_newsession(NETG_CABLE, settings);
  if (!s) return 0;
  NetLineSettings& line = s->tmpl.line;
  line.port = static_cast<std::uint8_t>(port);
  line.speed = 14;
  line.parity = 0;
  line.stopbits = 0;
  line.databits = 3;
  s->flags = flags;
  s->state = NETS_OPEN;
  return 1;
}

int NETG_openmodem(const NetSettings* settings, int modem, int tone, const char* initstring, const char* number) {
  NETG_freedropped();
  NETG_closesessions(0);
  NetGameSession* s = NETG_newsession(NETG_MODEM, settings);
  if (!s) return 0;
  NetLineSettings& line = s->tmpl.line;
  line.modem = static_cast<std::uint8_t>(modem);
  line.tone = tone ? 1 : 0;
  line.speed = 14;
  line.parity = 0;
  line.stopbits = 0;
  line.databits = 3;
  // Strings longer than their field are cut to fit and still end in a zero.
  std::snprintf(line.initstring, sizeof line.initstring, "%s", initstring ? initstring : "");
  std::snprintf(line.number, sizeof line.number, "%s", number ? number : "");
  // Bit 1 is also the host flag, so the machine that waits for the call becomes the host.
  if (!number || !*number) s->flags |= 1;  // answer mode
  s->state = NETS_OPEN;
  return 1;
}

// A network host leaves early, once its own player record exists and the game is offered. A
// client, and both ends of a cable or modem line, go on to open a link and exchange hellos; the
// side that is not the host then sends its password and announces itself. Returns 1 once joined or
// hosting.
int NETG_joingame(int type, std::uint32_t flags, const char* name, const void* address, const char* password) {
  NetGlobals& g = G();
  NetGameSession* s = NETG_findsession(type);
  if (!s) return 0;
  // The caller may have asked for any session; from here on the real type decides the path.
  type = s->type;
  NETG_settimeout(flags, type);
  wipe(s->password, sizeof s->password);
  if (password) {
    std::size_t n = 0;
    while (n < 15 && password[n]) n++;
    std::memcpy(s->password, password, n);
  }
  s->flags |= flags;
  // Armed before the hello is sent, so that a quick reply is not missed.
  g.awaited = NETM_HELLOREPLY;
  g.replied = false;
  g.pump = false;
  const int slots = std::min<int>(slotcount, CTRL_SLOTS);
  const bool host = (s->flags & 1) != 0;
  NetPlayer* p = nullptr;
  // A failure takes the session back to the open state: players and password go, but the transport
  // stays open, so the caller can try again.
  auto fail = [&] {
    g.pump = true;
    NETG_closesessions(NETS_OPEN);
    return 0;
  };
  if (NETG_isnetwork(type)) {
    if (host) {
      std::memset(s->game.name, 0, sizeof s->game.name);
      // On a host the address argument is the game's name as text; on a client it points to the
      // raw bytes of the host's address.
      if (address) std::snprintf(s->game.name, sizeof s->game.name, "%s", static_cast<const char*>(address));
      s->game.playerlimit = 8;
      CONN_host(&s->conn, &s->game, "", NETG_onserverfound);
      s->state = NETS_HOSTING;
      std::uint32_t id;
      {
        ListLock l(&g.players);
        id = newid_locked();
      }
      // The host gives itself an id at once, so it holds a seat from the start and is found by
      // NETG_localplayer.
      NetPlayer* me = NETG_addplayer(type, id, s->flags | NETP_LOCAL, name, slots);
      if (!me) return fail();
      me->firstslot = 0;
      std::memcpy(me->info, s->info, sizeof me->info);
      CTRL_setremoteconn(me, 0, me->controllers);
      g.pump = true;
      return 1;
    }
    // The client's record owns the link to the host. Its id stays 0 until the host's accept
    // message brings one.
    p = NETG_addplayer(type, 0, s->flags, name, slots);
    if (!p) return fail();
    // Copies a whole address, so the pointer must lead to at least that many bytes.
    if (address) std::memcpy(p->conn->address.bytes, address, sizeof p->conn->address.bytes);
    CONN_setlinkword(p->conn, 0);
    p->conn->session = &s->conn;
    CONN_join(&s->conn, &p->conn->address, "");
    if (!NET_openconnection(p->conn, NETG_LINKPAYLOAD, NETG_LINKWINDOW, &s->conn)) {
      errorf("NETG_joingame - NO LINK TO THE HOST\n");
      return fail();
    }
  } else if (type == NETG_CABLE || type == NETG_MODEM) {
    p = NETG_addplayer(type, 0, s->flags, name, slots);
    if (!p) return fail();
    const int opened = type == NETG_CABLE ? SERIAL_deviceopen(p->conn, NETG_LINKPAYLOAD, NETG_LINKWINDOW)
                                          : TAPI_deviceopen(p->conn, NETG_LINKPAYLOAD, NETG_LINKWINDOW);
    if (!opened) return fail();
  } else {
    return fail();
  }
  g.pump = true;
  p->late = LATE_create(p->conn);
  const std::uint8_t hello[2] = {NETM_HELLO, static_cast<std::uint8_t>(host ? 1 : 0)};
  sendone(p, hello, 2);
  // The hello reply, while the link is up and the connect wait lasts.
  while (!g.replied.load() && NETG_idle(1) && !connectwaitover()) {
  }
  // The two sides must differ: a client that gets back 0 has met another client, and a host that
  // gets back 1 another host.
  if (!g.replied.load() || g.helloreply.load() == (host ? 1 : 0)) {
    if (g.replied.load())
      errorf("NETG_joingame - BOTH SIDES %s THE HOST\n", host ? "ARE" : "ARE NOT");
    else
      errorf("NETG_joingame - NO ANSWER TO HELLO\n");
    return fail();
  }
  if (!host) {
    // While this bit is set, a lost link posts no leave message; the wait below sees the loss
    // itself and fails the join.
    setbits(p, NETP_HANDSHAKE, 0);
    // The type byte, up to 15 characters and a closing zero make the 17 bytes that onpassword
    // insists on.
    std::uint8_t message[17] = {NETM_PASSWORD};
    std::memcpy(message + 1, s->password, 15);
    // Cleared before sending, so that a verdict from an earlier attempt is not taken for this one.
    g.verdict = 0;
    g.awaited = NETM_VERDICT;
    g.replied = false;
    sendone(p, message, sizeof message);
    wipe(message, sizeof message);
    // No verdict within five seconds counts as a refusal.
    if (!NETG_waitreply(5 * NET_tickrate()) || g.verdict.load() != 1) {
      errorf("NETG_joingame - PASSWORD REFUSED\n");
      return fail();
    }
  }
  NETG_announce(p, name);
  return 1;
}

// Takes sessions above the given level down to it, undoing their stages from the top: players,
// hosted game, transport, provider. From the players state to the open state, for example, links
// are dropped and the game is left while the transport stays open. Level 0 also deletes the
// session.
void NETG_closesessions(int level) {
  NetGlobals& g = G();
  if (!g.ready) return;
  for (;;) {
    // Looked up afresh on each round, because the lock is released while links and transports
    // close.
    NetGameSession* s = nullptr;
    {
      ListLock l(&g.sessions);
      for (ListNode* n = LIST_first(&g.sessions); n; n = LIST_next(n))
        if (assession(n)->state > level) {
          s = assession(n);
          break;
        }
    }
    if (!s) return;
    const int type = s->type;
    const bool line = type == NETG_CABLE || type == NETG_MODEM;
    const int from = s->state;
    if (from >= NETS_PLAYERS && level < NETS_PLAYERS)
      dropwhere([type](NetPlayer* p) { return p->conn->type == type; });
    if (from >= NETS_HOSTING && level < NETS_HOSTING && !line) {
      CONN_leavegame(&s->conn);
      emptyfound();
    }
    // The password lasts only as long as the session is hosting or has players.
    if (level < NETS_HOSTING) wipe(s->password, sizeof s->password);
    if (from >= NETS_OPEN && level < NETS_OPEN) {
      if (!line) CONN_closebyprovider(&s->conn);
      // Joiners the transport found while the game was ending.
      dropwhere([type](NetPlayer* p) { return p->conn->type == type; });
    }
    if (from >= NETS_OPENING && level < NETS_OPENING) CONN_forgetproviders();
    if (level < NETS_CREATED) {
      {
        ListLock l(&g.sessions);
        LIST_remove(&g.sessions, &s->node);
      }
      wipe(s->password, sizeof s->password);
      delete s;
      continue;
    }
    // The session no longer counts as above the level, so the loop moves on and ends.
    s->state = static_cast<std::uint16_t>(level);
  }
}

int NETG_enumgames() {
  // Results of the last search are deleted first; pointers from NETG_getfoundgame must not be kept
  // across this call.
  emptyfound();
  NetGameSession* s = NETG_findsession(NETG_IPX);
  if (!s) s = NETG_findsession(NETG_UDP);
  if (!s) return 0;
  CONN_enumgames(&s->conn, NETG_addfoundgame, 10, 0);
  ListLock l(&G().found);
  return LIST_count(&G().found);
}

FoundGame* NETG_getfoundgame(int n) {
  if (!G().ready || n < 0) return nullptr;
  ListLock l(&G().found);
  ListNode* node = LIST_first(&G().found);
  while (node && n-- > 0) node = LIST_next(node);
  return node ? reinterpret_cast<FoundGame*>(node) : nullptr;
}

void NETG_enumcontrol(int op) {
  NetGameSession* s = firstsession();
  if (!s || !NETG_isnetwork(s->type)) return;
  // 0 stops offering the game and clears the found list, 1 offers it again, and other values do
  // nothing.
  if (op == 0) {
    CONN_stophost(&s->conn, 0);
    emptyfound();
  } else if (op == 1) {
    CONN_advertise(&s->conn);
  }
}

// Affects joiners found from now on, since each gets its deadline when it is found. Passing 0
// brings back the default.
void NETG_setjoindeadline(std::uint32_t ms) { G().joindeadlinems = ms ? ms : NETG_JOINDEADLINEMS; }

namespace {

// Closes every joiner that closed its link, sent what a joiner may not,
// ran out of time or finds the seats taken, each with one line naming the
// peer and the reason; its record is freed once the ring can no longer
// hold a message from it.
void reapjoiners() {
  NetGlobals& g = G();
  std::vector<NetPlayer*> gone;
  {
    ListLock l(&g.players);
    const bool full = seatsfull_locked();
    for (ListNode* n = LIST_first(&g.players); n;) {
      NetPlayer* p = asplayer(n);
      n = LIST_next(n);
      if (!joiner(p)) continue;
      std::string why;
      // The first reason that applies is logged: one noted earlier on the record, then full seats,
      // then the deadline.
      if (p->closewhy)
        why = p->closewhy;
      else if (full)
        why = "EVERY SEAT IS TAKEN";
      else if (NET_passed(p->joindeadline))
        why = "DID NOT JOIN WITHIN " + std::to_string(g.joindeadlinems.load()) + " MS";
      if (why.empty()) continue;
      errorf("NETG_pollpending - %s CLOSED: %s\n", peertext(p).c_str(), why.c_str());
      LIST_remove(&g.players, &p->node);
      gone.push_back(p);
    }
  }
  for (NetPlayer* p : gone) {
    closelink(p);
    g.reaped.push_back(p);
  }
  // Messages name their sender by pointer, so the records wait until both the staged batch and the
  // ring are empty.
  if (!g.reaped.empty() && g.nextstaged >= g.staged.size() && g.ring && RING_count(g.ring) == 0) {
    for (NetPlayer* p : g.reaped) freeplayer(p);
    g.reaped.clear();
  }
}

}  // namespace

// For the host, to be called again and again: it closes failed joiners, offers or stops offering
// the game, and opens the link of one waiting player. Returns 1 when a link was opened, so several
// joiners take several calls, and 0 when nobody waits.
int NETG_pollpending() {
  NetGlobals& g = G();
  NetPlayer* me = NETG_localplayer();
  if (!me || !(me->flags & NETP_HOST)) return 0;
  NetGameSession* s = firstsession();
  if (s && NETG_isnetwork(s->type)) {
    reapjoiners();
    // A TCP host listens while a seat is free, and again when one frees; a
    // joiner still shaking hands holds no seat. The other transports stop
    // once two players are listed.
    bool full;
    {
      ListLock l(&g.players);
      full = s->type == NETG_TCP ? seatsfull_locked() : LIST_count(&g.players) == 2;
    }
    if (full) {
      CONN_stophost(&s->conn, 0);
      emptyfound();
    } else {
      CONN_advertise(&s->conn);
    }
  }
  for (;;) {
    NetPlayer* p = nullptr;
    {
      ListLock l(&g.players);
      for (ListNode* n = LIST_first(&g.players); n; n = LIST_next(n))
        if (asplayer(n)->flags & NETP_CONNECTING) {
          p = asplayer(n);
          break;
        }
    }
    if (!p) return 0;
    NetGameSession* owner = NETG_findsession(p->conn->type);
    // Keeps the pump off while the link is half open.
    g.pump = false;
    if (!owner || !NET_openconnection(p->conn, NETG_LINKPAYLOAD, NETG_LINKWINDOW, &owner->conn)) {
      {
        ListLock l(&g.players);
        // Goes straight from the list to being freed: a player still connecting holds no
        // controller slots, so detach_locked has nothing to close up.
        LIST_remove(&g.players, &p->node);
      }
      closelink(p);
      freeplayer(p);
      g.pump = true;
      continue;
    }
    p->late = LATE_create(p->conn);
    // Until this bit is gone NETG_getplayer hides the player, and the search above would pick it
    // again.
    setbits(p, 0, NETP_CONNECTING);
    g.pump = true;
    return 1;
  }
}

// The result points to one shared address that the next call overwrites, so copy it if it has to
// last. It is null when the name cannot be resolved.
const NetAddress* NETG_hostaddress(int type, const char* name) {
  NetGlobals& g = G();
  if (!name) {
    g.hostaddress = NetAddress{};
    return &g.hostaddress;
  }
  NetGameSession* s = NETG_findsession(type);
  if (!s || !CONN_resolveaddress(&s->conn, name, TCP_GAMEPORT, &g.hostaddress)) return nullptr;
  return &g.hostaddress;
}

// ---- Players -------------------------------------------------------------

NetPlayer* NETG_localplayer() {
  NetGlobals& g = G();
  if (!g.ready) return nullptr;
  ListLock l(&g.players);
  for (ListNode* n = LIST_first(&g.players); n; n = LIST_next(n))
    if (asplayer(n)->flags & NETP_LOCAL) return asplayer(n);
  return nullptr;
}

int NETG_ishost(int def) {
  if (NetPlayer* me = NETG_localplayer()) return (me->flags & NETP_HOST) ? 1 : 0;
  // Without a local player the caller's value decides, turned round: 0 gives 1 and anything else
  // gives 0.
  return def == 0 ? 1 : 0;
}

NetPlayer* NETG_playerbyconn(const NetConnection* conn) {
  if (!G().ready || !conn) return nullptr;
  ListLock l(&G().players);
  NetPlayer* p = findplayer_locked(conn);
  // A client's one link (held by its own record) leads to the host: what
  // arrives on it comes from the host.
  if (p && (p->flags & NETP_LOCAL) && !(p->flags & NETP_HOST) && isopen(p))
    for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
      if (asplayer(n)->flags & NETP_HOST) return asplayer(n);
  return p;
}

NetPlayer* NETG_playerbycontroller(int slot) {
  if (!G().ready) return nullptr;
  ListLock l(&G().players);
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n)) {
    NetPlayer* p = asplayer(n);
    // A player with first slot 2 and two controllers owns slots 2 and 3.
    if (p->firstslot != 255 && slot >= p->firstslot && slot < p->firstslot + p->controllers) return p;
  }
  return nullptr;
}

NetPlayer* NETG_getplayer(int n) {
  if (!G().ready || n < 0) return nullptr;
  ListLock l(&G().players);
  ListNode* node = LIST_first(&G().players);
  while (node && n-- > 0) node = LIST_next(node);
  // Connecting players are counted by n but come back as null, so a null in the middle does not
  // mean the end of the list.
  if (!node || (asplayer(node)->flags & NETP_CONNECTING)) return nullptr;
  return asplayer(node);
}

int NETG_countplayers() {
  NetGlobals& g = G();
  if (!g.ready) return 0;
  int sessions;
  {
    ListLock l(&g.sessions);
    sessions = LIST_count(&g.sessions);
  }
  ListLock l(&g.players);
  // There is at most one session, so the product is the number of players, or 0 without a session.
  return sessions * LIST_count(&g.players);
}

// Any live link will do. The waiting loops use a null from here as the sign that everybody has
// gone.
NetPlayer* NETG_connectedplayer() {
  if (!G().ready) return nullptr;
  ListLock l(&G().players);
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
    if (isopen(asplayer(n))) return asplayer(n);
  return nullptr;
}

int NETG_countflags(std::uint32_t mask) {
  if (!G().ready) return 0;
  ListLock l(&G().players);
  int count = 0;
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
    if (asplayer(n)->flags & mask) count++;
  return count;
}

// The results are added up: NETG_lacksflags gives a count that way, and NETG_matchconn gives the
// player itself when just one matches.
std::uintptr_t NETG_forplayers(NetPlayerRoutine routine, std::uintptr_t argument, std::uintptr_t value) {
  if (!routine) return 0;
  std::uintptr_t sum = 0;
  for (NetPlayer* p : everyplayer()) sum += routine(p, argument, value);
  return sum;
}

// Updates the player with this id or makes a new one; an id of 0 always makes one. On an existing
// record the flags are added to those it has, and a null name leaves the old name alone.
NetPlayer* NETG_addplayer(int type, std::uint32_t id, std::uint32_t flags, const char* name, int count) {
  NetGlobals& g = G();
  NetGameSession* s = NETG_findsession(type);
  if (!s) return nullptr;
  ListLock l(&g.players);
  NetPlayer* p = findid_locked(id);
  if (!p) {
    p = new NetPlayer{};
    p->recordsize = sizeof(NetPlayer);
    // Each player has its own copy of the session's template, so settings changed on one link do
    // not touch another.
    p->link = s->tmpl;
    p->conn = &p->link;
    // Used up one at a time by NETG_retrydelay.
    p->retries = 3;
    p->firstslot = 255;
    bool localhost = false;
    for (ListNode* n = LIST_first(&g.players); n; n = LIST_next(n))
      if ((asplayer(n)->flags & (NETP_LOCAL | NETP_HOST)) == (NETP_LOCAL | NETP_HOST)) localhost = true;
    // Once the host's own record is listed, others go behind it. It thus stays first, and
    // NETG_onplayerlist on the clients takes the first entry for the host.
    if (localhost)
      LIST_addtail(&g.players, &p->node);
    else
      LIST_addhead(&g.players, &p->node);
    s->state = NETS_PLAYERS;
  }
  if (name) copyname(p->name, sizeof p->name, reinterpret_cast<const std::uint8_t*>(name), sizeof p->name);
  p->id = id;
  p->flags |= flags;
  p->controllers = static_cast<std::uint8_t>(std::clamp(count, 0, CTRL_SLOTS));
  if (!(p->flags & NETP_HOST)) p->flags |= NETP_CLIENT;
  return p;
}

void NETG_dropplayer(NetConnection* conn) {
  if (!G().ready || !conn) return;
  if (hosting()) {
    ListLock l(&G().players);
    if (const NetPlayer* p = findplayer_locked(conn); p && !(p->flags & NETP_LOCAL))
      errorf("NETG_dropplayer - %s (%s) LEFT; THE SEAT IS FREE\n", peertext(p).c_str(), p->name);
  }
  // The record goes to the dropped list and is freed later by NETG_freedropped, so pointers held
  // further up the call stay good for now.
  dropwhere([conn](NetPlayer* p) { return p->conn == conn; });
}

void NETG_freedropped() {
  NetGlobals& g = G();
  if (!g.ready) return;
  std::vector<NetPlayer*> gone;
  {
    ListLock d(&g.dropped);
    for (ListNode* n = LIST_first(&g.dropped); n;) {
      NetPlayer* p = asplayer(n);
      n = LIST_next(n);
      // A link still closing keeps its record for a later call.
      if (p->conn->state) continue;
      LIST_remove(&g.dropped, &p->node);
      gone.push_back(p);
    }
  }
  for (NetPlayer* p : gone) freeplayer(p);
  for (NetPlayer* p : g.reaped) freeplayer(p);
  g.reaped.clear();
}

// One turn of the main loop for code that has to wait: a frame or a message poll, then the
// processes. Returns a player with a live link, or null when none is left, so loops can use it as
// their condition.
NetPlayer* NETG_idle(int render) {
  frame(render ? 1 : 0);
  PROC_tick();
  PROC_run();
  plat::sleep_ms(0);
  return NETG_connectedplayer();
}

// ---- Sending --------------------------------------------------------------

namespace {

// Shows a message to the send hook before it goes out: kind 0 from NETG_sendto, 2 from
// NETG_sendfragments.
void notesend(int kind, const NetPlayer* player, const void* message, int length) {
  if (!player || !message || length <= 0) return;
  if (const NetSendHook hook = G().sendhook.load()) hook(kind, player, static_cast<const std::uint8_t*>(message), length);
}

int sendone(NetPlayer* player, const void* message, int length) {
  if (!player || !message || length <= 0) return 0;
  const auto* m = static_cast<const std::uint8_t*>(message);
  if (isopen(player)) {
    // Longer messages are split up; the receiver puts them together in NETG_onfragment.
    if (length <= NETG_PACKET) return writeuntil(player, m, static_cast<std::uint32_t>(length)) ? 1 : 0;
    return sendpieces(player, message, length, NETG_PACKET);
  }
  // The host's own record: its copy comes back through the ring. (A
  // client's record of the host has no link of its own: what is sent to
  // everybody reaches the host over the client's link, held by the
  // client's own record.)
  if ((player->flags & NETP_HOST) && (player->flags & NETP_LOCAL)) {
    ringwrite(player->conn, m, static_cast<std::uint32_t>(length));
    return 1;
  }
  return 0;
}

int sendpieces(NetPlayer* player, const void* message, int length, int piecesize) {
  if (!player || !message || length <= 0 || piecesize <= 4) return 0;
  // Four bytes of each piece are the type, the count and the payload length.
  const int payload = std::min(piecesize - 4, NETG_FRAGMENT);
  // Rounds up: 1000 bytes with a payload of 400 make (1000 + 399) / 400 = 3 pieces, of 400, 400
  // and 200 bytes.
  const int n = (length + payload - 1) / payload;
  // The count travels in one byte that the receiver reads as signed, with 255 as the abort mark,
  // so it has to stay small.
  if (n > NETG_MAXFRAGMENTS) {
    errorf("NETG_sendfragments - MESSAGE OF %d BYTES NEEDS %d FRAGMENTS, AT MOST %d\n", length, n,
           NETG_MAXFRAGMENTS);
    return 0;
  }
  const auto* m = static_cast<const std::uint8_t*>(message);
  std::array<std::uint8_t, NETG_PACKET> piece{};
  for (int i = 0, at = 0; i < n; i++) {
    const int k = std::min(payload, length - at);
    piece[0] = NETM_FRAGMENT;
    piece[1] = static_cast<std::uint8_t>(n);
    put16(&piece[2], static_cast<std::uint32_t>(k));
    std::memcpy(&piece[4], m + at, static_cast<std::size_t>(k));
    bool aborted = false;
    for (;;) {
      if (CONN_write(player->conn, piece.data(), static_cast<std::uint32_t>(k + 4))) break;
      if (CONN_alive(player->conn) == 0) return 0;
      // An abort does not leave at once: the current piece goes on being offered, now with the
      // mark, until it is taken or the link closes.
      if (G().abort.load() && !aborted) {
        // The receiver throws its partial message away on a count of 255.
        piece[1] = 255;
        aborted = true;
      }
      plat::yield();
    }
    // The piece was taken, but as a cancellation, so the message counts as not sent.
    if (aborted) return 0;
    at += k;
  }
  return 1;
}

}  // namespace

int NETG_sendto(NetPlayer* player, const void* message, int length) {
  notesend(0, player, message, length);
  // A client reaches the host over its one link.
  if (player && (player->flags & NETP_HOST) && !(player->flags & NETP_LOCAL) && !isopen(player))
    if (NetPlayer* me = NETG_localplayer(); me && !(me->flags & NETP_HOST) && isopen(me)) player = me;
  return sendone(player, message, length);
}

// Returns how many players took the message. The host's own record counts too: its copy goes into
// the ring and is handled like one received.
int NETG_sendall(const void* message, int length) {
  int count = 0;
  for (NetPlayer* p : everyplayer()) count += sendone(p, message, length);
  return count;
}

// Reaches players that have every bit of the mask; a mask of 0 reaches everybody. The hook sees
// the message once, whatever the number of receivers.
int NETG_broadcast(const void* message, int length, std::uint32_t mask) {
  if (const NetBroadcastHook hook = G().broadcasthook.load())
    hook(static_cast<const std::uint8_t*>(message), length, mask);
  int count = 0;
  for (NetPlayer* p : everyplayer())
    if ((p->flags & mask) == mask) count += sendone(p, message, length);
  return count;
}

int NETG_sendifflags(NetPlayer* player, const void* message, int length, std::uint32_t mask) {
  if (!player || (player->flags & mask) != mask) return 0;
  return NETG_sendto(player, message, length);
}

int NETG_sendfragments(NetPlayer* player, const void* message, int length, int piecesize) {
  notesend(2, player, message, length);
  return sendpieces(player, message, length, piecesize);
}

void NETG_setabort(int value) { G().abort = value != 0; }

int NETG_loopback(NetConnection* conn, const std::uint8_t* message, std::uint32_t length) {
  // A leave message can end the whole game, so it is accepted only from NETG_postleave and
  // NETG_onconnectionlost on this machine, which write into the ring directly.
  if (length >= 1 && message[0] == NETM_LEAVE) {
    errorf("NETG_loopback - MESSAGE 16 FROM A PEER DROPPED\n");
    return 1;
  }
  ringwrite(conn, message, length);
  return 1;
}

// The leave is queued behind messages already received instead of acting at once. Reason 2 drops
// one player; any other closes the sessions.
void NETG_postleave(int reason) {
  NetPlayer* me = NETG_localplayer();
  const std::uint8_t message[2] = {NETM_LEAVE, static_cast<std::uint8_t>(reason)};
  ringwrite(me ? me->conn : nullptr, message, 2);
}

// ---- Flags ------------------------------------------------------------------

int NETG_setflags(NetPlayer* player, std::uint32_t value, int op) {
  if (!player || !G().ready) return 0;
  if (op < 1 || op > 3) {
    errorf("NETG_setflags - OPERATION %d\n", op);
    return 0;
  }
  std::uint8_t message[10] = {NETM_FLAGS, static_cast<std::uint8_t>(op)};
  {
    ListLock l(&G().players);
    player->flags = applyop(player->flags, value, op);
    // The id tells the other machines which record to change, since pointers mean nothing to them.
    put32(message + 2, player->id);
  }
  put32(message + 6, value);
  NETG_sendall(message, sizeof message);
  return 0;
}

namespace {
// A null player stands for everybody, with one flag message sent round for each record.
void eachorone(NetPlayer* player, std::uint32_t value, int op) {
  if (player) {
    NETG_setflags(player, value, op);
    return;
  }
  for (NetPlayer* p : everyplayer()) NETG_setflags(p, value, op);
}
}  // namespace

void NETG_setgameflags(NetPlayer* player) { eachorone(player, NETP_GAMEFLAGS, 1); }
void NETG_cleargameflags(NetPlayer* player) { eachorone(player, ~NETP_GAMEFLAGS, 2); }
void NETG_clearinputflag(NetPlayer* player) { eachorone(player, ~NETP_INPUTLIVE, 2); }

std::uint32_t NETG_pushflags(NetPlayer* player, std::uint32_t mask) {
  if (!player) return 0;
  const std::uint32_t saved = player->flags & mask;
  // With a full stack the bits are returned but not saved, so a later pop would restore an older
  // entry.
  if (player->stackindex >= NETG_FLAGSTACK) {
    errorf("NETG_pushflags - FLAG STACK FULL\n");
    return saved;
  }
  player->flagstack[player->stackindex++] = saved;
  return saved;
}

// Restores what NETG_pushflags saved, so the two must be paired with the same mask. With mask 0x30
// and saved 0x10, both bits are cleared and then 0x10 is set, as two messages. An empty stack
// leaves the bits cleared.
std::uint32_t NETG_popflags(NetPlayer* player, std::uint32_t mask) {
  if (!player) return 0;
  NETG_setflags(player, ~mask, 2);
  std::uint32_t saved = 0;
  if (player->stackindex == 0)
    errorf("NETG_popflags - FLAG STACK EMPTY\n");
  else
    saved = player->flagstack[--player->stackindex];
  if (saved & mask) NETG_setflags(player, saved & mask, 1);
  return player->flags;
}

std::uintptr_t NETG_lacksflags(NetPlayer* player, std::uintptr_t, std::uintptr_t mask) {
  // Gives 1 for a player missing at least one bit, so the sum over NETG_forplayers is the number
  // not ready yet.
  return player && (player->flags & mask) != mask ? 1 : 0;
}

std::uintptr_t NETG_matchconn(NetPlayer* player, std::uintptr_t conn, std::uintptr_t) {
  return player && reinterpret_cast<std::uintptr_t>(player->conn) == conn ? reinterpret_cast<std::uintptr_t>(player)
                                                                          : 0;
}

std::uintptr_t NETG_matchcontroller(NetPlayer* player, std::uintptr_t, std::uintptr_t slot) {
  if (!player || player->firstslot == 255) return 0;
  return slot >= player->firstslot && slot < static_cast<std::uintptr_t>(player->firstslot) + player->controllers
             ? reinterpret_cast<std::uintptr_t>(player)
             : 0;
}

// ---- Waiting -----------------------------------------------------------------

int NETG_waitreply(std::uint32_t ticks) {
  NetGlobals& g = G();
  const std::uint32_t start = NET_ticks();
  while (!g.replied.load()) {
    if (ticks && NET_passed(start + ticks)) break;
    if (!NETG_connectedplayer()) break;
    NETG_idle(1);
  }
  return g.replied.load() ? 1 : 0;
}

// Returns 0 once every player has the whole mask, or else the number still lacking it when time or
// the links run out.
int NETG_waitflags(std::uint32_t mask, std::uint32_t ticks) {
  const std::uint32_t start = NET_ticks();
  for (;;) {
    const int lacking = static_cast<int>(NETG_forplayers(NETG_lacksflags, 0, mask));
    if (lacking == 0) return 0;
    if (ticks && NET_passed(start + ticks)) return lacking;
    if (!NETG_connectedplayer()) return lacking;
    NETG_idle(1);
  }
}

namespace {

void finishsync() {
  NetGlobals& g = G();
  if (g.syncpanel) CTL_destroy(g.syncpanel);
  g.syncpanel = nullptr;
  // Taken and cleared before the call below, so that the routine can start the next barrier
  // itself.
  void (*done)(void*) = g.syncdone;
  g.syncdone = nullptr;
  PROC_removefn(NETG_syncpoll);
  g.syncpending = false;
  if (done) done(nullptr);
}

// This is how the host lets the clients go: they wait until their own synced bit is cleared.
void clearsyncall() {
  for (NetPlayer* p : everyplayer()) NETG_setflags(p, ~NETP_SYNCED, 2);
}

}  // namespace

// A barrier: everybody sets the synced bit, the host waits until all have it and then clears it
// for all. Flag 2 leaves the waiting to NETG_syncpoll and returns at once, with done called at the
// end; flag 1 makes a client wait without drawing.
int NETG_sync(const char* text, std::uint32_t flags, void (*done)(void*)) {
  NetGlobals& g = G();
  // A background barrier is still running, and it has only one panel and one done routine.
  if ((flags & 2) && PROC_find(NETG_syncpoll)) return 0;
  Control* panel = nullptr;
  if (text) {
    std::snprintf(g.synctext, sizeof g.synctext, "%s", text);
    panel = WID_panel3(g.synctext, nullptr, nullptr, nullptr, POPUPF_DISPLAY);
  }
  NetPlayer* me = NETG_localplayer();
  NETG_setflags(me, NETP_SYNCED, 1);
  if (flags & 2) {
    g.syncpending = true;
    g.syncpanel = panel;
    g.syncdone = done;
    // If the process cannot be added, the barrier ends right here, so that done is still called.
    if (!PROC_add(NETG_syncpoll, 1, 1)) finishsync();
    return 1;
  }
  // Processes run inside the loops below and may get here again; the flag stops a wait within a
  // wait.
  if (!g.syncrunning.load() && me) {
    g.syncrunning = true;
    if (me->flags & NETP_HOST) {
      while (NETG_connectedplayer() && NETG_forplayers(NETG_lacksflags, 0, NETP_SYNCED) && g.syncrunning.load()) {
        frame(1);
        PROC_tick();
        PROC_run();
        plat::sleep_ms(0);
      }
      clearsyncall();
    } else {
      // The bit is cleared by the host's message, which is handled by what runs inside this loop.
      while ((me->flags & NETP_SYNCED) && g.syncrunning.load() && NETG_connectedplayer()) {
        frame((flags & 1) ? 0 : 1);
        PROC_tick();
        PROC_run();
        plat::sleep_ms(0);
      }
      // Needed when the loop ended for another reason, such as a lost link, with the bit still
      // set.
      setbits(me, 0, NETP_SYNCED);
    }
    g.syncrunning = false;
  }
  if (panel) CTL_destroy(panel);
  return 1;
}

void NETG_syncpoll(Process*) {
  NetGlobals& g = G();
  NetPlayer* me = NETG_localplayer();
  // Covers a barrier called off by NETG_retrydelay and a lost connection; done is called in these
  // cases as well.
  if (!g.syncpending.load() || !NETG_connectedplayer() || !me) {
    if (me) setbits(me, 0, NETP_SYNCED);
    finishsync();
    return;
  }
  if (me->flags & NETP_HOST) {
    // Counting the synced players against the list tells whether anybody is missing.
    if (NETG_countflags(NETP_SYNCED) == NETG_countplayers()) {
      clearsyncall();
      finishsync();
    }
  } else if (!(me->flags & NETP_SYNCED)) {
    finishsync();
  }
}

void NETG_settimeout(std::uint32_t flags, int type) {
  NetGlobals& g = G();
  if (flags & 1) {
    // A network host needs no wait. On a line the host gets 5, frames and a key to stop but no
    // deadline, since a call may come at any time.
    g.waitmode = NETG_isnetwork(type) ? 0 : 5;
    return;
  }
  std::uint32_t seconds = 10;
  if (type == NETG_TCP) seconds = 30;
  if (type == NETG_MODEM) seconds = 60;
  g.waitlength = seconds * NET_tickrate();
  // Turns on all four rules, with the deadline to be armed at the first check: 30 seconds for TCP,
  // 60 for a modem and 10 for the rest.
  g.waitmode = 15;
}

std::int32_t NETG_checkabort(NetConnection*) {
  NetGlobals& g = G();
  // Armed before the frame is drawn, so that the time the first frame takes counts as part of the
  // wait.
  if (g.waitmode & 8) {
    g.deadline = NET_ticks() + g.waitlength;
    g.waitmode &= ~8u;
  }
  if (g.waitmode & 1) frame(2);
  return connectwaitover() ? 1 : 0;
}

// ---- Input -------------------------------------------------------------------

void NETG_sendinput(std::uint32_t word, int controller, NetPlayer* player) {
  if (!player || !(player->flags & NETP_SENDSINPUT)) return;
  if ((playflags & PF_LIVE) && CTRL_keepconfigs()) return;
  if (!player->inputs || controller < 0 || static_cast<std::uint32_t>(controller) >= player->inputcount) return;
  // Sends changes only; a controller held still costs no traffic.
  if (player->inputs[controller] == word) return;
  player->inputs[controller] = word;
  std::uint8_t message[6] = {NETM_INPUT, static_cast<std::uint8_t>(controller)};
  put32(message + 2, word);
  if (isopen(player))
    writeuntil(player, message, sizeof message);
  else if (player->flags & NETP_HOST)
    ringwrite(player->conn, message, sizeof message);
}

std::uint32_t NETG_getinput(int slot, NetPlayer* player) {
  NetPlayer* me = NETG_localplayer();
  if (!me || !(me->flags & NETP_HOST) || !player || !(player->flags & NETP_INPUTLIVE) || !player->inputs) return 0;
  // Slots are numbered across all players, input words within one: slot 5 of a player starting at
  // 4 is word 1.
  const int index = slot - player->firstslot;
  if (player->firstslot == 255 || index < 0 || static_cast<std::uint32_t>(index) >= player->inputcount) return 0;
  return player->inputs[index];
}

// ---- Modems ------------------------------------------------------------------

int NETG_countmodems() { return TAPI_enummodems(); }
const char* NETG_getmodemname(int n) { return TAPI_modemname(n); }
std::uint32_t NETG_selectmodem(int n) { return TAPI_selectmodem(n); }
std::uint32_t NETG_callinfo() { return NETG_connectedplayer() ? TAPI_callinfo() : 0; }

// ---- Link information ----------------------------------------------------------

std::uint32_t NETG_averagelatency(int reset) {
  if (!G().ready) return 0;
  LateFilter* late = nullptr;
  {
    ListLock l(&G().players);
    for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
      if (isopen(asplayer(n)) && asplayer(n)->late) {
        late = asplayer(n)->late;
        break;
      }
    if (!late) return 0;
    // Read under the player lock, because a player must leave the list, which needs that lock,
    // before its filter is freed.
    const std::uint32_t mean = SAFE_udiv(LATE_gettotalticks(late), LATE_gettotalpackets(late));
    if (reset) LATE_gettotalbytespackets(late);
    return mean;
  }
}

int NETG_linkbelow(std::uint16_t limit) {
  NetPlayer* p = NETG_connectedplayer();
  if (!p) return 0;
  return static_cast<std::uint16_t>(packetlayer_state(p->conn)) < limit ? 1 : 0;
}

// ---- Handlers ------------------------------------------------------------------

namespace {

void onhello(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  // The hello may still carry the joiner's latency trailer when it arrived
  // before this side's filter was in place: only its first two bytes count.
  if (length < 2 || m[1] > 1) return dropped(NETM_HELLO, length, "bad host flag");
  NetGameSession* s = NETG_findsession(sessiontype(conn));
  // Tells the other side whether this one hosts; NETG_joingame there compares it with its own
  // role.
  const std::uint8_t reply[2] = {NETM_HELLOREPLY, static_cast<std::uint8_t>(s && (s->flags & 1) ? 1 : 0)};
  bool sent = false;
  for (;;) {
    if (CONN_write(conn, reply, 2)) {
      sent = true;
      break;
    }
    if (G().abort.load() || CONN_alive(conn) == 0) break;
    plat::yield();
  }
  // A joiner that could not be answered would only wait for its deadline, so it is dropped now.
  if (!sent) NETG_dropplayer(conn);
}

void onpassword(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length != 17) return dropped(NETM_PASSWORD, length, "");
  if (!hosting()) return dropped(NETM_PASSWORD, length, "");
  std::uint8_t given[16] = {};
  // Stops at the first zero, so bytes after the end of the password do not affect the comparison.
  for (int i = 0; i < 15 && m[1 + i]; i++) given[i] = m[1 + i];
  NetGameSession* s = NETG_findsession(sessiontype(conn));
  bool ok = false;
  if (s) {
    std::uint8_t stored[16] = {};
    std::memcpy(stored, s->password, 15);
    std::uint8_t diff = 0;
    // Goes through all 16 bytes without stopping at the first difference, so the time taken does
    // not tell how much was right.
    for (int i = 0; i < 16; i++) diff = static_cast<std::uint8_t>(diff | (stored[i] ^ given[i]));
    // A session without a password lets everybody in.
    ok = stored[0] == 0 || diff == 0;
    wipe(stored, sizeof stored);
  }
  wipe(given, sizeof given);
  const std::uint8_t verdict[2] = {NETM_VERDICT, static_cast<std::uint8_t>(ok ? 1 : 0)};
  const int sent = CONN_write(conn, verdict, 2);
  // The verdict is sent before the drop, so that the client can learn it was refused.
  if (!ok || !sent) NETG_dropplayer(conn);
}

void onaccept(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length != NETG_ANNOUNCESIZE) return dropped(NETM_ACCEPT, length, "length");
  if (hosting()) return dropped(NETM_ACCEPT, length, "sent to the host");
  const std::uint32_t id = get32(m + 23);
  {
    ListLock l(&G().players);
    NetPlayer* p = findplayer_locked(conn);
    if (!p) return;
    // An accept counts only while an announce is pending, so a second one cannot change the id.
    if (!(p->flags & NETP_ANNOUNCING)) return dropped(NETM_ACCEPT, length, "no announce pending");
    NetPlayer* other = findid_locked(id);
    if (id == 0 || (other && other != p)) return dropped(NETM_ACCEPT, length, "id in use");
    p->flags &= ~NETP_ANNOUNCING;
    p->id = id;
  }
  // Sent with the list unlocked; the host answers it with the player list.
  NETG_sendack();
}

void onflags(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length != 10) return dropped(NETM_FLAGS, length, "length");
  const int op = m[1];
  if (op < 1 || op > 3) return dropped(NETM_FLAGS, length, "operation");
  const std::uint32_t id = get32(m + 2);
  const std::uint32_t value = get32(m + 6);
  ListLock l(&G().players);
  NetPlayer* sender = findplayer_locked(conn);
  if (!sender) return dropped(NETM_FLAGS, length, "no player");
  NetPlayer* target = findid_locked(id);
  // A record that is not listed here, perhaps dropped since, is passed over without a log line.
  if (!target) return;
  // A client may change only its own record.
  if (hosting() && !(sender->flags & NETP_LOCAL) && target != sender)
    return dropped(NETM_FLAGS, length, "another player's record");
  const std::uint32_t changed = applyop(target->flags, value, op);
  if ((changed ^ target->flags) & kKeptBits) dropped(NETM_FLAGS, length, "host or local bit (the rest is applied)");
  // Takes the peer's change for the other bits and puts the old host and local bits back, whatever
  // the operation.
  target->flags = (changed & ~kKeptBits) | (target->flags & kKeptBits);
}

void oninput(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length != 6) return dropped(NETM_INPUT, length, "length");
  ListLock l(&G().players);
  NetPlayer* p = findplayer_locked(conn);
  if (!p) return dropped(NETM_INPUT, length, "no player");
  // The index must lie within both the allocated words and the player's controllers; the announce
  // sets the two together.
  if (!p->inputs || m[1] >= p->inputcount || m[1] >= p->controllers)
    return dropped(NETM_INPUT, length, "controller index");
  // Input for a player that is not live is ignored without a log line.
  if (p->flags & NETP_INPUTLIVE) p->inputs[m[1]] = get32(m + 2);
}

void onspeech(const std::uint8_t* m, std::uint32_t length) {
  // Whole ids after the type byte: 13 bytes hold 3, and up to three odd bytes are ignored.
  const std::uint32_t ids = (length - 1) / 4;
  std::vector<std::int32_t> list;
  for (std::uint32_t i = 0; i < ids; i++) {
    const auto id = static_cast<std::int32_t>(get32(m + 1 + 4 * i));
    list.push_back(id);
    if (id == -1) break;
  }
  // The list must contain its end mark of -1 within the message, so that a reader looking for it
  // stays inside.
  if (list.empty() || list.back() != -1) return dropped(NETM_SPEECH, length, "no end mark");
  SPEECH_receive(m, length);
}

void oncompressed(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length < 5) return dropped(NETM_COMPRESSED, length, "length");
  const std::uint32_t c = get16(m + 1);
  const std::uint32_t u = get16(m + 3);
  // The five bytes of head are the type and two 16-bit lengths; the block must fill the rest of
  // the message exactly.
  if (5 + c != length || c == 0 || c > NETG_BLOCKSIZE) return dropped(NETM_COMPRESSED, length, "compressed length");
  if (u == 0 || u > NETG_BLOCKSIZE) return dropped(NETM_COMPRESSED, length, "uncompressed length");
  std::array<std::uint8_t, NETG_BLOCKSIZE> out{};
  const std::int32_t got =
      LZ_decompress(out.data(), m + 5, 0, NETG_LZWINDOW, 8 * c, static_cast<std::int32_t>(u));
  // The data must unpack to just the announced size, as a shorter result would pass on zero bytes
  // as message.
  if (got != static_cast<std::int32_t>(u)) return dropped(NETM_COMPRESSED, length, "bad data");
  deliverunpacked(conn, out.data(), u, true);
}

}  // namespace

// Routes one message to its handler. The result is 1 even when the message was dropped; handlers
// check length and direction, and log what they refuse.
int NETG_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length) {
  if (!message || length < 1 || !G().ready) return 1;
  const std::uint8_t type = message[0];
  // Fragments may hold a compressed block, but a block may hold neither fragments nor another
  // block, which bounds the unpacking.
  if ((type == NETM_FRAGMENT && (G().infragments || G().inblock)) || (type == NETM_COMPRESSED && G().inblock)) {
    dropped(type, length, "inside a message it was unpacked from");
    return 1;
  }
  // A message of a fixed form: drops it (and says why) unless it fits.
  const auto fits = [&](bool ok, const char* why) {
    if (!ok) dropped(type, length, why);
    return ok;
  };
  switch (type) {
    case NETM_HELLO: onhello(conn, message, length); break;
    case NETM_HELLOREPLY:
      if (fits(length == 2 && message[1] <= 1, "bad host flag")) G().helloreply = message[1];
      break;
    case NETM_ANNOUNCE: NETG_onannounce(conn, message, length); break;
    case NETM_ACCEPT: onaccept(conn, message, length); break;
    case NETM_ACK:
      // The last step of a join: the client has its id and now gets the player list.
      if (fits(length == 1 && hosting(), "not for this side") && NETG_playerbyconn(conn)) NETG_sendplayerlist(conn);
      break;
    case NETM_PLAYERLIST: NETG_onplayerlist(conn, message, length); break;
    case NETM_PASSWORD: onpassword(conn, message, length); break;
    case NETM_VERDICT:
      if (fits(length == 2 && !hosting(), "not for this side")) G().verdict = message[1];
      break;
    case NETM_FLAGS: onflags(conn, message, length); break;
    case NETM_INPUT: oninput(conn, message, length); break;
    case NETM_SOUND: AUD_receiveevent(message, length); break;
    case NETM_SPEECH: onspeech(message, length); break;
    case NETM_SCENE:
      if (fits(length == 5, "length")) ANIM_message13(std::span<const std::uint8_t>(message, length));
      break;
    case NETM_FRAGMENT: NETG_onfragment(conn, message, length); break;
    case NETM_COMPRESSED: oncompressed(conn, message, length); break;
    case NETM_LEAVE:
      if (!fits(length == 2, "length")) break;
      // Reason 2 removes just the player of this link; any other ends the session for this
      // machine.
      if (message[1] == 2)
        NETG_dropplayer(conn);
      else
        NETG_closesessions(0);
      break;
    case 17: break;
    default:
      if (type >= NETM_GAME && netlobbyroutines.dispatch) netlobbyroutines.dispatch(conn, message, length, 0);
      break;
  }
  return 1;
}

// Turns a joiner into a player: checks its announce, gives it an id and with it a seat, sends the
// accept and assigns controller slots. Its record held id 0 until here.
void NETG_onannounce(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length != NETG_ANNOUNCESIZE) return dropped(NETM_ANNOUNCE, length, "length");
  if (!hosting()) return dropped(NETM_ANNOUNCE, length, "sent to a client");
  const int count = m[1];
  // Read as signed: a byte of 255 is -1, no controller used as pointer.
  const int pointer = static_cast<std::int8_t>(m[2]);
  NetPlayer* p;
  std::uint8_t reply[NETG_ANNOUNCESIZE];
  {
    ListLock l(&G().players);
    p = findplayer_locked(conn);
    if (!p) return;
    // A nonzero id marks a player that is already in; a second announce would otherwise take slots
    // again.
    if (p->id != 0) return dropped(NETM_ANNOUNCE, length, "announced already");
    // The seats were taken while this joiner shook hands: it is closed.
    if (joiner(p) && seatsfull_locked()) {
      if (!p->closewhy) p->closewhy = "ANNOUNCED ITSELF WITH EVERY SEAT TAKEN";
      return;
    }
    // Controllers must fit into the slots still free; a larger count is refused, not cut down.
    const int free = CTRL_SLOTS - std::min<int>(slotcount, CTRL_SLOTS);
    if (count > free) return dropped(NETM_ANNOUNCE, length, "controller count");
    if (pointer >= count) return dropped(NETM_ANNOUNCE, length, "pointer controller");
    p->controllers = static_cast<std::uint8_t>(count);
    // The client's flags are taken over without host and local, so a joiner cannot make itself the
    // host.
    p->flags = (get32(m + 27) & ~kKeptBits) | (p->flags & NETP_LOCAL);
    copyname(p->name, sizeof p->name, m + 3, 20);
    std::memcpy(p->info, m + 31, sizeof p->info);
    p->id = newid_locked();
    // The reply is the announce itself with a new type and the new id at offset 23, where onaccept
    // reads it.
    std::memcpy(reply, m, sizeof reply);
    reply[0] = NETM_ACCEPT;
    put32(reply + 23, p->id);
  }
  sendone(p, reply, sizeof reply);
  // CTRL_addremote takes this by pointer and can change it, so the value afterwards is the one
  // stored.
  int first = slotcount;
  CTRL_addremote(p, count, &first, SLOT_PEER);
  p->firstslot = static_cast<std::uint8_t>(std::min(first, 255));
  if (pointer >= 0 && first + pointer < std::min<int>(slotcount, CTRL_SLOTS))
    controllerslots[first + pointer].kind = SLOT_PEERANNOUNCED;
  delete[] p->inputs;
  // All words start at 0, and at least one is allocated even for a player without controllers.
  p->inputs = new std::uint32_t[static_cast<std::size_t>(std::max(count, 1))]();
  p->inputcount = static_cast<std::uint32_t>(count);
}

// Brings the client's list in line with the host's: players are added or updated by id, and those
// missing from the message are dropped.
void NETG_onplayerlist(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length < 4) return dropped(NETM_PLAYERLIST, length, "length");
  if (hosting()) return dropped(NETM_PLAYERLIST, length, "sent to the host");
  const std::uint32_t n = m[1];
  const std::uint32_t total = get16(m + 2);
  if (total != 4 + NETG_LISTENTRY * n || length != total) return dropped(NETM_PLAYERLIST, length, "length");
  if (n < 1 || n > NETG_MAXPLAYERS) return dropped(NETM_PLAYERLIST, length, "player count");
  // Checks every entry before anything is changed, so that a bad list leaves the players as they
  // were.
  for (std::uint32_t i = 0; i < n; i++) {
    const std::uint8_t* e = m + 4 + NETG_LISTENTRY * i;
    if (e[11] > CTRL_SLOTS || get32(e + 13) == 0) return dropped(NETM_PLAYERLIST, length, "entry");
  }
  {
    ListLock l(&G().players);
    // Clears the mark on everyone; entries found below set it again, and the last line drops
    // whoever is left without it.
    for (ListNode* node = LIST_first(&G().players); node; node = LIST_next(node)) asplayer(node)->flags &= ~NETP_SEEN;
  }
  const int type = sessiontype(conn);
  for (std::uint32_t i = 0; i < n; i++) {
    const std::uint8_t* e = m + 4 + NETG_LISTENTRY * i;
    char name[10];
    copyname(name, sizeof name, e, 10);
    // The client's own entry finds its existing record through the id from the accept, so no
    // second one is made.
    NetPlayer* p = NETG_addplayer(type, get32(e + 13), NETP_LISTED, name, e[11]);
    if (!p) continue;
    std::memcpy(p->info, e + 17, sizeof p->info);
    int first = p->firstslot;
    CTRL_addremote(p, e[11], &first, SLOT_OTHERPLAYER);
    // A player that already has a place keeps it when the list is sent again.
    if (p->firstslot == 255) p->firstslot = static_cast<std::uint8_t>(std::min(first, 255));
    // The host lists its own record first: the client marks it as the host.
    if (i == 0 && !(p->flags & NETP_LOCAL)) setbits(p, NETP_SEEN | NETP_HOST, NETP_CLIENT);
    else setbits(p, NETP_SEEN, 0);
  }
  dropwhere([](NetPlayer* p) { return !(p->flags & NETP_SEEN); });
}

// Collects the pieces of a long message in one buffer per player. They are joined in the order
// they arrive, without numbers of their own, so the link has to deliver them in order.
void NETG_onfragment(NetConnection* conn, const std::uint8_t* m, std::uint32_t length) {
  if (length < 4) return dropped(NETM_FRAGMENT, length, "length");
  // Read as signed, so the sender's abort mark of 255 arrives as -1.
  const int n = static_cast<std::int8_t>(m[1]);
  const std::uint32_t k = get16(m + 2);
  if (length != 4 + k || k > NETG_FRAGMENT) return dropped(NETM_FRAGMENT, length, "payload length");
  std::vector<std::uint8_t> whole;
  {
    ListLock l(&G().players);
    NetPlayer* p = findplayer_locked(conn);
    if (!p) return dropped(NETM_FRAGMENT, length, "no player");
    NetReassembly& r = p->fragments;
    if (n == -1) {
      resetfragments(r);
      return;
    }
    if (n < 1) return dropped(NETM_FRAGMENT, length, "fragment count");
    // A different count means that another message has begun; the old pieces are thrown away and
    // this one starts the new message.
    if (r.arrived && n != r.expected) {
      dropped(NETM_FRAGMENT, length, "count changed, partial message thrown away");
      resetfragments(r);
    }
    if (!r.arrived) {
      // Room for the largest case, every piece full; the last one is usually shorter, and used
      // tells the real length.
      r.size = static_cast<std::uint32_t>(n) * NETG_FRAGMENT;
      r.buffer = new std::uint8_t[r.size];
      r.used = 0;
      r.expected = n;
    }
    if (r.used + k > r.size) {
      dropped(NETM_FRAGMENT, length, "longer than its count allows");
      resetfragments(r);
      return;
    }
    std::memcpy(r.buffer + r.used, m + 4, k);
    r.used += k;
    if (++r.arrived < r.expected) return;
    // Copied out and reset before delivery, which then runs without the lock: the handler may
    // send, or drop this very player.
    whole.assign(r.buffer, r.buffer + r.used);
    resetfragments(r);
  }
  deliverunpacked(conn, whole.data(), static_cast<std::uint32_t>(whole.size()), false);
}

void NETG_announce(NetPlayer* player, const char* name) {
  if (!player) return;
  // The handshake is over, so from now on a lost link is posted as a leave.
  setbits(player, 0, NETP_HANDSHAKE);
  NetGameSession* s = NETG_findsession(player->conn->type);
  const int slots = std::min<int>(slotcount, CTRL_SLOTS);
  if (player->flags & NETP_HOST) {
    // A cable or modem host: the record holding the link stands for the
    // peer until its announce comes; this machine gets a record of its own.
    std::uint32_t id;
    {
      ListLock l(&G().players);
      id = newid_locked();
    }
    NetPlayer* me = NETG_addplayer(player->conn->type, id, player->flags | NETP_LOCAL, name, slots);
    if (!me) return;
    me->firstslot = 0;
    CTRL_setremoteconn(me, 0, me->controllers);
    if (s) std::memcpy(me->info, s->info, sizeof me->info);
    return;
  }
  if (s) std::memcpy(player->info, s->info, sizeof player->info);
  player->firstslot = 0;
  // Set before the announce goes out, because onaccept refuses an accept without it.
  setbits(player, NETP_ANNOUNCING, 0);
  std::uint8_t message[NETG_ANNOUNCESIZE] = {NETM_ANNOUNCE, player->controllers};
  const int pointer = PTR_slot();
  // A pointer slot outside this player's controllers is sent as 255, which the host reads as none.
  message[2] = static_cast<std::uint8_t>(pointer >= 0 && pointer < player->controllers ? pointer : -1);
  copyname(reinterpret_cast<char*>(message + 3), 20, reinterpret_cast<const std::uint8_t*>(player->name), 20);
  // Only fills the place of the id; the host writes the real one there in its reply.
  put32(message + 23, NET_ticks());
  put32(message + 27, player->flags);
  std::memcpy(message + 31, player->info, sizeof player->info);
  // Set after the flags were copied into the message, so the local bit is not sent along with
  // them.
  setbits(player, NETP_LOCAL, 0);
  sendone(player, message, sizeof message);
  delete[] player->inputs;
  player->inputs = new std::uint32_t[std::max<std::size_t>(player->controllers, 1)]();
  player->inputcount = player->controllers;
  CTRL_bindnetwork(player);
}

void NETG_sendack() {
  NetPlayer* me = NETG_localplayer();
  // Only a client with a live link acknowledges; a host has nobody to send this to.
  if (!me || (me->flags & NETP_HOST) || !isopen(me)) return;
  const std::uint8_t ack = NETM_ACK;
  writeuntil(me, &ack, 1);
}

// Builds the whole list under the lock, so that it shows one moment, and sends it after the lock
// is let go.
void NETG_sendplayerlist(NetConnection* conn) {
  std::vector<std::uint8_t> message;
  NetPlayer* to;
  {
    ListLock l(&G().players);
    to = findplayer_locked(conn);
    const int n = LIST_count(&G().players);
    if (!to || n == 0) return;
    if (n > NETG_MAXPLAYERS) {
      errorf("NETG_sendplayerlist - %d PLAYERS, AT MOST %d\n", n, NETG_MAXPLAYERS);
      return;
    }
    message.assign(4 + NETG_LISTENTRY * static_cast<std::size_t>(n), 0);
    message[0] = NETM_PLAYERLIST;
    message[1] = static_cast<std::uint8_t>(n);
    put16(&message[2], static_cast<std::uint32_t>(message.size()));
    std::uint8_t* e = message.data() + 4;
    for (ListNode* node = LIST_first(&G().players); node; node = LIST_next(node), e += NETG_LISTENTRY) {
      const NetPlayer* p = asplayer(node);
      copyname(reinterpret_cast<char*>(e), 10, reinterpret_cast<const std::uint8_t*>(p->name), sizeof p->name);
      // An entry holds the name in bytes 0 to 9, then slot and controller count, a zero at 12, the
      // id at 13 and the info from 17.
      e[10] = p->firstslot;
      e[11] = p->controllers;
      put32(e + 13, p->id);
      std::memcpy(e + 17, p->info, sizeof p->info);
    }
  }
  sendone(to, message.data(), static_cast<int>(message.size()));
}

// Every connection is let in at this point; NETG_onserverfound does the refusing.
int NETG_accept(NetConnection*, const NetAddress*) { return 1; }

// Lists a newly found machine as connecting and leaves opening its link to NETG_pollpending on the
// game thread. Returns 0 to refuse it.
int NETG_onserverfound(NetConnection* session, const NetAddress* address, int, int) {
  if (!session || !session->descriptor || !session->descriptor->name || !address) return 0;
  const std::string_view name = session->descriptor->name;
  const int type = name == "IPX"   ? NETG_IPX
                   : name == "TCP" ? NETG_TCP
                   : name == "UDP" ? NETG_UDP
                                   : -1;
  if (type < 0) return 0;
  // The address goes in before the game thread can see the record.
  ListLock l(&G().players);
  int joining = 0;
  for (ListNode* n = LIST_first(&G().players); n; n = LIST_next(n))
    if (joiner(asplayer(n))) joining++;
  // A crowd of connections is refused beyond a few at a time; the
  // transport closes what is refused and says so.
  if (joining >= NETG_MAXJOINING) return 0;
  // With an id of 0 this makes a new record, which holds no seat until its announce.
  NetPlayer* p = NETG_addplayer(type, 0, NETP_CONNECTING, " ", 0);
  if (!p) return 0;
  p->conn->address = *address;
  // Worked out in 64 bits so that long times do not overflow. 5000 ms at 60 ticks a second give
  // 300; a result of 0 is raised to 1 below.
  const std::uint64_t ticks = std::uint64_t{G().joindeadlinems.load()} * NET_tickrate() / 1000;
  p->joindeadline = NET_ticks() + static_cast<std::uint32_t>(std::max<std::uint64_t>(ticks, 1));
  return 1;
}

int NETG_addfoundgame(NetConnection*, const LobGameRecord* record, int, const NetAddress* address) {
  if (!G().ready || !record) return 0;
  auto* f = new FoundGame{};
  f->playerlimit = record->playerlimit;
  if (address) f->address = *address;
  copyname(f->name, sizeof f->name, reinterpret_cast<const std::uint8_t*>(record->name), sizeof record->name);
  // The record is filled in before it is listed, so a reader never sees it half done.
  ListLock l(&G().found);
  LIST_addtail(&G().found, &f->node);
  return 1;
}

std::int32_t NETG_onconnectionlost(NetConnection* conn) {
  if (!G().ready) return 1;
  const bool host = hosting();
  {
    ListLock l(&G().players);
    NetPlayer* p = findplayer_locked(conn);
    // A join under way notices the loss through its own wait and cleans up itself.
    if (p && (p->flags & NETP_HANDSHAKE)) return 1;
    if (host) {
      // A link of a player the host has dropped already: nothing to say.
      if (!p) return 1;
      // A joiner that has not announced itself leaves no game behind: the
      // host closes it quietly (NETG_pollpending logs it) and keeps hosting.
      if (joiner(p)) {
        if (!p->closewhy) p->closewhy = "CLOSED ITS CONNECTION BEFORE JOINING";
        return 1;
      }
    }
  }
  // Goes through the ring, so the messages received before the loss are handled first.
  const std::uint8_t message[2] = {NETM_LEAVE, 1};
  ringwrite(conn, message, 2);
  return 1;
}

// A barrier being waited on is called off first, without using up a try. After that the three
// tries give 400, 400 and 0. A link without a player gets 1.
std::int32_t NETG_retrydelay(NetConnection* conn) {
  NetGlobals& g = G();
  if (!g.ready) return 0;
  ListLock l(&g.players);
  NetPlayer* p = findplayer_locked(conn);
  if (!p) return 1;
  if (g.syncpending.load())
    g.syncpending = false;
  else if (g.syncrunning.load())
    g.syncrunning = false;
  else if (p->retries > 0)
    p->retries--;
  return p->retries ? 400 : 0;
}

// ---- The lobby's pump --------------------------------------------------------------

bool NETG_pumpenabled() { return G().pump.load(); }

namespace {

// On the host: whether a message may come from the player of its link. A
// joiner that has not announced itself may send only the join handshake
// (hello, password, announce); anything else marks it to be closed and
// the message is dropped.
bool mayhandle(NetConnection* conn, const std::uint8_t* message, std::size_t length) {
  // Clients and local messages without a connection pass unchecked; the rule is for joiners on a
  // host.
  if (!conn || !length || !hosting()) return true;
  const std::uint8_t type = message[0];
  if (type == NETM_HELLO || type == NETM_PASSWORD || type == NETM_ANNOUNCE) return true;
  ListLock l(&G().players);
  NetPlayer* p = findplayer_locked(conn);
  if (!p || !joiner(p)) return true;
  // The first reason is kept; reapjoiners logs it and closes the link at its next run.
  if (!p->closewhy) p->closewhy = "SENT A MESSAGE OUTSIDE THE JOIN HANDSHAKE";
  return false;
}

}  // namespace

// Hands out the next message and returns its length, cut to the room given, or -1 when there is
// none. Connection and type are as the sender's link delivered them, so NETG_dispatch still has to
// check the contents.
int NETG_takemessage(NetConnection** conn, std::uint8_t* buffer, std::size_t room) {
  NetGlobals& g = G();
  if (!g.ready || !g.ring) return -1;
  for (;;) {
    if (g.nextstaged >= g.staged.size()) {
      // Wiped before clearing, because clearing a vector leaves the old bytes in its memory.
      wipe(g.staging.data(), g.staging.size());
      g.staging.clear();
      g.staged.clear();
      g.nextstaged = 0;
      // Copy out every record at once: the ring stays locked while a record
      // is held, and the handlers send (which may wait on a transport that is
      // itself writing into the ring).
      while (std::uint8_t* record = RING_read(g.ring)) {
        const std::size_t size = RING_readsize(g.ring);
        // Too short to hold the tag that names the connection, so there is nobody to credit it to.
        if (size < RING_TAGSIZE) continue;
        std::uintptr_t word;
        std::memcpy(&word, record, RING_TAGSIZE);
        const std::size_t length = size - RING_TAGSIZE;
        g.staged.push_back({reinterpret_cast<NetConnection*>(word), static_cast<std::uint32_t>(g.staging.size()),
                            static_cast<std::uint32_t>(length)});
        g.staging.insert(g.staging.end(), record + RING_TAGSIZE, record + size);
        // Removes the password from the ring's memory as soon as it has been copied.
        if (length && record[RING_TAGSIZE] == NETM_PASSWORD) wipe(record + RING_TAGSIZE, length);
      }
      if (g.staged.empty()) return -1;
    }
    const Staged& s = g.staged[g.nextstaged++];
    if (!mayhandle(s.conn, g.staging.data() + s.offset, s.length)) {
      wipe(g.staging.data() + s.offset, s.length);
      continue;
    }
    const std::size_t n = std::min<std::size_t>(s.length, room);
    if (n) std::memcpy(buffer, g.staging.data() + s.offset, n);
    // Wipes the staged copy; the one in the caller's buffer is the caller's to clear.
    if (n && buffer[0] == NETM_PASSWORD) wipe(g.staging.data() + s.offset, s.length);
    if (conn) *conn = s.conn;
    return static_cast<int>(n);
  }
}

void NETG_notemessage(std::uint8_t type) {
  NetGlobals& g = G();
  // Only the first message of the awaited type counts, as the wait is disarmed with it.
  if (type != 255 && type == g.awaited.load()) {
    g.replied = true;
    g.awaited = 255;
  }
}

std::uint8_t NETG_awaitedtype() { return G().awaited.load(); }
void NETG_await(std::uint8_t type) {
  // Cleared before the type is set; the other way round, a reply arriving in between would be
  // lost.
  G().replied = false;
  G().awaited = type;
}
bool NETG_replyarrived() { return G().replied.load(); }

// Returns the routine set before, as the two hook setters below do, so that a caller can put it
// back.
NetFrameRoutine NETG_setframeroutine(NetFrameRoutine routine) { return G().frame.exchange(routine); }
NetBroadcastHook NETG_setbroadcasthook(NetBroadcastHook hook) { return G().broadcasthook.exchange(hook); }
NetSendHook NETG_setsendhook(NetSendHook hook) { return G().sendhook.exchange(hook); }

// The layers below the network game reach it through their table
// (core/netlink.h), filled when this module starts.
namespace {
// Exists to run the assignment before main starts. The order between source files is not fixed, so
// start-up code elsewhere must not count on the table being filled.
[[maybe_unused]] const bool netgame_linkfilled = [] {
  netlinkroutines = {NETG_localplayer, NETG_playerflags, NETG_ishost,    NETG_broadcast,
                     NETG_setflags,    NETG_countplayers, NETG_enumcontrol, NETG_pushflags,
                     NETG_popflags,    NETG_sendinput,    NETG_getinput};
  return true;
}();
}  // namespace
