// Resamplers: between a voice's source and its mix stage, they play the
// source at a pitch given as a 16.16 step (input frames per output frame;
// 0x10000 plays unchanged). The mixer asks needed(n) for the input frames
// the next n output frames take, reads that many from the source into an
// input block, and lets process() make the n frames. The stream is
// resampled continuously across calls: the frames a later call still needs
// are carried, and written in front of the next input block, which keeps
// room for two frames before its first one.
//
// Variants, chosen at voice start by path, sample format and quality:
// - integer path: linear interpolation, one variant per format (8-bit
//   samples are interpolated in the upper byte of a 16-bit value);
//   weights w1 = f >> 1, w0 = (65535 - f) >> 1 and out = (s0 w0 + s1 w1)
//   >> 15, except the last frame of each call: (s0 (65535 - f)) >> 16 plus
//   (s1 f) >> 16.
// - float path: quality above 25 linear interpolation (w1 = f x 1.5258e-05,
//   w0 = 1 - w1), else the nearest lower frame; mono and stereo variants.
// A linear resampler at exactly 0x10000 passes its input block through
// (process hands back the input block itself). set-rate keeps the carried
// frames when the step is unchanged or stays on the same side of 0x10000,
// and clears them otherwise.
//
// Settled here:
// - needed() changes nothing; process() works out where the next call
//   starts. So a read that fails between them (a starved queue) leaves the
//   resampler where it was.
// - The nearest-frame variant carries its last frame when the fraction did
//   not wrap on its last step (a step below 0x10000), as the linear one
//   does, so that a slow voice read in short pieces (a level ramp reads one
//   frame at a time) keeps its pitch.
// - Steps are unsigned; the mixer keeps them to 0..0x80000.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t SND_UNITSTEP = 0x10000;
inline constexpr std::uint32_t SND_MAXSTEP = 0x80000;
// Bytes of the area a voice reserves for its resampler record.
inline constexpr std::size_t SND_RESAMPLERBYTES = 64;
// Frames of room an input block keeps before its first frame.
inline constexpr int SND_RESAMPLEFRONT = 2;

using ResSetRate = void (*)(void* state, std::uint32_t step);
using ResNeeded = std::int32_t (*)(const void* state, std::int32_t frames);
using ResProcess = void (*)(void* state, std::int32_t frames, void* input, void** output);
// ctor(state, &set-rate, &needed, &process): clears the state and stores
// the routines (set-rate fills the other two); call set-rate next.
using ResCtor = void (*)(void* state, ResSetRate* setrate, ResNeeded* needed, ResProcess* process);

// The resampler for a format (SMP_...) on a path; `better`: quality above
// 25. Null for a format outside the four.
ResCtor SND_resamplerctor(bool floatpath, int format, bool better);
