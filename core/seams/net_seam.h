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
// Whether this machine is the host of the game (always without a network
// game).
int NETG_ishost();

// With a local player: its host bit (0x1); without a network game 1 when
// `def` is 0, else 0. So NETG_ishost(1) tells whether this machine hosts a
// network game, and NETG_ishost(0) whether it hosts one or plays alone.
int NETG_ishost(int def);
// The first player whose connection is open (the peer), or null: then
// there is no network game.
NetPlayer* NETG_connectedplayer();
// Sends a game message to one player, to every player whose flags hold all
// bits of `mask`, or to one player as fragments of (piecesize - 4) data
// bytes; the number of messages accepted (1 or 0 for the fragments: sent or
// aborted).
int NETG_sendto(NetPlayer* player, const void* message, std::uint32_t length);
int NETG_broadcast(const void* message, std::uint32_t length, std::uint32_t mask);
int NETG_sendfragments(NetPlayer* player, const void* message, std::uint32_t length, std::uint32_t piecesize);
// Clears the game flag bits 0x180 of a player (null: of every player).
void NETG_cleargameflags(NetPlayer* player);
// The network barrier: waits until every player has reached it (flag 2:
// asynchronously, then calls `done`). Returns 1.
int NETG_sync(const char* text, std::uint32_t flags, void (*done)());

// Tests: what the sends above carried while a network game was pretended,
// in order (kind 0 sendto, 1 broadcast with its mask, 2 fragments), and the
// barriers passed. Taking them empties the record.
struct NetSent {
  int kind = 0;
  std::uint32_t mask = 0;
  std::vector<std::uint8_t> bytes;
};
std::vector<NetSent> NETSEAM_takesent();
int NETSEAM_syncs();

// Tests: pretend a network game whose local player has the flags given
// (NETG_setflags operations: 0 set, 1 or, 2 exclusive-or, 3 clear).
void NETSEAM_pretendgame(bool on, std::uint32_t localflags);

// Tests: the broadcasts among the sends recorded above (kept until taken or
// cleared), whole, with their masks.
struct NetSeamMessage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t mask;
};
std::vector<NetSeamMessage> NETSEAM_broadcasts();
void NETSEAM_clearbroadcasts();
