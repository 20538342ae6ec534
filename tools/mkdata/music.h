// The background music "pcbgm.asf": a chunk file played as a sample stream
// (audio/sndstream.h): an "SCHl" header (flags byte bit 1 set, so its
// tagged stream starts at payload offset 8: priority, 16 bits, 2
// channels, no compression, 22050 Hz, the length in frames), an "SCCl"
// value (the number of pieces), 100 "SCDl" pieces of 2205 frames each (a
// frame count, then 16-bit stereo PCM) and an "SCEl" end: ten seconds of a
// four-chord progression with a bass line and an arpeggio, synthesised
// from the game's sine table, faded in and out over 20 ms so that the
// loop does not click.
#pragma once

#include "tools/mkdata/writers.h"

namespace mkdata {

inline constexpr int MUSIC_RATE = 22050;
inline constexpr int MUSIC_PIECEFRAMES = 2205;
inline constexpr int MUSIC_PIECES = 100;
inline constexpr int MUSIC_FRAMES = MUSIC_PIECEFRAMES * MUSIC_PIECES;

// The music's samples, left and right interleaved.
std::vector<std::int16_t> musicsamples();
// The file.
Bytes musicfile();

// Little-endian values and chunks {id, u32 size including the 8-byte
// header, payload} of the chunk files.
void put16(Bytes& b, std::int32_t v);
void put32(Bytes& b, std::int32_t v);
void chunk(Bytes& out, const char* id, const Bytes& payload);
// The payload of a sample stream's "SCHl" header for 16-bit PCM.
Bytes streamheader(int channels, int rate, int frames);

}  // namespace mkdata
