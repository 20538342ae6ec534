#include "core/seams/sound_seam.h"

#include "core/shelllog.h"
#include "platform/window.h"

std::int32_t musicstream = -1;

// The sound library runs only on the window thread: the stand-in refuses
// (library not started) anywhere else.
int SND_windowstartstop(unsigned, std::uintptr_t, std::intptr_t lparam) {
  SHELL_step(lparam == 0 ? "SND_windowstartstop start" : "SND_windowstartstop stop");
  return plat::window_on_window_thread() ? 0 : -14;
}
void AUD_detect() { SHELL_step("AUD_detect"); }
int AUD_servicemusic() { return 0; }
int SPEECH_clipservice() { return 0; }
void CINEMA_startup() { SHELL_step("CINEMA_startup"); }
void CINEMA_playclips(int, int, int, int) { SHELL_step("CINEMA_playclips"); }
void CINEMA_onfocus(int) {}

namespace {
int effects = 0;
int lasteffect = -1;
}
void AUD_playeffect(int effect, int, int) {
  effects++;
  lasteffect = effect;
}
int AUDSEAM_effects() { return effects; }
int AUDSEAM_lasteffect() { return lasteffect; }
