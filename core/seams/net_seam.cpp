#include "core/seams/net_seam.h"

namespace {
// The local player of a test's pretended network game.
struct NetPlayerStandIn {
  std::uint32_t flags;
};
NetPlayerStandIn localstandin{};
NetPlayerStandIn peerstandin{};
bool networkgame = false;
std::vector<NetSent> sent;
int syncs = 0;

int record(int kind, std::uint32_t mask, const void* message, std::uint32_t length) {
  if (!networkgame || (!message && length)) return 0;
  const auto* b = static_cast<const std::uint8_t*>(message);
  sent.push_back(NetSent{kind, mask, std::vector<std::uint8_t>(b, b + length)});
  return 1;
}
}  // namespace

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
    default: f &= ~value; break;
  }
}
void NETG_pushflags(NetPlayer*, std::uint32_t) {}
void NETG_popflags(NetPlayer*, std::uint32_t) {}
std::uint32_t NETG_getinput(int, NetPlayer*) { return 0; }
void NETG_sendinput(std::uint32_t, int, NetPlayer*) {}
int NETG_ishost() { return 1; }

int NETG_ishost(int def) {
  if (!networkgame) return def == 0 ? 1 : 0;
  return localstandin.flags & 0x1 ? 1 : 0;
}
NetPlayer* NETG_connectedplayer() { return networkgame ? reinterpret_cast<NetPlayer*>(&peerstandin) : nullptr; }
int NETG_sendto(NetPlayer* player, const void* message, std::uint32_t length) {
  return player ? record(0, 0, message, length) : 0;
}
int NETG_broadcast(const void* message, std::uint32_t length, std::uint32_t mask) {
  return record(1, mask, message, length);
}
int NETG_sendfragments(NetPlayer* player, const void* message, std::uint32_t length, std::uint32_t) {
  return player ? record(2, 0, message, length) : 0;
}
void NETG_cleargameflags(NetPlayer* player) {
  if (!networkgame) return;
  if (!player || player == reinterpret_cast<NetPlayer*>(&localstandin)) localstandin.flags &= ~0x180u;
}
int NETG_sync(const char*, std::uint32_t, void (*done)()) {
  syncs++;
  if (done) done();
  return 1;
}
std::vector<NetSent> NETSEAM_takesent() {
  std::vector<NetSent> r;
  r.swap(sent);
  return r;
}
int NETSEAM_syncs() { return syncs; }

void NETSEAM_pretendgame(bool on, std::uint32_t localflags) {
  sent.clear();
  syncs = 0;
  networkgame = on;
  localstandin.flags = localflags;
}

std::vector<NetSeamMessage> NETSEAM_broadcasts() {
  std::vector<NetSeamMessage> r;
  for (const NetSent& s : sent)
    if (s.kind == 1) r.push_back({s.bytes, s.mask});
  return r;
}
void NETSEAM_clearbroadcasts() { std::erase_if(sent, [](const NetSent& s) { return s.kind == 1; }); }
