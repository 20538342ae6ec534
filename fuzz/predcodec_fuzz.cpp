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

namespace {

struct Piece {
  std::unique_ptr<std::uint8_t[]> bytes;
  SndCodedPiece coded;
  std::int32_t frames;
};
std::deque<Piece>* g_pieces = nullptr;
Piece g_current;  // the chunk handed out last stays valid until the next

bool nextpiece(const void** data, std::int32_t* frames) {
  if (!g_pieces || g_pieces->empty()) return false;
  g_current = std::move(g_pieces->front());
  g_pieces->pop_front();
  *data = &g_current.coded;
  *frames = g_current.frames;
  return true;
}

int request(const void** piece, std::int32_t* frames) {
  if (!nextpiece(piece, frames)) *piece = nullptr;
  return 0;
}
std::int32_t queueofvoice(int) { return 0; }
const void* next(std::int32_t, std::int32_t* frames) {
  const void* data = nullptr;
  return nextpiece(&data, frames) ? data : nullptr;
}
void consumed(std::int32_t, std::int32_t frames) {
  if (frames <= 0) __builtin_trap();
}
const SndQueueServices kQueue = {queueofvoice, next, consumed};

}  // namespace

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

  auto memory = std::make_unique<std::uint8_t[]>(restsize + 1);
  std::memcpy(memory.get(), rest, restsize);
  const SndCodedPiece whole{memory.get(), static_cast<std::int32_t>(restsize)};

  std::deque<Piece> pieces;
  for (std::size_t at = 0; at + 4 <= restsize && pieces.size() < 32;) {
    const std::int32_t frames = static_cast<std::int16_t>(rest[at] | (rest[at + 1] << 8));
    const std::size_t bytes = static_cast<std::size_t>(rest[at + 2] | (rest[at + 3] << 8));
    at += 4;
    if (at + bytes > restsize) break;
    Piece p;
    p.bytes = std::make_unique<std::uint8_t[]>(bytes + 1);
    std::memcpy(p.bytes.get(), rest + at, bytes);
    p.coded = {bytes ? p.bytes.get() : nullptr, static_cast<std::int32_t>(bytes)};
    p.frames = frames;
    pieces.push_back(std::move(p));
    at += bytes;
  }
  g_pieces = &pieces;
  SND_setdatarequest(request);
  SND_setqueueservices(&kQueue);

  alignas(16) unsigned char state[SND_SOURCEBYTES];
  SourceRead read = nullptr;
  SourcePosition position = nullptr;
  SND_predsourcector(floatpath, kind)(1, state, &whole, length, -1, -1, &read, &position);

  const std::size_t samplebytes = floatpath ? 4u : 2u;
  int ended = 0;
  for (int turn = 0; turn < 100 && ended < 3; turn++) {
    seed = seed * 1103515245u + 12345u;
    const int n = 1 + static_cast<int>((seed >> 16) % 700);
    std::vector<std::uint8_t> out((static_cast<std::size_t>(n) + SND_DECODEOVERRUN) * samplebytes);
    const int r = read(state, n, out.data());
    if (r < -1 || r > n) __builtin_trap();
    if (kind != SRC_QUEUE && r == 0) __builtin_trap();
    if (r < 0) ended++;
    if (position && position(state) < 0) __builtin_trap();
  }
  SND_setdatarequest(nullptr);
  SND_setqueueservices(nullptr);
  g_pieces = nullptr;
  g_current = Piece{};
  return 0;
}
