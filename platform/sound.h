// The sound device: one looping output buffer that plays at a fixed rate
// and sample form, with a play position, written piece by piece ahead of
// that position.
//
// The buffer lives here; a writer locks a span of it (by frame offset and
// frame count, never across its end), fills it and unlocks it, and the
// unlocked bytes go to the device in the order they were written. The play
// position is the frames the device has played since it began, modulo the
// buffer length. A device can lose its buffer (reported until restored).
//
// Back ends, chosen once at start-up (none: there is no device and the
// program runs silent):
// - SDL2 audio in queue mode: no callback of ours runs on SDL's thread;
//   each unlocked piece is queued, and the frames played are the frames
//   queued so far minus those still waiting in SDL's queue.
// - the null device: plays nowhere; its position follows the platform
//   clock (the virtual one in a headless run) and it can record what is
//   written into a WAV file.
//
// All routines may be called from any thread; they serialise themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

// The four sample forms, as bits of a form mask.
inline constexpr std::uint32_t SOUNDFORM_MONO8 = 0x1;
inline constexpr std::uint32_t SOUNDFORM_STEREO8 = 0x2;
inline constexpr std::uint32_t SOUNDFORM_MONO16 = 0x4;
inline constexpr std::uint32_t SOUNDFORM_STEREO16 = 0x8;

struct SoundFormat {
  std::uint32_t rate = 22050;
  std::uint8_t bits = 16;     // 8 (unsigned samples) or 16 (signed, little-endian)
  std::uint8_t channels = 2;  // 1 or 2
  std::uint32_t frame_bytes() const { return static_cast<std::uint32_t>(bits / 8) * channels; }
  bool operator==(const SoundFormat&) const = default;
};

enum class SoundStatus {
  Ok,
  NoDevice,  // no device or no driver
  Busy,      // the device is in use elsewhere
  Failed,    // anything else
};

// What the device offers: the sample forms it plays (SOUNDFORM_ bits) and
// whether it plays any rate it is given (it converts what it cannot play).
struct SoundCaps {
  std::uint32_t forms = 0;
  bool anyrate = false;
  bool emulated = false;  // a device that cannot report an exact play position
  bool spatial = false;   // it offers positional (3D) sound
};

struct SoundBackend {
  const char* name;
  SoundStatus (*probe)(SoundCaps* caps);
  SoundStatus (*open)(const SoundFormat& format);
  void (*close)();
  // Frames played since the device was opened (never goes back).
  std::uint64_t (*played)();
  // Bytes written, in order.
  void (*write)(const std::uint8_t* bytes, std::size_t count);
  bool (*lost)();
  bool (*restore)();
  // Starts playing (again); nothing when it plays.
  bool (*play)();
  void (*stop)();
};

const SoundBackend* sound_backend_null();
// Null when the program was built without SDL.
const SoundBackend* sound_backend_sdl();

// Chooses the back end (null: no device). Closes an open device first.
void sound_use_backend(const SoundBackend* backend);
const SoundBackend* sound_backend();

SoundStatus sound_probe(SoundCaps* caps);
// Opens the device and makes a looping buffer of `frames` frames, all
// zero (silence) and not yet playing.
SoundStatus sound_open(const SoundFormat& format, std::uint32_t frames);
void sound_close();
bool sound_isopen();
SoundFormat sound_format();
std::uint32_t sound_buffer_frames();
// The play position in the buffer, in frames.
std::uint32_t sound_position();
// A span of the buffer to fill: `frames` frames from frame `offset`; empty
// when it does not lie inside the buffer or nothing is open.
std::span<std::uint8_t> sound_lock(std::uint32_t offset, std::uint32_t frames);
// The span is written: its bytes go to the device.
void sound_unlock(std::uint32_t offset, std::uint32_t frames);
bool sound_lost();
bool sound_restore();
bool sound_play();
void sound_stop();

// The null device.
// Records every byte written while the device is open into a WAV file at
// `path` (empty: stop recording). A new file is begun whenever the format
// changes; otherwise later opens append to it. The header is brought up to
// date at every close. False when the file cannot be created.
bool sound_null_record(const std::string& path);
// Tests: holds the play position where it is (a stalled device) until
// released, when it jumps to where the clock has gone meanwhile.
void sound_null_freeze(bool frozen);
// Tests: the device reports its buffer lost until it is restored.
void sound_null_lose();
// Tests: whether the null device says it offers positional (3D) sound (it
// says not until told).
void sound_null_spatial(bool on);
// Tests: refuse the next opens with this status (Ok: accept again).
void sound_null_refuse(SoundStatus status);
struct SoundNullStats {
  std::uint32_t opens = 0;
  std::uint32_t plays = 0;     // play requests, also while playing
  std::uint32_t restores = 0;
  std::uint64_t written = 0;   // frames written since the last open
};
SoundNullStats sound_null_stats();
// Tests: forgets the recording, the statistics, the freeze, the loss and
// the positional sound.
void sound_null_reset();

}  // namespace plat
