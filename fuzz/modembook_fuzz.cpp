// The modem stand-in's phone book text ("NUMBER=ADDR:PORT[,...]") as a user
// may write it: either every entry is a number with an IPv4 address and a
// port 1-65535, or the book is refused and left as it was.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/modememu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, plat::Ipv4Address> book{{"kept", {1, 1}}};
  if (plat::modememu_parsebook(text, &book)) {
    for (const auto& [number, where] : book)
      if (number.empty() || where.port == 0) __builtin_trap();
  } else if (book.size() != 1 || book.count("kept") != 1) {
    __builtin_trap();
  }
  return 0;
}
