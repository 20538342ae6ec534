/*
 * Binds a sound library's entry points into one process-wide record, starts and stops its device,
 * and routes each voice to the software mixer or to a hardware voice. A start stores the wanted
 * mode, sends a window message and reads back the result that SND_windowstartstop left; from then
 * on the library pulls audio and engine ticks through the callbacks. Voice setters go by the
 * voice's kind, turn pan or direction into left and right levels, and remember them for the next
 * change. The library's start, stop and serve entries are called only with the sound lock held.
 */
#include "audio/sndoutput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "audio/soundtap.h"
#include "audio/adpcm.h"
#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndmixer.h"
#include "audio/sndmixstage.h"
#include "audio/sndreverb.h"
#include "audio/sndsource.h"
#include "core/appstate.h"
#include "core/fixed.h"
#include "core/shelllog.h"
#include "core/shellroutines.h"
#include "core/tick.h"
#include "core/winmain.h"
#include "platform/window.h"

namespace {

// The library's entry points, looked up by name.
struct Binding {
  // Set only once binding has succeeded, so it is the test for a bound library. Any other pointer
  // may still be null, when the library lacks that name.
  const SoundLibModule* module = nullptr;
  SndLibCapsFn caps = nullptr;
  SndLibStartFn start = nullptr;
  SndLibNoArgFn stop = nullptr;
  SndLibNoArgFn mixlatency = nullptr;
  SndLibFxInitFn fxinit = nullptr;
  SndLibRecordStartFn recordstart = nullptr;
  SndLibOneArgFn recordpacket = nullptr;
  SndLibNoArgFn recordstop = nullptr;
  SndLibServeFn serve = nullptr;
  SndLibCreate3dFn create3dbuf = nullptr;
  SndLibOneArgFn removebuf = nullptr;
  SndLibPlay3dFn play3d = nullptr;
  SndLibVoice3Fn pos3d = nullptr;
  SndLibVoice2Fn vol = nullptr;
  SndLibVoice2Fn fxlevel = nullptr;
  SndLibVoice2Fn rate = nullptr;
  SndLibOneArgFn stopbuf = nullptr;
};

// State shared by the window thread, the serve thread and the library's callbacks. The mode
// travels to the window thread in requested, since the message says only start or stop; result and
// done bring the answer back.
struct Output {
  Binding lib;
  std::int32_t modeinuse = 0;
  std::uint32_t rate = 0;
  std::int32_t requested = 0;
  std::atomic<std::int32_t> result{0};
  std::atomic<bool> done{false};
  bool servehook = false;
  bool activationhook = false;
  bool paused = false;
  std::uint32_t ticks = 0;   // ticks run since the last start
  std::uint64_t frames = 0;  // frames mixed since the last start
  std::int32_t fxresult = 0;
  EffectUnit units[SND_EFFECTUNITS] = {};
  VoiceOutput voices[SND_VOICES] = {};
};

// Allocated on first use and never deleted, so a thread still running at process exit cannot meet
// a destroyed record.
Output& O() {
  static Output* o = new Output;
  return *o;
}

const SoundLibModule* builtinloader(const char* name) {
  static const SoundLibModule module{SNDLIB_exports()};
  return name && strcasecmp(name, "kwcsnd.dll") == 0 ? &module : nullptr;
}

SoundLibLoader g_loader = builtinloader;

// The library's debug print: the game prints nothing.
void debugprint(const char*, ...) {}

// Nothing checks the signature, so F must match the real entry. An absent name gives null, which
// callers test before they call.
template <typename F>
F lookup(const SoundLibModule* m, const char* name) {
  for (const SoundLibExport& e : m->exports)
    if (std::strcmp(e.name, name) == 0) return reinterpret_cast<F>(e.entry);
  return nullptr;
}

// Starting and stopping the library happen only here, on the window thread.
int windowstart() {
  Output& o = O();
  Binding& b = o.lib;
  SHELL_step("SND_windowstartstop start");
  // No abilities is a failure, also when the library answers 0.
  const std::int32_t caps = b.caps ? b.caps(nullptr) : -1;
  if (caps <= 0) return caps < 0 ? caps : -1;
  const std::int32_t m = o.requested;
  std::uint32_t hz = 0;
  // The first match wins, so a mode with both the 22050 and 44100 bits runs at 22050. A mode
  // without a known rate bit fails before the rate, mode and counters are touched.
  if (m & SNDLIB_22050)
    hz = 22050;
  else if (m & SNDLIB_16000)
    hz = 16000;
  else if (m & SNDLIB_32000)
    hz = 32000;
  else if (m & SNDLIB_44100)
    hz = 44100;
  else if (m & SNDLIB_11025)
    hz = 11025;
  else
    return -8;
  o.rate = hz;
  o.modeinuse = m;
  o.ticks = 0;
  o.frames = 0;
  std::int32_t r = -1;
  {
    // The mixer and, for the listed effect types, the reverb must be ready before the library
    // starts, because it can ask for frames as soon as it runs.
    SndLockGuard lock;
    SND_mixerinit(m, SND_voiceended);
    switch (o.units[0].type) {
      case 10: case 20: case 30: case 40: case 50: case 100: case 110: case 120:
        SND_reverbinit(static_cast<std::int32_t>(hz));
        break;
      default:
        break;
    }
    if (b.start) r = b.start(m, nullptr);
  }
  if (r < 0) return r;
  if (!o.servehook) {
    o.servehook = true;
    TICK_setthreadcallback(SND_serve);
  }
  if (!o.activationhook) {
    o.activationhook = true;
    appfocushook = SND_onactivate;
  }
  return 0;
}

void removehooks() {
  Output& o = O();
  if (o.servehook) {
    o.servehook = false;
    TICK_setthreadcallback(nullptr);
  }
  if (o.activationhook) {
    o.activationhook = false;
    // The exchange clears the hook only while it is still ours, so one installed since by other
    // code stays. A failed exchange overwrites ours, hence the local copy.
    FocusHook ours = SND_onactivate;
    appfocushook.compare_exchange_strong(ours, nullptr);
  }
}

int windowstop() {
  Output& o = O();
  SHELL_step("SND_windowstartstop stop");
  // The serve hook first: the second tick thread may be inside a serve,
  // which it finishes before it ends.
  removehooks();
  {
    // Taken only after the hooks are gone: SND_serve needs the same lock, so waiting for a serve
    // to finish with it held could deadlock.
    SndLockGuard lock;
    if (o.lib.stop) o.lib.stop();
  }
  SHELL_logline("SND_windowstartstop - " + std::to_string(o.ticks) + " TICKS, " + std::to_string(o.frames) +
                " FRAMES AT " + std::to_string(o.rate) + " HZ");
  return 0;
}

// A factor of 4096 means the sample's own rate: 6144 at 11025 Hz is 1.5 x 11025 = 16537.5, rounded
// to 16538.
int roundrate(int ratefactor, int samplerate) {
  return static_cast<int>(std::lround(ratefactor / 4096.0 * samplerate));
}

// Source frames to advance per output frame, in 16.16 fixed point: factor 4096 on a 22050 Hz
// sample with 44100 Hz output gives 0.5 x 65536 = 32768. Before a start has set the rate, the step
// is 0 instead of a division by zero.
std::int32_t mixstep(int ratefactor, int samplerate) {
  const std::uint32_t out = O().rate;
  if (out == 0) return 0;
  return static_cast<std::int32_t>(std::lround(ratefactor / 4096.0 * samplerate / out * 65536.0));
}

VoiceOutput* voiceof(int v) { return v >= 0 && v < SND_VOICES ? &O().voices[v] : nullptr; }

// Maps pan to an angle with 65536 to the turn: 64 gives 0, 127 gives 0x3F00, and 0 gives -16384,
// masked to 0xC000. Pan 0 to 127 thus stays in the front half.
int panangle(int pan) { return ((pan - 64) * 256) & 0xFFFF; }

// The record keeps the levels too, because the next surround change reads their signs. They must
// lie within -127..127 to survive the 8-bit store.
void setlevels(int v, VoiceOutput& o, PanLevels l) {
  o.left = static_cast<std::int8_t>(l.left);
  o.right = static_cast<std::int8_t>(l.right);
  SND_mixvoicelevels(v, l.left, l.right);
}

PanLevels surroundof(const VoiceOutput& o, int angle, int volume) {
  return SND_panlevelssurround(angle & 0xFFFF, volume, o.left, o.right);
}

}  // namespace

// ---- binding ----

SoundLibLoader SND_setlibraryloader(SoundLibLoader loader) {
  const SoundLibLoader old = g_loader;
  g_loader = loader ? loader : builtinloader;
  return old;
}

// Returns 0 at once when already bound. The module is recorded only after the version check and
// the callback hand-over, so a failed attempt leaves the library unbound and the next call tries
// again.
int SND_bindlibrary() {
  Output& o = O();
  if (o.lib.module) return 0;
  const SoundLibModule* m = g_loader("kwcsnd.dll");
  if (!m) return -1;
  const auto version = lookup<SndLibVersionFn>(m, "_iSNDdllversion@0");
  if (!version) return -1;
  if (version() != SNDLIB_VERSION) return -11;
  const auto setfunctions = lookup<SndLibSetFunctionsFn>(m, "_iSNDdirectsetfunctions@32");
  if (!setfunctions) return -1;
  setfunctions(SND_feedcallback, SND_voiceended, nullptr, nullptr, SND_tickcallback,
               debugprint, SND_directioncallback, SND_decodecallback);
  Binding& b = o.lib;
  b.module = m;
  b.caps = lookup<SndLibCapsFn>(m, "_iSNDdirectcaps@4");
  b.start = lookup<SndLibStartFn>(m, "_iSNDdirectstart@8");
  b.stop = lookup<SndLibNoArgFn>(m, "_iSNDdirectstop@0");
  b.mixlatency = lookup<SndLibNoArgFn>(m, "_iSNDdirectmixlatency@0");
  b.fxinit = lookup<SndLibFxInitFn>(m, "_iSNDdirectfxinit@12");
  b.recordstart = lookup<SndLibRecordStartFn>(m, "_iSNDdirectrecordstart@16");
  b.recordpacket = lookup<SndLibOneArgFn>(m, "_iSNDdirectrecordpacket@4");
  b.recordstop = lookup<SndLibNoArgFn>(m, "_iSNDdirectrecordstop@0");
  b.serve = lookup<SndLibServeFn>(m, "_iSNDdirectserve@0");
  b.create3dbuf = lookup<SndLibCreate3dFn>(m, "_iSNDdirectcreate3dbuf@28");
  b.removebuf = lookup<SndLibOneArgFn>(m, "_iSNDdirectremovebuf@4");
  b.play3d = lookup<SndLibPlay3dFn>(m, "_iSNDdirectplay3d@32");
  b.pos3d = lookup<SndLibVoice3Fn>(m, "_iSNDdirectpos3d@12");
  b.vol = lookup<SndLibVoice2Fn>(m, "_iSNDdirectvol@8");
  b.fxlevel = lookup<SndLibVoice2Fn>(m, "_iSNDdirectfxlevel@8");
  b.rate = lookup<SndLibVoice2Fn>(m, "_iSNDdirectrate@8");
  b.stopbuf = lookup<SndLibOneArgFn>(m, "_iSNDdirectstopbuf@4");
  return 0;
}

void SND_freelibrary() { O().lib = Binding{}; }

bool SND_librarybound() { return O().lib.module != nullptr; }

std::int32_t SND_getcaps(std::int32_t) {
  const int r = SND_bindlibrary();
  if (r < 0) return r;
  const Binding& b = O().lib;
  std::int32_t caps = b.caps ? b.caps(nullptr) : -1;
  if (caps > 0) caps += 0x10000;
  return caps;
}

// Keeps the abilities that the library and the request share (-1 asks for whatever the library
// offers), then picks one sample form and one rate. The forms sit in the low byte and the rates in
// the next; if either byte has no shared bit, the result is 0.
std::int32_t SND_negotiatemode(std::int32_t requested, std::int32_t capsargument) {
  const std::int32_t caps = SND_getcaps(capsargument);
  const std::int32_t want = requested == -1 ? caps : requested;
  const std::int32_t common = caps & want;
  if ((common & 0xFF) == 0 || (common & 0xFF00) == 0) return 0;
  std::int32_t mode = 0;
  if (common & SNDLIB_STEREO16)
    mode = SNDLIB_STEREO16;
  else if (common & SNDLIB_STEREO8)
    mode = SNDLIB_STEREO8;
  else if (common & SNDLIB_MONO16)
    mode = SNDLIB_MONO16;
  else
    mode = SNDLIB_MONO8;
  // A fixed preference, not highest first: with 22050 and 44100 both shared, the mode gets 22050.
  if (common & SNDLIB_22050)
    mode |= SNDLIB_22050;
  else if (common & SNDLIB_32000)
    mode |= SNDLIB_32000;
  else if (common & SNDLIB_16000)
    mode |= SNDLIB_16000;
  else if (common & SNDLIB_44100)
    mode |= SNDLIB_44100;
  else if (common & SNDLIB_11025)
    mode |= SNDLIB_11025;
  else
    mode |= 0x100;
  if (requested != -1 && (common & SNDLIB_3D)) mode |= SNDLIB_3D;
  return mode;
}

// The request and the cleared done flag must be in place before the send, because the window
// procedure acts on them before the send returns. A start that fails after binding leaves the
// library bound.
int SND_startlibrary(std::int32_t mode) {
  Output& o = O();
  o.requested = mode;
  o.fxresult = 0;
  const int r = SND_bindlibrary();
  if (r < 0) return r;
  o.done = false;
  plat::window_send(WINMSG_SOUND, 0, 0);
  if (!o.done.load()) return -14;  // the window thread never took it
  return o.result.load();
}

int SND_stoplibrary() {
  Output& o = O();
  o.done = false;
  plat::window_send(WINMSG_SOUND, 0, 1);
  if (!o.done.load()) {
    removehooks();
    SndLockGuard lock;
    if (o.lib.stop) o.lib.stop();
    o.result = 0;
  }
  // Comes last, since both ways of stopping call the library through this binding.
  SND_freelibrary();
  return o.result.load();
}

int SND_windowstartstop(unsigned, std::uintptr_t, std::intptr_t lparam) {
  Output& o = O();
  const int r = lparam == 1 ? windowstop() : windowstart();
  // Stored before done, so a thread that sees done set also sees this result.
  o.result = r;
  o.done = true;
  return r;
}

void SND_serve() {
  SndLockGuard lock;
  if (const SndLibServeFn serve = O().lib.serve) serve();
}

// Calls the library directly with the mode of the last start, so the mixer is not set up again and
// the tick and frame counts run on.
void SND_onactivate(int active) {
  Output& o = O();
  SndLockGuard lock;
  if (active) {
    if (o.lib.start) o.lib.start(o.modeinuse, nullptr);
  } else {
    if (o.lib.stop) o.lib.stop();
  }
}

void SND_focus(int active) { SND_onactivate(active); }

int SND_pauseoutput() {
  if (!SND_isstarted()) return -14;
  Output& o = O();
  SndLockGuard lock;
  if (o.lib.stop) o.lib.stop();
  o.paused = true;
  return 0;
}

int SND_resumeoutput() {
  if (!SND_isstarted()) return -14;
  Output& o = O();
  SndLockGuard lock;
  if (o.lib.start) o.lib.start(o.modeinuse, nullptr);
  o.paused = false;
  return 0;
}

int SND_ispaused() {
  if (!SND_isstarted()) return -14;
  return O().paused ? 1 : 0;
}

std::int32_t SND_outputmode() { return O().modeinuse; }
std::uint32_t SND_outputrate() { return O().rate; }

std::int32_t SND_libcreate3dbuf(int channels, int codec, int rate, int length, int loopstart, int loopend,
                                const void* data) {
  const Binding& b = O().lib;
  return b.create3dbuf ? b.create3dbuf(channels, codec, rate, length, loopstart, loopend, data) : 0;
}

std::int32_t SND_libremovebuf(std::int32_t handle) {
  const Binding& b = O().lib;
  return b.removebuf ? b.removebuf(handle) : -1;
}

// ---- callbacks ----

void SND_feedcallback(void* destination, std::int32_t frames) {
  O().frames += static_cast<std::uint64_t>(std::max(frames, 0));
  SND_mixfeed(destination, frames);
}

void SND_tickcallback() {
  O().ticks++;
  SND_runtick();
}

// Builds a direction at 65536 scale from angles with 65536 to the turn. The sine and cosine take
// 4096 steps to the turn, hence the shifts. Azimuth 0x4000 with elevation 0 gives (65536, 0, 0);
// elevation 0x4000 gives el = -1024 and puts 65536 in vector[1].
void SND_directioncallback(std::int32_t azimuth, std::int32_t elevation, float vector[3]) {
  const std::int32_t az = (azimuth & 0xFFFF) >> 4;
  const std::int32_t el = -4 * ((elevation & 0xFFFF) >> 6);
  const std::int64_t cel = FIXED_cos(el);
  vector[0] = static_cast<float>(FIXED_sin(az) * cel >> 16);
  vector[1] = static_cast<float>(-FIXED_sin(el));
  vector[2] = static_cast<float>(FIXED_cos(az) * cel >> 16);
}

std::int32_t SND_decodecallback(const void* data, std::int32_t codec, std::int32_t channels, std::int32_t loopstart,
                                std::int32_t loopend, std::int32_t length, void* destination, std::int32_t nooutput,
                                std::int32_t) {
  if (nooutput || !data || !destination) return 0;
  // The loop end is inclusive: a loop from 100 to 299 decodes frames 0 to 299 and writes 200.
  // Decoding still begins at frame 0, because the decoder states below start there.
  const bool looped = loopend >= 1;
  const std::int32_t first = looped ? std::max(loopstart, 0) : 0;
  const std::int32_t last = looped ? loopend : length - 1;
  if (last < first) return 0;
  // The whole sample as float pairs (mono widened), as far as the frames
  // converted reach.
  const std::int32_t frames = last + 1;
  const int stereo = channels == 2 ? 1 : 0;
  const auto* in = static_cast<const std::uint8_t*>(data);
  // Zero-filled, so a codec without a branch below comes out silent.
  std::vector<float> decoded(static_cast<std::size_t>(frames + ADPCM_BLOCKFRAMES) << stereo, 0.0f);
  if (codec == 0)
    ACODEC_pcm16tofloat(frames << stereo, in, decoded.data());
  else if (codec == 2)
    ACODEC_pcm8tofloat(frames << stereo, in, decoded.data());
  if (codec == 3 && stereo) {
    AdpcmStereoStateF st{frames, 0, 0, 0, 0, in, decoded.data()};
    ACODEC_adpcmstereof(&st);
  } else if (codec == 3) {
    AdpcmMonoStateF st{frames, 0, 0, in, decoded.data()};
    ACODEC_adpcmmonof(&st);
  }
  std::vector<float> pairs(static_cast<std::size_t>(frames) * 2);
  // For mono both halves get the same value, so the (L + R) x 0.5 of the converter gives back the
  // original level; real stereo is mixed down there.
  for (std::int32_t f = 0; f < frames; f++) {
    pairs[2 * f] = decoded[static_cast<std::size_t>(f) << stereo];
    pairs[2 * f + 1] = decoded[(static_cast<std::size_t>(f) << stereo) + stereo];
  }
  ACODEC_out16monof(last - first + 1, pairs.data() + 2 * first, destination);
  return 0;
}

// ---- effect units ----

const EffectUnit& SND_effectunit(int unit) {
  static const EffectUnit none{};
  return unit >= 0 && unit < SND_EFFECTUNITS ? O().units[unit] : none;
}

std::int32_t SND_reverbresult() { return O().fxresult; }

int SND_setreverb(int unit, int level, int type, int param1, int param2) {
  const SoundTapCall tap("SND_setreverb", {unit, level, type, param1, param2});
  if (unit < 0 || unit >= SND_EFFECTUNITS) return -8;
  Output& o = O();
  EffectUnit& u = o.units[unit];
  u.type = static_cast<std::uint32_t>(type);
  u.param1 = param1;
  u.param2 = param2;
  // Before a start only the settings are kept; windowstart later reads the type of unit 0 to
  // decide whether to set up the reverb.
  if (SND_isstarted()) {
    SndLockGuard lock;
    o.fxresult = o.lib.fxinit ? o.lib.fxinit(type, param1, param2) : -1;
    if (type != 0) {
      SND_reverbinit(static_cast<std::int32_t>(o.rate));
      SND_mixroutesend();
    }
  }
  // Stored before the voices are walked, so that each playing voice's own send request is applied
  // again under the new level. A unit that is off counts as level 0.
  u.level = type != 0 ? level : 0;
  SndLockGuard lock;
  for (int n = 0; n < SND_VOICES; n++) {
    const SoundVoice* v = SND_voice(n);
    if (v->state == VOICE_PLAYING && v->id >= 0) SND_setvoicefxsend(v->id, unit, v->requestsend);
  }
  return 0;
}

// ---- pan laws ----

PanLevels SND_panlinear(int pan, int volume) {
  // The nearer side keeps full volume while the other falls off linearly. At volume 100, pan 32
  // gives {100, 50}, pan 96 gives {31 x 100 >> 6, 100} = {48, 100}, and pan 127 silences the left.
  if (pan == 64) return {volume, volume};
  if (pan < 64) return {volume, pan * volume >> 6};
  return {(127 - pan) * volume >> 6, volume};
}

// Unlike the linear law, this one also raises the nearer side, up to 127. With s = 32768 and
// volume 100, the left is 50 and the right 150, cut to 127.
PanLevels SND_panlevels(int azimuth, int volume) {
  const std::int64_t s = FIXED_sin((azimuth & 0xFFFF) >> 4);
  const int left = static_cast<int>(std::min<std::int64_t>(127, (65536 - s) * volume >> 16));
  const int right = static_cast<int>(std::min<std::int64_t>(127, (65536 + s) * volume >> 16));
  return {left, right};
}

// Gives both sides the same phase in front and opposite phases behind. It starts from the signs of
// the previous levels and flips at most one side, so a moving voice never has both sides inverted
// at once.
PanLevels SND_panlevelssurround(int azimuth, int volume, int pl, int pr) {
  PanLevels l = SND_panlevels(azimuth, volume);
  // 1 or 2 means the previous levels had equal signs, 3 or 4 that they differed. 2 and 3 stand for
  // a right side that was the louder, with ties falling either way.
  int e = 0;
  if (pl < 0 && pr < 0)
    e = pl < pr ? 1 : 2;
  else if (pl < 0 || pr < 0)
    e = std::abs(pr) < std::abs(pl) ? 4 : 3;
  else
    e = pl < pr ? 2 : 1;
  const int az = azimuth & 0xFFFF;
  const bool front = az < 0x4000 || az > 0xBFFF;
  // The side to flip: 0 none, 1 left, 2 right. Previous levels {50, 100} moving straight behind at
  // volume 100 give equal new levels, so the right flips and the result is {100, -100}. Back in
  // front, the right is first made negative again, then flipped, for {100, 100}.
  int f = 0;
  if (front)
    f = e <= 2 ? 0 : (l.left < l.right && e == 3 ? 1 : 2);
  else
    f = e > 2 ? 0 : (l.left < l.right && e == 2 ? 1 : 2);
  if (pl < 0) l.left = -l.left;
  if (pr < 0) l.right = -l.right;
  if (f == 1) l.left = -l.left;
  if (f == 2) l.right = -l.right;
  return l;
}

// ---- voice output ----

const VoiceOutput& SND_voiceoutput(int voice) {
  static const VoiceOutput none{};
  const VoiceOutput* o = voiceof(voice);
  return o ? *o : none;
}

// Fills the voice's record, tries a library voice if the sample asks for one, and otherwise starts
// a mixer voice. The only failure reported is -8 for a voice number out of range.
int SND_startvoiceoutput(const SndSample* sample, const std::uint8_t* data, int sourcekind, int v, int pan,
                         int volume, int ratefactor, int send, int azimuth, int elevation, int unpositioned) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  VoiceOutput& o = *op;
  o.unpositioned = static_cast<std::uint8_t>(unpositioned);
  o.azimuth = static_cast<std::int16_t>(azimuth);
  o.pan = static_cast<std::uint8_t>(pan);
  o.volume = static_cast<std::uint8_t>(volume);
  SndSample h = sample ? *sample : SndSample{};
  if (sourcekind == 2) {
    h.length = 0;
    h.loopstart = -1;
    h.loopend = -1;
  }
  const bool looped = h.loopend >= 1;
  o.rate = static_cast<std::uint16_t>(h.rate);
  o.bits = h.bits;
  o.channels = h.channels;
  o.compression = h.compression;
  o.length = h.length;
  o.kind = h.kind;
  const int angle = unpositioned ? panangle(pan) : (azimuth & 0xFFFF);
  PanLevels levels{};
  // Must run before the new levels are stored, as it reads the slot's previous left and right,
  // even those of an earlier sound.
  if (o.kind == VOUT_SURROUND) levels = surroundof(o, angle, volume);
  if (o.kind == VOUT_HARDWARE) {
    const Binding& b = O().lib;
    const int r = b.play3d ? b.play3d(h.handle, v, looped ? 1 : 0, roundrate(ratefactor, h.rate), volume, send, angle,
                                      unpositioned ? 0 : elevation)
                           : -1;
    // A library voice needs no mixer voice, so success ends here. A refusal changes the kind to
    // software, so later setters address the mixer.
    if (r >= 0) return 0;
    o.kind = VOUT_SOFTWARE;
  }
  if (o.kind != VOUT_SURROUND) levels = unpositioned ? SND_panlinear(pan, volume) : SND_panlevels(azimuth, volume);
  o.left = static_cast<std::int8_t>(levels.left);
  o.right = static_cast<std::int8_t>(levels.right);
  int format = 0;
  if (h.bits == 16)
    format = h.channels == 2 ? 8 : 4;
  else
    format = h.channels == 2 ? 2 : 1;
  // Predictive-codec data goes with its byte count (the bank's bound).
  const SndCodedPiece coded{data, static_cast<std::int32_t>(std::min<std::uint32_t>(h.databytes, 0x7FFFFFFF))};
  // The address of coded is good only until this function returns. Without data, as for a stream
  // voice, the mixer gets null.
  const void* source = h.compression == 9 && data ? static_cast<const void*>(&coded) : data;
  SND_mixvoicestart(v, format, h.compression, sourcekind, source, h.length, h.loopstart, h.loopend, levels.left,
                    levels.right, mixstep(ratefactor, h.rate), std::clamp(h.quality, 0, 100), send);
  return 0;
}

int SND_setvoicepan(int v, int pan) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  VoiceOutput& o = *op;
  o.unpositioned = 1;
  o.pan = static_cast<std::uint8_t>(pan);
  switch (o.kind) {
    case VOUT_SOFTWARE:
    case VOUT_NOHARDWARE: setlevels(v, o, SND_panlinear(pan, o.volume)); return 0;
    case VOUT_SURROUND: setlevels(v, o, surroundof(o, panangle(pan), o.volume)); return 0;
    case VOUT_HARDWARE: return O().lib.pos3d ? O().lib.pos3d(v, panangle(pan), 0) : -1;
    default: return -7;
  }
}

int SND_setvoicedirection(int v, int azimuth, int elevation) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  VoiceOutput& o = *op;
  o.azimuth = static_cast<std::int16_t>(azimuth);
  o.unpositioned = 0;
  switch (o.kind) {
    case VOUT_SOFTWARE:
    case VOUT_NOHARDWARE: setlevels(v, o, SND_panlevels(azimuth, o.volume)); return 0;
    case VOUT_SURROUND: setlevels(v, o, surroundof(o, azimuth, o.volume)); return 0;
    case VOUT_HARDWARE: return O().lib.pos3d ? O().lib.pos3d(v, azimuth, elevation) : -1;
    default: return -7;
  }
}

int SND_setvoicevolume(int v, int volume) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  VoiceOutput& o = *op;
  o.volume = static_cast<std::uint8_t>(volume);
  // The azimuth is stored as signed 16 bits, so 0xC000 reads back as -16384 until the mask
  // restores it.
  const int angle = o.unpositioned ? panangle(o.pan) : (o.azimuth & 0xFFFF);
  switch (o.kind) {
    case VOUT_SOFTWARE:
    case VOUT_NOHARDWARE:
      setlevels(v, o, o.unpositioned ? SND_panlinear(o.pan, volume) : SND_panlevels(o.azimuth & 0xFFFF, volume));
      return 0;
    case VOUT_SURROUND: setlevels(v, o, surroundof(o, angle, volume)); return 0;
    case VOUT_HARDWARE: return O().lib.vol ? O().lib.vol(v, volume) : -1;
    default: return -7;
  }
}

int SND_setvoicerate(int v, int ratefactor) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  VoiceOutput& o = *op;
  // The library takes a rate in Hz, the mixer a 16.16 step. Both start from the sample's own rate,
  // so repeated changes do not build up.
  if (o.kind == VOUT_HARDWARE) return O().lib.rate ? O().lib.rate(v, roundrate(ratefactor, o.rate)) : -1;
  if (o.kind > VOUT_HARDWARE) return -7;
  SND_mixvoicerate(v, mixstep(ratefactor, o.rate));
  return 0;
}

// The unit number is ignored: a voice has one send level here.
int SND_setfxsend(int v, int, int level) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  if (op->kind == VOUT_HARDWARE) return O().lib.fxlevel ? O().lib.fxlevel(v, level) : -1;
  if (op->kind > VOUT_HARDWARE) return -7;
  SND_mixvoicefxsend(v, level);
  return 0;
}

int SND_stopvoiceoutput(int v) {
  VoiceOutput* op = voiceof(v);
  if (!op) return -8;
  if (op->kind == VOUT_HARDWARE) {
    // The voice is reported as ended only when the library answers 0; the caller gets 0 either
    // way.
    if (O().lib.stopbuf && O().lib.stopbuf(v) == 0) SND_voiceended(v);
    return 0;
  }
  if (op->kind > VOUT_HARDWARE) return -7;
  SND_mixvoicestop(v);
  return 0;
}

// The window procedure hands the sound output's start and stop requests on
// through the game shell's table, filled when this module starts.
namespace {
// Exists only so that its initialiser runs and fills the table during static initialisation.
[[maybe_unused]] const bool sndoutput_shellfilled = [] {
  shellsound.windowstartstop = SND_windowstartstop;
  return true;
}();
}  // namespace
