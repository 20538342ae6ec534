// The SDL2 sound device in queue mode: SDL plays what is queued, and no
// routine of ours runs on SDL's audio thread. The frames played are the
// frames queued minus those still waiting in SDL's queue, so the position
// never passes what has been written: when the writer falls behind, the
// device plays silence and the position waits for it.
#include <SDL.h>

#include <cstdio>

#include "platform/sound.h"

namespace plat {

namespace {

struct SdlAudio {
  bool inited = false;
  SDL_AudioDeviceID device = 0;
  SoundFormat format;
  std::uint64_t base = 0;      // frames counted as played before the last (re)open
  std::uint64_t queued = 0;    // frames queued since the last (re)open
  bool playing = false;
};

SdlAudio& A() {
  static SdlAudio* a = new SdlAudio;
  return *a;
}

bool initaudio() {
  SdlAudio& a = A();
  if (a.inited) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  a.inited = true;
  return true;
}

void quitaudio() {
  SdlAudio& a = A();
  if (!a.inited) return;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  a.inited = false;
}

SDL_AudioDeviceID opendevice(const SoundFormat& f) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(f.rate);
  want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = f.channels;
  // About 23 milliseconds at 22050 Hz: SDL takes queued data in pieces of
  // this size, so the position moves in steps no larger.
  want.samples = 512;
  want.callback = nullptr;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our form into whatever the device plays.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

SoundStatus probe(SoundCaps* caps) {
  if (!initaudio()) return SoundStatus::NoDevice;
  SdlAudio& a = A();
  // A device already open answers for itself; otherwise one is tried.
  if (!a.device) {
    const SDL_AudioDeviceID d = opendevice(SoundFormat{});
    if (!d) {
      quitaudio();
      return SoundStatus::NoDevice;
    }
    SDL_CloseAudioDevice(d);
    quitaudio();
  }
  caps->forms = SOUNDFORM_MONO8 | SOUNDFORM_STEREO8 | SOUNDFORM_MONO16 | SOUNDFORM_STEREO16;
  caps->anyrate = true;
  caps->emulated = false;
  return SoundStatus::Ok;
}

SoundStatus open(const SoundFormat& format) {
  if (!initaudio()) return SoundStatus::NoDevice;
  SdlAudio& a = A();
  a.device = opendevice(format);
  if (!a.device) {
    std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    quitaudio();
    return SoundStatus::NoDevice;
  }
  a.format = format;
  a.base = 0;
  a.queued = 0;
  a.playing = false;
  return SoundStatus::Ok;
}

void close() {
  SdlAudio& a = A();
  if (a.device) SDL_CloseAudioDevice(a.device);
  a.device = 0;
  a.playing = false;
  quitaudio();
}

std::uint64_t played() {
  SdlAudio& a = A();
  if (!a.device) return a.base;
  const std::uint64_t waiting = SDL_GetQueuedAudioSize(a.device) / a.format.frame_bytes();
  return a.base + (a.queued > waiting ? a.queued - waiting : 0);
}

void write(const std::uint8_t* bytes, std::size_t count) {
  SdlAudio& a = A();
  if (!a.device || count == 0) return;
  if (SDL_QueueAudio(a.device, bytes, static_cast<Uint32>(count)) == 0) a.queued += count / a.format.frame_bytes();
}

bool lost() {
  SdlAudio& a = A();
  return !a.device || (a.playing && SDL_GetAudioDeviceStatus(a.device) == SDL_AUDIO_STOPPED);
}

// A device that went away is opened again in the same form; what was
// still queued counts as played, so the position goes on.
bool restore() {
  SdlAudio& a = A();
  const std::uint64_t at = a.base + a.queued;
  if (a.device) SDL_CloseAudioDevice(a.device);
  a.device = opendevice(a.format);
  a.base = at;
  a.queued = 0;
  if (a.device && a.playing) SDL_PauseAudioDevice(a.device, 0);
  return a.device != 0;
}

bool play() {
  SdlAudio& a = A();
  if (!a.device) return false;
  a.playing = true;
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

void stop() {
  SdlAudio& a = A();
  if (!a.device) return;
  SDL_PauseAudioDevice(a.device, 1);
  a.playing = false;
}

const SoundBackend kSdl = {"sdl", probe, open, close, played, write, lost, restore, play, stop};

}  // namespace

const SoundBackend* sound_backend_sdl() { return &kSdl; }

}  // namespace plat
