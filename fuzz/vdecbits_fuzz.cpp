// The picture decoder's bit reader and codes over hostile bits: a picture
// of any kind and quantiser decoded from bytes held in a block of exactly
// their size, into a picture and from a reference of exactly theirs.
//
// Input: byte 0 the kind (bit 0 predicted), byte 1 the quantiser, byte 2
// the size (bits 0-3 width / 16 - 1, bits 4-7 height / 16 - 1); the rest
// is the coded picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/vdec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > (1u << 16)) return 0;
  const int width = 16 * ((data[2] & 15) + 1);
  const int height = 16 * ((data[2] >> 4) + 1);
  const std::size_t n = size - 3;
  auto coded = std::make_unique<std::uint8_t[]>(n ? n : 1);
  if (n) std::memcpy(coded.get(), data + 3, n);
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 2;
  auto reference = std::make_unique<std::uint8_t[]>(bytes);
  for (std::size_t i = 0; i < bytes; i++) reference[i] = static_cast<std::uint8_t>((i * 37) & 127);  // a decoded picture
  auto target = std::make_unique<std::uint8_t[]>(bytes);
  VDEC_decodepicture({coded.get(), n}, data[0] & 1, data[1], reference.get(), target.get(), width, height);
  for (std::size_t i = 0; i < bytes; i++) {
    if (target[i] > 127) __builtin_trap();  // every sample is 7 bits
  }
  return 0;
}
