// The session layer of the datagram providers (IPX, UDP): the provider
// protocol that lets one machine host a game over a connectionless
// transport (a table of admitted players, a password, advertising), lets
// others find hosted games, ask to be admitted, list the players, leave
// and be removed, and keeps both sides alive with keep-alives. Each player
// link runs its packet layer over the layer's virtual stream device, which
// carries frames as "dat" datagrams between two addresses.
//
// A session message is one datagram: a 4-byte big-endian code (0xB6 and
// three letters) and its payload; numbers inside payloads are big-endian.
//
// Settled choices:
// - The 16-byte session identifier is held as it is in memory: its first
//   field (4 bytes) and the two 16-bit fields after it are read
//   little-endian, and written big-endian into "dec" and the session name.
// - Every datagram is checked against its code's payload length before a
//   field is read; a short one is dropped with a diagnostic naming the
//   code. Texts are taken within their fields and always terminated.
// - The password is compared over all 16 bytes in constant time and is
//   never logged; it is cleared with the host table.
// - A player limit above 32 is refused (the slot mask has 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/conn.h"

// The record of a hosted game (52 bytes on the wire): the game layer sets
// the name and a player limit of 8; the other fields are carried as they
// are.
struct LobGameRecord {
  char name[32];
  std::uint8_t bytes[4];
  std::uint16_t word36;
  std::uint16_t word38;
  std::uint32_t word40;
  std::uint32_t word44;
  std::uint32_t playerlimit;  // 0 means 32 when hosting
};
inline constexpr std::size_t NET_GAMERECORDSIZE = 52;

// Opens a player link through a session connection: clears the link's
// link word, makes `session` its owner and asks the session connection's
// provider to open the stream.
int NET_openconnection(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags,
                       NetConnection* session);

// Session message codes.
constexpr std::uint32_t NET_code(char a, char b, char c) {
  return 0xB6000000u | (std::uint32_t(std::uint8_t(a)) << 16) | (std::uint32_t(std::uint8_t(b)) << 8) |
         std::uint8_t(c);
}
inline constexpr std::uint32_t NET_ADD = NET_code('a', 'd', 'd');
inline constexpr std::uint32_t NET_RSP = NET_code('r', 's', 'p');
inline constexpr std::uint32_t NET_REQ = NET_code('r', 'e', 'q');
inline constexpr std::uint32_t NET_DEC = NET_code('d', 'e', 'c');
inline constexpr std::uint32_t NET_SRV = NET_code('s', 'r', 'v');
inline constexpr std::uint32_t NET_GET = NET_code('g', 'e', 't');
inline constexpr std::uint32_t NET_PLY = NET_code('p', 'l', 'y');
inline constexpr std::uint32_t NET_BAD = NET_code('b', 'a', 'd');
inline constexpr std::uint32_t NET_OLA = NET_code('o', 'l', 'a');
inline constexpr std::uint32_t NET_BYE = NET_code('b', 'y', 'e');
inline constexpr std::uint32_t NET_OUT = NET_code('o', 'u', 't');
inline constexpr std::uint32_t NET_OPN = NET_code('o', 'p', 'n');
inline constexpr std::uint32_t NET_DAT = NET_code('d', 'a', 't');
inline constexpr std::uint32_t NET_NO = NET_code('n', 'o', '!');
inline constexpr std::uint32_t NET_BRD = NET_code('b', 'r', 'd');

// Payload sizes.
inline constexpr std::uint32_t NET_ADDSIZE = 136;
inline constexpr std::uint32_t NET_RSPSIZE = 32;
inline constexpr std::uint32_t NET_REQSIZE = 172;
inline constexpr std::uint32_t NET_DECSIZE = 172;
inline constexpr std::uint32_t NET_GETSIZE = 28;
inline constexpr std::uint32_t NET_PLYSIZE = 120;
inline constexpr std::uint32_t NET_BYESIZE = 24;
inline constexpr std::uint32_t NET_DESCRIPTORSIZE = 92;
// The smallest payload a code needs before any field of it is read
// (0 for codes without fields).
std::uint32_t NET_minpayload(std::uint32_t code);

// Keep-alive constants, in secondary-timer polls.
inline constexpr std::uint32_t NET_ALIVERELOAD = 450;
inline constexpr std::uint32_t NET_KEEPALIVEPERIOD = 100;
// The session layer's maximum packet size.
inline constexpr std::uint32_t NET_MAXPACKET = 258;
inline constexpr std::uint32_t NET_MAXPLAYERS = 32;

// The session name under which a host is advertised (42 characters):
// "KWGAME.%08x.%04x%04x.%02x%02x%02x%02x.%02x%02x%02x%02x".
void NET_sessionname(const NetId* id, char out[48]);

// The 52-byte wire form of a game record, and back.
void NET_putrecord(const LobGameRecord& record, std::uint8_t out[NET_GAMERECORDSIZE]);
void NET_getrecord(const std::uint8_t in[NET_GAMERECORDSIZE], LobGameRecord* record);

// The provider protocol of the datagram providers and the virtual stream
// device of their player links.
extern const NetProtocolOps net_protocol;
extern const NetDeviceOps net_streamdevice;

// The transport's receive routine (user = the session connection): offers
// the sender's queued datagrams to its player link, or dispatches them.
void NET_receive(std::uintptr_t user, const NetAddress* sender, const std::uint8_t* data, std::uint32_t length);
// The keep-alive routine of the secondary timer.
void NET_keepalive();
// The receive slot: dispatches one session message from `sender`. Returns
// whether it was "dat"; *out becomes 0 for "no!".
int NET_dispatch(NetConnection* c, const NetAddress* sender, std::uint32_t code, const std::uint8_t* data,
                 std::uint32_t length, int* out);
// Removes a player from the hosted game ("out" and its slot freed).
int NET_killplayer(NetConnection* c, const NetAddress* address);

// A "brd" datagram's receiver on a session connection (null: none).
using NetBroadcastRoutine = void (*)(NetConnection* c, const NetAddress* sender, const std::uint8_t* data,
                                     std::uint32_t length);
void NET_setbroadcastroutine(NetConnection* c, NetBroadcastRoutine routine);

// What tests look at: the slot mask of a hosted game (0 when not
// hosting), the host-alive countdown, the number of player links and
// whether the connection is admitted to a game.
std::uint32_t NET_slotmask(NetConnection* c);
std::int32_t NET_hostalive(NetConnection* c);
int NET_linkcount(NetConnection* c);
