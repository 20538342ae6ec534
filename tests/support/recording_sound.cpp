/*
 * Turns sound calls into a list that tests can query. The constructor hooks listen into the sound
 * tap and points g_record at the object's own list; listen then appends a copy of each call,
 * stamped with gameclock. The clock methods write the game's globals directly, so they affect
 * later stamps.
 */
#include "tests/support/recording_sound.h"

#include "core/gameclock.h"
#include "core/random.h"

namespace soundrec {

namespace {
// One pointer serves the whole program, so calls go to the recorder built last.
std::vector<SoundCall>* g_record = nullptr;

void listen(const char* name, std::span<const std::int32_t> args) {
  if (!g_record) return;
  g_record->push_back(SoundCall{name, std::vector<std::int32_t>(args.begin(), args.end()), gameclock});
}
}  // namespace

std::string SoundCall::text() const {
  std::string t = name;
  for (std::int32_t a : args) t += " " + std::to_string(a);
  return t;
}

RecordingSound::RecordingSound() {
  previous = SOUND_settap(listen);
  g_record = &record;
}

RecordingSound::~RecordingSound() {
  SOUND_settap(previous);
  g_record = nullptr;
  SYS_scriptrandrange({});
}

std::vector<SoundCall> RecordingSound::take() {
  std::vector<SoundCall> out;
  // Swapping empties the list in place, so g_record stays valid and recording carries on.
  out.swap(record);
  return out;
}

std::vector<std::string> RecordingSound::texts() const {
  std::vector<std::string> out;
  for (const SoundCall& c : record) out.push_back(c.text());
  return out;
}

std::vector<SoundCall> RecordingSound::of(const std::string& name) const {
  std::vector<SoundCall> out;
  for (const SoundCall& c : record)
    if (c.name == name) out.push_back(c);
  return out;
}

int RecordingSound::count(const std::string& name) const { return static_cast<int>(of(name).size()); }

void RecordingSound::setclock(std::uint32_t clock, std::uint32_t ticks) {
  // Both clocks get the same value, so no time appears to have passed, whatever ticks says.
  prevgameclock = gameclock = clock;
  frameticks = ticks;
}

void RecordingSound::advance(std::uint32_t ticks) {
  // The old clock must be saved before the addition: from 100, advance(3) leaves prevgameclock 100
  // and gameclock 103.
  prevgameclock = gameclock;
  gameclock += ticks;
  frameticks = ticks;
}

void RecordingSound::seed(std::uint32_t s) { SYS_seedrandom(s); }
void RecordingSound::script(const std::vector<std::uint32_t>& draws) { SYS_scriptrandrange(draws); }

}  // namespace soundrec
