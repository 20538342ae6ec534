// The LZ decoder on any bytes, with both windows; and round trips of every
// stream form through the compressor.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/files/lz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  if (size < 2) return 0;
  // Two bytes give the output size, the rest is the stream.
  const std::size_t outsize = data[0] | (std::size_t{data[1]} << 8);
  const std::span<const std::uint8_t> stream(data + 2, size - 2);
  std::vector<std::uint8_t> out(outsize);
  for (std::uint32_t window : {256u, 65536u})
    if (!stream.empty()) LZ_decodeall(stream, out, window);
  // A piece of a stream decoded on its own, as a pack load does.
  if (stream.size() > 0 && outsize > 0)
    LZ_decompress(out.data(), stream.data(), static_cast<std::int32_t>(outsize / 2), 65536,
                  static_cast<std::uint32_t>(stream.size() * 8), static_cast<std::int32_t>(outsize));

  // Every form into exactly the room LZ_worstcase promises, for a block
  // size the input chooses and both windows.
  const std::uint32_t block = LZ_MINBLOCK + data[0] % 61 + (data[1] & 1) * 4032;
  for (int type = 0; type <= 3; type++) {
    for (std::uint32_t window : {LZ_WINDOW, LZ_PACKWINDOW}) {
      std::vector<std::uint8_t> packed(LZ_worstcase(stream.size(), type, block, window));
      packed.resize(LZ_compressto(stream, packed, type, block, window));
      std::vector<std::uint8_t> back(stream.size());
      if (packed.empty() || LZ_decodeall(packed, back, window) != static_cast<std::int64_t>(stream.size()) ||
          (!stream.empty() && std::memcmp(back.data(), stream.data(), stream.size()) != 0))
        __builtin_trap();
    }
  }
  return 0;
}
