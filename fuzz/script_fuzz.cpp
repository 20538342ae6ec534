// The input script parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/script.h"

// Parses the input once and checks either outcome: success must give well-formed events, failure
// an error text and no events.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  plat::InputScript s;
  std::string error;
  if (plat::script_parse(text, &s, &error)) {
    for (const plat::ScriptEvent& e : s.events) {
      if (e.verb.empty()) __builtin_trap();
      if (e.verb == "key" && e.args.size() < 2) __builtin_trap();
      // Exactly two here, while a key may carry more; fuzz/scriptplay_fuzz.cpp relies on it when
      // it takes args[0] as a box title.
      if (e.verb == "answer" && e.args.size() != 2) __builtin_trap();
    }
  } else if (error.empty() || !s.events.empty()) {
    __builtin_trap();
  }
  return 0;
}
