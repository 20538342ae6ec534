// Play calling over the network: the host runs the play call, every machine
// lets its own people choose for the windows they hold, and the host
// collects the choices. Three game messages, written and read field by
// field, 16-bit fields little-endian:
//   36 start    4 bytes: u8 36, the defense window's controller byte and the
//               offense window's, each made relative to the receiving
//               player's first controller (bits 6-7 kept), 255 for a window
//               the player does not hold; u8 0.
//   37 choice  19 bytes: u8 37, u8 window side (0 defense, 1 offense),
//               u16 play (0xFFFF none), u16 formation (0xFFFF none),
//               u16 flip (0 or 0x2000), 11 bytes 0.
//   39 state    2 bytes: u8 39, u8 window side that has chosen, or 255:
//               close the open play call.
//
// Settled here:
// - 36 is taken only on a client, from the host, at exactly 4 bytes, each
//   window byte 255 or a person's byte naming one of this machine's
//   controllers. The score summary closes only once the message is taken.
// - 37 is taken only on the host, at exactly 19 bytes, side 0 or 1 (no
//   other value stands for the defense), play and formation inside the
//   side's book or 0xFFFF, flip 0 or 0x2000; from a client only for a
//   window waiting on it (stage 3, its controller that client's), and
//   from the host's own ring only for a window that is not waiting on a
//   peer.
// - 39 is taken only from the host (on the host, its own copy back through
//   its ring), at exactly 2 bytes, side 0, 1 or 255.
// - A window waiting on a peer has no time-out; when that peer leaves the
//   game the host closes the window with no play (0xFFFF) and tells every
//   machine, as if the peer had chosen nothing. When the last peer's leave
//   ends the network game itself, each machine closes its waiting windows
//   the same way on its own.
// - Anything else is dropped whole with a diagnostic; reserved bytes go out
//   as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct NetConnection;
struct NetPlayer;

inline constexpr std::uint8_t NETM_PCALLSTART = 36;
inline constexpr std::uint8_t NETM_PCALLCHOICE = 37;
inline constexpr std::uint8_t NETM_PCALLSTATE = 39;
inline constexpr std::size_t PCALL_STARTBYTES = 4;
inline constexpr std::size_t PCALL_CHOICEBYTES = 19;
inline constexpr std::size_t PCALL_STATEBYTES = 2;
inline constexpr std::uint8_t PCALL_CLOSESIDE = 255;  // message 39: close the play call
static_assert(PCALL_CHOICEBYTES == 8 + 11);

// The messages' bytes.
std::vector<std::uint8_t> PCALL_startbytes(std::uint8_t defense, std::uint8_t offense);
std::vector<std::uint8_t> PCALL_choicebytes(int side, std::uint16_t play, std::uint16_t formation,
                                            std::uint16_t flip);

// The host, at the start of a play call, for one player of the game: the
// windows that player holds wait on it (stage 3) and it gets message 36.
// Nothing for the host's own player, nor for a play call resumed after a
// pause. Returns 0.
int PCALL_sendstart(NetPlayer* player);
// Every player of the game (the host's start of a play call).
void PCALL_sendstarts();
// This machine's choice of a window goes to the host (on the host through
// its own ring). Nothing without a network game.
void PCALL_sendchoice(int side);
// The host's check of the windows waiting on a peer that has left.
void PCALL_checkpeers();

// What every machine does when window `side` has chosen (255: close).
void PCALL_netstate(int side);

// The receive hooks of the dispatcher: 1 when the message was taken.
int PCALL_netstart(const NetConnection* from, std::span<const std::uint8_t> message);
int PCALL_netplay(const NetConnection* from, std::span<const std::uint8_t> message);
int PCALL_netreceivestate(const NetConnection* from, std::span<const std::uint8_t> message);
