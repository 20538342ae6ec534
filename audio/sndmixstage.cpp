/*
 * Scales mono or stereo frames by two levels, adds them to a stereo mix buffer and converts that
 * buffer to the output form. A constructor from SND_mixstagector builds the state in the caller's
 * storage and hands back the mix and set-levels routines; levels start at zero, so a stage adds
 * nothing until they are set. The integer path keeps 16-bit sums at half scale and saturates at
 * each addition, while the float path keeps full-scale sums and clips in the converters.
 */
#include "audio/sndmixstage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/sndsource.h"

namespace {

constexpr float kLevelScale = 0.007874015f;  // 1 / 127
constexpr float kBias = 12582912.0f;          // 1.5 x 2^23
constexpr float kRoundLimit = 524288.0f;      // 2^19

std::int16_t saturate16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

void put16(std::uint8_t* p, std::int32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// ---- integer mix stage ----

struct StageI {
  std::int16_t left;   // level x 256
  std::int16_t right;
};

// Brings 8-bit samples to the 16-bit range, so one gain calculation serves both widths: -128
// becomes -32768.
inline std::int32_t widen(std::int8_t s) { return s * 256; }
inline std::int32_t widen(std::int16_t s) { return s; }

// Frames of `in` scaled and added, with saturation, to frames of `m`.
template <typename S, int C>
inline void mixframes(const S* __restrict in, std::int16_t* __restrict m, std::int32_t frames, std::int32_t gl,
                      std::int32_t gr) {
  for (std::int32_t k = 0; k < frames; k++) {
    const std::int32_t l = widen(in[k * C]);
    const std::int32_t r = C == 2 ? widen(in[k * C + 1]) : l;
    // Level 127 is held as 32512, so a sample of 20000 adds 20000 * 32512 >> 16 = 9921, about
    // half, which leaves headroom for other voices. The largest product, 32768 * 32512, still fits
    // in 32 bits.
    m[2 * k] = saturate16(m[2 * k] + ((l * gl) >> 16));
    m[2 * k + 1] = saturate16(m[2 * k + 1] + ((r * gr) >> 16));
  }
}

template <typename S, int C>
void mixi(void* state, std::int32_t frames, const void* source, void* mix) {
  const std::int32_t gl = static_cast<const StageI*>(state)->left;
  const std::int32_t gr = static_cast<const StageI*>(state)->right;
  const S* in = static_cast<const S*>(source);
  std::int16_t* m = static_cast<std::int16_t*>(mix);
  // Groups of 16 frames (a count the compiler can spread over vector
  // registers), then the rest.
  std::int32_t k = 0;
  for (; k + 16 <= frames; k += 16) mixframes<S, C>(in + k * C, m + 2 * k, 16, gl, gr);
  mixframes<S, C>(in + k * C, m + 2 * k, frames - k, gl, gr);
}

void setlevelsi(void* state, int left, int right) {
  auto& g = *static_cast<StageI*>(state);
  // The clamp keeps the product within 16 bits: 127 * 256 is 32512, but 128 * 256 would not fit.
  g.left = static_cast<std::int16_t>(std::clamp(left, -127, 127) * 256);
  g.right = static_cast<std::int16_t>(std::clamp(right, -127, 127) * 256);
}

template <typename S, int C>
void ctori(void* state, StageMix* mix, StageSetLevels* setlevels) {
  new (state) StageI{};
  *mix = mixi<S, C>;
  *setlevels = setlevelsi;
}

// ---- float mix stage ----

struct StageF {
  float left;
  float right;
  // The address of the caller's mix pointer, which setlevelsf rewrites at each level change. That
  // pointer has to stay in place for as long as the stage is used.
  StageMix* mixslot;
};
static_assert(sizeof(StageI) <= SND_STAGEBYTES && sizeof(StageF) <= SND_STAGEBYTES);

// What each channel does at the levels set: nothing, a plain addition, or
// a scaled one.
enum Channel { kOff, kPlain, kScaled };

template <int C, Channel L, Channel R>
void mixf(void* state, std::int32_t frames, const void* source, void* mix) {
  const float gl = static_cast<const StageF*>(state)->left;
  const float gr = static_cast<const StageF*>(state)->right;
  const float* __restrict in = static_cast<const float*>(source);
  float* __restrict m = static_cast<float*>(mix);
  for (std::int32_t k = 0; k < frames; k++) {
    const float l = in[k * C];
    const float r = C == 2 ? in[k * C + 1] : l;
    if constexpr (L == kPlain) m[2 * k] += l;
    if constexpr (L == kScaled) m[2 * k] += l * gl;
    if constexpr (R == kPlain) m[2 * k + 1] += r;
    if constexpr (R == kScaled) m[2 * k + 1] += r * gr;
  }
}

template <int C>
void setlevelsf(void* state, int left, int right) {
  auto& g = *static_cast<StageF*>(state);
  g.left = static_cast<float>(left) * kLevelScale;
  g.right = static_cast<float>(right) * kLevelScale;
  StageMix m = mixf<C, kScaled, kScaled>;
  // Zero is tested before 127, so levels 0 and 127 give kOff and kScaled. Level -127 has no plain
  // form: it is scaled by about -1, which inverts the sound.
  if (left == 0 && right == 0)
    m = mixf<C, kOff, kOff>;
  else if (left == 0)
    m = mixf<C, kOff, kScaled>;
  else if (right == 0)
    m = mixf<C, kScaled, kOff>;
  else if (left == 127 && right == 127)
    m = mixf<C, kPlain, kPlain>;
  else if (left == 127)
    m = mixf<C, kPlain, kScaled>;
  else if (right == 127)
    m = mixf<C, kScaled, kPlain>;
  *g.mixslot = m;
}

template <int C>
void ctorf(void* state, StageMix* mix, StageSetLevels* setlevels) {
  new (state) StageF{0, 0, mix};
  *mix = mixf<C, kOff, kOff>;
  *setlevels = setlevelsf<C>;
}

}  // namespace

// The float stages read float frames whatever the stored width, so the channel count alone selects
// them. An unknown format gives null, which must not be called.
StageCtor SND_mixstagector(bool floatpath, int format) {
  switch (format) {
    case SMP_MONO8: return floatpath ? ctorf<1> : ctori<std::int8_t, 1>;
    case SMP_STEREO8: return floatpath ? ctorf<2> : ctori<std::int8_t, 2>;
    case SMP_MONO16: return floatpath ? ctorf<1> : ctori<std::int16_t, 1>;
    case SMP_STEREO16: return floatpath ? ctorf<2> : ctori<std::int16_t, 2>;
    default: return nullptr;
  }
}

std::int32_t ACODEC_roundmix(float value) {
  if (value >= kRoundLimit) return static_cast<std::int32_t>(kRoundLimit) - 1;
  if (value <= -kRoundLimit) return -static_cast<std::int32_t>(kRoundLimit);
  // NaN fails both comparisons above and would otherwise reach the integer cast, whose result is
  // then undefined.
  if (!(value == value)) return 0;
  // Floats from 2^23 to 2^24 are spaced 1 apart, so the addition rounds to a whole number, ties to
  // even in the default mode: 2.5 gives 2 and 3.5 gives 4. If the compiler were allowed to cancel
  // the bias, the cast would truncate instead.
  const float biased = value + kBias;
  return static_cast<std::int32_t>(biased - kBias);
}

// Doubling undoes the half scale: 10000 becomes 20000, and 20000 is cut to 32767.
void ACODEC_out16stereoi(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const std::int16_t*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < 2 * frames; i++) put16(o + 2 * i, saturate16(2 * m[i]));
}

// Two half-scale sides add up to the full-scale mean, so nothing is doubled: 12000 and 4000 give
// 16000.
void ACODEC_out16monoi(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const std::int16_t*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t k = 0; k < frames; k++) put16(o + 2 * k, saturate16(m[2 * k] + m[2 * k + 1]));
}

void ACODEC_out8stereoi(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const std::int16_t*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  // A mix value of 5000 doubles to 10000, whose high byte is 39; flipping the top bit gives 167,
  // on a scale where 128 is silence.
  for (std::int32_t i = 0; i < 2 * frames; i++) o[i] = static_cast<std::uint8_t>(((saturate16(2 * m[i]) >> 8) & 0xFF) ^ 0x80);
}

void ACODEC_out8monoi(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const std::int16_t*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t k = 0; k < frames; k++)
    o[k] = static_cast<std::uint8_t>(((saturate16(m[2 * k] + m[2 * k + 1]) >> 8) & 0xFF) ^ 0x80);
}

void ACODEC_out16stereof(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const float*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < 2 * frames; i++) put16(o + 2 * i, saturate16(ACODEC_roundmix(m[i])));
}

void ACODEC_out16monof(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const float*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t k = 0; k < frames; k++)
    put16(o + 2 * k, saturate16(ACODEC_roundmix((m[2 * k] + m[2 * k + 1]) * 0.5f)));
}

void ACODEC_out8stereof(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const float*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < 2 * frames; i++) {
    const std::int32_t v = ACODEC_roundmix(m[i]);
    // The range is checked first because v can lie far outside 16 bits, and its shifted value
    // would wrap when cut to a byte.
    o[i] = v > 32767 ? 0xFF : v < -32768 ? 0x00 : static_cast<std::uint8_t>(((v >> 8) + 128) & 0xFF);
  }
}

void ACODEC_out8monof(std::int32_t frames, const void* mix, void* destination) {
  const auto* m = static_cast<const float*>(mix);
  auto* o = static_cast<std::uint8_t*>(destination);
  for (std::int32_t k = 0; k < frames; k++) {
    // The factor is 1/512: a half for the mean of both sides and 1/256 for 16 bits to 8. Rounding
    // follows the scaling, so two sides at 10200 give 39.84 and then 40, where the stereo form
    // shifts down to 39.
    const std::int32_t v = ACODEC_roundmix((m[2 * k] + m[2 * k + 1]) * 0.001953125f);
    o[k] = v > 127 ? 0xFF : v < -128 ? 0x00 : static_cast<std::uint8_t>(v + 128);
  }
}

MixConverter SND_converter(bool floatpath, int format) {
  switch (format) {
    case 8: return floatpath ? ACODEC_out16stereof : ACODEC_out16stereoi;
    case 2: return floatpath ? ACODEC_out8stereof : ACODEC_out8stereoi;
    case 4: return floatpath ? ACODEC_out16monof : ACODEC_out16monoi;
    case 1: return floatpath ? ACODEC_out8monof : ACODEC_out8monoi;
    default: return nullptr;
  }
}

// The count is in 4-byte units, and zero bytes mean silence in integer and float buffers alike.
void ACODEC_clearmix(void* buffer, std::int32_t count) {
  if (count > 0) std::memset(buffer, 0, static_cast<std::size_t>(count) * 4);
}

void ACODEC_endmmx() {}

void ACODEC_sumpairs(std::int32_t frames, const float* stereo, float* mono) {
  for (std::int32_t i = 0; i < frames; i++) mono[i] = stereo[2 * i] + stereo[2 * i + 1];
}
