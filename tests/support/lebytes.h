// Little-endian appenders for fixtures written field by field, shared by
// every fixture header so that two of them can meet in one file.
#pragma once

#include <cstdint>
#include <vector>

inline void le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}
