#include "core/files/lz.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "core/debug.h"

namespace {

// Distance code parameters for `produced` bytes of output and a window.
struct DistCode {
  std::uint32_t a;  // bits of the long form
  std::uint64_t m;  // largest value coded
  std::uint64_t u;  // values below it take a - 1 bits
  bool plain;       // m is 2^a: every value takes a bits
};

// The powers of two 2, 4, 8 ... below a window: how many there are.
std::uint32_t windowsteps(std::uint64_t window) {
  return window < 2 ? 0 : static_cast<std::uint32_t>(std::bit_width(window - 1)) - 1;
}

// distcode() for a window whose windowsteps() are given, without its loop:
// A counts 1 and every power of two from 2 up to `produced` that lies below
// the window.
[[gnu::always_inline]] inline DistCode fastdistcode(std::uint64_t produced, std::uint64_t window, std::uint32_t steps) {
  const std::uint32_t below = produced < 2 ? 0 : static_cast<std::uint32_t>(std::bit_width(produced)) - 1;
  DistCode c;
  c.a = 1 + std::min(below, steps);
  c.m = std::min(produced, window);
  c.plain = c.m == (std::uint64_t{1} << c.a);
  c.u = c.plain ? 0 : (std::uint64_t{1} << c.a) - (c.m + 1);
  return c;
}

DistCode distcode(std::uint64_t produced, std::uint64_t window) {
  std::uint32_t a = 1;
  for (std::uint64_t b = 2; b <= produced; b *= 2)
    if (b < window) a++;
  DistCode c;
  c.a = a;
  c.m = std::min(produced, window);
  c.plain = c.m == (std::uint64_t{1} << a);
  c.u = c.plain ? 0 : (std::uint64_t{1} << a) - (c.m + 1);
  return c;
}

// Reads bits most significant first from a piece of `bytes` bytes; bits
// past the budget read as zero and mark the reader as over.
class BitReader {
 public:
  BitReader(const std::uint8_t* src, std::size_t bytes, std::uint64_t budget)
      : src_(src), bytes_(bytes), budget_(budget) {}
  // Up to 32 bits.
  std::uint32_t get(std::uint32_t n) {
    if (n == 0) return 0;
    if (budget_ < n) {
      budget_ = 0;
      over_ = true;
      return 0;
    }
    budget_ -= n;
    if (have_ < static_cast<int>(n)) refill();
    const auto v = static_cast<std::uint32_t>(buf_ >> (64 - n));
    buf_ <<= n;
    have_ -= static_cast<int>(n);
    return v;
  }
  std::uint32_t bit() { return get(1); }
  // Zero bits up to the first one bit, reading at most 8 bits: the number
  // of zeros (8 when all eight were zero), as reading bit by bit counts.
  std::uint32_t zeros() {
    if (budget_ < 8) {
      std::uint32_t c = 0;
      while (c < 8 && bit() == 0) c++;
      return c;
    }
    if (have_ < 8) refill();
    const auto c = static_cast<std::uint32_t>(std::min(std::countl_zero(buf_), 8));
    const std::uint32_t used = c < 8 ? c + 1 : 8;
    budget_ -= used;
    buf_ <<= used;
    have_ -= static_cast<int>(used);
    return c;
  }
  // n whole bytes of 8 bits each (a literal run) into dst; false (and
  // over) when the budget ends first, as reading them one by one would.
  bool bytes(std::uint8_t* dst, std::uint32_t n) {
    if (budget_ < static_cast<std::uint64_t>(n) * 8) {
      for (std::uint32_t i = 0; i < n; i++) dst[i] = static_cast<std::uint8_t>(get(8));
      return !over_;
    }
    budget_ -= static_cast<std::uint64_t>(n) * 8;
    for (std::uint32_t i = 0; i < n; i++) {
      if (have_ < 8) refill();
      dst[i] = static_cast<std::uint8_t>(buf_ >> 56);
      buf_ <<= 8;
      have_ -= 8;
    }
    return true;
  }
  std::uint64_t budget() const { return budget_; }
  bool over() const { return over_; }

 private:
  void refill() {
    if (next_ + 8 <= bytes_) {
      // Eight bytes at once, most significant first; the bits of the byte
      // only partly taken are taken again, alike, by the next refill.
      std::uint64_t v = 0;
      for (int k = 0; k < 8; k++) v = (v << 8) | src_[next_ + static_cast<std::size_t>(k)];
      buf_ |= v >> have_;
      const int take = (63 - have_) >> 3;
      next_ += static_cast<std::size_t>(take);
      have_ += take * 8;
      return;
    }
    while (have_ <= 56) {
      const std::uint64_t b = next_ < bytes_ ? src_[next_] : 0;
      next_++;
      buf_ |= b << (56 - have_);
      have_ += 8;
    }
  }
  const std::uint8_t* src_;
  std::size_t bytes_;
  std::uint64_t budget_;
  std::size_t next_ = 0;
  std::uint64_t buf_ = 0;
  int have_ = 0;
  bool over_ = false;
};

}  // namespace

namespace {

// Eight bytes from p, the first most significant.
[[gnu::always_inline]] inline std::uint64_t loadbe64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The top n bits of w (n from 0 to 63).
[[gnu::always_inline]] inline std::uint64_t topbits(std::uint64_t w, std::uint32_t n) { return (w >> 1) >> (63 - n); }

// What the quick loop below leaves for the exact one: where it stopped, or
// that the piece has ended (with the result).
struct QuickEnd {
  std::uint64_t bit;  // the first bit not taken
  std::uint64_t pos;
  bool done;
  std::int32_t result;
};

// The records of a piece that lie wholly inside its budget with room to
// spare, read straight from the bytes at a bit position instead of through
// the reader: every record starts with one unaligned load of the 64 bits at
// its position, a literal run copies eight bytes at a time, and a match
// copies eight at a time where it does not overlap itself by less. It stops
// where fewer than 64 bits of the budget are left, or where a literal run
// does not fit in what is left (the exact loop then reads that record and
// every later one as it always has, with the same errors). Every value it
// writes is the one the exact loop writes; a copy by eights may write up to
// seven bytes past its record inside the output, which later records
// overwrite.
QuickEnd quickrecords(std::uint8_t* destination, const std::uint8_t* source, std::uint64_t bit, std::uint64_t budget,
                      std::uint64_t pos, std::uint64_t limit, std::uint64_t window, std::uint32_t steps) {
  // Whole bytes that hold the budget's bits.
  const std::uint64_t bytes = (budget + 7) / 8;
  while (budget - bit >= 64 && pos < limit) {
    const std::uint64_t w = loadbe64(source + (bit >> 3)) << (bit & 7);
    if (w >> 63) {
      const auto n = static_cast<std::uint32_t>((w >> 56) & 0x7F);
      if (8 + 8 * static_cast<std::uint64_t>(n) > budget - bit) break;
      if (pos + n > limit) {
        errorf("LZ_decompress - LITERAL RUN PAST THE END OF THE OUTPUT\n");
        return {bit, pos, true, -1};
      }
      bit += 8;
      std::uint8_t* out = destination + pos;
      std::uint32_t i = 0;
      // Eight bytes of the run at a time, while the nine bytes of the source
      // they lie in and the eight bytes of output are there.
      for (; i + 8 <= n + 7 && (bit >> 3) + 9 <= bytes && pos + i + 8 <= limit; i += 8, bit += 64) {
        const std::uint8_t* q = source + (bit >> 3);
        const unsigned sh = static_cast<unsigned>(bit & 7);
        std::uint64_t v = loadbe64(q) << sh;
        v |= static_cast<std::uint64_t>(q[8]) >> (8 - sh);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        std::memcpy(out + i, &v, 8);
      }
      if (i > n) {
        bit -= 8 * static_cast<std::uint64_t>(i - n);
        i = n;
      }
      for (; i < n; i++, bit += 8) {
        const std::uint8_t* q = source + (bit >> 3);
        const unsigned sh = static_cast<unsigned>(bit & 7);
        out[i] = static_cast<std::uint8_t>(sh == 0 ? q[0] : ((q[0] << sh) | (q[1] >> (8 - sh))));
      }
      pos += n;
      continue;
    }
    // A match: its length code and distance code take at most 31 bits.
    const std::uint64_t z = w << 1;
    const auto c = static_cast<std::uint32_t>(std::min(std::countl_zero(z | (std::uint64_t{1} << 55)), 8));
    if (c >= 7) return {bit + 9, pos, true, static_cast<std::int32_t>(pos)};  // the end mark
    std::uint64_t u = z << (c + 1);
    std::uint32_t d = 1;
    if (c > 0) {
      d = (1u << c) | static_cast<std::uint32_t>(topbits(u, c));
      u <<= c;
    }
    std::uint64_t used = 1 + 2 * static_cast<std::uint64_t>(c) + 1;
    const std::uint32_t len = d + 2;
    const DistCode dc = fastdistcode(pos, window, steps);
    std::uint64_t dist;
    if (dc.plain) {
      dist = topbits(u, dc.a);
      used += dc.a;
    } else {
      const std::uint64_t v = topbits(u, dc.a - 1);
      if (v >= dc.u) {
        dist = topbits(u, dc.a) - dc.u;
        used += dc.a;
      } else {
        dist = v;
        used += dc.a - 1;
      }
    }
    bit += used;
    if (dist == 0 || dist > pos) {
      errorf("LZ_decompress - MATCH REACHES BEFORE THE START OF THE OUTPUT\n");
      return {bit, pos, true, -1};
    }
    if (pos + len > limit) {
      errorf("LZ_decompress - MATCH PAST THE END OF THE OUTPUT\n");
      return {bit, pos, true, -1};
    }
    std::uint8_t* out = destination + pos;
    const std::uint8_t* from = out - dist;
    if (dist >= 8 && pos + len + 8 <= limit) {
      for (std::uint32_t i = 0; i < len; i += 8) std::memcpy(out + i, from + i, 8);
    } else if (dist == 1) {
      std::memset(out, from[0], len);
    } else {
      for (std::uint32_t i = 0; i < len; i++) out[i] = from[i];
    }
    pos += len;
  }
  return {bit, pos, false, 0};
}

}  // namespace

std::int32_t LZ_decompress(std::uint8_t* destination, const std::uint8_t* source, std::int32_t position,
                           std::uint32_t window, std::uint32_t bits, std::int32_t size) {
  if ((!destination && size > 0) || !source || position < 0 || size < 0 || position > size || window == 0) {
    errorf("LZ_decompress - BAD ARGUMENTS\n");
    return -1;
  }
  std::uint64_t start = 0;  // the bit the records start at
  if (position == 0) {
    if (bits < 8) return position;
    const std::uint32_t type = source[0];
    if (type != LZ_BITFORM && type != LZ_BITBLOCKS) {
      errorf("LZ_decompress - NOT A BIT-FORM STREAM (TYPE %u)\n", type);
      return -1;
    }
    start = type == LZ_BITBLOCKS ? 40 : 8;
    if (bits < start) {
      errorf("LZ_decompress - STREAM ENDS IN ITS HEADER\n");
      return -1;
    }
  }
  const auto limit = static_cast<std::uint64_t>(size);
  const std::uint32_t steps = windowsteps(window);
  const QuickEnd q = quickrecords(destination, source, start, bits, static_cast<std::uint64_t>(position), limit, window, steps);
  if (q.done) return q.result;
  // The rest of the piece, record by record through the reader, from the
  // byte holding the first bit not yet taken.
  const std::uint64_t skip = q.bit & ~std::uint64_t{7};
  BitReader r(source + (skip >> 3), (static_cast<std::size_t>(bits) + 7) / 8 - (skip >> 3), bits - skip);
  r.get(static_cast<std::uint32_t>(q.bit & 7));
  auto pos = q.pos;
  while (r.budget() > 7 && pos < limit) {
    if (r.bit()) {
      const std::uint32_t n = r.get(7);
      if (pos + n > limit) {
        errorf("LZ_decompress - LITERAL RUN PAST THE END OF THE OUTPUT\n");
        return -1;
      }
      const bool whole = r.bytes(destination + pos, n);
      pos += n;
      if (!whole) break;  // the piece ended inside the run
    } else {
      const std::uint32_t c = r.zeros();
      // Seven or more zeros after the match bit are the end mark: no match
      // length is that long.
      if (c >= 7) break;
      const std::uint32_t d = c == 0 ? 1u : ((1u << c) | r.get(c));
      const std::uint32_t len = d + 2;
      const DistCode dc = fastdistcode(pos, window, steps);
      std::uint64_t dist;
      if (dc.plain) {
        dist = r.get(dc.a);
      } else {
        const std::uint64_t v = r.get(dc.a - 1);
        dist = v >= dc.u ? (2 * v + r.bit()) - dc.u : v;
      }
      if (r.over()) break;
      if (dist == 0 || dist > pos) {
        errorf("LZ_decompress - MATCH REACHES BEFORE THE START OF THE OUTPUT\n");
        return -1;
      }
      if (pos + len > limit) {
        errorf("LZ_decompress - MATCH PAST THE END OF THE OUTPUT\n");
        return -1;
      }
      std::uint8_t* out = destination + pos;
      const std::uint8_t* from = out - dist;
      if (dist >= 8 && pos + len + 8 <= limit) {
        // Eight bytes at a time: each group reads only bytes already
        // final, and the last may write up to 7 bytes past the match
        // (inside the output) that later records overwrite.
        for (std::uint32_t i = 0; i < len; i += 8) std::memcpy(out + i, from + i, 8);
      } else {
        for (std::uint32_t i = 0; i < len; i++) out[i] = from[i];
      }
      pos += len;
    }
    if (r.over()) break;
  }
  if (r.over()) {
    errorf("LZ_decompress - RECORD RUNS PAST THE END OF ITS PIECE\n");
    return -1;
  }
  return static_cast<std::int32_t>(pos);
}

namespace {

// The compressor's window: the last 256 positions in a binary search tree
// ordered by the bytes that follow them.
class MatchTree {
 public:
  MatchTree(const std::uint8_t* data, std::uint32_t length) : data_(data), length_(length) {
    parent_.fill(kNil);
    left_.fill(kNil);
    right_.fill(kNil);
  }

  // Enters position p (taking the ring slot of p - 256) and returns the
  // longest match for it among the positions already in the tree.
  std::uint32_t insert(std::uint32_t p, std::uint32_t* matchpos) {
    const int slot = static_cast<int>(p % kSlots);
    remove(slot);
    pos_[slot] = p;
    left_[slot] = right_[slot] = kNil;
    const std::uint32_t maxlen = std::min<std::uint32_t>(LZ_MAXMATCH, length_ - p);
    std::uint32_t best = 0;
    if (root_ == kNil) {
      root_ = slot;
      parent_[slot] = kRoot;
      return 0;
    }
    int node = root_;
    for (;;) {
      const std::uint32_t q = pos_[node];
      std::uint32_t i = 0;
      while (i < maxlen && data_[p + i] == data_[q + i]) i++;
      if (i > best) {
        best = i;
        *matchpos = q;
      }
      if (i >= maxlen) {
        replace(node, slot);
        return best;
      }
      int* next = data_[p + i] < data_[q + i] ? &left_[node] : &right_[node];
      if (*next == kNil) {
        *next = slot;
        parent_[slot] = node;
        return best;
      }
      node = *next;
    }
  }

 private:
  static constexpr int kSlots = static_cast<int>(LZ_WINDOW);
  static constexpr int kNil = -1;
  static constexpr int kRoot = -2;

  int* link_to(int node) {
    const int p = parent_[node];
    if (p == kRoot) return &root_;
    return left_[p] == node ? &left_[p] : &right_[p];
  }

  // The new slot takes the old node's place; the old node leaves the tree.
  void replace(int old, int slot) {
    *link_to(old) = slot;
    parent_[slot] = parent_[old];
    left_[slot] = left_[old];
    right_[slot] = right_[old];
    if (left_[slot] != kNil) parent_[left_[slot]] = slot;
    if (right_[slot] != kNil) parent_[right_[slot]] = slot;
    parent_[old] = kNil;
  }

  void remove(int node) {
    if (parent_[node] == kNil) return;
    int repl;
    if (right_[node] == kNil) {
      repl = left_[node];
    } else if (left_[node] == kNil) {
      repl = right_[node];
    } else {
      repl = left_[node];
      if (right_[repl] != kNil) {
        while (right_[repl] != kNil) repl = right_[repl];
        // Detach the predecessor and give it the node's left subtree.
        right_[parent_[repl]] = left_[repl];
        if (left_[repl] != kNil) parent_[left_[repl]] = parent_[repl];
        left_[repl] = left_[node];
        parent_[left_[node]] = repl;
      }
      right_[repl] = right_[node];
      parent_[right_[node]] = repl;
    }
    int* link = link_to(node);
    *link = repl;
    if (repl != kNil) parent_[repl] = parent_[node];
    parent_[node] = kNil;
  }

  const std::uint8_t* data_;
  std::uint32_t length_;
  int root_ = kNil;
  std::array<std::uint32_t, LZ_WINDOW> pos_{};
  std::array<int, LZ_WINDOW> parent_, left_, right_;
};

// Writes the records of one stream, keeping them inside blocks.
class Writer {
 public:
  Writer(std::span<std::uint8_t> out, int type, std::uint32_t blocksize, std::uint32_t codewindow)
      : out_(out), codewindow_(codewindow), bitform_(type >= LZ_BITFORM), blocked_(type == LZ_BYTEBLOCKS || type == LZ_BITBLOCKS),
        blockbits_(static_cast<std::uint64_t>(blocksize) * 8) {
    put(static_cast<std::uint32_t>(type), 8);
    if (blocked_) put(blocksize, 32);
  }

  void literals(const std::uint8_t* bytes, std::uint32_t n) {
    while (n > 0 && ok_) {
      std::uint32_t m = std::min(n, LZ_MAXMATCH);
      if (blocked_) {
        const std::uint64_t left = leftbits();
        if (bitform_) {
          if (left < 16) {
            fill();
            continue;
          }
          m = static_cast<std::uint32_t>(std::min<std::uint64_t>(m, (left - 8) / 8));
        } else {
          const std::uint64_t r = left / 8;
          if (r < 2) {
            fill();
            continue;
          }
          if (1 + m <= r) {
            // Never leave a single free byte at a block's end.
            if (r - (1 + m) == 1) put(0x80, 8);
          } else {
            m = static_cast<std::uint32_t>(r - 1);
          }
        }
      }
      if (bitform_) {
        put(1, 1);
        put(m, 7);
      } else {
        put(0x80 | m, 8);
      }
      for (std::uint32_t i = 0; i < m; i++) put(bytes[i], 8);
      bytes += m;
      n -= m;
    }
  }

  void match(std::uint32_t len, std::uint32_t dist, std::uint64_t produced) {
    if (bitform_) {
      const std::uint32_t d = len - 2;
      std::uint32_t k = 0;
      while ((d >> k) != 0) k++;
      const DistCode dc = distcode(produced, codewindow_);
      std::uint32_t dbits;
      std::uint64_t dval;
      if (dc.plain) {
        dbits = dc.a;
        dval = dist;
      } else if (dist < dc.u) {
        dbits = dc.a - 1;
        dval = dist;
      } else {
        dbits = dc.a;
        dval = dist + dc.u;
      }
      if (blocked_) {
        // A piece ends when fewer than 8 bits are left in it, so no record
        // may start there, however short.
        const std::uint64_t left = leftbits();
        if (left < 8 || 2 * k + dbits > left) fill();
      }
      put(0, 1);
      put(0, k - 1);
      put(1, 1);
      put(d & ((1u << (k - 1)) - 1), k - 1);
      put(static_cast<std::uint32_t>(dval), dbits);
    } else {
      if (blocked_ && leftbits() / 8 < 3) fill();
      put(len, 8);
      put(dist & 0xFF, 8);
      put(dist >> 8, 8);
    }
  }

  // The end mark, then (bit form) filler to a whole 32-bit word.
  std::uint32_t finish() {
    if (bitform_) {
      if (blocked_ && leftbits() < 8) fill();
      put(0, 8);
      std::uint32_t r = static_cast<std::uint32_t>((32 - bitpos_ % 32) % 32);
      for (; r >= 8; r -= 8) put(0x80, 8);
      put(0, r);
    } else {
      put(0, 8);
    }
    return ok_ ? static_cast<std::uint32_t>(bitpos_ / 8) : 0;
  }

 private:
  std::uint64_t leftbits() const { return blockbits_ - bitpos_ % blockbits_; }

  // Filler to the end of the block: empty literal runs, then zero bits.
  void fill() {
    std::uint64_t left = leftbits();
    for (; left >= 8; left -= 8) put(0x80, 8);
    put(0, static_cast<std::uint32_t>(left));
  }

  void put(std::uint32_t value, std::uint32_t n) {
    for (std::uint32_t i = n; i-- > 0;) {
      const std::size_t byte = bitpos_ >> 3;
      if (byte >= out_.size()) {
        ok_ = false;
        return;
      }
      if ((bitpos_ & 7) == 0) out_[byte] = 0;
      if ((value >> i) & 1u) out_[byte] |= static_cast<std::uint8_t>(0x80u >> (bitpos_ & 7));
      bitpos_++;
    }
  }

  std::span<std::uint8_t> out_;
  std::uint32_t codewindow_;
  bool bitform_;
  bool blocked_;
  std::uint64_t blockbits_;
  std::uint64_t bitpos_ = 0;
  bool ok_ = true;
};

}  // namespace

std::size_t LZ_worstcase(std::size_t length, int type, std::uint32_t blocksize, std::uint32_t codewindow) {
  // The encoder's worst case, counted in bits over the 8 bits of every input
  // byte. A literal run of N bytes adds its head (8 bits in the bit form, 1
  // byte in the byte form). A match of L bytes costs 3 bytes in the byte
  // form (never more than its bytes), and 2k + D bits in the bit form (k the
  // bits of L - 2, D at most A distance bits), so a 3-byte match after a
  // one-byte run is the costliest pair: 4 input bytes give 5 bytes in the
  // byte form, and 16 + 2 + A bits in the bit form. Runs that are not
  // followed by a match are full (127 bytes), except the last one.
  const std::uint64_t n = length;
  const bool blocked = type == LZ_BYTEBLOCKS || type == LZ_BITBLOCKS;
  const bool bitform = type == LZ_BITFORM || type == LZ_BITBLOCKS;
  std::uint64_t content;  // bits of header, records and end mark
  std::uint64_t waste;    // bits a block boundary can cost at most
  if (bitform) {
    // The distance bits of the longest code this input can meet.
    std::uint64_t a = 1;
    for (std::uint64_t b = 2; b <= n; b *= 2)
      if (b < codewindow) a++;
    // Per input byte: a run head and a short match in 4 bytes, a match after
    // a match in 3, or a full run's head in 127, whichever costs most.
    const std::uint64_t pair = a > 14 ? (n * (a - 14) + 3) / 4 : 0;
    const std::uint64_t chained = a > 22 ? (n * (a - 22) + 2) / 3 : 0;
    const std::uint64_t runs = (8 * n + LZ_MAXMATCH - 1) / LZ_MAXMATCH;
    // Type byte, block size, the bytes, their growth, the last run's head and
    // the end mark.
    content = 8 + (blocked ? 32 : 0) + 8 * n + std::max(pair + chained, runs) + 8 + 8;
    // A match that does not fit (up to 2 * 7 + A bits) is preceded by
    // filler; a split literal run costs a head and fewer than 8 bits.
    waste = std::max<std::uint64_t>(15, 13 + a);
  } else {
    content = 8 * (1 + (blocked ? 4 : 0) + n + n / 4 + 1 + 1);
    // Filler before a match (at most 2 bytes), a split run's second head,
    // or the byte that keeps a block from ending in one free byte.
    waste = 16;
  }
  std::uint64_t bits = content;
  if (blocked && blocksize > 0) {
    // Every finished block holds at least blocksize * 8 - waste bits of
    // content, and loses at most waste bits.
    const std::uint64_t blockbits = std::uint64_t{blocksize} * 8;
    if (blockbits <= waste) return static_cast<std::size_t>(-1) / 2;
    bits += waste * (content / (blockbits - waste) + 1);
  }
  // The bit forms end on a whole 32-bit word.
  if (bitform) bits += 32;
  return static_cast<std::size_t>((bits + 7) / 8);
}

std::uint32_t LZ_compressto(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, int type,
                            std::uint32_t blocksize, std::uint32_t codewindow) {
  if (type < LZ_BYTEFORM || type > LZ_BITBLOCKS) {
    errorf("LZ_compress - UNKNOWN STREAM TYPE %d\n", type);
    return 0;
  }
  const bool blocked = type == LZ_BYTEBLOCKS || type == LZ_BITBLOCKS;
  if (blocked && blocksize < LZ_MINBLOCK) {
    errorf("LZ_compress - BLOCK SIZE %u TOO SMALL\n", blocksize);
    return 0;
  }
  if (source.size() > 0x7FFFFFFFu) {
    errorf("LZ_compress - INPUT TOO LARGE\n");
    return 0;
  }
  const auto length = static_cast<std::uint32_t>(source.size());
  if (codewindow < LZ_WINDOW) {
    errorf("LZ_compress - WINDOW %u SMALLER THAN THE SEARCH WINDOW\n", codewindow);
    return 0;
  }
  Writer w(destination, type, blocked ? blocksize : 0xFFFFFFFFu, codewindow);
  MatchTree tree(source.data(), length);
  std::uint32_t runstart = 0, runlen = 0;
  std::uint32_t pos = 0, matchpos = 0, matchlen = 0;
  if (length > 0) matchlen = tree.insert(0, &matchpos);
  while (pos < length) {
    if (matchlen >= 3) {
      if (runlen) w.literals(source.data() + runstart, runlen);
      runlen = 0;
      w.match(matchlen, pos - matchpos, pos);
      const std::uint32_t len = matchlen;
      std::uint32_t nextpos = 0, nextlen = 0;
      for (std::uint32_t i = 1; i <= len && pos + i < length; i++) nextlen = tree.insert(pos + i, &nextpos);
      pos += len;
      matchlen = nextlen;
      matchpos = nextpos;
    } else {
      if (runlen == 0) runstart = pos;
      if (++runlen == LZ_MAXMATCH) {
        w.literals(source.data() + runstart, runlen);
        runlen = 0;
      }
      pos++;
      matchlen = 0;
      if (pos < length) matchlen = tree.insert(pos, &matchpos);
    }
  }
  if (runlen) w.literals(source.data() + runstart, runlen);
  return w.finish();
}

std::uint32_t LZ_compress(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t length,
                          std::uint32_t, int type, std::uint32_t blocksize) {
  if ((!source && length) || !destination) return 0;
  return LZ_compressto(std::span<const std::uint8_t>(source, length),
                       std::span<std::uint8_t>(destination, LZ_worstcase(length, type, blocksize, LZ_WINDOW)), type, blocksize,
                       LZ_WINDOW);
}

namespace {

std::int64_t decodebytes(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::size_t start) {
  std::size_t i = start, pos = 0;
  for (;;) {
    if (i >= src.size()) {
      errorf("LZ_decodeall - STREAM ENDS WITHOUT ITS END BYTE\n");
      return -1;
    }
    const std::uint8_t c = src[i++];
    if (c == 0) return static_cast<std::int64_t>(pos);
    if (c & 0x80) {
      const std::size_t n = c & 0x7Fu;
      if (n > src.size() - i) {
        errorf("LZ_decodeall - LITERAL RUN PAST THE END OF THE STREAM\n");
        return -1;
      }
      if (n > dst.size() - pos) {
        errorf("LZ_decodeall - LITERAL RUN PAST THE END OF THE OUTPUT\n");
        return -1;
      }
      std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(i), n, dst.begin() + static_cast<std::ptrdiff_t>(pos));
      i += n;
      pos += n;
    } else {
      if (src.size() - i < 2) {
        errorf("LZ_decodeall - STREAM ENDS IN A MATCH\n");
        return -1;
      }
      const std::size_t dist = src[i] | (static_cast<std::size_t>(src[i + 1]) << 8);
      i += 2;
      if (dist == 0 || dist > pos) {
        errorf("LZ_decodeall - MATCH REACHES BEFORE THE START OF THE OUTPUT\n");
        return -1;
      }
      if (c > dst.size() - pos) {
        errorf("LZ_decodeall - MATCH PAST THE END OF THE OUTPUT\n");
        return -1;
      }
      for (std::size_t k = 0; k < c; k++, pos++) dst[pos] = dst[pos - dist];
    }
  }
}

}  // namespace

std::int64_t LZ_decodeall(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::uint32_t window) {
  if (src.empty()) {
    errorf("LZ_decodeall - EMPTY STREAM\n");
    return -1;
  }
  if (dst.size() > 0x7FFFFFFFu || src.size() > 0x1FFFFFFFu) {
    errorf("LZ_decodeall - STREAM TOO LARGE\n");
    return -1;
  }
  const int type = src[0];
  const bool blocked = type == LZ_BYTEBLOCKS || type == LZ_BITBLOCKS;
  std::uint32_t blocksize = 0;
  if (blocked) {
    if (src.size() < 5) {
      errorf("LZ_decodeall - STREAM ENDS IN ITS HEADER\n");
      return -1;
    }
    blocksize = (std::uint32_t{src[1]} << 24) | (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[3]} << 8) | src[4];
  }
  switch (type) {
    case LZ_BYTEFORM:
    case LZ_BYTEBLOCKS:
      return decodebytes(src, dst, blocked ? 5 : 1);
    case LZ_BITFORM:
      return LZ_decompress(dst.data(), src.data(), 0, window, static_cast<std::uint32_t>(src.size() * 8),
                           static_cast<std::int32_t>(dst.size()));
    case LZ_BITBLOCKS: {
      if (blocksize < 8) {
        errorf("LZ_decodeall - BLOCK SIZE %u TOO SMALL\n", blocksize);
        return -1;
      }
      std::int32_t pos = 0;
      for (std::size_t at = 0; at < src.size(); at += blocksize) {
        const std::size_t piece = std::min<std::size_t>(blocksize, src.size() - at);
        if (at > 0 && pos == 0) {
          errorf("LZ_decodeall - FIRST BLOCK GAVE NO OUTPUT\n");
          return -1;
        }
        pos = LZ_decompress(dst.data(), src.data() + at, pos, window, static_cast<std::uint32_t>(piece * 8),
                            static_cast<std::int32_t>(dst.size()));
        if (pos < 0) return -1;
        if (static_cast<std::size_t>(pos) == dst.size()) break;
      }
      return pos;
    }
    default:
      errorf("LZ_decodeall - UNKNOWN STREAM TYPE %d\n", type);
      return -1;
  }
}
