/*
 * One process-wide hub holds the endpoints, the log of sent datagrams and the fault state, all
 * behind one lock. A send is logged, its targets are picked under the lock, and each copy then
 * goes through the faults to the target's queue and receive routine. The provider table at the end
 * hands these routines to the session layer, while the public functions let a test choose
 * addresses, inject datagrams and look at the results. A test calls reset first to get a known
 * state and a known fault sequence.
 */
#include "tests/support/dgramhub.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "net/session.h"

namespace dgramhub {
namespace {

struct Datagram {
  NetAddress sender{};
  std::uint32_t code = 0;
  Bytes data;
};

struct Endpoint {
  NetAddress own{};
  std::uint16_t port = 0;
  NetTransportReceive receive = nullptr;
  std::uintptr_t user = 0;
  std::deque<Datagram> queue;
  std::string advertised;
};

struct Hub {
  std::recursive_mutex lock;
  Faults faults;
  std::mt19937 random{1};
  std::vector<std::unique_ptr<Endpoint>> endpoints;
  std::uint8_t nexthost = 1;
  std::uint16_t nextport = 0;
  std::uint16_t autoport = 5000;
  std::vector<Sent> sent;
  // At most one datagram is held back in the whole hub. It keeps a raw endpoint pointer, so
  // closing that endpoint or resetting the hub must drop it too.
  std::optional<std::pair<Endpoint*, Datagram>> held;
  int lost = 0, duplicated = 0, reordered = 0;
};

// Allocated once and never deleted, so code that still runs during static destruction finds it
// alive.
Hub& hub() {
  static Hub* h = new Hub;
  return *h;
}

// A fault that is switched off draws no number, so it leaves the sequence for the others as it
// was. Callers hold the lock, since the generator is shared.
bool chance(double p) {
  if (p <= 0) return false;
  std::uniform_real_distribution<double> d(0, 1);
  return d(hub().random) < p;
}

int same(const NetAddress* a, const NetAddress* b) {
  // IPv4 block: equal addresses, ports equal unless one is 0.
  if (std::memcmp(a->bytes + 4, b->bytes + 4, 4) != 0) return 0;
  // The port is stored high byte first: 0x13, 0x88 is 19 * 256 + 136 = 5000.
  const int pa = a->bytes[2] << 8 | a->bytes[3], pb = b->bytes[2] << 8 | b->bytes[3];
  return pa == 0 || pb == 0 || pa == pb;
}

// Callers hold the lock. An address with port 0 finds the first endpoint opened on that host.
Endpoint* find(const NetAddress& a) {
  for (auto& e : hub().endpoints)
    if (same(&e->own, &a)) return e.get();
  return nullptr;
}

// The datagram is queued before the routine runs, so the routine can already receive it. The call
// is made outside the lock, so another thread can use the hub meanwhile.
void arrive(Endpoint* e, const Datagram& d) {
  NetTransportReceive routine;
  std::uintptr_t user;
  {
    std::lock_guard g(hub().lock);
    e->queue.push_back(d);
    routine = e->receive;
    user = e->user;
  }
  if (routine) routine(user, &d.sender, d.data.data(), static_cast<std::uint32_t>(d.data.size()));
}

// Through the faults.
void carry(Endpoint* e, const Datagram& d) {
  // Loss is decided first, then holding back, then doubling. If A is held and B comes through, B
  // arrives before A; a doubled B gives B, B, A. A lost datagram leaves the held one where it is,
  // and while one is held no other can be.
  Hub& h = hub();
  std::optional<std::pair<Endpoint*, Datagram>> release;
  bool twice = false;
  {
    std::lock_guard g(h.lock);
    if (chance(h.faults.lose)) {
      h.lost++;
      return;
    }
    if (!h.held && chance(h.faults.reorder)) {
      h.reordered++;
      h.held = std::make_pair(e, d);
      return;
    }
    twice = chance(h.faults.duplicate);
    if (twice) h.duplicated++;
    release.swap(h.held);
  }
  arrive(e, d);
  if (twice) arrive(e, d);
  if (release) arrive(release->first, release->second);
}

Endpoint* ep(void* endpoint) { return static_cast<Endpoint*>(endpoint); }

std::uint32_t hubstart() { return 8192; }
int hubstop() { return 1; }

void* hubopen(std::uint16_t, NetTransportReceive receive, std::uintptr_t user) {
  Hub& h = hub();
  std::lock_guard g(h.lock);
  auto e = std::make_unique<Endpoint>();
  // A chosen port serves one open only and is cleared below; the host number stays until it is set
  // again.
  e->port = h.nextport ? h.nextport : h.autoport++;
  e->own = address(h.nexthost, e->port);
  e->receive = receive;
  e->user = user;
  h.nextport = 0;
  h.endpoints.push_back(std::move(e));
  return h.endpoints.back().get();
}

void hubclose(void* endpoint) {
  Hub& h = hub();
  std::lock_guard g(h.lock);
  // The held datagram points at this endpoint and would outlive it.
  if (h.held && h.held->first == endpoint) h.held.reset();
  std::erase_if(h.endpoints, [&](const std::unique_ptr<Endpoint>& e) { return e.get() == endpoint; });
}

std::uint16_t hubport(void* endpoint) { return ep(endpoint)->port; }

int hubadvertise(void* endpoint, const char* name) {
  std::lock_guard g(hub().lock);
  ep(endpoint)->advertised = name;
  return 1;
}
int hubendadvertise(void* endpoint) {
  std::lock_guard g(hub().lock);
  ep(endpoint)->advertised.clear();
  return 1;
}

int hubsend(void* endpoint, const NetAddress* to, std::uint32_t code, const std::uint8_t* data, std::uint32_t length);

int hubfind(void* endpoint, const char* name) {
  // At most 47 characters and the closing zero go out, 48 bytes in all, as a broadcast.
  const std::size_t n = strnlen(name, 47);
  std::vector<std::uint8_t> text(name, name + n);
  text.push_back(0);
  return hubsend(endpoint, nullptr, NET_SRV, text.data(), static_cast<std::uint32_t>(text.size()));
}
int hubendfind(void*) { return 1; }

int hubsame(void*, const NetAddress* a, const NetAddress* b) { return same(a, b); }
int hublocal(void* endpoint, NetAddress* out) {
  *out = ep(endpoint)->own;
  return 1;
}
int hubcansend(void*) { return 1; }
int hubwaiting(void* endpoint) {
  std::lock_guard g(hub().lock);
  return ep(endpoint)->queue.empty() ? 0 : 1;
}

// Data beyond 288 bytes is cut off. The log entry is made before the faults, so takesent also
// shows datagrams that were lost or had no endpoint to go to; the result is 1 in those cases too.
int hubsend(void* endpoint, const NetAddress* to, std::uint32_t code, const std::uint8_t* data, std::uint32_t length) {
  Datagram d;
  d.sender = ep(endpoint)->own;
  d.code = code;
  if (data) d.data.assign(data, data + std::min<std::uint32_t>(length, 288));
  std::vector<Endpoint*> targets;
  {
    std::lock_guard g(hub().lock);
    Sent s;
    s.from = d.sender;
    s.broadcast = to == nullptr;
    if (to) s.to = *to;
    s.code = code;
    s.data = d.data;
    hub().sent.push_back(s);
    if (to) {
      if (Endpoint* e = find(*to)) targets.push_back(e);
    } else {
      for (auto& e : hub().endpoints)
        if (e.get() != endpoint) targets.push_back(e.get());
    }
  }
  // Carried after the lock is released, because this runs the targets' receive routines.
  for (Endpoint* e : targets) carry(e, d);
  return 1;
}

// Takes the oldest datagram, or the oldest from the given sender. With none it gives -1 and code
// 0, which differs from 0 for an empty datagram. The whole datagram leaves the queue: 100 bytes
// read with a maximum of 64 return 64, and the other 36 are gone.
std::int32_t hubreceive(void* endpoint, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                        std::uint8_t* buffer, std::uint32_t maximum) {
  Datagram d;
  {
    std::lock_guard g(hub().lock);
    auto& q = ep(endpoint)->queue;
    auto it = std::find_if(q.begin(), q.end(), [&](const Datagram& x) { return !from || same(&x.sender, from); });
    if (it == q.end()) {
      if (code) *code = 0;
      return -1;
    }
    d = *it;
    q.erase(it);
  }
  if (sender) *sender = d.sender;
  if (code) *code = d.code;
  const auto n = std::min<std::uint32_t>(static_cast<std::uint32_t>(d.data.size()), maximum);
  if (n) std::memcpy(buffer, d.data.data(), n);
  return static_cast<std::int32_t>(n);
}

int hubdiscard(void* endpoint, const NetAddress* from, std::uint32_t code) {
  std::lock_guard g(hub().lock);
  return static_cast<int>(std::erase_if(ep(endpoint)->queue, [&](const Datagram& x) {
    return x.code == code && (!from || same(&x.sender, from));
  }));
}

// The routines are matched by position, so each must keep its place; a null entry is one the hub
// does not provide.
NetProvider descriptor = {
    "HUB",
    {{0x48, 0x55, 0x42}},
    {hubstart, hubstop, hubopen, hubclose, hubport, hubadvertise, hubendadvertise, hubfind, hubendfind, nullptr,
     nullptr, hubsame, hublocal, nullptr, hubcansend, hubwaiting, hubsend, hubreceive, hubdiscard},
    0,
};

}  // namespace

// Destroys the endpoints, so handles from earlier opens are no longer valid. Seeding again
// restarts the fault sequence.
void reset(const Faults& faults) {
  Hub& h = hub();
  std::lock_guard g(h.lock);
  h.faults = faults;
  h.random.seed(faults.seed);
  h.endpoints.clear();
  h.sent.clear();
  h.held.reset();
  h.nexthost = 1;
  h.nextport = 0;
  h.autoport = 5000;
  h.lost = h.duplicated = h.reordered = 0;
}

const NetId* registerprovider() {
  if (!CONN_registerprovider(&net_protocol, &descriptor)) return nullptr;
  return &descriptor.id;
}

NetProvider* provider() { return &descriptor; }

void nextaddress(std::uint8_t n, std::uint16_t port) {
  std::lock_guard g(hub().lock);
  hub().nexthost = n;
  hub().nextport = port;
}

// For n = 1 and port 5000 the bytes are 2, 0, 0x13, 0x88, 127, 0, 0, 1.
NetAddress address(std::uint8_t n, std::uint16_t port) {
  NetAddress a{};
  a.bytes[0] = 2;  // the IPv4 family, as a little-endian word
  a.bytes[2] = static_cast<std::uint8_t>(port >> 8);
  a.bytes[3] = static_cast<std::uint8_t>(port);
  a.bytes[4] = 127;
  a.bytes[7] = n;
  return a;
}

std::vector<Sent> takesent() {
  std::lock_guard g(hub().lock);
  std::vector<Sent> r;
  r.swap(hub().sent);
  return r;
}

// Unlike a send, this is not logged and not cut to 288 bytes. Without an endpoint at the address
// nothing happens.
void inject(const NetAddress& from, const NetAddress& to, std::uint32_t code, const Bytes& data) {
  Endpoint* e;
  {
    std::lock_guard g(hub().lock);
    e = find(to);
  }
  if (!e) return;
  Datagram d;
  d.sender = from;
  d.code = code;
  d.data = data;
  carry(e, d);
}

// Goes straight to arrival, past the faults, so the datagram cannot be lost or held again.
void flush() {
  std::optional<std::pair<Endpoint*, Datagram>> release;
  {
    std::lock_guard g(hub().lock);
    release.swap(hub().held);
  }
  if (release) arrive(release->first, release->second);
}

int queued(const NetAddress& at) {
  std::lock_guard g(hub().lock);
  Endpoint* e = find(at);
  return e ? static_cast<int>(e->queue.size()) : 0;
}

int lost() { return hub().lost; }
int duplicated() { return hub().duplicated; }
int reordered() { return hub().reordered; }

int advertising() {
  std::lock_guard g(hub().lock);
  int n = 0;
  for (auto& e : hub().endpoints) n += e->advertised.empty() ? 0 : 1;
  return n;
}

}  // namespace dgramhub
