/*
 * Keeps variable-length records in one block of memory, beside a ring of positions that says where
 * each record starts and how long it is. Both write calls end in append, which copies a record in
 * under the lock and moves the write index on. RING_read returns a pointer straight into the data
 * and keeps the lock until its next call, so writers on other threads wait meanwhile. Equal read
 * and write indexes mean an empty ring.
 */
#include "core/lists/ring.h"

#include <cstring>
#include <new>

#include "core/debug.h"
#include "core/gmem.h"
#include "platform/clock.h"

namespace {

std::uint32_t following(const RingBuffer* r, std::uint32_t i) { return i + 1 == r->positions ? 0 : i + 1; }

void dropoldest(RingBuffer* r) {
  if (r->read != r->write) r->read = following(r, r->read);
}

int append(RingBuffer* r, const void* tag, std::size_t tagsize, const void* data, std::size_t length) {
  if (!r) return 0;
  // Testing length alone first keeps the sum from wrapping round. The sum must stay below datasize
  // so that the start noted for the next record still lies inside the data.
  if (length > r->datasize || tagsize + length >= r->datasize) {
    errorf("RING_write - RECORD TOO LARGE\n");
    return 0;
  }
  const auto size = static_cast<std::uint32_t>(tagsize + length);
  std::lock_guard g(r->cs);
  std::uint32_t w = r->position[r->write].start;
  if (w + size >= r->datasize) w = 0;  // a record is never split
  // Drop the unread records that the new one would cover.
  while (r->read != r->write) {
    const std::uint32_t a = r->position[r->read].start;
    if (a >= w && a < w + size)
      dropoldest(r);
    else
      break;
  }
  if (tagsize) std::memcpy(r->data + w, tag, tagsize);
  if (length) std::memcpy(r->data + w + tagsize, data, length);
  r->position[r->write] = {w, size};
  r->write = following(r, r->write);
  // Equal indexes would read as empty. With 4 positions, read 0 and write 3, a new record moves
  // write to 0 and read to 1, leaving three unread.
  if (r->write == r->read) r->read = following(r, r->read);  // drop the oldest
  r->position[r->write] = {w + size, 0};
  return 1;
}

}  // namespace

RingBuffer* RING_create(int n, std::size_t bytes) {
  if (n < 2 || bytes < 2 || bytes > 0x7FFFFFFF || n > 0x100000) return nullptr;
  const std::size_t head = (sizeof(RingBuffer) + 15) & ~std::size_t{15};
  const std::size_t positions = sizeof(RingBuffer::Position) * static_cast<std::size_t>(n);
  void* mem = GMEM_alloc(0, head + positions + bytes);
  if (mem == GMEM_FAILED) return nullptr;
  auto* r = new (mem) RingBuffer;
  auto* base = static_cast<std::uint8_t*>(mem);
  r->flags = 0;
  r->read = r->write = 0;
  r->positions = static_cast<std::uint32_t>(n);
  r->position = reinterpret_cast<RingBuffer::Position*>(base + head);
  r->data = base + head + positions;
  r->datasize = static_cast<std::uint32_t>(bytes);
  std::memset(r->position, 0, positions);
  return r;
}

void RING_destroy(RingBuffer* ring) {
  if (!ring) return;
  // Placement new built the ring at the start of its block, so the destructor is run by hand and
  // one free returns everything.
  ring->~RingBuffer();
  GMEM_free(0, ring);
}

int RING_writerecord(RingBuffer* ring, std::uintptr_t connection, const void* message,
                     std::size_t length) {
  return append(ring, &connection, RING_TAGSIZE, message, length);
}

int RING_write(RingBuffer* ring, const void* data, std::size_t length) {
  return append(ring, nullptr, 0, data, length);
}

std::uint8_t* RING_read(RingBuffer* ring) {
  if (!ring) return nullptr;
  if (ring->flags & 1) {
    // The previous record is finished with only now. It is dropped while the lock is still held,
    // and the leave then matches the enter of that earlier call.
    ring->flags &= ~1u;
    dropoldest(ring);
    ring->cs.leave();
    plat::yield();
  }
  ring->cs.enter();
  if (ring->read == ring->write) {
    ring->cs.leave();
    return nullptr;
  }
  ring->flags |= 1;
  return ring->data + ring->position[ring->read].start;
}

std::size_t RING_readsize(RingBuffer* ring) {
  if (!ring || !(ring->flags & 1)) return 0;
  return ring->position[ring->read].size;
}

void RING_advance(RingBuffer* ring) {
  if (!ring) return;
  std::lock_guard g(ring->cs);
  dropoldest(ring);
}

int RING_count(RingBuffer* ring) {
  if (!ring) return 0;
  std::lock_guard g(ring->cs);
  // With 8 positions, read 6 and write 1, the count is 1 + 8 - 6 = 3.
  const std::uint32_t n = ring->write >= ring->read ? ring->write - ring->read
                                                    : ring->write + ring->positions - ring->read;
  return static_cast<int>(n);
}
