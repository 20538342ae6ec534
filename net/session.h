// The session layer of the datagram providers. Only what the game layer
// needs of it is here so far: the record of a hosted game and the opening
// of a player link through the session connection that owns it.
#pragma once

#include <cstdint>

#include "net/conn.h"

// The record of a hosted game (52 bytes on the wire): the game layer sets
// the name and a player limit of 8; the other fields are carried as they
// are.
struct LobGameRecord {
  char name[32];
  std::uint8_t bytes[4];
  std::uint16_t word36;
  std::uint16_t word38;
  std::uint32_t word40;
  std::uint32_t word44;
  std::uint32_t playerlimit;  // 0 means 32 when hosting
};

// Opens a player link through a session connection: clears the link's
// link word, makes `session` its owner and asks the session connection's
// provider to open the stream.
int NET_openconnection(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags,
                       NetConnection* session);
