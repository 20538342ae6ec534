// The UDP transport: a datagram transport under the session layer for IP
// networks, with IPv4 address blocks (as TCP's), a broadcast "srv" in
// place of service advertising to find hosts, and a host-name resolver.
// The game's own front end does not register it; UDP_register adds it on
// request.
//
// Settled choices:
// - The endpoint binds to this instance's local address (the TCP listen
//   setting) when one is set, else to any address.
// - The broadcast address is a setting: a first address and a count of
//   consecutive addresses that each receive a broadcast (default
//   255.255.255.255 alone), so that tests find hosts on a loopback range.
#pragma once

#include <cstdint>

#include "net/conn.h"

inline constexpr const char* UDP_BROADCASTVALUE = "UDP broadcast address";

// Registers the UDP provider when a UDP endpoint can be opened here,
// renaming it to `name` when given. The provider identifier, or null.
const NetId* UDP_register(const char* name);

// The broadcast range (count 1 and 255.255.255.255 by default; the
// registry value UDP_BROADCASTVALUE, "ADDR" or "ADDR*COUNT", sets it).
struct UdpBroadcast {
  std::uint32_t first = 0xFFFFFFFFu;
  std::uint32_t count = 1;
};
UdpBroadcast UDP_broadcast();
void UDP_setbroadcast(const UdpBroadcast& b);
// Parses "ADDR" or "ADDR*COUNT" (count 1-256); false for anything else.
bool UDP_parsebroadcast(const char* text, UdpBroadcast* out);

// Two UDP address blocks are the same when their IPv4 addresses are equal
// and, when both ports are nonzero, their ports too.
int UDP_sameaddress(const NetAddress* a, const NetAddress* b);

extern NetProvider udp_provider;
