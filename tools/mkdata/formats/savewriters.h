// Writers of save files, for the sample data set, the tests and the fuzz
// seeds (no game code). A save file is a store: a 12-byte header chunk
// {"TF98", u32 file size, u32 byte sum of every byte after it}, then the
// chunks in order, each {4-character tag, u32 size with its 12-byte
// header, u32 byte sum of its body} and its body; little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MksaveChunk {
  std::string tag;
  std::vector<std::uint8_t> body;
};
std::vector<std::uint8_t> MKSAVE_store(const std::vector<MksaveChunk>& chunks);

// The settings file a fresh game writes (20926 bytes): the default
// all-time records, empty roster chunks, the default settings block, an
// empty code list and address book, and "V2.09".
std::vector<std::uint8_t> MKSAVE_settings();
// A playbook profile file (3996 bytes): a new profile of that name (at
// most 9 characters of space, A-Z, 0-9), team and playbook, saved.
std::vector<std::uint8_t> MKSAVE_profile(const std::string& name, int team, int playbook);
