// The play log: the running record of one play (the snap, every change of
// the ball's holder, kicks, passes, fumbles, tackles, the clock starting
// and stopping). Posters fill the staging record `curlogevent` and call
// EVT_post; the staging record is never cleared, so a field a poster does
// not set repeats the previous post's. Kinds are the EVK_ names of
// sim/vocab.h.
//
// On the host of a network match the log goes to the clients in message
// 46 before the statistics tally:
//   0 u8 46, 1 u8 n, 2 i16 last index, 4 i16 end spot y (whole units),
//   6 n entries of 16 bytes: 0 u8 kind, 1 u8 sub, 2 i16 x, 4 i16 y,
//     6 u16 clock, 8 u32 extra, 12 i32 player reference (team x 256 + slot,
//     -1 none); little-endian.
//
// Settled choices:
// - An entry keeps its player as the reference (team x 256 + slot, -1
//   none), never an address; the client turns each reference back into a
//   player through PLYR_get only to check it.
// - The log holds 532 entries; a post past them is refused with a
//   diagnostic.
// - Message 46 counts entries in one byte: a longer log sends its first
//   255 entries and a last index of at most 254, with a diagnostic.
// - The client takes message 46 only when it is exactly 6 + 16 n bytes
//   long, every kind is 0-33 and every reference is -1 or names a player;
//   otherwise it is dropped whole with a diagnostic and the log stays as
//   it was. A last index beyond the entries is cut to n - 1. The host of a
//   network game drops it: only the host sends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct PlayLogEvent {
  std::uint8_t kind = 0;
  std::uint8_t sub = 0;
  std::int16_t x = 0, y = 0;  // whole field units
  std::uint16_t clock = 0;    // seconds left in the period
  std::uint32_t extra = 0;
  std::int16_t player = -1;   // team x 256 + slot, -1 none
};

inline constexpr int EVT_MAXENTRIES = 532;
inline constexpr int EVT_MAXKIND = 33;
inline constexpr std::uint8_t NETM_PLAYLOG = 46;
inline constexpr std::size_t EVT_MSGHEADER = 6;
inline constexpr std::size_t EVT_MSGENTRY = 16;
inline constexpr int EVT_MSGMAXENTRIES = 255;

extern PlayLogEvent curlogevent;

void EVT_reset();
void EVT_clear();
// Stamps the clock, appends the staging record; refused past 532 entries.
void EVT_post();
std::uint16_t EVT_count();
// Entry `index`; null beyond the count.
const PlayLogEvent* EVT_get(int index);

// Message 46 from the log (at most 255 entries).
std::vector<std::uint8_t> EVT_netmessage(int lastindex, int endspot);
// Builds message 46 and broadcasts it to the clients; only on the host.
void EVT_netsend(int lastindex, int endspot);
// The client's handler: 1 when the message was taken (the log replaced,
// `lastindex` and `endspot`, when given, the message's values), 0 when it
// was dropped.
int EVT_netreceive(std::span<const std::uint8_t> message, int* lastindex = nullptr, int* endspot = nullptr);
