// The predictive codec's sample sources: entries 24 (memory), 26 (fed) and
// 27 (queued) of the source table on both processing paths; entry 25 (a
// loop) stays empty. They deliver mono frames: saturated 16-bit samples on
// the integer path (frames decoded with the integer bias, then clamped),
// floats on the float path. Interface, return values and end rules are
// those of audio/sndsource.h; the data always comes as an SndCodedPiece.
//
// - Memory: the data begins with the stream header. The length counts
//   samples; a read past it delivers what is left, zero-fills the rest and
//   the next read returns -1. Its position counts the samples asked for.
// - Fed and queued: a piece ("chunk") whose byte 0 is non-zero starts a new
//   stream header at byte 1 (the decoder is reset); byte 0 zero continues
//   the bit stream with a fresh reader at byte 1 (the bits left over in the
//   previous chunk are dropped, the decoder memories stay). A chunk's
//   length counts decoded samples. The samples of a decoded frame that are
//   left at a chunk change are delivered first in the new chunk (producers
//   align chunks to whole frames).
//
// Settled here:
// - A fed source whose callback has no chunk now (or gives a null one)
//   zero-fills the rest of the request and starts the next read with a new
//   request; a null chunk ends it (the next read returns -1), as the other
//   fed sources do. Position and length are cleared only on that path.
// - A chunk of no bytes decodes as silence for its length.
#pragma once

#include "audio/sndsource.h"

// The constructor for a kind SRC_...; null for SRC_LOOP and outside them.
SourceCtor SND_predsourcector(bool floatpath, int kind);
