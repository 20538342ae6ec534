// Match team loading: fills the two match team blocks (home 0, away 1) from
// the league model before a match, a quick simulation or a roster view,
// its all-star variant, the network exchange that gives each of two linked
// machines the team the other one loaded (game message 27), and small
// helpers the set-up screens share.
//
// Message 27 (5278 bytes, sent in 200-byte fragments; little-endian):
//   0     type 27
//   1     content flags: bit 0 team number, bit 1 player ids and records,
//         bit 2 injury slots, bit 3 team info, bit 4 sent by the client,
//         bit 5 sent by the host, bit 6 custom-team image present
//   2     3 zero bytes
//   5     u16 team number (the receiver reads the low byte)
//   7     5255-byte custom-team image (bit 6): the sender fills its flags
//         and the team's look (image bytes 0-3 and 8-2063); its link word
//         is zero
//   2071  team info, 111 bytes (bit 3; bit 0 writes the number into its
//         first byte)
//   2182  55 player ids (bit 1)
//   2292  55 player records (bit 1)
//   5262  the four injury slots (bit 2)
// The areas at 2071, 2182 and 2292 lie where a custom-team image starting
// at 7 holds its team record and players, so a receiver that builds a
// custom team reads the whole image in one piece.
#pragma once

#include <cstdint>

#include "league/stadium.h"
#include "ui/framestep.h"

inline constexpr std::uint8_t TEAMMSG_TYPE = 27;
inline constexpr std::uint32_t TEAMMSG_BYTES = 5278;
inline constexpr std::uint8_t TEAMMSG_NUMBER = 0x01;
inline constexpr std::uint8_t TEAMMSG_PLAYERS = 0x02;
inline constexpr std::uint8_t TEAMMSG_INJURIES = 0x04;
inline constexpr std::uint8_t TEAMMSG_INFO = 0x08;
inline constexpr std::uint8_t TEAMMSG_FROMCLIENT = 0x10;
inline constexpr std::uint8_t TEAMMSG_FROMHOST = 0x20;
inline constexpr std::uint8_t TEAMMSG_CUSTOM = 0x40;

// Loads the home team into block 0 and the away team into block 1 (in a
// network game only this machine's block: the host's 0, the client's 1,
// sent to the peer, then the barrier); both get score 0 and 3 timeouts.
void PRE_loadmatchteams(int home, int away);
// Hands the team loader to the season's week on the field (sim/injury.h
// InjuryRoutines); the programs' start-up calls it with the in-game menus.
void PRE_install();
// The same for the all-star game: league teams with the season's roster
// chunks attached, the all-star squads from their team records; the
// league team list is the 30 league teams meanwhile and restored after.
void PRE_loadallstarteams(int team0, int team1);
// Sends this machine's block as message 27 with the content flags given.
void LOBBY_sendteam(int flags);
// Handler of message 27. False (with a diagnostic) when the message is
// refused: a wrong length or flags, a block this machine owns, a team
// number, id, position or text out of range, no room for a custom team.
bool LOBBY_receiveteam(const std::uint8_t* message, std::uint32_t length);

// 1 when a match-team slot's position is 0-9, 21 or 22.
int PRE_isoffenseorkicker(int team, int slot);
// The first active controller slot whose button word has any of the bits;
// 0 when none has.
int PRE_controllerpressing(std::uint32_t bits);
// The frame step of the menus' loops: PRE_runframe and PRE_frame, with the
// toolkit's modal loops that use it too (ui/framestep.h).
// The weather adjustment of a stadium id: PRE_climateadjust, with the
// stadium entries (league/stadium.h).
