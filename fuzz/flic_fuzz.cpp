// FLIC animations from outside bytes: opened, stepped through a loop and
// restarted on the same bytes as a streamed part.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/images/flic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FlicState s;
  const std::span<const std::uint8_t> bytes(data, size);
  if (!FLIC_open(bytes, &s)) return 0;
  s.flags |= FLIC_LOOP;
  for (int i = 0; i < 64 && s.frame != FLIC_FINISHED; i++) {
    const int r = FLIC_advance(&s);
    if (r == FLIC_LOADNEXT || r == FLIC_LOADLAST) FLIC_restart(&s, bytes.subspan(FLIC_HEADERSIZE));
  }
  return 0;
}
