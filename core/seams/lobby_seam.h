// Stand-in: the network lobby's start and end and its receive pump. The
// pump drains the network layer's receive ring once per rendered frame,
// handles game messages of type 18 and up (the stand-in knows 41, which
// makes the holding object, and hands the league's and the front end's
// messages to their handlers: 27 team data, a client first setting
// FE_gamemode to 12; 29 and 30 the coin toss's;
// 33-35 and 68 the controller selection's; 40 a
// seated field player; 65 the exhibition set-up's
// team choice; 72 a depth-chart change; every such message also goes to a
// test's handler) and hands types 1-17 back to the network
// layer.
#pragma once

#include <cstdint>

struct NetConnection;

// Starts the network game layer (NETG_init); once during start-up.
void LOBBY_netbegin();
// Stops it (NETG_shutdown); the first step of shutdown.
void LOBBY_netend();
// Nothing while the network layer's pump is disabled; otherwise every
// message of the ring goes to LOBBY_dispatch.
void LOBBY_pollmessages(int flag = 0);
// The game handler: acts on types 18 and up (dropping them while
// `discard` is set) and passes types 1-17 to NETG_dispatch. Also given
// reassembled fragments and inflated compressed blocks.
void LOBBY_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, int discard);

// Tests and test programs: the handler that sees every message of type 18
// and up (null: none); returns the previous one.
using LobbySeamHandler = void (*)(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
LobbySeamHandler LOBBYSEAM_sethandler(LobbySeamHandler handler);
// Drops the game's messages during the next pump.
void LOBBYSEAM_discardnext();
// Sees the type, the length and the second byte of every message the pump
// takes (the second byte of a password message is not shown: 0).
using LobbySeamTrace = void (*)(std::uint8_t type, std::uint32_t length, std::uint8_t second);
LobbySeamTrace LOBBYSEAM_settrace(LobbySeamTrace trace);
