// An in-memory datagram transport for tests of the session layer: every
// endpoint opened through the hub's provider gets an IPv4-style address
// block (127.0.0.N, port), and a datagram sent reaches its endpoint at
// once (the receive routine runs on the sender's thread), unless the
// seeded faults lose it, send it twice or hold it back behind the next
// one. A null address reaches every other endpoint. The same seed gives
// the same faults.
#pragma once

#include <cstdint>
#include <vector>

#include "net/conn.h"

namespace dgramhub {

using Bytes = std::vector<std::uint8_t>;

struct Faults {
  std::uint32_t seed = 1;
  double lose = 0;
  double duplicate = 0;
  double reorder = 0;
};

// Forgets every endpoint and datagram and sets the faults.
void reset(const Faults& faults = {});
// Registers the hub's provider under the session layer; its identifier.
const NetId* registerprovider();
NetProvider* provider();
// The address the next endpoint gets (127.0.0.n, port p; port 0 numbers
// them from 5000).
void nextaddress(std::uint8_t n, std::uint16_t port = 0);
NetAddress address(std::uint8_t n, std::uint16_t port);

// A datagram as it was sent.
struct Sent {
  NetAddress from{};
  bool broadcast = false;
  NetAddress to{};
  std::uint32_t code = 0;
  Bytes data;
};
// The datagrams sent since the last call (taken).
std::vector<Sent> takesent();
// Queues a datagram for the endpoint at `to` as if `from` had sent it
// (through the faults), and runs its receive routine.
void inject(const NetAddress& from, const NetAddress& to, std::uint32_t code, const Bytes& data);
// Lets held datagrams go.
void flush();
// Datagrams waiting in the endpoint at `at`.
int queued(const NetAddress& at);
// What the faults did.
int lost();
int duplicated();
int reordered();
// Names advertised at the moment.
int advertising();

}  // namespace dgramhub
