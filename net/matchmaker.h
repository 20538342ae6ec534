// The matchmaking providers: games found and announced through a
// matchmaking server (reached with the platform's matchmaking library)
// instead of on the local network. A base protocol table does the
// matchmaking side (log in as host or player, publish and update the game
// record, poll for games, select and fetch one); two copies fill its
// transport slots: "KW TCP MatchMaker" (player links over the TCP stream)
// and "KW UDP MatchMaker" (over the session layer and UDP). The game's own
// front end registers neither.
//
// Settled choices:
// - The search filter is set with MATCH_setfilter (our protocol table's
//   slot 15 takes no argument): at most 8 fields of at most 32 bytes in
//   all; it is completed with a filler field up to 32 bytes at login, and
//   a filter that cannot be completed refuses the login.
// - A game's host address from the server is taken only as an IPv4 address
//   with the port of the game's record; a joiner's address handed to the
//   host's join routine only as an IPv4 address, with the transport's own
//   port. Anything else is dropped with a diagnostic. The game password
//   stays the gate to a game.
// - The status routine is MATCH_status (slot 18 of our table is the
//   broadcast slot).
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/conn.h"

inline constexpr int MATCH_MAXFIELDS = 8;
inline constexpr std::size_t MATCH_FILTERBYTES = 32;

struct MatchFilter {
  int count = 0;
  std::uint8_t lengths[MATCH_MAXFIELDS] = {};
  std::uint8_t data[MATCH_FILTERBYTES] = {};  // the fields one after another
};

// Sets the search filter; false (the filter unchanged) for more than 8
// fields or more than 32 bytes. Logs in again when logged in.
bool MATCH_setfilter(const MatchFilter& filter);
// Completes a filter as the login does: false with the diagnostic when it
// cannot be.
bool MATCH_completefilter(MatchFilter* filter);
// Logs in as player when not logged in; whether the last library result
// was success.
int MATCH_status();

const NetId* TCP_registermatchmaker(const char* name, const char* server);
const NetId* UDP_registermatchmaker(const char* name, const char* server);

// The base table (open and openstream only report that a protocol copy
// must replace them).
extern const NetProtocolOps match_baseprotocol;
// Forgets the state (tests).
void MATCH_reset();
