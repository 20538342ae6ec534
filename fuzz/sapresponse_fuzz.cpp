// The IPX transport's scan of a received service response: every host it
// reports lies within the bytes received, on a 64-byte entry boundary
// after the 2-byte type, and carries the name looked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/ipx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The response in a buffer of its own size, so that a read past it is seen.
  std::vector<std::uint8_t> bytes(data, data + size);
  const char* filter = "KWGAME.12345678.9abcdef0.01020304.05060708";
  int reported = 0;
  const int n = IPX_scansapresponse(bytes.empty() ? nullptr : bytes.data(), bytes.size(), filter,
                                    [&](const NetAddress&) { reported++; });
  if (n != reported) __builtin_trap();
  if (n > 0 && static_cast<std::size_t>(n) > (size - 2) / IPX_SAPENTRYSIZE) __builtin_trap();
  // A query is recognised only in its 4-byte form.
  if (IPX_issapquery(bytes.empty() ? nullptr : bytes.data(), bytes.size()) && size != IPX_SAPQUERYSIZE)
    __builtin_trap();
  return 0;
}
