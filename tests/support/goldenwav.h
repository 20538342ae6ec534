// Sound captures compared with their golden files in tests/golden/.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/programs.h"

namespace e2e {

// Compares a recorded WAV with tests/golden/<name>.wav, which is written
// there when it is missing and TOLVAR_WRITE_GOLDEN=1. Empty when equal,
// else where they part.
inline std::string checkgoldenwav(const std::string& name, const std::string& got) {
  const std::filesystem::path path = std::filesystem::path(TOLVAR_TESTS_DIR) / "golden" / (name + ".wav");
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

}  // namespace e2e
