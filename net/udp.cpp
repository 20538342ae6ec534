/*
 * Sends and receives UDP datagrams for the shared datagram endpoint code and offers them as a
 * provider beside TCP, borrowing TCP's address blocks, listen address and name resolver. Opening
 * an endpoint binds a socket, works out its own address and hands it to DGRAM_launch. Sends with
 * no target fan out over the broadcast range, which lives in process-wide atomics. That range
 * comes from UDP_setbroadcast or, failing that, from the registry when the provider starts.
 */
#include "net/udp.h"

#include <atomic>
#include <cstring>
#include <string>

#include "core/winmain.h"
#include "net/dgram.h"
#include "net/session.h"
#include "net/tcp.h"
#include "platform/registry.h"

namespace {

constexpr std::size_t kUdpQueue = 64;
// The largest datagram when the stack names none.
constexpr std::uint32_t kUdpMaxDatagram = 8192;

std::atomic<bool> broadcastset{false};
std::atomic<std::uint32_t> broadcastfirst{0xFFFFFFFFu};
std::atomic<std::uint32_t> broadcastcount{1};

std::uint32_t udplocalip() {
  const TcpListenSetting s = TCP_listensetting();
  return s.ip;
}

// `from` is written only on success, so after a negative result it still holds its old contents.
long udpreadfrom(int fd, std::uint8_t* buffer, std::size_t n, NetAddress* from, plat::SockError* err) {
  plat::Ipv4Address a;
  const long r = plat::sock_recvfrom(fd, buffer, n, &a, err);
  if (r >= 0 && from) *from = TCP_address(a.ip, a.port);
  return r;
}

long udpsendto(DgramEndpoint* e, const std::uint8_t* data, std::size_t n, const NetAddress* to) {
  const int fd = e->socket.fd();
  plat::SockError err;
  if (to) {
    std::uint32_t ip;
    std::uint16_t port;
    if (!TCP_fromaddress(*to, &ip, &port)) return -1;
    return plat::sock_sendto(fd, data, n, plat::Ipv4Address{ip, port}, &err);
  }
  const UdpBroadcast b = UDP_broadcast();
  long sent = -1;
  for (std::uint32_t i = 0; i < b.count; i++) {
    const long r = plat::sock_sendto(fd, data, n, plat::Ipv4Address{b.first + i, e->port}, &err);
    if (r >= 0) sent = r;
  }
  return sent;
}

int udpsameaddress(const NetAddress* a, const NetAddress* b) { return UDP_sameaddress(a, b); }
const DgramSocketOps udpops = {udpreadfrom, udpsendto, udpsameaddress};

DgramEndpoint* udpep(void* endpoint) { return static_cast<DgramEndpoint*>(endpoint); }

std::uint32_t udpstart() {
  // A range set earlier by code wins over the registry. A missing or malformed value leaves the
  // default in place.
  if (!broadcastset.load()) {
    std::string text;
    UdpBroadcast b;
    if (plat::registry_read(PRODUCT_KEY, UDP_BROADCASTVALUE, &text, 64) && UDP_parsebroadcast(text.c_str(), &b))
      UDP_setbroadcast(b);
  }
  return kUdpMaxDatagram;
}
int udpstop() { return 1; }

void* udpopen(std::uint16_t port, NetTransportReceive receive, std::uintptr_t user) {
  auto* e = new DgramEndpoint;
  e->ops = &udpops;
  e->capacity = kUdpQueue;
  plat::SockError err;
  e->socket = plat::udp_open(&err);
  const std::uint32_t ip = udplocalip();
  plat::Ipv4Address bound;
  if (!e->socket.valid() || plat::sock_bind(e->socket.fd(), plat::Ipv4Address{ip, port}) != plat::SockError::none ||
      !plat::sock_localaddress(e->socket.fd(), &bound)) {
    delete e;
    return nullptr;
  }
  // Port 0 lets the system choose, so the port is read back from the bound socket.
  e->port = bound.port;
  std::uint32_t ownip = bound.ip;
  if (!ownip) {
    const std::string text = TCP_localhostaddress();
    if (!plat::ipv4_parse(text, &ownip)) ownip = 0x7F000001u;
  }
  e->own = TCP_address(ownip, bound.port);
  return DGRAM_launch(e, receive, user);
}


int udpadvertise(void*, const char*) { return 1; }
int udpendadvertise(void*) { return 1; }

int udpfind(void* endpoint, const char* name) {
  if (!endpoint || !name) return 0;
  // At most 47 characters are kept, leaving a zero in the 48-byte buffer; the terminator is sent
  // too, so "abc" goes out as 4 bytes.
  const std::size_t n = strnlen(name, 47);
  std::uint8_t text[48] = {};
  std::memcpy(text, name, n);
  return DGRAM_send(udpep(endpoint), nullptr, NET_SRV, text, static_cast<std::uint32_t>(n + 1));
}
int udpendfind(void*) { return 1; }

int udpresolve(void* endpoint, const char* name, std::uint16_t port, NetAddress* out) {
  return TCP_resolve(name, port ? port : DGRAM_slotport(endpoint), false, out);
}

int udpsame(void*, const NetAddress* a, const NetAddress* b) { return UDP_sameaddress(a, b); }

}  // namespace

NetProvider udp_provider = {
    "UDP",
    {{0x54, 0x4F, 0x4C, 0x56, 0x75, 0x64, 0x70, 0x01, 0x8F, 0x21, 0x44, 0x0B, 0x90, 0x2E, 0x5A, 0x62}},
    {udpstart, udpstop, udpopen, DGRAM_slotclose, DGRAM_slotport, udpadvertise, udpendadvertise, udpfind, udpendfind,
     udpresolve, TCP_addresstotext, udpsame, DGRAM_slotlocal, nullptr, DGRAM_slotcansend, DGRAM_slotwaiting,
     DGRAM_slotsend, DGRAM_slotreceive, DGRAM_slotdiscard},
    8,
};

const NetId* UDP_register(const char* name) {
  // Port 0 keeps this trial open from clashing with a port in use.
  void* test = udpopen(0, nullptr, 0);
  if (!test) return nullptr;
  DGRAM_slotclose(test);
  if (!CONN_registerprovider(&net_protocol, &udp_provider)) return nullptr;
  if (name) udp_provider.name = name;
  return &udp_provider.id;
}

UdpBroadcast UDP_broadcast() { return UdpBroadcast{broadcastfirst.load(), broadcastcount.load()}; }

void UDP_setbroadcast(const UdpBroadcast& b) {
  broadcastfirst = b.first;
  broadcastcount = b.count ? b.count : 1;
  broadcastset = true;
}

bool UDP_parsebroadcast(const char* text, UdpBroadcast* out) {
  if (!text) return false;
  std::string t = text;
  std::uint32_t count = 1;
  if (const std::size_t star = t.find('*'); star != std::string::npos) {
    const std::string digits = t.substr(star + 1);
    // Three digits at most keep the sum below 1000, so it cannot overflow.
    if (digits.empty() || digits.size() > 3) return false;
    count = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return false;
      count = count * 10 + static_cast<std::uint32_t>(ch - '0');
    }
    if (count < 1 || count > 256) return false;
    t.resize(star);
  }
  std::uint32_t ip;
  if (!plat::ipv4_parse(t, &ip)) return false;
  if (std::uint64_t{ip} + count - 1 > 0xFFFFFFFFu) return false;
  if (out) *out = UdpBroadcast{ip, count};
  return true;
}

int UDP_sameaddress(const NetAddress* a, const NetAddress* b) {
  if (!a || !b) return 0;
  std::uint32_t ia, ib;
  std::uint16_t pa, pb;
  if (!TCP_fromaddress(*a, &ia, &pa) || !TCP_fromaddress(*b, &ib, &pb)) return 0;
  return ia == ib && (pa == 0 || pb == 0 || pa == pb) ? 1 : 0;
}
