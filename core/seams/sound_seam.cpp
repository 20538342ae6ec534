#include "core/seams/sound_seam.h"

#include <cstring>

#include "core/shelllog.h"

namespace {

constexpr int kVoices = 16;
constexpr std::int32_t kPiece = 256;

struct Mixer {
  int format = 8;
  int framebytes = 4;
  std::uint8_t silence = 0;
  void (*voiceend)(int) = nullptr;
  std::uint64_t frames = 0;
  MixSeamVoice voices[kVoices] = {};
};

Mixer g_mix;

// The sample of a voice in memory that does not loop ends after its length.
bool ends(const MixSeamVoice& v) { return v.sourcekind == 1 && v.loopend < 1; }

void endvoice(int n) {
  g_mix.voices[n].active = false;
  if (g_mix.voiceend) g_mix.voiceend(n);
}

}  // namespace

void SND_mixerinit(std::int32_t mode, void (*voiceend)(int voice)) {
  SND_setmixoutput(mode);
  g_mix.voiceend = voiceend;
  g_mix.frames = 0;
  for (MixSeamVoice& v : g_mix.voices) v = MixSeamVoice{};
}

void SND_setmixoutput(std::int32_t mode) {
  if (mode & 8) {
    g_mix.format = 8, g_mix.framebytes = 4;
  } else if (mode & 2) {
    g_mix.format = 2, g_mix.framebytes = 2;
  } else if (mode & 4) {
    g_mix.format = 4, g_mix.framebytes = 2;
  } else {
    g_mix.format = 1, g_mix.framebytes = 1;
  }
  g_mix.silence = (g_mix.format == 2 || g_mix.format == 1) ? 0x80 : 0;
}

void SND_mixvoicestart(int voice, int format, int, int sourcekind, const void*, std::int32_t length, std::int32_t,
                       std::int32_t loopend, int left, int right, std::int32_t step, int, int send) {
  if (voice < 0 || voice >= kVoices) return;
  g_mix.voices[voice] = MixSeamVoice{true, format, sourcekind, left, right, send, step < 0x80000 ? step : 0x80000,
                                     length, loopend, 0};
}

void SND_mixvoicelevels(int voice, int left, int right) {
  if (voice < 0 || voice >= kVoices) return;
  g_mix.voices[voice].left = left;
  g_mix.voices[voice].right = right;
}

void SND_mixvoicefxsend(int voice, int send) {
  if (voice >= 0 && voice < kVoices) g_mix.voices[voice].send = send;
}

void SND_mixvoicerate(int voice, std::int32_t step) {
  if (voice >= 0 && voice < kVoices) g_mix.voices[voice].step = step < 0x80000 ? step : 0x80000;
}

void SND_mixvoicestop(int voice) {
  if (voice >= 0 && voice < kVoices) endvoice(voice);
}

std::int32_t SND_mixvoiceposition(int voice) {
  if (voice < 0 || voice >= kVoices) return -1;
  return static_cast<std::int32_t>(g_mix.voices[voice].position >> 16);
}

void SND_mixfeed(void* output, std::int32_t frames) {
  auto* out = static_cast<std::uint8_t*>(output);
  while (frames > 0) {
    const std::int32_t n = frames < kPiece ? frames : kPiece;
    std::memset(out, g_mix.silence, static_cast<std::size_t>(n) * g_mix.framebytes);
    for (int i = 0; i < kVoices; i++) {
      MixSeamVoice& v = g_mix.voices[i];
      if (!v.active) continue;
      v.position += static_cast<std::int64_t>(v.step) * n;
      if (ends(v) && (v.position >> 16) >= v.length) endvoice(i);
    }
    g_mix.frames += static_cast<std::uint64_t>(n);
    out += static_cast<std::size_t>(n) * g_mix.framebytes;
    frames -= n;
  }
}

void SND_reverbinit(std::int32_t) {}
void SND_mixroutesend() {}

MixSeamVoice MIXSEAM_voice(int voice) { return voice >= 0 && voice < kVoices ? g_mix.voices[voice] : MixSeamVoice{}; }
std::uint64_t MIXSEAM_frames() { return g_mix.frames; }
int MIXSEAM_format() { return g_mix.format; }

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
