/*
 * Plays lists of phrases from a sound bank as one joined stream. playlist checks a list and
 * allocates its buffer, SPEECH_service moves it through loading, voice start and end, and
 * SPEECH_fill decodes the joined data for the mixing. SPEECH_open must come first, since lists are
 * refused without a bank, and SPEECH_service must keep running or an accepted list never loads.
 * The player state lives in g, while g_playing and g_readpos are atomic because the mixing uses
 * them too. One list is handled at a time; a follow-up phrase and a deferred queue hold what comes
 * later.
 */
#include "audio/speech.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <span>

#include "audio/aud.h"
#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndoutput.h"
#include "audio/sndsource.h"
#include "audio/soundtap.h"
#include "audio/speechadpcm.h"
#include "core/netlink.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/shellroutines.h"

CommentarySettings commentarysettings{};
std::uint8_t loadflags = 0;

void SPEECH_setvolume(int volume) { commentarysettings.volume = static_cast<std::uint8_t>(std::clamp(volume, 0, 127)); }
int SPEECH_volume() { return commentarysettings.volume; }

namespace {

constexpr std::int32_t kEnd = -1;
// Bytes an entry needs at least: its 4-byte header and one block.
constexpr std::uint32_t kLeastEntry = 4 + SPEECH_BLOCKBYTES;
constexpr int kLowRate = 11025;
constexpr int kHighRate = 22050;

// A list is ACCEPTED while it waits for the shared load flag, LOADING through all its phrases,
// LOADED until the next service starts the voice, and PLAYING until its data or its voice ends.
enum State { IDLE = 0, ACCEPTED = 1, LOADING = 2, LOADED = 3, PLAYING = 4 };

using List = std::array<std::int32_t, SPEECH_LISTSLOTS>;

struct Deferred {
  List list;
  std::int32_t delay;
};

// While g_playing is up, SPEECH_fill reads buffer and streamend, so they must stay unchanged until
// stopvoice has run.
struct Player {
  int state = IDLE;
  List list{};
  int index = 0;                  // of the phrase being loaded
  std::uint8_t* buffer = nullptr;
  std::size_t size = 0;           // bytes of the buffer
  std::size_t loadat = 0;         // where the entry being loaded lies
  std::uint32_t nextsize = 0;     // its size rounded up to 4
  std::size_t streamend = 0;      // end of the joined stream loaded so far
  std::int32_t voice = -1;
  std::int32_t rate = 0;
  std::int32_t followup = 0;
  List pending{};
  int pendingcount = 0;
  bool deferredopen = false;      // the deferred store exists (the bank is open)
  std::array<Deferred, SPEECH_DEFERRED> deferred{};
  int deferredcount = 0;
  std::uint16_t bank = PACK_NONE;
  bool holdsloadflag = false;
  alignas(4) std::uint8_t out[SPEECH_FILLBYTES] = {};
};

Player g;
// Shared with the fill routine in the mixing.
std::atomic<std::uint16_t> g_playing{0};
std::atomic<std::size_t> g_readpos{0};

// 37 becomes 40; values above 0xFFFFFFFC are held there, since adding 3 would wrap around.
std::uint32_t roundup4(std::uint32_t n) { return n > 0xFFFFFFFCu ? 0xFFFFFFFCu : (n + 3) & ~3u; }

bool soundon() { return SND_isstarted() && AUD_getquality() != 0; }

bool optional(std::int32_t phrase) { return phrase > 291 && phrase < 2091; }

void freebuffer() {
  if (g.buffer) GMEM_free(0, g.buffer);
  g.buffer = nullptr;
  g.size = 0;
  g.streamend = 0;
}

// Clears the flag only if this player set it, so another loader's hold is left alone.
void releaseloadflag() {
  if (g.holdsloadflag) loadflags = static_cast<std::uint8_t>(loadflags & ~backgroundloadflag);
  g.holdsloadflag = false;
}

// Drops the list being loaded (damaged data, a load that failed).
void droplist(const char* why) {
  errorf("SPEECH_service - %s: list dropped\n", why);
  // A queued read writes into the buffer, so the loads are waited for before it is freed.
  if (g.state == LOADING) PACK_waitloads(0);
  freebuffer();
  releaseloadflag();
  g.state = IDLE;
}

// Stops the voice of the list (when it is still ours) under the lock.
void stopvoice() {
  // The flag drops first so that further calls of SPEECH_fill hand out nothing; callers free the
  // buffer only after this routine.
  g_playing.store(0);
  if (g.voice >= 0) {
    SndLockGuard lock;
    if (SND_voiceofid(g.voice)) SND_stop(g.voice);
  }
  g.voice = -1;
  g.rate = 0;
}

// Queues the background load of the list's phrase `index` at `at`.
bool queueload(std::size_t at) {
  const std::int32_t phrase = g.list[static_cast<std::size_t>(g.index)];
  const std::uint32_t bytes = PACK_entrysize(g.bank, static_cast<std::uint32_t>(phrase));
  if (at > g.size || g.size - at < bytes) return false;
  if (!PACK_readentryasync(g.bank, static_cast<std::uint32_t>(phrase), g.buffer + at)) return false;
  g.loadat = at;
  g.nextsize = roundup4(bytes);
  return true;
}

// The phrase just loaded: moves its data over its header and queues the
// next one over its end-marked last block.
void loaded() {
  const auto phrase = static_cast<std::uint32_t>(g.list[static_cast<std::size_t>(g.index)]);
  const bool arrived = (PACK_entrystate(g.bank, phrase) & PACK_LOADED) != 0;
  const std::uint32_t bytes = PACK_entrysize(g.bank, phrase);
  // The pack keeps no pointer into a buffer it did not make.
  PACK_freeentry(g.bank, phrase);
  if (!arrived) return droplist("a phrase did not load");
  const std::uint8_t* entry = g.buffer + g.loadat;
  // The header gives the low 16 bits of the data length; the upper bits come from the entry size.
  // For an entry of 70000 bytes, 69996 is 0x1116C, so a header value of 0x1160 gives 0x11160, or
  // 69984 bytes.
  const std::uint32_t length = ((g.nextsize - 4) & 0xFFFF0000u) | static_cast<std::uint32_t>(entry[2] | (entry[3] << 8));
  // At least one block is needed because the next phrase is loaded one block before the end of
  // this one.
  if (length < SPEECH_BLOCKBYTES || length > bytes - 4) {
    errorf("SPEECH_service - phrase %u holds %u data bytes in an entry of %u\n", phrase, length, bytes);
    return droplist("damaged phrase");
  }
  std::memmove(g.buffer + g.loadat, g.buffer + g.loadat + 4, length);
  g.streamend = g.loadat + length;
  g.index++;
  if (g.list[static_cast<std::size_t>(g.index)] == kEnd) {
    releaseloadflag();
    g.state = LOADED;
    return;
  }
  // Each join starts one block before the current end, so later entries always fit in a buffer
  // sized for the sum of all entries.
  if (!queueload(g.streamend - SPEECH_BLOCKBYTES)) droplist("the next phrase could not be queued");
}

// Sets the voice up as a fed voice of 16-bit mono samples at the list's
// rate and starts it; the playing flag goes up with it.
void startvoice() {
  g_readpos.store(0);
  // The first phrase sets the rate for the whole list: 292 to 2090 play at 22050 Hz, others at
  // 11025.
  g.rate = optional(g.list[0]) ? kHighRate : kLowRate;
  SND_setdatarequest(SPEECH_fill);
  const int volume = std::clamp<int>(commentarysettings.volume, 0, 127);
  SndLockGuard lock;
  std::int32_t id = -1;
  if (!SND_isstarted() || SND_allocvoices(0xFFFF, 1, 99, &id) < 0) {
    freebuffer();
    g.state = IDLE;
    return;
  }
  SoundVoice& v = *SND_voiceofid(id);
  const int n = static_cast<int>(&v - SND_voice(0));
  v.bankrow = 255;
  v.tag0 = 2;  // fed
  v.priority = 100;
  v.requestpan = 64;
  v.panbase = 64;
  v.panscale = 1;
  v.pan = 64;
  v.layervolume = static_cast<std::uint8_t>(volume);
  v.fadelevel = 127 << 16;
  v.envlevel = 127 << 16;
  v.envelope = nullptr;  // the built-in level 127 held for ever
  v.segcount = 1;
  v.segticks = INT32_MAX;
  v.releasesegment = 0x80;
  v.pitchmultiplier = 4096;
  v.pitchfactor = 0;
  SND_updatepitch(&v);
  v.outputvolume = static_cast<std::uint8_t>(SND_voicelevel(&v));
  SndSample sample;
  sample.rate = g.rate;
  // Pan 64 on the linear law gives both sides the volume it is given.
  if (SND_startvoiceoutput(&sample, nullptr, 2, n, 64, volume / 2, v.ratefactor, 0, 0, 0, 1) < 0) {
    SND_voiceended(n);
    freebuffer();
    g.state = IDLE;
    return;
  }
  g.voice = id;
  g.state = PLAYING;
  g_playing.store(1);
}

// Copies up to and including the end mark and reads nothing beyond it; false when no end mark lies
// within SPEECH_LISTSLOTS words.
bool listover(const std::int32_t* list, List* copy) {
  for (int i = 0; i < SPEECH_LISTSLOTS; i++) {
    (*copy)[static_cast<std::size_t>(i)] = list[i];
    if (list[i] == kEnd) return true;
  }
  return false;
}

// Starts a list; `send` false for a list received from the network.
void playlist(const std::int32_t* list, bool send) {
  if (!list || !soundon() || g.state != IDLE || list[0] == kEnd) return;
  // With commentary off, a list that starts with an optional phrase is refused, while others still
  // play.
  if (!commentarysettings.on && CUE_optionalsample(list)) return;
  List copy{};
  if (!listover(list, &copy)) return;
  if (g.bank == PACK_NONE) return;
  const std::uint32_t entries = PACK_entrycount(g.bank);
  std::uint64_t total = 0;
  int n = 0;
  // Every phrase is checked before anything is sent or allocated, so a bad one rejects the whole
  // list.
  for (; copy[static_cast<std::size_t>(n)] != kEnd; n++) {
    const std::int32_t p = copy[static_cast<std::size_t>(n)];
    if (p < 0 || static_cast<std::uint32_t>(p) >= entries) {
      errorf("SPEECH_playlist - phrase %d is not in the bank\n", p);
      return;
    }
    const std::uint32_t bytes = PACK_entrysize(g.bank, static_cast<std::uint32_t>(p));
    if (bytes < kLeastEntry) {
      errorf("SPEECH_playlist - phrase %d holds no data\n", p);
      return;
    }
    total += roundup4(bytes);
  }
  if (total == 0 || total > 0x7FFFFFFF) return;
  if (send && NETL_ishost(1)) {
    // Type byte, then each word in little-endian order with the end mark included: 4n + 5 bytes,
    // or 13 for two phrases.
    std::uint8_t m[1 + 4 * SPEECH_LISTSLOTS];
    m[0] = SPEECH_MESSAGE;
    for (int i = 0; i <= n; i++)
      for (int b = 0; b < 4; b++)
        m[1 + 4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(copy[static_cast<std::size_t>(i)]) >> (8 * b));
    NETL_broadcast(m, static_cast<int>(4 * n + 5), SPEECH_TAKERS);
  }
  void* buffer = GMEM_alloc(0, static_cast<std::size_t>(total));
  if (buffer == GMEM_FAILED || !buffer) return;
  g.list = copy;
  g.buffer = static_cast<std::uint8_t*>(buffer);
  g.size = static_cast<std::size_t>(total);
  g.streamend = 0;
  g.nextsize = roundup4(PACK_entrysize(g.bank, static_cast<std::uint32_t>(copy[0])));
  // Nothing is loaded yet; the next SPEECH_service that finds the load flag free begins.
  g.state = ACCEPTED;
}

void playone(std::int32_t phrase) {
  const std::int32_t list[2] = {phrase, kEnd};
  playlist(list, true);
}

void servicedeferred() {
  if (g.deferredcount <= 0) return;
  Deferred& d = g.deferred[0];
  if (g.state != IDLE) return;
  // Only the first entry counts down, and only while the player is idle, so a delay does not run
  // during speech. The step that reaches 0 returns, and a later call plays the list.
  if (d.delay > 0) {
    d.delay = std::max<std::int32_t>(0, d.delay - static_cast<std::int32_t>(std::min<std::uint32_t>(frameticks, 0x7FFF)));
    return;
  }
  // Copied before the queue shifts over it, and removed before playing, so a list that playlist
  // refuses is not tried again.
  const List list = d.list;
  for (int i = 1; i < g.deferredcount; i++) g.deferred[static_cast<std::size_t>(i - 1)] = g.deferred[static_cast<std::size_t>(i)];
  g.deferredcount--;
  playlist(list.data(), true);
}

std::int32_t le32(const std::uint8_t* p) {
  // The top byte is made unsigned before the shift, since 24 places would reach the sign bit of an
  // int; four 0xFF bytes give -1, the end mark.
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

void SPEECH_open(const char* name, std::uint32_t indexbytes) {
  if (g.bank != PACK_NONE) SPEECH_close();
  g.bank = PACK_open(name, indexbytes);
  g.state = IDLE;
  g.followup = 0;
  g.deferredcount = 0;
  g.deferredopen = true;
  if (speechcueroutines.groupsinit) speechcueroutines.groupsinit();
}

void SPEECH_close() {
  // Stopping first ends the loads and the voice before the bank they depend on is closed.
  SPEECH_stop();
  if (g.bank != PACK_NONE) PACK_close(g.bank);
  g.bank = PACK_NONE;
  g.deferredopen = false;
  g.deferredcount = 0;
  g.pendingcount = 0;
  if (speechcueroutines.groupsexit) speechcueroutines.groupsexit();
  if (SND_datarequest() == SPEECH_fill) SND_setdatarequest(nullptr);
}

void SPEECH_playlist(const std::int32_t* list) {
  std::int32_t words[SPEECH_LISTSLOTS] = {};
  std::size_t n = 0;
  while (list && n < SPEECH_LISTSLOTS && list[n] != kEnd) {
    words[n] = list[n];
    n++;
  }
  const SoundTapCall tap("SPEECH_playlist", std::span<const std::int32_t>(words, n));
  playlist(list, true);
}

void SPEECH_play(std::int32_t phrase) {
  const SoundTapCall tap("SPEECH_play", {phrase});
  if (soundon() && g.state == IDLE && commentarysettings.on) playone(phrase);
}

void SPEECH_queuenext(std::int32_t phrase) {
  const SoundTapCall tap("SPEECH_queuenext", {phrase});
  // Kept until the next list ends, when SPEECH_service plays it, unless SPEECH_stop clears it. 0
  // means none, so phrase 0 cannot follow up.
  if (commentarysettings.on && g.state == IDLE) g.followup = phrase;
}

void SPEECH_stop() {
  const SoundTapCall tap("SPEECH_stop", {});
  g.followup = 0;
  g.deferredcount = 0;
  switch (g.state) {
    case ACCEPTED: freebuffer(); break;
    case LOADING:
      PACK_waitloads(0);
      PACK_freeentry(g.bank, static_cast<std::uint32_t>(g.list[static_cast<std::size_t>(g.index)]));
      freebuffer();
      releaseloadflag();
      break;
    case LOADED: freebuffer(); break;
    case PLAYING:
      stopvoice();
      freebuffer();
      break;
    default: break;
  }
  g.state = IDLE;
}

void SPEECH_service() {
  switch (g.state) {
    case ACCEPTED:
      if (loadflags & backgroundloadflag) break;
      loadflags = static_cast<std::uint8_t>(loadflags | backgroundloadflag);
      g.holdsloadflag = true;
      g.index = 0;
      g_readpos.store(0);
      g.state = LOADING;
      if (!queueload(0)) droplist("the first phrase could not be queued");
      break;
    case LOADING:
      // Still loading. Each finished phrase queues the next, so a list of three phrases takes at
      // least three passes through loaded.
      if (PACK_waitloads(1)) break;
      loaded();
      break;
    case LOADED: startvoice(); break;
    case PLAYING: {
      // A voice stopped from outside (a take-over, the shutdown) ends the
      // list as its end would.
      bool ours = false;
      {
        SndLockGuard lock;
        ours = SND_voiceofid(g.voice) != nullptr;
      }
      if (g_playing.load() && ours) break;
      stopvoice();
      freebuffer();
      // Must come before playone, because playlist refuses a list in any state but IDLE.
      g.state = IDLE;
      const std::int32_t next = g.followup;
      g.followup = 0;
      if (next != 0 && soundon() && commentarysettings.on) playone(next);
      break;
    }
    default: break;
  }
  // Runs last, so a follow-up just accepted keeps the deferred list waiting.
  servicedeferred();
}

int SPEECH_clipservice() {
  SPEECH_service();
  return 0;
}

void SPEECH_listclear() {
  const SoundTapCall tap("SPEECH_listclear", {});
  g.pendingcount = 0;
}

void SPEECH_listadd(std::int32_t phrase) {
  const SoundTapCall tap("SPEECH_listadd", {phrase});
  if (g.pendingcount >= SPEECH_LISTSLOTS - 1) return;
  g.pending[static_cast<std::size_t>(g.pendingcount++)] = phrase;
}

void SPEECH_listend() {
  const SoundTapCall tap("SPEECH_listend", {});
  if (g.pendingcount >= SPEECH_LISTSLOTS) return;
  g.pending[static_cast<std::size_t>(g.pendingcount++)] = kEnd;
}

void SPEECH_listplay() {
  const SoundTapCall tap("SPEECH_listplay", {});
  if (g.pendingcount == 0) return;
  // The list ends where the pending list does, ended by its caller or not.
  List copy{};
  copy.fill(kEnd);
  std::copy(g.pending.begin(), g.pending.begin() + g.pendingcount, copy.begin());
  // The pending list is not cleared, so it can be played or deferred again until SPEECH_listclear.
  playlist(copy.data(), true);
}

void SPEECH_listdefer(std::int32_t delay) {
  const SoundTapCall tap("SPEECH_listdefer", {delay});
  if (!g.deferredopen || g.deferredcount >= SPEECH_DEFERRED || !commentarysettings.on) return;
  Deferred& d = g.deferred[static_cast<std::size_t>(g.deferredcount++)];
  d.list.fill(kEnd);
  std::copy(g.pending.begin(), g.pending.begin() + g.pendingcount, d.list.begin());
  d.delay = std::max<std::int32_t>(delay, 0);
}

int SPEECH_nodeferred() { return g.deferredcount == 0 ? 1 : 0; }

void SPEECH_cleardeferred() {
  const SoundTapCall tap("SPEECH_cleardeferred", {});
  g.deferredcount = 0;
}

// Answers 1 when there is nothing to play and 0 when samples were given. They lie in g.out and are
// overwritten by the next call that decodes.
int SPEECH_fill(const void** samples, std::int32_t* count) {
  if (!g_playing.load()) return 1;
  const std::size_t at = g_readpos.load();
  SpeechCursor c{g.buffer + at, g.buffer + g.streamend};
  const std::int32_t n = AUD_decodeadpcm(&c, g.out, SPEECH_FILLBYTES, at == 0 ? 1 : 0);
  g_readpos.store(static_cast<std::size_t>(c.next - g.buffer));
  // A short piece is the last one: it is still handed out, and the next call answers 1.
  // SPEECH_service then sees the lowered flag and frees the buffer.
  if (n < SPEECH_FILLBYTES) g_playing.store(0);
  if (samples) *samples = g.out;
  if (count) *count = n / 2;
  return 0;
}

namespace {
SpeechHeardHook g_hearhook = nullptr;
}

void SPEECH_receive(const std::uint8_t* message, std::uint32_t length) {
  const SoundTapCall quiet(nullptr, {});  // the peer's list, not a call of this game
  if (!message || length < 5 || (length - 5) % 4 != 0 || message[0] != SPEECH_MESSAGE) return;
  const std::uint32_t n = (length - 5) / 4;
  if (n > SPEECH_LISTSLOTS - 1) return;
  List list{};
  for (std::uint32_t i = 0; i <= n; i++) list[i] = le32(message + 1 + 4 * i);
  if (list[n] != kEnd) return;
  for (std::uint32_t i = 0; i < n; i++)
    if (list[i] < 0 || list[i] >= SPEECH_PHRASES) return;
  if (g_hearhook) g_hearhook(list.data());
  // playlist needs the IDLE state, so current speech is cut off, along with any follow-up and
  // deferred lists. Passing false keeps the received list from being broadcast again.
  SPEECH_stop();
  playlist(list.data(), false);
}

SpeechHeardHook SPEECH_sethearhook(SpeechHeardHook hook) {
  const SpeechHeardHook old = g_hearhook;
  g_hearhook = hook;
  return old;
}

int SPEECH_state() { return g.state; }

// Answers 1 only while data is being fed; a list still loading counts as not busy.
int SPEECH_busy() { return g_playing.load() ? 1 : 0; }

SpeechView SPEECH_view() {
  SpeechView v{};
  v.state = g.state;
  v.playing = g_playing.load() != 0;
  v.bankopen = g.bank != PACK_NONE;
  v.voice = g.voice;
  v.rate = g.rate;
  v.buffer = static_cast<std::int64_t>(g.size);
  v.stream = static_cast<std::int64_t>(g.streamend);
  v.readpos = static_cast<std::int64_t>(g_readpos.load());
  v.followup = g.followup;
  v.pending = g.pendingcount;
  v.deferred = g.deferredcount;
  v.firstdelay = g.deferredcount > 0 ? g.deferred[0].delay : 0;
  return v;
}

SpeechCueRoutines speechcueroutines{};

// Judges the list by its first phrase alone; null gives 0.
int CUE_optionalsample(const std::int32_t* list) { return list && list[0] > 291 && list[0] < 2091 ? 1 : 0; }

// The game shell services the commentary's clips every frame through its
// table, filled when this module starts.
namespace {
// The initializer runs during static initialization for its side effect; the bool only gives it a
// place to run.
[[maybe_unused]] const bool speech_shellfilled = [] {
  shellsound.clipservice = SPEECH_clipservice;
  return true;
}();
}  // namespace
