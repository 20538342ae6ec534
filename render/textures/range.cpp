/*
 * Keeps a span of integers as a linked list of free and used blocks in start order. RANGE_alloc
 * takes the first free block that is large enough and splits off the rest, and RANGE_free joins a
 * block with its free neighbours again. RANGE_setboundary cuts free blocks at unit lines, and the
 * merge rule in RANGE_free keeps those cuts in place.
 */
#include "render/textures/range.h"

#include <algorithm>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/safediv.h"

namespace {

// The cast holds only while link is the first member of RangeBlock.
RangeBlock* blockof(ListNode* n) { return reinterpret_cast<RangeBlock*>(n); }

RangeBlock* first(RangeSet* set) {
  ListNode* n = LIST_first(&set->blocks);
  return n ? blockof(n) : nullptr;
}

RangeBlock* next(RangeBlock* b) {
  ListNode* n = LIST_next(&b->link);
  return n ? blockof(n) : nullptr;
}

// The node before the first block is the list head, which is no RangeBlock and must not be read as
// one.
RangeBlock* prev(RangeSet* set, RangeBlock* b) {
  ListNode* p = b->link.prev;
  return (p && p != &set->blocks.head) ? blockof(p) : nullptr;
}

bool isfree(const RangeBlock* b) { return (b->flags & RANGE_FREE) != 0; }

// A set made for no room keeps a boundary of 0; its lines then saturate.
std::uint32_t unitof(const RangeSet* set, std::uint32_t position) { return SAFE_udiv(position, set->boundary); }

void release(RangeBlock* b) {
  LIST_unlink(&b->link);
  GMEM_free(0, b);
}

// Splits `b` at `size` positions; the remainder becomes a free block placed
// right after it. False when no block record can be had.
bool split(RangeSet* set, RangeBlock* b, std::uint32_t size) {
  // The record is obtained before `b` changes, so a failed split leaves the set as it was. Callers
  // pass less than b->size, so neither part is empty.
  RangeBlock* rest = RANGE_newblock(set);
  if (!rest) return false;
  rest->flags = RANGE_FREE;
  rest->start = b->start + size;
  rest->size = b->size - size;
  b->size = size;
  LIST_insertafter(&b->link, &rest->link);
  return true;
}

}  // namespace

RangeBlock* RANGE_newblock(RangeSet* set) {
  if (!set) return nullptr;
  void* mem = GMEM_alloc(0, sizeof(RangeBlock));
  if (mem == GMEM_FAILED) {
    errorf("RANGE_newblock - OUT OF MEMORY\n");
    return nullptr;
  }
  auto* b = static_cast<RangeBlock*>(mem);
  *b = RangeBlock{{nullptr, nullptr}, 0, 0, 0};
  return b;
}

void RANGE_init(RangeSet* set, std::uint32_t size, std::uint32_t alignment) {
  if (!set) return;
  set->size = size;
  set->alignment = alignment ? alignment : 1;
  set->boundary = size;
  LIST_create(&set->blocks);
  if (size == 0) return;
  RangeBlock* b = RANGE_newblock(set);
  if (!b) return;
  b->flags = RANGE_FREE;
  b->start = 0;
  b->size = size;
  LIST_addtail(&set->blocks, &b->link);
}

void RANGE_setboundary(RangeSet* set, std::uint32_t boundary) {
  if (!set) return;
  if (boundary == 0) {
    errorf("RANGE_setboundary - BOUNDARY OF 0\n");
    return;
  }
  set->boundary = boundary;
  for (RangeBlock* b = first(set); b; b = next(b)) {
    if (!isfree(b) || b->size == 0) continue;
    // The last position is inclusive, so a block of 0 to 99 with a boundary of 100 is not cut.
    const std::uint32_t last = b->start + (b->size - 1);
    if (unitof(set, b->start) == unitof(set, last)) continue;
    // Cut at the next line after the start; the walk then reaches the new
    // block and cuts it again while it still crosses a line.
    const std::uint64_t line = (static_cast<std::uint64_t>(unitof(set, b->start)) + 1) * boundary;
    // With a boundary of 100, a free block of 50 to 349 becomes 50-99, 100-199, 200-299 and
    // 300-349.
    if (!split(set, b, static_cast<std::uint32_t>(line - b->start))) return;
  }
}

std::int64_t RANGE_alloc(RangeSet* set, std::uint32_t size) {
  if (!set || size == 0) return -1;
  const std::uint64_t a = set->alignment ? set->alignment : 1;
  // Rounds up in 64 bits, so the sum cannot wrap: size 5 with alignment 4 gives 8.
  const std::uint64_t m = (static_cast<std::uint64_t>(size) + a - 1) / a * a;
  for (RangeBlock* b = first(set); b; b = next(b)) {
    if (!isfree(b) || b->size < m) continue;
    if (b->size > m && !split(set, b, static_cast<std::uint32_t>(m))) return -1;
    b->flags &= static_cast<std::uint8_t>(~RANGE_FREE);
    return b->start;
  }
  return -1;
}

RangeBlock* RANGE_find(RangeSet* set, std::uint32_t start) {
  if (!set) return nullptr;
  for (RangeBlock* b = first(set); b; b = next(b)) {
    if (b->start == start) return b;
    // Blocks are in start order, so no later one can match.
    if (b->start > start) break;
  }
  return nullptr;
}

int RANGE_free(RangeSet* set, std::uint32_t start) {
  if (!set) return -1;
  RangeBlock* b = RANGE_find(set, start);
  if (!b) return 0;
  b->flags |= RANGE_FREE;
  RangeBlock* p = prev(set, b);
  // Free neighbours in different units stay apart, or a later allocation could cross the line
  // between them.
  if (p && isfree(p) && unitof(set, p->start) == unitof(set, b->start)) {
    p->size += b->size;
    release(b);
    b = p;
  }
  RangeBlock* n = next(b);
  if (n && isfree(n) && unitof(set, n->start) == unitof(set, b->start)) {
    b->size += n->size;
    release(n);
  }
  return 1;
}

std::uint32_t RANGE_largestfree(RangeSet* set) {
  if (!set) return 0;
  std::uint32_t best = 0;
  for (RangeBlock* b = first(set); b; b = next(b))
    if (isfree(b) && b->size > best) best = b->size;
  return best;
}

void RANGE_destroy(RangeSet* set) {
  if (!set) return;
  LIST_freeall(&set->blocks);
  LIST_destroy(&set->blocks);
}

std::uint32_t RANGE_freebetween(RangeSet* set, std::uint32_t firstpos, std::uint32_t lastpos) {
  if (!set || lastpos < firstpos) return 0;
  std::uint64_t total = 0;
  for (RangeBlock* b = first(set); b; b = next(b)) {
    if (b->start > lastpos) break;
    if (!isfree(b) || b->size == 0) continue;
    const std::uint64_t lo = std::max<std::uint64_t>(b->start, firstpos);
    // Both ends count: a free block of 10 to 19 asked for 15 to 30 adds 5.
    const std::uint64_t hi = std::min<std::uint64_t>(static_cast<std::uint64_t>(b->start) + b->size - 1, lastpos);
    if (hi >= lo) total += hi - lo + 1;
  }
  return static_cast<std::uint32_t>(total);
}
