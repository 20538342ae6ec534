// An encoder of the sound engine's 4-bit ADPCM blocks (codec 7): mono
// blocks of 15 bytes and stereo blocks of 30 bytes, 28 frames each (the
// layout is described in audio/adpcm.h). Output is the same bytes on every
// run.
//
// For each block and channel it tries every filter (0-3) and shift (0-12):
// each sample takes the residual nibble that brings the rebuilt sample (as
// the integer decoder rebuilds it, 16-bit wrap included) nearest to the
// input, from the history rebuilt so far; the pair with the smallest
// squared error wins (the lowest filter, then the lowest shift, on a tie).
// The history starts at 0, 0, as a sample in memory is decoded.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Encodes frames of 16-bit samples (`channels` 1 or 2, interleaved) into
// whole blocks; a last block that is not full is padded with silence.
// Empty for no frames or another channel count.
std::vector<std::uint8_t> MKSND_adpcm(std::span<const std::int16_t> samples, int channels);
