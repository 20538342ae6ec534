// A first-fit allocator of integer ranges inside a span [0, size). It hands
// out numbers, not memory: the texture manager uses it for the entries of
// each page palette and for the memory of each Glide texture unit.
//
// The blocks cover the span in start order without gaps. Every allocation
// size is rounded up to the alignment. Once a boundary is set, no block may
// hold two positions whose quotients by the boundary differ (a texture may
// not cross a 2 MB line of texture memory).
#pragma once

#include <cstdint>

#include "core/lists/list.h"

struct RangeBlock {
  ListNode link;
  std::uint8_t flags;  // bit 0 free
  std::uint32_t start;
  std::uint32_t size;
};

inline constexpr std::uint8_t RANGE_FREE = 0x01;

struct RangeSet {
  std::uint32_t size;       // positions 0 .. size - 1
  std::uint32_t alignment;  // sizes are rounded up to a multiple of it
  std::uint32_t boundary;   // equal to size until set
  ListHead blocks;
};

// One free block {0, size}; boundary = size. An alignment of 0 counts as 1.
void RANGE_init(RangeSet* set, std::uint32_t size, std::uint32_t alignment);
// Sets the boundary and splits every free block that crosses a boundary
// line (used blocks are never split). A boundary of 0 is refused.
void RANGE_setboundary(RangeSet* set, std::uint32_t boundary);
// Start of the allocated block, or -1 (no fitting block, a size of 0, a
// missing set).
std::int64_t RANGE_alloc(RangeSet* set, std::uint32_t size);
// 1 freed, 0 when no block starts there, -1 for a missing set. A freed
// block merges with free neighbours inside the same boundary unit.
int RANGE_free(RangeSet* set, std::uint32_t start);
// Size of the largest free block; 0 for a missing set.
std::uint32_t RANGE_largestfree(RangeSet* set);
// Frees every block; the set's record stays and may be set up again.
void RANGE_destroy(RangeSet* set);
// The block that starts at exactly `start`, or null.
RangeBlock* RANGE_find(RangeSet* set, std::uint32_t start);
// Number of free positions inside [first, last]; 0 for a missing set.
std::uint32_t RANGE_freebetween(RangeSet* set, std::uint32_t first, std::uint32_t last);
// A new block record from the game heap, or null.
RangeBlock* RANGE_newblock(RangeSet* set);
