// The sound bank archive "snddata.dat": 17 entries. Entries 0-15 are
// banks of effects synthesised in code (tones, sweeps, noise, clicks; some
// stored as ADPCM blocks) in the bank format of audio/sndbank.h; banks 0
// and 1 also hold the crowd's patches, and entry 16 is the ambience track
// (tools/mkdata/crowd.h).
#pragma once

#include <vector>

#include "tools/mkdata/writers.h"

namespace mkdata {

inline constexpr int SOUND_ENTRIES = 17;

// The sections of snddata.dat, entry by entry.
std::vector<Section> soundentries();

// One bank of the archive (0-15).
Bytes soundbank(int bank);

}  // namespace mkdata
