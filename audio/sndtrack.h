// The ambience track (the crowd): eight patches of one bank sounding at
// once, their volumes and pitch wheels steered each engine tick through
// curves indexed by an intensity. The intensity wanders at random between
// a low and a high band, is pushed up by section jumps at game events
// (each may play a sting), and is blended with a level the game sets; the
// track fades out and in. The game sound manager forwards AUD_music* here.
//
// Track data (little-endian; offsets in bytes):
//   5     u8       not read (a flag for making the curve offsets absolute,
//                  which this reader never does: curves stay offsets)
//   6     u8       start section
//   7     u8       blend percentage p of the set level against the
//                  intensity
//   8     u16      low band base        10  u16  low band random range
//   12    i32      fall duration base   16  u16  fall duration range
//   20    u16      high band base       22  u16  high band random range
//   24    i32      rise duration base   28  u16  rise duration range
//   32    i8 x 8   bank entries of the eight track voices (negative: none)
//   40    16 sections of 16 bytes: valid u8 (0 none), sting entry i8
//         (negative none), 2 bytes not read, rise u16, ceiling u16, step
//         i32 (16.16 per tick), duration i32
//   296   i32 x 8  volume curves, 328 i32 x 8 wheel curves: each the offset
//         of 512 signed bytes from its own cell
// Durations are in ticks (hundredths of a second of output); bands and
// ceilings are intensities 0-511.
//
// States: 0 no track, 1 stopped, 2 playing, 3 faded out (voices stopped), 4
// fading out. Status codes: -10 the engine is not started, -16 no track or
// not playing, -8 a bad section or refused track data.
//
// Settled here:
// - SND_trackbank checks the data before taking it: it must hold the
//   header, the sections and the 16 curve cells (360 bytes), and every
//   curve's 512 bytes must lie in it; otherwise it is refused (-8, with a
//   diagnostic) and the previous track, if any, is dropped.
// - The curve index is kept to 0-511 (the set level comes from callers and
//   from the other machine); the intensity is held in 64 bits, so no band,
//   ceiling or step overflows it.
// - A jump takes only a valid section below 16 (-8 otherwise).
// - Fade times of 0 ticks or less count as 1, in and out. A fade-out of a
//   silent track ends at the next tick.
// - Volumes (start, set) are levels 0-127.
// - Starting the track while it plays, or giving it new data, stops the
//   voices it had first, so that none is left sounding out of its reach;
//   fades and jumps need a started track (states 2-4; -16 otherwise).
#pragma once

#include <cstdint>
#include <span>

inline constexpr int SND_TRACKVOICES = 8;
inline constexpr int SND_TRACKSECTIONS = 16;
inline constexpr int SND_TRACKCURVE = 512;
inline constexpr std::size_t SND_TRACKHEADER = 360;

int SND_trackbank(int bankrow, std::span<const std::uint8_t> data);
int SND_musicstart(int volume);
int SND_musicstop();
int SND_musicjump(int section);
int SND_musiclevel(int level);
int SND_musicfadeout(int ticks);
int SND_musicfadein(int ticks);
int SND_setmusicvolume(int volume);
int SND_musicshutdown();
void SND_tracktick();

// What the track holds, for tests.
struct TrackView {
  int state;
  int section;
  int phase;
  std::int64_t intensity;  // P, 16.16
  std::int64_t target;     // T
  std::int64_t step;       // S
  std::int32_t volume;     // 16.16
  std::int32_t fadestep;
  int remembered;
  int setlevel;
  int smoothed;
  int curveindex;
  int voicecount;
  std::int32_t voices[SND_TRACKVOICES];
};
TrackView SND_trackview();
