// The IPX transport: the datagram transport under the session layer for
// local-network games, over the IPX emulation of the platform layer (IPX
// datagrams carried in UDP, see platform/ipxemu.h). Hosts advertise their
// session name with the service advertising protocol (SAP) on socket
// 0x452; finders send a general service query and answer every matching
// service response with the session layer's "srv".
//
// Address block (20 bytes): network number (4), node (6), socket (u16
// big-endian), 8 bytes not used. Two blocks are the same when node and
// socket are equal (the network number is not compared).
//
// Settled choices:
// - The endpoint lives on this instance's local address: the TCP listen
//   setting when one is set, else 127.0.0.1. The registry values
//   IPX_PORTBASEVALUE (a number) and IPX_RANGEVALUE ("ADDR*COUNT") set the
//   emulation's port base and broadcast range.
// - Responder and receive threads are ended by waking them and waiting for
//   them before their sockets close.
// - A received service response is scanned only within the bytes that
//   arrived, entry by entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "net/conn.h"

inline constexpr const char* IPX_PORTBASEVALUE = "IPX port base";
inline constexpr const char* IPX_RANGEVALUE = "IPX broadcast range";

inline constexpr std::uint16_t IPX_SAPSOCKET = 0x452;
inline constexpr std::uint16_t IPX_SERVERTYPE = 0x08BE;
inline constexpr std::size_t IPX_SAPQUERYSIZE = 4;
inline constexpr std::size_t IPX_SAPRESPONSESIZE = 66;
inline constexpr std::size_t IPX_SAPENTRYSIZE = 64;
inline constexpr std::size_t IPX_SAPNAMESIZE = 48;
// How often a host repeats its service response, in milliseconds.
inline constexpr std::uint32_t IPX_SAPINTERVAL = 60000;

// Registers the IPX provider when an IPX endpoint can be opened here,
// renaming it to `name` when given. The provider identifier, or null.
const NetId* IPX_register(const char* name);

// A test that plays a whole provider in place of IPX: IPX_register then
// registers this pair (null: the IPX transport again).
void IPX_useprovider(const NetProtocolOps* protocol, NetProvider* descriptor);

// The address block of a network number, node and socket, and its parts.
NetAddress IPX_address(const std::uint8_t network[4], const std::uint8_t node[6], std::uint16_t socket);
std::uint16_t IPX_socketof(const NetAddress& a);
int IPX_sameaddress(const NetAddress* a, const NetAddress* b);

// The general service query (4 bytes).
void IPX_sapquery(std::uint8_t out[IPX_SAPQUERYSIZE]);
// Whether the bytes are a general service query for the game's server
// type (or for every type).
bool IPX_issapquery(const std::uint8_t* data, std::size_t length);
// The service response advertising `name` at `address` with `hops`.
void IPX_sapresponse(const NetAddress& address, const char* name, std::uint16_t hops,
                     std::uint8_t out[IPX_SAPRESPONSESIZE]);
// Scans a received service response: `found` is called with the address of
// every entry of the game's server type whose 48-byte name equals
// `filter`. Returns the number of such entries (0 for anything that is not
// a response).
int IPX_scansapresponse(const std::uint8_t* data, std::size_t length, const char* filter,
                        const std::function<void(const NetAddress&)>& found);

extern NetProvider ipx_provider;
