// The latency filter: measures a connection's round trip without extra
// packets. It sits in the connection's filter chain: its send routine
// appends a 4-byte trailer to every outgoing packet, its receive routine
// strips it from every incoming one. The trailer numbers each packet,
// echoes the last number received from the peer, and says how long that
// echo was held, so each side computes round trips from the peer's echoes.
//
// Trailer (the last 4 bytes of every packet on a filtered link):
//   0    echoed number: the last packet number received, 255 = none
//   1-2  hold time (u16 little-endian): time units between receiving that
//        packet and sending this one
//   3    this packet's number (0-254, then 0 again; 255 is never used)
//
// Time unit: 1/10,000 second, from the platform clock (whose steps are
// milliseconds, so times move in steps of 10 units). An echo held longer
// than the 16-bit hold time can say is sent as 255 (no measurement).
// A packet shorter than the trailer is dropped (and counts as taken).
#pragma once

#include <cstdint>

struct NetConnection;
struct LateFilter;

// The filter's clock: the current time in units of 1/10,000 second.
std::uint32_t LATE_now();

// Makes a filter and installs it in the connection's chain; null when the
// chain has no room.
LateFilter* LATE_create(NetConnection* conn);
// Frees a filter (the caller removes the connection's filters first).
void LATE_free(LateFilter* filter);

std::uint32_t LATE_gettotalpackets(LateFilter* filter);
std::uint32_t LATE_gettotalticks(LateFilter* filter);
std::uint32_t LATE_getlasttick(LateFilter* filter);
// The sum of the last 10 round trips (entries not yet filled count as 0).
std::uint32_t LATE_getlastfewticks(LateFilter* filter);
// Clears the count, the total and the last round trip (not the ring of
// 10); returns 1.
std::uint32_t LATE_gettotalbytespackets(LateFilter* filter);
