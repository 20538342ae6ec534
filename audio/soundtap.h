// A listener on the game's sound calls. Every routine of the sound manager
// that plays, stops, moves or loads a sound, every control of the ambience
// track and every play routine of the commentary player reports itself
// here (its name and arguments) before it acts, whether or not sound is
// active, so that a test or a run log sees what the game asked for on a
// machine without a sound device. Only the outermost call is reported: a
// routine that calls another (a received sound message replayed, a
// commentary message received) reports nothing for the inner calls.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

using SoundTap = void (*)(const char* name, std::span<const std::int32_t> args);
// Installs the listener (null: none); returns the one it replaces.
SoundTap SOUND_settap(SoundTap tap);

// Held for the length of a tapped routine: reports the call when a
// listener is set and no other tapped routine is running. A null name
// reports nothing and hides the calls made inside.
class SoundTapCall {
 public:
  SoundTapCall(const char* name, std::initializer_list<std::int32_t> args);
  SoundTapCall(const char* name, std::span<const std::int32_t> args);
  ~SoundTapCall();
  SoundTapCall(const SoundTapCall&) = delete;
  SoundTapCall& operator=(const SoundTapCall&) = delete;
};
