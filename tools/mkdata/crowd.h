// The crowd of the sample data: the ambience track (snddata.dat entry 16,
// laid out as audio/sndtrack.h describes) and the crowd patches it plays,
// which banks 0 and 1 hold at entries 72-82 (bank 0 as 16-bit PCM, bank 1
// as ADPCM blocks): eight looping crowd voices (72-79: three murmurs of
// filtered noise with slow swells, held by the built-in envelope, each
// patch with its own pan, fine pitch and a wheel range of two semitones)
// and three stings (80 a cheer, 81 a horn, 82 a high cheer) that end by
// themselves.
//
// The track: start section 0, a blend of 40 % set level, a low band of
// 40-100, a high band of 200-320, rises of 1.5-2.5 s and falls of 2.5-4.5 s,
// the eight voices on entries 72-79, 16 valid sections (rise, ceiling, step
// and duration differ; 12 of them play a sting), and 16 curves: voice k's
// volume peaks around intensity 32 + 64 k (the first two murmurs never
// fall silent), and its pitch wheel rises gently with the intensity.
#pragma once

#include <cstddef>

#include "tools/mkdata/writers.h"

namespace mkdata {

inline constexpr int CROWD_FIRSTENTRY = 72;
inline constexpr int CROWD_VOICES = 8;
inline constexpr int CROWD_STINGS = 3;
inline constexpr int CROWD_ENTRIES = CROWD_VOICES + CROWD_STINGS;

// Appends the crowd's samples and patches to a bank being written: `table`
// is where its entry table lies; entries CROWD_FIRSTENTRY on are filled.
// ADPCM samples when `adpcm`.
void addcrowd(Bytes& bank, std::size_t table, bool adpcm);

// Entry 16 of snddata.dat.
Bytes ambiencetrack();

}  // namespace mkdata
