#include "core/seams/sound_seam.h"

std::int32_t musicstream = -1;

int SND_windowstartstop(unsigned, std::uintptr_t, std::intptr_t) { return 0; }
void AUD_detect() {}
int AUD_servicemusic() { return 0; }
int SPEECH_clipservice() { return 0; }
void CINEMA_startup() {}
void CINEMA_playclips(int, int, int, int) {}
void CINEMA_onfocus(int) {}
