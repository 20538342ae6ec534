// The ADPCM sample sources over hostile block data, lengths, loop points
// and chunks, on both paths, mono and stereo, read in pieces of changing
// size. The sample data lives in a block of exactly the size its length
// and loop end promise (whole 28-frame blocks), each chunk in a block of
// its own, and each destination holds the request and the decoders' 27
// frames of overrun: a read past any of them is caught.
//
// Input: byte 0 options (bit 0 float path, bit 1 stereo, bits 2-3 the
// kind: memory, loop, fed, queued); bytes 1-4 the length, 5-8 the loop
// start, 9-12 the loop end (little-endian, any value); bytes 13-14 the
// seed of the read sizes; the rest is the block data (memory and loop) or
// chunks (fed and queued): a 16-bit signed frame count, then 8 header
// bytes and the blocks that count asks for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sndadpcmsrc.h"
#include "fuzz/sourcefuzz.h"

namespace {

std::int32_t le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 15 || size > (1u << 18)) return 0;
  const bool floatpath = data[0] & 1;
  const int channels = (data[0] & 2) ? 2 : 1;
  const int kind = (data[0] >> 2) & 3;
  const std::int32_t length = le32(data + 1), loopstart = le32(data + 5), loopend = le32(data + 9);
  std::uint32_t seed = static_cast<std::uint32_t>(data[13] | (data[14] << 8));
  const std::uint8_t* rest = data + 15;
  const std::size_t restsize = size - 15;

  // What the data must hold: a loop that can loop reaches its loop end.
  const bool loops = kind == SRC_LOOP && loopstart >= 0 && loopend >= 1 && loopstart <= loopend;
  std::int64_t frames = length > 0 ? length : 0;
  if (loops && std::int64_t{loopend} + 1 > frames) frames = std::int64_t{loopend} + 1;
  if (frames > (1 << 16)) return 0;
  const auto spanbytes = static_cast<std::size_t>(ADPCM_bytes(frames, channels));
  auto span = std::make_unique<std::uint8_t[]>(spanbytes + 1);
  for (std::size_t i = 0; i < spanbytes; i++) span[i] = i < restsize ? rest[i] : static_cast<std::uint8_t>(i * 37);

  std::deque<sourcefuzz::Piece> pieces;
  for (std::size_t at = 0; at + 2 <= restsize && pieces.size() < 64;) {
    const auto n = static_cast<std::int16_t>(rest[at] | (rest[at + 1] << 8));
    at += 2;
    const std::size_t bytes = 8 + static_cast<std::size_t>(ADPCM_bytes(n, channels));
    if (at + bytes > restsize) break;
    pieces.push_back({std::vector<std::uint8_t>(rest + at, rest + at + bytes), n});
    at += bytes;
  }
  sourcefuzz::use(&pieces);

  alignas(16) unsigned char state[SND_SOURCEBYTES];
  SourceRead read = nullptr;
  SourcePosition position = nullptr;
  SND_adpcmsourcector(floatpath, channels, kind)(1, state, span.get(), length, loopstart, loopend, &read, &position);

  const std::size_t framebytes = (floatpath ? 4u : 2u) * static_cast<std::size_t>(channels);
  sourcefuzz::reads(read, state, position, kind, seed, framebytes, 300, 200, [&](int r) {
    if (kind == SRC_LOOP && loops && r != 1) __builtin_trap();  // a loop never ends
  });
  sourcefuzz::use(nullptr);
  return 0;
}
