/*
 * Streams audio into a looping device buffer and derives a 1/100 second tick from the frames it
 * produces. Callers reach the routines through kExports: setfunctions stores the callbacks,
 * directcaps probes the device, directstart opens and plays the buffer, and directserve must then
 * be called repeatedly to refill it. Each serve reads the play position, picks a write target
 * ahead of it and passes the gap through fillpiece to fill, which runs the tick and feed
 * callbacks. One Library object holds the state, with write positions and leads in frames, kept to
 * multiples of 16.
 */
#include "audio/soundlib/soundlib.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/sound.h"

namespace {

// What the per-voice setters keep (there are no hardware voices to apply
// them to).
struct HwVoice {
  std::int16_t a = 0;
  std::int16_t b = 0;
  std::uint16_t rate = 0;
  std::uint8_t volume = 0;
  std::uint8_t effect = 0;
};

constexpr int kVoices = 32;
constexpr std::uint32_t kStallServes = 500;
constexpr std::uint32_t kAdaptAfter = 3000;
constexpr std::uint32_t kTickWrap = 30000;

struct Library {
  SoundLibCallbacks cb{};
  bool held = false;     // a device is open
  bool started = false;
  // Set by directcaps only, so a start made before any probe uses the settings for a device with
  // an exact position.
  bool emulated = false;
  std::uint32_t rate = 0;
  std::uint32_t framebytes = 0;
  std::uint8_t silence = 0;  // 0x80 for unsigned 8-bit samples
  std::uint32_t frames = 0;  // output buffer length
  std::uint32_t write = 0;   // write position
  std::uint32_t lastplay = 0;
  std::int64_t written = 0;  // frames written in total
  std::int64_t played = 0;   // frames played in total (from a 20-millisecond margin)
  // Distance in frames that the writer aims to keep ahead of the play position.
  std::int64_t lead = 0;
  std::int64_t leadlimit = 0;
  std::int64_t lowest = 0;
  std::uint32_t serves = 0;
  std::uint32_t stalls = 0;
  std::uint32_t ticks = 0;
  std::int64_t granted = 0;  // frames granted by ticks
  std::int64_t budget = 0;   // frames left of the current tick
  std::uint64_t fed = 0;
  std::int32_t caps = -1;    // cached abilities; -1 not probed
  std::int32_t fxtype = 0, fxparam1 = -1, fxparam2 = -1;
  HwVoice voices[kVoices];
};

// Created on first use and never destroyed, so calls made during static destruction still find it.
Library& L() {
  static Library* l = new Library;
  return *l;
}

// Rounds down to a multiple of 16: 441 gives 432.
std::int64_t down16(std::int64_t v) { return v & ~std::int64_t{15}; }

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
  const SndLibPrint print = L().cb.errorprint;
  if (!print) return;
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  print(text);
}

std::int32_t failurecode(plat::SoundStatus s) {
  switch (s) {
    case plat::SoundStatus::Ok: return 0;
    case plat::SoundStatus::NoDevice: return -10;
    case plat::SoundStatus::Busy: return -18;
    default: return -1;
  }
}

struct RateBit {
  std::int32_t bit;
  std::uint32_t hz;
};
// In the order a start takes them when several are given.
constexpr RateBit kStartRates[] = {{SNDLIB_22050, 22050}, {SNDLIB_16000, 16000}, {SNDLIB_32000, 32000},
                                   {SNDLIB_44100, 44100}, {SNDLIB_11025, 11025}};

// Fills `frames` frames at `destination`: the tick callback runs whenever
// the frames of the last tick are used up, so that it runs once per 1/100
// second of audio, and the feed callback mixes at most a tick's frames at a
// time (always a multiple of 16).
void fill(std::uint8_t* destination, std::int64_t frames) {
  Library& l = L();
  while (frames > 0) {
    if (l.budget <= 0) {
      l.ticks++;
      if (l.cb.tick) l.cb.tick();
      // The grant is the total due after this many ticks minus what was granted before, so the
      // part lost to rounding is carried on. At 22050 Hz the first ticks get 208, 224, 224, 224
      // and 208 frames, which keeps the average near 220.5.
      const std::int64_t b = down16(static_cast<std::int64_t>(l.ticks) * l.rate / 100 - l.granted);
      l.granted += b;
      l.budget = b;
      // Both counts restart together; with only ticks reset, the difference above would turn
      // negative and ticks would run without audio until the count caught up.
      if (l.ticks > kTickWrap) {
        l.ticks = 0;
        l.granted = 0;
      }
      continue;
    }
    const std::int64_t n = std::min(frames, l.budget);
    if (l.cb.feed)
      l.cb.feed(destination, static_cast<std::int32_t>(n));
    else
      std::fill_n(destination, n * l.framebytes, l.silence);
    l.fed += static_cast<std::uint64_t>(n);
    destination += n * l.framebytes;
    frames -= n;
    l.budget -= n;
  }
}

// A refused lock skips the piece, so neither tick nor feed runs for it.
void fillpiece(std::uint32_t offset, std::uint32_t frames) {
  if (frames == 0) return;
  const std::span<std::uint8_t> span = plat::sound_lock(offset, frames);
  if (span.empty()) return;
  fill(span.data(), frames);
  plat::sound_unlock(offset, frames);
}

// ---- entry points ----

std::int32_t dllversion() {
  // Forgets the cached abilities, so the next directcaps probes the device again.
  L().caps = -1;
  return SNDLIB_VERSION;
}

std::int32_t setfunctions(SndLibFeed feed, SndLibVoiceEnd voiceend, SndLibPrint errorprint, SndLibPrint print,
                          SndLibTick tick, SndLibDebugPrint debugprint, SndLibDirection direction,
                          SndLibDecode decode) {
  L().cb = SoundLibCallbacks{feed, voiceend, errorprint, print, tick, debugprint, direction, decode};
  return 0;
}

std::int32_t directcaps(void*) {
  Library& l = L();
  if (l.caps >= 0) return l.caps;
  plat::SoundCaps c;
  const plat::SoundStatus s = plat::sound_probe(&c);
  // A failure is returned without being cached, so a later call tries the device again.
  if (s != plat::SoundStatus::Ok) return failurecode(s);
  l.emulated = c.emulated;
  std::int32_t bits = static_cast<std::int32_t>(c.forms & 0xF);
  if (c.anyrate) bits |= SNDLIB_11025 | SNDLIB_16000 | SNDLIB_22050 | SNDLIB_32000 | SNDLIB_44100;
  // 0x3E00 is the five rate bits together; abilities without a form or without a rate count as a
  // failure.
  if (!(bits & 0xF) || !(bits & 0x3E00)) return -1;
  if (c.spatial) bits |= SNDLIB_3D;
  l.caps = bits;
  return bits;
}

std::int32_t directstop() {
  Library& l = L();
  if (l.held) plat::sound_close();
  l.held = false;
  l.started = false;
  return 0;
}

std::int32_t directstart(std::int32_t mode, void*) {
  Library& l = L();
  // An open device is closed first, even if the new mode then turns out to be invalid.
  directstop();
  std::uint32_t hz = 0;
  for (const RateBit& r : kStartRates)
    if (mode & r.bit) {
      hz = r.hz;
      break;
    }
  if (!hz) {
    report("iSNDdirectstart - NO VALID RATE SPECIFIED.\n");
    return -1;
  }
  plat::SoundFormat f;
  f.rate = hz;
  if (mode & SNDLIB_STEREO16) {
    f.bits = 16, f.channels = 2;
  } else if (mode & SNDLIB_STEREO8) {
    f.bits = 8, f.channels = 2;
  } else if (mode & SNDLIB_MONO16) {
    f.bits = 16, f.channels = 1;
  } else if (mode & SNDLIB_MONO8) {
    f.bits = 8, f.channels = 1;
  } else {
    report("iSNDdirectstart - NO VALID FORMAT SPECIFIED.\n");
    return -1;
  }
  l.rate = hz;
  l.framebytes = f.frame_bytes();
  l.silence = f.bits == 8 ? 0x80 : 0;
  // A device without an exact position is kept 32768 bytes ahead, any
  // other 20 milliseconds; the played total starts 20 milliseconds in, so
  // that the measured lead keeps that margin.
  l.lead = l.emulated ? 32768 / l.framebytes : down16(hz * 20 / 1000);
  l.played = down16(hz / 50);
  l.written = 0;
  l.write = 0;
  l.lastplay = 0;
  l.serves = 0;
  l.stalls = 0;
  l.ticks = 0;
  l.granted = 0;
  l.budget = 0;
  l.fed = 0;
  const std::uint32_t frames =
      l.emulated ? 40960u : static_cast<std::uint32_t>(down16(static_cast<std::int64_t>(hz) * 400 / 1000));
  const plat::SoundStatus s = plat::sound_open(f, frames);
  if (s != plat::SoundStatus::Ok) {
    report("iSNDdirectstart - COULDN'T CREATE SECONDARY BUFFER.\n");
    return failurecode(s);
  }
  // Set before playing, so that directstop in the failure path below closes the device.
  l.held = true;
  l.frames = frames;
  l.leadlimit = down16(static_cast<std::int64_t>(frames) * 8 / 10);
  l.lowest = frames;
  if (!plat::sound_play()) {
    report("iSNDstartbuffer - COULDN'T PLAY SECONDARY BUFFER.\n");
    directstop();
    return -1;
  }
  l.started = true;
  return 0;
}

// Milliseconds from the play position to the write position: 656 against 224 at 22050 Hz is 432
// frames, or 19. The started test also keeps out a zero buffer length, which the modulo could not
// take.
std::int32_t mixlatency() {
  Library& l = L();
  if (!l.started) return 0;
  const std::uint32_t pos = plat::sound_position();
  return static_cast<std::int32_t>(static_cast<std::int64_t>((l.write + l.frames - pos) % l.frames) * 1000 / l.rate);
}

std::int32_t fxinit(std::int32_t type, std::int32_t param1, std::int32_t param2) {
  Library& l = L();
  l.fxtype = type;
  l.fxparam1 = param1;
  l.fxparam2 = param2;
  return -1;  // no reverb environment
}

std::int32_t recordstart(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return -1; }
std::int32_t recordpacket(std::int32_t) { return 0; }
std::int32_t recordstop() { return 0; }

void directserve() {
  Library& l = L();
  if (!l.started) return;
  if (plat::sound_lost()) {
    plat::sound_restore();
    plat::sound_play();
    return;
  }
  const std::uint32_t pos = static_cast<std::uint32_t>(down16(plat::sound_position()));
  // Adding the buffer length before the modulo handles the wrap: from 8800 to 208 in a buffer of
  // 8816 frames is 224. A whole lap between two serves cannot be seen.
  l.played += (pos + l.frames - l.lastplay) % l.frames;
  if (pos == l.lastplay) {
    if (++l.stalls > kStallServes) {
      l.stalls = 0;
      plat::sound_play();
      return;
    }
  } else {
    l.stalls = 0;
  }
  l.lastplay = pos;

  // The target is the lead ahead of the play position; a writer already
  // ahead of it (after the lead was lowered) raises the lead again.
  std::uint32_t target = 0, span = 0;
  for (std::uint32_t tries = 0; tries <= l.frames / 16; tries++) {
    target = static_cast<std::uint32_t>(down16(pos + l.lead) % l.frames);
    span = (target + l.frames - l.write) % l.frames;
    // A target one step behind the writer looks like a gap of nearly the whole buffer, and filling
    // it would overwrite audio not yet played. Each try moves the lead by 16 until the gap wraps
    // to 0.
    if (span < l.frames - 16) break;
    l.lead += 16;
  }

  if (!l.emulated) {
    // Both totals drop by the same amount, so they stay small while their difference is unchanged.
    if (l.written > 0x11000000) {
      l.written -= 0x10000000;
      l.played -= 0x10000000;
    }
    std::int64_t lead = l.written - l.played;
    if (lead >= l.frames) {
      l.written -= l.frames;
      lead -= l.frames;
    }
    if (lead >= 0) {
      l.serves++;
      l.lowest = std::min(l.lowest, lead);
      // From 3000 serves on, every tenth one trims the lead by 16 if the smallest lead measured
      // stayed above 16, and then a new measurement starts.
      if (l.serves >= kAdaptAfter && l.serves % 10 == 0) {
        if (l.lowest > 16 && l.lead > 16) l.lead -= 16;
        l.lowest = l.frames;
      }
    } else if (l.written > 0) {
      // The play position overtook the writer: keep further ahead.
      l.lead = std::min((l.lead - lead + 15) & ~std::int64_t{15}, l.leadlimit);
      l.serves = 0;
    }
  }

  // A target below the writer lies past the end of the ring, so the gap is filled in two pieces:
  // writer 8800 and target 208 of 8816 give 16 frames at the end and 208 at the start.
  if (target >= l.write) {
    fillpiece(l.write, target - l.write);
  } else {
    fillpiece(l.write, l.frames - l.write);
    fillpiece(0, target);
  }
  l.written += span;
  l.write = target;
}

std::int32_t create3dbuf(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const void*) {
  return 0;  // 3D is never active
}

std::int32_t removebuf(std::int32_t) { return -1; }

std::int32_t play3d(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t) {
  return -1;
}

// Null for a number outside 0 to 31, which the setters answer with -1.
HwVoice* voiceof(std::int32_t v) { return v >= 0 && v < kVoices ? &L().voices[v] : nullptr; }

std::int32_t pos3d(std::int32_t voice, std::int32_t a, std::int32_t b) {
  HwVoice* h = voiceof(voice);
  if (!h) return -1;
  h->a = static_cast<std::int16_t>(a);
  h->b = static_cast<std::int16_t>(b);
  return 0;
}

std::int32_t vol(std::int32_t voice, std::int32_t volume) {
  HwVoice* h = voiceof(voice);
  if (!h) return -1;
  h->volume = static_cast<std::uint8_t>(volume);
  return 0;
}

// The effect level needs the sample's reverb interface, which no sample has.
std::int32_t fxlevel(std::int32_t voice, std::int32_t level) {
  HwVoice* h = voiceof(voice);
  if (!h) return -1;
  h->effect = static_cast<std::uint8_t>(level);
  return -1;
}

std::int32_t rate(std::int32_t voice, std::int32_t hz) {
  HwVoice* h = voiceof(voice);
  if (!h) return -1;
  h->rate = static_cast<std::uint16_t>(hz);
  return 0;
}

std::int32_t stopbuf(std::int32_t) { return -1; }

// The argument is converted to F first, so a routine whose signature differs from its declared
// type fails to compile.
template <typename F>
SndLibEntry entry(F f) {
  return reinterpret_cast<SndLibEntry>(f);
}

// The number after @ is the argument size at 4 bytes each, so setfunctions with eight arguments
// has 32. The caller must cast the address back to the listed type before calling.
const SoundLibExport kExports[] = {
    {"_iSNDdllversion@0", entry<SndLibVersionFn>(dllversion)},
    {"_iSNDdirectsetfunctions@32", entry<SndLibSetFunctionsFn>(setfunctions)},
    {"_iSNDdirectcaps@4", entry<SndLibCapsFn>(directcaps)},
    {"_iSNDdirectstart@8", entry<SndLibStartFn>(directstart)},
    {"_iSNDdirectstop@0", entry<SndLibNoArgFn>(directstop)},
    {"_iSNDdirectmixlatency@0", entry<SndLibNoArgFn>(mixlatency)},
    {"_iSNDdirectfxinit@12", entry<SndLibFxInitFn>(fxinit)},
    {"_iSNDdirectrecordstart@16", entry<SndLibRecordStartFn>(recordstart)},
    {"_iSNDdirectrecordpacket@4", entry<SndLibOneArgFn>(recordpacket)},
    {"_iSNDdirectrecordstop@0", entry<SndLibNoArgFn>(recordstop)},
    {"_iSNDdirectserve@0", entry<SndLibServeFn>(directserve)},
    {"_iSNDdirectcreate3dbuf@28", entry<SndLibCreate3dFn>(create3dbuf)},
    {"_iSNDdirectremovebuf@4", entry<SndLibOneArgFn>(removebuf)},
    {"_iSNDdirectplay3d@32", entry<SndLibPlay3dFn>(play3d)},
    {"_iSNDdirectpos3d@12", entry<SndLibVoice3Fn>(pos3d)},
    {"_iSNDdirectvol@8", entry<SndLibVoice2Fn>(vol)},
    {"_iSNDdirectfxlevel@8", entry<SndLibVoice2Fn>(fxlevel)},
    {"_iSNDdirectrate@8", entry<SndLibVoice2Fn>(rate)},
    {"_iSNDdirectstopbuf@4", entry<SndLibOneArgFn>(stopbuf)},
};

}  // namespace

std::span<const SoundLibExport> SNDLIB_exports() { return kExports; }

SoundLibStatus SNDLIB_status() {
  const Library& l = L();
  return SoundLibStatus{l.started,
                        l.rate,
                        l.frames,
                        static_cast<std::uint32_t>(l.lead),
                        static_cast<std::uint32_t>(l.leadlimit),
                        l.write,
                        l.ticks,
                        l.fed};
}
