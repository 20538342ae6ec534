#include "tools/mkdata/formats/adpcmwriter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kFrames = 28;
// Filter coefficients x 256: K0 on the newest rebuilt sample, K1 on the
// one before it.
constexpr int kK0[4] = {0, 240, 460, 392};
constexpr int kK1[4] = {0, 0, -208, -220};

// The residual of a signed nibble at a shift: nibble x 4096, floored after
// division by 2^shift.
int residual(int nibble, int shift) {
  const int v = nibble * 4096;
  return v >= 0 ? v >> shift : -((-v + (1 << shift) - 1) >> shift);
}

// The sample the decoder rebuilds: floor(prediction / 256), kept to 16 bits.
std::int16_t rebuild(int s1, int s2, int filter, int nibble, int shift) {
  const std::int32_t v = kK0[filter] * s1 + kK1[filter] * s2 + residual(nibble, shift) * 256;
  const std::int32_t q = v >= 0 ? v / 256 : -((-v + 255) / 256);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(q & 0xFFFF));
}

struct Trial {
  int filter = 0;
  int shift = 0;
  std::array<int, kFrames> nibbles{};
  std::int16_t s1 = 0;
  std::int16_t s2 = 0;
  std::int64_t error = std::numeric_limits<std::int64_t>::max();
};

// The best filter and shift for one channel's 28 samples from a history.
Trial encodeblock(const std::array<int, kFrames>& x, std::int16_t s1, std::int16_t s2) {
  Trial best;
  for (int filter = 0; filter < 4; filter++) {
    for (int shift = 0; shift <= 12; shift++) {
      Trial t;
      t.filter = filter;
      t.shift = shift;
      t.s1 = s1;
      t.s2 = s2;
      t.error = 0;
      for (int i = 0; i < kFrames && t.error < best.error; i++) {
        // The nibble nearest by arithmetic, and its neighbours (flooring
        // and the 16-bit wrap can make one of them nearer).
        const int predicted = (kK0[filter] * t.s1 + kK1[filter] * t.s2) / 256;
        const int guess = std::clamp(((x[i] - predicted) << shift) / 4096, -8, 7);
        int chosen = guess;
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        std::int16_t value = 0;
        for (int n = std::max(guess - 1, -8); n <= std::min(guess + 1, 7); n++) {
          const std::int16_t v = rebuild(t.s1, t.s2, filter, n, shift);
          const std::int64_t e = std::int64_t{v - x[i]} * (v - x[i]);
          if (e < nearest) nearest = e, chosen = n, value = v;
        }
        t.nibbles[i] = chosen;
        t.error += nearest;
        t.s2 = t.s1;
        t.s1 = value;
      }
      if (t.error < best.error) best = t;
    }
  }
  return best;
}

}  // namespace

std::vector<std::uint8_t> MKSND_adpcm(std::span<const std::int16_t> samples, int channels) {
  std::vector<std::uint8_t> out;
  if (channels != 1 && channels != 2) return out;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::int16_t s1[2] = {0, 0}, s2[2] = {0, 0};
  for (std::size_t first = 0; first < frames; first += kFrames) {
    Trial t[2];
    for (int c = 0; c < channels; c++) {
      std::array<int, kFrames> x{};
      for (int i = 0; i < kFrames; i++) {
        const std::size_t f = first + static_cast<std::size_t>(i);
        x[i] = f < frames ? samples[f * channels + c] : 0;
      }
      t[c] = encodeblock(x, s1[c], s2[c]);
      s1[c] = t[c].s1;
      s2[c] = t[c].s2;
    }
    if (channels == 1) {
      out.push_back(static_cast<std::uint8_t>((t[0].filter << 4) | t[0].shift));
      for (int i = 0; i < kFrames; i += 2)
        out.push_back(static_cast<std::uint8_t>(((t[0].nibbles[i] & 15) << 4) | (t[0].nibbles[i + 1] & 15)));
    } else {
      out.push_back(static_cast<std::uint8_t>((t[0].filter << 4) | t[1].filter));
      out.push_back(static_cast<std::uint8_t>((t[0].shift << 4) | t[1].shift));
      for (int i = 0; i < kFrames; i++)
        out.push_back(static_cast<std::uint8_t>(((t[0].nibbles[i] & 15) << 4) | (t[1].nibbles[i] & 15)));
    }
  }
  return out;
}
