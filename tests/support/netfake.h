// A stand-in provider for tests of the game message layer: registered as
// the IPX provider (IPX_useprovider). Its links open at once and
// keep every packet sent on them; the test plays the peer by putting
// packets into a link (with the latency trailer a peer would add).
#pragma once

#include <cstdint>
#include <vector>

#include "net/conn.h"

struct NetPlayer;

namespace netfake {

using Bytes = std::vector<std::uint8_t>;

struct Link {
  NetConnection* conn = nullptr;  // kept after the link closes (then the record may be gone)
  bool open = false;
  std::vector<Bytes> sent;  // without the latency trailer
  int refuse = 0;           // refuse this many writes before taking one,
  int refuseafter = 0;      // once this many packets were taken
};

// Makes IPX_register offer the fake provider (and forgets every link).
void install();
void uninstall();
// The links opened so far, oldest first.
const std::vector<Link*>& links();
Link* linkof(const NetConnection* conn);
// Whether the next link open fails.
void failnextopen(bool fail);
// Opens a link of the fake provider directly (as a cable or modem opener
// through the transports seam).
int openlink(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// What was sent on a link since the last call.
std::vector<Bytes> takesent(const NetConnection* conn);
// A packet from the peer on this link (a latency trailer is added when the
// link has a filter).
int deliver(NetConnection* conn, const Bytes& message);
// The host's found-player routine and session connection, as given to the
// provider.
NetFoundPlayer foundroutine();
NetConnection* sessionconn();
// The 20-byte address of joiner n.
NetAddress address(int n);
// Counts of the provider's hosting calls.
int stophostcalls();
int advertisecalls();

// A network game with a local player of these flags (id 1), as the game's
// own modules see one: the message layer must not be running yet, and the
// game heap must be (the receive ring lives there); a game pretended before
// ends first, and endgame stops it again. With `withpeer` the other machine
// takes part too (id 2): the host when the local player is not, else a
// client, joined over an open link of the fake provider, so that
// NETG_connectedplayer finds it; it answers every barrier (NETG_sync) at
// once, by a flag change as a real peer would, through a frame routine
// installed for the game.
NetPlayer* pretendgame(std::uint32_t flags, bool withpeer = false);
void endgame();
// The other machine of the pretended game, or null.
NetPlayer* peer();
// The barriers the peer answered since the game was pretended.
int barriers();

// What the game asked the message layer to send while the game is
// pretended, in order: NETG_sendto (also through NETG_sendifflags),
// NETG_broadcast with its mask, NETG_sendfragments. (The layer's own sends,
// such as flag changes, are not among them; what reached the peer's link
// is kept by the link.)
enum SendKind { SENDTO = 0, BROADCAST = 1, FRAGMENTS = 2 };
struct Sent {
  int kind = SENDTO;
  std::uint32_t mask = 0;  // broadcasts only
  Bytes bytes;
};
// Takes the sends recorded so far (the record is emptied).
std::vector<Sent> takesends();
// The broadcasts among them (kept until taken or cleared).
std::vector<Sent> broadcasts();
void clearbroadcasts();

}  // namespace netfake
