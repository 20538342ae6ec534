// Sound captures of end-to-end tests: comparing a recorded WAV with its
// stored golden capture, and reading the frames of a 16-bit stereo WAV.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/testdirs.h"

namespace e2e {

// Compares with tests/golden/<name>.wav, written there when it is missing
// and TOLVAR_WRITE_GOLDEN=1; "" when equal, else what differs.
inline std::string checkgoldenwav(const std::string& name, const std::string& got) {
  const std::filesystem::path path = std::filesystem::path(testdirs::tests) / "golden" / (name + ".wav");
  if (!std::filesystem::exists(path)) {
    const char* w = std::getenv("TOLVAR_WRITE_GOLDEN");
    if (!w || std::string(w) != "1") return path.string() + " is missing (run once with TOLVAR_WRITE_GOLDEN=1)";
    std::ofstream(path, std::ios::binary) << got;
    return "";
  }
  const std::string want = readfile(path.string());
  if (want == got) return "";
  if (want.size() != got.size())
    return "size " + std::to_string(got.size()) + ", the capture has " + std::to_string(want.size());
  std::size_t at = 0;
  while (want[at] == got[at]) at++;
  return "differs from byte " + std::to_string(at) + " (frame " + std::to_string((at - 44) / 4) + ")";
}

struct StereoFrame {
  std::int16_t left, right;
  bool operator==(const StereoFrame&) const = default;
  bool silent() const { return left == 0 && right == 0; }
};

// The frames of a 16-bit stereo WAV with the 44-byte header.
inline std::vector<StereoFrame> wavframes(const std::string& wav) {
  std::vector<StereoFrame> out;
  auto s16 = [&](std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) | (static_cast<std::uint8_t>(wav[at + 1]) << 8));
  };
  for (std::size_t at = 44; at + 4 <= wav.size(); at += 4) out.push_back({s16(at), s16(at + 2)});
  return out;
}

}  // namespace e2e
