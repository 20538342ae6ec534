// Big-file archive directories of both forms on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "core/debug.h"
#include "core/files/bigfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  bigfiletype(data, size);
  bigheadersize(data, size);
  const std::uint32_t count = bigentrycount(data, size);
  std::string list;
  for (std::uint32_t i = 0; i < count && i < 64; i++) {
    char name[300];
    std::uint32_t off = 0, len = 0;
    const char* n = findbigentry(data, size, nullptr, static_cast<int>(i), &off, &len);
    if (!n) break;
    // What a lookup hands out lies inside the block.
    if (off > size || len > size - off) __builtin_trap();
    if (bigentryname(data, size, static_cast<int>(i), name, sizeof name)) {
      const std::uint8_t* at = locatebigaddress(data, size, name);
      if (at && (at < data || at > data + size)) __builtin_trap();
      list += std::string(name) + ",";
    }
    locatebigindex(data, size, static_cast<int>(i));
  }
  list += "missing";
  // Names may hold commas themselves: one address per item of the list.
  std::vector<const std::uint8_t*> addresses(1 + static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')));
  locatebigs(data, size, list.data(), addresses.data());
  return 0;
}
