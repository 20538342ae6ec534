/*
 * Expands the two run-length codings into buffers the caller owns. Both decoders check reads and
 * writes against the span sizes, keep no state between calls, and on -1 leave the bytes already
 * written in place, so the output then holds a partial result.
 */
#include "render/2d/spritedecode.h"

#include <cstring>

std::int64_t SPR_decode4(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::uint32_t pixels) {
  if (out.size() < (static_cast<std::size_t>(pixels) + 1) / 2) return -1;
  std::size_t unit = 0;  // units read
  const std::size_t units = in.size() * 2;
  auto next = [&](int* value) {
    if (unit >= units) return false;
    const std::uint8_t b = in[unit / 2];
    *value = (unit & 1) ? (b >> 4) : (b & 15);
    unit++;
    return true;
  };
  std::uint32_t produced = 0;
  int pending = 0;  // the first pixel of a pair not yet written
  auto put = [&](int value, std::uint32_t count) {
    // produced never exceeds pixels, so the subtraction cannot wrap, and a run that is too long is
    // refused before any of it is written.
    if (count > pixels - produced) return false;
    for (std::uint32_t i = 0; i < count; i++, produced++) {
      if (produced & 1) out[produced / 2] = static_cast<std::uint8_t>(pending << 4 | value);
      else pending = value;
    }
    return true;
  };
  for (;;) {
    int hi = 0, lo = 0;
    if (!next(&hi) || !next(&lo)) return -1;
    // Byte 0x52 gives units 2 and 5, so K is 0x25: 2 + 3 = 5 pixels of value 5. If 0x0C (K 0xC0)
    // follows, two bytes 0x55 are written and 4 is returned.
    const int k = hi << 4 | lo;
    if (k < 0x80) {
      if (!put(k & 15, static_cast<std::uint32_t>((k >> 4) + 3))) return -1;
    } else if (k < 0xC0) {
      for (int i = 0; i < (k & 63); i++) {
        int v = 0;
        if (!next(&v) || !put(v, 1)) return -1;
      }
    } else if (k == 0xC0) {
      break;
    } else {
      if (!put(0, static_cast<std::uint32_t>(k & 63))) return -1;
    }
  }
  // The last pixel of an odd count has no partner and is not written.
  return produced & ~1u;
}

std::int64_t SPR_unpackrle(std::span<std::uint8_t> output, std::span<const std::uint8_t> input) {
  std::size_t in = 0, written = 0;
  for (;;) {
    if (in >= input.size()) return -1;
    const std::uint8_t b = input[in++];
    if (!(b & 0x80)) {
      const std::size_t n = static_cast<std::size_t>(b) + 1;
      if (n > input.size() - in || n > output.size() - written) return -1;
      std::memcpy(output.data() + written, input.data() + in, n);
      in += n;
      written += n;
    } else if (b == 0x80) {
      return static_cast<std::int64_t>(written);
    } else {
      if (input.size() - in < 2) return -1;
      std::size_t from = input[in] | static_cast<std::size_t>(input[in + 1]) << 8;
      in += 2;
      std::size_t n = static_cast<std::size_t>(b & 0x7F) + 1;
      if (n > output.size() - written) return -1;
      while (n >= 4) {
        // Four bytes at a time need a distance back of at least 4; shorter distances work only for
        // the single bytes. With one byte written and from 0, b = 0x82 repeats it three times,
        // while 0x83 is refused.
        if (from + 4 > written) return -1;
        std::memcpy(output.data() + written, output.data() + from, 4);
        from += 4;
        written += 4;
        n -= 4;
      }
      while (n > 0) {
        if (from >= written) return -1;
        output[written++] = output[from++];
        n--;
      }
    }
  }
}
