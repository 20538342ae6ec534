// The camera test views' record reader on records of any size: a record of
// the right size is taken, and written and read again it writes the same
// bytes; any other size is refused and leaves the view as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_setup.h"
#include "match/camerapresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap();
  TestView v{};
  v.name = 0x5A5A5A5A;
  const bool ok = CAM_readtestview({data, size}, v);
  if (ok != (size == CAM_TESTVIEWBYTES)) std::abort();
  if (!ok) {
    if (v.name != 0x5A5A5A5A) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> once(CAM_TESTVIEWBYTES), twice(CAM_TESTVIEWBYTES);
  CAM_writetestview(v, std::span<std::uint8_t, CAM_TESTVIEWBYTES>(once.data(), CAM_TESTVIEWBYTES));
  TestView w{};
  if (!CAM_readtestview(once, w)) std::abort();
  CAM_writetestview(w, std::span<std::uint8_t, CAM_TESTVIEWBYTES>(twice.data(), CAM_TESTVIEWBYTES));
  if (once != twice) std::abort();
  return 0;
}
