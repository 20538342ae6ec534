/*
 * Answers the network calls from one file-local player record and an on/off switch. While the
 * switch is off there is no local player, flag reads give 0 and flag writes are dropped;
 * NETSEAM_pretendgame sets both the switch and the flags. Broadcasts are recorded in either state.
 */
#include "core/seams/net_seam.h"

namespace {
// The local player of a test's pretended network game.
struct NetPlayerStandIn {
  std::uint32_t flags;
};
NetPlayerStandIn localstandin{};
bool networkgame = false;
std::vector<NetSeamBroadcast> broadcasts;
}  // namespace

// The handle is really the address of localstandin and the flag functions cast it back, so no
// other non-null pointer may be passed to them.
NetPlayer* NETG_localplayer() { return networkgame ? reinterpret_cast<NetPlayer*>(&localstandin) : nullptr; }
std::uint32_t NETG_playerflags(NetPlayer* player) {
  return player && networkgame ? reinterpret_cast<NetPlayerStandIn*>(player)->flags : 0;
}
int NETG_countplayers() { return 0; }
void NETG_enumcontrol(int) {}
void NETG_setflags(NetPlayer* player, std::uint32_t value, int operation) {
  if (!player || !networkgame) return;
  std::uint32_t& f = reinterpret_cast<NetPlayerStandIn*>(player)->flags;
  switch (operation) {
    case 0: f = value; break;
    case 1: f |= value; break;
    case 2: f ^= value; break;
    // Any operation besides 0, 1 and 2 clears bits: flags 0x5 with value 0x1 become 0x4.
    default: f &= ~value; break;
  }
}
void NETG_pushflags(NetPlayer*, std::uint32_t) {}
void NETG_popflags(NetPlayer*, std::uint32_t) {}
std::uint32_t NETG_getinput(int, NetPlayer*) { return 0; }
void NETG_sendinput(std::uint32_t, int, NetPlayer*) {}
int NETG_ishost(int def) {
  if (networkgame) return (localstandin.flags & 0x1) ? 1 : 0;
  return def == 0 ? 1 : 0;
}

int NETG_broadcast(const void* message, int length, std::uint32_t mask) {
  if (!message || length <= 0) return 0;
  const auto* b = static_cast<const std::uint8_t*>(message);
  broadcasts.push_back(NetSeamBroadcast{std::vector<std::uint8_t>(b, b + length), mask});
  return networkgame ? 1 : 0;
}

const std::vector<NetSeamBroadcast>& NETSEAM_broadcasts() { return broadcasts; }
void NETSEAM_clearbroadcasts() { broadcasts.clear(); }

void NETSEAM_pretendgame(bool on, std::uint32_t localflags) {
  networkgame = on;
  localstandin.flags = localflags;
}
