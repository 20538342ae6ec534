#include "tools/mkdata/writers.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/files/lz.h"

namespace mkdata {

namespace {

void le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void be(Bytes& b, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes packimage(const std::vector<Section>& sections) {
  Bytes out(12 * sections.size(), 0);
  for (std::size_t i = 0; i < sections.size(); i++) {
    const Section& s = sections[i];
    while (out.size() % 4) out.push_back(0);
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(s.data.size());
    std::uint32_t stored = 0;
    if (s.compress) {
      Bytes stream(LZ_worstcase(s.data.size(), LZ_BITBLOCKS, 4096));
      stream.resize(LZ_compressto(s.data, stream, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
      if (!stream.empty() && stream.size() != s.data.size()) {
        stored = 0x80000000u | static_cast<std::uint32_t>(stream.size());
        out.insert(out.end(), stream.begin(), stream.end());
      }
    }
    if (stored == 0) out.insert(out.end(), s.data.begin(), s.data.end());
    le32(out, 12 * i, offset);
    le32(out, 12 * i + 4, size);
    le32(out, 12 * i + 8, stored);
  }
  return out;
}

Bytes archiveimage(int form, const std::vector<ArchiveEntry>& entries) {
  const int numbytes = form == 1 ? 3 : 4;
  std::size_t dirsize = form == 1 ? 6 : 16;
  for (const ArchiveEntry& e : entries) dirsize += 2 * numbytes + e.name.size() + 1;
  Bytes out;
  if (form == 1) {
    out = {0xC0, 0xFB};
    be(out, static_cast<std::uint32_t>(dirsize - 4), 2);
    be(out, static_cast<std::uint32_t>(entries.size()), 2);
  } else {
    out = {'B', 'I', 'G', 'F'};
    be(out, 0, 4);
    be(out, static_cast<std::uint32_t>(entries.size()), 4);
    be(out, static_cast<std::uint32_t>(dirsize), 4);
  }
  std::size_t at = dirsize;
  for (const ArchiveEntry& e : entries) {
    be(out, static_cast<std::uint32_t>(at), numbytes);
    be(out, static_cast<std::uint32_t>(e.data.size()), numbytes);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    at += e.data.size();
  }
  for (const ArchiveEntry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

bool writefile(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkdata: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace mkdata
