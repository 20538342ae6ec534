// A ring of variable-length records written by any thread and read by one:
// the transports' receive paths write {connection, message} records, the
// game thread reads them. The writer never waits: when the reader falls
// behind, the oldest records are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sync.h"

struct RingBuffer {
  std::uint32_t flags;  // bit 0: the record last returned by RING_read is held
  std::uint32_t read;   // index into the position ring
  std::uint32_t write;
  std::uint32_t positions;  // entries of the position ring
  std::uint8_t* data;       // data area
  std::uint32_t datasize;
  // Per position: where the record starts in the data area and its size;
  // the entry at the write position holds where the next record will go.
  struct Position {
    std::uint32_t start;
    std::uint32_t size;
  };
  Position* position;
  plat::RecursiveLock cs;
};

// The connection word at the front of a record written by RING_writerecord.
inline constexpr std::size_t RING_TAGSIZE = sizeof(std::uintptr_t);

// A ring of n record positions (so n - 1 records at most) and `bytes` of
// data; null when it cannot be made.
RingBuffer* RING_create(int n, std::size_t bytes);
void RING_destroy(RingBuffer* ring);
// Appends {connection, message}; 0 when the record can never fit.
int RING_writerecord(RingBuffer* ring, std::uintptr_t connection, const void* message,
                     std::size_t length);
int RING_write(RingBuffer* ring, const void* data, std::size_t length);
// The oldest unread record, or null. The ring stays locked while the caller
// handles the record, until the next call; call it until it returns null.
std::uint8_t* RING_read(RingBuffer* ring);
// Size in bytes of the record RING_read returned last (connection word
// included for records from RING_writerecord).
std::size_t RING_readsize(RingBuffer* ring);
void RING_advance(RingBuffer* ring);
// Unread records (for tests).
int RING_count(RingBuffer* ring);
