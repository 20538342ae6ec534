/*
 * Produces repeatable pseudo-random numbers and unpacks run-length streams. Each generated number
 * advances one global seed, so the same seed and the same order of calls give the same values.
 * Range requests use up a queue of scripted results first and leave the seed alone while any
 * remain.
 */
#include "core/random.h"

#include <deque>
#include <vector>

#include "core/debug.h"

std::uint32_t randseed = 0;

namespace {

std::uint32_t rotl16(std::uint32_t v) { return (v << 16) | (v >> 16); }

// With seed 1, t is 0xE62D, the rotation makes it 0xE62D0000, and 0xE62D0001 is both stored and
// returned; seed 0 moves on to 1.
std::uint32_t step() {
  const std::uint32_t hi = randseed >> 16;
  const std::uint32_t lo = randseed & 0xFFFF;
  const std::uint32_t a = hi * 0xE62Du;
  const std::uint32_t t = hi * 0xBB40u + lo * 0xE62Du;
  const std::uint32_t s = rotl16(a) + t;
  randseed = rotl16(s) + 1;
  return randseed;
}

}  // namespace

std::uint32_t SYS_seedrandom(std::uint32_t seed) {
  randseed = seed;
  return seed;
}

std::uint32_t SYS_randomseed() { return randseed; }

std::uint32_t SYS_random() { return step(); }

namespace {
std::deque<std::uint32_t> scripted;
}  // namespace

std::uint32_t SYS_randrange(std::uint32_t n) {
  if (!scripted.empty()) {
    const std::uint32_t v = scripted.front();
    scripted.pop_front();
    return (n & 0xFFFF) ? v % (n & 0xFFFF) : 0;
  }
  // Scales rather than taking a remainder: n 10 and a draw of 0x8000 give 5. Both factors stay
  // below 65536, so the product fits 32 bits.
  return ((n & 0xFFFF) * (step() & 0xFFFF)) >> 16;
}

void SYS_scriptrandrange(const std::vector<std::uint32_t>& values) {
  scripted.assign(values.begin(), values.end());
}
std::size_t SYS_scriptedleft() { return scripted.size(); }

std::int64_t SYS_rledecode(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst) {
  if (src.empty()) return -1;
  std::size_t in;
  if (src[0] == 0)
    in = 1;
  else if (src[0] == 1)
    in = 4;
  else {
    errorf("SYS_rledecode - UNKNOWN STREAM TYPE %u\n", src[0]);
    return -1;
  }
  std::size_t out = 0;
  for (;;) {
    if (in >= src.size()) {
      errorf("SYS_rledecode - STREAM ENDS WITHOUT END BYTE\n");
      return -1;
    }
    const std::uint8_t c = src[in++];
    if (c == 0) return static_cast<std::int64_t>(out);
    // With the top bit set, the low seven bits count literal bytes; otherwise the whole byte is a
    // match length.
    if (c & 0x80) {
      const std::size_t n = c & 0x7F;
      if (src.size() - in < n || dst.size() - out < n) {
        errorf("SYS_rledecode - LITERAL RUN PAST THE END\n");
        return -1;
      }
      for (std::size_t i = 0; i < n; i++) dst[out++] = src[in++];
    } else {
      if (src.size() - in < 2) {
        errorf("SYS_rledecode - STREAM ENDS IN A MATCH\n");
        return -1;
      }
      const std::size_t d = src[in] | (static_cast<std::size_t>(src[in + 1]) << 8);
      in += 2;
      if (d == 0 || d > out || dst.size() - out < c) {
        errorf("SYS_rledecode - BAD MATCH\n");
        return -1;
      }
      // Copies byte by byte because a match may overlap its own output: after an A, distance 1 and
      // length 3 append AAA.
      for (std::size_t i = 0; i < c; i++, out++) dst[out] = dst[out - d];
    }
  }
}

int SYS_emptyhook(std::intptr_t) { return 0; }
std::intptr_t SYS_firstarg(std::intptr_t a, std::intptr_t, std::intptr_t) { return a; }
std::intptr_t SYS_nullfunc(std::intptr_t x) { return x; }
void SYS_emptyhook2() {}
