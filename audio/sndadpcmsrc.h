// The ADPCM sample sources: entries 16-23 of the source table (codec 7,
// mono and stereo, each source kind), with the interface, return values
// and end rules of audio/sndsource.h. They deliver 16-bit samples on the
// integer path and floats on the float path.
//
// Blocks are decoded whole, straight into the caller's buffer where they
// can be; the frames of a block past a request wait in a carry buffer (27
// frames; 55 for a loop) and are handed out first at the next read.
//
// - Memory: decodes from the start with a zero history; its position
//   counts the frames decoded, carried ones included. Where the data runs
//   out, the last block is delivered in full and the rest of the request is
//   silence; the end is told at the next read.
// - Loop: decodes up to the block that holds the loop start, saves the
//   decoder history there and then reads in its steady form (its read
//   routine is swapped once): after the loop-end frame comes the loop-start
//   frame, decoded from the saved history, so every pass repeats the first
//   one exactly. It never ends.
// - Fed and queued: pieces ("chunks") begin with 8 bytes of history (mono:
//   i16 s1, i16 s2; stereo: left s1, left s2, right s1, right s2), then the
//   blocks; a chunk's length counts decoded frames, and its blocks span
//   that length rounded up to whole blocks. The frames of a chunk's last
//   block past its length are dropped, so the next chunk follows on the
//   frame.
//
// Settled here:
// - A memory source tells its end only once its carry is empty, so frames
//   decoded within the length are never dropped.
// - A loop that ends inside the block of its loop start (a loop shorter
//   than a block) plays the frames from the loop start to the loop end at
//   every pass: that block is decoded again from the saved history each
//   time, and only those frames are kept.
// - A fed ADPCM source treats its callback as a fed PCM source does: an
//   answer of "none now" gives silence and a new request at the next read;
//   a null chunk ends the source.
#pragma once

#include "audio/sndsource.h"

// The constructor for `channels` (1 or 2) and a kind SRC_...; null
// outside them.
SourceCtor SND_adpcmsourcector(bool floatpath, int channels, int kind);
