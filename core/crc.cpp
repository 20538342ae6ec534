/*
 * Computes checksums through a table built at compile time, and reads and writes big-endian
 * numbers byte by byte, so addresses need no alignment.
 */
#include "core/crc.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> maketable() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; i++) {
    unsigned c = i;
    // Eight shifts work one byte through the polynomial, low bit first; entry 1 becomes 0xC0C1.
    for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    t[i] = static_cast<std::uint16_t>(c);
  }
  return t;
}

constexpr std::array<std::uint16_t, 256> kTable = maketable();

}  // namespace

const std::uint16_t* crc16table() { return kTable.data(); }

std::uint16_t crc16(const void* data, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint16_t crc = 0xFBEA;
  for (std::size_t i = 0; i < length; i++) crc = static_cast<std::uint16_t>(kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

std::uint32_t getbigendian(const std::uint8_t* address, int n) {
  if (n < 1 || !address) return 0;
  if (n > 4) n = 4;
  std::uint32_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | address[i];
  return v;
}

std::uint8_t* putbigendian(std::uint8_t* address, std::uint32_t value, int n) {
  if (n < 1 || !address) return address;
  if (n > 4) n = 4;
  // Filling from the last byte back lets value be shifted down: 0x1234 with n = 2 stores 12 34.
  for (int i = n - 1; i >= 0; i--) {
    address[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
  return address + n;
}
