// Sample sources: how a mixer voice pulls its frames, whatever the data is
// stored as and wherever it comes from. A source is a small record (kept in
// the voice's reserved area) and a read routine, built by one of the 28
// constructors of the source table; this module holds the interface, the
// PCM sources and the float conversions of PCM. The ADPCM sources are in
// audio/sndadpcmsrc.h.
//
// Two families, one per processing path: on the integer path sources
// deliver frames in the stored PCM form (copied byte for byte; ADPCM as
// 16-bit samples), on the float path 32-bit float samples (16-bit s as s,
// 8-bit b as b x 256).
//
// Source table (index = group base + kind): groups PCM SMP_MONO8 0,
// SMP_STEREO8 4, SMP_MONO16 8, SMP_STEREO16 12, ADPCM mono 16 and stereo 20
// (codec 7, delivering SMP_MONO16 / SMP_STEREO16 frames), predictive codec
// 24 (codec 9). Kinds: SRC_MEMORY one block played once, SRC_LOOP a block
// whose loop-end frame (inclusive) is followed by its loop-start frame,
// SRC_FEED pieces handed over by the data-request callback, SRC_QUEUE
// pieces taken from the voice's buffer queue and acknowledged.
//
// read(state, frames, destination) writes exactly `frames` frames (a short
// tail zero-filled) and returns 1, or returns -1 without writing when the
// source had already ended when called; a queue source returns instead the
// frames it took from the queue in this call (0: starved, nothing written).
// A memory source reports its end on the call after the one that reached
// it. position(state) gives the frames consumed (memory sources only).
//
// Settled here:
// - What a constructor is given must be true of its data: a memory sample
//   of length n holds n frames, a looped one max(n, loop end + 1) frames
//   (ADPCM: rounded up to whole 28-frame blocks); the sound bank and the
//   stream queue check this of the data they hand over. A negative length
//   counts as 0: such a sample ends at its first read.
// - A loop source given a loop start below 0, a loop end below 1 or a loop
//   start after its loop end plays the sample once, as a memory source of
//   its length, instead of looping (so nothing loops for ever or reads
//   outside the sample).
// - Without a data-request callback a fed source gets no piece (silence,
//   asked again on the next read); the queue services default to the
//   engine's buffer queue.
// - Destinations have room for 27 frames past any request (the ADPCM
//   decoders finish whole blocks).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum SampleFormat : int { SMP_MONO8 = 1, SMP_STEREO8 = 2, SMP_MONO16 = 4, SMP_STEREO16 = 8 };
enum SourceKind : int { SRC_MEMORY = 0, SRC_LOOP = 1, SRC_FEED = 2, SRC_QUEUE = 3 };

inline constexpr int SND_SOURCESLOTS = 28;
inline constexpr int SND_SOURCEGROUP_ADPCMMONO = 16;
inline constexpr int SND_SOURCEGROUP_ADPCMSTEREO = 20;
inline constexpr int SND_SOURCEGROUP_PREDICTIVE = 24;
// Room past a request that every destination keeps, in frames.
inline constexpr int SND_DECODEOVERRUN = 27;
// Bytes of the area a voice reserves for its source record.
inline constexpr std::size_t SND_SOURCEBYTES = 4096;  // the predictive codec's decoder is the largest

using SourceRead = int (*)(void* state, std::int32_t frames, void* destination);
using SourcePosition = std::int32_t (*)(const void* state);
// ctor(voice, state, data, length, loop start, loop end, &read, &position):
// sets the record up and stores its routines (position null except for
// memory sources); returns the bytes of record used.
using SourceCtor = std::int32_t (*)(int voice, void* state, const void* data, std::int32_t length,
                                    std::int32_t loopstart, std::int32_t loopend, SourceRead* read,
                                    SourcePosition* position);
using SourceCtorTable = SourceCtor[SND_SOURCESLOTS];

// Bytes of a stored frame, and of a delivered one on each path.
int SND_storedframebytes(int format);
int SND_frameoutbytes(int format, bool floatpath);

// The PCM constructors (format SMP_..., kind SRC_...); null for a format
// or kind outside the table.
SourceCtor SND_pcmsourcector(bool floatpath, int format, int kind);

// Predictive-codec data (codec 9) has no fixed size per frame, so it is
// always handed over with its byte count, and its reader stops there: the
// data of a memory voice and every fed or queued piece of such a voice is
// an SndCodedPiece. The bytes stay valid while the source reads them; the
// record itself need only last until the call that hands it over returns
// (the source copies it).
struct SndCodedPiece {
  const std::uint8_t* bytes;
  std::int32_t size;
};

// ---- float conversion ----

// Entry (b & 255) = 256 x b for b = -128..127 (8-bit samples are signed).
inline constexpr std::array<float, 256> ACODEC_float8 = [] {
  std::array<float, 256> t{};
  for (int i = 0; i < 256; i++) t[i] = static_cast<float>((i >= 128 ? i - 256 : i) * 256);
  return t;
}();
// count samples (frames x channels): little-endian 16-bit, or 8-bit.
void ACODEC_pcm16tofloat(std::int32_t count, const std::uint8_t* source, float* destination);
void ACODEC_pcm8tofloat(std::int32_t count, const std::uint8_t* source, float* destination);

// ---- engine services the fed and queued sources call ----

// The data-request callback: 0 when it handed over a piece (its address and
// length in frames written through the arguments), non-zero when it has
// none now. A null piece ends the source. Installed by the commentary
// player; null removes it.
using SndDataRequest = int (*)(const void** piece, std::int32_t* frames);
void SND_setdatarequest(SndDataRequest request);
SndDataRequest SND_datarequest();

// The buffer queue as queue sources see it: the queue of a voice (-1
// none), the next piece of a queue (null when it is empty; frames through
// the argument), and the acknowledgement of frames used.
struct SndQueueServices {
  std::int32_t (*queueofvoice)(int voice);
  const void* (*next)(std::int32_t queue, std::int32_t* frames);
  void (*consumed)(std::int32_t queue, std::int32_t frames);
};
// Returns the services in use before; null puts the engine's back.
const SndQueueServices* SND_setqueueservices(const SndQueueServices* services);
const SndQueueServices& SND_queueservices();

// A read routine of a source that has ended: always -1. Voice starts that
// are refused get it.
int SND_endedread(void* state, std::int32_t frames, void* destination);
