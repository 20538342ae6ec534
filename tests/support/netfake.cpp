/*
 * Replaces the network below the game's message layer, so a test can read what was sent and feed
 * in replies without a real wire. The provider table opens connections whose stream layer stores
 * each accepted packet in a Link, and deliver pushes packets the other way. On top of that,
 * pretendgame sets up a game with a local player, hooks the layer's sends into a record and can
 * add a peer that answers from a frame routine. The state is file-wide, so one game exists at a
 * time, and endgame removes the hooks and puts the earlier frame routine back.
 */
#include "tests/support/netfake.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontend/lobby.h"
#include "net/ipx.h"
#include "net/netgame.h"

namespace netfake {
namespace {

// Holds each Link through a unique_ptr so that the raw pointers in all() and in a connection's
// state stay valid when the vector grows. Closed links stay here until install or uninstall.
std::vector<std::unique_ptr<Link>>& owned() {
  static std::vector<std::unique_ptr<Link>> v;
  return v;
}
std::vector<Link*>& all() {
  static std::vector<Link*> v;
  return v;
}
bool failopen = false;
NetFoundPlayer found = nullptr;
NetConnection* session = nullptr;
int stophosts = 0;
int advertises = 0;

// The pretended game.
bool pretending = false;
NetPlayer* peerplayer = nullptr;
int answered = 0;
NetFrameRoutine oldframe = nullptr;
std::vector<Sent>& record() {
  static std::vector<Sent> v;
  return v;
}

void notesend(int kind, const NetPlayer*, const std::uint8_t* message, int length) {
  record().push_back(Sent{kind, 0, Bytes(message, message + length)});
}

// A null message is recorded, as an empty packet, only when its length is 0; a negative length, or
// null with a positive length, leaves no record.
void notebroadcast(const std::uint8_t* message, int length, std::uint32_t mask) {
  if (length < 0 || (!message && length > 0)) return;
  record().push_back(Sent{BROADCAST, mask, message ? Bytes(message, message + length) : Bytes{}});
}

// A flag change (message 9) as the peer sends it.
Bytes flagchange(int op, std::uint32_t id, std::uint32_t value) {
  // Both values go out low byte first, ten bytes in total: op 2, id 1, value 0x0102 gives 9, 2, 1,
  // 0, 0, 0, 2, 1, 0, 0.
  Bytes m{9, static_cast<std::uint8_t>(op)};
  for (std::uint32_t v : {id, value})
    for (int i = 0; i < 4; i++) m.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return m;
}

// A frame while the pretended game waits: the peer reaches the barrier the
// local player waits at (a client's record is the host's to clear), then
// the lobby's pump takes what arrived.
void peerframe(int) {
  NetPlayer* me = NETG_localplayer();
  if (me && peerplayer && (me->flags & NETP_SYNCED)) {
    // A waiting client gets a change to its own id, a waiting host one to the peer's id, and the
    // latter only while the peer's flag is clear. The client branch has no such check: a flag
    // still set on the next frame is answered and counted again, so the poll comes after the
    // delivery.
    if (!(me->flags & NETP_HOST)) {
      answered++;
      deliver(peerplayer->conn, flagchange(2, me->id, ~NETP_SYNCED));
    } else if (!(peerplayer->flags & NETP_SYNCED)) {
      answered++;
      deliver(peerplayer->conn, flagchange(1, peerplayer->id, NETP_SYNCED));
    }
  }
  LOBBY_pollmessages();
}

int streamopen(NetConnection* c, const NetDeviceOps*, std::uint32_t, std::uint32_t) {
  // The request is used up by the first open that meets it, which fails before a Link exists, so
  // links() shows no trace of it.
  if (failopen) {
    failopen = false;
    return 0;
  }
  owned().push_back(std::make_unique<Link>());
  Link* l = owned().back().get();
  all().push_back(l);
  l->conn = c;
  l->open = true;
  c->state = l;
  CONN_setalive(c, 1);
  CONN_enteropen(c);
  return 1;
}

int streamsend(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  auto* l = static_cast<Link*>(c->state);
  if (!l || CONN_alive(c) == 0) return 0;
  // With refuse 2 and refuseafter 1, the first write is kept, the next two fail and the fourth is
  // kept. The threshold looks at packets now held, so takesent, which empties the list, starts
  // that count again.
  if (l->refuse > 0 && static_cast<int>(l->sent.size()) >= l->refuseafter) {
    l->refuse--;
    return 0;
  }
  // The length word can carry other bits, hence the mask. On a filtered link a 12-byte write is
  // stored as 8 bytes; one shorter than 4 is stored whole.
  std::uint32_t n = lengthword & CONN_LENGTHMASK;
  if (CONN_filtercount(c) && n >= 4) n -= 4;  // the latency trailer
  l->sent.emplace_back(data, data + n);
  return 1;
}

int streamclose(NetConnection* c) {
  // The Link outlives the close with its packets, while clearing the connection's state makes
  // later sends return 0.
  if (auto* l = static_cast<Link*>(c->state)) l->open = false;
  CONN_leaveopen(c);
  CONN_leaveclosing(c);
  CONN_setalive(c, 0);
  c->state = nullptr;
  return 1;
}

const PacketLayer stream = {3, streamopen, streamsend, nullptr, streamclose};

std::uint32_t provideropen(NetConnection* c, const NetId*, const NetId*, std::uint16_t, const char*, const char*) {
  c->sessionpart.open = 1;
  session = c;
  return 1024;
}
int providerclose(NetConnection* c) {
  c->sessionpart.open = 0;
  if (session == c) session = nullptr;
  found = nullptr;
  return 1;
}
int providerjoin(NetConnection*, const NetAddress*, const char*) { return 1; }
int providerhost(NetConnection*, LobGameRecord*, const char*, NetFoundPlayer f) {
  found = f;
  return 1;
}
int providerstophost(NetConnection*, int) {
  stophosts++;
  return 1;
}
int provideradvertise(NetConnection*) {
  advertises++;
  return 1;
}
int providerleave(NetConnection*) { return 1; }
int provideropenstream(NetConnection* s, NetConnection* link, std::uint32_t max, std::uint32_t flags) {
  link->type = NETG_IPX;
  link->session = s;
  return CONN_deviceopen(link, &stream, nullptr, max, flags);
}

const NetProtocolOps protocol = {0,
                                 1,
                                 provideropen,
                                 providerclose,
                                 nullptr,
                                 providerjoin,
                                 nullptr,
                                 providerhost,
                                 nullptr,
                                 providerstophost,
                                 provideradvertise,
                                 providerleave,
                                 nullptr,
                                 nullptr,
                                 provideropenstream,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
NetProvider descriptor = {"IPX/SPX", {{0x11, 0x22}}, {}};

}  // namespace

// Frees the old Links, so no connection may still be open on one: its state pointer would dangle.
void install() {
  owned().clear();
  all().clear();
  failopen = false;
  found = nullptr;
  session = nullptr;
  stophosts = advertises = 0;
  IPX_useprovider(&protocol, &descriptor);
}

void uninstall() {
  IPX_useprovider(nullptr, nullptr);
  owned().clear();
  all().clear();
}

const std::vector<Link*>& links() { return all(); }

// Closed links are found too, so takesent still works after a close.
Link* linkof(const NetConnection* conn) {
  // The newest link of that record (a record may be opened again).
  for (auto it = all().rbegin(); it != all().rend(); ++it)
    if ((*it)->conn == conn) return *it;
  return nullptr;
}

void failnextopen(bool fail) { failopen = fail; }

int openlink(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  return CONN_deviceopen(link, &stream, nullptr, maxpayload, windowflags);
}

std::vector<Bytes> takesent(const NetConnection* conn) {
  Link* l = linkof(conn);
  if (!l) return {};
  std::vector<Bytes> r;
  r.swap(l->sent);
  return r;
}

// Works on a copy, adding the four bytes that streamsend strips in the other direction.
int deliver(NetConnection* conn, const Bytes& message) {
  Bytes b = message;
  if (CONN_filtercount(conn)) b.insert(b.end(), {255, 0, 0, 0});
  return CONN_deliver(conn, b.data(), static_cast<std::uint32_t>(b.size()));
}

NetFoundPlayer foundroutine() { return found; }
NetConnection* sessionconn() { return session; }

// Only the low byte of n is used, so addresses differ for 0 to 255 and 256 repeats 0.
NetAddress address(int n) {
  NetAddress a{};
  a.bytes[0] = 0xA0;
  a.bytes[1] = static_cast<std::uint8_t>(n);
  return a;
}

int stophostcalls() { return stophosts; }
int advertisecalls() { return advertises; }

NetPlayer* pretendgame(std::uint32_t flags, bool withpeer) {
  if (pretending) endgame();
  install();
  NETG_init();
  static const NetId app{};
  NetSettings settings{&app, nullptr, nullptr, nullptr, NETG_loopback, {}};
  if (!NETG_openipx(&settings, flags & NETP_HOST)) return nullptr;
  NetPlayer* p = NETG_addplayer(NETG_IPX, 1, NETP_LOCAL, "ME", 0);
  if (!p) return nullptr;
  p->flags = flags | NETP_LOCAL;
  pretending = true;
  answered = 0;
  record().clear();
  NETG_setsendhook(notesend);
  NETG_setbroadcasthook(notebroadcast);
  if (withpeer) {
    NetPlayer* q = NETG_addplayer(NETG_IPX, 2, 0, "PEER", 0);
    if (!q) return nullptr;
    q->flags = (flags & NETP_HOST) ? NETP_CLIENT : NETP_HOST;
    if (!openlink(q->conn, NETG_LINKPAYLOAD, NETG_LINKWINDOW)) return nullptr;
    // Set only once the link is open, because endgame takes a non-null peer as the sign that the
    // frame routine was replaced.
    peerplayer = q;
    oldframe = NETG_setframeroutine(peerframe);
  }
  return p;
}

void endgame() {
  if (pretending) {
    NETG_setsendhook(nullptr);
    NETG_setbroadcasthook(nullptr);
    if (peerplayer) NETG_setframeroutine(oldframe);
  }
  pretending = false;
  peerplayer = nullptr;
  oldframe = nullptr;
  record().clear();
  // Shut down before uninstall, so that connections closed on the way still find their Links.
  NETG_shutdown();
  uninstall();
}

NetPlayer* peer() { return peerplayer; }
int barriers() { return answered; }

std::vector<Sent> takesends() {
  std::vector<Sent> r;
  r.swap(record());
  return r;
}

std::vector<Sent> broadcasts() {
  std::vector<Sent> r;
  for (const Sent& s : record())
    if (s.kind == BROADCAST) r.push_back(s);
  return r;
}

void clearbroadcasts() { std::erase_if(record(), [](const Sent& s) { return s.kind == BROADCAST; }); }

}  // namespace netfake
