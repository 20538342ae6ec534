/*
 * Connects the shared datagram endpoint to the platform's IPX sockets and adds finding and
 * advertising of sessions by name. Advertising runs one process-wide responder thread on its own
 * socket, which answers queries and repeats a broadcast until it is stopped. Finding stores a name
 * in the endpoint and broadcasts a query; the endpoint's receive thread then passes responses to
 * the interceptor, which asks each matching host directly. The routines reach callers through the
 * provider table, which is registered only after a trial open succeeds. Addresses are kept as 4
 * network bytes, 6 node bytes and a big-endian 2-byte socket number.
 */
#include "net/ipx.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/crc.h"
#include "core/debug.h"
#include "core/winmain.h"
#include "net/dgram.h"
#include "net/session.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "platform/clock.h"
#include "platform/ipxemu.h"
#include "platform/registry.h"

namespace {

constexpr std::size_t kQueue = 256;
constexpr std::uint32_t kMaxDatagram = 8192;
constexpr std::uint8_t kBroadcastNode[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Both must be set for IPX_register to use them in place of the real protocol and provider.
const NetProtocolOps* testprotocol = nullptr;
NetProvider* testdescriptor = nullptr;

NetAddress fromplat(const plat::IpxAddress& a) { return IPX_address(a.network, a.node, a.socket); }

plat::IpxAddress toplat(const NetAddress& a) {
  plat::IpxAddress p;
  std::memcpy(p.network, a.bytes, 4);
  std::memcpy(p.node, a.bytes + 4, 6);
  p.socket = IPX_socketof(a);
  return p;
}

// Without a configured listen address (0), sockets are opened on 127.0.0.1.
std::uint32_t ipxlocalip() {
  const TcpListenSetting s = TCP_listensetting();
  return s.ip ? s.ip : 0x7F000001u;
}

void readsettings() {
  // Starts from the current settings, so a value that is missing or refused leaves its setting as
  // it was.
  plat::IpxSettings s = plat::ipx_settings();
  std::string text;
  if (plat::registry_read(PRODUCT_KEY, IPX_PORTBASEVALUE, &text, 16)) {
    char* end = nullptr;
    const unsigned long base = std::strtoul(text.c_str(), &end, 10);
    // The whole text must be a number: "5000x" stops the conversion at the x and is refused, and
    // "80" is below 1024. The last dynamic socket number is added so that the highest sum still
    // fits in 16 bits.
    if (end && !*end && base >= 1024 && base + plat::kIpxLastDynamicSocket <= 0xFFFF)
      s.portbase = static_cast<std::uint16_t>(base);
    else
      errorf("IPX - BAD PORT BASE IN %s, %u USED\n", IPX_PORTBASEVALUE, s.portbase);
  }
  if (plat::registry_read(PRODUCT_KEY, IPX_RANGEVALUE, &text, 64)) {
    UdpBroadcast b;
    if (UDP_parsebroadcast(text.c_str(), &b)) {
      s.rangefirst = b.first;
      s.rangecount = b.count;
    } else {
      errorf("IPX - BAD BROADCAST RANGE IN %s\n", IPX_RANGEVALUE);
    }
  }
  plat::ipx_setsettings(s);
}

// The filter's size is written as a plain number in the endpoint, while the code here copies and
// clears it by IPX_SAPNAMESIZE. A difference would overrun one of the buffers.
static_assert(sizeof(DgramEndpoint::filter) == IPX_SAPNAMESIZE);

DgramEndpoint* ipxep(void* endpoint) { return static_cast<DgramEndpoint*>(endpoint); }

long readfrom(int fd, std::uint8_t* buffer, std::size_t n, NetAddress* from, plat::SockError* err) {
  plat::IpxAddress a;
  const long r = plat::ipx_recvfrom(fd, buffer, n, &a, err);
  if (r >= 0 && from) *from = fromplat(a);
  return r;
}

// A null destination becomes the all-ones node with this endpoint's own socket number, so a
// broadcast is meant for endpoints opened on the same number. DGRAM_send calls this with the send
// lock held.
long sendto(DgramEndpoint* e, const std::uint8_t* data, std::size_t n, const NetAddress* to) {
  plat::IpxAddress a;
  if (to) {
    a = toplat(*to);
  } else {
    std::memcpy(a.node, kBroadcastNode, 6);
    a.socket = IPX_socketof(e->own);
  }
  plat::SockError err;
  return plat::ipx_sendto(e->socket.fd(), data, n, a, &err);
}

int same(const NetAddress* a, const NetAddress* b) { return IPX_sameaddress(a, b); }
const DgramSocketOps ipxops = {readfrom, sendto, same};

// A service response that reaches a finder: each matching host is asked
// with "srv" whether it runs the session of that name.
bool intercept(DgramEndpoint* e, const NetAddress& from, const std::uint8_t* data, std::size_t length) {
  char filter[IPX_SAPNAMESIZE];
  {
    // The name is copied so that the filter lock is not held during the sends below.
    std::lock_guard g(e->filterlock);
    std::memcpy(filter, e->filter, sizeof filter);
  }
  // When no find is active, or the sender's socket is not the service one, the datagram goes on to
  // the normal queue.
  if (!filter[0] || IPX_socketof(from) != IPX_SAPSOCKET) return false;
  // Counts the terminating zero: the name "abc" is sent as 4 bytes.
  const auto namelength = static_cast<std::uint32_t>(strnlen(filter, IPX_SAPNAMESIZE - 1) + 1);
  IPX_scansapresponse(data, length, filter, [&](const NetAddress& host) {
    DGRAM_send(e, &host, NET_SRV, reinterpret_cast<const std::uint8_t*>(filter), namelength);
  });
  // True even when no entry matched, which keeps service traffic out of the queue during a find.
  return true;
}

// ---- Service advertising -----------------------------------------------------

struct Advertiser {
  std::mutex lock;  // advertise and endadvertise
  plat::Socket socket;
  plat::WakeFd wake;
  std::unique_ptr<plat::Thread> thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  // Filled before the thread starts and only read while it runs, so it needs no lock. The host and
  // name below are kept for building the final announcement.
  std::uint8_t response[IPX_SAPRESPONSESIZE] = {};
  NetAddress host{};
  char name[IPX_SAPNAMESIZE] = {};
};

// A single instance serves all endpoints, so one name is advertised at a time. It is never deleted
// and thus stays valid for a responder still running at exit.
Advertiser& advertiser() {
  static Advertiser* a = new Advertiser;
  return *a;
}

void broadcastresponse(Advertiser& a, const std::uint8_t* response) {
  plat::IpxAddress to;
  std::memcpy(to.node, kBroadcastNode, 6);
  to.socket = IPX_SAPSOCKET;
  plat::SockError err;
  plat::ipx_sendto(a.socket.fd(), response, IPX_SAPRESPONSESIZE, to, &err);
}

// Thread body: waits for a query, a wake-up or the next broadcast time, whichever comes first. The
// first broadcast is due 4 ms after the start.
void responder(Advertiser* a) {
  std::uint32_t next = plat::clock_ms() + 4;
  bool broadcast = false;
  while (!a->stop.load()) {
    // The signed difference stays right when the 32-bit clock wraps: at 0xFFFFFFFE the due time is
    // 2, and 2 - 0xFFFFFFFE gives 4.
    const auto left = static_cast<std::int32_t>(next - plat::clock_ms());
    plat::SockWait set[2];
    set[0].fd = a->wake.fd();
    set[0].read = true;
    set[1].fd = a->socket.fd();
    set[1].read = true;
    if (left > 0) plat::sock_wait(set, static_cast<std::uint32_t>(left));
    if (set[0].readable) a->wake.clear();
    if (a->stop.load()) break;
    if (set[1].readable) {
      for (;;) {
        std::uint8_t buffer[IPX_SAPRESPONSESIZE + 32];
        plat::IpxAddress from;
        plat::SockError err;
        const long n = plat::ipx_recvfrom(a->socket.fd(), buffer, sizeof buffer, &from, &err);
        if (n < 0) {
          // An empty socket ends the loop; after other errors the next datagram is tried.
          if (err == plat::SockError::wouldblock) break;
          continue;
        }
        if (IPX_issapquery(buffer, static_cast<std::size_t>(n)))
          plat::ipx_sendto(a->socket.fd(), a->response, IPX_SAPRESPONSESIZE, from, &err);
      }
    }
    if (static_cast<std::int32_t>(plat::clock_ms() - next) >= 0) {
      broadcastresponse(*a, a->response);
      broadcast = true;
      // Counted from now and not from the old due time, so a late pass does not cause a burst of
      // broadcasts to catch up.
      next = plat::clock_ms() + IPX_SAPINTERVAL;
    }
  }
  // Skipped when the thread was stopped before its first broadcast.
  if (broadcast) {
    // The final announcement: the service is going down.
    std::uint8_t down[IPX_SAPRESPONSESIZE];
    IPX_sapresponse(a->host, a->name, 16, down);
    broadcastresponse(*a, down);
  }
}

// While advertising is already running this returns 1 and keeps the earlier host and name;
// ipxendadvertise has to come first to change them.
int ipxadvertise(void* endpoint, const char* name) {
  if (!endpoint || !name) return 0;
  Advertiser& a = advertiser();
  std::lock_guard g(a.lock);
  if (a.running.load()) return 1;
  plat::IpxAddress own;
  plat::SockError err;
  a.socket = plat::ipx_open(ipxlocalip(), IPX_SAPSOCKET, &own, &err);
  if (!a.socket.valid()) {
    errorf("IPX - NO SERVICE ADVERTISING SOCKET: %s\n", plat::sock_errortext(err));
    return 0;
  }
  a.host = ipxep(endpoint)->own;
  std::memset(a.name, 0, sizeof a.name);
  std::memcpy(a.name, name, strnlen(name, IPX_SAPNAMESIZE - 1));
  IPX_sapresponse(a.host, a.name, 1, a.response);
  // An earlier ipxendadvertise leaves the stop flag set and may leave the wake-up signalled.
  // Without this reset a new responder would end at once.
  a.stop = false;
  a.wake.clear();
  a.thread = std::make_unique<plat::Thread>();
  if (!a.thread->start([&a] { responder(&a); })) {
    a.socket.close();
    return 0;
  }
  a.running = true;
  return 1;
}

int ipxendadvertise(void*) {
  Advertiser& a = advertiser();
  std::lock_guard g(a.lock);
  if (!a.running.load()) return 1;
  a.stop = true;
  a.wake.signal();
  // The join also waits for the final announcement, which still needs the socket, so the socket is
  // closed only afterwards. Holding the lock here cannot deadlock, because the responder does not
  // take it.
  a.thread->join();
  a.socket.close();
  a.running = false;
  return 1;
}

// ---- Transport routines ------------------------------------------------------

std::uint32_t ipxstart() {
  readsettings();
  return kMaxDatagram;
}
int ipxstop() { return 1; }

void* ipxopen(std::uint16_t socket, NetTransportReceive receive, std::uintptr_t user) {
  auto* e = new DgramEndpoint;
  e->ops = &ipxops;
  e->capacity = kQueue;
  plat::IpxAddress own;
  plat::SockError err;
  e->socket = plat::ipx_open(ipxlocalip(), socket, &own, &err);
  if (!e->socket.valid()) {
    delete e;
    return nullptr;
  }
  e->own = fromplat(own);
  e->port = own.socket;
  // Set before the launch, since the receive thread reads it without a lock. The captured pointer
  // stays valid because the function lives inside the endpoint itself.
  e->intercept = [e](const NetAddress& from, const std::uint8_t* data, std::size_t length) {
    return intercept(e, from, data, length);
  };
  // From here the launch owns the endpoint and frees it if the thread cannot start, so there is no
  // delete on this path.
  return DGRAM_launch(e, receive, user);
}


int ipxfind(void* endpoint, const char* name) {
  if (!endpoint || !name) return 0;
  DgramEndpoint* e = ipxep(endpoint);
  {
    // The name is stored before the query goes out, so that even the fastest response finds the
    // filter set.
    std::lock_guard g(e->filterlock);
    std::memset(e->filter, 0, sizeof e->filter);
    std::memcpy(e->filter, name, strnlen(name, IPX_SAPNAMESIZE - 1));
  }
  std::uint8_t query[IPX_SAPQUERYSIZE];
  IPX_sapquery(query);
  plat::IpxAddress to;
  std::memset(to.network, 0xFF, 4);
  std::memcpy(to.node, kBroadcastNode, 6);
  to.socket = IPX_SAPSOCKET;
  plat::SockError err;
  // This send bypasses DGRAM_send, so it takes the send lock itself. The result tells only that
  // the query was sent, not that a session was found.
  std::lock_guard g(e->sendlock);
  return plat::ipx_sendto(e->socket.fd(), query, sizeof query, to, &err) == static_cast<long>(sizeof query) ? 1 : 0;
}

// An empty filter turns the interceptor off. A response whose filter was copied just before this
// can still cause requests to hosts.
int ipxendfind(void* endpoint) {
  if (!endpoint) return 0;
  std::lock_guard g(ipxep(endpoint)->filterlock);
  std::memset(ipxep(endpoint)->filter, 0, IPX_SAPNAMESIZE);
  return 1;
}

int ipxsame(void*, const NetAddress* a, const NetAddress* b) { return IPX_sameaddress(a, b); }

}  // namespace

// The routines are matched to their slots by position, so their order must follow the transport
// table's declaration; null marks a slot this transport does not fill.
NetProvider ipx_provider = {
    "DOS IPX compatible",
    {{0x54, 0x4F, 0x4C, 0x56, 0x69, 0x70, 0x78, 0x01, 0x8F, 0x21, 0x44, 0x0B, 0x90, 0x2E, 0x5A, 0x63}},
    {ipxstart, ipxstop, ipxopen, DGRAM_slotclose, DGRAM_slotport, ipxadvertise, ipxendadvertise, ipxfind, ipxendfind,
     nullptr, nullptr, ipxsame, DGRAM_slotlocal, nullptr, DGRAM_slotcansend, DGRAM_slotwaiting, DGRAM_slotsend,
     DGRAM_slotreceive, DGRAM_slotdiscard},
    0,
};

const NetId* IPX_register(const char* name) {
  if (testprotocol && testdescriptor) {
    if (!CONN_registerprovider(testprotocol, testdescriptor)) return nullptr;
    if (name) testdescriptor->name = name;
    return &testdescriptor->id;
  }
  readsettings();
  // A trial endpoint, opened with socket number 0 and closed at once, shows whether IPX can be
  // used. If it fails, nothing is registered and null is returned.
  void* test = ipxopen(0, nullptr, 0);
  if (!test) return nullptr;
  DGRAM_slotclose(test);
  if (!CONN_registerprovider(&net_protocol, &ipx_provider)) return nullptr;
  if (name) ipx_provider.name = name;
  return &ipx_provider.id;
}

// Takes effect at the next IPX_register. A null for either argument brings back the real provider.
void IPX_useprovider(const NetProtocolOps* protocol, NetProvider* descriptor) {
  testprotocol = protocol;
  testdescriptor = descriptor;
}

// Socket 0x1234 is stored as 0x12 in byte 10 and 0x34 in byte 11. Bytes beyond these 12 stay zero.
NetAddress IPX_address(const std::uint8_t network[4], const std::uint8_t node[6], std::uint16_t socket) {
  NetAddress a{};
  std::memcpy(a.bytes, network, 4);
  std::memcpy(a.bytes + 4, node, 6);
  putbigendian(a.bytes + 10, socket, 2);
  return a;
}

std::uint16_t IPX_socketof(const NetAddress& a) { return static_cast<std::uint16_t>(getbigendian(a.bytes + 10, 2)); }

int IPX_sameaddress(const NetAddress* a, const NetAddress* b) {
  if (!a || !b) return 0;
  // Only node and socket (bytes 4 to 11) are compared, so addresses that differ just in their
  // network count as the same.
  return std::memcmp(a->bytes + 4, b->bytes + 4, 8) == 0 ? 1 : 0;
}

void IPX_sapquery(std::uint8_t out[IPX_SAPQUERYSIZE]) {
  putbigendian(out, 1, 2);
  putbigendian(out + 2, IPX_SERVERTYPE, 2);
}

// Accepts a query of exactly the size IPX_sapquery writes, for this server type or for type
// 0xFFFF.
bool IPX_issapquery(const std::uint8_t* data, std::size_t length) {
  if (!data || length != IPX_SAPQUERYSIZE || getbigendian(data, 2) != 1) return false;
  const std::uint32_t type = getbigendian(data + 2, 2);
  return type == IPX_SERVERTYPE || type == 0xFFFF;
}

void IPX_sapresponse(const NetAddress& address, const char* name, std::uint16_t hops,
                     std::uint8_t out[IPX_SAPRESPONSESIZE]) {
  // Clears the name's padding as well, which matters because IPX_scansapresponse compares the
  // whole 48-byte field. The fields start at 0 (operation 2), 2 (type), 4 (name, at most 47
  // characters), 52 (address) and 64 (hops).
  std::memset(out, 0, IPX_SAPRESPONSESIZE);
  putbigendian(out, 2, 2);
  putbigendian(out + 2, IPX_SERVERTYPE, 2);
  if (name) std::memcpy(out + 4, name, strnlen(name, IPX_SAPNAMESIZE - 1));
  std::memcpy(out + 52, address.bytes, 12);
  putbigendian(out + 64, hops, 2);
}

int IPX_scansapresponse(const std::uint8_t* data, std::size_t length, const char* filter,
                        const std::function<void(const NetAddress&)>& found) {
  if (!data || length < 2 || getbigendian(data, 2) != 2 || !filter) return 0;
  // Padded with zeros to the full field, so "abc" matches only the name "abc" and not "abcd".
  char want[IPX_SAPNAMESIZE] = {};
  std::memcpy(want, filter, strnlen(filter, IPX_SAPNAMESIZE - 1));
  int matches = 0;
  // Entries follow the 2-byte operation, so offsets within an entry are 2 less than in
  // IPX_sapresponse: the name is at 2 and the address at 50. An incomplete entry at the end is
  // ignored.
  for (std::size_t at = 2; at + IPX_SAPENTRYSIZE <= length; at += IPX_SAPENTRYSIZE) {
    const std::uint8_t* entry = data + at;
    if (getbigendian(entry, 2) != IPX_SERVERTYPE) continue;
    if (std::memcmp(entry + 2, want, IPX_SAPNAMESIZE) != 0) continue;
    NetAddress host{};
    std::memcpy(host.bytes, entry + 50, 12);
    matches++;
    // The callback may be empty when only the count is wanted.
    if (found) found(host);
  }
  return matches;
}
