// Memory sources of a chunk stream: any bytes queued as blocks of memory
// with lengths taken from the input (none, all of it, or a cut through a
// chunk), through a small ring that wraps, with cancels and kills.
//
// Input: byte 0 options (bit 0 cancel the first request after a turn, bit 1
// kill the stream half way, bit 2 route "SC" chunks to tap 2); bytes 1-4
// the end id; bytes 5-6 the second request's length (modulo the source's
// length + 1); the rest is the source.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/files/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  if (size < 7 || size > (1u << 20)) return 0;
  const std::uint8_t options = data[0];
  std::uint32_t endid;
  std::memcpy(&endid, data + 1, 4);
  const std::uint32_t cut = static_cast<std::uint32_t>(data[5] | (data[6] << 8));
  // The source lives in a block of its own size, so that reading past it
  // is caught.
  const std::vector<std::uint8_t> source(data + 7, data + size);
  const auto length = static_cast<std::uint32_t>(source.size());

  static std::vector<std::uint8_t> block;
  const std::uint32_t blocksize = STREAM_headersize(3, 2, 2) + STREAM_MINAREA;
  block.assign(blocksize + 16, 0);
  auto* aligned = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(block.data()) + 15) & ~std::uintptr_t{15});
  StreamTap* tap = STREAM_create(3, 2, 2, aligned, blocksize);
  if (!tap) __builtin_trap();
  if (options & 4) STREAM_setfilter(tap, 1, 0xFFFF, 0x4353, 2);

  // No length: refused without reading a byte of the source.
  if (STREAM_queuemem(tap, source.data(), 0, endid) != 0) __builtin_trap();
  std::uint32_t first = 0;
  if (length) first = STREAM_queuemem(tap, source.data(), length, endid);
  const std::uint32_t part = length ? cut % (length + 1) : 0;
  if (part) STREAM_queuemem(tap, source.data(), part, endid);

  const std::uint8_t* area = aligned + STREAM_headersize(3, 2, 2);
  for (int turn = 0; turn < 20000 && STREAM_state(tap) != STREAM_IDLE; turn++) {
    if (turn == 1 && (options & 1) && first) STREAM_cancelrequest(tap, first);
    if (turn == 50 && (options & 2)) STREAM_kill(tap);
    for (int t = 1; t <= 2; t++) {
      StreamTap* h = STREAM_taphandle(tap, t);
      while (void* c = STREAM_get(h)) {
        const auto* chunk = static_cast<const std::uint8_t*>(c);
        std::uint32_t csize;
        std::memcpy(&csize, chunk + 4, 4);
        // Every chunk handed out lies whole in the chunk area and came from
        // the source's bytes.
        if (csize < 8 || csize > length || chunk < area || chunk + csize > aligned + blocksize) __builtin_trap();
        STREAM_release(h, c);
      }
    }
  }
  STREAM_kill(tap);
  STREAM_destroy(tap);
  return 0;
}
