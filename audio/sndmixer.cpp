/*
 * Mixes the active voices into shared buffers piece by piece and converts the result.
 * SND_mixerinit comes first, because the source table, frame size and converter follow from the
 * path it picks. For each piece, mixblock adds the voices to the buffers, runs the send bus,
 * converts the mix and has nextpiece clear it. Voices add to the buffers without overwriting them,
 * so a stop between pieces can leave its fade there for the next piece to play.
 */
#include "audio/sndmixer.h"

#include <algorithm>
#include <cstring>

#include "audio/predsource.h"
#include "audio/sndadpcmsrc.h"
#include "audio/sndmixstage.h"
#include "audio/sndresample.h"
#include "audio/sndreverb.h"
#include "audio/sndsource.h"
#include "core/cpu.h"

namespace {

constexpr int kMaxFrameBytes = 8;  // a float stereo frame
// Input frames that 256 output frames can take at the highest step: at
// most 8 x 255 + 8 carried-over skips + 2, and the decoders' overrun.
constexpr int kReadFrames = SND_RESAMPLEFRONT + 8 * SND_PIECEFRAMES + 16 + SND_DECODEOVERRUN;
constexpr int kIdleRest = 499;  // the reverb rests after 500 pieces without send input

// The byte arrays are raw storage that the constructors called in SND_mixvoicestart fill, and the
// function pointers work on them. On the float path a stage keeps the address of drymix or
// sendmix, so a record in use must not be moved or copied to another slot.
struct MixerVoice {
  bool active;
  std::int8_t left, right;
  std::int8_t lefttarget, righttarget;
  std::int8_t leftstep, rightstep;
  std::uint8_t send;
  int sendlevel;
  int format;
  int slot;
  std::uint32_t step;
  alignas(16) unsigned char source[SND_SOURCEBYTES];
  alignas(16) unsigned char resampler[SND_RESAMPLERBYTES];
  alignas(16) unsigned char dry[SND_STAGEBYTES];
  alignas(16) unsigned char wet[SND_STAGEBYTES];
  SourceRead read;
  SourcePosition position;
  ResSetRate setrate;
  ResNeeded needed;
  ResProcess process;
  StageMix drymix;
  StageSetLevels drylevels;
  StageMix sendmix;
  StageSetLevels sendlevels;
};

struct Mixer {
  int forced = -1;
  bool floatpath = false;
  int framebytes = 4;  // of the mix buffer
  int outformat = 0;
  int outframebytes = 0;
  MixConverter convert = nullptr;
  void (*voiceend)(int) = nullptr;
  SourceCtorTable sources = {};
  bool routed = false;
  int idle = kIdleRest + 1;
  int pending = 0;  // frames of stop fades held in the buffers
  MixerVoice voices[SND_MIXVOICES] = {};
  alignas(16) unsigned char mix[SND_PIECEFRAMES * kMaxFrameBytes] = {};
  alignas(16) unsigned char sendbuffer[SND_PIECEFRAMES * kMaxFrameBytes] = {};
  alignas(16) float mono[SND_PIECEFRAMES] = {};
  alignas(16) unsigned char input[kReadFrames * kMaxFrameBytes] = {};
  alignas(16) unsigned char resampled[SND_PIECEFRAMES * kMaxFrameBytes] = {};
};

Mixer g_mix;

MixerVoice* voiceof(int v) { return v >= 0 && v < SND_MIXVOICES ? &g_mix.voices[v] : nullptr; }

unsigned char* inputblock() { return g_mix.input + SND_RESAMPLEFRONT * kMaxFrameBytes; }

std::int8_t level(int l) { return static_cast<std::int8_t>(std::clamp(l, -127, 127)); }
std::int8_t stepto(int from, int to) { return from < to ? 1 : -1; }

void updatesend(MixerVoice& v) {
  // The mean of both levels scaled by the send amount: levels 100 and 60 with send 64 give 80 * 64
  // >> 7 = 40. Levels of 100 and -100 cancel to 0, and mixinto then skips the send stage.
  v.sendlevel = v.send ? ((v.left + v.right) >> 1) * v.send >> 7 : 0;
  v.sendlevels(v.wet, v.sendlevel, v.sendlevel);
}

// Adds n resampled frames at frame `at` of the buffers.
void mixinto(MixerVoice& v, std::int32_t n, const void* frames, int at) {
  Mixer& m = g_mix;
  v.drymix(v.dry, n, frames, m.mix + at * m.framebytes);
  if (m.routed && v.sendlevel != 0) {
    v.sendmix(v.wet, n, frames, m.sendbuffer + at * m.framebytes);
    m.idle = 0;
  }
}

// The level ramp: frame by frame while a level is not at its target.
// Returns the frames mixed from the start of the buffers.
int render(MixerVoice& v, int frames) {
  int produced = 0;
  // With left going from 10 to 13 and right from 20 to 18, three frames are mixed, and the third
  // moves left alone. Once both sides have arrived, the caller can mix the remaining frames as one
  // block.
  while ((v.left != v.lefttarget || v.right != v.righttarget) && produced < frames) {
    if (v.left != v.lefttarget) v.left = static_cast<std::int8_t>(v.left + v.leftstep);
    if (v.right != v.righttarget) v.right = static_cast<std::int8_t>(v.right + v.rightstep);
    v.drylevels(v.dry, v.left, v.right);
    // Zero means no frames for now and a negative value means the source has ended; both cut the
    // ramp short. mixblock then reads again and acts on that result.
    if (v.read(v.source, v.needed(v.resampler, 1), inputblock()) <= 0) break;
    void* out = g_mix.resampled;
    v.process(v.resampler, 1, inputblock(), &out);
    mixinto(v, 1, out, produced);
    produced++;
  }
  return produced;
}

// Fades the voice out at once (its fade is mixed now), ends it and tells
// the engine.
void stopvoice(int n) {
  Mixer& m = g_mix;
  MixerVoice& v = m.voices[n];
  if (v.active) {
    v.lefttarget = v.righttarget = 0;
    v.leftstep = stepto(v.left, 0);
    v.rightstep = stepto(v.right, 0);
    // The fade goes to the front of the buffers and takes at most 127 frames, one per level step.
    // Fades of several voices overlap there, so the longest one counts: 40 frames and then 100
    // leave pending at 100.
    m.pending = std::max(m.pending, render(v, SND_PIECEFRAMES));
  }
  ACODEC_endmmx();
  // Cleared before the callback, so a voice that the callback starts again in this slot stays
  // active.
  v.active = false;
  if (m.voiceend) m.voiceend(n);
}

void sendsetup() {
  g_mix.idle = kIdleRest + 1;
  ACODEC_clearmix(g_mix.sendbuffer, SND_PIECEFRAMES * kMaxFrameBytes / 4);
}

// The send bus over n frames: the send buffer summed to mono, through the
// reverb, added to both sides of the mix buffer at full level.
void sendbus(int n) {
  Mixer& m = g_mix;
  const int before = m.idle;
  m.idle = std::min(m.idle + 1, kIdleRest + 1);
  // A piece with send input has set idle to 0, so it and the next 498 pieces pass with before at 0
  // to 498, which gives the reverb's tail time to sound. At 499 the bus rests.
  if (before >= kIdleRest) return;
  if (m.floatpath) {
    ACODEC_sumpairs(n, reinterpret_cast<const float*>(m.sendbuffer), m.mono);
  } else {
    const auto* s = reinterpret_cast<const std::int16_t*>(m.sendbuffer);
    for (int i = 0; i < n; i++) m.mono[i] = static_cast<float>(s[2 * i] + s[2 * i + 1]);
  }
  SND_reverbprocess(n, m.mono);
  if (m.floatpath) {
    auto* f = reinterpret_cast<float*>(m.mix);
    for (int i = 0; i < n; i++) {
      f[2 * i] += m.mono[i];
      f[2 * i + 1] += m.mono[i];
    }
  } else {
    ACODEC_endmmx();
    auto* s = reinterpret_cast<std::int16_t*>(m.mix);
    for (int i = 0; i < n; i++) {
      // One rounded value goes to both sides, and each side is clamped on its own because a loud
      // dry mix could otherwise wrap: 32000 + 2000 gives 32767.
      const std::int32_t r = ACODEC_roundmix(m.mono[i]);
      s[2 * i] = static_cast<std::int16_t>(std::clamp(s[2 * i] + r, -32768, 32767));
      s[2 * i + 1] = static_cast<std::int16_t>(std::clamp(s[2 * i + 1] + r, -32768, 32767));
    }
  }
}

// After a piece of n frames: frames of stop fades past it move to the
// front, the rest is cleared.
void nextpiece(int n) {
  Mixer& m = g_mix;
  // With pending at 100 and a piece of 60, 40 frames are held: they move to the front and frames
  // 40 to 99 are cleared. With nothing pending, just the n frames of the piece are cleared.
  const int held = std::max(m.pending - n, 0);
  const int used = std::max(m.pending, n);
  for (unsigned char* b : {m.mix, m.sendbuffer}) {
    if (held > 0) std::memmove(b, b + n * m.framebytes, static_cast<std::size_t>(held) * m.framebytes);
    ACODEC_clearmix(b + held * m.framebytes, (used - held) * m.framebytes / 4);
  }
  m.pending = held;
}

void mixblock(unsigned char* output, int n) {
  Mixer& m = g_mix;
  for (int i = 0; i < SND_MIXVOICES; i++) {
    MixerVoice& v = m.voices[i];
    if (!v.active) continue;
    const int produced = render(v, n);
    const int rest = n - produced;
    if (rest <= 0) continue;
    // The levels are at rest here unless the source gave no frames during the ramp. A negative
    // result ends the voice; zero adds nothing and keeps it active for a later piece.
    const int r = v.read(v.source, v.needed(v.resampler, rest), inputblock());
    if (r < 0) {
      stopvoice(i);
    } else if (r > 0) {
      void* out = m.resampled;
      v.process(v.resampler, rest, inputblock(), &out);
      mixinto(v, rest, out, produced);
    }
  }
  // The send bus has to run before the conversion, as it adds to the mix buffer, and nextpiece has
  // to come last, as it clears what the converter reads.
  ACODEC_endmmx();
  if (m.routed) sendbus(n);
  m.convert(n, m.mix, output);
  nextpiece(n);
}

// The source table of a path.
void filltable(SourceCtorTable& t, bool floatpath) {
  constexpr int kFormats[4] = {SMP_MONO8, SMP_STEREO8, SMP_MONO16, SMP_STEREO16};
  // Each format has four entries, one per source kind, so 8-bit stereo fills entries 4 to 7.
  // groupof returns the same starting entries, and its order must stay in step with kFormats.
  for (int g = 0; g < 4; g++)
    for (int k = 0; k < 4; k++) t[4 * g + k] = SND_pcmsourcector(floatpath, kFormats[g], k);
  for (int k = 0; k < 4; k++) {
    t[SND_SOURCEGROUP_ADPCMMONO + k] = SND_adpcmsourcector(floatpath, 1, k);
    t[SND_SOURCEGROUP_ADPCMSTEREO + k] = SND_adpcmsourcector(floatpath, 2, k);
    t[SND_SOURCEGROUP_PREDICTIVE + k] = SND_predsourcector(floatpath, k);  // no loop: entry 25 stays empty
  }
}

int groupof(int format, int compression) {
  const bool stereo = format == SMP_STEREO8 || format == SMP_STEREO16;
  if (SND_storedframebytes(format) == 0) return -1;
  switch (compression) {
    case 0: return format == SMP_MONO8 ? 0 : format == SMP_STEREO8 ? 4 : format == SMP_MONO16 ? 8 : 12;
    case 7: return stereo ? SND_SOURCEGROUP_ADPCMSTEREO : SND_SOURCEGROUP_ADPCMMONO;
    case 9: return stereo ? -1 : SND_SOURCEGROUP_PREDICTIVE;
    default: return -1;
  }
}

}  // namespace

void SND_mixerinit(std::int32_t mode, void (*voiceend)(int voice)) {
  Mixer& m = g_mix;
  m.floatpath = m.forced >= 0 ? m.forced == 1 : cpummx == 0;
  filltable(m.sources, m.floatpath);
  m.framebytes = m.floatpath ? 8 : 4;
  m.voiceend = voiceend;
  SND_setmixoutput(mode);
  // Voices are switched off without a fade or a call to voiceend, since their records may have
  // been built for the other path.
  for (MixerVoice& v : m.voices) v.active = false;
  ACODEC_clearmix(m.mix, SND_PIECEFRAMES * kMaxFrameBytes / 4);
  m.pending = 0;
  if (m.routed) sendsetup();
}

void SND_setmixoutput(std::int32_t mode) {
  Mixer& m = g_mix;
  if (mode & 8)
    m.outformat = 8, m.outframebytes = 4;
  else if (mode & 2)
    m.outformat = 2, m.outframebytes = 2;
  else if (mode & 4)
    m.outformat = 4, m.outframebytes = 2;
  else
    m.outformat = 1, m.outframebytes = 1;
  m.convert = SND_converter(m.floatpath, m.outformat);
}

void SND_mixvoicestart(int voice, int format, int compression, int sourcekind, const void* data, std::int32_t length,
                       std::int32_t loopstart, std::int32_t loopend, int left, int right, std::int32_t step,
                       int quality, int send) {
  MixerVoice* vp = voiceof(voice);
  if (!vp) return;
  Mixer& m = g_mix;
  MixerVoice& v = *vp;
  // Wipes whatever the voice was playing: no fade is mixed and voiceend is not called.
  v = MixerVoice{};
  // Compressed data comes out as 16-bit frames.
  if ((compression == 7 || compression == 9) && SND_storedframebytes(format) != 0)
    format = (format == SMP_STEREO8 || format == SMP_STEREO16) ? SMP_STEREO16 : SMP_MONO16;
  const int group = groupof(format, compression);
  int kind = -1;
  if (sourcekind == 1)
    kind = loopend > 0 ? SRC_LOOP : SRC_MEMORY;
  else if (sourcekind == 2)
    kind = SRC_FEED;
  else if (sourcekind == 0)
    kind = SRC_QUEUE;
  v.slot = group >= 0 && kind >= 0 ? group + kind : -1;
  SourceCtor ctor = v.slot >= 0 ? m.sources[v.slot] : nullptr;
  if ((kind == SRC_MEMORY || kind == SRC_LOOP) && !data) ctor = nullptr;
  if (ctor) {
    ctor(voice, v.source, data, length, loopstart, loopend, &v.read, &v.position);
  } else {
    // Refused: a source that has ended, so the voice ends in the next piece.
    v.slot = -1;
    v.read = SND_endedread;
    v.position = nullptr;
    // SND_mixstagector returns null for an unknown format, and its result is called below without
    // a check.
    if (SND_storedframebytes(format) == 0) format = SMP_MONO16;
  }
  v.format = format;
  SND_mixstagector(m.floatpath, format)(v.dry, &v.drymix, &v.drylevels);
  SND_mixstagector(m.floatpath, format)(v.wet, &v.sendmix, &v.sendlevels);
  SND_resamplerctor(m.floatpath, format, quality > 25)(v.resampler, &v.setrate, &v.needed, &v.process);
  v.step = static_cast<std::uint32_t>(std::clamp<std::int32_t>(step, 0, SND_MAXSTEP));
  v.setrate(v.resampler, v.step);
  v.left = v.lefttarget = level(left);
  v.right = v.righttarget = level(right);
  v.leftstep = v.rightstep = -1;
  v.send = static_cast<std::uint8_t>(std::clamp(send, 0, 127));
  // On the float path this also replaces drymix, which the constructor left on a routine that adds
  // nothing.
  v.drylevels(v.dry, v.left, v.right);
  updatesend(v);
  v.active = true;
}

// Sets the targets and leaves the movement to render, so a change in the middle of a ramp goes on
// from the level reached so far. drylevels is null until the voice has been started, and such
// calls do nothing.
void SND_mixvoicelevels(int voice, int left, int right) {
  MixerVoice* v = voiceof(voice);
  if (!v || !v->drylevels) return;
  v->lefttarget = level(left);
  v->righttarget = level(right);
  v->leftstep = stepto(v->left, v->lefttarget);
  v->rightstep = stepto(v->right, v->righttarget);
  updatesend(*v);
}

void SND_mixvoicefxsend(int voice, int send) {
  MixerVoice* v = voiceof(voice);
  if (!v || !v->sendlevels) return;
  v->send = static_cast<std::uint8_t>(std::clamp(send, 0, 127));
  updatesend(*v);
}

void SND_mixvoicerate(int voice, std::int32_t step) {
  MixerVoice* v = voiceof(voice);
  if (!v || !v->setrate) return;
  v->step = static_cast<std::uint32_t>(std::clamp<std::int32_t>(step, 0, SND_MAXSTEP));
  v->setrate(v->resampler, v->step);
}

void SND_mixvoicestop(int voice) {
  if (voiceof(voice)) stopvoice(voice);
}

std::int32_t SND_mixvoiceposition(int voice) {
  const MixerVoice* v = voiceof(voice);
  return v && v->position ? v->position(v->source) : -1;
}

void SND_mixfeed(void* output, std::int32_t frames) {
  Mixer& m = g_mix;
  if (!m.convert) return;
  auto* out = static_cast<unsigned char*>(output);
  while (frames > 0) {
    // A request for 600 frames is mixed as 256, 256 and 88; the last subtraction takes the count
    // below zero and ends the loop.
    const int n = std::min<std::int32_t>(frames, SND_PIECEFRAMES);
    mixblock(out, n);
    out += n * m.outframebytes;
    frames -= SND_PIECEFRAMES;
  }
}

// A repeated call discards what the send buffer holds and lets the reverb rest until a voice sends
// again.
void SND_mixroutesend() {
  g_mix.routed = true;
  sendsetup();
}

void SND_setmixpath(int path) { g_mix.forced = path < 0 ? -1 : (path ? 1 : 0); }

bool SND_mixfloatpath() { return g_mix.floatpath; }

MixVoiceView SND_mixvoiceview(int voice) {
  const MixerVoice* v = voiceof(voice);
  if (!v) return MixVoiceView{};
  return MixVoiceView{v->active,     v->format, v->slot,           v->left, v->right, v->lefttarget,
                      v->righttarget, v->send,   v->sendlevel, v->step};
}

bool SND_mixsendrouted() { return g_mix.routed; }
int SND_mixidle() { return g_mix.idle; }

// Drops the voices without fades or callbacks. With the converter gone, SND_mixfeed writes nothing
// until an output form is set again.
void SND_mixerreset() {
  Mixer& m = g_mix;
  for (MixerVoice& v : m.voices) v = MixerVoice{};
  m.forced = -1;
  m.floatpath = false;
  m.convert = nullptr;
  m.voiceend = nullptr;
  m.routed = false;
  m.idle = kIdleRest + 1;
  m.pending = 0;
  ACODEC_clearmix(m.mix, SND_PIECEFRAMES * kMaxFrameBytes / 4);
  ACODEC_clearmix(m.sendbuffer, SND_PIECEFRAMES * kMaxFrameBytes / 4);
  SND_setdatarequest(nullptr);
  SND_setqueueservices(nullptr);
}
