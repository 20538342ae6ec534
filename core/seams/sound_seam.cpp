#include "core/seams/sound_seam.h"

#include "core/shelllog.h"

std::int32_t SND_bufqueueofvoice(int) { return -1; }
const void* SND_bufqueuenext(std::int32_t, std::int32_t* frames) {
  if (frames) *frames = 0;
  return nullptr;
}
void SND_bufqueueconsumed(std::int32_t, std::int32_t) {}

std::int32_t SND_streambuffersize(int, int) { return 0; }
std::int32_t SND_streamopen(const PlayRequest*, int, int, void*, std::int32_t) { return -1; }
std::int32_t SND_streamqueuefile(std::int32_t, int, const char*, std::int32_t) { return -8; }
int SND_streamitemstatus(std::int32_t, SoundStreamStatus* status) {
  if (status) *status = SoundStreamStatus{3, 0, 0, 0};
  return -8;
}
int SND_streamclose(std::int32_t) { return -8; }
int SND_streamsetvolume(std::int32_t, int) { return -8; }
int SND_streamsetpriority(std::int32_t, int, int) { return -8; }

int SND_songinit() { return 0; }
int SND_songshutdown() { return 0; }
std::int32_t SND_registersong(int, int, std::span<const std::uint8_t>) { return -13; }
std::int32_t SND_startsong(std::int32_t, int, int, int) { return -8; }
std::int32_t SND_stopsong(std::int32_t) { return -8; }
int SND_trackbank(int, std::span<const std::uint8_t>) { return 0; }
int SND_musicstart(int) { return -16; }
int SND_musicstop() { return -16; }
int SND_musiclevel(int) { return -16; }
int SND_musicjump(int) { return -16; }
int SND_musicfadeout(int) { return -16; }
int SND_musicfadein(int) { return -16; }
int SND_musicshutdown() { return 0; }

int SPEECH_clipservice() { return 0; }
void CINEMA_startup() { SHELL_step("CINEMA_startup"); }
void CINEMA_playclips(int, int, int, int) { SHELL_step("CINEMA_playclips"); }
void CINEMA_onfocus(int) {}
