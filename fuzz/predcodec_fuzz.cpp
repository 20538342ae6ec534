// The predictive codec's sources over hostile streams and chunks, on both
// paths, read in pieces of changing size: headers and frames of any bits,
// chunks that start a header or continue the stream, lengths of any value.
// The memory data and every chunk live in blocks of exactly their size, and
// every destination holds just the request and the overrun room, so a read
// past any of them is caught.
//
// Input: byte 0 options (bit 0 float path, bits 1-2 the kind: memory, fed,
// queued); bytes 1-4 the length (little-endian, any value); bytes 5-6 the
// seed of the read sizes; the rest is the memory data, or chunks: a 16-bit
// decoded length, a 16-bit byte count, then those bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "audio/predsource.h"
#include "fuzz/sourcefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7 || size > (1u << 16)) return 0;
  const bool floatpath = data[0] & 1;
  const int kinds[3] = {SRC_MEMORY, SRC_FEED, SRC_QUEUE};
  const int kind = kinds[((data[0] >> 1) & 3) % 3];
  std::int32_t length = 0;
  std::memcpy(&length, data + 1, 4);
  if (length > (1 << 16)) length = 1 << 16;
  std::uint32_t seed = static_cast<std::uint32_t>(data[5] | (data[6] << 8));
  const std::uint8_t* rest = data + 7;
  const std::size_t restsize = size - 7;

  auto memory = std::make_unique<std::uint8_t[]>(restsize);  // exactly the bytes
  std::memcpy(memory.get(), rest, restsize);
  const SndCodedPiece whole{memory.get(), static_cast<std::int32_t>(restsize)};

  std::deque<sourcefuzz::Piece> pieces;
  for (std::size_t at = 0; at + 4 <= restsize && pieces.size() < 32;) {
    const std::int32_t frames = static_cast<std::int16_t>(rest[at] | (rest[at + 1] << 8));
    const std::size_t bytes = static_cast<std::size_t>(rest[at + 2] | (rest[at + 3] << 8));
    at += 4;
    if (at + bytes > restsize) break;
    pieces.push_back({std::vector<std::uint8_t>(rest + at, rest + at + bytes), frames, true});
    at += bytes;
  }
  sourcefuzz::use(&pieces);

  alignas(16) unsigned char state[SND_SOURCEBYTES];
  SourceRead read = nullptr;
  SourcePosition position = nullptr;
  SND_predsourcector(floatpath, kind)(1, state, &whole, length, -1, -1, &read, &position);
  sourcefuzz::reads(read, state, position, kind, seed, floatpath ? 4u : 2u, 700, 100, [](int) {});
  sourcefuzz::use(nullptr);
  return 0;
}
