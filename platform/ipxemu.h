// IPX datagrams emulated over UDP, so that the IPX games of the network
// layer run between instances on one machine or a loopback range.
//
// - An IPX endpoint is a UDP socket bound to the instance's own IPv4
//   address; IPX socket number s is UDP port (port base + s).
// - The node of an address is the IPv4 address in its last four bytes
//   (the first two are 0); the network number is always 0 and never
//   compared.
// - A datagram to the broadcast node (FF x 6) goes to the same socket
//   number on every address of the broadcast range (by default 127.0.0.1
//   to 127.0.0.8), the sender's own address included.
// - Socket 0 at open picks the first free socket from 0x4000 on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/socket.h"

namespace plat {

struct IpxAddress {
  std::uint8_t network[4] = {};
  std::uint8_t node[6] = {};
  std::uint16_t socket = 0;
  bool operator==(const IpxAddress&) const = default;
};

struct IpxSettings {
  std::uint16_t portbase = 20000;
  std::uint32_t rangefirst = 0x7F000001u;  // 127.0.0.1
  std::uint32_t rangecount = 8;
};
IpxSettings ipx_settings();
void ipx_setsettings(const IpxSettings& s);

inline constexpr std::uint16_t kIpxFirstDynamicSocket = 0x4000;
inline constexpr std::uint16_t kIpxLastDynamicSocket = 0x7FFF;

bool ipx_isbroadcast(const IpxAddress& a);
// The IPX address of a UDP address (false when the port is below the base).
bool ipx_fromudp(Ipv4Address udp, IpxAddress* out);
// The UDP address of a (non-broadcast) IPX address; false when its port
// would be out of range.
bool ipx_toudp(const IpxAddress& a, Ipv4Address* out);

// Opens an endpoint on `localip` at `socket` (0: the first free dynamic
// one); its own address in *own. Invalid with *err on failure.
Socket ipx_open(std::uint32_t localip, std::uint16_t socket, IpxAddress* own, SockError* err);
// Sends one datagram (a broadcast to every address of the range); the
// bytes sent, or -1 with *err when nothing went out.
long ipx_sendto(int fd, const void* data, std::size_t n, const IpxAddress& to, SockError* err);
// Reads one datagram and its sender (see sock_recvfrom).
long ipx_recvfrom(int fd, void* buffer, std::size_t n, IpxAddress* from, SockError* err);

}  // namespace plat
