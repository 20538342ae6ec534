/*
 * Synthesises each commentary phrase from its number alone, encodes it as ADPCM and puts a length
 * header in front. MKSND_commentary drives the chain: MKSND_phrase makes the samples,
 * MKSND_speechadpcm codes them block by block, and MKSND_commentaryentry wraps the result. The
 * encoder runs the decoder's own arithmetic and carries the rebuilt history from block to block,
 * so blocks must be coded in order. Each phrase starts with a fresh generator and history, so
 * entries do not depend on one another.
 */
#include "tools/mkdata/formats/commentarywriter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kBlockSamples = 16;
constexpr double kPi = 3.14159265358979323846;

// ---- the encoder ----

// The decoder's prediction: 32-bit wrapping products, arithmetic shift.
std::int32_t predict(int filter, std::int32_t p1, std::int32_t p2) {
  // Unsigned products wrap where signed ones would overflow with undefined behaviour. The final
  // shift floors: with filter 1, a history of 100 predicts 93 and -100 predicts -94.
  const auto u1 = static_cast<std::uint32_t>(p1);
  const auto u2 = static_cast<std::uint32_t>(p2);
  std::uint32_t v = 0;
  switch (filter) {
    case 1: v = u1 * 240u; break;
    case 2: v = u1 * 488u - u2 * 240u; break;
    case 3: v = u1 * 460u - u2 * 208u; break;
    default: return 0;
  }
  return static_cast<std::int32_t>(v) >> 8;
}

// Keeps the full 32-bit sum, without clipping, because the history needs it. Nibble -3 at shift 4
// on a prediction of 93 gives 45.
std::int32_t rebuild(int nibble, int shift, std::int32_t prediction) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(nibble) << shift) + static_cast<std::uint32_t>(prediction));
}

struct Trial {
  int filter = 0;
  int shift = 0;
  std::array<int, kBlockSamples> nibbles{};
  std::int32_t p1 = 0;
  std::int32_t p2 = 0;
  std::int64_t error = std::numeric_limits<std::int64_t>::max();
};

// Codes one block with a fixed filter and shift, stopping once the error reaches `bound`. A
// stopped trial has incomplete nibbles and history, but its error is not below the bound, so
// encodeblock drops it.
Trial trial(const std::array<int, kBlockSamples>& x, int filter, int shift, std::int32_t p1, std::int32_t p2,
            std::int64_t bound) {
  Trial t;
  t.filter = filter;
  t.shift = shift;
  t.error = 0;
  for (int i = 0; i < kBlockSamples && t.error < bound; i++) {
    const std::int32_t pr = predict(filter, p1, p2);
    const std::int64_t diff = static_cast<std::int64_t>(x[i]) - pr;
    // The guess truncates towards zero, so a neighbour may be nearer: a difference of 60 at shift
    // 4 guesses 3 (48), but 4 (64) wins.
    const int guess = static_cast<int>(std::clamp<std::int64_t>(diff >= 0 ? diff >> shift : -((-diff) >> shift), -8, 7));
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    std::int32_t value = 0;
    for (int n = std::max(guess - 1, -8); n <= std::min(guess + 1, 7); n++) {
      const std::int32_t v = rebuild(n, shift, pr);
      // The error is judged on the low 16 bits, as stored, while `value` keeps all 32 for the
      // history: 32770 counts as -32766.
      const std::int64_t stored = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
      const std::int64_t e = (stored - x[i]) * (stored - x[i]);
      if (e < nearest) nearest = e, t.nibbles[i] = n, value = v;
    }
    t.error += nearest;
    p2 = p1;
    // The history takes the rebuilt value, not the input, or the predictions would drift from the
    // decoder's.
    p1 = value;
  }
  t.p1 = p1;
  t.p2 = p2;
  return t;
}

// The shift whose nibbles reach the largest open-loop residual of a filter.
int neededshift(const std::array<int, kBlockSamples>& x, int filter, std::int32_t p1, std::int32_t p2) {
  std::int64_t most = 0;
  for (int i = 0; i < kBlockSamples; i++) {
    const std::int64_t r = static_cast<std::int64_t>(x[i]) - predict(filter, p1, p2);
    most = std::max(most, r < 0 ? -r : r);
    p2 = p1;
    p1 = x[i];
  }
  // 7 is the largest positive nibble: a residual of 100 needs shift 4, as 7 x 8 = 56 is too small
  // and 7 x 16 = 112 reaches it.
  int shift = 0;
  while (shift < 15 && (std::int64_t{7} << shift) < most) shift++;
  return shift;
}

Trial encodeblock(const std::array<int, kBlockSamples>& x, std::int32_t p1, std::int32_t p2) {
  Trial best;
  for (int filter = 0; filter < 4; filter++) {
    const int s = neededshift(x, filter, p1, p2);
    // The estimate used input samples as history, so the real residuals can differ; one shift
    // either side is tried too, within the four bits the header has.
    for (int shift = std::max(s - 1, 0); shift <= std::min(s + 1, 15); shift++) {
      const Trial t = trial(x, filter, shift, p1, p2, best.error);
      if (t.error < best.error) best = t;
    }
  }
  return best;
}

// ---- the synthesis (basic arithmetic only) ----

struct Lcg {
  std::uint32_t s;
  std::uint32_t next() {
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped.
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// cos x by its series after reducing x to [-pi, pi].
double cosine(double x) {
  while (x > kPi) x -= 2 * kPi;
  while (x < -kPi) x += 2 * kPi;
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 24; k++) {
    term = -term * x * x / ((2.0 * k - 1.0) * (2.0 * k));
    sum += term;
  }
  return sum;
}

// A two-pole resonator at `hz` with bandwidth `width` Hz.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 1, y1 = 0, y2 = 0;
  Resonator(double hz, double width, int rate) {
    // The pole radius must stay below 1 or the output grows without end; 90 Hz at a rate of 11025
    // gives about 0.974.
    const double r = 1.0 - kPi * width / rate;
    a1 = 2.0 * r * cosine(2.0 * kPi * hz / rate);
    a2 = -r * r;
    gain = 1.0 - r;
  }
  double step(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

bool optional(int phrase) { return phrase > 291 && phrase < 2091; }

}  // namespace

std::vector<std::uint8_t> MKSND_speechadpcm(std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> out;
  std::int32_t p1 = 0, p2 = 0;
  // Rounds up, so 17 samples take 2 blocks; the minimum of 1 gives empty input its end-marked
  // block.
  const std::size_t blocks = std::max<std::size_t>(1, (samples.size() + kBlockSamples - 1) / kBlockSamples);
  for (std::size_t b = 0; b < blocks; b++) {
    std::array<int, kBlockSamples> x{};
    for (int i = 0; i < kBlockSamples; i++) {
      const std::size_t at = b * kBlockSamples + static_cast<std::size_t>(i);
      x[static_cast<std::size_t>(i)] = at < samples.size() ? samples[at] : 0;
    }
    const Trial t = encodeblock(x, p1, p2);
    p1 = t.p1;
    p2 = t.p2;
    const int end = b + 1 == blocks ? 1 : 0;
    // Shift in the high four bits, filter in bits 2-3, end mark in bit 0: shift 5 and filter 2 in
    // the last block give 0x59.
    out.push_back(static_cast<std::uint8_t>((t.shift << 4) | (t.filter << 2) | end));
    for (int i = 0; i < kBlockSamples; i += 2)
      out.push_back(static_cast<std::uint8_t>(((t.nibbles[static_cast<std::size_t>(i)] & 15) << 4) |
                                              (t.nibbles[static_cast<std::size_t>(i) + 1] & 15)));
  }
  return out;
}

std::vector<std::uint8_t> MKSND_commentaryentry(std::span<const std::uint8_t> blocks) {
  std::vector<std::uint8_t> e(4 + blocks.size(), 0);
  e[2] = static_cast<std::uint8_t>(blocks.size() & 0xFF);
  e[3] = static_cast<std::uint8_t>((blocks.size() >> 8) & 0xFF);
  std::copy(blocks.begin(), blocks.end(), e.begin() + 4);
  return e;
}

std::vector<std::int16_t> MKSND_phrase(int phrase) {
  const int rate = optional(phrase) ? 22050 : 11025;
  Lcg r{static_cast<std::uint32_t>(phrase) * 2654435761u + 12345u};
  // Rounding down to whole blocks avoids padding: 1500 becomes 1488. Each draw advances the
  // generator, so reordering the draws changes the phrase.
  const int frames = (1024 + r.below(1025)) / kBlockSamples * kBlockSamples;
  std::vector<double> v(static_cast<std::size_t>(frames), 0.0);
  const int kind = phrase % 5;
  if (kind <= 2) {
    // A syllable: glottal pulses gliding in pitch through two formants.
    const double f0 = 90.0 + r.below(90);
    const double glide = (r.below(41) - 20) / 100.0;
    Resonator first(300.0 + r.below(500), 90.0, rate);
    Resonator second(900.0 + r.below(1400), 140.0, rate);
    // Starting at 1 makes the first sample a pulse. Later pulses subtract 1 rather than reset,
    // which keeps the fraction and so the pitch.
    double phase = 1.0;
    for (int i = 0; i < frames; i++) {
      const double f = f0 * (1.0 + glide * i / frames);
      phase += f / rate;
      double pulse = 0.0;
      if (phase >= 1.0) {
        phase -= 1.0;
        pulse = 1.0;
      }
      v[static_cast<std::size_t>(i)] = second.step(first.step(pulse));
    }
  } else if (kind == 3) {
    // Hiss: noise through a high resonance.
    Resonator hiss(rate * (0.25 + r.below(10) / 100.0), 900.0, rate);
    for (int i = 0; i < frames; i++) v[static_cast<std::size_t>(i)] = hiss.step(r.below(2001) - 1000);
  } else {
    // A chime of two tones, each a recursive oscillator.
    const double hz[2] = {330.0 + r.below(400), 660.0 + r.below(500)};
    for (double h : hz) {
      const double c = cosine(2.0 * kPi * h / rate);
      double y1 = 0.0, y2 = -1.0;  // starts on the rising zero crossing
      for (int i = 0; i < frames; i++) {
        const double y = 2.0 * c * y1 - y2;
        y2 = y1;
        y1 = y;
        v[static_cast<std::size_t>(i)] += y;
      }
    }
  }
  // Shape: a quick rise, a long fall; then to a peak of about 11000.
  double peak = 0.0;
  // At least 102, since a phrase has 1024 frames or more, so neither envelope division is by zero.
  const int rise = frames / 10;
  for (int i = 0; i < frames; i++) {
    const double env = i < rise ? static_cast<double>(i) / rise : static_cast<double>(frames - i) / (frames - rise);
    double& s = v[static_cast<std::size_t>(i)];
    s *= env;
    peak = std::max(peak, s < 0 ? -s : s);
  }
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
  // The peak is taken after the envelope, so the finished shape meets the target; a silent phrase
  // stays at zero.
  const double scale = peak > 0.0 ? 11000.0 / peak : 0.0;
  for (int i = 0; i < frames; i++) {
    const double s = v[static_cast<std::size_t>(i)] * scale;
    out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(s < 0 ? -static_cast<int>(-s + 0.5) : static_cast<int>(s + 0.5));
  }
  return out;
}

std::vector<std::vector<std::uint8_t>> MKSND_commentary() {
  std::vector<std::vector<std::uint8_t>> entries;
  entries.reserve(MKSND_PHRASES);
  for (int p = 0; p < MKSND_PHRASES; p++) entries.push_back(MKSND_commentaryentry(MKSND_speechadpcm(MKSND_phrase(p))));
  return entries;
}
