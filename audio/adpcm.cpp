#include "audio/adpcm.h"

namespace {

// One new sample from the history and a residual code, in each form.
inline float predict(float s1, float s2, const AdpcmFilter& k, int shift, int code) {
  // Wider than the stored floats between operations, as the history keeps
  // only the stored results.
  return static_cast<float>(static_cast<double>(k.k0) * s1 + static_cast<double>(k.k1) * s2 +
                            AdpcmStepTableF[shift][code]);
}
inline std::int16_t predict(std::int16_t s1, std::int16_t s2, const AdpcmFilter& k, int shift, int code) {
  const std::int32_t v = k.k0i * s1 + k.k1i * s2 + AdpcmStepTableI[shift][code];
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v >> 8)));
}

// One channel of a block: 28 samples written `stride` apart; code(i) is
// the residual code of sample i. The history is kept in locals while the
// block is decoded.
template <typename S, typename Code>
void channel(int filter, int shift, Code code, S* __restrict out, int stride, S& s1, S& s2) {
  if (filter >= ADPCM_FILTERS || shift >= ADPCM_SHIFTS) {
    for (int i = 0; i < ADPCM_BLOCKFRAMES; i++) out[i * stride] = S{};
    s1 = S{};
    s2 = S{};
    return;
  }
  const AdpcmFilter k = AdpcmFilterTable[filter];
  S a = s1, b = s2;
  for (int i = 0; i < ADPCM_BLOCKFRAMES; i++) {
    const S v = predict(a, b, k, shift, code(i));
    out[i * stride] = v;
    b = a;
    a = v;
  }
  s1 = a;
  s2 = b;
}

template <typename S>
void mono(std::int32_t& count, const std::uint8_t*& source, S*& destination, S& s1, S& s2) {
  while (count > 0) {
    count -= ADPCM_BLOCKFRAMES;
    const std::uint8_t* b = source;
    channel(b[0] >> 4, b[0] & 15, [b](int i) { return (i & 1) ? b[1 + i / 2] & 15 : b[1 + i / 2] >> 4; },
            destination, 1, s1, s2);
    source += ADPCM_MONOBLOCK;
    destination += ADPCM_BLOCKFRAMES;
  }
}

template <typename S>
void stereo(std::int32_t& count, const std::uint8_t*& source, S*& destination, S& l1, S& l2, S& r1, S& r2) {
  while (count > 0) {
    count -= ADPCM_BLOCKFRAMES;
    const std::uint8_t* b = source;
    channel(b[0] >> 4, b[1] >> 4, [b](int i) { return b[2 + i] >> 4; }, destination, 2, l1, l2);
    channel(b[0] & 15, b[1] & 15, [b](int i) { return b[2 + i] & 15; }, destination + 1, 2, r1, r2);
    source += ADPCM_STEREOBLOCK;
    destination += 2 * ADPCM_BLOCKFRAMES;
  }
}

}  // namespace

const AdpcmFilter AdpcmFilterTable[ADPCM_FILTERS] = {
    {0.0f, 0.0f, 0, 0},
    {0.9375f, 0.0f, 240, 0},
    {1.796875f, -0.8125f, 460, -208},
    {1.53125f, -0.859375f, 392, -220},
};

void ACODEC_adpcmmonof(AdpcmMonoStateF* st) { mono(st->count, st->source, st->destination, st->s1, st->s2); }

void ACODEC_adpcmstereof(AdpcmStereoStateF* st) {
  stereo(st->count, st->source, st->destination, st->ls1, st->ls2, st->rs1, st->rs2);
}

void ACODEC_adpcmmonoi(AdpcmMonoStateI* st) {
  mono(st->count, st->source, st->destination, st->history[1], st->history[0]);
}

void ACODEC_adpcmstereoi(AdpcmStereoStateI* st) {
  stereo(st->count, st->source, st->destination, st->left[1], st->left[0], st->right[1], st->right[0]);
}
