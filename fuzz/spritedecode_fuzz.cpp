// The sprite decoders from outside bytes: the first byte chooses the
// decoder, the next two the size of its output (pixels of a 4-bit frame,
// or bytes of the byte coding's output).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/2d/spritedecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint32_t n = data[1] | static_cast<std::uint32_t>(data[2]) << 8;
  const std::span<const std::uint8_t> in(data + 3, size - 3);
  if (data[0] & 1) {
    std::vector<std::uint8_t> out((n + 1) / 2);
    SPR_decode4(in, out, n);
  } else {
    std::vector<std::uint8_t> out(n);
    SPR_unpackrle(out, in);
  }
  return 0;
}
