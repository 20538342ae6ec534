/*
 * Runs game sessions over a datagram transport: one machine hosts a table of players, others find,
 * join and query it, and player links carry stream data through the same endpoint. The
 * net_protocol slots start each action; datagrams come in through NET_receive or a link's devread,
 * and NET_dispatch changes the State that waiting calls look at. A State lives from sessionopen to
 * sessionclose, and its lock guards the host table, the pending request and the countdowns.
 * Handlers release their hold on it before they send or call a game routine. NET_keepalive, a
 * timer callback while a session is open, ages players on a host and the host on a client.
 */
#include "net/session.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/crc.h"
#include "core/debug.h"
#include "core/tick.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "platform/clock.h"

// The session is stored in the link before the stream opens, because the device routines reach the
// transport through link->session. The session must therefore outlive the link.
int NET_openconnection(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags,
                       NetConnection* session) {
  if (!link || !session || !session->provider || !session->provider->openstream) return 0;
  CONN_setlinkword(link, 0);
  link->session = session;
  return session->provider->openstream(session, link, maxpayload, windowflags);
}

namespace {

// Offsets inside the payloads.
constexpr std::uint32_t kAddressAt = 4;    // the host's address (add, rsp, dec, get, ply, bad, bye)
// 16 bytes, so the descriptor follows at 24 + 16 = 40.
constexpr std::uint32_t kPasswordAt = 24;  // add
constexpr std::uint32_t kAddDescriptorAt = 40;
constexpr std::uint32_t kResultAt = 24;    // rsp
constexpr std::uint32_t kSlotAt = 28;      // rsp
constexpr std::uint32_t kDecIdAt = 24;
// The record is split here: its 32-byte name lies at 40-71 and its other 20 bytes at 72-91.
constexpr std::uint32_t kDecNameAt = 40;
constexpr std::uint32_t kDecMaskAt = 108;
constexpr std::uint32_t kGetIndexAt = 24;
// Follows the request id (4 bytes), the address (20) and the player index (4).
constexpr std::uint32_t kPlyDescriptorAt = 28;
constexpr std::uint32_t kNameSize = 48;
constexpr std::uint32_t kText1Size = 52;
constexpr std::uint32_t kText2Size = 20;
constexpr std::uint32_t kFreeSpace = 266;
// The most data a datagram of the transports carries.
constexpr std::uint32_t kMaxData = 288;

// One admitted player other than the host. The first 20 descriptor bytes are the address that
// slotof searches by; alive counts down in NET_keepalive; index is the slot's place in the table
// and its bit in HostTable::mask.
struct HostSlot {
  bool used = false;
  std::uint8_t descriptor[NET_DESCRIPTORSIZE] = {};
  std::uint32_t alive = 0;
  std::uint32_t index = 0;
};

// Owned by State::host. The slots are sized once in sessionhost and not resized after, so a
// HostSlot pointer holds as long as the table does.
struct HostTable {
  // While set, joins and searches get no reply and players do not age, but the table is kept and
  // queries are still answered. sessionadvertise clears it.
  bool stopped = false;
  char name[kNameSize] = {};
  bool haspassword = false;
  std::uint8_t password[16] = {};
  NetFoundPlayer found = nullptr;
  std::uint32_t mask = 0;
  LobGameRecord record{};
  std::vector<HostSlot> slots;  // player limit - 1
  ~HostTable() {
    // The password leaves memory with the table.
    volatile std::uint8_t* p = password;
    for (std::size_t i = 0; i < sizeof password; i++) p[i] = 0;
  }
};

// The kind of answer being waited for. An answer of another kind is ignored, even with the right
// request id.
enum class Want { none, add, dec, enumerate, list };

// There is one per State, and each new request overwrites it, so calls that wait for an answer
// must not overlap on one session.
struct Pending {
  Want want = Want::none;
  std::uint32_t id = 0;
  bool answered = false;
  std::int32_t result = 0;
  std::uint32_t slot = 0;
  NetAddress address{};
  LobGameRecord record{};
  std::uint32_t mask = 0;
  NetEnumRoutine enumroutine = nullptr;
  NetListRoutine listroutine = nullptr;
  bool stopped = false;  // a callback asked to stop
};

struct State {
  std::recursive_mutex lock;
  HostTable* host = nullptr;
  Pending pending;
  // Raised before use, so the first request has id 1. Id 0 marks a "dec" that answers a search
  // instead of a numbered request.
  std::uint32_t counter = 0;
  std::int32_t keepalive = 0;  // period countdown
  std::int32_t hostalive = 0;  // client: nonzero while admitted
  // Open player links. While there are any, a client does not age its host, and sessionclose waits
  // for them to go. Atomic because it is read without the lock.
  std::atomic<int> links{0};
  NetBroadcastRoutine broadcast = nullptr;
  // A search is running in the transport, which sessionclose has to end.
  bool finding = false;
};

// The layer pointer is untyped, so it is cast only when the connection uses this protocol. It
// gives null before sessionopen and after sessionclose.
State* stateof(NetConnection* c) {
  return c && c->provider == &net_protocol ? static_cast<State*>(c->sessionpart.layer) : nullptr;
}

const NetTransportOps* transportof(NetConnection* c) {
  return c && c->descriptor ? &c->descriptor->transport : nullptr;
}

// The open session connections of this layer, visited by the keep-alive.
std::mutex& sessionslock() {
  // Kept for the whole run, so a timer callback late in the exit still finds a valid mutex.
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<NetConnection*>& sessions() {
  static auto* v = new std::vector<NetConnection*>;
  return *v;
}

// The player links of all session connections.
struct LinkEntry {
  // Ties a peer to its link, so that NET_receive can leave that peer's datagrams to the link. peer
  // is copied from the link when the device opens.
  NetConnection* link;
  NetConnection* session;
  NetAddress peer;
  NetDataReady ready;
};
std::recursive_mutex& linkslock() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}
std::vector<LinkEntry>& links() {
  static auto* v = new std::vector<LinkEntry>;
  return *v;
}

// The transport's own comparison decides when it has one; otherwise all address bytes count.
int same(NetConnection* c, const NetAddress* a, const NetAddress* b) {
  const NetTransportOps* t = transportof(c);
  if (t && t->sameaddress) return t->sameaddress(c->sessionpart.transport, a, b);
  return std::memcmp(a->bytes, b->bytes, sizeof a->bytes) == 0;
}

// Gives 0 without an endpoint, as after sessionclose has dropped it. Callers here run it without
// holding State::lock themselves.
int send(NetConnection* c, const NetAddress* to, std::uint32_t code, const std::uint8_t* data, std::uint32_t length) {
  const NetTransportOps* t = transportof(c);
  if (!t || !t->send || !c->sessionpart.transport) return 0;
  return t->send(c->sessionpart.transport, to, code, data, length);
}

// Zeroes the whole field first, so no old memory goes out on the wire and the text always ends in
// 0. A 52-byte field keeps at most 51 characters.
void puttext(std::uint8_t* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text) std::memcpy(field, text, strnlen(text, size - 1));
}

void copytext(char* out, std::size_t size, const char* text) {
  std::memset(out, 0, size);
  if (text) std::memcpy(out, text, strnlen(text, size - 1));
}

// The 92-byte descriptor of this machine's player.
void owndescriptor(NetConnection* c, std::uint8_t out[NET_DESCRIPTORSIZE]) {
  std::memcpy(out, c->sessionpart.ownaddress.bytes, 20);
  puttext(out + 20, kText1Size, c->sessionpart.text1);
  puttext(out + 20 + kText1Size, kText2Size, c->sessionpart.text2);
}

// A received descriptor, its texts terminated within their fields.
void takedescriptor(std::uint8_t out[NET_DESCRIPTORSIZE], const std::uint8_t* in) {
  std::memcpy(out, in, NET_DESCRIPTORSIZE);
  // Bytes 71 and 91 are the last of the two text fields. A peer may send them without an ending
  // zero, and a reader would then run on past the field.
  out[20 + kText1Size - 1] = 0;
  out[NET_DESCRIPTORSIZE - 1] = 0;
}

// Goes through all 16 bytes whatever it finds, so the time taken does not depend on where the
// first difference is.
bool samepassword(const std::uint8_t a[16], const std::uint8_t b[16]) {
  std::uint8_t diff = 0;
  for (int i = 0; i < 16; i++) diff = static_cast<std::uint8_t>(diff | (a[i] ^ b[i]));
  return diff == 0;
}

int usedslots(const HostTable* h) {
  int n = 0;
  for (const HostSlot& s : h->slots) n += s.used ? 1 : 0;
  return n;
}

// Call with the lock held. used and the mask bit must change together, since clients list players
// by the mask. The descriptor keeps its old content, which is why slotof also tests used.
void freeslot(HostTable* h, HostSlot& s) {
  s.used = false;
  s.alive = 0;
  h->mask &= ~(1u << s.index);
}

// Call with the lock held. Gives null when no used slot has this address.
HostSlot* slotof(NetConnection* c, HostTable* h, const NetAddress* address) {
  for (HostSlot& s : h->slots) {
    NetAddress a;
    std::memcpy(a.bytes, s.descriptor, 20);
    if (s.used && same(c, &a, address)) return &s;
  }
  return nullptr;
}

// The host test is needed because sessionhost sets hostalive as well: a host is in a game but not
// admitted to one.
bool admitted(const State* st) { return !st->host && st->hostalive > 0; }

// Puts the bytes together low byte first on any machine: 78 56 34 12 becomes 0x12345678. The last
// 8 bytes of the id stay a plain byte string.
void idfields(const NetId* id, std::uint32_t* first, std::uint16_t* second, std::uint16_t* third) {
  const std::uint8_t* b = id->bytes;
  *first = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
  *second = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
  *third = static_cast<std::uint16_t>(b[6] | (b[7] << 8));
}

// The "dec" payload of a host.
void builddec(NetConnection* c, State* st, std::uint32_t id, std::uint8_t out[NET_DECSIZE]) {
  std::memset(out, 0, NET_DECSIZE);
  putbigendian(out, id, 4);
  std::memcpy(out + kAddressAt, c->sessionpart.hostaddress.bytes, 20);
  std::uint32_t first;
  std::uint16_t second, third;
  idfields(&c->sessionpart.sessionid, &first, &second, &third);
  // The three number fields go out high byte first, so id bytes 78 56 34 12 travel as 12 34 56 78;
  // the other 8 bytes are copied unchanged.
  putbigendian(out + kDecIdAt, first, 4);
  putbigendian(out + kDecIdAt + 4, second, 2);
  putbigendian(out + kDecIdAt + 6, third, 2);
  std::memcpy(out + kDecIdAt + 8, c->sessionpart.sessionid.bytes + 8, 8);
  std::uint8_t record[NET_GAMERECORDSIZE];
  NET_putrecord(st->host->record, record);
  std::memcpy(out + kDecNameAt, record, 32);
  // The last 20 bytes of the 52-byte record, right after the name at 40 + 32 = 72.
  std::memcpy(out + 72, record + 32, 20);
  putbigendian(out + kDecMaskAt, st->host->mask, 4);
}

// Joins the two parts of the record that builddec split. The data must hold a full "dec", which
// NET_dispatch has checked by its length.
void readdec(const std::uint8_t* data, LobGameRecord* record, std::uint32_t* mask) {
  std::uint8_t wire[NET_GAMERECORDSIZE];
  std::memcpy(wire, data + kDecNameAt, 32);
  std::memcpy(wire + 32, data + 72, 20);
  NET_getrecord(wire, record);
  *mask = getbigendian(data + kDecMaskAt, 4);
}

// Sends a request to the host and waits for its answer; whether it was
// answered. The payload's first four bytes receive the request id.
bool request(NetConnection* c, State* st, Want want, std::uint32_t code, std::uint8_t* payload,
             std::uint32_t length) {
  // Call without the lock: the answer comes through NET_dispatch, which needs it.
  NetAddress host;
  {
    std::lock_guard g(st->lock);
    const std::uint32_t id = ++st->counter;
    putbigendian(payload, id, 4);
    // Set up before the first send, so that even an immediate answer finds its request.
    st->pending.want = want;
    st->pending.id = id;
    st->pending.answered = false;
    st->pending.result = 0;
    st->pending.stopped = false;
    host = c->sessionpart.hostaddress;
  }
  // Two seconds for the whole exchange, resends included.
  const std::uint32_t deadline = NET_ticks() + 2 * NET_tickrate();
  bool taken = false;
  for (;;) {
    if (send(c, &host, code, payload, length)) taken = true;
    {
      std::lock_guard g(st->lock);
      if (st->pending.answered) break;
    }
    if (NET_passed(deadline)) break;
    // Until the transport has taken one packet, it is tried again after a tick; after that the
    // resend interval applies. Resends carry the same id, so the answer to any copy will do.
    const std::uint32_t wait = taken ? CONN_resendticks() : 1;
    const std::uint32_t until = NET_ticks() + wait;
    while (!NET_passed(until) && !NET_passed(deadline)) {
      {
        std::lock_guard g(st->lock);
        if (st->pending.answered) break;
      }
      if (NET_waitround()) break;
    }
    std::lock_guard g(st->lock);
    if (st->pending.answered || NET_passed(deadline)) break;
  }
  std::lock_guard g(st->lock);
  const bool answered = st->pending.answered;
  // Closes the request, so a late answer is ignored. The other fields stay for the caller to read.
  st->pending.want = Want::none;
  return answered;
}

bool anylink(NetConnection* c) {
  State* st = stateof(c);
  return st && st->links.load() > 0;
}

void keepaliverunning(bool on) {
  if (on) addtimercallback(NET_keepalive);
  else removetimercallback(NET_keepalive);
}

}  // namespace

// The handlers read fixed offsets without checks of their own, so each code must give at least the
// size its handler reads. A result of 0 lets any length pass.
std::uint32_t NET_minpayload(std::uint32_t code) {
  switch (code) {
    case NET_ADD: return NET_ADDSIZE;
    case NET_RSP: return NET_RSPSIZE;
    case NET_REQ:
    case NET_DEC: return NET_DECSIZE;
    case NET_GET:
    case NET_BAD: return NET_GETSIZE;
    case NET_PLY: return NET_PLYSIZE;
    case NET_BYE: return NET_BYESIZE;
    default: return 0;
  }
}

// The name takes 42 characters and its ending zero, within the 48 bytes. Host and searcher build
// it from the same session id, so it must come out the same on both machines.
void NET_sessionname(const NetId* id, char out[48]) {
  std::memset(out, 0, 48);
  std::uint32_t first;
  std::uint16_t second, third;
  idfields(id, &first, &second, &third);
  const std::uint8_t* b = id->bytes + 8;
  std::snprintf(out, 48, "KWGAME.%08x.%04x%04x.%02x%02x%02x%02x.%02x%02x%02x%02x", first, second, third, b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7]);
}

// Packs 32 + 4 + 2 + 2 + 4 + 4 + 4 = 52 bytes, numbers high byte first, without any padding the
// struct may have. NET_getrecord must mirror each change.
void NET_putrecord(const LobGameRecord& r, std::uint8_t out[NET_GAMERECORDSIZE]) {
  std::memcpy(out, r.name, 32);
  std::memcpy(out + 32, r.bytes, 4);
  putbigendian(out + 36, r.word36, 2);
  putbigendian(out + 38, r.word38, 2);
  putbigendian(out + 40, r.word40, 4);
  putbigendian(out + 44, r.word44, 4);
  putbigendian(out + 48, r.playerlimit, 4);
}

void NET_getrecord(const std::uint8_t in[NET_GAMERECORDSIZE], LobGameRecord* r) {
  std::memcpy(r->name, in, 32);
  // A received name may fill all 32 bytes without an ending zero.
  r->name[31] = 0;
  std::memcpy(r->bytes, in + 32, 4);
  r->word36 = static_cast<std::uint16_t>(getbigendian(in + 36, 2));
  r->word38 = static_cast<std::uint16_t>(getbigendian(in + 38, 2));
  r->word40 = getbigendian(in + 40, 4);
  r->word44 = getbigendian(in + 44, 4);
  r->playerlimit = getbigendian(in + 48, 4);
}

// ---- Provider slots --------------------------------------------------------

namespace {

// Returns the largest packet size as its success value and 0 on failure. A failed listener undoes
// the steps before it: the State is freed and the transport stopped.
std::uint32_t sessionopen(NetConnection* c, const NetId* sessionid, const NetId*, std::uint16_t port,
                          const char* text1, const char* text2) {
  const NetTransportOps* t = transportof(c);
  if (!t || !t->start || !t->openlistener) return 0;
  if (!t->start()) return 0;
  auto* st = new State;
  // Set before the listener opens, since NET_receive may run from then on and needs the State.
  c->sessionpart.layer = st;
  void* endpoint = t->openlistener(port, NET_receive, reinterpret_cast<std::uintptr_t>(c));
  if (!endpoint) {
    c->sessionpart.layer = nullptr;
    delete st;
    if (t->stop) t->stop();
    return 0;
  }
  c->sessionpart.transport = endpoint;
  if (t->localaddress) t->localaddress(endpoint, &c->sessionpart.ownaddress);
  if (sessionid) c->sessionpart.sessionid = *sessionid;
  copytext(c->sessionpart.text1, sizeof c->sessionpart.text1, text1);
  copytext(c->sessionpart.text2, sizeof c->sessionpart.text2, text2);
  c->sessionpart.open = 1;
  {
    std::lock_guard g(sessionslock());
    sessions().push_back(c);
    // The first session starts the keep-alive timer; sessionclose stops it with the last one.
    if (sessions().size() == 1) keepaliverunning(true);
  }
  return NET_MAXPACKET;
}

int sessionleave(NetConnection* c);

// The order matters: say goodbye while the endpoint exists, wait for the links that use it, leave
// the keep-alive list, close the endpoint and free the State last.
int sessionclose(NetConnection* c) {
  State* st = stateof(c);
  if (!st) return 0;
  {
    bool ingame;
    {
      std::lock_guard g(st->lock);
      ingame = st->host || st->hostalive > 0;
    }
    if (ingame) sessionleave(c);
  }
  c->sessionpart.open = 0;
  // The player links of this connection must be gone before the
  // endpoint they read from.
  for (int i = 0; st->links.load() > 0 && i < 5000; i++) NET_waitround();
  {
    std::lock_guard g(sessionslock());
    auto& v = sessions();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    if (v.empty()) keepaliverunning(false);
  }
  const NetTransportOps* t = transportof(c);
  if (st->finding && t->endfind) t->endfind(c->sessionpart.transport);
  if (c->sessionpart.transport && t->closelistener) t->closelistener(c->sessionpart.transport);
  c->sessionpart.transport = nullptr;
  if (t->stop) t->stop();
  {
    std::lock_guard g(st->lock);
    delete st->host;
    st->host = nullptr;
  }
  c->sessionpart.layer = nullptr;
  delete st;
  return 1;
}

// Runs for the given ticks or until the routine asks to stop. Each matching "dec" is passed on by
// ondec, which keeps no list, so a host that answers twice is reported twice. The result tells
// whether a search could start, not whether a game was found.
int sessionenum(NetConnection* c, NetEnumRoutine routine, std::uint32_t ticks, std::uint32_t) {
  State* st = stateof(c);
  const NetTransportOps* t = transportof(c);
  if (!st || !t) return 0;
  char name[kNameSize];
  NET_sessionname(&c->sessionpart.sessionid, name);
  {
    std::lock_guard g(st->lock);
    st->pending = Pending{};
    st->pending.want = Want::enumerate;
    st->pending.enumroutine = routine;
  }
  const std::uint32_t deadline = NET_ticks() + ticks;
  bool started = false;
  while (!NET_passed(deadline)) {
    // A transport that cannot start the search yet is asked again every tick.
    if (!started && t->find && t->find(c->sessionpart.transport, name)) {
      started = true;
      st->finding = true;
    }
    {
      std::lock_guard g(st->lock);
      if (st->pending.stopped) break;
    }
    if (NET_waitticks(1)) break;
  }
  if (t->endfind) t->endfind(c->sessionpart.transport);
  st->finding = false;
  std::lock_guard g(st->lock);
  // Removes the routine, so a "dec" that comes later finds no search to report to.
  st->pending = Pending{};
  return started ? 1 : 0;
}

// Returns 1 when admitted and 0 without an answer; otherwise the host's refusal from onadd: -1
// wrong password, -2 full, -3 turned down by the game. Joining the current host again gives 1 at
// once; any other game is left first.
int sessionjoin(NetConnection* c, const NetAddress* host, const char* password) {
  State* st = stateof(c);
  if (!st || !host) return 0;
  {
    bool leave = false;
    {
      std::lock_guard g(st->lock);
      if (admitted(st)) {
        if (same(c, host, &c->sessionpart.hostaddress)) return 1;
        leave = true;
      }
      if (st->host) leave = true;
    }
    if (leave) sessionleave(c);
  }
  std::uint8_t payload[NET_ADDSIZE] = {};
  std::memcpy(payload + kAddressAt, host->bytes, 20);
  // At most 16 bytes count, and a password of 16 has no ending zero.
  if (password) std::memcpy(payload + kPasswordAt, password, strnlen(password, 16));
  owndescriptor(c, payload + kAddDescriptorAt);
  {
    std::lock_guard g(st->lock);
    // Must precede the request, because answers() accepts a reply only from this address.
    c->sessionpart.hostaddress = *host;
  }
  if (!request(c, st, Want::add, NET_ADD, payload, sizeof payload)) return 0;
  std::lock_guard g(st->lock);
  return st->pending.result;
}

// The address rules of getgame and listplayers: with an address only
// while not admitted (it becomes the host's address), without one only
// while admitted.
bool choosehost(NetConnection* c, State* st, const NetAddress* address) {
  std::lock_guard g(st->lock);
  if (address) {
    if (admitted(st)) return false;
    c->sessionpart.hostaddress = *address;
    return true;
  }
  return admitted(st);
}

// The request carries just its id; the record comes back in the "dec" that ondec stores in the
// pending request. A null record merely tests whether the host answers.
int sessiongetgame(NetConnection* c, const NetAddress* address, LobGameRecord* record) {
  State* st = stateof(c);
  if (!st || !choosehost(c, st, address)) return 0;
  std::uint8_t payload[NET_REQSIZE] = {};
  if (!request(c, st, Want::dec, NET_REQ, payload, sizeof payload)) return 0;
  std::lock_guard g(st->lock);
  if (record) *record = st->pending.record;
  return 1;
}

// Leaves any present game, then builds a table and advertises it. The table works on a copy of the
// record, so later changes need sessionupdate.
int sessionhost(NetConnection* c, LobGameRecord* record, const char* password, NetFoundPlayer found) {
  State* st = stateof(c);
  const NetTransportOps* t = transportof(c);
  if (!st || !record) return 0;
  // A limit of 0 stands for the maximum.
  std::uint32_t limit = record->playerlimit ? record->playerlimit : NET_MAXPLAYERS;
  if (limit > NET_MAXPLAYERS) {
    errorf("NET_host - A GAME MAY HAVE AT MOST %u PLAYERS.\n", NET_MAXPLAYERS);
    return 0;
  }
  bool leave;
  {
    std::lock_guard g(st->lock);
    leave = st->host || st->hostalive > 0;
  }
  if (leave) sessionleave(c);
  auto* h = new HostTable;
  h->record = *record;
  h->record.playerlimit = limit;
  // The host takes no slot: a limit of 8 gives 7 slots with indexes 0-6, whose players have the
  // numbers 1-7. Number 0 is the host.
  h->slots.resize(limit > 0 ? limit - 1 : 0);
  for (std::uint32_t i = 0; i < h->slots.size(); i++) h->slots[i].index = i;
  h->found = found;
  if (password && *password) {
    h->haspassword = true;
    std::memcpy(h->password, password, strnlen(password, 16));
  }
  NET_sessionname(&c->sessionpart.sessionid, h->name);
  {
    std::lock_guard g(st->lock);
    // In place before advertising, because searches and joins may arrive as soon as the name is
    // known.
    st->host = h;
    st->hostalive = NET_ALIVERELOAD;
    st->keepalive = NET_KEEPALIVEPERIOD;
    c->sessionpart.hostaddress = c->sessionpart.ownaddress;
  }
  // Without advertising there is no game: the table is taken out of the State and freed again.
  if (!t || !t->advertise || !t->advertise(c->sessionpart.transport, h->name)) {
    std::lock_guard g(st->lock);
    st->host = nullptr;
    st->hostalive = 0;
    st->keepalive = 0;
    delete h;
    return 0;
  }
  return 1;
}

// Sends nothing: clients see the new record in the next "dec" they ask for.
int sessionupdate(NetConnection* c, const LobGameRecord* record) {
  State* st = stateof(c);
  if (!st || !record) return 0;
  std::lock_guard g(st->lock);
  if (!st->host) return 0;
  const std::uint32_t limit = st->host->record.playerlimit;
  st->host->record = *record;
  st->host->record.playerlimit = limit;  // the slot table was sized for it
  return 1;
}

int sessionstophost(NetConnection* c, int release) {
  State* st = stateof(c);
  const NetTransportOps* t = transportof(c);
  if (!st) return 0;
  bool end = false;
  {
    std::lock_guard g(st->lock);
    if (!st->host) return 0;
    // Only the first stop ends the advertising; repeated calls pass over it.
    if (!st->host->stopped) {
      end = true;
      st->host->name[0] = 0;
      st->host->stopped = true;
    }
  }
  if (end && t->endadvertise) t->endadvertise(c->sessionpart.transport);
  if (release) {
    std::lock_guard g(st->lock);
    delete st->host;
    st->host = nullptr;
  }
  return 1;
}

// Resumes a game stopped by sessionstophost; returns 0 for one that is still advertised. The name
// is built anew because stopping emptied it.
int sessionadvertise(NetConnection* c) {
  State* st = stateof(c);
  const NetTransportOps* t = transportof(c);
  if (!st) return 0;
  char name[kNameSize];
  {
    std::lock_guard g(st->lock);
    if (!st->host || !st->host->stopped) return 0;
    st->host->stopped = false;
    NET_sessionname(&c->sessionpart.sessionid, st->host->name);
    std::memcpy(name, st->host->name, sizeof name);
  }
  if (!t->advertise || !t->advertise(c->sessionpart.transport, name)) return 0;
  std::lock_guard g(st->lock);
  if (!st->host) return 0;
  // The next NET_keepalive run counts this down to 0 and so sends a keep-alive to each player at
  // once. The full countdowns give the players time to answer it.
  st->keepalive = 1;
  for (HostSlot& s : st->host->slots) s.alive = NET_ALIVERELOAD;
  return 1;
}

// Works for both roles: a host says goodbye to each player and frees its table, a client says
// goodbye to its host. Returns 0 when in no game.
int sessionleave(NetConnection* c) {
  State* st = stateof(c);
  const NetTransportOps* t = transportof(c);
  if (!st) return 0;
  HostTable* h = nullptr;
  bool client = false;
  NetAddress host;
  std::uint8_t bye[NET_BYESIZE] = {};
  {
    std::lock_guard g(st->lock);
    if (!st->host && st->hostalive <= 0) return 0;
    h = st->host;
    // Taken out under the lock, so handlers on other threads no longer see the table, which is
    // then walked and freed without the lock.
    st->host = nullptr;
    client = !h;
    host = c->sessionpart.hostaddress;
    putbigendian(bye, st->counter, 4);
    st->hostalive = 0;
    st->keepalive = 0;
  }
  std::memcpy(bye + kAddressAt, host.bytes, 20);
  if (h) {
    if (!h->stopped && t->endadvertise) t->endadvertise(c->sessionpart.transport);
    for (HostSlot& s : h->slots) {
      if (!s.used) continue;
      NetAddress a;
      std::memcpy(a.bytes, s.descriptor, 20);
      send(c, &a, NET_BYE, bye, sizeof bye);
      freeslot(h, s);
    }
    delete h;
  } else if (client) {
    send(c, &host, NET_BYE, bye, sizeof bye);
  }
  return 1;
}

// A host gets back the number of players passed to the routine, a client 1 once the listing is
// done. The routine stops the listing by returning 0.
int sessionlist(NetConnection* c, const NetAddress* address, NetListRoutine routine) {
  State* st = stateof(c);
  if (!st) return 0;
  {
    std::unique_lock g(st->lock);
    if (st->host && (!address || same(c, address, &c->sessionpart.ownaddress))) {
      // The host lists its own game from its table.
      std::vector<std::pair<std::array<std::uint8_t, NET_DESCRIPTORSIZE>, int>> list;
      std::array<std::uint8_t, NET_DESCRIPTORSIZE> own;
      owndescriptor(c, own.data());
      list.push_back({own, 0});
      for (const HostSlot& s : st->host->slots) {
        if (!s.used) continue;
        std::array<std::uint8_t, NET_DESCRIPTORSIZE> d;
        std::memcpy(d.data(), s.descriptor, d.size());
        list.push_back({d, static_cast<int>(s.index) + 1});
      }
      // The routine gets copies without the lock, so it may take long or call back into the
      // session while the table changes.
      g.unlock();
      int passed = 0;
      for (std::size_t i = 0; i < list.size(); i++) {
        passed++;
        if (routine && !routine(c, list[i].first.data(), list[i].second, i == 0 ? 1 : 0)) break;
      }
      return passed;
    }
  }
  if (!choosehost(c, st, address)) return 0;
  // A client first asks for the game to learn which slots are used, then asks for the players one
  // by one.
  std::uint8_t req[NET_REQSIZE] = {};
  if (!request(c, st, Want::dec, NET_REQ, req, sizeof req)) return 0;
  std::uint32_t mask;
  {
    std::lock_guard g(st->lock);
    mask = st->pending.mask;
  }
  NetAddress host = c->sessionpart.hostaddress;
  // Index -1 is the host itself, the others are mask bits. A mask of 5 (binary 101) asks for -1, 0
  // and 2.
  for (int index = -1; index <= 30; index++) {
    if (index >= 0 && !(mask & (1u << index))) continue;
    std::uint8_t get[NET_GETSIZE] = {};
    std::memcpy(get + kAddressAt, host.bytes, 20);
    putbigendian(get + kGetIndexAt, static_cast<std::uint32_t>(index), 4);
    {
      std::lock_guard g(st->lock);
      // onply calls the routine as the answer arrives, so it must be in place before the request
      // goes out.
      st->pending.listroutine = routine;
    }
    // A "bad" also counts as an answer, so a player who left since the mask was read is passed
    // over and the listing goes on.
    if (!request(c, st, Want::list, NET_GET, get, sizeof get)) return 0;
    std::lock_guard g(st->lock);
    if (st->pending.stopped) break;
  }
  return 1;
}

int sessionopenstream(NetConnection* session, NetConnection* link, std::uint32_t maxpayload,
                      std::uint32_t windowflags) {
  const auto rate = static_cast<std::uint16_t>(NET_tickrate());
  // UDP links (type 8) keep every interval at the tick rate.
  if (session->descriptor && session->descriptor->linktype == 8)
    return PKT_openlink(link, &net_streamdevice, 8, rate, rate, rate, maxpayload, windowflags);
  // Whole-number division: a tick rate of 60 gives 2, 4 and 4.
  return PKT_openlink(link, &net_streamdevice, 0, rate / 30, rate / 15, rate / 15, maxpayload, windowflags);
}

int sessionslot15(NetConnection*) { return 0; }
int sessionslot17(NetConnection*, std::uintptr_t) { return 1; }

int sessionbroadcast(NetConnection* c, const std::uint8_t* data, std::uint32_t length) {
  return send(c, nullptr, NET_BRD, data, length);
}

}  // namespace

// Only a host may call it. The slot is freed first, then the player is told with an "out", on
// which its side drops the game. Returns 1 only if the address held a slot.
int NET_killplayer(NetConnection* c, const NetAddress* address) {
  State* st = stateof(c);
  bool found = false;
  if (st && address) {
    std::lock_guard g(st->lock);
    if (!st->host) {
      errorf("NET_killplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.\n");
      return 0;
    }
    if (HostSlot* s = slotof(c, st->host, address)) {
      freeslot(st->host, *s);
      found = true;
    }
  } else if (!st) {
    errorf("NET_killplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.\n");
    return 0;
  }
  if (found) send(c, address, NET_OUT, nullptr, 0);
  return found ? 1 : 0;
}

void NET_setbroadcastroutine(NetConnection* c, NetBroadcastRoutine routine) {
  if (State* st = stateof(c)) {
    std::lock_guard g(st->lock);
    st->broadcast = routine;
  }
}

// Bit i stands for the player with number i + 1; the host has no bit. Gives 0 on a client.
std::uint32_t NET_slotmask(NetConnection* c) {
  State* st = stateof(c);
  if (!st) return 0;
  std::lock_guard g(st->lock);
  return st->host ? st->host->mask : 0;
}

std::int32_t NET_hostalive(NetConnection* c) {
  State* st = stateof(c);
  if (!st) return 0;
  std::lock_guard g(st->lock);
  return st->hostalive;
}

int NET_linkcount(NetConnection* c) {
  State* st = stateof(c);
  return st ? st->links.load() : 0;
}

// ---- The dispatcher --------------------------------------------------------

namespace {

// Makes a code printable for messages: its low three bytes become characters, so 0x616464 reads
// "add". Control characters turn into '?'.
const char* codename(std::uint32_t code, char out[5]) {
  out[0] = static_cast<char>((code >> 16) & 0x7F);
  out[1] = static_cast<char>((code >> 8) & 0x7F);
  out[2] = static_cast<char>(code & 0x7F);
  for (int i = 0; i < 3; i++)
    if (out[i] < 0x20) out[i] = '?';
  out[3] = 0;
  return out;
}

// Answers a join with 1 and the slot, -2 when the table is full, -1 for a wrong password or -3
// when the game's routine declines. Fullness is tested before the password. A stopped or missing
// game gives no answer, so the other side runs into its time limit.
void onadd(NetConnection* c, State* st, const NetAddress* sender, const std::uint8_t* data) {
  std::uint8_t rsp[NET_RSPSIZE] = {};
  // The request id goes back unchanged, for the sender to match the answer.
  std::memcpy(rsp, data, 4);
  std::int32_t result;
  std::uint32_t slotindex = 0;
  NetFoundPlayer found = nullptr;
  HostSlot* taken = nullptr;
  {
    std::lock_guard g(st->lock);
    HostTable* h = st->host;
    if (!h || h->stopped) return;
    // A repeated join, as when the first answer was lost, gets the same slot again. It takes no
    // second slot and does not call the game's routine again.
    if (HostSlot* s = slotof(c, h, sender)) {
      s->alive = NET_ALIVERELOAD;
      result = 1;
      slotindex = s->index;
    } else if (usedslots(h) >= static_cast<int>(h->slots.size())) {
      result = -2;
    } else {
      std::uint8_t given[16] = {};
      std::memcpy(given, data + kPasswordAt, 16);
      const std::uint8_t none[16] = {};
      const bool ok = samepassword(h->haspassword ? h->password : none, given);
      // Clears the received copy; volatile keeps these writes from being optimized away.
      volatile std::uint8_t* p = given;
      for (int i = 0; i < 16; i++) p[i] = 0;
      if (!ok) {
        result = -1;
      } else {
        for (HostSlot& s : h->slots)
          if (!s.used) {
            taken = &s;
            break;
          }
        if (!taken) return;
        takedescriptor(taken->descriptor, data + kAddDescriptorAt);
        // The player's address as this host sees it.
        std::memcpy(taken->descriptor, sender->bytes, 20);
        taken->used = true;
        taken->alive = NET_ALIVERELOAD;
        h->mask |= 1u << taken->index;
        slotindex = taken->index;
        found = h->found;
        result = 1;
      }
    }
  }
  // Called without the lock, with the slot already taken, so a join resent meanwhile finds the
  // slot and other joins cannot take it.
  if (taken && found && !found(c, sender, static_cast<int>(slotindex) + 1, 0)) {
    std::lock_guard g(st->lock);
    if (st->host) freeslot(st->host, *taken);
    result = -3;
  }
  // Sent only on admission: the client then uses this address as its host's.
  if (result == 1) std::memcpy(rsp + kAddressAt, c->sessionpart.ownaddress.bytes, 20);
  putbigendian(rsp + kResultAt, static_cast<std::uint32_t>(result), 4);
  putbigendian(rsp + kSlotAt, slotindex, 4);
  send(c, sender, NET_RSP, rsp, sizeof rsp);
}

// Call with the lock held. An answer counts once: a second copy fails because answered is set, a
// late one because the id or the kind no longer fits. The sender must also be the host that was
// asked.
bool answers(NetConnection* c, State* st, const NetAddress* sender, const std::uint8_t* data, Want want) {
  return st->pending.want == want && !st->pending.answered && getbigendian(data, 4) == st->pending.id &&
         same(c, sender, &c->sessionpart.hostaddress);
}

// Serves two callers: a "dec" with the pending id completes a request, one with id 0 reports a
// game to a running search. For the search, any sender will do.
void ondec(NetConnection* c, State* st, const NetAddress* sender, const std::uint8_t* data) {
  NetEnumRoutine routine = nullptr;
  LobGameRecord record{};
  std::uint32_t mask = 0;
  {
    std::lock_guard g(st->lock);
    const std::uint32_t id = getbigendian(data, 4);
    const bool enumerating = st->pending.want == Want::enumerate && id == 0 && !st->pending.stopped;
    if (!answers(c, st, sender, data, Want::dec) && !enumerating) return;
    if (admitted(st) && same(c, sender, &c->sessionpart.hostaddress)) st->keepalive = NET_KEEPALIVEPERIOD;
    readdec(data, &record, &mask);
    st->pending.record = record;
    st->pending.mask = mask;
    if (enumerating) routine = st->pending.enumroutine;
    else st->pending.answered = true;
  }
  if (routine) {
    // Counts the host and the set mask bits; m &= m - 1 clears the lowest one. Mask 5 gives 3
    // players.
    int players = 1;
    for (std::uint32_t m = mask; m; m &= m - 1) players++;
    if (!routine(c, &record, players, sender)) {
      std::lock_guard g(st->lock);
      st->pending.stopped = true;
    }
  }
}

void onget(NetConnection* c, State* st, const NetAddress* sender, const std::uint8_t* data) {
  std::uint8_t ply[NET_PLYSIZE] = {};
  // The reply begins with the request itself, so id, address and index come back as sent.
  std::memcpy(ply, data, NET_GETSIZE);
  bool found = false;
  {
    std::lock_guard g(st->lock);
    if (!st->host) return;
    // Read as signed, so 0xFFFFFFFF becomes -1, the host. Other indexes come from the network and
    // are checked against the table before use.
    const auto index = static_cast<std::int32_t>(getbigendian(data + kGetIndexAt, 4));
    if (index == -1) {
      owndescriptor(c, ply + kPlyDescriptorAt);
      found = true;
    } else if (index >= 0 && index < static_cast<std::int32_t>(st->host->slots.size()) &&
               st->host->slots[static_cast<std::size_t>(index)].used) {
      std::memcpy(ply + kPlyDescriptorAt, st->host->slots[static_cast<std::size_t>(index)].descriptor,
                  NET_DESCRIPTORSIZE);
      found = true;
    }
  }
  if (found) send(c, sender, NET_PLY, ply, sizeof ply);
  else send(c, sender, NET_BAD, ply, NET_GETSIZE);
}

// Takes both "ply" and "bad". Either completes the request, but only a "ply" calls the list
// routine.
void onply(NetConnection* c, State* st, const NetAddress* sender, const std::uint8_t* data, bool ply) {
  NetListRoutine routine = nullptr;
  std::int32_t index = 0;
  std::uint8_t descriptor[NET_DESCRIPTORSIZE];
  {
    std::lock_guard g(st->lock);
    if (same(c, sender, &c->sessionpart.hostaddress) && admitted(st)) st->keepalive = NET_KEEPALIVEPERIOD;
    if (!answers(c, st, sender, data, Want::list)) return;
    st->pending.answered = true;
    if (ply) {
      routine = st->pending.listroutine;
      index = static_cast<std::int32_t>(getbigendian(data + kGetIndexAt, 4));
      takedescriptor(descriptor, data + kPlyDescriptorAt);
    }
  }
  // The wire index runs from -1, the player number from 0: the host's -1 becomes 0 and slot 2
  // becomes 3.
  if (routine && !routine(c, descriptor, index + 1, index == -1 ? 1 : 0)) {
    std::lock_guard g(st->lock);
    st->pending.stopped = true;
  }
}

}  // namespace

int NET_dispatch(NetConnection* c, const NetAddress* sender, std::uint32_t code, const std::uint8_t* data,
                 std::uint32_t length, int* out) {
  State* st = stateof(c);
  if (!st || !sender) return 0;
  // Makes a code that needs a payload fail the length test below instead of reading through null.
  if (!data) length = 0;
  const std::uint32_t need = NET_minpayload(code);
  if (length < need) {
    char name[5];
    errorf("NET_receive - SHORT \"%s\" MESSAGE (%u OF %u BYTES) DROPPED.\n", codename(code, name), length, need);
    return 0;
  }
  // The result is 1 only for stream data, which stays in the caller's buffer for it to use.
  // Everything else is dealt with here.
  switch (code) {
    case NET_ADD: onadd(c, st, sender, data); return 0;
    case NET_RSP: {
      std::lock_guard g(st->lock);
      if (!answers(c, st, sender, data, Want::add)) return 0;
      st->pending.answered = true;
      st->pending.result = static_cast<std::int32_t>(getbigendian(data + kResultAt, 4));
      st->pending.slot = getbigendian(data + kSlotAt, 4);
      if (st->pending.result == 1) {
        // From now on the host is known by the address it gave itself, which later messages are
        // compared with.
        std::memcpy(c->sessionpart.hostaddress.bytes, data + kAddressAt, 20);
        st->hostalive = NET_ALIVERELOAD;
        st->keepalive = NET_KEEPALIVEPERIOD;
      }
      return 0;
    }
    case NET_REQ: {
      std::uint8_t dec[NET_DECSIZE];
      {
        std::lock_guard g(st->lock);
        // Unlike a search, a direct query is answered even while the game is stopped.
        if (!st->host) return 0;
        builddec(c, st, getbigendian(data, 4), dec);
      }
      send(c, sender, NET_DEC, dec, sizeof dec);
      return 0;
    }
    case NET_SRV: {
      std::uint8_t dec[NET_DECSIZE];
      {
        std::lock_guard g(st->lock);
        if (!st->host || st->host->stopped || !st->host->name[0]) return 0;
        char asked[33] = {};
        // Only the first 32 of the name's 42 characters take part, so session ids that differ just
        // in their last bytes match here.
        if (length) std::memcpy(asked, data, std::min<std::uint32_t>(length, 32));
        if (std::strncmp(asked, st->host->name, 32) != 0) return 0;
        // Id 0 tells the searcher that this belongs to no numbered request.
        builddec(c, st, 0, dec);
      }
      send(c, sender, NET_DEC, dec, sizeof dec);
      return 0;
    }
    case NET_DEC: ondec(c, st, sender, data); return 0;
    case NET_GET: onget(c, st, sender, data); return 0;
    case NET_PLY: onply(c, st, sender, data, true); return 0;
    case NET_BAD: onply(c, st, sender, data, false); return 0;
    case NET_OLA: {
      bool answer = false;
      {
        std::lock_guard g(st->lock);
        if (st->host) {
          if (HostSlot* s = slotof(c, st->host, sender)) s->alive = NET_ALIVERELOAD;
        } else if (admitted(st) && same(c, sender, &c->sessionpart.hostaddress)) {
          st->hostalive = NET_ALIVERELOAD;
          // The client answers and the host does not, so one keep-alive makes one round trip and
          // not an endless exchange. The answer renews the player's countdown on the host.
          answer = true;
        }
      }
      if (answer) send(c, sender, NET_OLA, nullptr, 0);
      return 0;
    }
    case NET_DAT: {
      std::lock_guard g(st->lock);
      if (st->host) {
        // Stream data proves the player is there just as a keep-alive does.
        if (HostSlot* s = slotof(c, st->host, sender)) s->alive = NET_ALIVERELOAD;
      } else if (admitted(st) && same(c, sender, &c->sessionpart.hostaddress)) {
        st->keepalive = NET_KEEPALIVEPERIOD;
      }
      return 1;
    }
    case NET_OUT:
    case NET_BYE: {
      std::lock_guard g(st->lock);
      if (st->host) {
        // On a host the message frees the sender's slot; on a client it ends the admission, if it
        // comes from the host.
        if (HostSlot* s = slotof(c, st->host, sender)) freeslot(st->host, *s);
      } else if (same(c, sender, &c->sessionpart.hostaddress)) {
        st->hostalive = 0;
        st->keepalive = 0;
      }
      return 0;
    }
    case NET_OPN:
      // Silence means consent: only a routine that declines causes a "no". Without a routine
      // nothing is sent.
      if (c->accept && !c->accept(c, sender)) send(c, sender, NET_NO, nullptr, 0);
      return 0;
    case NET_NO:
      // Tells devread that the peer refused, and it marks the link dead.
      if (out) *out = 0;
      return 0;
    case NET_BRD: {
      NetBroadcastRoutine routine;
      {
        std::lock_guard g(st->lock);
        routine = st->broadcast;
      }
      if (routine) routine(c, sender, data, length);
      return 0;
    }
    default: return 0;
  }
}

// ---- Receive routine and keep-alive ----------------------------------------

void NET_receive(std::uintptr_t user, const NetAddress* sender, const std::uint8_t*, std::uint32_t) {
  // Leaves datagrams from the peer of an open link to that link's ready routine, since devread
  // must get the stream data. All others are read and dispatched here.
  auto* c = reinterpret_cast<NetConnection*>(user);
  const NetTransportOps* t = transportof(c);
  if (!c || !sender || !t || !t->receive) return;
  {
    std::lock_guard g(linkslock());
    for (const LinkEntry& e : links())
      if (e.session == c && same(c, &e.peer, sender)) {
        // The lock stays held during the call, so devclose on another thread waits until the
        // routine is done with the link.
        if (e.ready) e.ready(e.link);
        return;
      }
  }
  std::uint8_t buffer[kMaxData];
  for (;;) {
    NetAddress from;
    std::uint32_t code = 0;
    const std::int32_t n = t->receive(c->sessionpart.transport, sender, &from, &code, buffer, sizeof buffer);
    // Only a negative count means that nothing is left; 0 is a message without payload, such as a
    // keep-alive.
    if (n < 0) break;
    int out = 1;
    NET_dispatch(c, &from, code, buffer, static_cast<std::uint32_t>(n), &out);
  }
  // With no link to read it, stream data would stay in the transport, so it is thrown away.
  if (!anylink(c) && t->discard) t->discard(c->sessionpart.transport, nullptr, NET_DAT);
}

void NET_keepalive() {
  std::vector<NetConnection*> list;
  {
    std::lock_guard g(sessionslock());
    // Works on a copy, so that the list lock is not held while a State's lock is taken and
    // messages are sent.
    list = sessions();
  }
  for (NetConnection* c : list) {
    State* st = stateof(c);
    if (!st || (c->provider && c->provider->reserved)) continue;
    std::vector<NetAddress> ola;
    {
      std::lock_guard g(st->lock);
      if (!st->host) {
        // Only a client without links ages its host here. At 0 it is no longer admitted, and
        // sessiongetgame and sessionlist then need an address.
        if (st->hostalive > 0 && st->links.load() == 0) {
          if (--st->hostalive == 0) st->keepalive = 0;
        }
        continue;
      }
      HostTable* h = st->host;
      // Players of a stopped game do not age, nor does the period run while no slot is used.
      if (h->stopped || !h->mask) continue;
      bool sending = false;
      // A period of n makes every (n - 1)th run a sending one, because the count is reloaded when
      // it reaches 1.
      if (--st->keepalive <= 1) {
        st->keepalive = NET_KEEPALIVEPERIOD;
        sending = true;
      }
      for (HostSlot& s : h->slots) {
        if (!s.used) continue;
        // Tested before the decrement, so a silent player is dropped on run NET_ALIVERELOAD + 1
        // after its last message.
        if (s.alive == 0) {
          freeslot(h, s);
          continue;
        }
        s.alive--;
        if (sending) {
          NetAddress a;
          std::memcpy(a.bytes, s.descriptor, 20);
          ola.push_back(a);
        }
      }
    }
    for (const NetAddress& a : ola) send(c, &a, NET_OLA, nullptr, 0);
  }
}

// ---- The virtual stream device ---------------------------------------------

namespace {

NetConnection* sessionof(NetConnection* link) { return link ? link->session : nullptr; }

// Starts the link word at -1. Negative means that no data has come from the peer yet and counts
// the writes, 1 means that data has come, and 0 is closed.
int devopen(NetConnection* link, NetDataReady ready) {
  NetConnection* s = sessionof(link);
  State* st = stateof(s);
  const NetTransportOps* t = transportof(s);
  if (!st || !s->sessionpart.transport || !t) {
    CONN_setlinkword(link, 0);
    return 0;
  }
  // Removes data left from an earlier link with the same peer, which the new link would otherwise
  // read as its own.
  if (t->discard) t->discard(s->sessionpart.transport, &link->address, NET_DAT);
  {
    std::lock_guard g(linkslock());
    links().push_back({link, s, link->address, ready});
  }
  st->links++;
  CONN_setlinkword(link, -1);
  return 1;
}

// The count falls only if the link was still listed, so a second close does not lower it twice.
void devclose(NetConnection* link) {
  NetConnection* s = sessionof(link);
  bool had = false;
  {
    std::lock_guard g(linkslock());
    auto& v = links();
    auto it = std::find_if(v.begin(), v.end(), [&](const LinkEntry& e) { return e.link == link; });
    if (it != v.end()) {
      v.erase(it);
      had = true;
    }
  }
  if (State* st = stateof(s); st && had) st->links--;
  const NetTransportOps* t = transportof(s);
  if (t && t->discard && s->sessionpart.transport) t->discard(s->sessionpart.transport, &link->address, NET_DAT);
  CONN_setlinkword(link, 0);
}

// A link still waiting for its peer counts as open, since its word is negative. Closing the
// session turns all its links off through open.
int devstatus(NetConnection* link) {
  if (!link) return 0;
  NetConnection* s = sessionof(link);
  return CONN_linkword(link) != 0 && s && s->sessionpart.open ? 1 : 0;
}

// All or nothing: a fixed figure while the transport can send, else 0. A transport without such a
// test counts as ready.
std::uint32_t devfreespace(NetConnection* link) {
  NetConnection* s = sessionof(link);
  const NetTransportOps* t = transportof(s);
  if (!t || !s->sessionpart.transport) return 0;
  return !t->cansend || t->cansend(s->sessionpart.transport) ? kFreeSpace : 0;
}

// Gives 1 as a sign, not a byte count. The question goes to the whole endpoint, so the waiting
// datagram may belong to another sender.
std::uint32_t devreadable(NetConnection* link) {
  NetConnection* s = sessionof(link);
  const NetTransportOps* t = transportof(s);
  if (!t || !t->waiting || !s->sessionpart.transport) return 0;
  return t->waiting(s->sessionpart.transport) ? 1 : 0;
}

// Reads this peer's datagrams until one holds stream data. Control messages found on the way are
// dispatched and passed over, so they still work while the link does the reading.
std::int32_t devread(NetConnection* link, std::uint8_t* buffer, std::uint32_t maximum) {
  NetConnection* s = sessionof(link);
  const NetTransportOps* t = transportof(s);
  if (!t || !t->receive || !s->sessionpart.transport || !buffer) return 0;
  for (;;) {
    NetAddress from;
    std::uint32_t code = 0;
    const std::int32_t n = t->receive(s->sessionpart.transport, &link->address, &from, &code, buffer, maximum);
    if (n < 0) return 0;
    int out = 1;
    const int dat = NET_dispatch(s, &from, code, buffer, static_cast<std::uint32_t>(n), &out);
    if (!out) CONN_setalive(link, 0);
    if (dat) {
      // The first data shows that the peer has its side open, which ends the counting in devwrite.
      if (CONN_linkword(link) < 0) CONN_setlinkword(link, 1);
      return n;
    }
  }
}

std::int32_t devwrite(NetConnection* link, const std::uint8_t* data, std::uint32_t length) {
  NetConnection* s = sessionof(link);
  if (!s) return 0;
  const std::intptr_t word = CONN_linkword(link);
  std::uint32_t code = NET_DAT;
  if (word < 0) {
    // Until the peer answers, the word goes from -1 to -5 over four writes sent as data. The fifth
    // sends an "opn", and if the transport takes it the count starts again at -1.
    if (word > -5) {
      CONN_setlinkword(link, word - 1);
    } else {
      if (send(s, &link->address, NET_OPN, nullptr, 0)) CONN_setlinkword(link, -1);
      code = NET_OPN;
    }
  }
  // A datagram goes whole or not at all, so the result is the full length or 0.
  return send(s, &link->address, code, data, length) ? static_cast<std::int32_t>(length) : 0;
}

}  // namespace

const NetProtocolOps net_protocol = {0,
                                     0,
                                     sessionopen,
                                     sessionclose,
                                     sessionenum,
                                     sessionjoin,
                                     sessiongetgame,
                                     sessionhost,
                                     sessionupdate,
                                     sessionstophost,
                                     sessionadvertise,
                                     sessionleave,
                                     sessionlist,
                                     NET_killplayer,
                                     sessionopenstream,
                                     sessionslot15,
                                     NET_dispatch,
                                     sessionslot17,
                                     sessionbroadcast,
                                     nullptr,
                                     nullptr};

const NetDeviceOps net_streamdevice = {devopen,  devclose, devstatus, devfreespace, devreadable, devread,
                                       devwrite, kFreeSpace, 176,      1};
