/*
 * Expands 9-byte blocks from the caller's cursor into 16-bit samples, keeping the two newest
 * samples in file-wide variables, so that consecutive calls continue one stream and a restart
 * begins from a cleared history.
 */
#include "audio/speechadpcm.h"

#include <cstring>

namespace {

// The decoder history: p1 the newest sample, p2 the one before it.
std::int32_t g_p1 = 0;
std::int32_t g_p2 = 0;

// Products and sums wrap at 32 bits; the shift is arithmetic.
std::int32_t predict(int filter, std::int32_t p1, std::int32_t p2) {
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

}  // namespace

std::int32_t AUD_decodeadpcm(SpeechCursor* cursor, void* output, std::int32_t bytes, int restart) {
  // Only the low 16 bits of restart are tested, so 0x10000 would keep the history.
  if (restart & 0xFFFF) g_p1 = g_p2 = 0;
  const std::int32_t total = bytes > 0 ? bytes & ~31 : 0;
  auto* out = static_cast<std::uint8_t*>(output);
  std::int32_t written = 0;
  bool ended = !cursor || !cursor->next;
  while (!ended && written < total) {
    const std::uint8_t* b = cursor->next;
    if (!cursor->end || cursor->end - b < SPEECH_BLOCKBYTES) break;
    const int shift = b[0] >> 4;
    const int filter = (b[0] >> 2) & 3;
    for (int i = 0; i < SPEECH_BLOCKSAMPLES; i++) {
      const int code = (b[1 + i / 2] >> ((i & 1) ? 0 : 4)) & 15;
      const std::int32_t nibble = code >= 8 ? code - 16 : code;
      // Shifted as unsigned to keep negative residuals well defined. Code 13 is -3, which at shift
      // 4 gives -48; with filter 1 and a previous sample of 100 the prediction is 24000 >> 8 = 93,
      // so the sample is 45.
      const std::uint32_t r = static_cast<std::uint32_t>(nibble) << shift;
      const auto sample = static_cast<std::int32_t>(r + static_cast<std::uint32_t>(predict(filter, g_p1, g_p2)));
      out[written + 2 * i] = static_cast<std::uint8_t>(sample);
      out[written + 2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
      g_p2 = g_p1;
      g_p1 = sample;
    }
    cursor->next = b + SPEECH_BLOCKBYTES;
    written += 2 * SPEECH_BLOCKSAMPLES;
    // Tested after the samples are written, because the end-marked block still carries 16 of them.
    ended = (b[0] & 3) != 0;
  }
  const std::int32_t decoded = written;
  if (written < total) std::memset(out + written, 0, static_cast<std::size_t>(total - written));
  return decoded;
}
