// The sound engine: 16 voices started from play requests. A request names
// a bank row and an entry (audio/sndbank.h); the entry is a patch of
// layers, and every layer whose volume and note ranges hold the request's
// starts one voice. The voices of one patch form a group that later calls
// on the returned id act on together. Each voice has a pitch in cents, an
// envelope of segments, a fade, tremolo and vibrato tables stepped once per
// tick, a pan with a curve, and a priority by which a later sound may take
// its place. Output goes through the voice output (audio/sndoutput.h).
//
// Status codes: 0 success, -7 wrong output kind, -8 bad voice id, bank row
// or entry, -9 no voice (or row, or slot), -10 engine not started, -11
// wrong library version, -13 list full, -14 not started (release, master
// volume, pause), -15 unplayable stream format, -16 ambience track not
// playing, -18 bank row busy.
//
// Threads: the game thread calls the interface; the output library calls
// the tick and voice-end routines from its service on the second tick
// thread. Everything that touches voices runs under the sound lock, a
// re-entrant lock with a depth count. Starting and stopping the output
// waits for the window thread, so it runs with the lock not held.
//
// Settled here:
// - A voice's secondary voices (a layer's tag 11 asks for up to 5 voices
//   together; the further ones are only reserved) are freed with it, and
//   taking over a reserved voice frees it, so that reserved voices never
//   stay taken for good. Tag 11 above 5 (more than the four linked slots
//   hold) or below 1 is refused with -9.
// - A group's last voice waits (state 2) only while other voices of its
//   group still sound; ending when it is the only one left frees it.
// - The envelope of a layer ends by stopping that voice only; a fade below
//   zero stops the whole group (SND_stop). A segment of 0 ticks takes its
//   level at once. A release whose segment lies past the envelope's last
//   segment stops the voice (the envelope holds no such segment).
// - Values stay within their fields: output volumes and curve indexes are
//   kept to 0-127 before a curve is read, a wheel to 0-127 before the wheel
//   curve, the pitch and rate factors to 1-65535, and a tremolo or vibrato
//   index that reaches or passes its length starts again at 0.
// - Tag 36 draws the shared random pitch offset at its first appearance
//   in a play; every layer that has tag 36 non-zero adds it.
// - Bank registration (sndbank.h) needs the engine started; the registry's
//   other routines work at any time.
#pragma once

#include <cstdint>

struct SndSample;

inline constexpr int SND_VOICES = 16;

struct PlayRequest {
  std::int32_t entry;
  std::uint8_t bankrow;
  std::uint8_t note;
  std::uint8_t volume;
  std::uint8_t pan;
  std::uint8_t level2;
  std::uint8_t wheel;
  std::uint8_t effectsend;
  std::uint8_t positioned;
  std::uint16_t pitchmultiplier;  // 4.12
  std::uint16_t azimuth;          // 65536 a turn, 0 ahead, 0x4000 right
  std::int16_t elevation;
};

enum SoundVoiceState : std::uint8_t { VOICE_FREE = 0, VOICE_PLAYING = 1, VOICE_WAITING = 2 };
inline constexpr std::uint8_t SND_NOLINK = 0xFF;

struct SoundVoice {
  std::int32_t id;              // -1 for a reserved secondary voice
  std::uint8_t linked[4];       // secondary voices (first voice only), SND_NOLINK when unused
  std::uint16_t entry;
  std::uint8_t bankrow;
  std::uint8_t tag27;
  std::uint8_t state;
  std::uint8_t tag0;            // source kind
  std::uint8_t priority;
  std::uint8_t pan;             // final pan
  std::int32_t time;            // tick count at the start (playing) or the end (free)
  std::int32_t fadestep;        // 16.16 per tick; 0 no fade
  std::int32_t fadetarget;
  std::int32_t fadelevel;
  std::int32_t envstep;
  std::int32_t envlevel;
  std::int32_t segticks;
  std::uint8_t layervolume;
  std::uint8_t outputvolume;
  std::uint8_t panbase;
  std::uint8_t wheel;
  std::uint8_t segcount;
  std::uint8_t segment;
  std::uint8_t releasesegment;  // bit 7 set: none
  std::uint8_t panscale;
  std::uint8_t layersend;
  std::uint8_t requestsend;
  std::uint8_t grouplast;
  std::uint8_t group;           // 1-255; 0 not grouped
  std::uint8_t tremololength;
  std::uint8_t vibratolength;
  std::uint8_t tremoloindex;
  std::uint8_t vibratoindex;
  std::uint8_t leader;          // first voice of the allocation (secondary voices)
  std::uint8_t requestpan;
  const std::uint8_t* envelope;     // null: the built-in {hold, 127}
  const std::uint8_t* volumecurve;  // 128 bytes or null
  const std::uint8_t* pancurve;
  const std::uint8_t* wheelcurve;
  const std::int8_t* tremolo;
  const std::uint8_t* vibrato;
  std::int16_t vibratodepth;
  std::int16_t wheelrange;      // cents for 64 steps of the wheel
  std::int16_t basepitch;       // cents
  std::uint16_t pitchfactor;    // 4.12; 0 recompute
  std::uint16_t pitchmultiplier;
  std::uint16_t ratefactor;
};

// Where voices go to be heard: the voice output of the output library
// binding, unless a test puts its own routines in place.
struct SndVoiceOutputOps {
  int (*start)(const SndSample* sample, const std::uint8_t* data, int sourcekind, int voice, int pan, int volume,
               int ratefactor, int send, int azimuth, int elevation, int unpositioned);
  int (*pan)(int voice, int pan);
  int (*direction)(int voice, int azimuth, int elevation);
  int (*volume)(int voice, int volume);
  int (*rate)(int voice, int ratefactor);
  int (*fxsend)(int voice, int unit, int level);
  int (*stop)(int voice);
};
// Returns the routines in use before; null puts the library's back.
const SndVoiceOutputOps* SND_setvoiceoutput(const SndVoiceOutputOps* ops);
// The routines in use (stream voices start through them too).
const SndVoiceOutputOps& SND_voiceoutputops();

int SND_init(std::int32_t mode, std::int32_t capsargument);
int SND_shutdown();
bool SND_isstarted();
void SND_initrequest(PlayRequest* request);
int SND_play(const PlayRequest* request);
int SND_playunlocked(const PlayRequest* request);
int SND_release(std::int32_t id);
int SND_stop(std::int32_t id);
int SND_stopall();
int SND_isstopped(std::int32_t id);
int SND_setvolume(std::int32_t id, int volume);
int SND_setpan(std::int32_t id, int pan);
int SND_setdirection(std::int32_t id, int azimuth, int elevation);
int SND_setwheel(std::int32_t id, int wheel);
int SND_setvoicefxsend(std::int32_t id, int unit, int level);
int SND_setmastervolume(int volume);
int SND_mastervolume();

void SND_lock();
void SND_unlock();
int SND_lockdepth();
struct SndLockGuard {
  SndLockGuard() { SND_lock(); }
  ~SndLockGuard() { SND_unlock(); }
  SndLockGuard(const SndLockGuard&) = delete;
  SndLockGuard& operator=(const SndLockGuard&) = delete;
};

using SndTickHook = void (*)();
// Up to 6 routines run every tick, in the order added; -13 when full.
int SND_addtickhook(SndTickHook routine);
int SND_removetickhook(SndTickHook routine);
void SND_tick();
// The routine the output library's tick callback runs (SND_tick unless
// replaced; null puts SND_tick back).
void SND_settickroutine(SndTickHook routine);
void SND_runtick();
std::int32_t SND_tickcount();

// Called by the voice output when voice n has finished.
void SND_voiceended(int voice);

// Takes `count` voices of `mask` for a sound of `priority`; the first
// one's id in *id. -9 when they cannot be had.
int SND_allocvoices(std::uint32_t mask, int count, int priority, std::int32_t* id);
void SND_updatepitch(SoundVoice* voice);
int SND_voicelevel(const SoundVoice* voice);
// T[k] of the pitch computation: min(255, floor(256 x (2^((k + 1) / 256) - 1))).
int SND_pitchtable(int k);

// The routines engine shutdown runs: the ambience track, streams, songs,
// then (after every voice is stopped) the bank registry. Two more slots
// are kept that nothing fills.
enum SndShutdownHook { SNDHOOK_BANKS = 0, SNDHOOK_SONGS, SNDHOOK_STREAMS, SNDHOOK_TRACK, SNDHOOK_COUNT = 6 };
void SND_setshutdownhook(int slot, void (*routine)());

// Stops every voice that plays from a bank row.
void SND_stopbankrow(int row);

// The voice records (n 0-15), for the other engine parts and tests.
SoundVoice* SND_voice(int n);
// The voice of a valid id, else null.
SoundVoice* SND_voiceofid(std::int32_t id);
