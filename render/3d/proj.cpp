/*
 * Turns points into screen positions, in 16.16 fixed point and in float, clips polygons and
 * segments at the near plane, and flattens meshes into ground shadows. The projection distance and
 * picture size come from the current view, or from the root view when there is none. A vertex
 * record carries a flag, 1 in front of the near plane and 2 behind it, from the projecting calls
 * to the polygon clippers, so projection has to run first. A shadow goes from view-space vertices
 * through flattening to screen points, which are written as one triangle packet.
 */
#include "render/3d/proj.h"

#include <cstring>

#include "core/safediv.h"
#include "render/3d/playermodel.h"
#include "render/3d/mathlib.h"
#include "render/3d/matrix.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

// The fixed and float paths clip against their own value, 16.16 here and a plain float below;
// nothing forces the two to be equal.
std::int32_t fixednear = 225 << 16;
float floatnear = 100.0f;

namespace {

constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kMinCross = 0x20000;  // 2.0: the smallest depth step of a clipped edge
constexpr float kTwoPiBy4096 = 0.001533980787841797f;

struct ViewGeometry {
  std::int64_t d;   // projection distance
  std::int32_t w, h;
};

ViewGeometry geometry() {
  const View* v = currentview ? currentview : VIEW_root();
  return ViewGeometry{v ? v->projdist : 0, v ? v->width : 0, v ? v->height : 0};
}

// d / z in 16.16: (d << 32) / z; 0 for a depth that is not positive.
std::int64_t ratio(std::int64_t d, std::int32_t z) { return z > 0 ? (d << 32) / z : 0; }

// Multiplies two 16.16 values in 64 bits and keeps the low 32 bits, so too large a result wraps.
// With a distance of 512 and a depth of 2.0 the ratio is 256.0, and a coordinate of 1.5 becomes
// 384.0.
std::int32_t scaled(std::int32_t v, std::int64_t r) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>((static_cast<std::int64_t>(v) * r) >> 16));
}

// Screen point of a view point in front of the camera.
void project(const ViewGeometry& g, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t* sx,
             std::int32_t* sy) {
  // Half the picture size in 16.16 is the size x 32768: a width of 640 adds 320.0, which puts the
  // camera axis mid-picture.
  const std::int64_t r = ratio(g.d, z);
  *sx = MAT_add(scaled(x, r), g.w * 32768);
  *sy = MAT_add(scaled(y, r), g.h * 32768);
}

// Takes a point already in view space. Its coordinates are stored even behind the near plane,
// because clipping needs them to find where an edge crosses.
void recordof(const ViewGeometry& g, const std::int32_t v[3], ProjVertex* rec) {
  rec->x = v[0];
  rec->y = v[1];
  rec->z = v[2];
  rec->depth = v[2];
  if (v[2] < fixednear) {
    rec->sx = rec->sy = PROJ_OFFSCREEN;
    rec->flag = 2;
  } else {
    project(g, v[0], v[1], v[2], &rec->sx, &rec->sy);
    rec->flag = 1;
  }
}

// One bit per side, with a 40-pixel margin around the picture. ANDing the codes of several points
// leaves a bit only when all of them lie beyond the same side.
std::uint32_t outcode(float x, float y, float w, float h) {
  std::uint32_t c = 0;
  if (y > h + 40.0f) c |= 0x1000;
  if (y < -40.0f) c |= 0x100;
  if (x > w + 40.0f) c |= 0x10;
  if (x < -40.0f) c |= 0x01;
  return c;
}

// The screen points of a shadow's vertices, fixed, and whether each lies
// far enough in front to be drawn.
struct ShadowPoint {
  std::int32_t x, y;
  bool front;
};
constexpr std::uint32_t kShadowTable = 512;
ShadowPoint shadowpoints[kShadowTable];

// t is 16.16. The difference is signed, so b may be the smaller: from 100 to 50 at t = 0x8000
// gives 75.
std::uint16_t lerpu(std::uint16_t a, std::uint16_t b, std::int64_t t) {
  return static_cast<std::uint16_t>(a + ((static_cast<std::int64_t>(b) - a) * t >> 16));
}

}  // namespace

void PROJ_setnearplane(std::int32_t n, float f) {
  fixednear = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 16);
  floatnear = f;
}

// ---- Fixed point ----

void PROJ_points(std::span<const ProjPoint4> points, std::span<ProjPoint4> out) {
  PROJ_pointsview(points, out, nullptr);
}

// The limit here is a depth of 1.0, not the near plane, and out gets the view depth even for
// points marked off screen. The shorter span sets how many points are done; view, when given,
// needs room for that many.
void PROJ_pointsview(std::span<const ProjPoint4> points, std::span<ProjPoint4> out, std::int32_t (*view)[3]) {
  const ViewGeometry g = geometry();
  const std::size_t n = points.size() < out.size() ? points.size() : out.size();
  for (std::size_t i = 0; i < n; i++) {
    const std::int32_t p[3] = {points[i].x, points[i].y, points[i].z};
    std::int32_t v[3];
    MAT_transformpoint(p, v);
    if (view) std::memcpy(view[i], v, sizeof v);
    if (v[2] <= kOne) {
      out[i].x = out[i].y = PROJ_OFFSCREEN;
    } else {
      project(g, v[0], v[1], v[2], &out[i].x, &out[i].y);
    }
    out[i].z = v[2];
  }
}

// Leaves x, y and z as they came, so the records can be projected again under another matrix.
// Clipping needs view-space coordinates there, which PROJ_verticesview provides.
void PROJ_vertices(std::span<ProjVertex> records) {
  const ViewGeometry g = geometry();
  for (ProjVertex& r : records) {
    const std::int32_t p[3] = {r.x, r.y, r.z};
    std::int32_t v[3];
    MAT_transformpoint(p, v);
    r.depth = v[2];
    if (v[2] < fixednear) {
      r.sx = r.sy = PROJ_OFFSCREEN;
      r.flag = 2;
    } else {
      project(g, v[0], v[1], v[2], &r.sx, &r.sy);
      r.flag = 1;
    }
  }
}

// Overwrites x, y and z with view-space values, so a second call would transform them twice. A
// record behind the near plane keeps its old screen point and depth, which clipping does not read.
// A result of 0 means that no vertex is in front.
int PROJ_verticesview(std::span<ProjVertex> records) {
  const ViewGeometry g = geometry();
  int any = 0;
  for (ProjVertex& r : records) {
    const std::int32_t p[3] = {r.x, r.y, r.z};
    std::int32_t v[3];
    MAT_transformpoint(p, v);
    r.x = v[0];
    r.y = v[1];
    r.z = v[2];
    if (v[2] < fixednear) {
      r.flag = 2;
    } else {
      project(g, v[0], v[1], v[2], &r.sx, &r.sy);
      r.depth = v[2];
      r.flag = 1;
      any = 1;
    }
  }
  return any;
}

void PROJ_pointrecord(const std::int32_t point[3], ProjVertex* record) {
  std::int32_t v[3];
  MAT_transformpoint(point, v);
  recordof(geometry(), v, record);
}

// The point is already in view space: unlike PROJ_pointrecord, this applies no matrix.
void PROJ_point(const std::int32_t point[3], ProjVertex* record) { recordof(geometry(), point, record); }

void PROJ_pointsrecords(const std::int32_t (*points)[3], ProjVertex* records, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; i++) PROJ_pointrecord(points[i], &records[i]);
}

// The shorts are whole units, raised to 16.16 before the transform; the fourth of each point is
// not read.
void PROJ_shortpoints(const std::int16_t (*points)[4], ProjVertex* records, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; i++) {
    const std::int32_t p[3] = {points[i][0] * kOne, points[i][1] * kOne, points[i][2] * kOne};
    PROJ_pointrecord(p, &records[i]);
  }
}

// ---- Float ----

namespace {
// Works in place on view-space triples: x and y become pixels while z stays the view depth, which
// PROJ_emitshadow tests later. The limit of 1.0 also keeps the division away from zero.
void projectfloats(float* out, std::uint32_t count, float cx, float cy, float d) {
  for (std::uint32_t i = 0; i < count; i++, out += 3) {
    const float z = out[2];
    if (z <= 1.0f) {
      out[0] = out[1] = -1.0f;
    } else {
      const float r = d / z;
      out[0] = out[0] * r + cx;
      out[1] = out[1] * r + cy;
    }
  }
}
}  // namespace

// work ends up with the view-space points and out with the screen points, each 3 x count floats.
// The centre is halved as an integer: a width of 641 gives 320 here but 320.5 in
// PROJ_pointsfloatc.
void PROJ_pointsfloat(const float* points, float* out, std::uint32_t count, float* work) {
  if (count == 0) return;
  const ViewGeometry g = geometry();
  mathtable.vecmultrans(points, work, count);
  std::memcpy(out, work, sizeof(float) * 3 * count);
  projectfloats(out, count, static_cast<float>(g.w >> 1), static_cast<float>(g.h >> 1), static_cast<float>(g.d));
}

void PROJ_pointsfloatb(const float* points, float* out, std::uint32_t count) {
  if (count == 0) return;
  const ViewGeometry g = geometry();
  mathtable.vecmultrans(points, out, count);
  projectfloats(out, count, static_cast<float>(g.w >> 1), static_cast<float>(g.h >> 1), static_cast<float>(g.d));
}

void PROJ_pointsfloatc(std::span<const ProjPoint4Float> points, std::span<ProjPoint4Float> out) {
  const ViewGeometry g = geometry();
  const float cx = static_cast<float>(g.w) * 0.5f, cy = static_cast<float>(g.h) * 0.5f;
  const std::size_t n = points.size() < out.size() ? points.size() : out.size();
  for (std::size_t i = 0; i < n; i++) {
    const float p[3] = {points[i].x, points[i].y, points[i].z};
    float v[3];
    mathtable.vecmultrans(p, v, 1);
    if (v[2] <= 1.0f) {
      out[i].x = out[i].y = -1.0f;
    } else {
      const float r = static_cast<float>(g.d) / v[2];
      out[i].x = v[0] * r + cx;
      out[i].y = v[1] * r + cy;
    }
    out[i].z = v[2];
  }
}

// Behind the near plane sx, sy and depth are not written, so the flag has to be checked before
// they are read.
void PROJ_pointfloat(const float point[3], ProjVertexFloat* record) {
  const ViewGeometry g = geometry();
  float v[3];
  mathtable.vecmultrans(point, v, 1);
  record->x = v[0];
  record->y = v[1];
  record->z = v[2];
  if (v[2] < floatnear) {
    record->flag = 2;
    return;
  }
  const float r = static_cast<float>(g.d) / v[2];
  record->sx = v[0] * r + static_cast<float>(g.w) * 0.5f;
  record->sy = v[1] * r + static_cast<float>(g.h) * 0.5f;
  record->depth = v[2];
  record->flag = 1;
}

// ---- Clipping ----

namespace {

// Walks the edges of 1 to 4 projected vertices, each from the previous
// vertex (starting with the last) to the current one, emitting what lies
// in front of the near plane and the crossings; then the screen test. The
// result is the output count, or 1 when nothing is visible.
template <class In, class Out, class Cross, class Outcode>
int clippolygon(const In* v, int n, Out* out, Cross cross, Outcode code) {
  if (!v || n < 1 || n > 4) return 1;
  auto keep = [](const In& c) { return Out{c.sx, c.sy, c.depth, c.u, c.v}; };
  int front = 0;
  for (int i = 0; i < n; i++) front += v[i].flag == 1;
  if (front == 0) return 1;
  // A quad whose corners lie alternately in front and behind (not flat)
  // would cross the plane four times and need six vertices: it is not
  // drawn, rather than written past the five the caller has.
  if (n == 4 && front == 2 && (v[0].flag == 1) == (v[2].flag == 1)) return 1;
  int count = 0;
  const In* prev = &v[n - 1];
  for (int i = 0; i < n; i++) {
    const In& cur = v[i];
    const bool pf = front == n || prev->flag == 1, cf = front == n || cur.flag == 1;
    // A crossing goes out before the current vertex, which keeps the corners in order. A triangle
    // with one corner in front gives 3 points, with two in front 4; a quad with three in front
    // gives 5, the most the caller's array holds.
    if (pf && !cf) out[count++] = cross(*prev, cur);
    if (!pf && cf) out[count++] = cross(*prev, cur);
    if (cf) out[count++] = keep(cur);
    prev = &cur;
  }
  if (count == 1) return 1;
  // A bit that survives means the whole polygon lies beyond one side. A polygon only partly
  // outside keeps its count and is not cut at the picture's edges.
  std::uint32_t all = 0x1111;
  for (int i = 0; i < count; i++) all &= code(out[i]);
  return all ? 1 : count;
}

}  // namespace

// Corners in front are copied with the screen point they already have. Crossings are projected
// here, and as they all lie at depth fixednear, the one ratio rn serves them all.
int PROJ_clipcodes(const ProjVertex* v, int n, ClipVertex out[5]) {
  const ViewGeometry g = geometry();
  const std::int64_t rn = ratio(g.d, fixednear);
  auto cross = [&](const ProjVertex& p, const ProjVertex& c) {
    std::int64_t dz = static_cast<std::int64_t>(c.z) - p.z;
    // A shallower edge is treated as 2.0 deep with its sign kept, so t stays between 0 and 1
    // without a division by a tiny step.
    if (dz < kMinCross && dz > -kMinCross) dz = dz >= 0 ? kMinCross : -kMinCross;
    // The 16.16 share of the way from p to c: with the plane at 225, p at 325 and c at 125, -100 /
    // -200 gives 0x8000, so position, u and v are taken halfway.
    const std::int64_t t = ((static_cast<std::int64_t>(fixednear) - p.z) << 16) / dz;
    const auto x = static_cast<std::int32_t>(p.x + ((static_cast<std::int64_t>(c.x) - p.x) * t >> 16));
    const auto y = static_cast<std::int32_t>(p.y + ((static_cast<std::int64_t>(c.y) - p.y) * t >> 16));
    return ClipVertex{MAT_add(scaled(x, rn), g.w * 32768), MAT_add(scaled(y, rn), g.h * 32768), fixednear,
                      lerpu(p.u, c.u, t), lerpu(p.v, c.v, t)};
  };
  // The same margin as in outcode, but in 16.16; the limits are built in 64 bits so that a large
  // picture size cannot overflow.
  auto code = [&](const ClipVertex& o) {
    const std::int64_t x = o.sx, y = o.sy;
    std::uint32_t c = 0;
    if (y > (static_cast<std::int64_t>(g.h) + 40) * kOne) c |= 0x1000;
    if (y < -40 * kOne) c |= 0x100;
    if (x > (static_cast<std::int64_t>(g.w) + 40) * kOne) c |= 0x10;
    if (x < -40 * kOne) c |= 0x01;
    return c;
  };
  return clippolygon(v, n, out, cross, code);
}

int PROJ_clipcodesfloat(const ProjVertexFloat* v, int n, ClipVertexFloat out[5]) {
  const ViewGeometry g = geometry();
  const float rn = floatnear > 0.0f ? static_cast<float>(g.d) / floatnear : 0.0f;
  const float cx = static_cast<float>(g.w) * 0.5f, cy = static_cast<float>(g.h) * 0.5f;
  auto cross = [&](const ProjVertexFloat& p, const ProjVertexFloat& c) {
    float dz = c.z - p.z;
    if (dz < 2.0f && dz > -2.0f) dz = dz >= 0.0f ? 2.0f : -2.0f;
    const float t = (floatnear - p.z) / dz;
    const float x = p.x + (c.x - p.x) * t;
    const float y = p.y + (c.y - p.y) * t;
    return ClipVertexFloat{x * rn + cx, y * rn + cy, floatnear, p.u + (c.u - p.u) * t, p.v + (c.v - p.v) * t};
  };
  auto code = [&](const ClipVertexFloat& o) {
    return outcode(o.sx, o.sy, static_cast<float>(g.w), static_cast<float>(g.h));
  };
  return clippolygon(v, n, out, cross, code);
}

// Tells front from behind by z, not by the flag, so both ends need view-space coordinates, and an
// end in front its screen point as well. Returns 1 when nothing is visible, or 2 with whole pixels
// x, y of each end in out.
int PROJ_clipsegment(const ProjVertex pair[2], std::int32_t out[4]) {
  const ViewGeometry g = geometry();
  const bool f0 = pair[0].z >= fixednear, f1 = pair[1].z >= fixednear;
  if (!f0 && !f1) return 1;
  std::int32_t sx[2] = {pair[0].sx, pair[1].sx}, sy[2] = {pair[0].sy, pair[1].sy};
  if (!f0 || !f1) {
    const int b = f0 ? 1 : 0, f = 1 - b;  // the end behind and the end in front
    std::int64_t dz = static_cast<std::int64_t>(pair[b].z) - pair[f].z;
    // Measured from the end in front to the end behind, the step is negative, so one limit is
    // enough.
    if (dz > -kMinCross) dz = -kMinCross;
    const std::int64_t t = ((static_cast<std::int64_t>(fixednear) - pair[f].z) << 16) / dz;
    const auto x =
        static_cast<std::int32_t>(pair[f].x + ((static_cast<std::int64_t>(pair[b].x) - pair[f].x) * t >> 16));
    const auto y =
        static_cast<std::int32_t>(pair[f].y + ((static_cast<std::int64_t>(pair[b].y) - pair[f].y) * t >> 16));
    project(g, x, y, fixednear, &sx[b], &sy[b]);
  }
  std::int64_t x[2] = {sx[0] >> 16, sx[1] >> 16}, y[2] = {sy[0] >> 16, sy[1] >> 16};
  const std::int64_t right = static_cast<std::int64_t>(viewright) - 1, bottom = static_cast<std::int64_t>(viewbottom) - 1;
  if ((x[0] < 0 && x[1] < 0) || (x[0] > right && x[1] > right) || (y[0] < 0 && y[1] < 0) ||
      (y[0] > bottom && y[1] > bottom))
    return 1;
  auto slope = [](std::int64_t num, std::int64_t den) { return den ? (num << 16) / den : 0; };
  // An end outside slides along the segment to the edge it passed, first in x, then in y. From
  // -10,0 to 30,20 the slope is 0.5, so the first end moves to 0,5. The second end then works from
  // the moved one.
  for (int e = 0; e < 2; e++) {
    const int o = 1 - e;
    if (x[e] < 0 || x[e] > right) {
      const std::int64_t edge = x[e] < 0 ? 0 : right;
      y[e] += ((edge - x[e]) * slope(y[o] - y[e], x[o] - x[e])) >> 16;
      x[e] = edge;
    }
    if (y[e] < 0 || y[e] > bottom) {
      const std::int64_t edge = y[e] < 0 ? 0 : bottom;
      x[e] += ((edge - y[e]) * slope(x[o] - x[e], y[o] - y[e])) >> 16;
      y[e] = edge;
    }
  }
  for (int e = 0; e < 2; e++) {
    out[2 * e] = static_cast<std::int32_t>(x[e]);
    out[2 * e + 1] = static_cast<std::int32_t>(y[e]);
  }
  return 2;
}

// Turns 16.16 field units into render units, 4.8 to one: 10.0 gives 48. Mirroring is a half turn
// about the vertical axis, so x and y change sign and the angle differs by 2048 of 4096 steps:
// 1024 stays 1024 normally and becomes 3072 mirrored.
std::int32_t PROJ_objectfloatpos(const DisplayObject* object, float out[3], std::int32_t angle, int mirrored) {
  const float s = 4.8f / 65536.0f;
  out[0] = static_cast<float>(object->x) * s;
  out[1] = static_cast<float>(object->y) * s;
  out[2] = static_cast<float>(object->z) * s;
  if (mirrored) {
    out[0] = -out[0];
    out[1] = -out[1];
    return -angle & 0xFFF;
  }
  return (-angle - 2048) & 0xFFF;
}

// ---- Mesh shadows ----

void PROJ_drawmesh(const DisplayObject* object, OrderingTable* table, const MeshShape& mesh, float* vertices,
                   float* work) {
  if (!object || !table || !vertices || !work) return;
  const View* view = currentview ? currentview : VIEW_root();
  if (!view) return;
  float p[3];
  PROJ_objectfloatpos(object, p, 0, VIEW_isreversed(view));
  const std::uint32_t n = mesh.vertexcount;
  if (!MAT_push()) return;
  mathtable.vectrans(p);
  // The transformed zero point is the object's place in view space. Subtracting it from the
  // vertices, which arrive in view space, makes them relative to the object.
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  float origin[3];
  mathtable.vecmultrans(zero, origin, 1);
  const float o[3] = {-origin[0], -origin[1], -origin[2]};
  if (!MAT_pushidentityfloat()) {
    MAT_pop();
    return;
  }
  // Negated angles undo the view's rotation. The last call acts first on a point: each vertex is
  // shifted by the origin, then turned back about x, y and z.
  mathtable.matrotz(-static_cast<float>(view->angles[2]) * kTwoPiBy4096);
  mathtable.matroty(-static_cast<float>(view->angles[1]) * kTwoPiBy4096);
  mathtable.matrotx(-static_cast<float>(view->angles[0]) * kTwoPiBy4096);
  mathtable.vectrans(o);
  mathtable.vecmultrans(vertices, work, n);
  for (std::uint32_t i = 0; i < n; i++) {
    const float* w = work + 3 * i;
    float* v = vertices + 3 * i;
    // Height moves the shadow by half as much in x and in y: 10,20 at height 60 lands on 40,50.
    // This overwrites the caller's vertices.
    v[0] = w[0] + 0.5f * w[2];
    v[1] = w[1] + 0.5f * w[2];
    v[2] = 0.0f;
  }
  MAT_pop();
  MAT_pop();
  if (!MAT_push()) return;
  // The object's own height is slanted in the same way, so this spot plus the flattened offsets
  // equals slanting each full position.
  const float ground[3] = {p[0] + 0.5f * p[2], p[1] + 0.5f * p[2], 0.0f};
  mathtable.vectrans(ground);
  PROJ_pointsfloatb(vertices, work, n);
  MAT_pop();
  PROJ_emitshadow(table, mesh, work);
}

// The third value of each projected point must still be its view depth. The triangle data is a
// 4-byte little-endian header with the count in its upper half, then 8 bytes per triangle, the
// first six being three 16-bit vertex indexes.
void PROJ_emitshadow(OrderingTable* table, const MeshShape& mesh, const float* projected) {
  if (!table || !projected || mesh.triangles.size() < 4) return;
  const std::uint8_t* t = mesh.triangles.data();
  const std::uint32_t header = t[0] | t[1] << 8 | t[2] << 16 | static_cast<std::uint32_t>(t[3]) << 24;
  std::uint32_t count = header >> 16;
  // The count is cut to what the bytes can hold: 20 bytes give at most (20 - 4) / 8 = 2 triangles,
  // whatever the header says.
  if (count > (mesh.triangles.size() - 4) / 8) count = static_cast<std::uint32_t>((mesh.triangles.size() - 4) / 8);
  const std::uint8_t saved = table->bucketed;
  table->bucketed |= 1;
  auto* packet = PRIM_as<PktTriList>(PRIM_alloc(table, 29));
  if (!packet) {
    table->bucketed = saved;
    return;
  }
  packet->h.key = 0x734;
  packet->h.pflags |= 0x10;
  packet->count = 0;
  // Taken once before the loop, so it relies on PRIM_extend growing the packet in place.
  auto* tris = reinterpret_cast<PrimTri*>(reinterpret_cast<std::uint8_t*>(packet) + offsetof(PktTriList, tris));
  const std::int32_t depth = shadowdepth;
  // Each vertex serves several triangles: its screen point is made fixed
  // once (a figure's mesh fits the table; a larger one converts as it goes).
  const bool tabled = mesh.vertexcount <= kShadowTable;
  if (tabled)
    for (std::uint32_t i = 0; i < mesh.vertexcount; i++) {
      const float* s = projected + 3 * i;
      shadowpoints[i] = ShadowPoint{MAT_fixedfromfloat(s[0]), MAT_fixedfromfloat(s[1]), !(s[2] <= 100.0f)};
    }
  for (std::uint32_t i = 0; i < count; i++) {
    const std::uint8_t* e = t + 4 + 8 * i;
    std::uint32_t idx[3];
    bool ok = true;
    for (int k = 0; k < 3; k++) {
      idx[k] = static_cast<std::uint32_t>(e[2 * k] | e[2 * k + 1] << 8);
      // A bad index or a vertex at depth 100.0 or nearer drops the whole triangle; shadows are not
      // clipped.
      if (idx[k] >= mesh.vertexcount || !(tabled ? shadowpoints[idx[k]].front : !(projected[3 * idx[k] + 2] <= 100.0f)))
        ok = false;
    }
    if (!ok) continue;
    // The first triangle needs no extension. When a later one fails, the triangles written so far
    // are still inserted.
    if (packet->count > 0 && !PRIM_extend(sizeof(PrimTri))) break;
    PrimTri& out = tris[packet->count];
    for (int k = 0; k < 3; k++) {
      if (tabled) {
        const ShadowPoint& sp = shadowpoints[idx[k]];
        out.p[k] = PrimPoint{sp.x, sp.y, depth};
      } else {
        const float* s = projected + 3 * idx[k];
        out.p[k] = PrimPoint{MAT_fixedfromfloat(s[0]), MAT_fixedfromfloat(s[1]), depth};
      }
      out.c[k] = PrimColour{16, 16, 16, 128};
    }
    packet->count++;
  }
  // An empty packet is not inserted and uses up no depth. Otherwise the next shadow gets a depth
  // 1.0 smaller, for example 0.953125 after 1.953125.
  if (packet->count > 0) {
    PRIM_insert(table, &packet->h, 2047);
    shadowdepth = static_cast<std::int32_t>(static_cast<std::uint32_t>(shadowdepth) - 0x10000u);
  }
  table->bucketed = saved;
}
