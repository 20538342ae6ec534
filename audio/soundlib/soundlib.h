// The sound output library: owns the sound device (platform/sound.h),
// keeps its looping output buffer filled by calling back into the game's
// mixer, and paces the game's sound tick by the audio it produces. It
// contains no mixing or decoding of its own and calls the game only through
// the eight routines handed to it (SoundLibCallbacks).
//
// The game reaches it as it would a library loaded at run time: its 19
// entry points are found by their decorated names in the table that
// SNDLIB_exports gives (nothing is loaded from disk), and every entry point
// has the exact routine type below.
//
// Settled here:
// - The output always goes through a buffer written ahead of the play
//   position (the "normal" mode); there is no directly written hardware
//   buffer, no hardware 3D voice and no reverb environment. So the ability
//   word never has 0x40000, and has 0x20000 only when the device says it
//   offers positional sound (the null device when a test asks); a 0x20000
//   in a start mode is ignored, create3dbuf answers 0, play3d and fxinit -1, removebuf -1 (3D
//   not active), and stopbuf -1 (no voice plays); the per-voice setters
//   keep their values, as they do while no device is held.
// - Abilities: the four sample forms the device plays, with every rate,
//   since both devices play any rate they are given. A device that is not
//   there answers -10, one in use elsewhere -18, any other failure -1.
// - Recording is not supported (recordstart -1).
#pragma once

#include <cstdint>
#include <span>

// The routines the game hands over, in this order.
using SndLibFeed = void (*)(void* destination, std::int32_t frames);
using SndLibVoiceEnd = void (*)(std::int32_t voice);
using SndLibPrint = void (*)(const char* text);
using SndLibTick = void (*)();
using SndLibDebugPrint = void (*)(const char* format, ...);
using SndLibDirection = void (*)(std::int32_t a, std::int32_t b, float vector[3]);
using SndLibDecode = std::int32_t (*)(const void* data, std::int32_t codec, std::int32_t channels,
                                      std::int32_t loopstart, std::int32_t loopend, std::int32_t length,
                                      void* destination, std::int32_t nooutput, std::int32_t unused);

struct SoundLibCallbacks {
  SndLibFeed feed;            // mixes `frames` frames (a multiple of 16) in the device format
  SndLibVoiceEnd voiceend;    // a hardware voice stopped
  SndLibPrint errorprint;     // each failure message; null: not printed
  SndLibPrint print;          // never called
  SndLibTick tick;            // once per 1/100 s of produced audio
  SndLibDebugPrint debugprint;  // never called
  SndLibDirection direction;  // two direction values into a unit vector x 65536
  SndLibDecode decode;        // fills a hardware sample buffer (never called here)
};

// The entry points' types.
using SndLibVersionFn = std::int32_t (*)();
using SndLibSetFunctionsFn = std::int32_t (*)(SndLibFeed, SndLibVoiceEnd, SndLibPrint, SndLibPrint, SndLibTick,
                                              SndLibDebugPrint, SndLibDirection, SndLibDecode);
using SndLibCapsFn = std::int32_t (*)(void* window);
using SndLibStartFn = std::int32_t (*)(std::int32_t mode, void* window);
using SndLibNoArgFn = std::int32_t (*)();
using SndLibServeFn = void (*)();
using SndLibFxInitFn = std::int32_t (*)(std::int32_t type, std::int32_t param1, std::int32_t param2);
using SndLibRecordStartFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using SndLibOneArgFn = std::int32_t (*)(std::int32_t);
using SndLibCreate3dFn = std::int32_t (*)(std::int32_t channels, std::int32_t codec, std::int32_t rate,
                                          std::int32_t length, std::int32_t loopstart, std::int32_t loopend,
                                          const void* data);
using SndLibPlay3dFn = std::int32_t (*)(std::int32_t handle, std::int32_t voice, std::int32_t loop,
                                        std::int32_t rate, std::int32_t volume, std::int32_t effect,
                                        std::int32_t a, std::int32_t b);
using SndLibVoice3Fn = std::int32_t (*)(std::int32_t voice, std::int32_t a, std::int32_t b);
using SndLibVoice2Fn = std::int32_t (*)(std::int32_t voice, std::int32_t value);

// One entry of the table: a name and the routine, stored as a plain
// routine address; the caller turns it back into the type of that name.
using SndLibEntry = void (*)();
struct SoundLibExport {
  const char* name;
  SndLibEntry entry;
};

// The interface version the game requires.
inline constexpr std::int32_t SNDLIB_VERSION = 0x120000;

// Ability and mode bits.
inline constexpr std::int32_t SNDLIB_MONO8 = 0x1;
inline constexpr std::int32_t SNDLIB_STEREO8 = 0x2;
inline constexpr std::int32_t SNDLIB_MONO16 = 0x4;
inline constexpr std::int32_t SNDLIB_STEREO16 = 0x8;
inline constexpr std::int32_t SNDLIB_11025 = 0x200;
inline constexpr std::int32_t SNDLIB_16000 = 0x400;
inline constexpr std::int32_t SNDLIB_22050 = 0x800;
inline constexpr std::int32_t SNDLIB_32000 = 0x1000;
inline constexpr std::int32_t SNDLIB_44100 = 0x2000;
inline constexpr std::int32_t SNDLIB_3D = 0x20000;

// The 19 entry points by name.
std::span<const SoundLibExport> SNDLIB_exports();

// What the library keeps about its output, for tests and the run log.
struct SoundLibStatus {
  bool started;
  std::uint32_t rate;
  std::uint32_t bufferframes;
  std::uint32_t lead;
  std::uint32_t leadlimit;
  std::uint32_t writeposition;
  std::uint32_t ticks;          // tick count since the start (restarts at 0 after 30000)
  std::uint64_t framesfed;      // frames handed to feed since the start
};
SoundLibStatus SNDLIB_status();
