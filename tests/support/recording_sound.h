// A recording sound layer for tests: it listens on the game's sound calls
// (audio/soundtap.h) and keeps each effect, track, slot and commentary
// call with its arguments and the game clock at the call, in order. The
// sound manager and the commentary player still run beneath (silent on a
// machine without a sound device), so what a routine does is recorded
// whether or not sound is active. The generator and the clock the game
// reads are injected through it: a fixed seed, scripted draws, the game
// clock and the frame's ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/soundtap.h"

namespace soundrec {

struct SoundCall {
  std::string name;                // "AUD_playeffect", "SPEECH_play", ...
  std::vector<std::int32_t> args;  // as passed (a list: its phrases)
  std::uint32_t clock = 0;         // the game clock at the call
  // "NAME a b c".
  std::string text() const;
};

class RecordingSound {
 public:
  // Installs the listener; the clock and the generator are left as they
  // are until the test sets them.
  RecordingSound();
  // Puts the listener it replaced back and drops the scripted draws.
  ~RecordingSound();
  RecordingSound(const RecordingSound&) = delete;
  RecordingSound& operator=(const RecordingSound&) = delete;

  // The calls so far, in order; taking them empties the record.
  const std::vector<SoundCall>& calls() const { return record; }
  std::vector<SoundCall> take();
  std::vector<std::string> texts() const;
  std::vector<SoundCall> of(const std::string& name) const;
  int count(const std::string& name) const;
  void clear() { record.clear(); }

  // The injected clock and generator.
  void setclock(std::uint32_t clock, std::uint32_t ticks = 1);
  void advance(std::uint32_t ticks);  // the clock moves on by a frame of `ticks`
  void seed(std::uint32_t seed);
  void script(const std::vector<std::uint32_t>& draws);  // the next SYS_randrange results

 private:
  std::vector<SoundCall> record;
  SoundTap previous = nullptr;
};

}  // namespace soundrec
