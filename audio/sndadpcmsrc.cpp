/*
 * Plays ADPCM data in blocks of 28 frames, with one record type for whole samples, one for loops
 * and one for chunked input. A constructor builds its record in the caller's state memory and
 * stores the read routine that will later be given that memory. Reads decode whole blocks straight
 * into the destination, so the caller must leave room for up to 27 frames past the request. The
 * surplus frames move to the carry, and the decoder state kept in the record links one block to
 * the next.
 */
#include "audio/sndadpcmsrc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/adpcm.h"

namespace {

constexpr int kBlock = ADPCM_BLOCKFRAMES;

// The bytes are little-endian, and the cast brings the sign back: FF FF is 65535 as an int and
// becomes -1.
std::int16_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// The decoder of each path and channel count, with its history in the
// decoder's own form.
template <bool F, int C>
struct Codec;

template <>
struct Codec<true, 1> {
  using S = float;
  using State = AdpcmMonoStateF;
  struct History {
    float s1, s2;
  };
  static void decode(State* s) { ACODEC_adpcmmonof(s); }
  static History save(const State& s) { return {s.s1, s.s2}; }
  static void restore(State& s, const History& h) { s.s1 = h.s1, s.s2 = h.s2; }
  // The history words are 16-bit integers on this path too; they become floats without scaling, so
  // the float history has the same range as the integer one.
  static void load(State& s, const std::uint8_t* chunk) { s.s1 = le16(chunk), s.s2 = le16(chunk + 2); }
};

template <>
struct Codec<true, 2> {
  using S = float;
  using State = AdpcmStereoStateF;
  struct History {
    float ls1, ls2, rs1, rs2;
  };
  static void decode(State* s) { ACODEC_adpcmstereof(s); }
  static History save(const State& s) { return {s.ls1, s.ls2, s.rs1, s.rs2}; }
  static void restore(State& s, const History& h) { s.ls1 = h.ls1, s.ls2 = h.ls2, s.rs1 = h.rs1, s.rs2 = h.rs2; }
  static void load(State& s, const std::uint8_t* chunk) {
    s.ls1 = le16(chunk), s.ls2 = le16(chunk + 2), s.rs1 = le16(chunk + 4), s.rs2 = le16(chunk + 6);
  }
};

template <>
struct Codec<false, 1> {
  using S = std::int16_t;
  using State = AdpcmMonoStateI;
  struct History {
    std::int16_t h[2];
  };
  static void decode(State* s) { ACODEC_adpcmmonoi(s); }
  static History save(const State& s) { return {{s.history[0], s.history[1]}}; }
  static void restore(State& s, const History& h) { s.history[0] = h.h[0], s.history[1] = h.h[1]; }
  // The integer state keeps s1 in history[1] and s2 in history[0], the reverse of the chunk's
  // order, so the words are crossed here. save and restore copy index for index and need no swap.
  static void load(State& s, const std::uint8_t* chunk) { s.history[1] = le16(chunk), s.history[0] = le16(chunk + 2); }
};

template <>
struct Codec<false, 2> {
  using S = std::int16_t;
  using State = AdpcmStereoStateI;
  struct History {
    std::int16_t l[2], r[2];
  };
  static void decode(State* s) { ACODEC_adpcmstereoi(s); }
  static History save(const State& s) { return {{s.left[0], s.left[1]}, {s.right[0], s.right[1]}}; }
  static void restore(State& s, const History& h) {
    s.left[0] = h.l[0], s.left[1] = h.l[1], s.right[0] = h.r[0], s.right[1] = h.r[1];
  }
  // Crossed within each channel as in the mono form: words 0 and 1 go to left[1] and left[0],
  // words 2 and 3 to right[1] and right[0].
  static void load(State& s, const std::uint8_t* chunk) {
    s.left[1] = le16(chunk), s.left[0] = le16(chunk + 2), s.right[1] = le16(chunk + 4), s.right[0] = le16(chunk + 6);
  }
};

// What every source record has: the decoder state first, then the carry.
template <bool F, int C, int Carry>
struct Base {
  using K = Codec<F, C>;
  using S = typename K::S;
  typename K::State dec;
  std::int32_t carry;  // frames waiting in the carry buffer
  // Room for Carry frames of C samples. keep does not check the limit, so its callers must not
  // append more than the room that is left.
  S carried[Carry * C];

  // Decodes `frames` frames (whole blocks) from `source` to `to`; returns
  // the frames written.
  std::int64_t decode(const std::uint8_t* source, std::int64_t frames, S* to) {
    dec.count = static_cast<std::int32_t>(frames);
    dec.source = source;
    dec.destination = to;
    K::decode(&dec);
    // The decoder counts down by whole blocks, so count ends at zero or below: a request for 30
    // frames leaves -26, and 30 + 26 = 56 frames were written.
    return frames - dec.count;
  }
  // Hands out up to n carried frames at d; returns how many.
  std::int64_t take(std::int64_t n, S*& d) {
    const std::int64_t t = std::min<std::int64_t>(n, carry);
    if (t <= 0) return 0;
    std::memcpy(d, carried, static_cast<std::size_t>(t) * C * sizeof(S));
    // The rest slides to the front, so the oldest frame stays at index 0 and keep can append at
    // carry. Source and target may overlap, hence memmove.
    std::memmove(carried, carried + t * C, static_cast<std::size_t>(carry - t) * C * sizeof(S));
    carry -= static_cast<std::int32_t>(t);
    d += t * C;
    return t;
  }
  // Appends n frames to the carry.
  void keep(const S* from, std::int64_t n) {
    if (n <= 0) return;
    std::memcpy(carried + carry * C, from, static_cast<std::size_t>(n) * C * sizeof(S));
    carry += static_cast<std::int32_t>(n);
  }
  static void zero(S* d, std::int64_t frames) {
    // memoryread can pass a negative count when its last whole block reaches past the request;
    // nothing is written then.
    if (frames > 0) std::memset(d, 0, static_cast<std::size_t>(frames) * C * sizeof(S));
  }
};

template <bool F, int C>
struct Memory : Base<F, C, SND_DECODEOVERRUN> {
  const std::uint8_t* data;
  std::int64_t length;
  std::int64_t position;  // frames decoded (a multiple of 28)
};

// The carry must hold two pieces at once: up to 28 frames of the loop end's block, then up to 27
// of the loop start's block when the loop starts after that block's first frame. Together that is
// 55.
template <bool F, int C>
struct Loop : Base<F, C, 2 * kBlock - 1> {
  const std::uint8_t* data;
  std::int64_t length;  // not used by reading
  std::int64_t position;
  std::int64_t loopstart;
  std::int64_t loopend;  // inclusive
  typename Codec<F, C>::History saved;  // at the start of the loop start's block
  // The slot that loopfirst overwrites to switch to loopsteady; it must stay at this address until
  // then.
  SourceRead* readslot;
};

// A fed or queued source: chunks with their history in front.
template <bool F, int C>
struct Chunked : Base<F, C, SND_DECODEOVERRUN> {
  const void* chunk;            // as the data-request callback leaves it
  std::int32_t length;          // frames of the chunk
  const std::uint8_t* data;     // its blocks; null: no chunk to decode
  std::int64_t position;
  std::int32_t queue;
  std::int32_t taken;           // frames taken in this (queue) call
};

// Stereo float has the largest carry: for the loop it takes 55 * 2 * 4 = 440 bytes, besides the
// decoder state.
static_assert(sizeof(Loop<true, 2>) <= SND_SOURCEBYTES && sizeof(Memory<true, 2>) <= SND_SOURCEBYTES &&
              sizeof(Chunked<true, 2>) <= SND_SOURCEBYTES);

// Its address serves as a non-null chunk for a fed source that has not asked for data yet, because
// chunkread takes a null chunk as the end.
const std::uint8_t kUnfetched = 0;

template <bool F, int C>
int memoryread(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Memory<F, C>*>(state);
  // Both conditions are needed: position can pass length while carried frames still wait to go
  // out.
  if (s.position >= s.length && s.carry == 0) return -1;
  auto* d = static_cast<typename Codec<F, C>::S*>(destination);
  std::int64_t rem = std::max(frames, 0);
  rem -= s.take(rem, d);
  if (rem == 0) return 1;
  const std::int64_t left = s.length - s.position;
  if (left <= 0) {
    s.zero(d, rem);
    return 1;
  }
  // With length 50 and a first request of 64, k is 50, two blocks give 56 frames and the remaining
  // 8 are zeroed. With a request of 30, k is 30 and the other 26 frames go to the carry.
  const std::int64_t k = std::min(rem, left);
  const std::int64_t made = s.decode(s.data + ADPCM_offset(s.position, C), k, d);
  s.position += made;
  if (k == left)
    s.zero(d + made * C, rem - made);  // the data ran out: its last block in full, then silence
  else
    s.keep(d + k * C, made - k);
  return 1;
}

template <bool F, int C>
std::int32_t memoryposition(const void* state) {
  return static_cast<std::int32_t>(static_cast<const Memory<F, C>*>(state)->position);
}

// After the loop start's block has been reached.
template <bool F, int C>
int loopsteady(void* state, std::int32_t frames, void* destination) {
  using K = Codec<F, C>;
  auto& s = *static_cast<Loop<F, C>*>(state);
  auto* d = static_cast<typename K::S*>(destination);
  for (std::int64_t rem = frames; rem > 0;) {
    if (s.carry > 0) {
      rem -= s.take(rem, d);
    } else if (s.position + kBlock - 1 < s.loopend) {
      // The loop end lies beyond this block, so all 28 frames belong to the current pass and the
      // surplus can be carried whole.
      s.decode(s.data + ADPCM_offset(s.position, C), kBlock, d);
      s.position += kBlock;
      const std::int64_t used = std::min<std::int64_t>(rem, kBlock);
      s.keep(d + used * C, kBlock - used);
      d += used * C;
      rem -= used;
    } else {
      // The block that holds the loop end: its frames up to the loop end,
      // then from the loop start again with the history saved there.
      if (s.position <= s.loopend) {
        // The carry is empty here, so the block can be decoded in its place. Setting carry then
        // cuts off what follows the loop end: position 56 with loopend 70 keeps 15 frames.
        s.decode(s.data + ADPCM_offset(s.position, C), kBlock, s.carried);
        s.carry = static_cast<std::int32_t>(s.loopend - s.position + 1);
      }
      // Must follow the decoding of the loop end's block, which has moved the history on; the
      // start block needs the history it had on the first pass.
      K::restore(s.dec, s.saved);
      s.position = s.loopstart / kBlock * kBlock;
      // For loopstart 30 the block starts at 28 and first is 2: frames 28 and 29 are decoded but
      // not kept. A loop start on a block boundary needs no scratch, since the next turn decodes
      // that block like the others.
      const std::int64_t first = s.loopstart - s.position;
      if (first != 0) {
        typename K::S scratch[kBlock * C];
        s.decode(s.data + ADPCM_offset(s.position, C), kBlock, scratch);
        // The last wanted index in the block is 27, or less when the loop ends there too. With
        // loopstart 30 and loopend 40 it is 12, so 11 frames are kept.
        const std::int64_t last = std::min<std::int64_t>(kBlock - 1, s.loopend - s.position);
        s.keep(scratch + first * C, last - first + 1);
        s.position += kBlock;
      }
    }
  }
  return 1;
}

// Before the loop start's block: never decodes that block.
template <bool F, int C>
int loopfirst(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Loop<F, C>*>(state);
  auto* d = static_cast<typename Codec<F, C>::S*>(destination);
  std::int64_t rem = std::max(frames, 0);
  rem -= s.take(rem, d);
  // Taking off 27 stops the rounding up to whole blocks from reaching the loop start's block. For
  // loopstart 100, at most 73 frames are asked for from position 0; that decodes frames 0 to 83
  // and leaves the block at 84 to loopsteady.
  const std::int64_t c = std::max<std::int64_t>(0, std::min(rem, s.loopstart - s.position - (kBlock - 1)));
  if (c > 0) {
    const std::int64_t made = s.decode(s.data + ADPCM_offset(s.position, C), c, d);
    s.position += made;
    s.keep(d + c * C, made - c);
    d += c * C;
    rem -= c;
  }
  // True once position is the start of the loop start's block, which is at once for a loop start
  // below 28. Frames may still be carried, but the decoder already has the history to save.
  if (s.loopstart - s.position < kBlock) {
    s.saved = Codec<F, C>::save(s.dec);
    *s.readslot = loopsteady<F, C>;
    if (rem > 0) return loopsteady<F, C>(state, static_cast<std::int32_t>(rem), d);
  }
  return 1;
}

template <bool F, int C, bool Queue>
int chunkread(void* state, std::int32_t frames, void* destination) {
  auto& s = *static_cast<Chunked<F, C>*>(state);
  const SndQueueServices& q = SND_queueservices();
  if constexpr (Queue) {
    // The previous call's frames are reported here, before the queue is asked for more, and the
    // count starts again for this call.
    if (s.taken > 0) {
      q.consumed(s.queue, s.taken);
      s.taken = 0;
    }
  } else {
    if (!s.chunk) return -1;
  }
  auto* d = static_cast<typename Codec<F, C>::S*>(destination);
  for (std::int64_t rem = frames; rem > 0;) {
    std::int64_t delivered = 0;
    if (s.carry > 0) {
      delivered = s.take(rem, d);
    } else if (s.data && s.position + kBlock - 1 < s.length) {
      // Whole blocks of the chunk, no more than cover the request.
      const std::int64_t n = std::min((s.length - s.position) / kBlock * kBlock, (rem + kBlock - 1) / kBlock * kBlock);
      s.decode(s.data + ADPCM_offset(s.position, C), n, d);
      s.position += n;
      delivered = std::min(n, rem);
      s.keep(d + delivered * C, n - delivered);
      d += delivered * C;
    } else if (s.data && s.position < s.length) {
      // The chunk's last block: only its frames up to the chunk's length.
      s.decode(s.data + ADPCM_offset(s.position, C), kBlock, d);
      // In a chunk of 100 frames the block at 84 has 16 valid frames. position then goes to length
      // itself, so the next turn fetches a new chunk once the carry is empty.
      const std::int64_t valid = s.length - s.position;
      s.position = s.length;
      delivered = std::min(valid, rem);
      s.keep(d + delivered * C, valid - delivered);
      d += delivered * C;
    } else {
      // Reached only with an empty carry, so the old chunk's frames have gone out before the new
      // history is loaded.
      std::int32_t length = 0;
      const void* chunk = nullptr;
      if constexpr (Queue) {
        chunk = q.next(s.queue, &length);
        if (!chunk) {
          // If nothing was taken, the read returns 0 and leaves the destination as it was.
          if (s.taken > 0) s.zero(d, rem);
          break;
        }
      } else {
        const SndDataRequest request = SND_datarequest();
        // A non-zero answer means no chunk now, and so does a missing callback. The pointer left
        // in s.chunk decides the next read: null ends the source, while another value leads back
        // here because data is cleared.
        const bool none = (request ? request(&s.chunk, &s.length) : 1) != 0 || !s.chunk;
        if (none) {
          s.zero(d, rem);
          s.data = nullptr;
          s.position = s.length = 0;
          break;
        }
        chunk = s.chunk;
        length = s.length;
      }
      const auto* bytes = static_cast<const std::uint8_t*>(chunk);
      // The chunk's own history replaces the decoder's, so a chunk decodes the same whatever was
      // played before it.
      Codec<F, C>::load(s.dec, bytes);
      s.data = bytes + 8;
      s.length = std::max(length, 0);
      s.position = 0;
      continue;
    }
    rem -= delivered;
    if constexpr (Queue) s.taken += static_cast<std::int32_t>(delivered);
  }
  if constexpr (Queue) return s.taken;
  return 1;
}

template <bool F, int C>
std::int32_t memoryctor(int, void* state, const void* data, std::int32_t length, std::int32_t, std::int32_t,
                        SourceRead* read, SourcePosition* position) {
  // The empty braces zero the record, which gives the decoder its zero history, an empty carry and
  // position 0.
  auto* s = new (state) Memory<F, C>{};
  s->data = static_cast<const std::uint8_t*>(data);
  s->length = std::max(length, 0);
  *read = memoryread<F, C>;
  *position = memoryposition<F, C>;
  return sizeof(Memory<F, C>);
}

template <bool F, int C>
std::int32_t loopctor(int voice, void* state, const void* data, std::int32_t length, std::int32_t loopstart,
                      std::int32_t loopend, SourceRead* read, SourcePosition* position) {
  // A range that cannot loop plays once as a memory source; loopend 0 counts as no loop.
  if (loopstart < 0 || loopend < 1 || loopstart > loopend)
    return memoryctor<F, C>(voice, state, data, length, loopstart, loopend, read, position);
  auto* s = new (state) Loop<F, C>{};
  s->data = static_cast<const std::uint8_t*>(data);
  s->length = length;
  s->loopstart = loopstart;
  s->loopend = loopend;
  s->readslot = read;
  *read = loopfirst<F, C>;
  *position = nullptr;
  return sizeof(Loop<F, C>);
}

template <bool F, int C, bool Queue>
std::int32_t chunkctor(int voice, void* state, const void*, std::int32_t, std::int32_t, std::int32_t,
                       SourceRead* read, SourcePosition* position) {
  auto* s = new (state) Chunked<F, C>{};
  s->chunk = Queue ? nullptr : &kUnfetched;
  s->queue = Queue ? SND_queueservices().queueofvoice(voice) : -1;
  *read = chunkread<F, C, Queue>;
  *position = nullptr;
  return sizeof(Chunked<F, C>);
}

// Indexed by the kind itself, so the order must match the SRC_ values, with SRC_MEMORY at 0.
template <bool F, int C>
constexpr SourceCtor kGroup[4] = {memoryctor<F, C>, loopctor<F, C>, chunkctor<F, C, false>, chunkctor<F, C, true>};

}  // namespace

SourceCtor SND_adpcmsourcector(bool floatpath, int channels, int kind) {
  if (kind < SRC_MEMORY || kind > SRC_QUEUE || (channels != 1 && channels != 2)) return nullptr;
  if (floatpath) return channels == 1 ? kGroup<true, 1>[kind] : kGroup<true, 2>[kind];
  return channels == 1 ? kGroup<false, 1>[kind] : kGroup<false, 2>[kind];
}
