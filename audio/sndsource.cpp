/*
 * Feeds mixer voices from PCM data that is held in one block, looped, handed over by a callback or
 * taken from a buffer queue. SND_pcmsourcector picks a constructor by path, format and kind; the
 * constructor builds a small record in the memory it is given and hands back the read routine that
 * fits it. That routine copies or converts frames and moves the record's position on, so a read
 * carries on where the last one stopped. The data-request callback and the queue services are
 * shared by the whole module and looked up during reads, so replacing them also reaches sources
 * that are already playing.
 */
#include "audio/sndsource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/sndqueue.h"

namespace {

// What a PCM source needs of its format: log2 of the bytes of a stored
// frame and of a float frame, whether samples are 16-bit, log2 of the
// channels.
struct PcmForm {
  // Frame counts turn into bytes by shifting, so a frame size must be a power of two.
  std::uint8_t frameshift;
  std::uint8_t outshift;
  std::uint8_t is16;
  std::uint8_t channelshift;
};

// A stereo 8-bit frame is 1 << 1 = 2 bytes stored and 1 << 3 = 8 bytes as floats. A value other
// than the first three is taken as 16-bit stereo; the constructors pass only the SMP_ constants
// named in groupof.
constexpr PcmForm formof(int format) {
  switch (format) {
    case SMP_MONO8: return {0, 2, 0, 0};
    case SMP_STEREO8: return {1, 3, 0, 1};
    case SMP_MONO16: return {1, 2, 1, 0};
    default: return {2, 3, 1, 1};
  }
}

template <bool F>
std::size_t outbytes(const PcmForm& f, std::int64_t frames) {
  return static_cast<std::size_t>(frames) << (F ? f.outshift : f.frameshift);
}

template <bool F>
void deliver(const PcmForm& f, const std::uint8_t* source, std::int64_t frames, std::uint8_t* destination) {
  if constexpr (F) {
    // The converters count samples, not frames: 100 stereo frames are 100 << 1 = 200 samples.
    const auto count = static_cast<std::int32_t>(frames << f.channelshift);
    if (f.is16)
      ACODEC_pcm16tofloat(count, source, reinterpret_cast<float*>(destination));
    else
      ACODEC_pcm8tofloat(count, source, reinterpret_cast<float*>(destination));
  } else {
    std::memcpy(destination, source, static_cast<std::size_t>(frames) << f.frameshift);
  }
}

// Zero bytes are silence on both paths (0.0f has no bits set).
template <bool F>
void silence(const PcmForm& f, std::int64_t frames, std::uint8_t* destination) {
  if (frames > 0) std::memset(destination, 0, outbytes<F>(f, frames));
}

const std::uint8_t* at(const std::uint8_t* data, std::int64_t frame, const PcmForm& f) {
  return data + (static_cast<std::size_t>(frame) << f.frameshift);
}

// Not null, nothing fetched yet: what a fed source's piece starts as.
const std::uint8_t kUnfetched = 0;

struct PcmMemory {
  const std::uint8_t* data;
  std::uint32_t position;
  std::uint32_t length;
  PcmForm form;
};

// Position starts at 0, not at loopstart, so the frames ahead of the loop are played once.
struct PcmLoop {
  const std::uint8_t* data;
  std::uint32_t position;
  std::uint32_t loopstart;
  std::uint32_t loopend;  // inclusive
  PcmForm form;
};

// A null piece marks the end of the source. Position reaching length only means that the next
// piece has to be asked for.
struct PcmFeed {
  const void* piece;
  std::int32_t length;
  std::int32_t position;
  PcmForm form;
};

struct PcmQueue {
  const void* piece;
  std::int32_t length;  // -1 at construction: the first read fetches
  std::int32_t position;
  std::int32_t queue;
  std::int32_t taken;   // frames taken in the last call
  PcmForm form;
};

// Constructors place these records in a voice's reserved area, so a record that outgrows it must
// fail the build.
static_assert(sizeof(PcmMemory) <= SND_SOURCEBYTES && sizeof(PcmLoop) <= SND_SOURCEBYTES &&
              sizeof(PcmFeed) <= SND_SOURCEBYTES && sizeof(PcmQueue) <= SND_SOURCEBYTES);

// With length 100 and position 90, a read of 30 copies 10 frames, clears 20 and leaves position at
// 120. It still returns 1, and the next read finds 120 >= 100 and returns -1.
template <bool F>
int memoryread(void* state, std::int32_t frames, void* destination) {
  PcmMemory& s = *static_cast<PcmMemory*>(state);
  if (s.position >= s.length) return -1;
  const std::uint32_t n = static_cast<std::uint32_t>(std::max(frames, 0));
  const std::uint32_t take = std::min(n, s.length - s.position);
  auto* d = static_cast<std::uint8_t*>(destination);
  deliver<F>(s.form, at(s.data, s.position, s.form), take, d);
  silence<F>(s.form, n - take, d + outbytes<F>(s.form, take));
  s.position += n;  // past the length: the end is told at the next read
  return 1;
}

// The zero-filled tail is counted too, so the result can be larger than the sample's length.
std::int32_t memoryposition(const void* state) {
  return static_cast<std::int32_t>(static_cast<const PcmMemory*>(state)->position);
}

template <bool F>
int loopread(void* state, std::int32_t frames, void* destination) {
  PcmLoop& s = *static_cast<PcmLoop*>(state);
  auto* d = static_cast<std::uint8_t*>(destination);
  for (std::int64_t rem = frames; rem > 0;) {
    // The + 1 is there because loopend itself is played. With a loop of 10 to 19 and position 15,
    // a read of 12 takes 5 frames (15 to 19), wraps to 10, takes 7 more and stops at 17. Position
    // never stays above loopend, so c is at least 1 and the loop advances.
    const std::int64_t c = std::min<std::int64_t>(rem, std::int64_t{s.loopend} - s.position + 1);
    deliver<F>(s.form, at(s.data, s.position, s.form), c, d);
    d += outbytes<F>(s.form, c);
    rem -= c;
    s.position += static_cast<std::uint32_t>(c);
    if (s.position > s.loopend) s.position = s.loopstart;
  }
  return 1;
}

// Copies up to `rem` frames of a fed or queued source's piece to d and
// steps both on; returns the frames copied.
template <bool F, typename P>
std::int64_t frompiece(P& s, std::int64_t rem, std::uint8_t*& d) {
  // Callers make sure that position is below length; otherwise c would not be positive and the
  // loop around this call would not advance.
  const std::int64_t c = std::min<std::int64_t>(rem, s.length - s.position);
  deliver<F>(s.form, at(static_cast<const std::uint8_t*>(s.piece), s.position, s.form), c, d);
  d += outbytes<F>(s.form, c);
  s.position += static_cast<std::int32_t>(c);
  return c;
}

template <bool F>
int feedread(void* state, std::int32_t frames, void* destination) {
  PcmFeed& s = *static_cast<PcmFeed*>(state);
  if (!s.piece) return -1;
  auto* d = static_cast<std::uint8_t*>(destination);
  for (std::int64_t rem = frames; rem > 0;) {
    if (s.position >= s.length) {
      // The callback is fetched anew for each piece, so one installed or removed during play
      // counts from the next request.
      const SndDataRequest request = SND_datarequest();
      // No callback: no piece now.
      if ((request ? request(&s.piece, &s.length) : 1) != 0 || !s.piece) {
        silence<F>(s.form, rem, d);
        // With both at 0 the next read asks again. If the callback left the piece null, that read
        // returns -1 instead.
        s.position = s.length = 0;
        break;
      }
      s.position = 0;
      continue;
    }
    rem -= frompiece<F>(s, rem, d);
  }
  return 1;
}

template <bool F>
int queueread(void* state, std::int32_t frames, void* destination) {
  PcmQueue& s = *static_cast<PcmQueue*>(state);
  const SndQueueServices& q = SND_queueservices();
  // Frames are acknowledged one call late: those taken by the previous read are reported only now,
  // before anything new is fetched.
  if (s.taken > 0) {
    q.consumed(s.queue, s.taken);
    s.taken = 0;
  }
  auto* d = static_cast<std::uint8_t*>(destination);
  for (std::int64_t rem = frames; rem > 0;) {
    if (s.position >= s.length) {
      std::int32_t length = 0;
      const void* piece = q.next(s.queue, &length);
      if (!piece) {
        // A request of 100 with 40 frames left in the queue copies 40, clears 60 and returns 40.
        // With nothing taken at all the destination stays untouched and the result is 0. Position
        // and length are kept, so the next read tries the queue again.
        if (s.taken > 0) silence<F>(s.form, rem, d);
        break;
      }
      s.piece = piece;
      s.length = std::max(length, 0);
      s.position = 0;
      continue;
    }
    const std::int64_t c = frompiece<F>(s, rem, d);
    rem -= c;
    s.taken += static_cast<std::int32_t>(c);
  }
  return s.taken;
}

template <bool F, int Fmt>
std::int32_t memoryctor(int, void* state, const void* data, std::int32_t length, std::int32_t, std::int32_t,
                        SourceRead* read, SourcePosition* position) {
  // The record keeps only the address of the data, which must stay valid for as long as the source
  // is read.
  new (state) PcmMemory{static_cast<const std::uint8_t*>(data), 0, static_cast<std::uint32_t>(std::max(length, 0)),
                        formof(Fmt)};
  *read = memoryread<F>;
  *position = memoryposition;
  return sizeof(PcmMemory);
}

template <bool F, int Fmt>
std::int32_t loopctor(int voice, void* state, const void* data, std::int32_t length, std::int32_t loopstart,
                      std::int32_t loopend, SourceRead* read, SourcePosition* position) {
  // A start equal to the end is allowed and repeats a single frame. The length is used only when
  // the sample falls back to a memory source.
  if (loopstart < 0 || loopend < 1 || loopstart > loopend)
    return memoryctor<F, Fmt>(voice, state, data, length, loopstart, loopend, read, position);
  new (state) PcmLoop{static_cast<const std::uint8_t*>(data), 0, static_cast<std::uint32_t>(loopstart),
                      static_cast<std::uint32_t>(loopend), formof(Fmt)};
  *read = loopread<F>;
  *position = nullptr;
  return sizeof(PcmLoop);
}

template <bool F, int Fmt>
std::int32_t feedctor(int, void* state, const void*, std::int32_t, std::int32_t, std::int32_t, SourceRead* read,
                      SourcePosition* position) {
  // The piece must not be null here, or the first read would report the end. Equal length and
  // position make that read ask for a piece before touching the placeholder byte.
  new (state) PcmFeed{&kUnfetched, 0, 0, formof(Fmt)};
  *read = feedread<F>;
  *position = nullptr;
  return sizeof(PcmFeed);
}

template <bool F, int Fmt>
std::int32_t queuector(int voice, void* state, const void*, std::int32_t, std::int32_t, std::int32_t,
                       SourceRead* read, SourcePosition* position) {
  // The voice's queue is looked up once, here, so the voice must have been tied to its queue
  // before its source is built.
  new (state) PcmQueue{nullptr, -1, 0, SND_queueservices().queueofvoice(voice), 0, formof(Fmt)};
  *read = queueread<F>;
  *position = nullptr;
  return sizeof(PcmQueue);
}

// The order must follow the SRC_ values, since SND_pcmsourcector indexes this array with the kind.
template <bool F, int Fmt>
constexpr SourceCtor kGroup[4] = {memoryctor<F, Fmt>, loopctor<F, Fmt>, feedctor<F, Fmt>, queuector<F, Fmt>};

// Turns the run-time format into the template argument, so that the read routines need no choice
// of path while mixing.
template <bool F>
const SourceCtor* groupof(int format) {
  switch (format) {
    case SMP_MONO8: return kGroup<F, SMP_MONO8>;
    case SMP_STEREO8: return kGroup<F, SMP_STEREO8>;
    case SMP_MONO16: return kGroup<F, SMP_MONO16>;
    case SMP_STEREO16: return kGroup<F, SMP_STEREO16>;
    default: return nullptr;
  }
}

SndDataRequest g_request = nullptr;

const SndQueueServices kEngineQueue = {SND_bufqueueofvoice, SND_bufqueuenext, SND_bufqueueconsumed};
// Never null: SND_setqueueservices puts the engine's own table back when given null.
const SndQueueServices* g_queue = &kEngineQueue;

}  // namespace

int SND_storedframebytes(int format) {
  switch (format) {
    case SMP_MONO8: return 1;
    case SMP_STEREO8:
    case SMP_MONO16: return 2;
    case SMP_STEREO16: return 4;
    default: return 0;
  }
}

int SND_frameoutbytes(int format, bool floatpath) {
  if (!floatpath) return SND_storedframebytes(format);
  // A float sample takes 4 bytes whatever its stored width, so only the channel count matters.
  return (format == SMP_STEREO8 || format == SMP_STEREO16) ? 8 : 4;
}

SourceCtor SND_pcmsourcector(bool floatpath, int format, int kind) {
  if (kind < SRC_MEMORY || kind > SRC_QUEUE) return nullptr;
  const SourceCtor* g = floatpath ? groupof<true>(format) : groupof<false>(format);
  return g ? g[kind] : nullptr;
}

// The two bytes are joined as unsigned and then narrowed to 16 bits to get the sign: 0x00, 0x80
// gives 32768, which becomes -32768.0. Values keep the 16-bit scale and are not brought down to
// -1..1.
void ACODEC_pcm16tofloat(std::int32_t count, const std::uint8_t* source, float* destination) {
  for (std::int32_t i = 0; i < count; i++)
    destination[i] = static_cast<float>(static_cast<std::int16_t>(source[2 * i] | (source[2 * i + 1] << 8)));
}

void ACODEC_pcm8tofloat(std::int32_t count, const std::uint8_t* source, float* destination) {
  // The unsigned byte is the index: 0x80 reads entry 128, which is -128 x 256 = -32768.
  for (std::int32_t i = 0; i < count; i++) destination[i] = ACODEC_float8[source[i]];
}

void SND_setdatarequest(SndDataRequest request) { g_request = request; }
SndDataRequest SND_datarequest() { return g_request; }

// Only the address is kept, so the caller's table must outlive its use. Passing the returned
// pointer back later restores the previous services.
const SndQueueServices* SND_setqueueservices(const SndQueueServices* services) {
  const SndQueueServices* old = g_queue;
  g_queue = services ? services : &kEngineQueue;
  return old;
}

const SndQueueServices& SND_queueservices() { return *g_queue; }

int SND_endedread(void*, std::int32_t, void*) { return -1; }
