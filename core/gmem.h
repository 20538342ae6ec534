// Game memory: the one game heap, fixed-size pools carved from it, and
// frees deferred by a frame.
//
// Free blocks live in a splay tree keyed by size (equal sizes chained behind
// one tree node); a freed block merges at once with free neighbours. The
// fit walks the root's right spine to the first node large enough. Every
// routine takes one lock, so any thread may call them; the lock is the
// heap's own word under the real clock (an uncontended entry costs one
// atomic exchange each way) and the platform's lock under the virtual
// clock, where a thread that waits for the heap must wait its turn.
//
// Blocks carry a header in front of the caller's memory. The header is as
// large as the heap's alignment, so that what the heap returns is aligned
// for any record (16 bytes for the game heap; a heap described with
// alignment 4 behaves exactly like a 4-byte-header heap). The header once
// held the index of the block's descriptor; a free now finds the
// descriptor through an index by address kept beside the descriptors, so
// that it reads no memory of the block, and the header is left as it is.
// It still counts in every block's size, so blocks lie where they always
// have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The failure value of GMEM_alloc: never a valid block (blocks are aligned).
inline void* const GMEM_FAILED = reinterpret_cast<void*>(std::uintptr_t{0xFFFFFFFFu});

inline constexpr std::uint16_t GMEM_ALIGN = alignof(std::max_align_t);

// Heap 0's size: the small heap, and the large one for machines with at
// least GMEM_LARGEMACHINE bytes of memory. Twice the sizes of a 32-bit
// build, as records holding pointers and block headers have grown.
inline constexpr std::uint32_t GMEM_SMALLHEAP = 2u * 9u * 1024u * 1024u;
inline constexpr std::uint32_t GMEM_LARGEHEAP = 2u * 14u * 1024u * 1024u;
inline constexpr std::uint64_t GMEM_LARGEMACHINE = 24ull * 1024u * 1024u;

struct HeapDesc {
  // Memory to manage, or null: take `size` bytes from the runtime heap.
  void* base;
  // With a null base the number of bytes to take; with a base given, the
  // end address.
  std::uintptr_t size;
  std::uint16_t descriptors;  // number of block descriptors: the most blocks
  std::uint16_t alignment;    // a power of two, at least 4
};

// Heap 0's description, {null, small heap, 8192, GMEM_ALIGN}; start-up
// raises the size on large machines.
extern HeapDesc gmemheap0;

struct MemPool;

void GMEM_init(HeapDesc* desc);
void GMEM_defineheap(int heap, HeapDesc* desc);
void GMEM_shutdown();
void GMEM_resetheap(int heap);

void* GMEM_alloc(int heap, std::size_t size);
void GMEM_free(int heap, void* address);
// Heap 0 for callers that test for null: null when no block can be had.
void* GMEM_heapalloc(std::size_t size);
// Frees a block of heap 0; null is ignored.
void GMEM_heapfree(void* address);
// Shrinks a block in place; the cut-off tail is freed.
void GMEM_shrink(int heap, void* address, std::size_t newsize);
// The largest request that can succeed; minus the header size when nothing
// is free.
std::int64_t GMEM_largestfree(int heap);
void GMEM_fill(int heap, void* address, std::size_t count, int value);

// The free block chosen for a request of `need` bytes (header included),
// taken out of the free tree; -1 when none fits.
std::int32_t GMEM_findfit(int heap, std::uint32_t need);

MemPool* GMEM_createpool(int heap, int count, std::size_t size);
void GMEM_destroypool(MemPool* pool);
// Null (with a diagnostic) when the pool is empty.
void* GMEM_poolalloc(MemPool* pool);
void GMEM_poolfree(MemPool* pool, void* item);
int GMEM_poolfreecount(const MemPool* pool);

inline constexpr int GMEM_DEFERBANK = 128;
void GMEM_deferfree(int heap, void* address);
void GMEM_framefree();
void GMEM_flushdeferred();
void GMEM_flushbank(int bank);

// Checks every invariant of a heap: blocks tile the data area in address
// order, no two free blocks touch, every free block is in the tree or a
// same-size chain, the tree is ordered with distinct sizes. False with the
// reason when one fails. For tests and debugging.
bool GMEM_verify(int heap, std::string* why = nullptr);
// Counts the lives of heap 0 (each GMEM_init starts one), so that a module
// holding blocks across a shutdown and a new start can tell they are gone.
std::uint32_t GMEM_generation();
// Size of a block's header for a heap (its alignment, at least 4).
std::uint32_t GMEM_headersize(int heap);
