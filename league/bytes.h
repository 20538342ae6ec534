// Field-by-field access to the league's stored records: a reader and a
// writer over a byte span with explicit byte order. A read or write past
// the end of the span does nothing (reads give 0) and marks the cursor
// failed, so a short buffer can never be overrun; callers check ok().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Whether n more bytes fit from `at` in `size`; a cursor that once failed
// stays failed.
inline bool BYTES_fit(bool& fail, std::size_t at, std::size_t size, std::size_t n) {
  if (fail || at > size || size - at < n) fail = true;
  return !fail;
}

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t at = 0) : b_(bytes), at_(at) {
    if (at_ > b_.size()) fail_ = true;
  }
  bool ok() const { return !fail_; }
  std::size_t pos() const { return at_; }
  std::size_t left() const { return at_ <= b_.size() ? b_.size() - at_ : 0; }

  std::uint8_t u8() {
    if (!have(1)) return 0;
    return b_[at_++];
  }
  std::uint16_t le16() {
    if (!have(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(b_[at_] | b_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  std::uint16_t be16() {
    if (!have(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(b_[at_] << 8 | b_[at_ + 1]);
    at_ += 2;
    return v;
  }
  std::uint32_t le32() {
    if (!have(4)) return 0;
    const std::uint32_t v = static_cast<std::uint32_t>(b_[at_]) | static_cast<std::uint32_t>(b_[at_ + 1]) << 8 |
                            static_cast<std::uint32_t>(b_[at_ + 2]) << 16 |
                            static_cast<std::uint32_t>(b_[at_ + 3]) << 24;
    at_ += 4;
    return v;
  }
  template <std::size_t N, class T>
  void raw(std::array<T, N>& out) {
    static_assert(sizeof(T) == 1);
    if (!have(N)) {
      out.fill(T{});
      return;
    }
    std::memcpy(out.data(), b_.data() + at_, N);
    at_ += N;
  }
  void skip(std::size_t n) {
    if (have(n)) at_ += n;
  }

 private:
  bool have(std::size_t n) { return BYTES_fit(fail_, at_, b_.size(), n); }
  std::span<const std::uint8_t> b_;
  std::size_t at_;
  bool fail_ = false;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes, std::size_t at = 0) : b_(bytes), at_(at) {
    if (at_ > b_.size()) fail_ = true;
  }
  bool ok() const { return !fail_; }
  std::size_t pos() const { return at_; }

  void u8(std::uint8_t v) {
    if (have(1)) b_[at_++] = v;
  }
  void le16(std::uint16_t v) {
    if (!have(2)) return;
    b_[at_++] = static_cast<std::uint8_t>(v);
    b_[at_++] = static_cast<std::uint8_t>(v >> 8);
  }
  void be16(std::uint16_t v) {
    if (!have(2)) return;
    b_[at_++] = static_cast<std::uint8_t>(v >> 8);
    b_[at_++] = static_cast<std::uint8_t>(v);
  }
  void le32(std::uint32_t v) {
    if (!have(4)) return;
    for (int i = 0; i < 4; i++) b_[at_++] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  template <std::size_t N, class T>
  void raw(const std::array<T, N>& in) {
    static_assert(sizeof(T) == 1);
    if (!have(N)) return;
    std::memcpy(b_.data() + at_, in.data(), N);
    at_ += N;
  }
  void zeros(std::size_t n) {
    if (!have(n)) return;
    std::memset(b_.data() + at_, 0, n);
    at_ += n;
  }

 private:
  bool have(std::size_t n) { return BYTES_fit(fail_, at_, b_.size(), n); }
  std::span<std::uint8_t> b_;
  std::size_t at_;
  bool fail_ = false;
};
