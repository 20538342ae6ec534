/*
 * Answers the 3D board library's calls without a board, keeping a text log of them. The lambdas in
 * the kLibrary table pass their name and arguments to add(), which formats them through put() and
 * the name() overloads, and return what the test set in the shared BoardRecorder. The two queries
 * for the fog table's size and distances answer without logging. An InstallBoard object starts a
 * fresh record and keeps the table installed for its lifetime; tests read the log through board().
 */
#include "tests/support/recording_board3d.h"

#include <cstdio>
#include <sstream>
#include <type_traits>

#include "render/glide2/glidedriver.h"

namespace boardtest {

namespace b3 = plat::board3d;

namespace {

// Never deleted, so the table's lambdas can still use it while the program exits.
BoardRecorder* rec = new BoardRecorder;

// The board's codes by name, so that expected calls read as what they do.
const char* name(b3::Combine v) {
  // Indexed by the enum's value, here and in the other tables below: the strings must stay in the
  // enum's order, and a value past the end is not checked for.
  static const char* const n[] = {"zero", "local", "localalpha", "scaleother", "scaleother+local",
                                  "scaleother+localalpha", "scaleother-local", "scaleother-local+local",
                                  "scaleother-local+localalpha", "-local+local", "-local+localalpha", "blend"};
  return n[v];
}
const char* name(b3::Factor v) {
  static const char* const n[] = {"zero",         "local",           "otheralpha",        "localalpha",
                                  "texturealpha", "one",             "1-local",           "1-otheralpha",
                                  "1-localalpha", "1-texturealpha",  "detail",          "lodfraction",
                                  "1-lodfraction"};
  return n[v];
}
const char* name(b3::Source v) {
  static const char* const n[] = {"iterated", "texture", "constant"};
  return n[v];
}
const char* name(b3::BlendFactor v) {
  static const char* const n[] = {"zero", "one", "srcalpha", "1-srcalpha", "1-srccolour"};
  return n[v];
}
const char* name(b3::Compare v) {
  static const char* const n[] = {"never", "less", "equal", "lequal", "greater", "notequal", "gequal", "always"};
  return n[v];
}
// The two-way overloads name one value and report whatever else they get as the other.
const char* name(b3::Clamp v) { return v == b3::kClamp ? "clamp" : "wrap"; }
const char* name(b3::Filter v) { return v == b3::kBilinear ? "bilinear" : "point"; }
const char* name(b3::Dither v) { return v == b3::kDither4x4 ? "4x4" : "off"; }
const char* name(b3::DepthMode v) { return v == b3::kDepthW ? "w" : "off"; }
const char* name(b3::Levels v) {
  static const char* const n[] = {"even", "odd", "both"};
  return n[v];
}

// Ends the recursion of the template below once no arguments are left.
void put(std::ostringstream& o) { (void)o; }
template <typename T, typename... Rest>
void put(std::ostringstream& o, T first, Rest... rest) {
  o << ' ';
  // Enums print by name, and 8-bit values are widened to int because a stream would write them as
  // characters.
  if constexpr (std::is_same_v<T, float>)
    o << static_cast<double>(first);
  else if constexpr (std::is_same_v<T, bool>)
    o << (first ? 1 : 0);
  else if constexpr (std::is_enum_v<T>)
    o << name(first);
  else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t>)
    o << static_cast<int>(first);
  else
    o << first;
  put(o, rest...);
}

// Logs one line, the name and then each argument after a space: add("clipwindow", 0, 0, 640, 480)
// gives "clipwindow 0 0 640 480". Expected strings in tests must match this form exactly.
template <typename... Args>
void add(const char* name, Args... args) {
  std::ostringstream o;
  o << name;
  put(o, args...);
  rec->calls.push_back(o.str());
}

// Eight upper-case digits with leading zeros, so 0xFF reads "000000FF".
std::string hex(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// Entries are matched to b3::Library's members by position, so their order must follow its
// declaration. Each lambda looks at `rec` when called, so an answer the test changes takes effect
// from the next call.
const b3::Library kLibrary = {
    [] {
      add("queryboards");
      return rec->boards;
    },
    [](const char* name, const char* value) {
      // Kept twice: in the call log, for its order among other calls, and in options as
      // "name=value", for direct lookup.
      add("setoption", std::string(name), std::string(value));
      rec->options.push_back(std::string(name) + "=" + value);
    },
    [] { add("start"); },
    [](b3::BoardConfig* out) {
      add("queryhardware");
      *out = rec->config;
      // The configuration is filled in even when queryresult is set to report failure.
      return rec->queryresult;
    },
    [] { add("shutdown"); },
    [](int board) { add("selectboard", board); },
    [] { add("closewindow"); },
    [](b3::DepthMode m) { add("depthbuffermode", m); },
    [](int unit, b3::Combine rgb, b3::Factor rf, b3::Combine alpha, b3::Factor af, bool ri, bool ai) {
      add("texcombine", unit, rgb, rf, alpha, af, ri, ai);
    },
    [](int unit, b3::Filter mi, b3::Filter ma) { add("texfiltermode", unit, mi, ma); },
    [](int unit, b3::Clamp s, b3::Clamp t) { add("texclampmode", unit, s, t); },
    [](int unit, float bias) { add("texlodbias", unit, bias); },
    [](int unit, std::uint32_t start, b3::Levels levels, const b3::TexInfo* info) {
      // A null info is logged as -1 in place of its largest level of detail.
      add("texsource", unit, start, levels, info ? info->largelod : -1);
    },
    [](int unit, const std::uint32_t* palette, int first, int last) {
      // Logs only the first colour downloaded. The palette is indexed from its own start, so a
      // download of 32 to 63 logs palette[32].
      add("texdownloadtable", unit, first, last, hex(palette[first]));
    },
    [](int unit) {
      add("texminaddress", unit);
      return rec->texmin;
    },
    [](int unit) {
      add("texmaxaddress", unit);
      return rec->texmax;
    },
    [](b3::Compare f) { add("alphatestfunction", f); },
    [](std::uint8_t r) { add("alphatestreference", r); },
    [](b3::BlendFactor a, b3::BlendFactor b, b3::BlendFactor c, b3::BlendFactor d) {
      add("alphablendfunction", a, b, c, d);
    },
    [](b3::Combine f, b3::Factor fa, b3::Source l, b3::Source o, bool inv) { add("alphacombine", f, fa, l, o, inv); },
    [](b3::Combine f, b3::Factor fa, b3::Source l, b3::Source o, bool inv) { add("colourcombine", f, fa, l, o, inv); },
    [](std::uint32_t argb) { add("constantcolour", hex(argb)); },
    [](bool on) { add("chromakeymode", on); },
    [](std::uint32_t key) { add("chromakeyvalue", hex(key)); },
    [](b3::Dither d) { add("dithermode", d); },
    [](std::int16_t level) { add("depthbiaslevel", level); },
    [](bool on) { add("depthmask", on); },
    [](b3::Compare f) { add("depthbufferfunction", f); },
    [](bool rgb, bool alpha) { add("colourmask", rgb, alpha); },
    [](std::uint32_t argb, std::uint8_t alpha, std::uint16_t depth) { add("bufferclear", hex(argb), alpha, depth); },
    [](int interval) { add("bufferswap", interval); },
    [](const b3::Vertex* a, const b3::Vertex* b, const b3::Vertex* c) {
      // The log holds only the name; the vertices are copied to drawn, three to a triangle, so
      // triangle k of a fresh record is at 3k to 3k + 2.
      add("drawtriangle");
      rec->drawn.push_back(*a);
      rec->drawn.push_back(*b);
      rec->drawn.push_back(*c);
    },
    [](std::uint32_t argb) { add("fogcolour", hex(argb)); },
    [] { return rec->fogsize; },
    [](int i) { return rec->fogw0 + static_cast<float>(i) * rec->fogstep; },
    [](std::uint8_t* table, float density) {
      // Fills the table with 0, 1, 2 and so on whatever the density, so a test can recognise it
      // when it comes back through fogtable. The density shows only in the log.
      add("foggenerateexp2", density);
      for (int i = 0; i < rec->fogsize; i++) table[i] = static_cast<std::uint8_t>(i);
    },
    [](const std::uint8_t* table) {
      // Reads fogsize entries, so the caller's table must hold at least that many.
      add("fogtable");
      rec->fogtable.assign(table, table + rec->fogsize);
    },
    [](b3::LfbInfo* out) {
      add("lfblock");
      // Static, so the pointer stays valid after the lock returns. Each lock hands out the same 16
      // pixels, and they keep what was written before.
      static std::uint16_t pixels[16];
      out->pixels = pixels;
      out->pitch = 8;
      return 1;
    },
    [] { add("lfbunlock"); },
    [](int x0, int y0, int x1, int y1) { add("clipwindow", x0, y0, x1, y1); },
};

}  // namespace

// Matches a whole entry or a name followed by a space, so "texmin" does not find "texminaddress
// 0", while "selectboard 0" finds just that call.
std::vector<std::string> BoardRecorder::of(const std::string& name) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c == name || c.rfind(name + " ", 0) == 0) out.push_back(c);
  return out;
}

int BoardRecorder::count(const std::string& name) const { return static_cast<int>(of(name).size()); }

BoardRecorder& board() { return *rec; }

const b3::Library& recordinglibrary() { return kLibrary; }

// The reset comes first, so answers must be set after construction. The driver is unloaded while
// the earlier library is still installed, before the table changes under it.
InstallBoard::InstallBoard() {
  *rec = BoardRecorder{};
  GLIDE_unload();
  previous = b3::install_library(&kLibrary);
}

// Unloads first here too, so the driver lets go while the recording table is still in place; the
// previous library then returns.
InstallBoard::~InstallBoard() {
  GLIDE_unload();
  b3::install_library(previous);
}

}  // namespace boardtest
