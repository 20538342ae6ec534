// What the sample-source fuzz targets share: pieces handed out in order by
// the data-request callback and by the buffer queue (each piece in a block
// of exactly its size, valid until the next one is handed out), and the
// reads of a source in pieces of changing size with the checks every
// source must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "audio/sndsource.h"

namespace sourcefuzz {

struct Piece {
  std::vector<std::uint8_t> bytes;
  std::int32_t frames = 0;
  bool coded = false;  // handed out as an SndCodedPiece (the predictive codec)
  SndCodedPiece piece{};
};

inline std::deque<Piece>*& pieces() {
  static std::deque<Piece>* p = nullptr;
  return p;
}
inline Piece& current() {
  static Piece c;
  return c;
}

inline bool nextpiece(const void** data, std::int32_t* frames) {
  std::deque<Piece>* q = pieces();
  if (!q || q->empty()) return false;
  Piece& c = current();
  c = std::move(q->front());
  q->pop_front();
  c.piece = SndCodedPiece{c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())};
  *data = c.coded ? static_cast<const void*>(&c.piece) : c.bytes.data();
  *frames = c.frames;
  return true;
}

inline int request(const void** piece, std::int32_t* frames) {
  if (!nextpiece(piece, frames)) *piece = nullptr;
  return 0;
}
inline std::int32_t queueofvoice(int) { return 0; }
inline const void* next(std::int32_t, std::int32_t* frames) {
  const void* data = nullptr;
  return nextpiece(&data, frames) ? data : nullptr;
}
inline void consumed(std::int32_t, std::int32_t frames) {
  if (frames <= 0) __builtin_trap();
}
inline const SndQueueServices kQueue = {queueofvoice, next, consumed};

// Hands out `list` through the callback and the queue until `stop`.
inline void use(std::deque<Piece>* list) {
  pieces() = list;
  SND_setdatarequest(list ? request : nullptr);
  SND_setqueueservices(list ? &kQueue : nullptr);
  if (!list) current() = Piece{};
}

// Reads up to `turns` times (fewer once the source has ended three times)
// 1 to `most` frames of `framebytes` into a destination with just the
// decoders' overrun room; `check` sees each result.
template <typename Check>
void reads(SourceRead read, void* state, SourcePosition position, int kind, std::uint32_t seed, std::size_t framebytes,
           int most, int turns, Check check) {
  int ended = 0;
  for (int turn = 0; turn < turns && ended < 3; turn++) {
    seed = seed * 1103515245u + 12345u;
    const int n = 1 + static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(most));
    std::vector<std::uint8_t> out((static_cast<std::size_t>(n) + SND_DECODEOVERRUN) * framebytes);
    const int r = read(state, n, out.data());
    if (r < -1 || r > n) __builtin_trap();
    if (kind != SRC_QUEUE && r == 0) __builtin_trap();
    check(r);
    if (r < 0) ended++;
    if (position && position(state) < 0) __builtin_trap();
  }
}

}  // namespace sourcefuzz
