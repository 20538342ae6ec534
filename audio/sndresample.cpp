/*
 * Turns a voice's input frames into output frames at another pitch, with state that lets a later
 * call go on where the last one stopped. SND_resamplerctor picks a constructor, which places its
 * record in the caller's memory and hands out the set-rate, needed and process routines. The
 * caller sets the rate, asks needed for a frame count, reads that many and runs process for the
 * same outputs, as only process moves the position. The linear kind's set-rate also swaps the
 * other two routines, so they must be called through the stored pointers.
 */
#include "audio/sndresample.h"

#include <algorithm>
#include <new>

#include "audio/sndsource.h"

namespace {

// Input frames from the call's start position to the frame under output
// k: floor((f + k x r) / 65536).
inline std::int64_t advance(std::uint32_t fraction, std::uint32_t step, std::int64_t k) {
  return (static_cast<std::int64_t>(fraction) + static_cast<std::int64_t>(step) * k) >> 16;
}

// ---- linear interpolation ----

template <typename S>
struct Interp;

// Integer samples: 16-bit, or 8-bit placed in the upper byte.
template <>
struct Interp<std::int16_t> {
  static std::int16_t mid(std::int32_t a, std::int32_t b, std::uint32_t f) {
    // The halved weights add up to 32767, so the sum of both products stays within 32 bits. With a
    // and b both 1000 and f 0 this gives 32767000 >> 15 = 999.
    return static_cast<std::int16_t>((a * static_cast<std::int32_t>((65535 - f) >> 1) + b * static_cast<std::int32_t>(f >> 1)) >> 15);
  }
  static std::int16_t last(std::int32_t a, std::int32_t b, std::uint32_t f) {
    return static_cast<std::int16_t>(((a * static_cast<std::int32_t>(65535 - f)) >> 16) + ((b * static_cast<std::int32_t>(f)) >> 16));
  }
  static std::int16_t out(std::int16_t a, std::int16_t b, std::uint32_t f, bool final) {
    return final ? last(a, b, f) : mid(a, b, f);
  }
};

template <>
struct Interp<std::int8_t> {
  static std::int8_t out(std::int8_t a, std::int8_t b, std::uint32_t f, bool final) {
    const std::int32_t a16 = a * 256, b16 = b * 256;
    const std::int16_t v = final ? Interp<std::int16_t>::last(a16, b16, f) : Interp<std::int16_t>::mid(a16, b16, f);
    return static_cast<std::int8_t>(v >> 8);
  }
};

template <>
struct Interp<float> {
  static float out(float a, float b, std::uint32_t f, bool) {
    const float w1 = static_cast<float>(f) * 1.5258e-05f;
    return a * (1.0f - w1) + b * w1;
  }
};

// State of the linear kind. index and fraction give the next output's place counted from the first
// carried frame, so they stay small however long the voice plays.
template <typename S, int C>
struct Linear {
  std::int32_t index;     // left frame of the next output, in the block with its carried frames
  std::uint32_t fraction;
  std::uint32_t step;
  S frame1[C];            // carried: the last right-hand frame
  S frame2[C];            // carried: the last left-hand frame (slow steps)
  std::uint8_t carried1;
  std::uint8_t carried2;
  // Where the caller keeps its needed and process pointers. Set-rate writes through both, so these
  // addresses must stay valid as long as the record is used.
  ResNeeded* neededslot;
  ResProcess* processslot;
};

// The last of n outputs lies between frames index + hi and index + hi + 1, which makes index + hi
// + 2 frames, less those already carried. From a fresh state at step 0x8000, four outputs end at
// frame 1.5 and take three frames.
template <typename S, int C>
std::int32_t linearneeded(const void* state, std::int32_t n) {
  const auto& s = *static_cast<const Linear<S, C>*>(state);
  if (n <= 0) return 0;
  const std::int64_t hi = advance(s.fraction, s.step, n - 1);
  return static_cast<std::int32_t>(s.index + hi + 2 - s.carried1 - s.carried2);
}

template <typename S, int C>
void linearprocess(void* state, std::int32_t n, void* input, void** output) {
  auto& s = *static_cast<Linear<S, C>*>(state);
  if (n <= 0) return;
  // The carried frames go in front of the new ones.
  S* in = static_cast<S*>(input) - (s.carried1 + s.carried2) * C;
  if (s.carried2) std::copy(s.frame2, s.frame2 + C, in);
  if (s.carried1) std::copy(s.frame1, s.frame1 + C, in + s.carried2 * C);
  S* __restrict out = static_cast<S*>(*output);
  const S* __restrict from = in;
  const std::uint32_t step = s.step;
  std::int64_t i = s.index;
  std::uint32_t f = s.fraction;
  auto advance1 = [&] {
    const std::uint32_t sum = f + step;
    i += sum >> 16;
    f = sum & 0xFFFF;
  };
  for (std::int32_t k = 0; k + 1 < n; k++) {
    for (int c = 0; c < C; c++) out[k * C + c] = Interp<S>::out(from[i * C + c], from[(i + 1) * C + c], f, false);
    advance1();
  }
  // The last output of the call.
  const std::int64_t left = i;
  for (int c = 0; c < C; c++)
    out[(n - 1) * C + c] = Interp<S>::out(from[i * C + c], from[(i + 1) * C + c], f, true);
  advance1();
  // The frames the next call starts from: always the right-hand frame of
  // the last output, and its left-hand one too when the fraction did not
  // wrap on the last step (only below 0x10000).
  std::copy(in + (left + 1) * C, in + (left + 2) * C, s.frame1);
  s.carried1 = 1;
  // A step below 0x10000 that wraps leaves f smaller than the step, and one that does not wrap
  // leaves it at least as large. A step above 0x10000 is larger than any 16-bit fraction, so it
  // never carries the left frame.
  s.carried2 = f >= s.step ? 1 : 0;
  if (s.carried2) std::copy(in + left * C, in + (left + 1) * C, s.frame2);
  // Counted again from the first carried frame. At step 0x18000, two outputs from a fresh state
  // end at frame 1.5; the next lies at frame 3 and frame 2 is carried, so index becomes 3 - 2 = 1.
  s.index = static_cast<std::int32_t>(i - (left + 1 - s.carried2));
  s.fraction = f;
}

std::int32_t passneeded(const void*, std::int32_t n) { return std::max(n, 0); }
void passprocess(void*, std::int32_t, void* input, void** output) { *output = input; }

template <typename S, int C>
void linearsetrate(void* state, std::uint32_t step) {
  auto& s = *static_cast<Linear<S, C>*>(state);
  const std::uint32_t old = s.step;
  // The pass-through routines leave the record alone, so carried frames would be out of date after
  // a stretch at 0x10000. A change to or from that step therefore clears them.
  const bool keep = step == old || (old < SND_UNITSTEP && step < SND_UNITSTEP) ||
                    (old > SND_UNITSTEP && step > SND_UNITSTEP);
  if (!keep) {
    s.index = 0;
    s.fraction = 0;
    s.carried1 = 0;
    s.carried2 = 0;
  }
  s.step = step;
  *s.neededslot = step == SND_UNITSTEP ? passneeded : linearneeded<S, C>;
  *s.processslot = step == SND_UNITSTEP ? passprocess : linearprocess<S, C>;
}

template <typename S, int C>
void linearctor(void* state, ResSetRate* setrate, ResNeeded* needed, ResProcess* process) {
  static_assert(sizeof(Linear<S, C>) <= SND_RESAMPLERBYTES);
  auto* s = new (state) Linear<S, C>{};
  s->neededslot = needed;
  s->processslot = process;
  *setrate = linearsetrate<S, C>;
  *needed = passneeded;
  *process = passprocess;
}

// ---- nearest lower frame (float path) ----

template <int C>
struct Nearest {
  std::uint32_t fraction;
  std::uint32_t step;
  float frame[C];  // carried: the frame under the next output
  std::uint8_t carried;
};

template <int C>
std::int32_t nearestneeded(const void* state, std::int32_t n) {
  const auto& s = *static_cast<const Nearest<C>*>(state);
  if (n <= 0) return 0;
  const std::int64_t used = advance(s.fraction, s.step, n - 1) + 1;
  // Frames that a fast step skips are read now, since this record has no index to skip them by
  // later. At step 0x30000, two outputs use frames 0 and 3 and the next starts at frame 6, so six
  // are asked for.
  return static_cast<std::int32_t>(std::max(used, advance(s.fraction, s.step, n)) - s.carried);
}

template <int C>
void nearestprocess(void* state, std::int32_t n, void* input, void** output) {
  auto& s = *static_cast<Nearest<C>*>(state);
  if (n <= 0) return;
  float* in = static_cast<float*>(input) - s.carried * C;
  if (s.carried) std::copy(s.frame, s.frame + C, in);
  float* out = static_cast<float*>(*output);
  for (std::int32_t k = 0; k < n; k++) {
    const std::int64_t i = advance(s.fraction, s.step, k);
    for (int c = 0; c < C; c++) out[k * C + c] = in[i * C + c];
  }
  const std::int64_t last = advance(s.fraction, s.step, n - 1);
  const std::int64_t next = advance(s.fraction, s.step, n);
  s.carried = next == last ? 1 : 0;
  if (s.carried) std::copy(in + last * C, in + (last + 1) * C, s.frame);
  s.fraction = static_cast<std::uint32_t>((s.fraction + static_cast<std::uint64_t>(s.step) * n) & 0xFFFF);
}

template <int C>
void nearestsetrate(void* state, std::uint32_t step) {
  static_cast<Nearest<C>*>(state)->step = step;
}

template <int C>
void nearestctor(void* state, ResSetRate* setrate, ResNeeded* needed, ResProcess* process) {
  static_assert(sizeof(Nearest<C>) <= SND_RESAMPLERBYTES);
  new (state) Nearest<C>{};
  *setrate = nearestsetrate<C>;
  *needed = nearestneeded<C>;
  *process = nearestprocess<C>;
}

}  // namespace

ResCtor SND_resamplerctor(bool floatpath, int format, bool better) {
  const bool stereo = format == SMP_STEREO8 || format == SMP_STEREO16;
  // Checked before the path, so both paths refuse other formats. The float variants then depend
  // only on the channels and on the quality.
  if (format != SMP_MONO8 && format != SMP_STEREO8 && format != SMP_MONO16 && format != SMP_STEREO16) return nullptr;
  if (floatpath) {
    if (better) return stereo ? linearctor<float, 2> : linearctor<float, 1>;
    return stereo ? nearestctor<2> : nearestctor<1>;
  }
  switch (format) {
    case SMP_MONO8: return linearctor<std::int8_t, 1>;
    case SMP_STEREO8: return linearctor<std::int8_t, 2>;
    case SMP_MONO16: return linearctor<std::int16_t, 1>;
    default: return linearctor<std::int16_t, 2>;
  }
}
