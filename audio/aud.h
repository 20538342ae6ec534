// The game sound manager: the only sound interface the game code calls.
// It detects sound support, opens the sound bank archive "snddata.dat"
// (starting the engine at the chosen quality and output mode), loads sound
// sets, plays numbered effects (one voice per effect: an effect restarts
// rather than stacks), loops songs, swaps banks on demand, forwards the
// ambience track, loops the background music stream, and mirrors every
// sound operation of a network game's host to the other machine as game
// message 11.
//
// Message 11 (little-endian): u8 11, u8 subtype 0-13, i16 value16 at 2,
// i32 value32 at 4, i16 extra1 at 8 (subtypes 0, 2, 4), i16 extra2 at 10
// (subtypes 2, 4); 10 bytes for subtype 0, 12 for 2 and 4, 8 for the rest.
//
// Settled here:
// - The effect voice table has 66 entries, one per effect id 0-65; an
//   effect id outside them plays and sends nothing (result -8).
// - A negative capability word (a failure code) means no sound, whatever
//   its bits.
// - Received messages are peer input: AUD_receiveevent takes the length
//   and ignores a message shorter than its subtype's, a subtype outside
//   0-13, an effect id outside 0-65, a loop number outside the songs
//   registered, a slot outside 0-7 and an archive entry outside the archive.
//   Local calls are held to the same song, slot and entry bounds.
// - The raw form of a sound message (subtype 15) is a byte span
//   (AUD_sendraw); AUD_sendevent with subtype 15 sends nothing.
// - Bank rows not loaded by the sound set read as row 255, so an effect of
//   a row the set does not have plays nothing.
// - When the music stream cannot be opened its buffer is freed again.
// - The match's sound-set row is writable (AUD_matchsoundset): the match's
//   crowd module picks its crowd banks into it before the row is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/files/pack.h"

inline constexpr int AUD_EFFECTS = 66;
inline constexpr int AUD_BANKS = 16;
inline constexpr int AUD_SONGS = 16;
inline constexpr int AUD_SLOTS = 8;
inline constexpr int AUD_MESSAGE = 11;

// An entry of a sound-set row: kind 0 a sample bank (id its archive
// entry), 1 a song (a and b its instrument and drum bank rows), 2 the
// ambience track (a the bank row it plays); id -1 ends the row.
struct SoundSetEntry {
  std::int32_t id;
  std::int32_t kind;
  std::int32_t a;
  std::int32_t b;
};
inline constexpr int AUD_MATCHSETENTRIES = 7;  // six entries and the end
// The match's row (row 0), as AUD_loadsoundset(0) will load it.
std::span<SoundSetEntry, AUD_MATCHSETENTRIES> AUD_matchsoundset();

// The background music stream, musicstream, is in core/files/pack.h.

// Start-up and settings.
std::int32_t AUD_detect();
void AUD_setoutputmode(int mode);
int AUD_getoutputmode();
void AUD_setquality(int setting);
int AUD_getquality();
void AUD_seteffectslevel(int level);
int AUD_geteffectslevel();
void AUD_setmusiclevel(int level);
int AUD_getmusiclevel();
void AUD_frontendinit();

// Bank and sound set.
void AUD_openbank(const char* name, std::uint32_t indexbytes);
void AUD_closebank();
void AUD_loadsoundset(int row);
// The mapping the loader applies to each sample id of a set before it uses
// it: every id is itself (the roster editor's hook, kept here with its only
// caller, below the screens).
constexpr std::int32_t REDIT_stub(std::int32_t value) { return value; }
void AUD_resetslots();
int AUD_setslotsample(int slot, std::int32_t entry);
void AUD_serviceslots();

// Effects: volume 0-127, pan 0-31 (16 the centre); the voice id or a
// negative engine status.
int AUD_playeffect(int effect, int volume, int pan);
int AUD_playeffectpitch(int effect, int pitch, int volume, int pan);
int AUD_playeffectat(int effect, int volume, int azimuth, int elevation);
int AUD_stopeffect(int effect);
int AUD_isplaying(int effect);
int AUD_moveeffect(int effect, int azimuth, int elevation);
int AUD_startloop(int n, int level);
int AUD_stoploop(int n);

// The ambience track.
int AUD_musicstart(int volume);
int AUD_musicstop();
int AUD_musiclevel(int level);
int AUD_musicjump(int section);
int AUD_musicfadeout(int ticks);
int AUD_musicfadein(int ticks);

// Network.
void AUD_sendevent(int subtype, int value16, std::int32_t value32);
void AUD_sendraw(std::span<const std::uint8_t> message);
void AUD_receiveevent(const std::uint8_t* message, std::uint32_t length);

// Background music.
int AUD_findmusicfile(char* name, std::size_t size);
void AUD_startmusic(int ignored);
void AUD_stopmusic();
int AUD_servicemusic();

// What the manager holds, for tests.
struct AudView {
  bool present;
  bool running;
  bool bankopen;
  std::int32_t quality;
  std::int32_t defaultquality;
  std::int32_t format;
  std::uint32_t request3d;
  int bankcount;
  std::int32_t bankrows[AUD_BANKS];
  std::int32_t bankentries[AUD_BANKS];
  bool bankcopied[AUD_BANKS];
  int songcount;
  int soundset;
  std::int32_t loopvoice;
  std::int32_t effectvoices[AUD_EFFECTS];
  std::int32_t slotentries[AUD_SLOTS];
  bool slotready[AUD_SLOTS];
  std::uint16_t archive;
};
AudView AUD_view();
// Tests: back to the state at program start (close the bank first).
void AUD_reset();
