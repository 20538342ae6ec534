// What the layers below the network game (the views' figures, the toolkit's
// pop-ups, the sound manager) ask of it: the local player and its flag
// word, whether this machine hosts, a broadcast to the players, and a
// change of a player's flags. The message layer (net/netgame.h) fills the
// table when its module starts; an empty entry answers as the layer does
// without a network game (no local player, nothing sent).
//
// The player flag bits of the message layer live here too, so that those
// callers can read the word.
#pragma once

#include <cstdint>

struct NetPlayer;

// Player flag bits of the message layer (the others are the game's, kept in
// step by message 9).
inline constexpr std::uint32_t NETP_HOST = 0x1;
inline constexpr std::uint32_t NETP_CLIENT = 0x2;        // every record that is not the host
inline constexpr std::uint32_t NETP_ANNOUNCING = 0x4;    // announce sent, accept not yet back
inline constexpr std::uint32_t NETP_LOCAL = 0x8;         // this machine's own player
inline constexpr std::uint32_t NETP_LISTED = 0x10;       // taken from a host's player list
inline constexpr std::uint32_t NETP_CONNECTING = 0x20;   // found by the host, link not yet open
inline constexpr std::uint32_t NETP_INPUTLIVE = 0x80;    // message 10 is stored; NETG_getinput answers
inline constexpr std::uint32_t NETP_SENDSINPUT = 0x100;  // NETG_sendinput sends for this player
inline constexpr std::uint32_t NETP_SEEN = 0x200;        // in the player list being applied
inline constexpr std::uint32_t NETP_HANDSHAKE = 0x800;   // a link lost now posts no leave
inline constexpr std::uint32_t NETP_SYNCED = 0x1000;     // reached the barrier
inline constexpr std::uint32_t NETP_GAMEFLAGS = 0x180;

struct NetLinkRoutines {
  NetPlayer* (*localplayer)();                                  // NETG_localplayer
  std::uint32_t (*playerflags)(const NetPlayer* player);         // NETG_playerflags
  int (*ishost)(int def);                                        // NETG_ishost
  int (*broadcast)(const void* message, int length, std::uint32_t mask);  // NETG_broadcast
  int (*setflags)(NetPlayer* player, std::uint32_t value, int op);        // NETG_setflags
  // What the application's pause asks of a network game: the player count,
  // the host's enumeration switch and the saved flag bits of a player.
  int (*countplayers)();                                              // NETG_countplayers
  void (*enumcontrol)(int op);                                        // NETG_enumcontrol
  std::uint32_t (*pushflags)(NetPlayer* player, std::uint32_t mask);  // NETG_pushflags
  std::uint32_t (*popflags)(NetPlayer* player, std::uint32_t mask);   // NETG_popflags
  // The controller words of a network game: a mirrored slot's word sent to
  // the players, a remote slot's word as last received.
  void (*sendinput)(std::uint32_t word, int controller, NetPlayer* player);  // NETG_sendinput
  std::uint32_t (*getinput)(int slot, NetPlayer* player);                    // NETG_getinput
};
extern NetLinkRoutines netlinkroutines;

// The same calls through the table.
NetPlayer* NETL_localplayer();
std::uint32_t NETL_playerflags(const NetPlayer* player);
// The local player's host bit; with no local player 1 when def is 0, else 0.
int NETL_ishost(int def);
int NETL_broadcast(const void* message, int length, std::uint32_t mask);
int NETL_setflags(NetPlayer* player, std::uint32_t value, int op);
int NETL_countplayers();
void NETL_enumcontrol(int op);
std::uint32_t NETL_pushflags(NetPlayer* player, std::uint32_t mask);
std::uint32_t NETL_popflags(NetPlayer* player, std::uint32_t mask);
void NETL_sendinput(std::uint32_t word, int controller, NetPlayer* player);
std::uint32_t NETL_getinput(int slot, NetPlayer* player);
