// The song sequencer: up to 16 songs at once played on the engine tick
// from compact event lists, their notes started as ordinary patches
// (audio/sndengine.h). The game loops background sounds with it
// (AUD_startloop).
//
// Song data: optionally "MD" and 6 bytes, or "MIDx", skipped; then events
// of a wait byte (ticks to wait after the event before the next is read; 0
// reads the next at once), a status byte (high nibble the kind, low nibble
// the channel 0-15) and data:
//   0x8n note, velocity   note off (the note's voice is released)
//   0x9n note, velocity   note on
//   0xAn two bytes        ignored
//   0xBn controller, value: 7 volume, 10 pan, 20 loop start, 30 loop end
//        (value = repeat count); others ignored
//   0xCn program          program (entry of the instrument bank)
//   0xDn one byte         ignored
//   0xEn low, high        pitch wheel = high + (low >> 7)
//   0xFn 0x2F, one byte   end of the song (other 0xFn events: two bytes,
//                         ignored)
// On channel 9 of a song with a drum bank the note names the drum bank's
// entry (played at note 60).
//
// Up to 32 registered songs (handle = (slot + 1) x 256); a playing song
// (sequence id = index | serial) owns one block of 16 channels, and the 16
// note slots are shared by all songs.
//
// Status codes: -10 the engine is not started, -8 a bad handle or id, -9 no
// sequence or channel block free, -13 no song slot free, -1 the song is
// playing.
//
// Settled here:
// - A song is read only within the bytes it was registered with: an event
//   cut short by the end of the data, or a status byte below 0x80, is read
//   as the end of the song, and a song without an end event stops at the
//   end of its data (once its notes have died away).
// - Data bytes are 7-bit: a loop end's repeat count is its value's low 7
//   bits, so that a loop always runs down.
// - A loop end met before any loop start goes on reading (there is nothing
//   to go back to).
#pragma once

#include <cstdint>
#include <span>

inline constexpr int SND_SONGSLOTS = 32;
inline constexpr int SND_SEQUENCES = 16;
inline constexpr int SND_NOTESLOTS = 16;

int SND_songinit();
int SND_songshutdown();
std::int32_t SND_registersong(int instrumentbank, int drumbank, std::span<const std::uint8_t> data);
int SND_unregistersong(std::int32_t handle);
// pan and wheel offsets 64 = none; volume 0-127.
std::int32_t SND_startsong(std::int32_t handle, int pan, int volume, int wheel);
// The song's handle, 255 when the sequence was not playing, -8 for a bad id.
std::int32_t SND_stopsong(std::int32_t id);
int SND_stopallsongs();
void SND_songtick();

// What a sequence and the note slots hold, for tests.
struct SongView {
  bool playing;
  int songslot;
  int channelbase;
  int loopcounter;  // 255 unset
  int wait;
  std::int32_t position;  // bytes into the song data
};
SongView SND_songview(std::int32_t id);
struct NoteSlotView {
  int channel;  // 255 free
  int note;
  int velocity;
  std::int32_t voice;
};
NoteSlotView SND_noteslot(int n);
