// Sound messages (game message 11) from a peer on any bytes, received by a
// machine whose sound is found and active and which is the sharing host,
// so that replays also send again.
#include <cstddef>
#include <cstdint>

#include "audio/aud.h"
#include "audio/sndoutput.h"
#include "core/debug.h"
#include "core/seams/net_seam.h"
#include "core/winmain.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

void setup() {
  static const bool done = [] {
    DEBUG_setsink(nullptr);
    plat::sound_use_backend(plat::sound_backend_null());
    plat::window_use_backend(plat::window_backend_headless());
    plat::WindowDesc d;
    d.title = "soundmsg fuzz";
    d.proc = [](unsigned m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
      return m == WINMSG_SOUND ? SND_windowstartstop(m, w, l) : 0;
    };
    plat::window_create(d);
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
