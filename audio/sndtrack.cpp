/*
 * Drives eight looping-in-step voices from one random walk: every engine tick moves the intensity
 * in `g`, blends it with the smoothed set level into a curve index, and sends each voice the
 * volume and wheel found there. SND_trackbank must install the data first, SND_musicstart then
 * starts the voices, and the fades only change the volume and state that SND_tracktick acts on.
 * The public calls and the tick share `g` and take the sound lock before touching it. The helpers
 * take no lock themselves and rely on their callers to hold it.
 */
#include "audio/sndtrack.h"

#include <algorithm>

#include "audio/soundtap.h"
#include "audio/sndengine.h"
#include "core/debug.h"
#include "core/random.h"

namespace {

constexpr std::int64_t kUnit = 65536;
constexpr int kMaxIndex = SND_TRACKCURVE - 1;

// One section decoded from the track bytes, read again at each use rather than kept. `rise` and
// `ceiling` are whole intensities, while `step` is already 16.16.
struct Section {
  bool valid;
  int sting;
  std::int64_t rise;
  std::int64_t ceiling;
  std::int32_t step;
  std::int32_t duration;
};

struct Track {
  int state = 0;
  std::uint8_t bankrow = 255;
  std::span<const std::uint8_t> data;
  std::uint32_t volumecurves[SND_TRACKVOICES] = {};  // offsets of the curves in the data
  std::uint32_t wheelcurves[SND_TRACKVOICES] = {};
  int section = 0;
  // 0 climbs to a jump's target, 1 falls from it to the low band, 2 rises to the high band and 3
  // falls to the low band; 2 and 3 then alternate until the next jump.
  int phase = 0;
  std::int32_t volume = 0;
  std::int32_t fadestep = 0;
  std::int32_t fadetarget = 0;
  // The whole level, 0-127, that a fade-in returns to.
  int remembered = 0;
  int voicecount = 0;
  // Blend weights of the set level and the intensity; they add up to 512, hence the shift by 9 in
  // the tick.
  std::int32_t a = 0, b = 0;
  // Current intensity, the target it moves to and the step per tick, all 16.16.
  std::int64_t p = 0, t = 0, s = 0;
  int setlevel = 0;
  int smoothed = 0;
  int curveindex = 0;
  std::int32_t voices[SND_TRACKVOICES] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int lastvolume[SND_TRACKVOICES] = {};
  int lastwheel[SND_TRACKVOICES] = {};
};

Track g;

int u8at(std::size_t at) { return g.data[at]; }
int i8at(std::size_t at) { return static_cast<std::int8_t>(g.data[at]); }
int u16at(std::size_t at) { return g.data[at] | (g.data[at + 1] << 8); }
// Takes the span as a parameter so that SND_trackbank can read data it has not yet accepted into
// `g`. The top byte is shifted unsigned because a value of 128 or more would not fit a signed int.
std::int32_t i32at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::int32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(d[at + 3]) << 24));
}
std::int32_t i32at(std::size_t at) { return i32at(g.data, at); }

Section sectionof(int n) {
  const std::size_t at = 40 + 16 * static_cast<std::size_t>(n);
  return Section{u8at(at) != 0, i8at(at + 1), u16at(at + 4), u16at(at + 6), i32at(at + 8), i32at(at + 12)};
}

std::int64_t draw(std::int64_t base, int range) {
  return std::clamp<std::int64_t>(base + SYS_randrange(static_cast<std::uint32_t>(range)), 0, kMaxIndex) * kUnit;
}
std::int64_t newlow() { return draw(u16at(8), u16at(10)); }
std::int64_t newhigh() { return draw(u16at(20), u16at(22)); }
std::int64_t riseticks() { return std::max<std::int64_t>(1, std::int64_t{i32at(24)} + SYS_randrange(u16at(28))); }
std::int64_t fallticks() { return std::max<std::int64_t>(1, std::int64_t{i32at(12)} + SYS_randrange(u16at(16))); }

int play(int entry, int level2) {
  PlayRequest r;
  SND_initrequest(&r);
  r.bankrow = g.bankrow;
  r.entry = entry;
  r.level2 = static_cast<std::uint8_t>(std::clamp(level2, 0, 255));
  return SND_playunlocked(&r);
}

void startvoices() {
  g.voicecount = 0;
  for (int i = 0; i < SND_TRACKVOICES; i++) {
    const int entry = i8at(32 + static_cast<std::size_t>(i));
    g.voices[i] = entry >= 0 ? play(entry, 0) : -1;
    if (g.voices[i] < 0) g.voices[i] = -1;
    // This is the last sounding slot plus one, not a count: if only slots 0 and 3 start, it is 4,
    // and the tick skips the gaps.
    if (g.voices[i] >= 0) g.voicecount = i + 1;
    // 255 lies outside what the signed curve bytes can give, so the first tick sends both values
    // to every voice.
    g.lastvolume[i] = g.lastwheel[i] = 255;
  }
}

void stopvoices() {
  for (std::int32_t& v : g.voices) {
    if (v >= 0) SND_stop(v);
    v = -1;
  }
}

bool playing() { return g.state == 2 || g.state == 4; }

// Moves the target only when the intensity is below the section's ceiling: from 100 with rise 80
// and ceiling 150, the target is 150. The sting plays either way, and its voice is not kept, so
// stopvoices does not reach it.
void jump(int n) {
  const Section sec = sectionof(n);
  if (g.p < sec.ceiling * kUnit) {
    g.t = std::min(g.p + sec.rise * kUnit, sec.ceiling * kUnit);
    g.s = sec.step;
    g.section = n;
    g.phase = 0;
  }
  if (sec.sting >= 0) play(sec.sting, g.volume >> 16);
}

// The range test must come first, since sectionof reads the table without checking the index.
bool validsection(int n) { return n >= 0 && n < SND_TRACKSECTIONS && sectionof(n).valid; }

void stepintensity() {
  switch (g.phase) {
    case 0:
      g.p += g.s;
      if (g.p >= g.t) {
        g.p = g.t;
        g.t = newlow();
        // Durations below 1986 come to 0 after the shift, so the divisor is held to at least 1.
        const std::int64_t ticks = std::max<std::int64_t>(1, (std::int64_t{sectionof(g.section).duration} * 33) >> 16);
        // If the new low target is not below the intensity, one unit stands in for the distance;
        // the step stays positive and the next tick snaps to the target.
        g.s = std::max<std::int64_t>(1, (g.t < g.p ? g.p - g.t : kUnit) / ticks);
        g.phase = 1;
      }
      break;
    case 1:
    case 3:
      g.p -= g.s;
      if (g.p <= g.t) {
        g.p = g.t;
        g.t = newhigh();
        g.s = (g.t - g.p) / riseticks();
        g.phase = 2;
      }
      break;
    case 2:
      g.p += g.s;
      if (g.p >= g.t) {
        g.p = g.t;
        g.t = newlow();
        g.s = (g.p - g.t) / fallticks();
        g.phase = 3;
      }
      break;
    default: break;
  }
}

// Runs `f` on a started track (states 2-4) under the sound lock: -10
// when the engine is not running, -16 when the track is not started.
template <typename F>
int onstarted(F f) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  if (g.state <= 1) return -16;
  return f();
}

}  // namespace

int SND_trackbank(int bankrow, std::span<const std::uint8_t> data) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  if (playing()) stopvoices();
  const bool hadhook = g.state != 0;
  // The old track is dropped before the checks, so a refusal leaves no track behind.
  g.state = 0;
  g.data = {};
  auto refuse = [&](const char* why) {
    errorf("SND_trackbank - %s\n", why);
    if (hadhook) SND_musicshutdown();
    return -8;
  };
  if (data.size() < SND_TRACKHEADER) return refuse("track data too short");
  std::uint32_t curves[2 * SND_TRACKVOICES];
  for (int i = 0; i < 2 * SND_TRACKVOICES; i++) {
    const std::size_t cell = 296 + 4 * static_cast<std::size_t>(i);
    // Offsets count from their own cell: a value of 64 in the cell at 296 points to byte 360, just
    // past the header.
    const std::int64_t at = static_cast<std::int64_t>(cell) + i32at(data, cell);
    if (at < 0 || at + SND_TRACKCURVE > static_cast<std::int64_t>(data.size()))
      return refuse("a curve lies outside the track data");
    curves[i] = static_cast<std::uint32_t>(at);
  }
  Track t;
  // Only the view is stored, so the caller's bytes must stay in place until the track is replaced
  // or shut down.
  t.data = data;
  t.bankrow = static_cast<std::uint8_t>(bankrow);
  std::copy(curves, curves + SND_TRACKVOICES, t.volumecurves);
  std::copy(curves + SND_TRACKVOICES, curves + 2 * SND_TRACKVOICES, t.wheelcurves);
  // With 25 percent, the weights are 128 and 384; a set level of 200 and an intensity of 100 then
  // give (25600 + 38400) >> 9 = 125.
  t.a = data[7] * 512 / 100;
  t.b = 512 - t.a;
  t.state = 1;
  g = t;
  SND_removetickhook(SND_tracktick);
  SND_addtickhook(SND_tracktick);
  SND_setshutdownhook(SNDHOOK_TRACK, [] { SND_musicshutdown(); });
  return 0;
}

int SND_musicstart(int volume) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  if (g.state == 0) return -16;
  if (playing()) stopvoices();
  // With target and step at 0, the first tick in phase 1 counts as arrived and picks a high
  // target, so the walk starts even without a valid start section.
  g.phase = 1;
  g.p = g.s = g.t = 0;
  g.smoothed = 0;
  g.fadestep = 0;
  // After a finished fade-out the volume stays down and the remembered level is kept for the next
  // fade-in.
  if (g.state != 3) {
    g.remembered = std::clamp(volume, 0, 127);
    g.volume = g.remembered << 16;
  }
  startvoices();
  g.state = 2;
  const int start = u8at(6);
  if (validsection(start)) jump(start);
  return 0;
}

int SND_musicstop() {
  return onstarted([] {
    stopvoices();
    g.state = 1;
    return 0;
  });
}

int SND_musicjump(int section) {
  return onstarted([section] {
    if (!validsection(section)) return -8;
    jump(section);
    return 0;
  });
}

int SND_musiclevel(int level) {
  // Needs no started track; SND_musicstart keeps the level, but SND_trackbank clears it.
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  g.setlevel = static_cast<std::int16_t>(level);
  return 0;
}

int SND_musicfadeout(int ticks) {
  return onstarted([ticks] {
    const int n = std::max(ticks, 1);
    // A fade-in cut short is remembered by its target, not by the partial volume reached so far.
    g.remembered = std::clamp((g.fadestep != 0 ? g.fadetarget : g.volume) >> 16, 0, 127);
    g.fadetarget = 0;
    // At least one step a tick, so that a long fade still ends.
    g.fadestep = std::min(-g.volume / n, g.volume > 0 ? -1 : 0);
    g.state = 4;
    return 0;
  });
}

int SND_musicfadein(int ticks) {
  return onstarted([ticks] {
    const int n = std::max(ticks, 1);
    g.fadetarget = g.remembered << 16;
    // The step is sized for a climb from zero, so a track only partly faded out reaches its level
    // sooner.
    g.fadestep = std::max(g.fadetarget / n, g.fadetarget > 0 ? 1 : 0);
    // A track still fading out has its voices sounding; only a finished fade needs new ones.
    if (g.state == 3) startvoices();
    g.state = 2;
    return 0;
  });
}

int SND_setmusicvolume(int volume) {
  const SoundTapCall tap("SND_setmusicvolume", {volume});
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  if (g.state != 3) {
    g.remembered = std::clamp(volume, 0, 127);
    g.volume = g.remembered << 16;
    g.fadestep = 0;
  }
  return 0;
}

// SND_trackbank calls this with the sound lock held, so the lock must allow the same thread to
// take it again. The voices are stopped before `g` is reset, because the reset forgets their
// handles.
int SND_musicshutdown() {
  SndLockGuard lock;
  if (playing() && SND_isstarted()) stopvoices();
  SND_removetickhook(SND_tracktick);
  SND_setshutdownhook(SNDHOOK_TRACK, nullptr);
  g = Track{};
  return 0;
}

void SND_tracktick() {
  SndLockGuard lock;
  if (!playing()) return;
  if (g.state == 4) {
    const std::int64_t v = std::int64_t{g.volume} + g.fadestep;
    if (v <= g.fadetarget) {
      g.volume = g.fadetarget;
      g.fadestep = 0;
      stopvoices();
      g.state = 3;
      return;
    }
    g.volume = static_cast<std::int32_t>(v);
  } else if (g.fadestep > 0) {
    const std::int64_t v = std::int64_t{g.volume} + g.fadestep;
    g.volume = static_cast<std::int32_t>(std::min<std::int64_t>(v, g.fadetarget));
    if (v >= g.fadetarget) g.fadestep = 0;
  }
  // The set level is followed by at most 4 a tick: from 0 to 10 it goes 4, 8, 10.
  if (g.smoothed < g.setlevel)
    g.smoothed = std::min(g.smoothed + 4, g.setlevel);
  else if (g.smoothed > g.setlevel)
    g.smoothed = std::max(g.smoothed - 4, g.setlevel);
  stepintensity();
  const std::int64_t index = (std::int64_t{g.a} * g.smoothed + std::int64_t{g.b} * (g.p >> 16)) >> 9;
  g.curveindex = static_cast<int>(std::clamp<std::int64_t>(index, 0, kMaxIndex));
  for (int i = 0; i < g.voicecount; i++) {
    if (g.voices[i] < 0) continue;
    const int wheel = static_cast<std::int8_t>(g.data[g.wheelcurves[i] + static_cast<std::size_t>(g.curveindex)]);
    const int curve = static_cast<std::int8_t>(g.data[g.volumecurves[i] + static_cast<std::size_t>(g.curveindex)]);
    // The shift removes the volume's 16 fraction bits and divides by 128: curve 64 at level 100
    // gives 50.
    const int volume = static_cast<int>((std::int64_t{curve} * g.volume) >> 23);
    // Only changed values are sent to the engine.
    if (wheel != g.lastwheel[i]) {
      g.lastwheel[i] = wheel;
      SND_setwheel(g.voices[i], wheel);
    }
    if (volume != g.lastvolume[i]) {
      g.lastvolume[i] = volume;
      SND_setvolume(g.voices[i], volume);
    }
  }
}

TrackView SND_trackview() {
  SndLockGuard lock;
  TrackView v{g.state, g.section, g.phase, g.p, g.t, g.s, g.volume, g.fadestep, g.remembered, g.setlevel,
              g.smoothed, g.curveindex, g.voicecount, {}};
  std::copy(std::begin(g.voices), std::end(g.voices), v.voices);
  return v;
}
