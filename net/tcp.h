// The TCP provider: a game over a TCP/IP network. The host listens on a
// TCP port (4000), each joining machine connects to it, and each player
// link is one TCP connection whose stream is cut into packets by a 2-byte
// big-endian length: a 64-byte packet goes out as 66 bytes, 0x00 0x40 and
// the data. It needs no session layer: it registers as a provider of its
// own (NetProtocolOps and NetProvider) with a stream protocol (PacketLayer
// of kind 1) for the links. All socket work except the blocking opens runs
// on one I/O thread per listener, which waits on every TCP link at once
// (25 milliseconds at a time), accepts joiners, completes connects,
// delivers packets and finishes partial sends.
//
// Settled choices:
// - Per-instance setting: the listen address and port, from the --listen
//   option or else the registry value TCP_LISTENVALUE under the product
//   key ("ADDR" or "ADDR:PORT", dotted numbers; port 0 lets the system
//   choose). Default: any address, the port the game asks for (4000). A
//   set listen address is also this machine's local address (so two
//   instances run side by side on 127.0.0.1 and 127.0.0.2), and outgoing
//   links leave from it.
// - A host text may end in ":PORT" to name a port other than the one
//   asked for.
// - The local address comes from the set listen address, else from a
//   lookup of this machine's name (on a worker thread). There is no
//   dial-up probe.
// - The most a link carries in one packet is 1024 bytes; a longer packet
//   is refused by a send (and never written past the link's buffer); a
//   received length above it ends the link.
// - A closed link leaves every queue (it is not left in the closing
//   queue), so its record may be freed.
// - Leaving the game stops the host's found-player calls (as stopping
//   hosting does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/conn.h"

inline constexpr const char* TCP_LISTENVALUE = "TCP listen address";
inline constexpr std::uint16_t TCP_GAMEPORT = 4000;
inline constexpr std::uint32_t TCP_MAXPACKET = 1024;

// Registers the TCP provider when TCP is available here (a stream socket
// can be made and the local address is known), renaming it to `name` when
// given. The provider identifier, or null.
const NetId* TCP_register(const char* name);
// The local IPv4 address as dotted text, or empty when unknown.
std::string TCP_localhostaddress();

// The listen setting: address (0 = any) and port (-1 when none is set).
struct TcpListenSetting {
  std::uint32_t ip = 0;
  std::int32_t port = -1;
};
TcpListenSetting TCP_listensetting();
// Parses "ADDR" or "ADDR:PORT"; false for anything else.
bool TCP_parselisten(const std::string& text, TcpListenSetting* out);

// Resolves "NAME" or "NAME:PORT" (dotted numbers or a host name) into an
// address block with `port` (unless the text names one); with `refuseown`
// this machine's own address fails. 0 when the name gives no address.
int TCP_resolve(const char* name, std::uint16_t port, bool refuseown, NetAddress* out);

// The transport routine that writes an address block as dotted text and
// its port (TCP and UDP blocks alike).
int TCP_addresstotext(void* listener, const NetAddress* address, char* text, std::uint16_t* port);

// Reads the length prefix of the next packet from the `have` bytes at
// `head`: the size of the whole packet with its prefix when all of it is
// there, 0 when more bytes are needed, -1 when the length is above
// `maximum` (the link must end).
long TCP_framelength(const std::uint8_t* head, std::size_t have, std::uint32_t maximum);

// The 20-byte address block of an IPv4 address and port, and back.
NetAddress TCP_address(std::uint32_t ip, std::uint16_t port);
bool TCP_fromaddress(const NetAddress& a, std::uint32_t* ip, std::uint16_t* port);

extern const NetProtocolOps tcp_protocol;
extern NetProvider tcp_provider;
extern const PacketLayer tcp_stream;

// The number of open TCP links (for tests).
int TCP_linkcount();
