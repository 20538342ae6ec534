// The predictive codec (codec 9 of a sample header or stream): a 12th-order
// linear-prediction synthesis filter driven by a pitch prediction from past
// excitation plus a sparse pulse sequence, 432 mono samples per frame.
//
// Bit reader: fields are taken from the least significant end of a 32-bit
// buffer (multi-bit fields least significant bit first); whenever fewer
// than 8 bits are buffered the next byte is ORed in above them.
//
// Stream header (15 bits): h (1) half-rate flag; t (4): pulse-code
// threshold 32 - t; a (4): first excitation gain (a + 1) x 8; b (6): gain
// ratio b x 0.001 + 1.04 between successive entries of the 64 gains.
// Frames follow without alignment: c0 (6) and three more 6-bit codes of
// k[0..3] in LpcCoefTable, eight 5-bit codes v of k[4..11] (entry 16 + v);
// then four subframes of 108 samples: lag L (8), pitch gain code P (4),
// gain code G (6), with h = 1 a phase bit p and a mode bit z, then the
// pulses: in the simple form (c0 >= threshold) 0 -> 0, 10 -> -2, 11 -> +2;
// otherwise the two-state variable-length code with escapes (magnitude 7 +
// the count of 1 bits before a 0, then a sign bit, 1 positive) and zero
// runs (6 bits n: n + 7 zero positions, cut at the end of the subframe).
// With h = 1 only the positions p, p + 2, ... are coded; with z = 0 the
// others are interpolated by a half-band filter and the gain halved.
// Excitation: X[324 + 108 s + j] = P / 15 x X[216 + 108 s - L + j] + g[G] x
// E[j] over the 324 values of history followed by the 432 of the frame.
// Synthesis: the reflection coefficients move from the old frame's to the
// new frame's in quarters over samples 0-11, 12-23, 24-35 and hold from
// 36; each part converts them to the direct form by the step-up recursion
// and filters y[n] = x[n] - sum alpha_i y[n - i].
//
// The integer output form adds 1.5 x 2^23 to every value so that the low
// bits of the float hold the rounded sample; ACODEC_clamp16 turns those
// into saturated 16-bit samples.
//
// Settled here:
// - The bit reader knows the end of its data and never reads past it:
//   bits asked for beyond the end read as 0 and mark the reader as run
//   out. A frame that runs out (or whose escape has a run of more than 32
//   1 bits, which no real encoder writes) is damaged: it comes out as
//   silence and the decoder memories (coefficients, filter memory,
//   excitation history) are cleared, as a header clears them. Every later
//   frame of the same data is silence too.
// - Zero runs never write past the subframe; interpolation reads nothing
//   outside the 108 positions.
// - A lag above 216 in the first subframe reaches back past the 324 values
//   of excitation history; what lies before them counts as silence (the
//   array is not read outside its bounds).
// - Arithmetic is single-precision float throughout, in the order given
//   above, so both processing paths hear the same samples.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int LPC_ORDER = 12;
inline constexpr int LPC_FRAME = 432;
inline constexpr int LPC_SUBFRAME = 108;
inline constexpr int LPC_HISTORY = 324;
inline constexpr float LPC_INTEGERBIAS = 12582912.0f;  // 1.5 x 2^23

// LpcCoefTable: 64 reflection coefficients by 6-bit code.
extern const std::array<float, 64> LpcCoefTable;

struct LpcBitReader {
  const std::uint8_t* next = nullptr;  // the next byte to take in
  const std::uint8_t* end = nullptr;
  std::uint32_t buffer = 0;
  std::int32_t count = 0;              // valid bits in the buffer
  std::int32_t real = 0;               // of them, the low ones taken from the data (the rest lie past its end: 0)
  bool ranout = false;                 // a field asked for bits past the end
};

struct LpcDecoder {
  LpcBitReader bits;
  std::int32_t halfrate = 0;
  std::int32_t threshold = 32;
  float gains[64] = {};
  float k[LPC_ORDER] = {};
  float memory[LPC_ORDER] = {};  // the last 12 outputs, newest at memory[head]
  std::int32_t head = 0;
  float x[LPC_HISTORY + LPC_FRAME] = {};  // excitation history, then the frame
  bool damaged = false;                   // the data ran out or broke: silence
  float* frame() { return x + LPC_HISTORY; }
  const float* frame() const { return x + LPC_HISTORY; }
};

// Starts the bit reader at `data` (that byte buffered, 8 bits), bounded by
// `bytes`.
void ACODEC_startbits(LpcDecoder* d, const std::uint8_t* data, std::int64_t bytes);
// The next n bits (n 0-8).
std::uint32_t ACODEC_getbits(LpcDecoder* d, int n);
// Starts the reader at `data` and reads the header; clears the memories.
void ACODEC_lpcheader(const std::uint8_t* data, std::int64_t bytes, LpcDecoder* d);
// Decodes one frame into d->frame(); with `integer` set the values carry
// LPC_INTEGERBIAS. False for a damaged frame (silence).
bool ACODEC_lpcframe(LpcDecoder* d, int integer);
// Biased floats to saturated 16-bit samples.
void ACODEC_clamp16(const float* values, std::int16_t* destination, std::int32_t count);
