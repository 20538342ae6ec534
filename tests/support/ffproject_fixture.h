// Effect projects written byte by byte from the format's table (see
// core/input/ffproject.h), and the "holding.dat" that carries one in its
// entry 85.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ffpfixture {

using Bytes = std::vector<std::uint8_t>;

// gameproject() fills this by position, so the field order must stay: {2, 0, 60, 10000, 0, 5000,
// 40, 0, 0} is a square of duration 60, level 5000 and period 40.
struct Part {
  std::uint8_t type;  // 1 constant, 2 square, 3 sine, 4 triangle, 5 spring, 6 damper, 7 inertia
  std::uint16_t attack = 0;
  std::uint32_t duration = 100;
  std::uint32_t gain = 10000;
  std::uint32_t direction = 0;
  std::int32_t level = 10000;
  std::uint32_t extra = 0;  // period or dead band
  std::int16_t offset = 0;
  std::uint16_t fade = 0;
};

struct Effect {
  std::string name;
  std::vector<Part> parts;
};

// Appends the low n bytes of v, lowest first: put(b, 0x1234, 2) gives 34 12. Higher bytes are
// dropped, and n is at most 4, the width of v.
inline void put(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The header takes 8 bytes, each effect 20 and each part 28, so one effect of one part makes 56
// bytes.
inline Bytes project(const std::vector<Effect>& effects) {
  Bytes b = {'T', 'F', 'F', 'P'};
  put(b, 1, 2);
  put(b, static_cast<std::uint32_t>(effects.size()), 2);
  for (const Effect& e : effects) {
    // The name fills 16 bytes, padded with zeros; a longer one is cut, and one of exactly 16
    // characters has no terminating zero.
    for (std::size_t i = 0; i < 16; i++) b.push_back(i < e.name.size() ? static_cast<std::uint8_t>(e.name[i]) : 0);
    // The count is a single byte, so an effect may have at most 255 parts.
    b.push_back(static_cast<std::uint8_t>(e.parts.size()));
    put(b, 0, 3);
    for (const Part& p : e.parts) {
      b.push_back(p.type);
      b.push_back(0);
      put(b, p.attack, 2);
      put(b, p.duration, 4);
      put(b, p.gain, 4);
      put(b, p.direction, 4);
      put(b, static_cast<std::uint32_t>(p.level), 4);
      put(b, p.extra, 4);
      put(b, static_cast<std::uint16_t>(p.offset), 2);
      put(b, p.fade, 2);
    }
  }
  return b;
}

// Every effect the game plays, but the one named `without`.
inline Bytes gameproject(const std::string& without = "") {
  const Part constant{1, 0, 60, 10000, 0, 8000, 0, 0, 0};
  const Part square{2, 0, 60, 10000, 0, 5000, 40, 0, 0};
  const Part sine{3, 0, 60, 10000, 0, 5000, 40, 0, 0};
  const Part triangle{4, 0, 60, 10000, 0, 5000, 40, 0, 0};
  const Part spring{5, 0, 0xFFFFFFFF, 10000, 0, 8000, 500, 0, 0};
  const Part damper{6, 0, 0xFFFFFFFF, 10000, 0, 6000, 0, 0, 0};
  const Part inertia{7, 0, 0xFFFFFFFF, 10000, 0, 5000, 0, 0, 0};
  const std::vector<Effect> all = {
      {"Burst", {constant}},          {"Jump", {sine}},
      {"Spin1", {sine}},              {"Spin2", {sine}},
      {"Centering", {spring}},        {"Damper LR", {damper}},
      {"Damper FB", {damper}},        {"Inertia", {inertia}},
      {"Instability", {inertia}},     {"Smack1", {constant, square}},
      {"Smack2", {constant, triangle}}, {"Smack3", {constant, sine}},
      {"Wham1", {constant, sine}},    {"Wham2", {constant, sine}},
      {"Wham3", {constant, sine}},    {"Wham4", {constant, sine}},
      {"Step", {constant}},
  };
  std::vector<Effect> chosen;
  // A name outside the list drops nothing: all 17 effects with their 24 parts come to 8 + 17 * 20
  // + 24 * 28 = 1020 bytes.
  for (const Effect& e : all)
    if (e.name != without) chosen.push_back(e);
  return project(chosen);
}

// A holding.dat of 89 entries {u32 offset, u32 size, u32 stored}, all empty
// but entry 85.
inline Bytes holding(const Bytes& entry85) {
  Bytes b;
  const std::uint32_t index = 89 * 12;
  for (std::uint32_t i = 0; i < 89; i++) {
    // Entry 85 shares this offset, 1068, with the empty ones, since the entries before it take no
    // bytes.
    put(b, index, 4);
    put(b, i == 85 ? static_cast<std::uint32_t>(entry85.size()) : 0, 4);
    put(b, 0, 4);
  }
  b.insert(b.end(), entry85.begin(), entry85.end());
  return b;
}

}  // namespace ffpfixture
