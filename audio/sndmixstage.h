// The last steps of the software mixer: voice mix stages that scale a
// voice's resampled frames by a left and a right level and add them into a
// stereo mix buffer, and output converters that turn the mix buffer into
// the device's sample form.
//
// Mix buffer: interleaved left, right frames.
// - integer path: 16-bit pairs at half scale: a sample s (16-bit scale; an
//   8-bit sample counts as its value x 256) at level l (-127..127; negative
//   plays inverted) adds floor(s x l / 256), saturating at -32768/32767;
// - float path: float pairs at full scale: s at level l adds s x l x (1/127)
//   with no limit.
// Converters (frames, mix buffer, destination) by device form: 16-bit
// stereo, 16-bit mono, 8-bit stereo, 8-bit mono (unsigned 8-bit samples).
// Integer path: saturate(2v) per channel, saturate(L + R) for mono, the
// high byte of those XOR 0x80 for 8 bits. Float path: round to nearest
// (ties to even) and saturate: v per channel, (L + R) x 0.5 for mono;
// 8-bit stereo floor(round(v) / 256) + 128 (0x00 or 0xFF outside);
// 8-bit mono round((L + R) / 512) + 128 (0x00 or 0xFF outside -128..127).
//
// The float set-levels routine installs the mix routine that fits the
// levels: nothing for (0, 0), one channel when the other is 0, plain
// addition for a channel at 127 (both, or one with the other scaled),
// else the general one. The integer path has one routine for all levels.
//
// Settled here:
// - Converters take any count of frames (the integer stereo ones need no
//   multiple of 16).
// - Float values of magnitude 2^19 or more (only overdriven data reaches
//   them) saturate by their sign.
// - The converters never write into the mix buffer.
// - ACODEC_clearmix and ACODEC_endmmx are the same on both paths: there is
//   no processor state to put back between integer and float work.
#pragma once

#include <cstddef>
#include <cstdint>

using StageMix = void (*)(void* state, std::int32_t frames, const void* source, void* mix);
using StageSetLevels = void (*)(void* state, int left, int right);
// ctor(state, &mix, &set-levels); set-levels is called before any mixing.
using StageCtor = void (*)(void* state, StageMix* mix, StageSetLevels* setlevels);
using MixConverter = void (*)(std::int32_t frames, const void* mix, void* destination);

inline constexpr std::size_t SND_STAGEBYTES = 32;

// The mix stage for a voice format (SMP_...) on a path; null outside the
// four formats.
StageCtor SND_mixstagector(bool floatpath, int format);

void ACODEC_out16stereoi(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out16monoi(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out8stereoi(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out8monoi(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out16stereof(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out16monof(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out8stereof(std::int32_t frames, const void* mix, void* destination);
void ACODEC_out8monof(std::int32_t frames, const void* mix, void* destination);

// The converter for a device format flag (8, 2, 4 or 1) on a path.
MixConverter SND_converter(bool floatpath, int format);

// Zeroes `count` 32-bit words.
void ACODEC_clearmix(void* buffer, std::int32_t count);
// Where float work may follow integer work.
void ACODEC_endmmx();
// mono[i] = left[i] + right[i].
void ACODEC_sumpairs(std::int32_t frames, const float* stereo, float* mono);

// The float path's rounding of a mix value: round to nearest through the
// float bias 1.5 x 2^23; values of magnitude 2^19 or more saturate to
// +-(2^19 - 1) (sign of the value; 0 for a value that is not a number).
std::int32_t ACODEC_roundmix(float value);
