// Sound messages (game message 11) from a peer on any bytes, received by a
// machine whose sound is found and active and which is the sharing host,
// so that replays also send again.
#include <cstddef>
#include <cstdint>

#include "audio/aud.h"
#include "core/seams/net_seam.h"
#include "fuzz/soundwindow.h"

namespace {

void setup() {
  static const bool done = [] {
    SOUNDFUZZ_window("soundmsg fuzz");
    AUD_detect();
    AUD_setoutputmode(1);
    AUD_seteffectslevel(127);
    AUD_resetslots();
    NETSEAM_pretendgame(true, 0x2001);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  AUD_receiveevent(data, static_cast<std::uint32_t>(size));
  NETSEAM_clearbroadcasts();
  return 0;
}
