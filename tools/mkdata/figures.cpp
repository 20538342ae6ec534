/*
 * Builds the player and official models from the box figure's skeleton, in four levels of falling
 * detail. For each level figurelevel takes every bone's box from figurebox and has figureprism
 * wrap a prism around it, adding to one vertex list shared by the level. figurelevelbytes then
 * lays the level out with offsets counted from the model's start, so MKFIG_lodmodel must know
 * where a level will lie before it encodes it. The two models differ in texture slots and
 * thickness.
 */
#include "tools/mkdata/figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/mkdata/formats/playerbank.h"

namespace {

using mkdata::Bytes;

constexpr int kFigureBones = 18;
constexpr int kFigureLevels = 4;
// A prism has 4 * sides vertices and 4 * sides - 4 triangles, so a bone goes from 32 and 28 at the
// first level to 16 and 12 at the last.
constexpr int kFigureSides[kFigureLevels] = {8, 6, 5, 4};

// The texture slot each bone's prism shows, players and officials.
constexpr std::uint8_t kPlayerSlots[kFigureBones] = {4, 4, 5, 6, 4, 5, 6, 2, 3, 2, 0, 0, 2, 0, 0, 0, 0, 1};
constexpr std::uint8_t kOfficialSlots[kFigureBones] = {3, 3, 4, 4, 3, 4, 4, 0, 0, 0, 2, 2, 0, 2, 2, 2, 5, 1};
// Half thickness of each bone's prism (render units).
constexpr float kFigureWidth[kFigureBones] = {9, 6, 5, 4, 6, 5, 4, 9, 11, 5, 4, 3, 5, 4, 3, 2, 4, 8};

struct FigureVertex {
  float p[3];
  float n[3];
};
// Corner numbers count from the level's first vertex, not the bone's. Texture coordinates belong
// to the corner, so triangles sharing a vertex can show different texels there.
struct FigureTriangle {
  std::uint16_t v[3];
  std::uint8_t uv[6];
};
// The bone's vertices are one unbroken run of the level's list, from `first` for `count`.
struct FigureBone {
  std::uint16_t first = 0, count = 0;
  std::vector<FigureTriangle> triangles;
};
struct FigureLevel {
  std::vector<FigureVertex> vertices;
  FigureBone bones[kFigureBones];
};

// Low byte first; bits above the sixteenth are dropped, which lets negative values pass as their
// two's complement.
void figput16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void figput32(Bytes& b, std::uint32_t v) {
  figput16(b, v & 0xFFFF);
  figput16(b, v >> 16);
}
// Overwrites four bytes that must already exist; used to fill in the level table.
void figset32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; k++) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The box of a bone in its own frame: its origin and its children's
// pivots (a leaf reaches along its own pivot's direction).
void figurebox(const MkAnimBank& bank, int i, float lo[3], float hi[3]) {
  for (int k = 0; k < 3; k++) lo[k] = hi[k] = 0.0f;
  bool child = false;
  const int depth = bank.parts[static_cast<std::size_t>(i)].depth;
  for (int j = i + 1; j < kFigureBones; j++) {
    const MkPart& c = bank.parts[static_cast<std::size_t>(j)];
    // Parts lie parent before children, so the first part no deeper than this bone ends its
    // subtree. With this bone at depth 2 and depths 3, 4, 3, 2 after it, both 3s count, the 4 is
    // skipped as a grandchild and the 2 stops the loop.
    if (c.depth <= depth) break;
    if (c.depth != depth + 1) continue;
    child = true;
    for (int k = 0; k < 3; k++) {
      // Pivots are 16.16 fixed point: 0x18000 is 1.5.
      const float v = static_cast<float>(c.pivot[k]) / 65536.0f;
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  }
  if (!child) {
    const MkPart& me = bank.parts[static_cast<std::size_t>(i)];
    float d[3], len = 0.0f;
    for (int k = 0; k < 3; k++) {
      d[k] = static_cast<float>(me.pivot[k]) / 65536.0f;
      len += d[k] * d[k];
    }
    len = std::sqrt(len);
    const float reach = i == kFigureBones - 1 ? 16.0f : 10.0f;
    for (int k = 0; k < 3; k++) {
      // A pivot of zero length has no direction, so the box stays a point and the prism gets its
      // size from the width alone.
      const float v = len > 0.0f ? d[k] / len * reach : 0.0f;
      lo[k] = std::min(0.0f, v);
      hi[k] = std::max(0.0f, v);
    }
  }
}

// A prism of `sides` sides around the box's longest axis: a ring of side
// vertices (normals outward) at each end and two caps.
void figureprism(FigureLevel& level, int bone, const float lo[3], const float hi[3], float width, int sides) {
  FigureBone& b = level.bones[bone];
  b.first = static_cast<std::uint16_t>(level.vertices.size());
  float ext[3];
  for (int k = 0; k < 3; k++) ext[k] = hi[k] - lo[k];
  // The longest side wins; on a tie y comes before x, and x before z.
  const int axis = ext[1] >= ext[0] && ext[1] >= ext[2] ? 1 : (ext[0] >= ext[2] ? 0 : 2);
  const int a = (axis + 1) % 3, c = (axis + 2) % 3;
  // The added width keeps both radii above zero even for a flat box, which the normals below rely
  // on as they divide by them.
  const float ra = ext[a] / 2 + width, rc = ext[c] / 2 + width;
  const float ma = (lo[a] + hi[a]) / 2, mc = (lo[c] + hi[c]) / 2;
  // Each end reaches half a width past the box, so prisms meeting at a joint overlap: 0 to 10 with
  // width 4 becomes -2 to 12.
  const float ends[2] = {lo[axis] - width * 0.5f, hi[axis] + width * 0.5f};
  const double turn = 2.0 * 3.14159265358979323846 / sides;
  auto ring = [&](int end, int s, FigureVertex* v) {
    // Half a step of turn puts flat faces, not corners, across the axes when there are four sides.
    const double t = turn * s + turn / 2;
    const float ca = static_cast<float>(std::cos(t)), sc = static_cast<float>(std::sin(t));
    v->p[axis] = ends[end];
    v->p[a] = ma + ra * ca;
    v->p[c] = mc + rc * sc;
    // The normal of an ellipse, not the direction from its centre. With radii 10 and 5 at 45
    // degrees it is about (0.45, 0.89), leaning to the flatter side.
    const float na = ca / ra, nc = sc / rc, len = std::sqrt(na * na + nc * nc);
    v->n[axis] = 0.0f;
    v->n[a] = na / len;
    v->n[c] = nc / len;
  };
  // Sides: vertex s of end 0 at first + s, of end 1 at first + sides + s.
  for (int end = 0; end < 2; end++)
    for (int s = 0; s < sides; s++) {
      FigureVertex v{};
      ring(end, s, &v);
      level.vertices.push_back(v);
    }
  // Caps: the same points with the axis as normal.
  for (int end = 0; end < 2; end++)
    for (int s = 0; s < sides; s++) {
      // The points are stored again because a vertex has one normal, and sharing them would round
      // off the edge of the cap.
      FigureVertex v{};
      ring(end, s, &v);
      v.n[0] = v.n[1] = v.n[2] = 0.0f;
      v.n[axis] = end ? 1.0f : -1.0f;
      level.vertices.push_back(v);
    }
  const auto base = static_cast<std::uint16_t>(b.first);
  const auto n = static_cast<std::uint16_t>(sides);
  auto uv = [&](int s, int end) {
    return std::pair<std::uint8_t, std::uint8_t>{static_cast<std::uint8_t>(s * 63 / sides), static_cast<std::uint8_t>(end * 63)};
  };
  for (int s = 0; s < sides; s++) {
    // The vertex number wraps to close the ring, but the texture coordinate uses s + 1 and runs on
    // to 63. With 8 sides the last strip spans 55 to 63 instead of running back to 0.
    const int s1 = (s + 1) % sides;
    const std::uint16_t p0 = static_cast<std::uint16_t>(base + s), p1 = static_cast<std::uint16_t>(base + s1);
    const std::uint16_t q0 = static_cast<std::uint16_t>(base + n + s), q1 = static_cast<std::uint16_t>(base + n + s1);
    const auto [u0, v0] = uv(s, 0);
    const auto [u1, v1] = uv(s + 1, 1);
    b.triangles.push_back({{p0, q0, p1}, {u0, v0, u0, v1, u1, v0}});
    b.triangles.push_back({{p1, q0, q1}, {u1, v0, u0, v1, u1, v1}});
  }
  // Caps as fans, wound so that they face out of their end.
  const std::uint16_t cap0 = static_cast<std::uint16_t>(base + 2 * n), cap1 = static_cast<std::uint16_t>(base + 3 * n);
  // A fan from the cap's first vertex needs sides - 2 triangles, 6 for 8 sides.
  for (int s = 1; s + 1 < sides; s++) {
    b.triangles.push_back({{cap0, static_cast<std::uint16_t>(cap0 + s + 1), static_cast<std::uint16_t>(cap0 + s)}, {32, 32, 40, 40, 24, 40}});
    b.triangles.push_back({{cap1, static_cast<std::uint16_t>(cap1 + s), static_cast<std::uint16_t>(cap1 + s + 1)}, {32, 32, 24, 40, 40, 40}});
  }
  b.count = static_cast<std::uint16_t>(level.vertices.size() - b.first);
}

// `thin` scales the thickness only; the boxes keep the skeleton's lengths.
FigureLevel figurelevel(const MkAnimBank& bank, int sides, float thin) {
  FigureLevel level;
  for (int i = 0; i < kFigureBones; i++) {
    float lo[3], hi[3];
    figurebox(bank, i, lo, hi);
    figureprism(level, i, lo, hi, kFigureWidth[i] * thin, sides);
  }
  return level;
}

Bytes figurelevelbytes(const FigureLevel& level, const std::uint8_t* slots, std::uint32_t at) {
  // Record, vertices, normals, parts, groups, in this order.
  Bytes b;
  const auto n = static_cast<std::uint32_t>(level.vertices.size());
  const std::uint32_t record = 16 + kFigureBones * 12;
  // The tables' places are worked out before anything is written, so they must match the sizes
  // written below: 6 bytes for a vertex, a normal or a part. With 576 vertices the normals start
  // 232 + 3456 = 3688 bytes into the level.
  const std::uint32_t vat = at + record, nat = vat + 6 * n, pat = nat + 6 * n;
  const std::uint32_t gat = pat + 6 * kFigureBones;
  figput16(b, n);
  figput16(b, kFigureBones);  // one texture group a bone
  figput32(b, vat);
  figput32(b, nat);
  figput32(b, gat);
  for (int i = 0; i < kFigureBones; i++) {
    for (int k = 0; k < 3; k++) figput16(b, 0);
    figput16(b, 1);
    figput32(b, pat + 6 * static_cast<std::uint32_t>(i));
  }
  // Positions are rounded to whole units, while the normals after them are scaled so that 1.0
  // becomes 32767.
  for (const FigureVertex& v : level.vertices)
    for (float p : v.p) figput16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(p))));
  for (const FigureVertex& v : level.vertices)
    for (float p : v.n) figput16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(p * 32767.0f))));
  for (const FigureBone& bone : level.bones) {
    figput16(b, bone.count);
    figput16(b, bone.first);
    figput16(b, 256);
  }
  for (int i = 0; i < kFigureBones; i++) {
    const FigureBone& bone = level.bones[i];
    b.push_back(slots[i]);
    b.push_back(0);
    // Groups vary in length, so the count tells where the next begins: 4 bytes and 12 a triangle,
    // 340 for 28 triangles.
    figput16(b, static_cast<std::uint32_t>(bone.triangles.size()));
    for (const FigureTriangle& t : bone.triangles) {
      for (std::uint16_t v : t.v) figput16(b, v);
      for (std::uint8_t c : t.uv) b.push_back(c);
    }
  }
  return b;
}

}  // namespace

mkdata::Bytes MKFIG_lodmodel(bool officials) {
  MkAnimBank bank;
  MKANIM_boxfigure(&bank);
  Bytes b;
  figput16(b, kFigureLevels);
  figput16(b, kFigureBones);
  figput32(b, 0);
  figput32(b, 0);  // flags byte and padding
  const std::size_t table = b.size();
  // Room for the level offsets, which are known only as each level is added. The first level
  // starts at 12 + 16 = 28.
  for (int l = 0; l < kFigureLevels; l++) figput32(b, 0);
  for (int l = 0; l < kFigureLevels; l++) {
    const auto at = static_cast<std::uint32_t>(b.size());
    figset32(b, table + 4 * static_cast<std::size_t>(l), at);
    const FigureLevel level = figurelevel(bank, kFigureSides[l], officials ? 0.85f : 1.0f);
    const Bytes bytes = figurelevelbytes(level, officials ? kOfficialSlots : kPlayerSlots, at);
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
  return b;
}

namespace mkdata {

// Any other pack gets an empty map.
EntryMap figureentries(const std::string& pack) {
  EntryMap e;
  if (pack != "model01.dat") return e;
  e[MKFIG_PLAYERENTRY] = Section{MKFIG_lodmodel(false), false};
  e[MKFIG_OFFICIALENTRY] = Section{MKFIG_lodmodel(true), true};
  return e;
}

}  // namespace mkdata
