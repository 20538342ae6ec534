/*
 * Decodes the packed bit stream into frames of 432 samples. ACODEC_lpcheader starts the reader and
 * sets up gains and memories, after which each ACODEC_lpcframe reads coefficients and pulses,
 * builds the excitation and filters it in place. Everything carried between frames sits in
 * LpcDecoder: bit position, coefficients, filter memory and excitation history, so frames must be
 * decoded in order. ACODEC_clamp16 finishes the integer form.
 */
#include "audio/predcodec.h"

#include <algorithm>
#include <cstring>

#include "audio/sndmixstage.h"

namespace {

// Magnitudes for codes 33 to 63, rising; LpcCoefTable mirrors them with the sign turned for the
// lower codes.
constexpr std::array<float, 31> kUpper = {
    0.051587f, 0.103175f, 0.154762f, 0.206349f, 0.257937f, 0.309524f, 0.361111f, 0.412698f,
    0.464286f, 0.515873f, 0.56746f,  0.619048f, 0.670635f, 0.698611f, 0.724405f, 0.750198f,
    0.775992f, 0.801786f, 0.827579f, 0.853373f, 0.879167f, 0.90496f,  0.930754f, 0.951637f,
    0.958085f, 0.964534f, 0.970982f, 0.977431f, 0.983879f, 0.990327f, 0.996776f};

// An escape's run of 1 bits longer than this is damaged data.
constexpr int kMaxEscapeRun = 32;

constexpr float kHalfBand1 = 0.59738597f;
constexpr float kHalfBand3 = 0.11459156f;
constexpr float kHalfBand5 = 0.01803268f;

// Leaves 8 to 15 bits buffered, so a field of up to 8 bits can be taken without a further test.
// Past the end count still grows but real does not, and that difference is how ACODEC_getbits
// notices missing data.
void refill(LpcBitReader& r) {
  while (r.count < 8) {
    if (r.next && r.next < r.end) {
      r.buffer |= static_cast<std::uint32_t>(*r.next++) << r.count;
      r.real += 8;
    }
    r.count += 8;  // past the end: zeros
  }
}

int bit(LpcDecoder* d) { return static_cast<int>(ACODEC_getbits(d, 1)); }

// Pulse values of `count` coded positions first, first + stride, ... of E.
// False when an escape is damaged.
bool pulses(LpcDecoder* d, float* e, int first, int stride, int count, bool variable) {
  // State 1 follows a pulse of magnitude 2 or more, state 0 follows anything smaller or a zero
  // run. The same bits mean different values in the two states.
  int state = 0;
  for (int i = 0; i < count;) {
    float& at = e[first + stride * i];
    if (!variable) {
      at = bit(d) ? (bit(d) ? 2.0f : -2.0f) : 0.0f;
      i++;
      continue;
    }
    // A run that reaches this limit has no closing 0 and is the zero-run code; a run one shorter
    // is the escape. In state 0 that makes eight and seven 1 bits, in state 1 seven and six.
    const int most = state == 0 ? 8 : 7;
    int ones = 0;
    while (ones < most && bit(d)) ones++;
    if (ones == most) {  // zero run: n + 7 positions, cut at the end of the subframe
      const int n = static_cast<int>(ACODEC_getbits(d, 6)) + 7;
      for (int z = 0; z < n && i < count; z++) e[first + stride * i++] = 0.0f;
      state = 0;
      continue;
    }
    int magnitude = 0;
    if (state == 0 && ones == 0) {
      magnitude = bit(d) ? -1 : 0;  // "00" 0, "01" -1
    } else if (state == 0 && ones == 1) {
      magnitude = 1;  // "10"
    } else if (state == 1 && ones == 0) {
      magnitude = bit(d) ? (bit(d) ? 1 : -1) : 0;  // "00" 0, "010" -1, "011" +1
    } else if (ones == most - 1) {
      // Counts further 1 bits up to a 0: after the escape prefix, 110 gives run = 2, and a sign
      // bit of 1 then yields +9.
      int run = 0;
      while (bit(d)) {
        if (++run > kMaxEscapeRun) return false;
      }
      magnitude = bit(d) ? 7 + run : -(7 + run);
    } else {
      // Magnitudes 2 to 6. The bits 1110 mean 3 in state 0 but 4 in state 1, where one 1 bit
      // already stands for 2.
      const int m = state == 0 ? ones : ones + 1;
      magnitude = bit(d) ? m : -m;
    }
    at = static_cast<float>(magnitude);
    const int size = magnitude < 0 ? -magnitude : magnitude;
    state = size >= 2 ? 1 : 0;
    i++;
  }
  return true;
}

// The positions of the other parity from the coded ones.
void interpolate(float* e, int phase) {
  auto v = [e](int k) { return k >= 0 && k < LPC_SUBFRAME ? e[k] : 0.0f; };
  // Phase 0 fills positions 1, 3, ... 107 and phase 1 fills 0, 2, ... 106. The odd offsets reach
  // coded positions only, so filling in place never feeds an interpolated value back in.
  for (int k = 1 - phase; k < LPC_SUBFRAME; k += 2)
    e[k] = kHalfBand1 * (v(k - 1) + v(k + 1)) - kHalfBand3 * (v(k - 3) + v(k + 3)) + kHalfBand5 * (v(k - 5) + v(k + 5));
}

// Leaves the bit reader and the gains alone: after a run-out, ranout stays set and keeps later
// frames silent until ACODEC_startbits resets it.
void clearmemories(LpcDecoder* d) {
  std::fill(std::begin(d->k), std::end(d->k), 0.0f);
  std::fill(std::begin(d->memory), std::end(d->memory), 0.0f);
  std::fill(d->x, d->x + LPC_HISTORY, 0.0f);
  d->head = 0;
}

void silence(LpcDecoder* d, int integer) {
  // In the integer form silence is the bias itself, whose low 17 bits are zero, so ACODEC_clamp16
  // turns it into 0.
  std::fill(d->frame(), d->frame() + LPC_FRAME, integer ? LPC_INTEGERBIAS : 0.0f);
}

// Filters samples [from, to) of the frame in place with the direct form of
// the current coefficients.
void synthesise(LpcDecoder* d, int from, int to, int integer) {
  float a[LPC_ORDER + 1] = {1.0f};
  for (int m = 1; m <= LPC_ORDER; m++) {
    float next[LPC_ORDER + 1];
    // Each step needs the previous order's values at both i and m - i, hence the copy. With k =
    // 0.5 and 0.2, a[1] goes from 0.5 to 0.5 + 0.2 x 0.5 = 0.6 and a[2] is 0.2.
    std::copy(std::begin(a), std::end(a), std::begin(next));
    const float km = d->k[m - 1];
    for (int i = 1; i < m; i++) next[i] = a[i] + km * a[m - i];
    next[m] = km;
    std::copy(std::begin(next), std::end(next), std::begin(a));
  }
  float* f = d->frame();
  for (int n = from; n < to; n++) {
    float sum = 0.0f;
    // Memory is a ring: a[1] meets the newest output at head and a[12] the oldest at head + 1.
    // Adding LPC_ORDER keeps the index from going negative.
    for (int i = 1; i <= LPC_ORDER; i++) sum += a[i] * d->memory[(d->head - (i - 1) + LPC_ORDER) % LPC_ORDER];
    const float y = f[n] - sum;
    d->head = (d->head + 1) % LPC_ORDER;
    // Stored without the bias, which would otherwise feed back through the filter.
    d->memory[d->head] = y;
    f[n] = integer ? y + LPC_INTEGERBIAS : y;
  }
}

}  // namespace

// Codes 0 and 32 stay 0. Code 31 is the negative of code 33, -0.051587, and code 1 that of code
// 63, -0.996776.
const std::array<float, 64> LpcCoefTable = [] {
  std::array<float, 64> t{};
  for (int c = 33; c < 64; c++) t[static_cast<std::size_t>(c)] = kUpper[static_cast<std::size_t>(c - 33)];
  for (int c = 1; c < 32; c++) t[static_cast<std::size_t>(c)] = -t[static_cast<std::size_t>(64 - c)];
  return t;
}();

// Null data or a size of zero or less gives an empty reader, and the first field read from it sets
// ranout.
void ACODEC_startbits(LpcDecoder* d, const std::uint8_t* data, std::int64_t bytes) {
  LpcBitReader& r = d->bits;
  r = LpcBitReader{};
  r.next = data;
  r.end = data && bytes > 0 ? data + bytes : data;
  refill(r);
}

std::uint32_t ACODEC_getbits(LpcDecoder* d, int n) {
  LpcBitReader& r = d->bits;
  n = std::clamp(n, 0, 8);
  const std::uint32_t v = r.buffer & ((1u << n) - 1u);
  // Tested before real is lowered. With 3 real bits left, a 5-bit field gets two zero bits on top
  // and sets the flag, which stays set.
  if (n > r.real) r.ranout = true;
  r.buffer >>= n;
  r.count -= n;
  r.real = std::max(r.real - n, 0);
  refill(r);
  return v;
}

void ACODEC_lpcheader(const std::uint8_t* data, std::int64_t bytes, LpcDecoder* d) {
  ACODEC_endmmx();
  ACODEC_startbits(d, data, bytes);
  d->halfrate = static_cast<std::int32_t>(ACODEC_getbits(d, 1));
  // Lies between 17 and 32, so a frame whose first code is 32 or more uses the simple pulse form.
  d->threshold = 32 - static_cast<std::int32_t>(ACODEC_getbits(d, 4));
  const auto a = static_cast<float>(ACODEC_getbits(d, 4));
  const auto b = static_cast<float>(ACODEC_getbits(d, 6));
  const float ratio = b * 0.001f + 1.04f;
  d->gains[0] = (a + 1.0f) * 8.0f;
  for (int i = 1; i < 64; i++) d->gains[i] = d->gains[i - 1] * ratio;
  clearmemories(d);
}

bool ACODEC_lpcframe(LpcDecoder* d, int integer) {
  ACODEC_endmmx();
  if (d->bits.ranout) {
    clearmemories(d);
    silence(d, integer);
    return false;
  }
  const int c0 = static_cast<int>(ACODEC_getbits(d, 6));
  float target[LPC_ORDER];
  target[0] = LpcCoefTable[static_cast<std::size_t>(c0)];
  for (int i = 1; i < 4; i++) target[i] = LpcCoefTable[ACODEC_getbits(d, 6)];
  // Picks entries 16 to 47 only, coefficients from -0.750198 to 0.724405.
  for (int i = 4; i < LPC_ORDER; i++) target[i] = LpcCoefTable[16 + ACODEC_getbits(d, 5)];
  float step[LPC_ORDER];
  // A quarter of the way: from 0.2 to 0.6 the four parts filter with 0.3, 0.4, 0.5 and 0.6.
  for (int i = 0; i < LPC_ORDER; i++) step[i] = (target[i] - d->k[i]) * 0.25f;
  const bool variable = c0 < d->threshold;
  bool sound = true;
  for (int s = 0; s < 4 && sound; s++) {
    const int lag = static_cast<int>(ACODEC_getbits(d, 8));
    const float pitch = static_cast<float>(ACODEC_getbits(d, 4)) * (1.0f / 15.0f);
    float gain = d->gains[ACODEC_getbits(d, 6)];
    float e[LPC_SUBFRAME] = {};
    if (d->halfrate == 0) {
      sound = pulses(d, e, 0, 1, LPC_SUBFRAME, variable);
    } else {
      const int phase = bit(d);
      const int zeros = bit(d);
      sound = pulses(d, e, phase, 2, LPC_SUBFRAME / 2, variable);
      if (!zeros) {
        interpolate(e, phase);
        gain *= 0.5f;
      }
    }
    // The pitch delay is lag + 108; what lies before the history counts
    // as silence.
    const int base = LPC_HISTORY - LPC_SUBFRAME + LPC_SUBFRAME * s - lag;
    float* out = d->x + LPC_HISTORY + LPC_SUBFRAME * s;
    for (int j = 0; j < LPC_SUBFRAME; j++) {
      // With lag 255 in the first subframe base is -39, so 39 samples count as silence. Even at
      // lag 0 the source ends just before out, so it reads finished excitation only.
      const float past = base + j >= 0 ? d->x[base + j] : 0.0f;
      out[j] = pitch * past + gain * e[j];
    }
  }
  // A run-out does not stop the loop, since missing bits read as 0; it is caught here, before the
  // history or coefficients change.
  if (!sound || d->bits.ranout) {
    clearmemories(d);
    silence(d, integer);
    return false;
  }
  // Must precede the filtering, which overwrites the frame in place: the next pitch prediction
  // needs the excitation, not the output.
  std::copy(d->x + LPC_FRAME, d->x + LPC_FRAME + LPC_HISTORY, d->x);
  constexpr int kParts[5] = {0, 12, 24, 36, LPC_FRAME};
  for (int p = 0; p < 4; p++) {
    for (int i = 0; i < LPC_ORDER; i++) d->k[i] += step[i];
    synthesise(d, kParts[p], kParts[p + 1], integer);
  }
  return true;
}

// The bias leaves the rounded sample in the low 17 bits as two's complement. 40000 is 0x09C40,
// above 0x7FFF with bit 16 clear, and becomes 32767; -40000 is 0x163C0 and becomes -32768; -1 is
// 0x1FFFF and passes as 0xFFFF.
void ACODEC_clamp16(const float* values, std::int16_t* destination, std::int32_t count) {
  for (std::int32_t i = 0; i < count; i++) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &values[i], sizeof bits);
    const std::uint32_t v = bits & 0x1FFFFu;
    std::uint32_t r = v & 0xFFFFu;
    if (v > 0x7FFFu && v < 0x18000u) r = (v & 0x10000u) ? 0x8000u : 0x7FFFu;
    destination[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(r));
  }
}
