/*
 * Turns the game's sound calls into sound engine requests, with one Manager object, g, holding the
 * state between calls. AUD_detect and the settings come first; AUD_openbank starts the engine and
 * opens the archive; AUD_loadsoundset then fills the bank rows that effects, songs and the
 * ambience track refer to. An effect id leads through kEffects to a bank row and entry, which
 * playeffect puts into the shared request before keeping the voice id. Slots swap banks in two
 * steps: a background load, then AUD_serviceslots. Network messages go out through mirror, and
 * AUD_receiveevent replays incoming ones.
 */
#include "audio/aud.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndoutput.h"
#include "audio/sndsong.h"
#include "audio/sndstream.h"
#include "audio/sndtrack.h"
#include "audio/soundtap.h"
#include "core/netlink.h"
#include "core/cpu.h"
#include "softrender/rasm.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "core/shellroutines.h"
#include "render/2d/presenthelp.h"


namespace {

constexpr std::uint8_t kNone = 255;

// The row counts the banks in the order the set registers them, not archive ids. In the match set
// as it stands, row 2 is archive entry 4, because the track entry (kind 2) between them takes no
// row.
struct EffectSample {
  std::uint8_t row;    // index into the sound set's bank rows
  std::uint8_t entry;  // 255: no sample
};

// Effect ids 0-65: the bank row (of the sound set) and the entry in it.
constexpr EffectSample kEffects[AUD_EFFECTS] = {
    {2, 7},  {2, 7},  {2, 9},  {2, 9},  {2, 6},  {2, 6},  {3, 0},  {3, 1},  {3, 2},  {3, 3},  {3, 4},
    {3, 5},  {3, 6},  {3, 7},  {3, 8},  {3, 9},  {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15},
    {3, 16}, {3, 17}, {3, 18}, {3, 19}, {1, 12}, {1, 13}, {1, 17}, {1, 10}, {1, 12}, {1, 9},  {1, 11},
    {1, 8},  {1, 15}, {0, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},  {2, 0},  {2, 1},  {2, 3},  {2, 4},
    {2, 2},  {2, 10}, {2, 11}, {4, 0},  {4, 1},  {4, 2},  {4, 3},  {4, 4},  {4, 5},  {4, 6},  {4, 7},
    {4, 8},  {2, kNone}, {2, kNone}, {2, kNone}, {1, 6}, {1, 7}, {1, 3}, {1, 67}, {1, 9}, {1, 16}, {1, 71}};

// Row 0 the match (its crowd banks chosen per match), row 1 the front end.
constexpr SoundSetEntry kMatchSet[AUD_MATCHSETENTRIES] = {{15, 0, 0, 0}, {0, 0, 0, 0}, {16, 2, 1, 0}, {4, 0, 0, 0},
                                                          {2, 0, 0, 0},  {7, 0, 0, 0}, {-1, 0, 0, 0}};
// The writable row that AUD_loadsoundset(0) reads; AUD_reset restores it from kMatchSet. The
// loader stops only at id -1, so the last entry must keep it.
SoundSetEntry matchset[AUD_MATCHSETENTRIES] = {{15, 0, 0, 0}, {0, 0, 0, 0}, {16, 2, 1, 0}, {4, 0, 0, 0},
                                               {2, 0, 0, 0},  {7, 0, 0, 0}, {-1, 0, 0, 0}};
constexpr SoundSetEntry kFrontEndSet[] = {{15, 0, 0, 0}, {-1, 0, 0, 0}};
const SoundSetEntry* const kSoundSets[] = {matchset, kFrontEndSet};

// A background bank load. Slot n replaces bank row n, and ready is false only while a load is
// outstanding, so a fresh slot counts as ready.
struct Slot {
  std::int32_t entry = -1;
  bool ready = true;
  void* buffer = nullptr;
};

struct Manager {
  bool present = false;
  std::uint8_t outputmode = 0;
  std::uint32_t request3d = 0;
  std::uint8_t effectslevel = 0;
  // -2 means no quality chosen yet, and AUD_openbank then takes the default. 0 means sound off,
  // and AUD_openbank does nothing.
  std::int32_t quality = -2;
  std::int32_t defaultquality = 0;
  std::int32_t format = 0;
  bool running = false;
  bool bankopen = false;
  std::uint16_t archive = PACK_NONE;
  // The last voice id of each effect, -1 before its first play. An id stays here after its voice
  // ends, so the engine has to be asked whether it still sounds.
  std::int32_t effectvoices[AUD_EFFECTS];
  // The engine's number for each row, -1 when the row is not loaded.
  std::int32_t bankrows[AUD_BANKS];
  std::int32_t bankentries[AUD_BANKS];
  // Heap copies owned by the manager. A loaded row with a null copy plays straight from its
  // archive entry, so that entry must stay in memory.
  void* bankcopies[AUD_BANKS] = {};
  int bankcount = 0;
  std::int32_t songs[AUD_SONGS] = {};
  int songcount = 0;
  int soundset = -1;
  std::int32_t loopvoice = -1;
  Slot slots[AUD_SLOTS];
  // Reused for each effect; only the fields that playeffect writes change between plays.
  PlayRequest request{};
  std::uint8_t musiclevel = 0;
  // Memory the open stream works in; it may be freed only after the stream is closed.
  void* musicbuffer = nullptr;
  std::int32_t musicitem = -1;
  char musicname[264] = {};

  Manager() {
    std::fill(std::begin(effectvoices), std::end(effectvoices), -1);
    std::fill(std::begin(bankrows), std::end(bankrows), -1);
    std::fill(std::begin(bankentries), std::end(bankentries), -1);
  }
};

Manager g;

// With a device present and a nonzero output mode this holds even before a bank is opened; in mode
// 0 it holds only between AUD_openbank and AUD_closebank.
bool active() { return (g.present && g.outputmode != 0) || g.running; }

void put16(std::uint8_t* p, int v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::int32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
std::int16_t get16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift, so a value of 128 or more is not shifted
// into the sign bit of an int.
std::int32_t get32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Mirrors a message to the other machine: only the host of a network game
// that shares its sound sends, to the players that take it.
void mirror(const std::uint8_t* message, int length) {
  NetPlayer* me = NETL_localplayer();
  if (!me) return;
  const std::uint32_t flags = NETL_playerflags(me);
  if ((flags & 0x2001) != 0x2001) return;
  NETL_broadcast(message, length, 0x2002);
}

// Subtype 0 has no use for extra2 and goes out as 10 bytes, the others as 12; AUD_receiveevent
// demands these same lengths.
void sendplay(int subtype, int volume, int effect, int extra1, int extra2) {
  std::uint8_t m[12] = {AUD_MESSAGE, static_cast<std::uint8_t>(subtype)};
  put16(m + 2, volume);
  put32(m + 4, effect);
  put16(m + 8, extra1);
  put16(m + 10, extra2);
  mirror(m, subtype == 0 ? 10 : 12);
}

// The sign is tested first, since a negative entry cast to unsigned would become a huge index.
bool validentry(std::int32_t entry) {
  return entry >= 0 && static_cast<std::uint32_t>(entry) < PACK_entrycount(g.archive);
}

// The bank row an effect plays from (255 when its row is not loaded).
std::uint8_t rowofeffect(int effect) {
  const std::int32_t row = g.bankrows[kEffects[effect].row];
  return row >= 0 ? static_cast<std::uint8_t>(row) : kNone;
}

// The three effect calls: the previous instance is released, the play is
// mirrored (also when nothing plays), then the request is played.
int playeffect(int effect, int volume, int subtype, int extra1, int extra2, int note, int pan, bool positioned,
               int azimuth, int elevation) {
  // A bad id leaves before anything is sent; it must not reach the kEffects lookup below.
  if (effect < 0 || effect >= AUD_EFFECTS) return -8;
  const bool playable = active() && g.effectslevel != 0 && kEffects[effect].entry != kNone;
  if (playable) {
    // Sent before the play message, so the other machine also releases its old instance first.
    AUD_sendevent(3, 60, effect);
    if (g.effectvoices[effect] != -1) SND_release(g.effectvoices[effect]);
  }
  // The volume goes out as the caller gave it, before clamping and scaling, so the receiving
  // machine applies its own effects level.
  sendplay(subtype, volume, effect, extra1, extra2);
  if (!playable) return 0;
  const int v = std::clamp(volume, 0, 127);
  PlayRequest& r = g.request;
  r.entry = kEffects[effect].entry;
  r.bankrow = rowofeffect(effect);
  r.note = static_cast<std::uint8_t>(note);
  // The level scales in 128ths: volume 100 at level 64 gives 6400 >> 7 = 50. Even 127 x 255 >> 7 =
  // 253 still fits the byte.
  r.volume = static_cast<std::uint8_t>((v * g.effectslevel) >> 7);
  r.positioned = positioned ? 1 : 0;
  if (positioned) {
    r.azimuth = static_cast<std::uint16_t>(azimuth);
    r.elevation = static_cast<std::int16_t>(elevation);
  } else {
    // Widens pan 0-31 to the engine's scale: the centre 16 becomes 64, and 31 becomes 124.
    r.pan = static_cast<std::uint8_t>(pan * 4);
  }
  const int id = SND_play(&r);
  // Only a real voice id is stored; a negative status goes back to the caller, so -1 in the table
  // keeps its one meaning.
  if (id >= 0) g.effectvoices[effect] = id;
  return id;
}

// Leaves g.loopvoice as it was; both callers overwrite it straight after.
void stoploopsong() {
  if (g.loopvoice != -1) SND_stopsong(g.loopvoice);
}

// One loop at a time: the running one stops first, even when n is out of range, which leaves -1
// and no loop.
void startloop(int n) {
  stoploopsong();
  g.loopvoice = n >= 0 && n < g.songcount ? SND_startsong(g.songs[n], 64, 127, 64) : -1;
}

// Loads a slot's archive entry in the background (no message).
void loadslot(int slot, std::int32_t entry) {
  Slot& s = g.slots[slot];
  // Closes the slot to further requests until AUD_serviceslots has registered the bank.
  s.ready = false;
  s.entry = entry;
  s.buffer = PACK_getentryasync(g.archive, static_cast<std::uint32_t>(entry));
}

std::span<const std::uint8_t> entrybytes(const void* data, std::int32_t entry) {
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), PACK_entrysize(g.archive, static_cast<std::uint32_t>(entry))};
}

// Tells whether a loaded row still plays from this archive entry's own memory. AUD_serviceslots
// marks its own row unloaded before asking, so the row being replaced does not count itself.
bool sharedinplace(std::int32_t entry) {
  for (int i = 0; i < AUD_BANKS; i++)
    if (g.bankrows[i] >= 0 && !g.bankcopies[i] && g.bankentries[i] == entry) return true;
  return false;
}

// The row must be unregistered first, as both callers do, because the engine was pointed at this
// copy by SND_relocatebank.
void freecopy(int row) {
  if (g.bankcopies[row]) GMEM_free(0, g.bankcopies[row]);
  g.bankcopies[row] = nullptr;
}

// Mirrors the call, then runs the engine routine with the same value; when sound is inactive
// neither happens and the result is 0.
int forwardtrack(int subtype, std::int32_t value, int (*routine)(int)) {
  if (!active()) return 0;
  AUD_sendevent(subtype, 0, value);
  return routine(value);
}

}  // namespace

// ---- start-up and settings ----

std::int32_t AUD_detect() {
  // The mixer reads the identification's facts; the class and MMX bit
  // that choose the default quality come from the same decoder.
  CPU_identify();
  RASM_cpuclass();
  // These are the values AUD_setquality stores for its settings: class 4 defaults to setting 3,
  // class 2 or a processor with MMX to 2, and the rest to 1.
  if (cpuclass == 2)
    g.defaultquality = 0x800;
  else if (cpuclass == 4)
    g.defaultquality = 0x2000;
  else
    g.defaultquality = cpuhasmmx ? 0x800 : 0x200;
  g.format = 8;
  const std::int32_t caps = SND_getcaps(0);
  // The sign has to be tested apart from the bit, because a negative code can have bit 8 set too:
  // -1 & 8 is 8.
  if (caps < 0 || !(caps & 8)) {
    g.present = false;
    return caps;
  }
  g.present = true;
  if (cpummx) {
    SND_init(g.defaultquality | 8, -1);
    SND_shutdown();
  }
  g.request3d = (caps & 0x20000) ? 0x20000 : 0x10000;
  return caps;
}

// Stores the choice for the next AUD_openbank, which passes it to SND_init; a running engine is
// not changed. The mode is kept even without a device, so AUD_getoutputmode still reports it.
void AUD_setoutputmode(int mode) {
  g.outputmode = static_cast<std::uint8_t>(mode);
  if (!g.present) return;
  switch (mode) {
    // Clearing 0xC first leaves exactly one of bits 8 and 4 set, whatever mode was chosen before.
    case 0: g.format = (g.format & ~0xC) | 8, g.request3d = 0x10000; break;
    case 1: g.format = (g.format & ~0xC) | 8, g.request3d = 0; break;
    case 2: g.format = (g.format & ~0xC) | 4, g.request3d = 0; break;
    case 3: g.format = (g.format & ~0xC) | 8, g.request3d = (SND_getcaps(0) & 0x20000) ? 0x20000 : 0; break;
    default: break;
  }
}

int AUD_getoutputmode() { return g.outputmode; }

// Takes effect at the next AUD_openbank. 255 selects the default found by AUD_detect, and an
// unknown setting changes nothing.
void AUD_setquality(int setting) {
  switch (setting) {
    case 0: g.quality = 0; break;
    case 1: g.quality = 0x200; break;
    case 2: g.quality = 0x800; break;
    case 3: g.quality = 0x2000; break;
    case 255: g.quality = g.defaultquality; break;
    default: break;
  }
}

// Both off (0) and not yet chosen (-2) read as 0.
int AUD_getquality() {
  switch (g.quality) {
    case 0x200: return 1;
    case 0x800: return 2;
    case 0x2000: return 3;
    default: return 0;
  }
}

// Level 0 stops effects from playing here, but their play messages are still sent.
void AUD_seteffectslevel(int level) { g.effectslevel = static_cast<std::uint8_t>(level); }
int AUD_geteffectslevel() { return g.effectslevel; }

void AUD_setmusiclevel(int level) {
  g.musiclevel = static_cast<std::uint8_t>(level);
  // An open stream changes at once; otherwise AUD_startmusic applies the stored level when it
  // opens one.
  if (g.present && musicstream >= 0) SND_streamsetvolume(musicstream, g.musiclevel);
}

int AUD_getmusiclevel() { return g.musiclevel; }

void AUD_frontendinit() {}

// ---- bank and sound set ----

void AUD_openbank(const char* name, std::uint32_t indexbytes) {
  if (!g.present || g.quality == 0) return;
  if (g.quality == -2) g.quality = g.defaultquality;
  if (g.outputmode <= 3) {
    std::int32_t mode = g.quality;
    // Only modes 0 and 3 add the 3D request. After AUD_setoutputmode(0), quality 0x800 gives 0x800
    // | 8 | 0x10000 = 0x10808.
    if (g.outputmode == 0 || g.outputmode == 3) {
      g.format = (g.format & ~0xC) | 8;
      mode |= g.format | static_cast<std::int32_t>(g.request3d);
    } else {
      g.format = (g.format & ~0xC) | (g.outputmode == 1 ? 8 : 4);
      mode |= g.format;
    }
    SND_init(mode, -1);
  }
  SND_songinit();
  g.archive = PACK_open(name, indexbytes);
  // Numbers from an earlier opening mean nothing to the engine just started, so the tables are
  // emptied before a sound set is loaded.
  g.bankcount = 0;
  g.songcount = 0;
  std::fill(std::begin(g.bankrows), std::end(g.bankrows), -1);
  g.loopvoice = -1;
  g.bankopen = true;
  std::fill(std::begin(g.effectvoices), std::end(g.effectvoices), -1);
  g.soundset = -1;
  SND_setmastervolume(127);
  // Sets the request's defaults once; playeffect relies on them for the fields it does not write.
  SND_initrequest(&g.request);
  g.running = true;
}

// The order matters: sounds stop, banks are unregistered, their copies are freed, the engine shuts
// down, and only then is the archive closed, since some banks play from its memory.
void AUD_closebank() {
  if (!active()) return;
  SND_stopall();
  SND_musicshutdown();
  SND_songshutdown();
  g.bankopen = false;
  if (g.soundset != -1) {
    // Goes over the whole table and not just bankcount rows, because a slot can fill a row beyond
    // that count.
    for (int i = 0; i < AUD_BANKS; i++) {
      if (g.bankrows[i] >= 0) SND_unregisterbank(g.bankrows[i]);
      g.bankrows[i] = -1;
      freecopy(i);
    }
  }
  SND_shutdown();
  if (g.archive != PACK_NONE) PACK_close(g.archive);
  g.archive = PACK_NONE;
  for (Slot& s : g.slots) s = Slot{};
  g.running = false;
}

// Needs an open bank. Rows continue from bankcount, which AUD_openbank clears, so the row numbers
// in kEffects fit only the first set loaded after opening.
void AUD_loadsoundset(int row) {
  if (!active() || row < 0 || row >= static_cast<int>(std::size(kSoundSets))) return;
  g.soundset = row;
  for (const SoundSetEntry* e = kSoundSets[row]; e->id != -1; e++) {
    const std::int32_t entry = REDIT_stub(e->id);
    if (!validentry(entry)) continue;
    const std::uint32_t id = static_cast<std::uint32_t>(entry);
    const void* data = PACK_getentry(g.archive, id);
    if (e->kind == 0) {
      if (g.bankcount >= AUD_BANKS) continue;
      const int n = g.bankcount;
      g.bankentries[n] = entry;
      const int r = SND_registerbank(&g.bankrows[n], entrybytes(data, entry));
      if (r == 7) {
        // A bank without sample data is moved to the heap and its entry let go.
        const std::int32_t size = SND_banksize(g.bankrows[n]);
        void* copy = size > 0 ? GMEM_alloc(0, static_cast<std::size_t>(size)) : GMEM_FAILED;
        // If the allocation fails, the bank stays in its archive entry and counts as playing in
        // place.
        if (copy != GMEM_FAILED) {
          g.bankcopies[n] = copy;
          SND_relocatebank(copy, g.bankrows[n]);
          PACK_freeentry(g.archive, id);
        }
        g.bankcount++;
      } else if (r == 8) {
        g.bankcopies[n] = nullptr;
        g.bankcount++;
      } else {
        // bankcount does not advance, so the next bank in the set takes this row.
        g.bankrows[n] = -1;
      }
    } else if (e->kind == 1) {
      if (g.songcount >= AUD_SONGS) continue;
      // a and b are positions in bankrows, so the banks a song uses must stand before it in the
      // set. A position outside the table gives -1.
      const int a = e->a >= 0 && e->a < AUD_BANKS ? g.bankrows[e->a] : -1;
      const int b = e->b >= 0 && e->b < AUD_BANKS ? g.bankrows[e->b] : -1;
      const std::int32_t song = SND_registersong(a, b, entrybytes(data, entry));
      if (song >= 0) g.songs[g.songcount++] = song;
    } else if (e->kind == 2) {
      const int a = e->a >= 0 && e->a < AUD_BANKS ? g.bankrows[e->a] : -1;
      SND_trackbank(a, entrybytes(data, entry));
    }
  }
}

// Abandons outstanding loads: AUD_serviceslots passes over ready slots, so their banks are never
// registered.
void AUD_resetslots() {
  for (Slot& s : g.slots) s.ready = true;
}

// The result is 0 whether the load starts or is refused; a slot still loading refuses a new entry,
// and only an accepted request is mirrored.
int AUD_setslotsample(int slot, std::int32_t entry) {
  const SoundTapCall tap("AUD_setslotsample", {slot, entry});
  if (!active() || slot < 0 || slot >= AUD_SLOTS || !validentry(entry)) return 0;
  if (!g.slots[slot].ready) return 0;
  AUD_sendevent(13, slot, entry);
  loadslot(slot, entry);
  return 0;
}

// Polls the loads and swaps in each finished bank; it has to be called repeatedly, as an entry not
// yet loaded is just left for a later call.
void AUD_serviceslots() {
  if (!active()) return;
  for (int n = 0; n < AUD_SLOTS; n++) {
    Slot& s = g.slots[n];
    if (s.ready) continue;
    if (!(PACK_entrystate(g.archive, static_cast<std::uint32_t>(s.entry)) & PACK_LOADED)) continue;
    // The engine lets go of the old bank before any of its memory is released.
    if (g.bankrows[n] >= 0) SND_unregisterbank(g.bankrows[n]);
    const std::int32_t previous = g.bankentries[n];
    // Must be worked out before the row is set to -1 and before freecopy clears the pointer, or
    // the old archive entry would never be freed. An entry reloaded into its own row is also kept,
    // as it is registered again below.
    const bool inplace = g.bankrows[n] >= 0 && !g.bankcopies[n];
    g.bankrows[n] = -1;
    g.bankentries[n] = -1;
    // The archive entry goes only when no other row plays from it in place
    // (a loaded entry is handed out once and shared).
    if (inplace && previous >= 0 && previous != s.entry && !sharedinplace(previous))
      PACK_freeentry(g.archive, static_cast<std::uint32_t>(previous));
    freecopy(n);
    g.bankentries[n] = s.entry;
    const int r = SND_registerbank(&g.bankrows[n], entrybytes(s.buffer, s.entry));
    // Unlike AUD_loadsoundset, result 7 makes no heap copy here, so the new bank plays from its
    // archive entry either way. On failure the row reads as not loaded, and the slot still becomes
    // ready for another request.
    if (r != 7 && r != 8) g.bankrows[n] = -1;
    s.ready = true;
  }
}

// ---- effects ----

int AUD_playeffect(int effect, int volume, int pan) {
  const SoundTapCall tap("AUD_playeffect", {effect, volume, pan});
  return playeffect(effect, volume, 0, pan, 0, 60, pan, false, 0, 0);
}

int AUD_playeffectpitch(int effect, int pitch, int volume, int pan) {
  const SoundTapCall tap("AUD_playeffectpitch", {effect, pitch, volume, pan});
  // The message carries the pitch as 16 bits, while the engine gets its low byte as the note;
  // pitch 60 matches the note of the other two calls.
  return playeffect(effect, volume, 2, pan, pitch, pitch & 0xFF, pan, false, 0, 0);
}

int AUD_playeffectat(int effect, int volume, int azimuth, int elevation) {
  const SoundTapCall tap("AUD_playeffectat", {effect, volume, azimuth, elevation});
  return playeffect(effect, volume, 4, azimuth, elevation, 60, 0, true, azimuth, elevation);
}

// The screens' cursor sounds (render/2d/presenthelp.h) play through these;
// the table is filled when this module starts, before any screen runs.
namespace {
[[maybe_unused]] const bool aud_presentsoundsfilled = [] {
  // Filled by position. The first two routines have the same signature, so the compiler would not
  // notice them being swapped.
  presentsoundroutines = {AUD_playeffectat, AUD_playeffectpitch, AUD_playeffect};
  return true;
}();
}  // namespace

int AUD_stopeffect(int effect) {
  const SoundTapCall tap("AUD_stopeffect", {effect});
  if (!active() || effect < 0 || effect >= AUD_EFFECTS) return 0;
  AUD_sendevent(3, 60, effect);
  if (g.effectvoices[effect] != -1) SND_release(g.effectvoices[effect]);
  return 0;
}

int AUD_isplaying(int effect) {
  if (!active() || effect < 0 || effect >= AUD_EFFECTS || g.effectvoices[effect] == -1) return 0;
  // Any nonzero answer from the engine, an error included, counts as not playing.
  return SND_isstopped(g.effectvoices[effect]) == 0 ? 1 : 0;
}

// Sends no message, so a move is heard only on this machine.
int AUD_moveeffect(int effect, int azimuth, int elevation) {
  const SoundTapCall tap("AUD_moveeffect", {effect, azimuth, elevation});
  if (!active() || effect < 0 || effect >= AUD_EFFECTS || g.effectvoices[effect] == -1) return 0;
  return SND_setdirection(g.effectvoices[effect], azimuth, elevation);
}

int AUD_startloop(int n, int level) {
  const SoundTapCall tap("AUD_startloop", {n, level});
  if (!active()) return 0;
  AUD_sendevent(5, level, n);
  startloop(n);
  return g.loopvoice;
}

// n only travels in the message; whichever loop is running stops.
int AUD_stoploop(int n) {
  const SoundTapCall tap("AUD_stoploop", {n});
  if (!active()) return 0;
  AUD_sendevent(6, 0, n);
  stoploopsong();
  g.loopvoice = -1;
  return 0;
}

// ---- ambience track ----

int AUD_musicstart(int volume) {
  const SoundTapCall tap("AUD_musicstart", {volume});
  return forwardtrack(7, volume, SND_musicstart);
}
int AUD_musiclevel(int level) {
  const SoundTapCall tap("AUD_musiclevel", {level});
  return forwardtrack(8, level, SND_musiclevel);
}
int AUD_musicstop() {
  const SoundTapCall tap("AUD_musicstop", {});
  // SND_musicstop takes no argument, so a small wrapper gives it the form forwardtrack expects.
  return forwardtrack(9, 0, [](int) { return SND_musicstop(); });
}
int AUD_musicjump(int section) {
  const SoundTapCall tap("AUD_musicjump", {section});
  return forwardtrack(10, section, SND_musicjump);
}
int AUD_musicfadeout(int ticks) {
  const SoundTapCall tap("AUD_musicfadeout", {ticks});
  return forwardtrack(11, ticks, SND_musicfadeout);
}
int AUD_musicfadein(int ticks) {
  const SoundTapCall tap("AUD_musicfadein", {ticks});
  return forwardtrack(12, ticks, SND_musicfadein);
}

// ---- network ----

void AUD_sendevent(int subtype, int value16, std::int32_t value32) {
  if (subtype < 0 || subtype > 14) return;
  std::uint8_t m[8] = {AUD_MESSAGE, static_cast<std::uint8_t>(subtype)};
  put16(m + 2, value16);
  put32(m + 4, value32);
  mirror(m, 8);
}

void AUD_sendraw(std::span<const std::uint8_t> message) {
  if (message.empty() || message.size() > 0x7FFF) return;
  mirror(message.data(), static_cast<int>(message.size()));
}

void AUD_receiveevent(const std::uint8_t* m, std::uint32_t length) {
  // A named local lives until the function returns, so it covers every call made by the switch.
  const SoundTapCall quiet(nullptr, {});  // a replay, not a call of this game
  // The length is tested before the first bytes are read, so a short or empty message is never
  // read past its end.
  if (!m || length < 8 || m[0] != AUD_MESSAGE || m[1] > 13) return;
  const int subtype = m[1];
  const std::uint32_t need = subtype == 0 ? 10 : (subtype == 2 || subtype == 4) ? 12 : 8;
  if (length < need) return;
  const std::int16_t value16 = get16(m + 2);
  const std::int32_t value32 = get32(m + 4);
  const std::int16_t extra1 = length >= 10 ? get16(m + 8) : 0;
  const std::int16_t extra2 = length >= 12 ? get16(m + 10) : 0;
  const bool effect = value32 >= 0 && value32 < AUD_EFFECTS;
  switch (subtype) {
    case 0:
      if (effect) AUD_playeffect(value32, value16, extra1);
      break;
    case 2:
      // The sender puts the pan in extra1 and the pitch in extra2, hence the crossed order.
      if (effect) AUD_playeffectpitch(value32, extra2, value16, extra1);
      break;
    case 4:
      // An azimuth above 32767 reads back negative from 16 bits; the mask restores it: 40000
      // arrives as -25536 and becomes 40000 again.
      if (effect) AUD_playeffectat(value32, value16, extra1 & 0xFFFF, extra2);
      break;
    case 3:
      if (!effect) break;
      // Passes on the value16 received, where AUD_stopeffect would send 60.
      AUD_sendevent(3, value16, value32);
      if (active() && g.effectvoices[value32] != -1) SND_release(g.effectvoices[value32]);
      break;
    case 5:
      // Checked here because startloop would stop the current loop before finding the number out
      // of range.
      if (value32 < 0 || value32 >= g.songcount) break;
      AUD_startloop(value32, value16);
      break;
    case 6: AUD_stoploop(value32); break;
    case 7: AUD_musicstart(value32); break;
    case 8: AUD_musiclevel(value32); break;
    case 9: AUD_musicstop(); break;
    case 10: AUD_musicjump(value32); break;
    case 11: AUD_musicfadeout(value32); break;
    case 12: AUD_musicfadein(value32); break;
    case 13:
      if (active() && value16 >= 0 && value16 < AUD_SLOTS && validentry(value32) && g.slots[value16].ready)
        loadslot(value16, value32);
      break;
    default: break;  // 1: nothing
  }
}

// ---- background music ----

int AUD_findmusicfile(char* name, std::size_t size) {
  // Looks in the data folder first, then under the disc root. On 1, name holds the path found; on
  // 0 it is an empty string, except for a null name or zero size, where nothing is written.
  if (!name || size == 0) return 0;
  std::snprintf(name, size, "%spcbgm.asf", IO_datafolder());
  if (FILE_exists(name, 120)) return 1;
  if (char* root = IO_discroot()) {
    std::snprintf(name, size, "%stolvar99\\sound\\pcbgm.asf", root);
    // Read before the free, as root belongs to this function and is gone after the next line.
    const bool empty = root[0] == '\0';
    GMEM_heapfree(root);
    if (!empty && FILE_exists(name, 120)) return 1;
  }
  name[0] = '\0';
  return 0;
}

void AUD_startmusic(int) {
  if (!g.present) return;
  if (!AUD_findmusicfile(g.musicname, sizeof g.musicname)) {
    musicstream = -1;
    return;
  }
  PlayRequest request;
  SND_initrequest(&request);
  const std::int32_t size = SND_streambuffersize(1, 90) + 264600;
  void* buffer = GMEM_alloc(0, static_cast<std::size_t>(size));
  if (buffer == GMEM_FAILED) return;
  musicstream = SND_streamopen(&request, 1, 90, buffer, size);
  if (musicstream < 0) {
    // No stream took the buffer, so it is freed here; on success it passes to g.musicbuffer and
    // AUD_stopmusic frees it.
    GMEM_free(0, buffer);
    musicstream = -1;
    return;
  }
  g.musicbuffer = buffer;
  SND_streamsetvolume(musicstream, g.musiclevel);
  SND_streamsetpriority(musicstream, 30, 10);
  g.musicitem = SND_streamqueuefile(musicstream, 75, g.musicname, 0);
}

// The stream is closed before its buffer is freed, because it works in that memory.
void AUD_stopmusic() {
  if (!g.present || musicstream < 0) return;
  SND_streamclose(musicstream);
  if (g.musicbuffer) GMEM_free(0, g.musicbuffer);
  g.musicbuffer = nullptr;
  musicstream = -1;
}

int AUD_servicemusic() {
  if (musicstream < 0) return 0;
  SoundStreamStatus status{};
  SND_streamitemstatus(g.musicitem, &status);
  // State 3 makes the same file queue again, which is how the music loops. The new item replaces
  // the old one, so the next call watches the new one.
  if (status.state == 3) g.musicitem = SND_streamqueuefile(musicstream, 75, g.musicname, 0);
  return 0;
}

// ---- tests ----

AudView AUD_view() {
  AudView v{};
  v.present = g.present;
  v.running = g.running;
  v.bankopen = g.bankopen;
  v.quality = g.quality;
  v.defaultquality = g.defaultquality;
  v.format = g.format;
  v.request3d = g.request3d;
  v.bankcount = g.bankcount;
  for (int i = 0; i < AUD_BANKS; i++) {
    v.bankrows[i] = g.bankrows[i];
    v.bankentries[i] = g.bankentries[i];
    v.bankcopied[i] = g.bankcopies[i] != nullptr;
  }
  v.songcount = g.songcount;
  v.soundset = g.soundset;
  v.loopvoice = g.loopvoice;
  std::copy(std::begin(g.effectvoices), std::end(g.effectvoices), v.effectvoices);
  for (int i = 0; i < AUD_SLOTS; i++) {
    v.slotentries[i] = g.slots[i].entry;
    v.slotready[i] = g.slots[i].ready;
  }
  v.archive = g.archive;
  return v;
}

std::span<SoundSetEntry, AUD_MATCHSETENTRIES> AUD_matchsoundset() { return std::span(matchset); }

// Drops the manager's pointers without freeing them, so the bank must be closed and the music
// stopped beforehand.
void AUD_reset() {
  g = Manager();
  std::copy(std::begin(kMatchSet), std::end(kMatchSet), std::begin(matchset));
  musicstream = -1;
}

// The game shell detects the sound device at start-up and services the
// music every frame through its table, filled when this module starts.
namespace {
[[maybe_unused]] const bool aud_shellfilled = [] {
  shellsound.detect = AUD_detect;
  shellsound.servicemusic = AUD_servicemusic;
  return true;
}();
}  // namespace
