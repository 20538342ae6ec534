// Helpers of the network tests: frames written byte by byte with a frame
// check computed here (bit by bit, apart from the code under test), and a
// recorder of what a connection delivers.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "net/conn.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// CRC-16, reflected polynomial 0xA001, started at 0xFBEA, bit by bit.
inline std::uint16_t crcbits(const Bytes& b) {
  std::uint16_t crc = 0xFBEA;
  for (std::uint8_t byte : b) {
    crc ^= byte;
    for (int i = 0; i < 8; i++) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// A sequenced frame {0xFE, L, sequence, ack, check, check, payload}.
inline Bytes seqframe(std::uint8_t sequence, std::uint8_t ack, const Bytes& payload = {}) {
  Bytes f{0xFE, static_cast<std::uint8_t>(payload.size()), sequence, ack, 0, 0};
  f.insert(f.end(), payload.begin(), payload.end());
  const std::uint16_t c = crcbits(f);
  f[4] = static_cast<std::uint8_t>(c >> 8);
  f[5] = static_cast<std::uint8_t>(c);
  return f;
}

// An unsequenced frame {0xFE, L, check, check, payload}.
inline Bytes unseqframe(std::uint8_t length, const Bytes& payload = {}) {
  Bytes f{0xFE, length, 0, 0};
  f.insert(f.end(), payload.begin(), payload.end());
  const std::uint16_t c = crcbits(f);
  f[2] = static_cast<std::uint8_t>(c >> 8);
  f[3] = static_cast<std::uint8_t>(c);
  return f;
}

// Splits the bytes a sequenced (header 6) or unsequenced (header 4) layer
// wrote into frames.
inline std::vector<Bytes> splitframes(const Bytes& raw, std::size_t header) {
  std::vector<Bytes> r;
  std::size_t i = 0;
  while (i + header <= raw.size() && raw[i] == 0xFE) {
    std::size_t L = raw[i + 1];
    if (header == 4 && L == 255) L = 0;
    if (i + header + L > raw.size()) break;
    r.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(i), raw.begin() + static_cast<std::ptrdiff_t>(i + header + L));
    i += header + L;
  }
  return r;
}

// What connections delivered and how often their links died.
struct Recorder {
  std::map<const NetConnection*, std::vector<Bytes>> got;
  std::map<const NetConnection*, int> closed;
  bool refuse = false;
};

inline Recorder& recorder() {
  static Recorder r;
  return r;
}

inline int record(NetConnection* c, const std::uint8_t* data, std::uint32_t length) {
  if (recorder().refuse) return 0;
  recorder().got[c].emplace_back(data, data + length);
  return 1;
}

inline std::int32_t noteclosed(NetConnection* c) {
  recorder().closed[c]++;
  return 0;
}

}  // namespace nettest
