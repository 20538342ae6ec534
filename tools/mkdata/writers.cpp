/*
 * Builds the data set's binary formats as byte vectors in memory and puts finished bytes on disk.
 * Numbers are written byte by byte, so the result does not depend on the machine's byte order. The
 * pack image reserves its index and fills it in as sections are placed, while the archive works
 * out its directory size first because the offsets precede the data. The builders touch no files;
 * a caller passes their result to the file writer.
 */
#include "tools/mkdata/writers.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/files/lz.h"

namespace mkdata {

namespace {

// Overwrites four bytes that must already exist, unlike be and le below, which append.
void le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Appends the low n bytes, highest first, and drops anything above them: 0x1234 with n = 2 gives
// 12 34.
void be(Bytes& b, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Component types of the effect project.
enum : std::uint8_t { kConstant = 1, kSquare = 2, kSine = 3, kTriangle = 4, kSpring = 5, kDamper = 6, kInertia = 7 };
constexpr std::uint32_t kForever = 0xFFFFFFFFu;

// The effect table fills these by position, so the field order matters: {kSine, 300, 8000, 100,
// 50, 100} lasts 300 ms at level 8000 with period 100, attack 50 and fade 100.
struct Component {
  std::uint8_t type;
  std::uint32_t duration;  // milliseconds
  std::int32_t level;
  std::uint32_t extra;     // period (waves) or dead band (conditions)
  std::uint16_t attack;
  std::uint16_t fade;
};

struct Effect {
  const char* name;
  std::vector<Component> parts;
};

}  // namespace

Bytes effectproject() {
  const std::vector<Effect> effects = {
      {"Burst", {{kConstant, 200, 10000, 0, 0, 100}}},
      {"Jump", {{kSine, 300, 8000, 100, 50, 100}}},
      {"Spin1", {{kSine, 250, 6000, 60, 0, 50}}},
      {"Spin2", {{kSine, 250, 6000, 60, 0, 50}}},
      {"Centering", {{kSpring, kForever, 8000, 500, 0, 0}}},
      {"Damper LR", {{kDamper, kForever, 6000, 0, 0, 0}}},
      {"Damper FB", {{kDamper, kForever, 6000, 0, 0, 0}}},
      {"Inertia", {{kInertia, kForever, 5000, 0, 0, 0}}},
      {"Instability", {{kInertia, kForever, -4000, 0, 0, 0}}},
      {"Smack1", {{kConstant, 120, 10000, 0, 0, 40}, {kSquare, 120, 5000, 40, 0, 40}}},
      {"Smack2", {{kConstant, 120, 10000, 0, 0, 40}, {kTriangle, 120, 5000, 40, 0, 40}}},
      {"Smack3", {{kConstant, 120, 10000, 0, 0, 40}, {kSine, 120, 5000, 40, 0, 40}}},
      {"Wham1", {{kConstant, 150, 10000, 0, 0, 60}, {kSine, 150, 6000, 30, 0, 60}}},
      {"Wham2", {{kConstant, 200, 10000, 0, 0, 80}, {kSine, 200, 6000, 40, 0, 80}}},
      {"Wham3", {{kConstant, 250, 10000, 0, 0, 100}, {kSine, 250, 7000, 50, 0, 100}}},
      {"Wham4", {{kConstant, 300, 10000, 0, 0, 120}, {kSine, 300, 8000, 60, 0, 120}}},
      {"Step", {{kConstant, 60, 4000, 0, 0, 20}}},
  };
  Bytes out = {'T', 'F', 'F', 'P'};
  le(out, 1, 2);
  le(out, static_cast<std::uint32_t>(effects.size()), 2);
  for (const Effect& e : effects) {
    const std::size_t start = out.size();
    for (const char* c = e.name; *c; c++) out.push_back(static_cast<std::uint8_t>(*c));
    // Fixes the name field at 16 bytes, zero-filled. A longer name would be cut, and one of
    // exactly 16 would have no terminator.
    out.resize(start + 16, 0);
    out.push_back(static_cast<std::uint8_t>(e.parts.size()));
    le(out, 0, 3);
    // Each component takes 28 bytes after the effect's 20-byte head, so a two-part effect such as
    // Smack1 takes 76.
    for (const Component& c : e.parts) {
      out.push_back(c.type);
      out.push_back(0);
      le(out, c.attack, 2);
      le(out, c.duration, 4);
      le(out, 10000, 4);  // gain: the game sets its own
      le(out, 0, 4);      // direction: the game sets its own
      // A negative level is stored in two's complement: -4000 becomes 0xFFFFF060.
      le(out, static_cast<std::uint32_t>(c.level), 4);
      le(out, c.extra, 4);
      le(out, 0, 2);      // offset
      le(out, c.fade, 2);
    }
  }
  return out;
}

Bytes packimage(const std::vector<Section>& sections) {
  // The index is reserved as zeros so that offsets count from the start of the image. With two
  // sections it takes 24 bytes; if the first section holds 5 bytes, the second starts at 32, after
  // padding.
  Bytes out(12 * sections.size(), 0);
  for (std::size_t i = 0; i < sections.size(); i++) {
    const Section& s = sections[i];
    while (out.size() % 4) out.push_back(0);
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(s.data.size());
    std::uint32_t stored = 0;
    if (s.compress) {
      Bytes stream(LZ_worstcase(s.data.size(), LZ_BITBLOCKS, 4096));
      // The buffer starts at the worst-case size and is cut to the length the compressor returns.
      stream.resize(LZ_compressto(s.data, stream, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
      // An empty stream falls back to plain storage, as does one of the data's own length. A
      // stream longer than the data is still kept.
      if (!stream.empty() && stream.size() != s.data.size()) {
        stored = 0x80000000u | static_cast<std::uint32_t>(stream.size());
        out.insert(out.end(), stream.begin(), stream.end());
      }
    }
    // Bit 31 makes the value non-zero for any stream written above, so zero here means the data
    // has not been added yet.
    if (stored == 0) out.insert(out.end(), s.data.begin(), s.data.end());
    le32(out, 12 * i, offset);
    le32(out, 12 * i + 4, size);
    le32(out, 12 * i + 8, stored);
  }
  return out;
}

Bytes archiveimage(int form, const std::vector<ArchiveEntry>& entries) {
  const int numbytes = form == 1 ? 3 : 4;
  // Starts with the fixed header, 6 or 16 bytes; each entry adds two numbers, its name and a zero
  // byte. One entry named "a.b" in form 1 gives 6 + 10 = 16, so its data starts at byte 16.
  std::size_t dirsize = form == 1 ? 6 : 16;
  for (const ArchiveEntry& e : entries) dirsize += 2 * numbytes + e.name.size() + 1;
  Bytes out;
  if (form == 1) {
    out = {0xC0, 0xFB};
    // The size field leaves out the four bytes of the mark and the field itself.
    be(out, static_cast<std::uint32_t>(dirsize - 4), 2);
    be(out, static_cast<std::uint32_t>(entries.size()), 2);
  } else {
    out = {'B', 'I', 'G', 'F'};
    be(out, 0, 4);
    be(out, static_cast<std::uint32_t>(entries.size()), 4);
    be(out, static_cast<std::uint32_t>(dirsize), 4);
  }
  // Offsets count from the start of the archive. Both loops must walk the entries in the same
  // order, or they would point at the wrong data.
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
  // A failure here is not checked on its own; it shows when the file cannot be opened.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a late write error is also caught.
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkdata: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace mkdata
