// Chunk streams over any bytes given as a memory source.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/files/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  if (size < 4) return 0;
  std::uint32_t endid;
  std::memcpy(&endid, data, 4);
  alignas(16) static std::uint8_t block[1 << 16];
  StreamTap* tap = STREAM_create(2, 2, 2, block, sizeof block);
  if (!tap) __builtin_trap();
  STREAM_setfilter(tap, 1, 0xFFFF, 0x4353, 2);
  const std::vector<std::uint8_t> source(data + 4, data + size);
  if (!source.empty()) STREAM_queuemem(tap, source.data(), static_cast<std::uint32_t>(source.size()), endid);
  for (int turn = 0; turn < 10000 && STREAM_state(tap) != 0; turn++) {
    for (int t = 1; t <= 2; t++) {
      StreamTap* h = STREAM_taphandle(tap, t);
      while (void* c = STREAM_get(h)) {
        std::uint32_t csize;
        std::memcpy(&csize, static_cast<std::uint8_t*>(c) + 4, 4);
        if (csize < 8 || static_cast<std::uint8_t*>(c) + csize > block + sizeof block) __builtin_trap();
        STREAM_release(h, c);
      }
    }
  }
  STREAM_kill(tap);
  STREAM_destroy(tap);
  return 0;
}
