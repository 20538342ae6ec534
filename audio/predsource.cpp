/*
 * Supplies decoded samples to the mixer from a sample in memory, from pieces fetched through a
 * request routine, or from a voice's queue. SND_predsourcector picks a constructor, which builds
 * its record in the caller's state memory and returns the read routine to call from then on. All
 * three share Base, which decodes whole frames of 432 samples and hands them out in whatever
 * amounts a read or piece needs, keeping the rest for the next call.
 */
#include "audio/predsource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/predcodec.h"

namespace {

// What every source record has: the decoder, then the samples of the
// decoded frame not yet delivered.
template <bool F>
struct Base {
  using S = std::conditional_t<F, float, std::int16_t>;
  LpcDecoder dec;
  std::int32_t remaining = 0;

  void decode() {
    // The result can be ignored, because a damaged frame is filled with silence and still counts
    // as 432 samples. The 16-bit path asks for biased values, which ACODEC_clamp16 needs.
    ACODEC_lpcframe(&dec, F ? 0 : 1);
    remaining = LPC_FRAME;
  }
  // Hands out n samples of the frame at d (n <= remaining).
  void deliver(std::int64_t n, S*& d) {
    // Undelivered samples are the frame's tail: with 100 remaining, reading starts at sample 332.
    const float* from = dec.frame() + (LPC_FRAME - remaining);
    if constexpr (F)
      std::copy(from, from + n, d);
    else
      ACODEC_clamp16(from, d, static_cast<std::int32_t>(n));
    remaining -= static_cast<std::int32_t>(n);
    d += n;
  }
  // Delivers up to `rem` samples of a chunk of `length` samples at d,
  // decoding a frame when none is left; returns how many.
  std::int64_t fromchunk(std::int64_t rem, std::int32_t length, std::int32_t& position, S*& d) {
    if (remaining == 0) decode();
    // The smallest of three limits wins. A request for 500 from a piece with 600 left and a fresh
    // frame yields 432, and the caller's loop comes back for the other 68.
    const std::int64_t c = std::min<std::int64_t>({rem, length - position, remaining});
    deliver(c, d);
    position += static_cast<std::int32_t>(c);
    return c;
  }
  static void zero(S* d, std::int64_t n) {
    if (n > 0) std::memset(d, 0, static_cast<std::size_t>(n) * sizeof(S));
  }
  // Starts a fed or queued chunk.
  void start(const void* chunk) {
    // The first byte tells whether a header follows. When it is 0 only the bit reader restarts, so
    // gains, coefficients and history carry on from the piece before. Samples left in the current
    // frame are kept and go out first.
    const auto* p = static_cast<const SndCodedPiece*>(chunk);
    const std::uint8_t* bytes = p->bytes;
    const std::int64_t size = bytes ? std::max<std::int32_t>(p->size, 0) : 0;
    if (size > 0 && bytes[0] != 0)
      ACODEC_lpcheader(bytes + 1, size - 1, &dec);
    else
      ACODEC_startbits(&dec, size > 0 ? bytes + 1 : nullptr, size > 0 ? size - 1 : 0);
  }
};

// Position is 64 bits wide because a read may carry it beyond length.
template <bool F>
struct Memory : Base<F> {
  std::int64_t length = 0;
  std::int64_t position = 0;
};

// A null chunk marks the source as ended; position reaching length means the next piece is due.
template <bool F>
struct Fed : Base<F> {
  const void* chunk = nullptr;
  std::int32_t length = 0;
  std::int32_t position = 0;
};

// The length of -1 makes the first read fetch a chunk. Taken holds what the last read delivered
// and has not yet reported to the queue.
template <bool F>
struct Queued : Base<F> {
  const void* chunk = nullptr;
  std::int32_t length = -1;
  std::int32_t position = 0;
  std::int32_t queue = -1;
  std::int32_t taken = 0;
};

// The constructors build these records by placement new in storage they do not size themselves, so
// a record must not outgrow it.
static_assert(sizeof(Memory<true>) <= SND_SOURCEBYTES && sizeof(Fed<true>) <= SND_SOURCEBYTES &&
              sizeof(Queued<true>) <= SND_SOURCEBYTES && sizeof(Queued<false>) <= SND_SOURCEBYTES);

// Not null, nothing fetched yet: what a fed source's chunk starts as.
const SndCodedPiece kUnfetched{nullptr, 0};

template <bool F>
int memoryread(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Memory<F>*>(state);
  if (s.position >= s.length) return -1;
  const std::int64_t n = std::max(frames, 0);
  s.position += n;
  // The part of the read beyond the end, which is filled with zeros. At position 900 of 1000, a
  // read of 300 decodes 100 and zeroes 200; it still returns 1, and the next read returns -1.
  const std::int64_t over = std::max<std::int64_t>(0, s.position - s.length);
  auto* d = static_cast<typename Base<F>::S*>(destination);
  for (std::int64_t want = n - over; want > 0;) {
    if (s.remaining == 0) s.decode();
    const std::int64_t c = std::min<std::int64_t>(want, s.remaining);
    s.deliver(c, d);
    want -= c;
  }
  s.zero(d, over);
  return 1;
}

template <bool F>
std::int32_t memoryposition(const void* state) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<const Memory<F>*>(state)->position, 0x7FFFFFFF));
}

template <bool F>
int fedread(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Fed<F>*>(state);
  if (!s.chunk) return -1;
  auto* d = static_cast<typename Base<F>::S*>(destination);
  for (std::int64_t rem = std::max(frames, 0); rem > 0;) {
    if (s.position >= s.length) {
      const SndDataRequest request = SND_datarequest();
      std::int32_t length = 0;
      // A missing request routine counts as a refusal. The rest of the read becomes silence and
      // the next read asks again, unless the routine left the chunk null, in which case that read
      // returns -1.
      if ((request ? request(&s.chunk, &length) : 1) != 0 || !s.chunk) {
        s.zero(d, rem);
        s.position = s.length = 0;
        break;
      }
      s.start(s.chunk);
      // A piece of length 0 is passed over: the loop asks for the next one at once.
      s.length = std::max(length, 0);
      s.position = 0;
      continue;
    }
    rem -= s.fromchunk(rem, s.length, s.position, d);
  }
  return 1;
}

template <bool F>
int queueread(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Queued<F>*>(state);
  const SndQueueServices& q = SND_queueservices();
  // What one read delivers is reported as consumed only at the start of the next, so the queue
  // learns of it one call late.
  if (s.taken > 0) {
    q.consumed(s.queue, s.taken);
    s.taken = 0;
  }
  auto* d = static_cast<typename Base<F>::S*>(destination);
  for (std::int64_t rem = std::max(frames, 0); rem > 0;) {
    if (s.position >= s.length) {
      std::int32_t length = 0;
      const void* chunk = q.next(s.queue, &length);
      if (!chunk) {
        // If the queue was empty from the start the destination is left untouched and 0 is
        // returned. Otherwise the rest is zeroed, but the result counts queue samples only.
        if (s.taken > 0) s.zero(d, rem);
        break;
      }
      s.chunk = chunk;
      s.start(chunk);
      s.length = std::max(length, 0);
      s.position = 0;
      continue;
    }
    const std::int64_t c = s.fromchunk(rem, s.length, s.position, d);
    s.taken += static_cast<std::int32_t>(c);
    rem -= c;
  }
  return s.taken;
}

template <bool F>
std::int32_t memoryctor(int, void* state, const void* data, std::int32_t length, std::int32_t, std::int32_t,
                        SourceRead* read, SourcePosition* position) {
  auto* s = new (state) Memory<F>{};
  const auto* p = static_cast<const SndCodedPiece*>(data);
  // The header starts at the first byte here, without the leading flag byte that start expects of
  // fed and queued pieces.
  ACODEC_lpcheader(p ? p->bytes : nullptr, p && p->bytes ? std::max<std::int32_t>(p->size, 0) : 0, &s->dec);
  s->length = std::max(length, 0);
  *read = memoryread<F>;
  *position = memoryposition<F>;
  return sizeof(Memory<F>);
}

template <bool F>
std::int32_t fedctor(int, void* state, const void*, std::int32_t, std::int32_t, std::int32_t, SourceRead* read,
                     SourcePosition* position) {
  auto* s = new (state) Fed<F>{};
  // Not null, so the first fedread gets past its end test; the zero length then makes it request a
  // piece.
  s->chunk = &kUnfetched;
  *read = fedread<F>;
  *position = nullptr;
  return sizeof(Fed<F>);
}

template <bool F>
std::int32_t queuector(int voice, void* state, const void*, std::int32_t, std::int32_t, std::int32_t,
                       SourceRead* read, SourcePosition* position) {
  auto* s = new (state) Queued<F>{};
  s->queue = SND_queueservices().queueofvoice(voice);
  *read = queueread<F>;
  *position = nullptr;
  return sizeof(Queued<F>);
}

// Indexed by source kind; the second slot has no constructor.
template <bool F>
constexpr SourceCtor kGroup[4] = {memoryctor<F>, nullptr, fedctor<F>, queuector<F>};

}  // namespace

SourceCtor SND_predsourcector(bool floatpath, int kind) {
  // The range test has to come first because kind indexes the table directly. Callers must be
  // ready for null from the empty slot as well.
  if (kind < SRC_MEMORY || kind > SRC_QUEUE) return nullptr;
  return floatpath ? kGroup<true>[kind] : kGroup<false>[kind];
}
