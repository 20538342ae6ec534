// What the match sends its network peers directly and how the host paces
// them: the view-action byte (message 23) and the per-peer pacing records
// of the snapshot sender. Only the game message layer below is used; the
// lobby (frontend/lobby.h) and the match's camera, replay and team
// loading all call here.
//
// The pacing record of a player holds no address: the data area is an
// array inside it (see PeerPacing), allocated on the game heap as the
// player's `aux` block and freed with the player's record.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetPlayer;

inline constexpr std::uint8_t LOBBYMSG_VIEW = 23;
inline constexpr std::uint8_t LOBBYMSG_STARTED = 31;

// Player flag bits of the game used here.
inline constexpr std::uint32_t LOBBYP_DUE = 0x20000;       // the peer is due a snapshot
inline constexpr std::uint32_t LOBBYP_VIEWSYNC = 0x180000; // the host sends view actions (23)
// The host's mark that it paces its peers (LOBBY_newpeerpacing). It has a
// bit of its own: 0x200000 is this machine's alternate-view option, which
// the ball, the players, switching, human control and replay capture read;
// sharing it would put a network host onto the alternate figures just for
// making its pacing records. 0x1000000 is used by no other flag of the
// player word.
inline constexpr std::uint32_t LOBBYP_PACING = 0x1000000;

// The per-player pacing record (282 bytes).
inline constexpr std::size_t LOBBY_PACINGDATA = 262;
struct PeerPacing {
  std::uint32_t period;                  // ticks between snapshots
  std::uint32_t due;                     // game clock at which the peer is next due
  std::uint32_t reserved;                // no address is kept here
  std::uint8_t data[LOBBY_PACINGDATA];   // the snapshot sender's
  std::uint8_t tail[8];                  // all 1
};
static_assert(offsetof(PeerPacing, tail) + sizeof(PeerPacing::tail) == 282);  // then padding

// The lobby's state the match reads too: whether a lost link in a match
// was noted (the lobby notes it when a peer leaves), and whether the next
// drain drops every game message (type 18 and up).
extern bool lobbylinkbroken;
extern bool lobbydropgame;
// The next drain drops every message of type 18 and up.
void LOBBY_dropgamemessages();
// The drains act on game messages again (the end of a network match).
void LOBBY_enabledispatch();
// Null: forgets a lost link; else sets *done when a lost link was noted and
// this machine still has its player.
void LOBBY_linkbroken(int* done);
// Whether a lost link in a match was noted.
bool LOBBY_islinkbroken();

// {31}: a client's match has started, to the host.
void LOBBY_sendping();
// A peer's version record (its player info): the roster date, and the
// version text (at most 8 characters, always terminated).
std::uint32_t LOBBY_peerrosterdate(const NetPlayer* player);
void LOBBY_peerversion(const NetPlayer* player, char out[9]);

// {23, bits} to every client, when this machine is the host that sends view
// actions.
void LOBBY_sendbyte(int bits);

void LOBBY_newpeerpacing();
void LOBBY_setpeerperiod(std::uint32_t ticks);
std::uint32_t LOBBY_pacingperiod();
// The period of a new network game (5 ticks).
void LOBBY_resetpacingperiod();
bool LOBBY_checkpeers();
int LOBBY_clearpeerbuf(NetPlayer* player, std::size_t count);
PeerPacing* LOBBY_peerpacing(NetPlayer* player);
