/*
 * Plays bank entries on a fixed array of 16 voice records. SND_playunlocked walks the entry's
 * layers; each layer that fits the request gets its voices from SND_allocvoices, has its record
 * filled by startlayer and is started on the voice output. From then on SND_tick moves vibrato,
 * tremolo, fade and envelope on and sends the results, until the output reports the end through
 * SND_voiceended, which frees the record or lets it wait for its group. All of this shares the one
 * Engine object and is serialized by the re-entrant sound lock, so hooks and output routines may
 * call back in on the same thread. SND_init has to succeed before sounds can be played.
 */
#include "audio/sndengine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/sndbank.h"
#include "audio/sndoutput.h"
#include "core/random.h"
#include "core/safediv.h"
#include "platform/sync.h"

namespace {

constexpr int kTickHooks = 6;
constexpr int kPriorityKept = 102;  // voices at this priority or above are never taken over
// Stands in for the endless length of a segment with negative ticks: it still counts down, but
// from 2147483647.
constexpr std::int32_t kHold = std::numeric_limits<std::int32_t>::max();

struct Engine {
  bool started = false;
  std::uint8_t master = 127;
  // 0 stands for all SND_VOICES; SND_init fills it in and SND_allocvoices treats it the same way.
  std::uint8_t voicecount = 0;
  std::int32_t nesting = 0;
  std::int32_t ticks = 0;
  SndTickHook tickroutine = SND_tick;  // unless replaced
  SndTickHook hooks[kTickHooks] = {};
  void (*shutdownhooks[SNDHOOK_COUNT])() = {};
  // Grows by 32 per allocation, which leaves the low five bits of an id free for the voice number.
  std::int32_t serial = 0;
  std::uint8_t lastgroup = 0;
  SoundVoice voices[SND_VOICES];
};

// Created at first use and not deleted, so it stays valid for calls made while other static
// objects are built or destroyed.
Engine& E() {
  static Engine* e = new Engine;
  return *e;
}

plat::RecursiveLock& soundlock() {
  static plat::RecursiveLock* l = new plat::RecursiveLock;
  return *l;
}
// Changed while the lock is held; atomic so that SND_lockdepth can read it without taking the
// lock.
std::atomic<int> g_lockdepth{0};

// The order must match the fields of SndVoiceOutputOps. Pan, volume and rate share one signature,
// so swapping them would still compile.
const SndVoiceOutputOps kLibraryOutput = {SND_startvoiceoutput, SND_setvoicepan,  SND_setvoicedirection,
                                          SND_setvoicevolume,   SND_setvoicerate, SND_setfxsend,
                                          SND_stopvoiceoutput};
const SndVoiceOutputOps* g_output = &kLibraryOutput;

const SndVoiceOutputOps& out() { return *g_output; }

// The zero fill also sets state to VOICE_FREE and time to 0, so a caller that frees a voice sets
// time afterwards. Links need their own fill because 0 is a real voice number.
void clearvoice(SoundVoice& v) {
  std::memset(&v, 0, sizeof v);
  v.id = -1;
  std::memset(v.linked, SND_NOLINK, sizeof v.linked);
}

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Works by pointer difference, so v must be a record of the engine's array and not a copy.
int index(const SoundVoice& v) { return static_cast<int>(&v - E().voices); }

// A segment of the voice's envelope: {ticks, level}.
void segmentof(const SoundVoice& v, int n, std::int32_t* ticks, std::int32_t* level) {
  if (!v.envelope) {  // built in: one segment held for ever at 127
    *ticks = -1;
    *level = 127;
    return;
  }
  // A segment takes 8 bytes. They are read one by one, so the table needs no alignment inside the
  // bank.
  const std::uint8_t* p = v.envelope + 8 * n;
  auto le = [](const std::uint8_t* q) {
    return static_cast<std::int32_t>(q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<std::uint32_t>(q[3]) << 24));
  };
  *ticks = le(p);
  *level = le(p + 4);
}

// Sets the step that leads from the present envlevel to the segment's level, both in 16.16. From 0
// to level 64 in 32 ticks the step is 4194304 / 32 = 131072, two levels a tick. Because it starts
// from the level actually reached, a release in mid-segment does not jump.
void loadsegment(SoundVoice& v) {
  std::int32_t ticks = 0, level = 0;
  segmentof(v, v.segment, &ticks, &level);
  const std::int32_t target = clamp32(std::int64_t{level} * 65536);
  // With so large a divisor the step comes out 0 for ordinary levels, so a held segment keeps the
  // level the voice already has.
  if (ticks < 0) ticks = kHold;
  v.segticks = ticks;
  if (ticks == 0) {  // no time to get there: there at once
    v.envlevel = target;
    v.envstep = 0;
  } else {
    v.envstep = clamp32((std::int64_t{target} - v.envlevel) / ticks);
  }
}

void sendvolume(SoundVoice& v) {
  v.outputvolume = static_cast<std::uint8_t>(SND_voicelevel(&v));
  out().volume(index(v), v.outputvolume);
}

void sendrate(SoundVoice& v) {
  // Zero makes SND_updatepitch work the pitch out again; otherwise it would reuse the stored
  // factor and miss a new wheel or vibrato position.
  v.pitchfactor = 0;
  SND_updatepitch(&v);
  out().rate(index(v), v.ratefactor);
}

// Scales the request's distance from the centre 64, then shifts it by the layer's base. Request 96
// with scale 1 and base 32 gives 32 + 96 - 64 = 64; with scale 2 and base 64 it gives 128, kept to
// 127. The clamp comes before the curve because a curve has 128 bytes.
std::uint8_t finalpan(const SoundVoice& v) {
  int pan = v.requestpan;
  if (v.panscale != 1) pan = v.panscale * (pan - 64) + 64;
  pan = std::clamp(v.panbase + pan - 64, 0, 127);
  if (v.pancurve) pan = std::clamp<int>(v.pancurve[pan], 0, 127);
  return static_cast<std::uint8_t>(pan);
}

int fxsendof(const SoundVoice& v, int requestsend) {
  // 16129 is 127 x 127, so with both sends at 127 the effect unit's level passes unchanged.
  return requestsend * v.layersend * SND_effectunit(0).level / 16129;
}

// Frees a voice and the voices reserved with it.
void freevoice(SoundVoice& v) {
  Engine& e = E();
  const int n = index(v);
  for (std::uint8_t& l : v.linked) {
    if (l < SND_VOICES) {
      SoundVoice& s = e.voices[l];
      // A linked slot may since have gone to another sound, so it is cleared only if it is still a
      // reserved voice that names this one as its leader.
      if (s.id == -1 && s.leader == n && s.state != VOICE_FREE) {
        clearvoice(s);
        s.time = e.ticks;
      }
    }
    l = SND_NOLINK;
  }
  clearvoice(v);
  // Set after the clearing, which zeroes it. SND_allocvoices compares these times to find the
  // voice that has been free longest.
  v.time = e.ticks;
}

bool validid(std::int32_t id) {
  // With bit 4 clear, id & 31 lies in 0-15 and is a proper array index.
  if (id < 0 || (id & 16)) return false;
  const SoundVoice& v = E().voices[id & 31];
  // The whole id is compared, so an old id is refused once its voice carries a newer sound.
  return v.state != VOICE_FREE && v.id == id;
}

// Runs `f` on the voice of `id`, or on every voice of its group.
template <typename F>
int forgroup(std::int32_t id, F f) {
  if (!validid(id)) return -8;
  Engine& e = E();
  SoundVoice& first = e.voices[id & 31];
  if (first.group == 0) {
    f(first);
    return 0;
  }
  // Copied first, because f may stop a voice and so clear the record this value came from.
  const std::uint8_t group = first.group;
  for (SoundVoice& v : e.voices)
    if (v.state != VOICE_FREE && v.group == group && v.id >= 0) f(v);
  return 0;
}

// Numbers run from 1 to 255 and back to 1, since 0 means not grouped. The search starts after the
// last number given, and 16 voices can hold at most 16 numbers, so a free one turns up quickly.
std::uint8_t nextgroup() {
  Engine& e = E();
  std::uint8_t g = e.lastgroup;
  for (int tries = 0; tries < 255; tries++) {
    g = static_cast<std::uint8_t>(g == 255 ? 1 : g + 1);
    bool used = false;
    for (const SoundVoice& v : e.voices) used |= v.state != VOICE_FREE && v.group == g;
    if (!used) break;
  }
  e.lastgroup = g;
  return g;
}

// What one play carries from layer to layer.
struct PlayState {
  const PlayRequest* request;
  std::uint8_t group;
  std::int32_t ids[SND_VOICES];
  int count;
  int failure;
  // Keeps the tag 36 draw to one per play, so that the layers using it shift together.
  bool shareddrawn;
  std::int32_t shared;
};

// Returns the id of the layer's first voice, or a negative code with no voice left taken by this
// layer. SND_allocvoices has already cleared the record and marked it playing, so the fields below
// start from zero.
int startlayer(const SndLayer& l, PlayState& ps) {
  Engine& e = E();
  const PlayRequest& rq = *ps.request;
  const int count = l.tag[11];
  if (count < 1 || count > 5) return -9;
  std::int32_t id = -1;
  if (SND_allocvoices(static_cast<std::uint32_t>(l.tag[5]), count, l.tag[6] & 0xFF, &id) < 0) return -9;
  SoundVoice& v = e.voices[id & 31];
  const std::uint8_t* bank = SND_bankbase(rq.bankrow);
  auto at = [bank](std::uint32_t table) { return table == SND_NOTABLE ? nullptr : bank + table; };

  v.entry = static_cast<std::uint16_t>(rq.entry);
  v.bankrow = rq.bankrow;
  v.tag27 = static_cast<std::uint8_t>(l.tag[27]);
  v.tag0 = static_cast<std::uint8_t>(l.tag[0]);
  // The random draws in this order: pitch, pan, volume, tremolo, vibrato.
  std::int64_t cents = l.tag[16] + (std::int64_t{rq.note} - l.tag[7]) * 100;
  // Up to here a semitone counts 100 cents: note 72 against a tag 7 of 60 stands 1200 above tag
  // 16.
  if (l.tag[36] != 0) cents += ps.shared;
  if (l.tag[17] != 0) cents += SYS_randrange(static_cast<std::uint32_t>(l.tag[17]));
  v.basepitch = static_cast<std::int16_t>(cents);
  v.requestpan = rq.pan;
  v.panscale = static_cast<std::uint8_t>(l.tag[37]);
  v.panbase = static_cast<std::uint8_t>(
      std::clamp<std::int64_t>(l.tag[12] + std::int64_t{SYS_randrange(static_cast<std::uint32_t>(l.tag[13]))}, 0, 127));
  v.pancurve = at(l.pancurve);
  v.pan = finalpan(v);
  const std::int64_t layervolume =
      std::clamp<std::int64_t>(l.tag[14] + std::int64_t{SYS_randrange(static_cast<std::uint32_t>(l.tag[15]))}, -128, 127);
  // Layer volume 100 at request volume 64 gives 6400 / 127 = 50.
  v.layervolume = static_cast<std::uint8_t>(layervolume * rq.volume / 127);
  v.fadelevel = rq.level2 << 16;
  v.fadestep = 0;
  v.fadetarget = 0;
  v.envelope = at(l.envelope);
  // The envelope, this start level and the segment number must be in place before loadsegment,
  // which computes its step from them.
  v.envlevel = clamp32(std::int64_t{l.tag[28]} * 65536);
  v.segcount = static_cast<std::uint8_t>(l.tag[9]);
  v.segment = 0;
  v.releasesegment = static_cast<std::uint8_t>(l.tag[8]);
  loadsegment(v);
  v.tremolo = reinterpret_cast<const std::int8_t*>(at(l.tremolo));
  v.tremololength = static_cast<std::uint8_t>(l.tag[30]);
  v.tremoloindex = static_cast<std::uint8_t>(l.tag[31] ? SYS_randrange(v.tremololength) : 0);
  v.vibrato = at(l.vibrato);
  v.vibratolength = static_cast<std::uint8_t>(l.tag[33]);
  v.vibratoindex = static_cast<std::uint8_t>(l.tag[35] ? SYS_randrange(v.vibratolength) : 0);
  v.vibratodepth = static_cast<std::int16_t>(l.tag[34]);
  v.wheel = rq.wheel;
  // Tag 10 counts in hundreds of cents: 2 gives a range of 200 cents.
  v.wheelrange = static_cast<std::int16_t>(std::int64_t{l.tag[10]} * 100);
  v.wheelcurve = at(l.wheelcurve);
  v.volumecurve = at(l.volumecurve);
  v.layersend = static_cast<std::uint8_t>(l.tag[19]);
  v.requestsend = rq.effectsend;
  // Stays 0 until SND_playunlocked knows how many layers started; a lone voice remains ungrouped.
  v.group = 0;
  v.grouplast = 0;
  v.pitchmultiplier = rq.pitchmultiplier;
  v.pitchfactor = 0;
  SND_updatepitch(&v);
  v.outputvolume = static_cast<std::uint8_t>(SND_voicelevel(&v));

  const SndSample* sample = l.sample >= 0 ? SND_banksample(rq.bankrow, rq.entry, l.sample) : nullptr;
  const std::uint8_t* data = sample ? bank + sample->data : nullptr;
  const int r = out().start(sample, data, v.tag0, index(v), v.pan, v.outputvolume, v.ratefactor,
                            fxsendof(v, rq.effectsend), rq.azimuth, rq.elevation, rq.positioned ? 0 : 1);
  // The output did not take the voice, so it is freed here directly instead of through
  // SND_voiceended.
  if (r < 0) {
    freevoice(v);
    return r;
  }
  return id;
}

// Returning true goes on to the next layer, also when this one is skipped for its volume or note
// range; a layer that cannot start ends the walk and leaves its code in failure.
bool onlayer(const SndLayer& l, void* user) {
  PlayState& ps = *static_cast<PlayState*>(user);
  const PlayRequest& rq = *ps.request;
  // Comes before the range test, so a layer that stays silent can still make the draw that later
  // layers use.
  if (l.has36 && !ps.shareddrawn) {
    ps.shared = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(l.tag[36])));
    ps.shareddrawn = true;
  }
  if (rq.volume < l.tag[1] || rq.volume > l.tag[2] || rq.note < l.tag[3] || rq.note > l.tag[4]) return true;
  const int id = startlayer(l, ps);
  if (id < 0) {
    ps.failure = id;
    return false;
  }
  if (ps.count < SND_VOICES) ps.ids[ps.count++] = id;
  return true;
}

// Stops one voice's output (its end comes back through SND_voiceended).
void stopvoice(SoundVoice& v) { out().stop(index(v)); }

}  // namespace

const SndVoiceOutputOps* SND_setvoiceoutput(const SndVoiceOutputOps* ops) {
  const SndVoiceOutputOps* old = g_output;
  g_output = ops ? ops : &kLibraryOutput;
  return old;
}

const SndVoiceOutputOps& SND_voiceoutputops() { return out(); }

// Holds the fraction of 2^((k + 1) / 256) in 256ths; SND_updatepitch adds the whole 256 back.
// Entry 127 is 106, for the square root of 2. The cap matters for the last entry, where 256 would
// become 0 in a byte.
int SND_pitchtable(int k) {
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; i++)
      t[i] = static_cast<std::uint8_t>(std::min(255.0, std::floor(256.0 * (std::exp2((i + 1) / 256.0) - 1.0))));
    return t;
  }();
  return table[static_cast<std::size_t>(k) & 255];
}

// The depth goes up after entering and down before leaving, so it changes only in the thread that
// holds the lock.
void SND_lock() {
  soundlock().enter();
  g_lockdepth++;
}

void SND_unlock() {
  g_lockdepth--;
  soundlock().leave();
}

int SND_lockdepth() { return g_lockdepth.load(); }

// A call while already started returns 0 and leaves the running mode as it is. The voices are
// reset before the library starts, since its callbacks may use them from then on.
int SND_init(std::int32_t mode, std::int32_t capsargument) {
  Engine& e = E();
  if (e.started) return 0;
  if (e.voicecount == 0) e.voicecount = SND_VOICES;
  if (!e.tickroutine) e.tickroutine = SND_tick;
  {
    SndLockGuard lock;
    e.ticks = 0;
    e.nesting = 0;
    e.master = 127;
    for (SoundVoice& v : e.voices) clearvoice(v);
  }
  const std::int32_t negotiated = SND_negotiatemode(mode, capsargument);
  // The start waits for the window thread: the sound lock is not held.
  const int r = SND_startlibrary(negotiated);
  // The library is stopped again after a failed start, and started stays false, so a later call
  // can try anew.
  if (r < 0) {
    SND_stoplibrary();
    return r;
  }
  e.started = true;
  return 0;
}

// started stays true until the end, because the hooks and SND_stopall would otherwise get -10 from
// the engine's calls. The bank hook runs after SND_stopall, since voices point into bank memory.
int SND_shutdown() {
  Engine& e = E();
  if (!e.started) return -10;
  for (int slot : {SNDHOOK_TRACK, SNDHOOK_STREAMS, SNDHOOK_SONGS})
    if (e.shutdownhooks[slot]) e.shutdownhooks[slot]();
  SND_stopall();
  if (e.shutdownhooks[SNDHOOK_BANKS]) e.shutdownhooks[SNDHOOK_BANKS]();
  SND_stoplibrary();
  SndLockGuard lock;
  e.started = false;
  return 0;
}

bool SND_isstarted() { return E().started; }

// Entry -1 and row 255 name no sound, so the caller must fill both. The other defaults are
// neutral: pan and wheel at 64, and a pitch multiplier of 4096, which is 1.0 in 4.12.
void SND_initrequest(PlayRequest* r) {
  *r = PlayRequest{-1, 255, 60, 127, 64, 127, 64, 127, 0, 4096, 0, 0};
}

int SND_play(const PlayRequest* request) {
  if (!E().started) return -10;
  SndLockGuard lock;
  return SND_playunlocked(request);
}

// Takes no lock and does not test whether the engine is started, so both are up to the caller. The
// result is the id of the last layer started, or -9 when no layer fits the request.
int SND_playunlocked(const PlayRequest* request) {
  const int row = request->bankrow;
  const int check = SND_checkbankrow(row);
  if (check < 0) return check;
  if (request->entry < 0 || request->entry >= SND_bankentrycount(row)) return -8;
  if (SND_checkentry(row, request->entry) < 0) return -8;
  PlayState ps{};
  ps.request = request;
  ps.group = nextgroup();
  ps.failure = 0;
  if (SND_walkpatch(row, request->entry, onlayer, &ps, nullptr) < 0) ps.failure = -8;
  // A play is all or nothing: if one layer fails, those already started are stopped. They are not
  // grouped yet, so each is stopped by its own id.
  if (ps.failure < 0) {
    for (int i = 0; i < ps.count; i++) SND_stop(ps.ids[i]);
    return ps.failure;
  }
  if (ps.count == 0) return -9;
  if (ps.count > 1) {
    for (int i = 0; i < ps.count; i++) {
      SoundVoice& v = E().voices[ps.ids[i] & 31];
      v.group = ps.group;
      // Marks the voice whose id the caller receives. SND_voiceended keeps it waiting while others
      // of the group sound, so that the id stays valid for the whole group.
      v.grouplast = i == ps.count - 1 ? 1 : 0;
    }
  }
  return ps.ids[ps.count - 1];
}

int SND_release(std::int32_t id) {
  if (!E().started) return -14;
  SndLockGuard lock;
  return forgroup(id, [](SoundVoice& v) {
    // A release segment past the envelope's last ends it, as running out
    // of segments does.
    if ((v.releasesegment & 0x80) || (v.segment < v.releasesegment && v.releasesegment >= v.segcount)) {
      // Example: with release segment 3 of 5, a voice in segment 1 jumps to 3 and one already in 3
      // or 4 carries on as it is; with release segment 3 of 3 a voice in segment 1 stops here.
      stopvoice(v);
    } else if (v.segment < v.releasesegment) {
      v.segment = v.releasesegment;
      loadsegment(v);
    }
  });
}

int SND_stop(std::int32_t id) {
  if (!E().started) return -10;
  SndLockGuard lock;
  if (!validid(id)) return -8;
  // Collect first: each stop may free voices of the group.
  int voices[SND_VOICES];
  int n = 0;
  forgroup(id, [&](SoundVoice& v) { voices[n++] = index(v); });
  for (int i = 0; i < n; i++) out().stop(voices[i]);
  return 0;
}

int SND_stopall() {
  Engine& e = E();
  if (!e.started) return -10;
  SndLockGuard lock;
  for (SoundVoice& v : e.voices)
    if (v.state != VOICE_FREE && v.id >= 0) SND_stop(v.id);
  return 0;
}

// An id that was never given out also counts as stopped. A group's waiting last voice does not, so
// the answer stays 0 until the whole group has ended.
int SND_isstopped(std::int32_t id) {
  if (!E().started) return -10;
  SndLockGuard lock;
  return validid(id) ? 0 : 1;
}

int SND_setvolume(std::int32_t id, int volume) {
  if (!E().started) return -10;
  SndLockGuard lock;
  return forgroup(id, [volume](SoundVoice& v) {
    // The request's level2 and running fades use this same field, so setting a volume replaces
    // both and cancels the fade.
    v.fadelevel = (volume & 0xFF) << 16;
    v.fadestep = 0;
    sendvolume(v);
  });
}

int SND_setpan(std::int32_t id, int pan) {
  if (!E().started) return -10;
  SndLockGuard lock;
  return forgroup(id, [pan](SoundVoice& v) {
    v.requestpan = static_cast<std::uint8_t>(pan);
    v.pan = finalpan(v);
    out().pan(index(v), v.pan);
  });
}

int SND_setdirection(std::int32_t id, int azimuth, int elevation) {
  if (!E().started) return -10;
  elevation = std::clamp(elevation, -0x4000, 0x3FFF);
  SndLockGuard lock;
  // The mask wraps the azimuth into one turn: -0x4000 becomes 0xC000, a quarter turn to the left.
  return forgroup(id, [azimuth, elevation](SoundVoice& v) { out().direction(index(v), azimuth & 0xFFFF, elevation); });
}

int SND_setwheel(std::int32_t id, int wheel) {
  if (!E().started) return -10;
  SndLockGuard lock;
  const std::uint8_t w = static_cast<std::uint8_t>(wheel);
  return forgroup(id, [w](SoundVoice& v) {
    // A voice without a wheel range has nothing to change. In a group, voices already at this
    // position are spared a second rate call.
    if (v.wheelrange == 0 || (v.group != 0 && v.wheel == w)) return;
    v.wheel = w;
    sendrate(v);
  });
}

int SND_setvoicefxsend(std::int32_t id, int unit, int level) {
  if (!E().started) return -10;
  SndLockGuard lock;
  return forgroup(id, [unit, level](SoundVoice& v) {
    v.requestsend = static_cast<std::uint8_t>(level);
    out().fxsend(index(v), unit, fxsendof(v, v.requestsend));
  });
}

int SND_setmastervolume(int volume) {
  Engine& e = E();
  if (!e.started) return -14;
  if (volume < 0 || volume > 127) return -8;
  SndLockGuard lock;
  e.master = static_cast<std::uint8_t>(volume);
  // Waiting voices have finished their output and are left out. Voices started later take the new
  // master value through SND_voicelevel.
  for (SoundVoice& v : e.voices)
    if (v.state == VOICE_PLAYING && v.id >= 0) sendvolume(v);
  return 0;
}

int SND_mastervolume() { return E().master; }

// SND_removetickhook keeps the used slots together at the front, so the first empty one is also
// the end of the running order.
int SND_addtickhook(SndTickHook routine) {
  Engine& e = E();
  SndLockGuard lock;
  for (SndTickHook& h : e.hooks)
    if (!h) {
      h = routine;
      return 0;
    }
  return -13;
}

int SND_removetickhook(SndTickHook routine) {
  Engine& e = E();
  SndLockGuard lock;
  for (int i = 0; i < kTickHooks; i++) {
    if (e.hooks[i] != routine) continue;
    // Closes the gap so that the order of the rest is kept. Only the first match goes; a routine
    // added twice still runs once per tick.
    for (int j = i; j + 1 < kTickHooks; j++) e.hooks[j] = e.hooks[j + 1];
    e.hooks[kTickHooks - 1] = nullptr;
    return 0;
  }
  return -8;
}

void SND_settickroutine(SndTickHook routine) { E().tickroutine = routine ? routine : SND_tick; }

void SND_runtick() {
  if (SndTickHook t = E().tickroutine) t();
}

std::int32_t SND_tickcount() { return E().ticks; }

// Hooks run before the voices and with the lock held, so what they start or change is already part
// of this tick's pass.
void SND_tick() {
  Engine& e = E();
  SndLockGuard lock;
  e.nesting++;
  e.ticks++;
  for (SndTickHook h : e.hooks)
    if (h) h();
  for (SoundVoice& v : e.voices) {
    if (v.state != VOICE_PLAYING || v.id < 0) continue;
    bool changed = false;
    if (v.vibrato) {
      if (++v.vibratoindex >= v.vibratolength) v.vibratoindex = 0;
      sendrate(v);
    }
    if (v.tremolo) {
      if (++v.tremoloindex >= v.tremololength) v.tremoloindex = 0;
      changed = true;
    }
    if (v.fadestep != 0) {
      const std::int64_t level = std::int64_t{v.fadelevel} + v.fadestep;
      // The test follows the direction of the step, and the level is then set to the target
      // exactly, so a step that does not divide the distance evenly cannot overshoot.
      const bool reached = v.fadestep > 0 ? level >= v.fadetarget : level <= v.fadetarget;
      v.fadelevel = clamp32(level);
      if (reached) {
        v.fadelevel = v.fadetarget;
        v.fadestep = 0;
      }
      // A fade to 0 leaves the voice playing silently; a target below 0 ends the sound.
      if (v.fadelevel < 0) {
        SND_stop(v.id);
        // The stop may have cleared this record, so nothing more of it is used in this tick.
        continue;
      }
      changed = true;
    }
    if (v.envstep != 0) {
      v.envlevel = clamp32(std::int64_t{v.envlevel} + v.envstep);
      changed = true;
    }
    // The new segment's first step is added on the next tick, since the step above ran before it
    // was loaded, but this tick already counts against its length.
    if (v.segticks == 0) {
      v.segment++;
      if (v.segment >= v.segcount) {
        stopvoice(v);
        continue;
      }
      loadsegment(v);
      changed = true;
    }
    v.segticks--;
    // Sent once after tremolo, fade and envelope have all moved, so the output gets one combined
    // level per tick.
    if (changed) sendvolume(v);
  }
  e.nesting--;
}

// The count below includes the ending voice. With voices A, B and C, C being the group's last: C
// ends first and waits; A ends with three counted and is freed; B ends with two counted and C
// waiting, so both are freed and the returned id expires.
void SND_voiceended(int n) {
  if (n < 0 || n >= SND_VOICES) return;
  Engine& e = E();
  SndLockGuard lock;
  SoundVoice& v = e.voices[n];
  if (v.state == VOICE_FREE) return;
  if (v.group == 0) {
    freevoice(v);
    return;
  }
  int remaining = 0;
  SoundVoice* last = nullptr;
  for (SoundVoice& o : e.voices) {
    if (o.state == VOICE_FREE || o.group != v.group || o.id < 0) continue;
    remaining++;
    if (o.grouplast) last = &o;
  }
  if (remaining > 1 && last && last->state == VOICE_WAITING && last != &v && remaining == 2) {
    freevoice(v);
    freevoice(*last);
  } else if (remaining > 1 && last == &v && v.state == VOICE_PLAYING) {
    v.state = VOICE_WAITING;
  } else {
    freevoice(v);
  }
}

int SND_allocvoices(std::uint32_t mask, int count, int priority, std::int32_t* id) {
  Engine& e = E();
  if (count < 1 || count > 5) return -9;
  // Example: serial 64 and voice 3 make id 67, and 67 & 31 gives 3 again.
  e.serial += 32;
  if (e.serial < 0) e.serial = 0;
  const int voices = std::min<int>(e.voicecount ? e.voicecount : SND_VOICES, SND_VOICES);
  int chosen[5];
  int n = 0;
  auto taken = [&](int i) { return std::find(chosen, chosen + n, i) != chosen + n; };
  // Free voices first, the longest free first.
  while (n < count) {
    int best = -1;
    for (int i = 0; i < voices; i++) {
      const SoundVoice& v = e.voices[i];
      if (!(mask & (1u << i)) || v.state != VOICE_FREE || taken(i)) continue;
      if (best < 0 || v.time < e.voices[best].time) best = i;
    }
    if (best < 0) break;
    chosen[n++] = best;
  }
  // Then voices to take over: the lowest priority, the oldest of those.
  while (n < count) {
    int best = -1;
    for (int i = 0; i < voices; i++) {
      // Waiting and reserved voices can be taken over as well. The new sound's own priority plays
      // no part in this choice; it is stored and counts when a later sound looks for voices.
      const SoundVoice& v = e.voices[i];
      if (!(mask & (1u << i)) || taken(i) || v.priority >= kPriorityKept) continue;
      if (best < 0 || v.priority < e.voices[best].priority ||
          (v.priority == e.voices[best].priority && v.time < e.voices[best].time))
        best = i;
    }
    if (best < 0) break;
    chosen[n++] = best;
  }
  // Nothing has been stopped or cleared up to here, so a refusal leaves the playing sounds alone.
  if (n < count) return -9;
  for (int k = 0; k < n; k++) {
    SoundVoice& v = e.voices[chosen[k]];
    if (v.state != VOICE_FREE) {
      // Stopping goes through the id, so the whole group ends and not just the voice wanted; for a
      // reserved voice the leader is stopped.
      if (v.id >= 0)
        SND_stop(v.id);
      else if (v.leader < SND_VOICES && e.voices[v.leader].id >= 0 && validid(e.voices[v.leader].id))
        SND_stop(e.voices[v.leader].id);
      if (v.state != VOICE_FREE && v.id == -1) {
        // A reserved voice whose owner is gone: nothing else frees it.
        clearvoice(v);
        v.time = e.ticks;
      }
      // A takeover works only if the stop has freed the voice by now, through SND_voiceended. If
      // it has not, the voices claimed earlier in this loop are given back and the call fails.
      if (v.state != VOICE_FREE) {
        for (int j = 0; j < k; j++) {
          clearvoice(e.voices[chosen[j]]);
          e.voices[chosen[j]].time = e.ticks;
        }
        return -9;
      }
    }
    clearvoice(v);
    v.state = VOICE_PLAYING;
    v.time = e.ticks;
    v.priority = static_cast<std::uint8_t>(priority);
  }
  SoundVoice& first = e.voices[chosen[0]];
  first.id = e.serial + chosen[0];
  // The further voices are marked playing but keep id -1, so ticks and group calls pass over them;
  // the leader and link entries let freevoice release them with the first.
  for (int k = 1; k < n; k++) {
    SoundVoice& s = e.voices[chosen[k]];
    s.id = -1;
    s.leader = static_cast<std::uint8_t>(chosen[0]);
    first.linked[k - 1] = static_cast<std::uint8_t>(chosen[k]);
  }
  *id = first.id;
  return 0;
}

// Whole octaves double or halve 4096, and the rest goes through the table. 700 cents give k = 149
// and table value 128, so 4096 x 384 / 256 = 6144, or 1.5.
void SND_updatepitch(SoundVoice* v) {
  if (v->pitchfactor == 0) {
    std::int32_t cents = v->basepitch;
    if (v->wheelrange != 0) {
      int w = std::min<int>(v->wheel, 127);
      if (v->wheelcurve) w = std::min<int>(v->wheelcurve[w], 127);
      // Wheel 0 with a range of 200 gives -200 cents, 64 gives none and 127 gives 196.
      cents += ((w - 64) * v->wheelrange) >> 6;
    }
    if (v->vibrato) cents += ((v->vibrato[v->vibratoindex] - 64) * v->vibratodepth) >> 6;
    std::int64_t factor = 4096;
    while (cents >= 1200) {
      if (factor <= 0xFFFF) factor *= 2;  // beyond that it is kept to 65535 anyway
      cents -= 1200;
    }
    while (cents <= -1200) {
      factor >>= 1;
      cents += 1200;
    }
    // 13981 / 65536 is 256 / 1200, turning cents into 256ths of an octave. A negative k borrows an
    // octave, hence the extra shift: -500 cents give k = -107, entry 149 and 4096 x 384 / 512 =
    // 3072.
    const std::int32_t k = (cents * 13981) >> 16;
    if (k >= 0)
      factor = factor * (SND_pitchtable(k) + 256) >> 8;
    else
      factor = factor * (SND_pitchtable(k + 256) + 256) >> 9;
    // The lower bound of 1 matters because 0 in this field means the pitch has yet to be computed.
    v->pitchfactor = static_cast<std::uint16_t>(std::clamp<std::int64_t>(factor, 1, 0xFFFF));
  }
  v->ratefactor = static_cast<std::uint16_t>(
      std::clamp<std::int64_t>(std::int64_t{v->pitchfactor} * v->pitchmultiplier >> 12, 1, 0xFFFF));
}

int SND_voicelevel(const SoundVoice* v) {
  // 2048383 is 127 cubed: with all four factors at 127 the level is 127, and with one of them at
  // 64 it is 64.
  std::int64_t level = std::int64_t{E().master} * (v->fadelevel >> 16) * v->layervolume * (v->envlevel >> 16) / 2048383;
  // Tremolo values are signed: 127 leaves the level as it is, and a negative one ends at 0 in the
  // clamp, which also keeps the curve index within its 128 bytes.
  if (v->tremolo) level = v->tremolo[v->tremoloindex] * level / 127;
  level = std::clamp<std::int64_t>(level, 0, 127);
  if (v->volumecurve) level = std::min<int>(v->volumecurve[level], 127);
  return static_cast<int>(level);
}

void SND_setshutdownhook(int slot, void (*routine)()) {
  if (slot >= 0 && slot < SNDHOOK_COUNT) E().shutdownhooks[slot] = routine;
}

void SND_stopbankrow(int row) {
  Engine& e = E();
  if (!e.started) return;
  SndLockGuard lock;
  // Reserved voices go with their leader. The state is read anew for each voice, since one stop
  // may already have freed others of its group.
  for (SoundVoice& v : e.voices)
    if (v.state != VOICE_FREE && v.id >= 0 && v.bankrow == row) SND_stop(v.id);
}

SoundVoice* SND_voice(int n) { return n >= 0 && n < SND_VOICES ? &E().voices[n] : nullptr; }

// The pointer outlasts the id: once the voice ends the record may serve another sound, so hold the
// sound lock while using it.
SoundVoice* SND_voiceofid(std::int32_t id) { return validid(id) ? &E().voices[id & 31] : nullptr; }
