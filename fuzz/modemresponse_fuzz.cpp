// The modem response matcher over any text the line may bring: a result
// is a value of the table (or a bare number after numeric answers), and
// the matcher reads nothing past the text given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/modem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool numeric = (data[0] & 1) != 0;
  // Each prefix, as the response reader tries after every character (with
  // control characters kept as '_'), in a buffer of its own size.
  std::vector<char> text;
  for (std::size_t i = 1; i < size && text.size() < 41; i++) {
    text.push_back(data[i] < 0x20 || data[i] == 0x7F ? '_' : static_cast<char>(data[i]));
    std::vector<char> exact(text);
    const int v = MODEM_match(exact.data(), exact.size(), &numeric);
    if (v < -1 || v > 107) __builtin_trap();
  }
  return 0;
}
