// Sound messages (game message 11) from a peer on any bytes, received by a
// machine whose sound is found and active and which is the sharing host,
// so that replays also send again.
#include <cstddef>
#include <cstdint>

#include "audio/aud.h"
#include "core/gmem.h"
#include "fuzz/netgamefuzz.h"
#include "fuzz/soundwindow.h"

namespace {

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("soundmsg fuzz");
    static HeapDesc heap = gmemheap0;
    heap.size = 1u << 20;
    GMEM_init(&heap);
    AUD_detect();
    AUD_setoutputmode(1);
    AUD_seteffectslevel(127);
    AUD_resetslots();
    NETFUZZ_localgame(0x2001);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  AUD_receiveevent(data, static_cast<std::uint32_t>(size));
  return 0;
}
