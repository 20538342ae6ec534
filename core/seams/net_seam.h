// Stand-in: the network game layer (no network game).
#pragma once

#include <cstdint>
#include <vector>

struct NetPlayer;

NetPlayer* NETG_localplayer();
std::uint32_t NETG_playerflags(NetPlayer* player);
int NETG_countplayers();
void NETG_enumcontrol(int flag);
void NETG_setflags(NetPlayer* player, std::uint32_t value, int operation);
void NETG_pushflags(NetPlayer* player, std::uint32_t mask);
void NETG_popflags(NetPlayer* player, std::uint32_t mask);

// The last input word received from `player` for its controller `slot`
// (host only); 0 without a network game.
std::uint32_t NETG_getinput(int slot, NetPlayer* player);
// Sends a controller's word to `player` when it changed.
void NETG_sendinput(std::uint32_t word, int slot, NetPlayer* player);
// In a network game, the host bit (0x1) of the local player's flags;
// without one, 1 when `def` is 0 and 0 otherwise.
int NETG_ishost(int def);
// Sends a game message of `length` bytes to every player whose flags hold
// all bits of `mask`; returns how many players it was sent to. The
// stand-in records the messages (NETSEAM_broadcasts) and counts one player,
// the peer of a pretended game, when a network game is pretended.
int NETG_broadcast(const void* message, int length, std::uint32_t mask);

// Tests: pretend a network game whose local player has the flags given
// (NETG_setflags operations: 0 set, 1 or, 2 exclusive-or, 3 clear).
void NETSEAM_pretendgame(bool on, std::uint32_t localflags);
// Tests: the messages given to NETG_broadcast since the last clear, each
// with its mask.
struct NetSeamBroadcast {
  std::vector<std::uint8_t> bytes;
  std::uint32_t mask;
};
const std::vector<NetSeamBroadcast>& NETSEAM_broadcasts();
void NETSEAM_clearbroadcasts();
