/*
 * Plays songs, rows of events that each hold a wait, a status and data bytes, on the engine's
 * voices. SND_registersong puts the data in a slot, SND_startsong gives it a sequence and a block
 * of 16 channels, and SND_songtick, hooked to the engine's tick, carries out the events that are
 * due. A started note is kept in a note slot, through which later events reach its voice. All this
 * state lies in g, and the helpers rely on their caller holding the sound lock. A song can be
 * unregistered only when no sequence plays it.
 */
#include "audio/sndsong.h"

#include <algorithm>

#include "audio/sndengine.h"

namespace {

constexpr std::uint8_t kPlaying = 3;
constexpr std::uint8_t kStopped = 2;
constexpr std::uint8_t kUnset = 255;
constexpr std::uint8_t kFree = 255;

// uses is -1 for a free slot, 0 for a registered song that is not playing, and otherwise the
// number of sequences playing it. data only points at the caller's bytes, so they must outlive the
// registration.
struct SongSlot {
  std::uint8_t instrument = kFree;
  std::uint8_t drum = kFree;
  std::int8_t uses = -1;  // -1 free
  std::span<const std::uint8_t> data;
  std::int32_t start = 0;  // first event, after a prefix
};

struct Sequence {
  std::int32_t position = 0;
  std::int32_t loopstart = -1;
  std::int32_t slot = -1;  // -1 free
  std::int32_t id = -1;
  std::int32_t volume = 0;  // 16.16
  std::int32_t fadestep = 0;
  std::int32_t fadetarget = 0;
  std::uint8_t panoffset = 64;
  std::uint8_t wheeloffset = 64;
  std::uint8_t channelbase = 0;
  std::uint8_t state = kStopped;
  std::uint8_t loopcounter = kUnset;
  std::uint8_t wait = 0;
};

struct Channel {
  std::uint8_t pan = 64;
  std::uint8_t volume = 127;
  std::uint8_t wheel = 64;
  std::uint8_t program = 255;
};

struct NoteSlot {
  std::uint8_t channel = kFree;
  std::uint8_t note = 0;
  std::uint8_t velocity = 0;
  std::int32_t voice = -1;
};

struct Songs {
  SongSlot slots[SND_SONGSLOTS];
  Sequence sequences[SND_SEQUENCES];
  bool blocks[16] = {};
  Channel channels[256];
  NoteSlot notes[SND_NOTESLOTS];
  std::int32_t serial = 0;
};

Songs g;

// An offset, kept to 0-127 as the engine wants it.
int clampoffset(int n) {
  // The middle is 64 + 64: a sum of 128 gives 64, while 50 gives 0 and 200 gives 127.
  if (n >= 192) return 127;
  if (n >= 64) return n - 64;
  return 0;
}

// A voice can end while the slot still holds its id, so the engine is asked whether it still knows
// the id.
bool sounds(const NoteSlot& n) { return n.voice >= 0 && SND_voiceofid(n.voice) != nullptr; }

bool owns(const Sequence& s, const NoteSlot& n) {
  return n.channel != kFree && n.channel >= s.channelbase && n.channel < s.channelbase + 16;
}

bool notessound(const Sequence& s) {
  for (const NoteSlot& n : g.notes)
    if (owns(s, n) && sounds(n)) return true;
  return false;
}

int levelof(const Sequence& s, int channelvolume) {
  // A channel volume of 100 and a song volume of 64 give 6400 / 127 = 50.
  return std::clamp(channelvolume * std::clamp(s.volume >> 16, 0, 255) / 127, 0, 255);
}

// One event at the sequence's position, within the song's bytes.
struct Event {
  bool end;  // an end event, or the end of the data
  int wait;
  int status;
  int a, b;
  int length;
};

Event eventat(const Sequence& s) {
  const std::span<const std::uint8_t> d = g.slots[s.slot].data;
  const std::size_t p = static_cast<std::size_t>(s.position);
  // Starts out as an end event, so data cut short, or a byte below 0x80 in the status place, ends
  // the song instead of being read past or played.
  Event e{true, 0, 0, 0, 0, 0};
  if (p + 2 > d.size()) return e;
  e.wait = d[p];
  e.status = d[p + 1];
  int data = 2;
  switch (e.status >> 4) {
    case 0xC:
    case 0xD: data = 1; break;
    case 0x8: case 0x9: case 0xA: case 0xB: case 0xE: case 0xF: break;
    default: return e;  // not a status byte
  }
  if (p + 2 + data > d.size()) return e;
  e.a = d[p + 2];
  e.b = data == 2 ? d[p + 3] : 0;
  e.length = 2 + data;
  e.end = (e.status >> 4) == 0xF && e.a == 0x2F;
  return e;
}

void resetsequence(Sequence& s) {
  s = Sequence{};
}

// Frees what SND_startsong took and stops the notes. The handle and the channel range must be read
// from s before resetsequence wipes it. Giving back the use is what lets SND_unregistersong
// succeed.
std::int32_t stopsequence(Sequence& s) {
  const std::int32_t handle = (s.slot + 1) * 256;
  g.blocks[s.channelbase / 16] = false;
  if (s.slot >= 0 && g.slots[s.slot].uses > 0) g.slots[s.slot].uses--;
  for (NoteSlot& n : g.notes) {
    if (!owns(s, n)) continue;
    if (n.voice >= 0) SND_stop(n.voice);
    n = NoteSlot{};
  }
  for (int c = 0; c < 16; c++) g.channels[s.channelbase + c] = Channel{};
  resetsequence(s);
  return handle;
}

// Note slots are shared by all songs, and the first one without a sounding voice is taken over. It
// is written only if the new voice starts, so a failed start leaves it open for the next note.
void noteon(Sequence& s, int channel, int note, int velocity) {
  NoteSlot* slot = nullptr;
  for (NoteSlot& n : g.notes)
    if (!sounds(n)) {
      slot = &n;
      break;
    }
  if (!slot) return;  // every slot holds a playing voice: the note is skipped
  const Channel& ch = g.channels[channel];
  const SongSlot& song = g.slots[s.slot];
  PlayRequest r;
  SND_initrequest(&r);
  r.volume = static_cast<std::uint8_t>(velocity);
  r.level2 = static_cast<std::uint8_t>(levelof(s, ch.volume));
  r.pan = static_cast<std::uint8_t>(clampoffset(ch.pan + s.panoffset));
  r.wheel = static_cast<std::uint8_t>(clampoffset(ch.wheel + s.wheeloffset));
  if ((channel & 15) == 9 && song.drum != kFree) {
    r.bankrow = song.drum;
    r.entry = note;
    r.note = 60;
  } else {
    r.bankrow = song.instrument;
    r.entry = ch.program;
    r.note = static_cast<std::uint8_t>(note);
  }
  const int id = SND_playunlocked(&r);
  if (id >= 0)
    *slot = NoteSlot{static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(velocity), id};
}

// Carries out one event; `after` is the position past it.
void handle(Sequence& s, const Event& e, std::int32_t after) {
  const int channel = s.channelbase + (e.status & 15);
  Channel& ch = g.channels[channel];
  switch (e.status >> 4) {
    case 0x8:
      // The slot keeps its voice after the release, so that notessound still counts it while it
      // dies away.
      for (NoteSlot& n : g.notes)
        if (n.channel == channel && n.note == e.a && n.voice >= 0) {
          SND_release(n.voice);
          break;
        }
      break;
    case 0x9: noteon(s, channel, e.a, e.b); break;
    case 0xB:
      switch (e.a) {
        case 7:
          ch.volume = static_cast<std::uint8_t>(e.b);
          for (NoteSlot& n : g.notes)
            if (n.channel == channel && sounds(n)) SND_setvolume(n.voice, levelof(s, e.b));
          break;
        case 10:
          ch.pan = static_cast<std::uint8_t>(e.b);
          for (NoteSlot& n : g.notes)
            if (n.channel == channel && sounds(n)) SND_setpan(n.voice, clampoffset(e.b + s.panoffset));
          break;
        case 20: s.loopstart = after; break;
        case 30:
          // A value of 2 is loaded on the first pass, jumps back twice and leaves 0, so the
          // section plays three times.
          if (s.loopcounter > 126) s.loopcounter = static_cast<std::uint8_t>(e.b & 0x7F);
          if (s.loopcounter != 0 && s.loopstart >= 0) {
            s.position = s.loopstart;
            s.loopcounter--;
          }
          break;
        default: break;
      }
      break;
    case 0xC: ch.program = static_cast<std::uint8_t>(e.a); break;
    case 0xE:
      // For a low data byte below 128 the shift gives 0, so the high byte alone sets the wheel: 00
      // 40 gives 64, the middle.
      ch.wheel = static_cast<std::uint8_t>(e.b + (e.a >> 7));
      for (NoteSlot& n : g.notes)
        if (n.channel == channel && sounds(n)) SND_setwheel(n.voice, clampoffset(ch.wheel + s.wheeloffset));
      break;
    default: break;
  }
}

void tickone(Sequence& s) {
  if (s.fadestep != 0) {
    const std::int64_t v = std::int64_t{s.volume} + s.fadestep;
    const bool reached = s.fadestep > 0 ? v >= s.fadetarget : v <= s.fadetarget;
    s.volume = reached ? s.fadetarget : static_cast<std::int32_t>(v);
    if (reached) s.fadestep = 0;
    if (s.volume < 0) {
      stopsequence(s);
      return;
    }
  }
  // Looked at before the wait is counted down: once the next event is the end, the song stops as
  // soon as its notes do, whatever wait is left.
  if (eventat(s).end) {
    if (!notessound(s)) stopsequence(s);
    return;
  }
  // A wait of 1 means due on this tick. After an event with wait 3, two ticks count down and the
  // third carries out the next event.
  if (s.wait > 1) {
    s.wait--;
    return;
  }
  for (;;) {
    const Event e = eventat(s);
    if (e.end) {
      // The end waits here until the song's notes have died away.
      if (!notessound(s)) {
        stopsequence(s);
      } else {
        s.wait = 1;
      }
      return;
    }
    const std::int32_t after = s.position + e.length;
    // Moved on before handle runs, because a loop event puts its own position there; the other
    // order would undo the jump.
    s.position = after;
    handle(s, e, after);
    if (e.wait != 0) {
      s.wait = static_cast<std::uint8_t>(e.wait);
      return;
    }
  }
}

}  // namespace

int SND_songinit() {
  {
    SndLockGuard lock;
    g = Songs{};
  }
  // Removed first, so that a second init does not leave the tick hooked twice.
  SND_removetickhook(SND_songtick);
  SND_addtickhook(SND_songtick);
  SND_setshutdownhook(SNDHOOK_SONGS, [] { SND_songshutdown(); });
  return 0;
}

int SND_songshutdown() {
  SND_stopallsongs();
  SND_removetickhook(SND_songtick);
  SND_setshutdownhook(SNDHOOK_SONGS, nullptr);
  return 0;
}

std::int32_t SND_registersong(int instrumentbank, int drumbank, std::span<const std::uint8_t> data) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  for (int i = 0; i < SND_SONGSLOTS; i++) {
    SongSlot& s = g.slots[i];
    if (s.uses >= 0) continue;
    s.instrument = static_cast<std::uint8_t>(instrumentbank);
    s.drum = drumbank < 0 ? kFree : static_cast<std::uint8_t>(drumbank);
    s.uses = 0;
    s.data = data;
    s.start = 0;
    if (data.size() >= 8 && data[0] == 'M' && data[1] == 'D')
      s.start = 8;
    else if (data.size() >= 4 && data[0] == 'M' && data[1] == 'I' && data[2] == 'D' && data[3] == 'x')
      s.start = 4;
    // Slot 0 gives 256, so a handle is never 0 and its low byte is clear, which the checks on
    // handles rely on.
    return (i + 1) * 256;
  }
  return -13;
}

int SND_unregistersong(std::int32_t handle) {
  SndLockGuard lock;
  const std::int32_t i = handle / 256 - 1;
  if (handle % 256 != 0 || i < 0 || i >= SND_SONGSLOTS || g.slots[i].uses < 0) return -8;
  if (g.slots[i].uses > 0) return -1;
  g.slots[i] = SongSlot{};
  return 0;
}

std::int32_t SND_startsong(std::int32_t handle, int pan, int volume, int wheel) {
  if (!SND_isstarted()) return -10;
  SndLockGuard lock;
  const std::int32_t i = handle / 256 - 1;
  if (handle % 256 != 0 || i < 0 || i >= SND_SONGSLOTS || g.slots[i].uses < 0) return -8;
  g.serial += 32;
  if (g.serial < 0) g.serial = 0;
  int block = -1, seq = -1;
  for (int b = 0; b < 16 && block < 0; b++)
    if (!g.blocks[b]) block = b;
  for (int q = 0; q < SND_SEQUENCES && seq < 0; q++)
    if (g.sequences[q].slot < 0) seq = q;
  // Both are found before either is taken, so a failed start leaves no block or use behind.
  if (block < 0 || seq < 0) return -9;
  g.blocks[block] = true;
  g.slots[i].uses++;
  Sequence& s = g.sequences[seq];
  s = Sequence{};
  s.slot = i;
  // The low five bits are the sequence index and the rest grows with each start. The first start
  // after init, in sequence 0, gives 32 and the next one there a higher number, so an old id no
  // longer matches.
  s.id = seq | g.serial;
  s.position = g.slots[i].start;
  s.volume = std::clamp(volume, 0, 127) << 16;
  s.panoffset = static_cast<std::uint8_t>(pan);
  s.wheeloffset = static_cast<std::uint8_t>(wheel);
  s.channelbase = static_cast<std::uint8_t>(block * 16);
  s.state = kPlaying;
  s.loopcounter = kUnset;
  // The first events are carried out on the next tick, not in this call.
  s.wait = 1;
  return s.id;
}

std::int32_t SND_stopsong(std::int32_t id) {
  if (id < 0 || (id & 31) >= SND_SEQUENCES) return -8;
  SndLockGuard lock;
  Sequence& s = g.sequences[id & 31];
  // 255 cannot be mistaken for the song handle returned below, as handles are multiples of 256.
  if (s.slot < 0 || s.id != id || s.state != kPlaying) return 255;
  return stopsequence(s);
}

int SND_stopallsongs() {
  SndLockGuard lock;
  for (Sequence& s : g.sequences)
    if (s.slot >= 0 && s.state == kPlaying) stopsequence(s);
  return 0;
}

void SND_songtick() {
  SndLockGuard lock;
  for (Sequence& s : g.sequences)
    if (s.slot >= 0 && s.state == kPlaying) tickone(s);
}

SongView SND_songview(std::int32_t id) {
  SndLockGuard lock;
  if (id < 0 || (id & 31) >= SND_SEQUENCES) return SongView{false, -1, 0, 0, 0, 0};
  const Sequence& s = g.sequences[id & 31];
  if (s.slot < 0 || s.id != id) return SongView{false, -1, 0, 0, 0, 0};
  return SongView{s.state == kPlaying, s.slot, s.channelbase, s.loopcounter, s.wait, s.position};
}

NoteSlotView SND_noteslot(int n) {
  SndLockGuard lock;
  if (n < 0 || n >= SND_NOTESLOTS) return NoteSlotView{255, 0, 0, -1};
  const NoteSlot& s = g.notes[n];
  return NoteSlotView{s.channel, s.note, s.velocity, s.voice};
}
