// The sound engine's 4-bit ADPCM block format (codec 7 of a sample
// header) and its four block decoders: mono and stereo, each in an integer
// form (16-bit samples, the integer mixing path) and a float form (float
// samples, the float path and the decode callback of the output library).
//
// Mono block: 15 bytes, 28 samples. Byte 0: filter index (bits 7-4) and
// shift (bits 3-0); bytes 1-14: two residual nibbles each, the earlier
// sample in the high nibble. Stereo block: 30 bytes, 28 frames. Byte 0:
// left filter (7-4), right filter (3-0); byte 1: left shift (7-4), right
// shift (3-0); bytes 2-29: frame n's left residual in the high nibble and
// its right residual in the low one. Nibbles are two's complement.
//
// Per sample: r = step[shift][nibble] (the signed nibble x 4096, floored
// after division by 2^shift); new = K0 x s1 + K1 x s2 + r, with s1 the most
// recent output and s2 the one before it. The float form keeps the float
// results (no rounding, no clamping); the integer form computes
// K0 x 256 x s1 + K1 x 256 x s2 + r x 256 in 32 bits and keeps bits 8-23
// (floored, wrapping at 16 bits).
//
// Decoders work in whole blocks: while count > 0 they decode a block and
// take 28 from count, so a count that is not a multiple of 28 ends
// negative and the destination receives up to 27 samples (frames) more
// than asked. Callers reserve that room. On return source, destination,
// count and history are updated, so a later call continues the stream.
//
// Settled here:
// - The filter and step tables are constant (built at compile time), so
//   decoding needs no set-up and the decode callback can run at any time.
// - A channel of a block whose filter index is above 3 or whose shift is
//   above 12 (values the tables have no rows for) comes out as 28 samples
//   of silence, and its history becomes that silence (0, 0).
// - Bytes of block data for n frames: whole blocks, ADPCM_bytes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int ADPCM_BLOCKFRAMES = 28;
inline constexpr int ADPCM_MONOBLOCK = 15;    // bytes
inline constexpr int ADPCM_STEREOBLOCK = 30;  // bytes
inline constexpr int ADPCM_FILTERS = 4;
inline constexpr int ADPCM_SHIFTS = 13;

// Bytes of block data that hold `frames` frames of `channels` channels
// (frames rounded up to whole blocks); 0 for no frames.
constexpr std::int64_t ADPCM_bytes(std::int64_t frames, int channels) {
  return frames <= 0 ? 0 : (frames + ADPCM_BLOCKFRAMES - 1) / ADPCM_BLOCKFRAMES * ADPCM_MONOBLOCK * channels;
}
// Byte offset of frame `position` (a multiple of 28) in block data.
constexpr std::int64_t ADPCM_offset(std::int64_t position, int channels) {
  return position / ADPCM_BLOCKFRAMES * ADPCM_MONOBLOCK * channels;
}

// The prediction filters: K0 applies to s1, K1 to s2.
struct AdpcmFilter {
  float k0;
  float k1;
  std::int16_t k0i;  // x 256
  std::int16_t k1i;
};
extern const AdpcmFilter AdpcmFilterTable[ADPCM_FILTERS];

// step[s][n] for shift s and nibble code n (0-15): the signed nibble
// times 4096, floored after division by 2^s; as floats, and as integers
// x 256.
template <typename T, int Scale>
constexpr std::array<std::array<T, 16>, ADPCM_SHIFTS> ADPCM_steptable() {
  std::array<std::array<T, 16>, ADPCM_SHIFTS> t{};
  for (int s = 0; s < ADPCM_SHIFTS; s++)
    for (int n = 0; n < 16; n++)
      t[s][n] = static_cast<T>(((static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 28) >> 16) >> s) * Scale);
  return t;
}
inline constexpr auto AdpcmStepTableF = ADPCM_steptable<float, 1>();
inline constexpr auto AdpcmStepTableI = ADPCM_steptable<std::int32_t, 256>();

struct AdpcmMonoStateF {
  std::int32_t count;  // samples still to decode
  float s1;            // most recent output
  float s2;            // the output before it
  const std::uint8_t* source;
  float* destination;
};

struct AdpcmStereoStateF {
  std::int32_t count;  // frames
  float ls1, ls2, rs1, rs2;
  const std::uint8_t* source;
  float* destination;  // left, right interleaved
};

struct AdpcmMonoStateI {
  std::int32_t count;
  std::int16_t history[2];  // s2 (older) first, then s1
  const std::uint8_t* source;
  std::int16_t* destination;
};

struct AdpcmStereoStateI {
  std::int32_t count;
  std::int16_t left[2];   // s2 first, then s1
  std::int16_t right[2];
  const std::uint8_t* source;
  std::int16_t* destination;
};

void ACODEC_adpcmmonof(AdpcmMonoStateF* state);
void ACODEC_adpcmstereof(AdpcmStereoStateF* state);
void ACODEC_adpcmmonoi(AdpcmMonoStateI* state);
void ACODEC_adpcmstereoi(AdpcmStereoStateI* state);
