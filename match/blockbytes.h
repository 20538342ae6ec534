// Little-endian reads from a block the match reads in place (a playbook,
// the assignment catalogue), and the bounds test every offset of such a
// block passes before its bytes are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace blockbytes {

inline std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24;
}
// Whether len bytes from at lie inside the block (no overflow: 64 bits).
inline bool fits(std::span<const std::uint8_t> b, std::uint64_t at, std::uint64_t len) { return at + len <= b.size(); }

}  // namespace blockbytes
