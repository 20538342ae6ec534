// Saved replays (chunk IRSV) from outside bytes. An image taken holds a
// match record the saved game takes and a buffer playback can walk: every
// position locates inside the ring and the animation weights of any two
// neighbouring frames are computed without a fault; frames rebuilt from
// the ring (a key frame and its deltas) pack into whole snapshots.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/debug.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "match/replaysave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  (void)ready;
  static MatchSnapshot s;
  std::vector<std::uint8_t> buffer;
  if (!RPLY_readimage(std::span<const std::uint8_t>(data, size), s, buffer)) return 0;
  if (buffer.size() != RPLY_BUFFERBYTES || !RPLY_checkbuffer(buffer, nullptr)) __builtin_trap();
  static ReplayRecorder r;
  r.alloc();
  std::copy(buffer.begin(), buffer.end(), r.bytes().begin());
  static ReplayTrack t;
  t.load(r);
  std::array<std::uint8_t, SNAP_FULLBYTES> image{};
  for (int index : {0, 1, 7, 8, 9, RPLY_FRAMES / 2 + 3, RPLY_FRAMES - 1})
    if (!r.loadframe(index, std::span<std::uint8_t, SNAP_FULLBYTES>(image))) __builtin_trap();
  for (int index : {-1, RPLY_FRAMES})
    if (r.loadframe(index, std::span<std::uint8_t, SNAP_FULLBYTES>(image))) __builtin_trap();
  ReplayPairs pairs{};
  for (std::int32_t p : {-1, 0, 1, 300, 5000, 1 << 20, 0x7FFFFFFF}) {
    const ReplaySpot spot = t.locate(p);
    if (spot.a < 0 || spot.a >= RPLY_FRAMES || spot.b < 0 || spot.b >= RPLY_FRAMES || spot.fraction < 0 ||
        spot.fraction > 256 || spot.position < 0)
      __builtin_trap();
    FieldFrame fa = t.frame(spot.a), fb = t.frame(spot.b);
    t.animpairs(spot, fa, fb, pairs);
    for (const auto& w : pairs)
      if (w[0] > 4096 || w[1] > 4096) __builtin_trap();
  }
  return 0;
}
