/*
 * Carries packets between callers and stream protocols through a per-connection filter chain, and
 * opens session connections by trying the registered providers in turn. A send walks from the
 * oldest filter to the newest and ends in CONN_sendfinal; received data walks the other way and
 * ends in the connection's receive routine. CONN_deviceopen and CONN_close bracket a stream link
 * and keep the shared poll timer running while a polling protocol is in use. The queues, the poll
 * count, the filter chains and the registry each have their own lock, and filters and providers
 * are called with the filter and registry locks released.
 */
#include "net/conn.h"

#include <array>
#include <cstring>
#include <mutex>

#include "core/debug.h"
#include "core/systask.h"
#include "core/tick.h"
#include "core/winmain.h"
#include "net/netwait.h"

// The context is borrowed: removing the filter does not free it, and a walk already under way may
// still use it afterwards, because the walk holds a copy of this entry.
struct NetFilter {
  NetFilterSend send;
  NetFilterReceive receive;
  void* context;
};

// Index 0 is the newest filter, next to the wire.
struct NetFilterChain {
  int count = 0;
  NetFilter filters[CONN_MAXFILTERS] = {};
};

// A packet's walk: the chain as it stood when the packet set out, so that
// a filter added meanwhile on another thread changes nothing under it.
struct NetChain {
  int count;
  // A send counts down from count - 1 and a receive counts up from 0; stepping past the end leaves
  // the chain.
  int index;
  NetFilter filters[CONN_MAXFILTERS];
};

namespace {

// The open and closing queues share one lock, so that a move between them
// is seen whole.
QueueHead openqueue;
QueueHead closingqueue;
// Session connections are linked through the same qlink as stream links, so one record cannot be
// in this queue and in the open or closing queue at once.
QueueHead registeredqueue;
std::once_flag queuesmade;

// Makes the queues on first use, from whichever thread comes first. The open queue has to be made
// before the closing queue, which borrows its lock.
void makequeues() {
  std::call_once(queuesmade, [] {
    QUEUE_init(&openqueue, nullptr, 0);
    QUEUE_initshared(&closingqueue, nullptr, 0, &openqueue);
    QUEUE_init(&registeredqueue, nullptr, 0);
  });
}

int isnode(QueueNode* n, std::uintptr_t wanted) { return n == reinterpret_cast<QueueNode*>(wanted) ? 1 : 0; }

// Goes by the address of the link alone, so the connection's own fields are not read.
bool contains(QueueHead* q, NetConnection* c) {
  return QUEUE_find(q, isnode, reinterpret_cast<std::uintptr_t>(&c->qlink)) != nullptr;
}

// Connections whose protocol polls, and the poll routine on the secondary
// timer while there is one.
std::mutex pollcountlock;
int pollcount = 0;

// The first polling connection starts the timer callback and the last one, in countout, stops it.
// The lock covers the timer call as well as the count, so a start and a stop on two threads cannot
// cross.
void countin() {
  std::lock_guard g(pollcountlock);
  if (pollcount++ == 0) addtimercallback(CONN_pollall);
}

void countout() {
  std::lock_guard g(pollcountlock);
  if (pollcount > 0 && --pollcount == 0) removetimercallback(CONN_pollall);
}

// Guards the filter chains (not the filters' own work).
std::mutex filterlock;

// Copies the chain under the lock and lets go before a filter runs, so a filter may itself call
// CONN_addfilter without deadlock. Entries from count onwards stay unset and must not be read.
void snapshot(const NetConnection* c, NetChain* chain) {
  std::lock_guard g(filterlock);
  chain->index = 0;
  chain->count = c->filters ? c->filters->count : 0;
  for (int i = 0; i < chain->count; i++) chain->filters[i] = c->filters->filters[i];
}

// Stands in for three routines: as an abort check 0 means carry on, as a timeout it lets the link
// die, and for closed the result is not used.
std::int32_t answerzero(NetConnection*) { return 0; }
int takenothing(NetConnection*, const std::uint8_t*, std::uint32_t) { return 0; }

// The two arrays run in parallel: protocols[i] is opened with descriptors[i], and entries from
// count onwards are not in use.
struct Registry {
  std::mutex lock;
  int count = 0;
  const NetProtocolOps* protocols[CONN_MAXPROVIDERS] = {};
  NetProvider* descriptors[CONN_MAXPROVIDERS] = {};
  std::uint32_t resendticks = 0;
};

Registry& registry() {
  // Never deleted, so the registry can still be used while static objects are destroyed at exit.
  static Registry* r = new Registry;
  return *r;
}

void* endpoint(NetConnection* c) { return c->sessionpart.transport; }

}  // namespace

// Overwrites the whole record and frees nothing. It must already be out of its queue, or the
// neighbours would still point at a link that has been wiped, and a filter chain still attached
// would be lost.
void CONN_clear(NetConnection* c) {
  if (c) *c = NetConnection{};
}

// ---- Queues ------------------------------------------------------------

void CONN_enteropen(NetConnection* c) {
  makequeues();
  QUEUE_pushback(&openqueue, &c->qlink);
}

int CONN_leaveopen(NetConnection* c) {
  makequeues();
  return QUEUE_remove(&openqueue, &c->qlink);
}

void CONN_enterclosing(NetConnection* c) {
  makequeues();
  QUEUE_pushback(&closingqueue, &c->qlink);
}

int CONN_leaveclosing(NetConnection* c) {
  makequeues();
  return QUEUE_remove(&closingqueue, &c->qlink);
}

int CONN_inopen(NetConnection* c) {
  makequeues();
  return contains(&openqueue, c) ? 1 : 0;
}

int CONN_inclosing(NetConnection* c) {
  makequeues();
  return contains(&closingqueue, c) ? 1 : 0;
}

int CONN_opencount() {
  makequeues();
  return static_cast<int>(QUEUE_count(&openqueue));
}

int CONN_die(NetConnection* c) {
  makequeues();
  // One hold of the queues' lock across the whole move, so that a close on
  // another thread finds the link either open or closing, never between.
  QUEUE_lock(&openqueue);
  // The removal decides who does the work: a second call for the same link gets 0, so the device
  // is not closed and the callback not run twice.
  const int wasopen = CONN_leaveopen(c);
  if (wasopen) {
    // Alive goes to 0 before the device closes, so CONN_sendpieces already refuses new packets by
    // then.
    CONN_setalive(c, 0);
    if (c->device && c->device->close) c->device->close(c);
    if (c->closed) c->closed(c);
    CONN_enterclosing(c);
  }
  QUEUE_unlock(&openqueue);
  return wasopen;
}

// ---- Stream connections ------------------------------------------------

int CONN_deviceopen(NetConnection* c, const PacketLayer* protocol, const NetDeviceOps* device,
                    std::uint32_t maxpayload, std::uint32_t windowflags) {
  if (!c || !protocol || !protocol->open) return 0;
  makequeues();
  if (!c->keepalive) c->keepalive = 2;
  if (!c->ackinterval) c->ackinterval = 4;
  if (!c->resendinterval) c->resendinterval = 6;
  if (!c->abortcheck) c->abortcheck = answerzero;
  if (!c->closed) c->closed = answerzero;
  if (!c->timeout) c->timeout = answerzero;
  if (!c->receive) c->receive = takenothing;
  c->stream = protocol;
  // Counted in before the open, so the poll is already running when the protocol queues the link.
  // A failed open gives the count back below, a successful one in CONN_close.
  if (protocol->poll) countin();
  // Drops filters left from earlier use, so a caller adds its own after the open and not before.
  CONN_removefilters(c);
  const int r = protocol->open(c, device, maxpayload, windowflags);
  if (!r && protocol->poll) countout();
  return r;
}

namespace {
int pollone(QueueNode* n, std::uintptr_t) {
  // The cast holds only while qlink is the first member of NetConnection.
  auto* c = reinterpret_cast<NetConnection*>(n);
  if (c->stream && c->stream->poll) c->stream->poll(c);
  return 1;
}
}  // namespace

void CONN_pollall() {
  makequeues();
  QUEUE_foreachlocked(&openqueue, pollone, 0);
}

int CONN_write(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  // Splits the word into its top byte and a 24-bit length: 0x80000010 becomes flags 0x80000000 and
  // length 16.
  const NetPiece piece{lengthword & ~CONN_LENGTHMASK, lengthword & CONN_LENGTHMASK, data};
  return CONN_sendpieces(c, 1, &piece);
}

int CONN_sendpieces(NetConnection* c, int count, const NetPiece* pieces) {
  if (!c || CONN_alive(c) == 0 || !c->stream) return 0;
  if (count < 1 || count > CONN_MAXPIECES) {
    errorf("CONN_sendpieces - %d PIECES, AT MOST %d\n", count, CONN_MAXPIECES);
    return 0;
  }
  NetChain chain;
  snapshot(c, &chain);
  if (chain.count == 0) return CONN_sendfinal(c, count, pieces);
  // Filters may append pieces, which the caller's array may have no room for, so they work on a
  // copy with one spare place for each filter: 8 + 4 = 12.
  std::array<NetPiece, CONN_MAXPIECES + CONN_MAXFILTERS> local{};
  for (int i = 0; i < count; i++) local[static_cast<std::size_t>(i)] = pieces[i];
  // The first filter added sees the packet first.
  chain.index = chain.count - 1;
  const NetFilter& f = chain.filters[chain.index];
  return f.send(c, f.context, count, local.data(), &chain);
}

int CONN_sendnext(NetConnection* c, int count, NetPiece* pieces, NetChain* chain) {
  if (count < 1 || count > CONN_MAXPIECES + CONN_MAXFILTERS) {
    errorf("CONN_sendnext - %d PIECES\n", count);
    return 0;
  }
  // With two filters the walk starts at index 1; the first call here runs filter 0, and the second
  // reaches -1 and leaves for the protocol. A null chain goes straight there.
  if (!chain || --chain->index < 0) return CONN_sendfinal(c, count, pieces);
  const NetFilter& f = chain->filters[chain->index];
  return f.send(c, f.context, count, pieces, chain);
}

int CONN_sendfinal(NetConnection* c, int count, const NetPiece* pieces) {
  if (!c || !c->stream || !c->stream->send || count < 1) return 0;
  if (count == 1) {
    // A longer length would spill into the flag byte. A single piece is passed on without a copy,
    // so CONN_MAXPACKET is not applied to it and the protocol judges its size.
    if (pieces[0].length > CONN_LENGTHMASK) return 0;
    return c->stream->send(c, pieces[0].data, (pieces[0].flags & ~CONN_LENGTHMASK) | pieces[0].length);
  }
  std::uint32_t flags = 0;
  // Summed in 64 bits, so that large 32-bit lengths cannot wrap round to a total that passes the
  // limit.
  std::uint64_t total = 0;
  for (int i = 0; i < count; i++) {
    flags |= pieces[i].flags;
    total += pieces[i].length;
  }
  if (total > CONN_MAXPACKET) {
    errorf("CONN_sendfinal - PACKET OF %llu BYTES, AT MOST %u\n", static_cast<unsigned long long>(total),
           CONN_MAXPACKET);
    return 0;
  }
  std::array<std::uint8_t, CONN_MAXPACKET> joined;
  std::uint32_t at = 0;
  for (int i = 0; i < count; i++) {
    // An empty piece is skipped because its data may be null, which memcpy does not allow even for
    // zero bytes.
    if (pieces[i].length) std::memcpy(joined.data() + at, pieces[i].data, pieces[i].length);
    at += pieces[i].length;
  }
  // The protocol has to copy whatever it keeps, since this buffer is wiped and gone after the
  // call. Pieces of 4 and 20 bytes, one of them unsequenced, go out with the word 0x80000018.
  const int r = c->stream->send(c, joined.data(), (flags & ~CONN_LENGTHMASK) | at);
  // The packet may be a password: leave no copy behind on the stack.
  std::memset(joined.data(), 0, at);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return r;
}

// Starts at filter 0, the one next to the wire. The result is that of the receive routine or of a
// filter that stops the data, and 0 when there is no receive routine.
int CONN_deliver(NetConnection* c, const std::uint8_t* data, std::uint32_t length) {
  if (!c) return 0;
  NetChain chain;
  snapshot(c, &chain);
  if (chain.count == 0) return c->receive ? c->receive(c, data, length) : 0;
  NetPiece piece{0, length, data};
  chain.index = 0;
  const NetFilter& f = chain.filters[0];
  return f.receive(c, f.context, 0, &piece, &chain);
}

int CONN_receivenext(NetConnection* c, std::uint32_t flags, NetPiece* piece, NetChain* chain) {
  // The receive routine gets the piece as the filters left it; the flags pass between filters only
  // and end here.
  if (!chain || ++chain->index >= chain->count) return c->receive ? c->receive(c, piece->data, piece->length) : 0;
  const NetFilter& f = chain->filters[chain->index];
  return f.receive(c, f.context, flags, piece, chain);
}

int CONN_addfilter(NetConnection* c, NetFilterSend send, NetFilterReceive receive, void* context) {
  if (!c || !send || !receive) return 0;
  std::lock_guard g(filterlock);
  if (!c->filters) c->filters = new NetFilterChain;
  NetFilterChain& ch = *c->filters;
  if (ch.count >= CONN_MAXFILTERS) {
    errorf("CONN_addfilter - %d FILTERS ALREADY\n", ch.count);
    return 0;
  }
  // Shifts the older filters up to free index 0. After adding A and then B, B is at 0 and A at 1,
  // so a send passes A then B, and received data passes B then A.
  for (int i = ch.count; i > 0; i--) ch.filters[i] = ch.filters[i - 1];
  ch.filters[0] = NetFilter{send, receive, context};
  ch.count++;
  return 1;
}

void CONN_removefilters(NetConnection* c) {
  if (!c) return;
  std::lock_guard g(filterlock);
  delete c->filters;
  c->filters = nullptr;
}

int CONN_filtercount(const NetConnection* c) {
  std::lock_guard g(filterlock);
  return c && c->filters ? c->filters->count : 0;
}

int CONN_close(NetConnection* c) {
  if (!c || !c->state || !c->stream || !c->stream->close) return 0;
  // Read before the close, so that the poll test below does not depend on what the protocol leaves
  // in the record.
  const PacketLayer* protocol = c->stream;
  const int r = protocol->close(c);
  if (r && protocol->poll) countout();
  // The filters go after the protocol's close, so packets it sends through CONN_sendpieces while
  // closing still pass them. They go even when the close returns 0.
  CONN_removefilters(c);
  if (winOnGameThread()) runsystemtasks(0);
  return r;
}

// ---- Providers -----------------------------------------------------------

int CONN_registerprovider(const NetProtocolOps* protocol, NetProvider* descriptor) {
  if (!protocol || !descriptor) return 0;
  Registry& r = registry();
  std::lock_guard g(r.lock);
  if (r.count >= CONN_MAXPROVIDERS) {
    errorf("CONN_registerprovider - %d PROVIDERS ALREADY\n", r.count);
    return 0;
  }
  // Only the pointers are kept, so both tables have to outlive their registration. The order of
  // registration is the order in which CONN_openbyprovider tries them.
  r.protocols[r.count] = protocol;
  r.descriptors[r.count] = descriptor;
  r.count++;
  return 1;
}

void CONN_forgetproviders() {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.count = 0;
}

int CONN_providercount() {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  return r.count;
}

std::uint32_t CONN_resendticks() {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  // A tenth of the tick rate, rounded up: 60 gives 6 and 64 gives 7. The result is kept, so a
  // later change of rate is not seen.
  if (!r.resendticks) r.resendticks = (NET_tickrate() + 9) / 10;
  return r.resendticks;
}

int CONN_isregistered(NetConnection* c) {
  makequeues();
  return c && contains(&registeredqueue, c) ? 1 : 0;
}

int CONN_openbyprovider(NetConnection* c, NetAcceptRoutine accept, const NetId* sessionid, const NetId* providerid,
                        std::uint16_t port, const char* text1, const char* text2) {
  if (!c) return 0;
  makequeues();
  CONN_resendticks();
  // A record still registered is closed first, because clearing it would wipe its link while the
  // queue holds it.
  if (CONN_isregistered(c)) CONN_closebyprovider(c);
  CONN_clear(c);
  Registry& r = registry();
  int count;
  {
    std::lock_guard g(r.lock);
    count = r.count;
  }
  for (int i = 0; i < count; i++) {
    const NetProtocolOps* protocol;
    NetProvider* descriptor;
    {
      // The lock covers only the reading of the entry, so a protocol's open may call
      // CONN_resendticks or other registry routines without deadlock. The count is tested again
      // because providers may have been forgotten since it was read.
      std::lock_guard g(r.lock);
      if (i >= r.count) break;
      protocol = r.protocols[i];
      descriptor = r.descriptors[i];
    }
    // Without a provider identifier, only protocols with anyid set are tried.
    const bool wanted = protocol->anyid || (providerid && CONN_sameid(&descriptor->id, providerid));
    if (!wanted || !protocol->open) continue;
    // Filled in before the open, so that the protocol can reach its own descriptor through the
    // connection.
    c->provider = protocol;
    c->descriptor = descriptor;
    c->accept = accept;
    const std::uint32_t result = protocol->open(c, sessionid, providerid, port, text1, text2);
    if (result) {
      QUEUE_pushback(&registeredqueue, &c->qlink);
      return static_cast<int>(result);
    }
    // Wipes what the failed open left behind, so the next provider starts from an empty record.
    CONN_clear(c);
  }
  CONN_clear(c);
  return 0;
}

int CONN_closebyprovider(NetConnection* c) {
  if (!c || !CONN_isregistered(c)) return 0;
  // The record is still registered while the provider closes, so a CONN_leavegame made from there
  // reaches the provider. It leaves the queue afterwards whatever the result.
  const int r = c->provider && c->provider->close ? c->provider->close(c) : 0;
  QUEUE_remove(&registeredqueue, &c->qlink);
  return r;
}

// Calls one provider slot, or gives 0 when the connection, its provider or the slot is missing. It
// does not ask whether the connection is registered.
#define CONN_FORWARD(slot, ...) \
  (c && c->provider && c->provider->slot ? c->provider->slot(__VA_ARGS__) : 0)

int CONN_enumgames(NetConnection* c, NetEnumRoutine routine, std::uint32_t ticks, std::uint32_t flags) {
  return CONN_FORWARD(enumgames, c, routine, ticks, flags);
}
int CONN_join(NetConnection* c, const NetAddress* host, const char* password) {
  return CONN_FORWARD(join, c, host, password);
}
int CONN_getgame(NetConnection* c, const NetAddress* address, LobGameRecord* record) {
  return CONN_FORWARD(getgame, c, address, record);
}
int CONN_host(NetConnection* c, LobGameRecord* record, const char* password, NetFoundPlayer found) {
  return CONN_FORWARD(host, c, record, password, found);
}
int CONN_updategame(NetConnection* c, const LobGameRecord* record) { return CONN_FORWARD(updategame, c, record); }
int CONN_stophost(NetConnection* c, int release) { return CONN_FORWARD(stophost, c, release); }
int CONN_advertise(NetConnection* c) { return CONN_FORWARD(advertise, c); }
int CONN_leavegame(NetConnection* c) {
  if (!CONN_isregistered(c)) return 1;
  return CONN_FORWARD(leavegame, c);
}
int CONN_listplayers(NetConnection* c, const NetAddress* address, NetListRoutine routine) {
  return CONN_FORWARD(listplayers, c, address, routine);
}
int CONN_killplayer(NetConnection* c, const NetAddress* address) { return CONN_FORWARD(killplayer, c, address); }
int CONN_slot15(NetConnection* c) { return CONN_FORWARD(slot15, c); }
int CONN_setword(NetConnection* c, std::uintptr_t value) {
  // The value is a word, not a routine: it is kept in the connection's
  // spare word rather than over its abort check.
  if (c) c->spare = value;
  return CONN_FORWARD(setword, c, value);
}
int CONN_broadcast(NetConnection* c, const std::uint8_t* data, std::uint32_t length) {
  return CONN_FORWARD(broadcast, c, data, length);
}

#undef CONN_FORWARD

// The transport compares, since the address format is its own. A 0 can mean different addresses or
// that there is no comparison to call.
int CONN_sameaddress(NetConnection* c, const NetAddress* a, const NetAddress* b) {
  if (!c || !c->descriptor || !c->descriptor->transport.sameaddress) return 0;
  return c->descriptor->transport.sameaddress(endpoint(c), a, b);
}

int CONN_resolveaddress(NetConnection* c, const char* name, std::uint16_t port, NetAddress* out) {
  if (!c || !c->descriptor || !c->descriptor->transport.resolve) return 0;
  return c->descriptor->transport.resolve(endpoint(c), name, port, out);
}

int CONN_addresstotext(NetConnection* c, const NetAddress* address, char* text, std::uint16_t* port) {
  if (!c || !c->descriptor || !c->descriptor->transport.addresstotext) return 0;
  return c->descriptor->transport.addresstotext(endpoint(c), address, text, port);
}

std::uint16_t CONN_port(NetConnection* c) {
  if (!c || !c->descriptor || !c->descriptor->transport.port) return 0;
  return c->descriptor->transport.port(endpoint(c));
}

// A null identifier matches nothing, not even another null.
int CONN_sameid(const NetId* a, const NetId* b) {
  if (!a || !b) return 0;
  return std::memcmp(a->bytes, b->bytes, sizeof a->bytes) == 0 ? 1 : 0;
}
