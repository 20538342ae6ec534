// The loading screen's reader of loaddata.dat entries on any bytes: a
// picture record whose header must fit the entry, of 8 or 16 bits, no
// larger than a texture page.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/debug.h"
#include "frontend/loadscreen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    DEBUG_setsink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  LoadPicture picture;
  if (LOAD_readpicture(std::span(data, size), &picture)) {
    // What a texture is made from: exactly width x height pixels.
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 2) __builtin_trap();
  }
  return 0;
}
