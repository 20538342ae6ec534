// A sample source outside the mixer, for the source tests: its record, its
// routines, reads into a buffer with the decoders' overrun room and a guard
// pattern, and the frames read as values at 16-bit scale (an 8-bit sample
// of the integer path counts as its value x 256), so that one table of
// expected values serves both paths. Also a fake data-request callback and
// a fake buffer queue that hand out pieces from a list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/sndsource.h"

namespace sourcetest {

inline constexpr std::uint8_t kGuard = 0xA5;

struct Rig {
  bool floatpath = false;
  int channels = 1;
  bool eightbit = false;  // integer path, 8-bit PCM
  alignas(16) unsigned char state[SND_SOURCEBYTES] = {};
  SourceRead read = nullptr;
  SourcePosition position = nullptr;
  bool untouched = false;  // the last read wrote nothing

  int framebytes() const { return floatpath ? 4 * channels : (eightbit ? 1 : 2) * channels; }

  void build(SourceCtor ctor, const void* data, std::int32_t length, std::int32_t loopstart = -1,
             std::int32_t loopend = -1, int voice = 3) {
    ctor(voice, state, data, length, loopstart, loopend, &read, &position);
  }

  // Reads n frames; their values go to *values (n x channels).
  int get(int n, std::vector<double>* values) {
    const std::size_t bytes = static_cast<std::size_t>(n + SND_DECODEOVERRUN) * framebytes();
    std::vector<unsigned char> buffer(bytes + 64, kGuard);
    const int r = read(state, n, buffer.data());
    untouched = std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == kGuard; });
    for (std::size_t b = bytes; b < buffer.size(); b++)
      if (buffer[b] != kGuard) ADD_FAILURE() << "written past the overrun room";
    values->clear();
    for (int i = 0; i < n * channels; i++) {
      if (floatpath) {
        float f;
        std::memcpy(&f, buffer.data() + 4 * i, 4);
        values->push_back(f);
      } else if (eightbit) {
        values->push_back(static_cast<std::int8_t>(buffer[i]) * 256.0);
      } else {
        std::int16_t s;
        std::memcpy(&s, buffer.data() + 2 * i, 2);
        values->push_back(s);
      }
    }
    return r;
  }
  // Reads n frames and appends them to *all (nothing for an ended source).
  int append(int n, std::vector<double>* all) {
    std::vector<double> v;
    const int r = get(n, &v);
    if (r >= 0) all->insert(all->end(), v.begin(), v.end());
    return r;
  }
};

// Pieces handed out in order by the fake callback and queue. A piece with
// `none` set makes the callback answer "none now".
struct Piece {
  const void* data;
  std::int32_t frames;
  bool none = false;
};

struct Fakes {
  std::deque<Piece> pieces;
  std::vector<std::int32_t> consumed;
  std::vector<std::int32_t> queuesasked;
  int requests = 0;
};
inline Fakes& fakes() {
  static Fakes f;
  return f;
}

// The callback: the next piece; a null piece once the list is empty.
inline int request(const void** piece, std::int32_t* frames) {
  Fakes& f = fakes();
  f.requests++;
  if (f.pieces.empty()) {
    *piece = nullptr;
    return 0;
  }
  const Piece p = f.pieces.front();
  f.pieces.pop_front();
  if (p.none) return 1;
  *piece = p.data;
  *frames = p.frames;
  return 0;
}

inline std::int32_t queueofvoice(int voice) { return 100 + voice; }
inline const void* next(std::int32_t queue, std::int32_t* frames) {
  Fakes& f = fakes();
  f.queuesasked.push_back(queue);
  if (f.pieces.empty()) return nullptr;
  const Piece p = f.pieces.front();
  f.pieces.pop_front();
  *frames = p.frames;
  return p.data;
}
inline void consumed(std::int32_t, std::int32_t frames) { fakes().consumed.push_back(frames); }
inline const SndQueueServices kQueue = {queueofvoice, next, consumed};

// Puts the fakes in place for a test (and takes them away at its end).
struct UseFakes {
  UseFakes() {
    fakes() = Fakes{};
    SND_setdatarequest(request);
    SND_setqueueservices(&kQueue);
  }
  ~UseFakes() {
    SND_setdatarequest(nullptr);
    SND_setqueueservices(nullptr);
    fakes() = Fakes{};
  }
};

// Deterministic numbers for test data.
struct Lcg {
  std::uint32_t seed;
  std::uint32_t operator()() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  }
};

}  // namespace sourcetest
