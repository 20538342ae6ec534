// Songs on any bytes: the bytes are registered as a song over a bank of
// twelve held patches (also its drum bank), started twice (two sequences
// share the note slots), ticked and stopped. The engine runs on the
// built-in output library and the null sound device, with this thread as
// the window thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndsong.h"
#include "fuzz/heldbank.h"
#include "fuzz/soundwindow.h"

namespace {

int g_row = -1;

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("sndsong fuzz");
    SND_init(0x808, -1);
    static const std::vector<std::uint8_t> b = FUZZ_heldbank();
    SND_registerbank(&g_row, b);
    SND_songinit();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  const std::vector<std::uint8_t> song(data, data + size);
  const std::int32_t h = SND_registersong(g_row, g_row, song);
  if (h < 0) __builtin_trap();
  const std::int32_t a = SND_startsong(h, 64, 127, 64);
  const std::int32_t b = SND_startsong(h, 100, 60, 20);
  for (int t = 0; t < 300; t++) SND_tick();
  SND_stopsong(a);
  SND_stopsong(b);
  SND_stopall();
  if (SND_unregistersong(h) != 0) __builtin_trap();
  return 0;
}
