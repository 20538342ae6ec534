// For the sound fuzz targets that play patches: a bank of twelve entries,
// each one held layer of a looped 16-bit sample with a wheel range of two
// semitones, in the bank format of audio/sndbank.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> FUZZ_heldbank() {
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto tag4 = [](std::vector<std::uint8_t>& b, int tag, std::int32_t v) {
    b.push_back(static_cast<std::uint8_t>(tag));
    b.push_back(4);
    for (int i = 3; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  std::vector<std::uint8_t> b(12 + 4 * 12, 0);
  b[6] = 12;
  const std::size_t sample = b.size();
  b.resize(b.size() + 200, 0);
  for (int e = 0; e < 12; e++) {
    put32(b, 12 + 4 * static_cast<std::size_t>(e), static_cast<std::uint32_t>(b.size() - (12 + 4 * e)));
    b.insert(b.end(), {0, 0, 0, 0});
    tag4(b, 10, 2);
    b.push_back(253);
    tag4(b, 129, 16);
    tag4(b, 130, 1);
    tag4(b, 132, 22050);
    tag4(b, 133, 100);
    tag4(b, 134, 0);
    tag4(b, 135, 99);
    tag4(b, 136, static_cast<std::int32_t>(sample));
    b.push_back(254);
    b.push_back(255);
  }
  put32(b, 8, static_cast<std::uint32_t>(b.size()));
  return b;
}
