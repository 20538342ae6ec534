// Messages 47-49 (statistics and drives) on any bytes, received by a
// client or a host of a pretended network game; the first byte chooses the
// side and the message type. A taken message leaves the queues and the
// drive log within their sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "fuzz/netgamefuzz.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  if (!ready || size < 1) return 0;
  NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT);
  MATCHTEAM_reset();
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < FIELD_PLAYERS; s++) matchteams[t].seat[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(s * 5);
  STAT_resetdrives();
  statmode = 0;
  std::vector<std::uint8_t> m(data + 1, data + size);
  if (!m.empty()) m[0] = static_cast<std::uint8_t>(NETM_STATDRIVE + (data[0] >> 1) % 3);
  const bool taken = !m.empty() && m[0] == NETM_STATDRIVE ? STAT_recvmsg(m) : STAT_recvteam(m);
  if (taken && (data[0] & 1)) __builtin_trap();  // a host takes none
  for (const MatchTeam& t : matchteams)
    if (t.pendingcount > STAT_PENDINGMAX) __builtin_trap();
  if (STAT_drivecount() > STAT_DRIVELOG || STAT_driveplaycount() > STAT_RING) __builtin_trap();
  NETG_shutdown();
  return 0;
}
