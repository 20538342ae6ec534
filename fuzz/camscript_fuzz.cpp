// The script camera (mode 10) flying any bytes as a fly-by path: a script
// shorter than its head is refused; any other flies until its end step or
// the end of its steps, reading nothing past its bytes (they are copied to
// a block of exactly their size), its eye and time base wrapping round
// rather than overflowing. The flight is cut off after 4096 ticks, as a
// path with a far time base would run for hours.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/gameclock.h"
#include "fuzz/fuzz_setup.h"
#include "match/camera.h"
#include "match/cameramodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  const std::vector<std::uint8_t> bytes(data, data + size);
  GameCamera camera{};
  camera.mode = 10;
  const int started = CAM_startscript(&camera, std::span<const std::uint8_t>(bytes));
  if (started != (size >= static_cast<std::size_t>(CAM_SCRIPTHEAD) ? 1 : 0)) __builtin_trap();
  if (!started) return 0;
  frameticks = 3;
  for (int frame = 0; frame < 4096 / 3 && !(camera.flags2 & CAMF2_SCRIPTEND); frame++) {
    CAM_updatescript(&camera);
    if (!(camera.flags & CAMF_FROZEN)) __builtin_trap();
  }
  frameticks = 1;
  return 0;
}
