// The registry file's reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"

// Looks up a few names under one fixed key and traps if a value found is longer than the whole
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes need not end in a zero, so size bounds the view.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string value;
  for (const char* name : {"LAUNCHER_LOC", "3D_DEVICE", ""}) {
    if (plat::registry_lookup(text, "SOFTWARE\\VELMARO\\Tolvar ZGR (TM) 99", name, &value) &&
        value.size() > text.size())
      __builtin_trap();
  }
  return 0;
}
