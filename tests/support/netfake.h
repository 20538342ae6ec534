// A stand-in provider for tests of the game message layer: registered as
// the IPX provider through the transports seam. Its links open at once and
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

// A network game with only a local player of these flags (the message
// layer must not be running yet); endgame stops it again.
NetPlayer* pretendgame(std::uint32_t flags);
void endgame();

}  // namespace netfake
