// Messages 21 and 22 (network snapshots) on any bytes, received by a client
// or a host of a pretended network game, from the host's link or from
// none. The first byte chooses the receiving side, the link and whether a
// good full snapshot came before; the clock moves on by the second; the
// rest is the message. Only a snapshot
// of its exact length, from the host, with every index in range is taken;
// whatever is taken, the ring's indexes stay inside it and the pair it
// shows names full slots.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/gameclock.h"
#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "match/replaynet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 2) return 0;
  const bool host = (data[0] & 1) != 0;
  const bool nolink = (data[0] & 2) != 0;
  const bool withfull = (data[0] & 4) != 0;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  RPLY_netreset();
  gameclock = 1000;
  // The host's record: this machine's own on a host, the peer's on a client.
  const NetConnection* hostlink = host ? &me->link : &other->link;
  const NetConnection* from = nolink ? nullptr : hostlink;
  if (withfull) {
    NetSnapshot s;
    s.header.controlled.fill(FF_NOBODY);
    std::uint8_t image[SNAP_FULLBYTES] = {};
    RPLY_packsnapshot(s, image);
    if (!RPLY_netsnapshot(hostlink, image)) __builtin_trap();
  }
  gameclock += data[1];
  const std::span<const std::uint8_t> message(data + 2, size - 2);
  const SnapshotRing before = RPLY_ring();
  const int taken = RPLY_netsnapshot(from, message);
  const std::size_t n = message.size();
  const bool shape = n >= 1 && ((message[0] == NETM_SNAPFULL && n == SNAP_FULLBYTES) ||
                                (message[0] == NETM_SNAPDELTA && n == SNAP_DELTABYTES));
  if (taken && (nolink || !shape)) __builtin_trap();
  const SnapshotRing& r = RPLY_ring();
  if (!taken && (r.write != before.write || r.read != before.read)) __builtin_trap();
  if (r.write < 0 || r.write >= SNAP_RINGSLOTS || r.read < 0 || r.read >= SNAP_RINGSLOTS) __builtin_trap();
  const SnapshotPair p = RPLY_ring().pickpair(gameclock);
  if (p.a >= 0) {
    if (p.b < 0 || p.b >= SNAP_RINGSLOTS || p.a >= SNAP_RINGSLOTS) __builtin_trap();
    if (!RPLY_ring().slots[static_cast<std::size_t>(p.a)].full || !RPLY_ring().slots[static_cast<std::size_t>(p.b)].full)
      __builtin_trap();
    if (p.fraction < 0 || p.fraction > 255) __builtin_trap();
  }
  NETG_shutdown();
  return 0;
}
