// The commentary's 4-bit ADPCM (a format of its own, apart from the sound
// engine's 15- and 30-byte blocks of audio/adpcm.h): 9-byte blocks of 16
// mono samples, decoded into 16-bit samples for the commentary player's
// stream fill (audio/speech.h).
//
// Block: byte 0 holds the shift s (bits 7-4), the filter f (bits 3-2) and
// the end flags (bits 1-0, non-zero on the last block of a phrase); bytes
// 1-8 hold two residual nibbles each, the earlier sample in the high
// nibble. Nibbles are two's complement (-8..7). Per sample:
// sample = (nibble << s) + prediction, with the prediction from the two
// previous samples p1 (newest) and p2, shifted right by 8 (arithmetic):
// f 0: 0; 1: p1 x 240; 2: p1 x 488 - p2 x 240; 3: p1 x 460 - p2 x 208.
// The low 16 bits of each sample are written; the history keeps the whole
// 32-bit value (nothing is clamped).
//
// The history is one pair for the whole program: one commentary stream is
// decoded at a time, and consecutive calls continue it.
//
// Settled here:
// - The cursor carries the end of the loaded data as well: a block that
//   does not lie wholly before it is never read, and decoding stops there
//   as at an end mark (the rest of the output is silence). So damaged or
//   unmarked data never makes the decoder read past what was loaded.
// - The prediction is computed in 32-bit two's complement arithmetic that
//   wraps (as the machine the format was made for computes it), so a
//   history that has grown out of range from damaged data gives defined
//   values rather than an overflow.
// - A byte count that is not a multiple of 32 is taken down to one (the
//   output is written in whole blocks of 32 bytes); a negative one counts
//   as 0.
#pragma once

#include <cstdint>

inline constexpr int SPEECH_BLOCKBYTES = 9;
inline constexpr int SPEECH_BLOCKSAMPLES = 16;

struct SpeechCursor {
  const std::uint8_t* next;  // the next block to decode; advanced by the decoder
  const std::uint8_t* end;   // the end of the loaded data
};

// Decodes blocks at the cursor into `output` (16-bit little-endian samples)
// until `bytes` bytes are written or a block with end flags has been
// decoded, then fills the rest of the bytes with silence. `restart`
// non-zero clears the history first. Returns the bytes that came from
// blocks (a multiple of 32).
std::int32_t AUD_decodeadpcm(SpeechCursor* cursor, void* output, std::int32_t bytes, int restart);
