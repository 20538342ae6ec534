// Test support for the sound layer: a recording stand-in for the sound
// output library (found by the binding through its loader), a recording
// voice output for the engine, and a fixture part that makes the test
// thread the window thread so that the library starts and stops there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sndengine.h"
#include "audio/sndoutput.h"

namespace soundtest {

// The stand-in library: what it answers and what it was asked.
struct FakeLib {
  std::int32_t version = SNDLIB_VERSION;
  std::int32_t caps = 0x3E0F;        // every form and rate
  std::int32_t startresult = 0;
  std::int32_t create3dresult = 0;  // handle made for a hardware buffer
  std::int32_t play3dresult = -1;
  bool withsetfunctions = true;
  bool missing = false;

  SoundLibCallbacks callbacks{};
  std::vector<std::int32_t> starts;  // modes
  int stops = 0;
  int serves = 0;
  int capsqueries = 0;
  std::vector<std::int32_t> fxinits;
  std::vector<std::int32_t> removed;  // hardware buffers
  std::vector<std::vector<std::int32_t>> play3d;
};
FakeLib& fakelib();
// Puts the stand-in in place of the library (a fresh FakeLib).
void usefakelib();

// One call the engine made on the voice output.
struct OutputCall {
  std::string what;  // "start", "pan", "direction", "volume", "rate", "fxsend", "stop"
  int voice;
  std::vector<int> values;  // start: pan, volume, rate factor, send, azimuth, elevation, unpositioned, source kind
  const SndSample* sample = nullptr;
};
std::vector<OutputCall>& outputcalls();
// Voices whose stop is held back (their end is not reported).
std::vector<int>& heldstops();
// The recording voice output: a stop reports the voice's end at once.
const SndVoiceOutputOps* recordingoutput();
std::vector<OutputCall> callsof(const std::string& what);

// The calling thread becomes the window thread of a headless window whose
// procedure hands message 0x8200 to the sound layer.
void openwindow();
// The stand-in library, the window, the recording voice output and the
// engine started at 22050 Hz in 16-bit stereo (SND_init's result), with
// nothing recorded yet.
int startengine();
// Shuts the engine down, unbinds the library, puts the built-in loader
// and voice output back, and removes the window.
void closeall();

}  // namespace soundtest
