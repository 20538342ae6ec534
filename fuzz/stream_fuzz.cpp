// Chunk streams over any bytes, given as memory sources and as a file read
// on the file devices, driven by a script of operations from the input:
// chunks taken from either tap and held or released in any order (so the
// ring fills, stalls and wraps), requests queued again and cancelled, the
// greedy level moved and the stream killed; at the end every routed chunk
// is drained. Checked: every chunk handed out
// lies whole inside the chunk area, counts never go negative, and once
// everything is released no byte is still counted as used.
//
// Input: u32 end id, u8 number of operation bytes, the operation bytes,
// then the source.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fstream>
#include <string>

#include "core/files/stream.h"
#include "fuzz/fuzz_setup.h"
#include "platform/clock.h"

namespace {

constexpr int kRequests = 4;
constexpr int kFilters = 2;
constexpr int kTaps = 2;

struct Held {
  StreamTap* tap;
  void* chunk;
};

void check(StreamTap* tap, const std::uint8_t* area, const std::uint8_t* end, void* chunk) {
  const auto* c = static_cast<const std::uint8_t*>(chunk);
  if (c < area || c + 8 > end) __builtin_trap();
  std::uint32_t size;
  std::memcpy(&size, c + 4, 4);
  if (size < 8 || size > static_cast<std::size_t>(end - c)) __builtin_trap();
  if (STREAM_bufferusage(tap) < 0 || STREAM_gettable(tap) < 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzzsetup::folder(true);
  if (size < 5) return 0;
  std::uint32_t endid;
  std::memcpy(&endid, data, 4);
  const std::size_t nops = std::min<std::size_t>(data[4], size - 5);
  const std::uint8_t* ops = data + 5;
  const std::vector<std::uint8_t> source(data + 5 + nops, data + size);

  // A small chunk area, so that a few kilobytes of input fill it.
  alignas(16) static std::uint8_t block[1 << 16];
  const std::uint32_t header = STREAM_headersize(kRequests, kFilters, kTaps);
  const std::uint32_t blocksize = header + STREAM_MINAREA + (nops ? ops[0] % 4 : 0) * 8192;
  StreamTap* tap = STREAM_create(kRequests, kFilters, kTaps, block, blocksize);
  if (!tap) __builtin_trap();
  const std::uint8_t* area = block + header;
  const std::uint8_t* end = block + blocksize;
  // Soundtrack chunks ("SC") to tap 2, the rest to tap 1; or, as the input
  // chooses, dropped silently or with a message.
  const int route = nops > 1 ? ops[1] % 4 : 0;
  STREAM_setfilter(tap, 1, 0xFFFF, 0x4353, route == 1 ? STREAM_TAPDISCARD : route == 2 ? STREAM_TAPABORT : 2);
  StreamTap* taps[kTaps] = {STREAM_taphandle(tap, 1), STREAM_taphandle(tap, 2)};

  std::ofstream(root + "/stream.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  std::vector<std::uint32_t> requests;
  auto queue = [&](std::uint32_t id, bool file = false) {
    if (source.empty()) return;
    const std::uint32_t r = file ? STREAM_queuefile(tap, "stream.dat", 0, id)
                                 : STREAM_queuemem(tap, source.data(), static_cast<std::uint32_t>(source.size()), id);
    if (r) requests.push_back(r);
  };
  queue(endid);

  std::vector<Held> held;
  for (std::size_t i = 0; i < nops; i++) {
    const std::uint8_t op = ops[i];
    StreamTap* t = taps[(op >> 3) & 1];
    switch (op & 7) {
      case 0:
      case 1:
        // Take a chunk and hold it.
        if (void* c = STREAM_get(t)) {
          check(t, area, end, c);
          held.push_back({t, c});
        }
        break;
      case 2:
        if (!held.empty()) {
          STREAM_release(held.front().tap, held.front().chunk);
          held.erase(held.begin());
        }
        break;
      case 3:
        if (!held.empty()) {
          STREAM_release(held.back().tap, held.back().chunk);
          held.pop_back();
        }
        break;
      case 4:
        queue(op & 0x10 ? endid : 0xFFFFFFF0u, op & 0x20);
        break;
      case 5: {
        // Cancel the request the tap reads from, or one queued before.
        const std::uint32_t id =
            (op & 0x10) || requests.empty() ? STREAM_taprequestid(t) : requests[(op >> 5) % requests.size()];
        STREAM_cancelrequest(t, id);
        STREAM_requeststate(t, id);
        break;
      }
      case 6:
        STREAM_setgreedylevel(tap, static_cast<std::int32_t>(op) * 256);
        break;
      default:
        if (op == 0xFF) {
          // Everything goes, including what is held.
          STREAM_kill(tap);
          held.clear();
        } else {
          STREAM_setgreedystate(tap, op & 0x10);
        }
    }
    STREAM_isendofstream(t);
  }

  // Drain: release what is held, then take and release every routed chunk
  // until nothing more comes.
  for (const Held& h : held) STREAM_release(h.tap, h.chunk);
  held.clear();
  for (int turn = 0; turn < 100000; turn++) {
    bool got = false;
    for (StreamTap* t : taps) {
      while (void* c = STREAM_get(t)) {
        check(t, area, end, c);
        STREAM_release(t, c);
        got = true;
      }
    }
    // Reads of a file come in from the file devices' thread.
    if (!got && STREAM_state(tap) != STREAM_READING) break;
    if (!got) plat::sleep_ms(1);
  }
  for (StreamTap* t : taps)
    if (STREAM_gettable(t) != 0) __builtin_trap();
  if (STREAM_bufferusage(tap) != 0) __builtin_trap();
  STREAM_kill(tap);
  STREAM_destroy(tap);
  return 0;
}
