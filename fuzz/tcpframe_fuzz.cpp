// The TCP transport's length reader over any byte stream: the reader's
// answers must stay within the bytes it was given, and a stream cut into
// packets must add up.
#include <cstddef>
#include <cstdint>

#include "net/tcp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    const long n = TCP_framelength(data + at, size - at, TCP_MAXPACKET);
    if (n < 0) break;  // the link would end here
    if (n == 0) break;  // wait for more
    if (n < 2 || static_cast<std::size_t>(n) > size - at || static_cast<std::size_t>(n) > TCP_MAXPACKET + 2)
      __builtin_trap();
    at += static_cast<std::size_t>(n);
  }
  // Short reads (the first two bytes only) never claim a packet.
  if (size >= 2 && TCP_framelength(data, 1, TCP_MAXPACKET) != 0) __builtin_trap();
  return 0;
}
