#include "tests/support/recording_board3d3.h"

#include <cstdio>
#include <sstream>


namespace boardtest {

namespace b3 = plat::board3d;

namespace {

// The routines below capture nothing and reach their state through this pointer. The object is
// never deleted, so it is still usable while other statics are being destroyed.
Board3Facts* facts3 = new Board3Facts;

// Indexed directly by the Param value, so the order here must follow that enumeration; kRec3Levels
// depends on Levels in the same way.
const char* const kRec3Params[] = {"xy", "q", "argb", "st0", "st1"};
const char* const kRec3Levels[] = {"even", "odd", "both"};

// Lives as a temporary for one statement: each << adds a space and a value, and the destructor at
// the semicolon files the finished line. Byte-sized values need a cast to int first, or the stream
// prints them as characters.
struct Rec3Line {
  std::ostringstream o;
  explicit Rec3Line(const char* name) { o << name; }
  template <typename T>
  Rec3Line& operator<<(T v) {
    o << ' ' << v;
    return *this;
  }
  ~Rec3Line() { board().calls.push_back(o.str()); }
};

void rec3keep(const void* vertices, int count, int stride) {
  const auto* p = static_cast<const std::uint8_t*>(vertices);
  facts3->drawn.assign(p, p + static_cast<std::size_t>(count) * static_cast<std::size_t>(stride));
  facts3->drawnstride = stride;
}

b3::Library3 makelibrary3() {
  b3::Library3 l{};
  l.common = recordinglibrary();
  // Returns how many values were written, or 0 for an unknown query or too little room. The line
  // is recorded before those checks, so refused queries show up too.
  l.get = [](b3::Query what, std::uint32_t* out, int count) {
    Rec3Line("get") << static_cast<int>(what);
    if (count < 1) return 0;
    switch (what) {
      case b3::kQueryBoards: out[0] = facts3->boards; return 1;
      case b3::kQueryFbMemory: out[0] = facts3->fbmemory; return 1;
      case b3::kQueryFbCount: out[0] = facts3->fbcount; return 1;
      case b3::kQueryUnits: out[0] = facts3->units; return 1;
      case b3::kQueryTexAlign: out[0] = facts3->texalign; return 1;
      case b3::kQueryFogEntries: out[0] = facts3->fogentries; return 1;
      case b3::kQueryWDepthRange:
        if (count < 2) return 0;
        out[0] = facts3->wdepth[0];
        out[1] = facts3->wdepth[1];
        return 2;
      // Here out[0] is also an input: the caller puts the unit number in it, and the answer
      // overwrites it. The mask keeps the index within the two entries, so unit 2 reads unit 0's
      // memory.
      case b3::kQueryUnitMemory: out[0] = facts3->unitmemory[out[0] & 1]; return 1;
    }
    return 0;
  };
  l.winopen = [](int res, int refresh, int format, int origin, int buffers, int aux) {
    Rec3Line("winopen") << res << refresh << format << origin << buffers << aux;
    return facts3->context;
  };
  l.winclose = [](std::uint32_t c) { Rec3Line("winclose") << c; };
  l.windowcoords = [] { Rec3Line("windowcoords"); };
  l.vertexlayout = [](b3::Param p, int offset, bool on) {
    Rec3Line("vertexlayout") << kRec3Params[p] << offset << (on ? 1 : 0);
  };
  l.gamma = [](float r, float g, float b) {
    Rec3Line("gamma") << static_cast<double>(r) << static_cast<double>(g) << static_cast<double>(b);
  };
  l.fogmode = [](b3::FogMode m) { Rec3Line("fogmode") << (m == b3::kFogOff ? "off" : "table"); };
  l.texmipmapmode = [](int unit, b3::MipMap m, bool blend) {
    Rec3Line("texmipmapmode") << unit << (m == b3::kMipMapNearest ? "nearest" : "none") << (blend ? 1 : 0);
  };
  l.texdetailcontrol = [](int unit, int bias, int scale, float max) {
    Rec3Line("texdetailcontrol") << unit << bias << scale << static_cast<double>(max);
  };
  // Two bytes a texel over the levels the mask names.
  l.texmemrequired = [](b3::Levels levels, const b3::TexInfo3* info) {
    std::uint32_t bytes = 0;
    for (int lod = info->smalllod; lod <= info->largelod; lod++) {
      // Odd and even count down from the largest level, not from the lod number. With lods 6 to 8,
      // even takes 8 and 6 (131072 + 8192 = 139264 bytes) and odd takes 7 (32768). Levels count as
      // square whatever the aspect.
      const bool odd = ((info->largelod - lod) & 1) != 0;
      if (levels == b3::kLevelsBoth || (levels == b3::kLevelsOdd) == odd) bytes += (1u << lod) * (1u << lod) * 2;
    }
    return bytes;
  };
  l.texsource3 = [](int unit, std::uint32_t start, b3::Levels levels, const b3::TexInfo3* info) {
    Rec3Line("texsource3") << unit << start << kRec3Levels[levels] << info->smalllod << info->largelod
                           << info->aspect << static_cast<int>(info->format);
  };
  l.texdownloadpartial = [](int unit, std::uint32_t start, int lod, int large, int aspect, b3::Format3 format,
                            b3::Levels levels, const void* pixels, int first, int last) {
    // The last number is the first byte at pixels, which lets a test tell textures apart; pixels
    // must therefore point to readable data.
    Rec3Line("texdownloadpartial") << unit << start << lod << large << aspect << static_cast<int>(format)
                                   << kRec3Levels[levels] << first << last
                                   << static_cast<int>(*static_cast<const std::uint8_t*>(pixels));
  };
  l.texdownloadtablepartial = [](const std::uint32_t* palette, int first, int last) {
    char a[12], b[12];
    // Both indices count from the start of the palette, not from first.
    std::snprintf(a, sizeof a, "%x", palette[first]);
    std::snprintf(b, sizeof b, "%x", palette[last]);
    Rec3Line("texdownloadtablepartial") << first << last << a << b;
  };
  l.drawvertexarray = [](b3::Primitive, int count, const void* const* vertices) {
    Rec3Line("drawvertexarray") << count;
    facts3->drawn.clear();
    for (int i = 0; i < count; i++) {
      const auto* p = static_cast<const std::uint8_t*>(vertices[i]);
      // Vertices arrive as separate pointers and are packed end to end, 28 bytes each, so three of
      // them give 84 bytes laid out like a contiguous draw.
      facts3->drawn.insert(facts3->drawn.end(), p, p + 28);
    }
    facts3->drawnstride = 28;
  };
  l.drawvertexarraycontiguous = [](b3::Primitive, int count, const void* vertices, int stride) {
    Rec3Line("drawvertexarraycontiguous") << count << stride;
    rec3keep(vertices, count, stride);
  };
  return l;
}

}  // namespace

Board3Facts& board3() { return *facts3; }

const b3::Library3& recordinglibrary3() {
  static const b3::Library3 lib = makelibrary3();
  return lib;
}

// The member older is constructed before this body runs and destroyed after the destructor's body,
// so the two libraries are restored in reverse order.
InstallBoard3::InstallBoard3() {
  *facts3 = Board3Facts{};
  previous = b3::install_library3(&recordinglibrary3());
}

InstallBoard3::~InstallBoard3() {
  b3::install_library3(previous);
}

}  // namespace boardtest
