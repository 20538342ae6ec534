/*
 * Maps IPX addresses to UDP addresses and back by arithmetic, and passes datagrams to the socket
 * layer with that mapping applied. Opening, sending and receiving share the same two conversions,
 * which read the port base anew at each call. A change of settings therefore alters how sockets
 * already open are addressed, while the ports they are bound to stay as they were.
 */
#include "platform/ipxemu.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<std::uint16_t> portbase{IpxSettings{}.portbase};
std::atomic<std::uint32_t> rangefirst{IpxSettings{}.rangefirst};
std::atomic<std::uint32_t> rangecount{IpxSettings{}.rangecount};
}  // namespace

IpxSettings ipx_settings() { return IpxSettings{portbase.load(), rangefirst.load(), rangecount.load()}; }

void ipx_setsettings(const IpxSettings& s) {
  portbase = s.portbase;
  rangefirst = s.rangefirst;
  rangecount = s.rangecount;
}

bool ipx_isbroadcast(const IpxAddress& a) {
  for (std::uint8_t b : a.node)
    if (b != 0xFF) return false;
  return true;
}

bool ipx_fromudp(Ipv4Address udp, IpxAddress* out) {
  // Read once, so that the check and the subtraction below use the same base even when the
  // settings change in between.
  const std::uint16_t base = portbase;
  if (udp.port < base) return false;
  IpxAddress a;
  a.node[2] = static_cast<std::uint8_t>(udp.ip >> 24);
  a.node[3] = static_cast<std::uint8_t>(udp.ip >> 16);
  a.node[4] = static_cast<std::uint8_t>(udp.ip >> 8);
  a.node[5] = static_cast<std::uint8_t>(udp.ip);
  // With the base at 20000, UDP port 36384 gives socket 16384 (0x4000).
  a.socket = static_cast<std::uint16_t>(udp.port - base);
  if (out) *out = a;
  return true;
}

bool ipx_toudp(const IpxAddress& a, Ipv4Address* out) {
  // Added in 32 bits so that a sum past 65535 is seen and refused instead of wrapping: base 20000
  // and socket 50000 make 70000.
  const std::uint32_t port = std::uint32_t{portbase} + a.socket;
  if (port > 0xFFFF || port == 0) return false;
  const std::uint32_t ip = (std::uint32_t{a.node[2]} << 24) | (std::uint32_t{a.node[3]} << 16) |
                           (std::uint32_t{a.node[4]} << 8) | a.node[5];
  if (out) *out = Ipv4Address{ip, static_cast<std::uint16_t>(port)};
  return true;
}

Socket ipx_open(std::uint32_t localip, std::uint16_t socket, IpxAddress* own, SockError* err) {
  // A given socket makes a range of one, so the loop below tries it once and reports its bind
  // error.
  const std::uint32_t first = socket ? socket : kIpxFirstDynamicSocket;
  const std::uint32_t last = socket ? socket : kIpxLastDynamicSocket;
  SockError e = SockError::invalid;
  for (std::uint32_t s = first; s <= last; s++) {
    IpxAddress want;
    want.socket = static_cast<std::uint16_t>(s);
    Ipv4Address udp;
    // Ports rise with s, so once one is out of range the later ones are too.
    if (!ipx_toudp(want, &udp)) break;
    udp.ip = localip;
    Socket sock = udp_open(&e);
    if (!sock.valid()) break;
    e = sock_bind(sock.fd(), udp);
    // Any bind error moves on to the next socket number; when all fail, the last error is the one
    // reported.
    if (e != SockError::none) continue;
    Ipv4Address bound;
    // The caller's own address comes from what the socket is really bound to, not from what was
    // asked for.
    if (!sock_localaddress(sock.fd(), &bound) || !ipx_fromudp(bound, own)) {
      e = SockError::invalid;
      break;
    }
    if (err) *err = SockError::none;
    return sock;
  }
  if (err) *err = e;
  return Socket();
}

long ipx_sendto(int fd, const void* data, std::size_t n, const IpxAddress& to, SockError* err) {
  if (!ipx_isbroadcast(to)) {
    Ipv4Address udp;
    if (!ipx_toudp(to, &udp)) {
      if (err) *err = SockError::invalid;
      return -1;
    }
    return sock_sendto(fd, data, n, udp, err);
  }
  IpxAddress one = to;
  const std::uint32_t base = rangefirst, count = rangecount;
  // One copy that went out makes the broadcast a success, and errors from the other addresses are
  // then dropped. An empty range sends nothing and reports invalid.
  long sent = -1;
  SockError e = SockError::invalid;
  for (std::uint32_t i = 0; i < count; i++) {
    const std::uint32_t ip = base + i;
    one.node[0] = one.node[1] = 0;
    one.node[2] = static_cast<std::uint8_t>(ip >> 24);
    one.node[3] = static_cast<std::uint8_t>(ip >> 16);
    one.node[4] = static_cast<std::uint8_t>(ip >> 8);
    one.node[5] = static_cast<std::uint8_t>(ip);
    Ipv4Address udp;
    if (!ipx_toudp(one, &udp)) break;
    SockError oneerr;
    const long r = sock_sendto(fd, data, n, udp, &oneerr);
    if (r >= 0) sent = r;
    else e = oneerr;
  }
  if (err) *err = sent >= 0 ? SockError::none : e;
  return sent;
}

long ipx_recvfrom(int fd, void* buffer, std::size_t n, IpxAddress* from, SockError* err) {
  Ipv4Address udp;
  const long r = sock_recvfrom(fd, buffer, n, &udp, err);
  if (r < 0) return r;
  // A sender whose port is below the base has no IPX address, so its datagram is reported as an
  // error though the buffer has already been filled.
  if (!ipx_fromudp(udp, from)) {
    if (err) *err = SockError::invalid;
    return -1;
  }
  return r;
}

}  // namespace plat
