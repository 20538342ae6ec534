// Sound banks on any bytes: a bank is registered and every entry played
// (at two notes and two volumes), ticked, stopped and unregistered. The
// engine runs on the built-in output library and the null sound device,
// with this thread as the window thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "fuzz/soundwindow.h"

namespace {

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("sndbank fuzz");
    SND_init(0x808, -1);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  // The engine reads the bank where it lies: a copy of exactly its size.
  const std::vector<std::uint8_t> bank(data, data + size);
  std::int32_t row = -1;
  const int r = SND_registerbank(&row, bank);
  if (r != 7 && r != 8) return 0;
  const int entries = SND_bankentrycount(row);
  for (int e = 0; e < entries && e < 64; e++) {
    for (int n : {60, 96}) {
      PlayRequest q;
      SND_initrequest(&q);
      q.bankrow = static_cast<std::uint8_t>(row);
      q.entry = e;
      q.note = static_cast<std::uint8_t>(n);
      q.volume = static_cast<std::uint8_t>(n == 60 ? 127 : 20);
      const int id = SND_play(&q);
      if (id >= 0) {
        SND_setwheel(id, 0);
        SND_setpan(id, 10);
        SND_release(id);
      }
    }
    for (int t = 0; t < 8; t++) SND_tick();
  }
  SND_stopall();
  SND_unregisterbank(row);
  return 0;
}
