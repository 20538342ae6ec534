// The system palette's data reader on any bytes: only 768 bytes are taken;
// any other size changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_setup.h"
#include "render/images/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap();
  std::uint8_t before[768], after[768];
  PAL_getentries(0, 256, before);
  const int changed = PAL_loadsystemdata({data, size});
  PAL_getentries(0, 256, after);
  if (changed != (size == 768 ? 1 : 0)) std::abort();
  if (size != 768 && std::memcmp(before, after, sizeof before) != 0) std::abort();
  return 0;
}
