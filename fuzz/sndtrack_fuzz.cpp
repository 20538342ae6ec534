// The ambience track on any bytes: the bytes are given as track data over
// a bank of twelve held patches; a track that is taken is started, ticked,
// jumped to every section, given extreme levels, faded out and in, and
// stopped. The engine runs on the built-in output library and the null
// sound device, with this thread as the window thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndtrack.h"
#include "fuzz/heldbank.h"
#include "fuzz/soundwindow.h"

namespace {

int g_row = -1;

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("sndtrack fuzz");
    SND_init(0x808, -1);
    static const std::vector<std::uint8_t> b = FUZZ_heldbank();
    SND_registerbank(&g_row, b);
    return true;
  }();
  (void)done;
}

void tick(int n) {
  for (int i = 0; i < n; i++) SND_tick();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  const std::vector<std::uint8_t> track(data, data + size);
  if (SND_trackbank(g_row, track) == 0) {
    SND_musicstart(127);
    tick(40);
    for (int s = -1; s <= 16; s++) {
      SND_musicjump(s);
      tick(5);
    }
    for (int level : {32767, -32768, 300}) {
      SND_musiclevel(level);
      tick(20);
    }
    SND_musicfadeout(0);
    tick(3);
    SND_musicfadein(-5);
    tick(10);
    SND_setmusicvolume(80);
    SND_musicfadeout(30);
    tick(40);
    SND_musicstop();
  }
  SND_musicshutdown();
  SND_stopall();
  return 0;
}
