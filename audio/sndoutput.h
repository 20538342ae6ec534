// The output library binding and the voice output: binds the sound output
// library (audio/soundlib) by name, hands it the eight callbacks,
// negotiates the output mode, starts and stops it on the window thread,
// serves it from the second tick thread, stops it while the application is
// inactive or a movie plays, and routes every voice to its output. Also
// the pan laws and the effect units.
//
// Settled here:
// - "Loading" the library asks a loader for a module by name; the built-in
//   loader knows "kwcsnd.dll" (the library of audio/soundlib), nothing is
//   read from disk. Tests put in their own loader to have it missing, of
//   another version, or recording. A missing library binds with -1, a
//   wrong version with -11; every later query then returns that status.
// - Start and stop go to the window thread with the platform's send (which
//   waits for the window procedure), in place of a post and a spin. A send
//   that never reaches the window procedure (the window is gone) takes the
//   failed-post path: a start then fails with -14; a stop removes the serve
//   and activation hooks itself, and also stops the output directly so that
//   the device is let go. Neither waits with the sound lock held.
// - A start finds no abilities when the library answers 0 as well as a
//   negative code: it fails with -1 then, rather than report success.
// - On the window thread the library's start and stop run under the sound
//   lock, after the serve hook is removed (a stop) or before it is
//   installed (a start).
// - The activation hook is `appfocushook` (core/appstate.h);
//   `SND_focus` is the same routine as `SND_onactivate`.
// - Each start of the library is logged in the run log: "SND_windowstartstop
//   start" and "... stop" steps, and at a stop a line with the ticks run
//   and the frames mixed since the start.
// - The voice output record keeps the last pan and volume it was given, so
//   that a later volume or pan change can apply the pan law.
// - A voice of predictive-codec data hands the mixer its data as an
//   SndCodedPiece with the byte count the bank checked.
// - The decode callback turns 16-bit and 8-bit PCM and ADPCM (the float
//   decoders) into 16-bit mono; the predictive codec comes out silent (the
//   callback is given no byte count to bound its reader by). It decodes as
//   far as the last frame it converts.
//   The library never asks for it (it makes no hardware buffers).
#pragma once

#include <cstdint>
#include <span>

#include "audio/soundlib/soundlib.h"

struct SndSample;

// ---- binding ----

struct SoundLibModule {
  std::span<const SoundLibExport> exports;
};
using SoundLibLoader = const SoundLibModule* (*)(const char* name);
// Returns the loader in use before; null puts the built-in one back.
SoundLibLoader SND_setlibraryloader(SoundLibLoader loader);

int SND_bindlibrary();
void SND_freelibrary();
bool SND_librarybound();
std::int32_t SND_getcaps(std::int32_t ignored);
std::int32_t SND_negotiatemode(std::int32_t requested, std::int32_t capsargument);
int SND_startlibrary(std::int32_t mode);
int SND_stoplibrary();
// The window procedure's handler of message 0x8200: lparam 0 starts, 1 stops.
int SND_windowstartstop(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
void SND_serve();
void SND_onactivate(int active);
void SND_focus(int active);
int SND_pauseoutput();
int SND_resumeoutput();
int SND_ispaused();

// The mode in use and its rate (0 before a start).
std::int32_t SND_outputmode();
std::uint32_t SND_outputrate();

// Hardware sample buffers, for the bank registry: 0 and -1 when the
// library is not bound.
std::int32_t SND_libcreate3dbuf(int channels, int codec, int rate, int length, int loopstart, int loopend,
                                const void* data);
std::int32_t SND_libremovebuf(std::int32_t handle);

// The callbacks handed to the library.
void SND_feedcallback(void* destination, std::int32_t frames);
void SND_tickcallback();
void SND_directioncallback(std::int32_t azimuth, std::int32_t elevation, float vector[3]);
std::int32_t SND_decodecallback(const void* data, std::int32_t codec, std::int32_t channels, std::int32_t loopstart,
                                std::int32_t loopend, std::int32_t length, void* destination, std::int32_t nooutput,
                                std::int32_t unused);

// ---- effect units ----

struct EffectUnit {
  std::uint32_t type;  // 0 off
  std::int32_t level;  // 0-127
  std::int32_t param1;
  std::int32_t param2;
};
inline constexpr int SND_EFFECTUNITS = 4;
const EffectUnit& SND_effectunit(int unit);
// The result of the last effect set-up (-1 failed).
std::int32_t SND_reverbresult();
int SND_setreverb(int unit, int level, int type, int param1, int param2);

// ---- pan laws (levels 0-127; a negative level plays inverted) ----

struct PanLevels {
  int left;
  int right;
};
PanLevels SND_panlinear(int pan, int volume);
PanLevels SND_panlevels(int azimuth, int volume);
PanLevels SND_panlevelssurround(int azimuth, int volume, int previousleft, int previousright);

// ---- voice output ----

enum VoiceOutputKind : std::uint8_t {
  VOUT_SOFTWARE = 0,   // the mixer
  VOUT_SURROUND = 1,   // the mixer, rear directions phase-inverted
  VOUT_NOHARDWARE = 2, // the mixer: a hardware buffer was wanted but is missing
  VOUT_HARDWARE = 3,   // a hardware voice of the library
};

struct VoiceOutput {
  std::uint16_t rate;
  std::uint8_t bits;
  std::uint8_t channels;
  std::uint8_t compression;
  std::uint8_t kind;
  std::uint8_t unpositioned;
  std::int8_t left;
  std::int8_t right;
  std::int16_t azimuth;
  std::int32_t length;
  std::uint8_t pan;
  std::uint8_t volume;
};
const VoiceOutput& SND_voiceoutput(int voice);

int SND_startvoiceoutput(const SndSample* sample, const std::uint8_t* data, int sourcekind, int voice, int pan,
                         int volume, int ratefactor, int send, int azimuth, int elevation, int unpositioned);
int SND_setvoicepan(int voice, int pan);
int SND_setvoicedirection(int voice, int azimuth, int elevation);
int SND_setvoicevolume(int voice, int volume);
int SND_setvoicerate(int voice, int ratefactor);
int SND_setfxsend(int voice, int unit, int level);
int SND_stopvoiceoutput(int voice);
