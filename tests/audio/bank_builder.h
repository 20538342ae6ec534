// Small sound banks for the engine's tests, laid out as the bank format
// describes: header, entry table, tables, sample data, then the entries'
// tagged streams (every value written in 4 bytes). The format's own
// byte-by-byte fixture is in sndbank_test.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace banktest {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
  int bits = 16;
  int channels = 1;
  int rate = 22050;
  int frames = 100;
  int loopstart = -1;
  int loopend = -1;
  int kind = 0;
};

struct Layer {
  std::vector<std::pair<int, std::int32_t>> tags;  // tag, value
  std::vector<std::pair<int, int>> tables;         // tag, index of a table
  int sample = -1;                                 // index of a sample, -1 none
};

struct Entry {
  std::vector<Layer> layers;
  bool empty = false;
};

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void push32(Bytes& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  put32(b, b.size() - 4, v);
}
inline void tag4(Bytes& b, int tag, std::int32_t v) {
  b.push_back(static_cast<std::uint8_t>(tag));
  b.push_back(4);
  for (int i = 3; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// {ticks, level} pairs, little-endian.
inline Bytes envelope(std::initializer_list<std::pair<int, int>> segments) {
  Bytes b;
  for (auto [t, l] : segments) {
    push32(b, static_cast<std::uint32_t>(t));
    push32(b, static_cast<std::uint32_t>(l));
  }
  return b;
}

inline Bytes build(const std::vector<Entry>& entries, const std::vector<Bytes>& tables = {},
                   const std::vector<Sample>& samples = {}) {
  Bytes b(12, 0);
  b[6] = static_cast<std::uint8_t>(entries.size());
  b[7] = static_cast<std::uint8_t>(entries.size() >> 8);
  const std::size_t table = b.size();
  b.resize(table + 4 * entries.size(), 0);
  std::vector<std::size_t> tableat, sampleat;
  for (const Bytes& t : tables) {
    tableat.push_back(b.size());
    b.insert(b.end(), t.begin(), t.end());
  }
  for (const Sample& s : samples) {
    sampleat.push_back(b.size());
    const int frames = std::max(s.frames, s.loopend + 1);
    b.resize(b.size() + static_cast<std::size_t>(frames) * (s.bits / 8) * s.channels, 0);
  }
  for (std::size_t e = 0; e < entries.size(); e++) {
    if (entries[e].empty) continue;
    const std::size_t at = b.size();
    put32(b, table + 4 * e, static_cast<std::uint32_t>(at - (table + 4 * e)));
    b.insert(b.end(), {0, 0, 0, 0});
    for (const Layer& l : entries[e].layers) {
      for (auto [tag, value] : l.tags) tag4(b, tag, value);
      for (auto [tag, index] : l.tables)
        tag4(b, tag, static_cast<std::int32_t>(static_cast<std::int64_t>(tableat[index]) -
                                               static_cast<std::int64_t>(b.size() + 2)));
      if (l.sample >= 0) {
        const Sample& s = samples[l.sample];
        b.push_back(253);
        tag4(b, 129, s.bits);
        tag4(b, 130, s.channels);
        tag4(b, 132, s.rate);
        tag4(b, 133, s.frames);
        if (s.loopend >= 1) {
          tag4(b, 134, s.loopstart);
          tag4(b, 135, s.loopend);
        }
        tag4(b, 136, static_cast<std::int32_t>(sampleat[l.sample]));
        tag4(b, 138, 0);
        tag4(b, 146, s.kind);
        tag4(b, 147, 0);
      }
      b.push_back(254);
    }
    b.push_back(255);
  }
  put32(b, 8, static_cast<std::uint32_t>(b.size()));
  return b;
}

// A bank of one entry of one layer (with these tags) playing one sample.
inline Bytes onelayer(const Sample& sample = {}, std::vector<std::pair<int, std::int32_t>> tags = {}) {
  Layer l;
  l.tags = std::move(tags);
  l.sample = 0;
  Entry e;
  e.layers = {l};
  return build({e}, {}, {sample});
}

}  // namespace banktest
