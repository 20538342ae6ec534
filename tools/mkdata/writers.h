// Writers of the file formats the sample data set is made of.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdata {

using Bytes = std::vector<std::uint8_t>;

struct Section {
  Bytes data;
  bool compress = false;
};

// A packed data file image: the index of 12-byte entries {offset, size,
// stored}, then the sections in order, each at a 4-byte boundary. A section
// asked to be compressed is stored as a type-3 LZ stream with 4096-byte
// blocks for the pack window (stored = bit 31 | stream length), unless the
// stream's length would equal the data's (which would read as plain).
Bytes packimage(const std::vector<Section>& sections);

struct ArchiveEntry {
  std::string name;
  Bytes data;
};
// A big-file archive image of form 1 (C0 FB, 24-bit numbers) or form 2
// ("BIGF", 32-bit numbers); the data follows the directory.
Bytes archiveimage(int form, const std::vector<ArchiveEntry>& entries);

// The force-feedback effect project of "holding.dat" entry 85 (the format
// is described in core/input/ffproject.h): every effect the game plays by
// name.
Bytes effectproject();

// Writes a file (creating its folders); false with a message on failure.
bool writefile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace mkdata
