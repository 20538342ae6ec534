// The commentary bank "COMNTARY.DAT": 2,228 phrases, each an entry of the
// packed data file (index of 26,736 bytes). Entry: bytes 0-1 zero (not
// read), bytes 2-3 the data length L (u16 little-endian; a longer phrase
// would carry the rest in the entry size), then L bytes of the commentary's
// 9-byte ADPCM blocks (the layout is described in audio/speechadpcm.h), the
// last block end-marked.
//
// The phrases are synthesised: short vowel-like syllables (a pulse train
// through two formant resonators), hissing noise and two-tone chimes,
// chosen and shaped by the phrase number, 1,024 to 2,048 samples long,
// meant to play at 22050 Hz for phrases 292-2090 and 11025 Hz otherwise.
// Only basic arithmetic is used (no library mathematics), so the bytes are
// the same on every machine.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr int MKSND_PHRASES = 2228;

// Encodes 16-bit samples into whole 9-byte blocks (a last block that is not
// full is padded with silence), end-marking the last; one silent block for
// no samples. Per block it tries each filter with the shifts around the one
// the block's range asks for, taking for each sample the nibble that brings
// the decoded sample (as the decoder computes it, 32-bit history, 16 bits
// stored) nearest to the input; the smallest squared error wins (the lowest
// filter, then the lowest shift, on a tie). The history starts at 0, 0.
std::vector<std::uint8_t> MKSND_speechadpcm(std::span<const std::int16_t> samples);

// An entry: the 4-byte header and the blocks.
std::vector<std::uint8_t> MKSND_commentaryentry(std::span<const std::uint8_t> blocks);

// The synthesised samples of a phrase.
std::vector<std::int16_t> MKSND_phrase(int phrase);

// Every entry of the bank, in phrase order.
std::vector<std::vector<std::uint8_t>> MKSND_commentary();
