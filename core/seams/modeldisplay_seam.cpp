/*
 * Draws an animated figure as flat-lit boxes, one per skeleton part, and answers questions about
 * its pose. MDL_installclass puts the class's routines in row 7 of the display configuration;
 * rendering only queues drawfigure, which later blends two key poses, takes the box corners
 * through the matrix stack, emits the faces and hands the same corners on as a shadow mesh.
 * MDL_partoffset repeats the pose arithmetic in doubles without touching the matrix stack, so the
 * two must stay in step.
 */
#include "core/seams/modeldisplay_seam.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "render/3d/attach.h"
#include "render/3d/mathlib.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/batch.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"

std::int32_t shadowdepth = 0x1F400;
TexHandle* modelskin = nullptr;

namespace {

constexpr int kCorners = 8;
constexpr int kVertices = ANIM_PARTS * kCorners;
// Angles count 4096 to the turn, so 1024 becomes about 1.5708 radians, a quarter turn.
constexpr float kTwoPiBy4096 = 0.001533980787841797f;
constexpr float kNear = 10.0f;

int shadows = 1;
int lastparity = -1;

// Box faces by corner (bit 0 x, bit 1 y, bit 2 z), outward, and their light.
constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
constexpr float kLight[6] = {0.8f, 0.8f, 0.5f, 1.0f, 0.7f, 0.7f};

enum Cloth { JERSEY, PANTS, SHOES, SKIN, HELMET };
constexpr Cloth kCloth[ANIM_PARTS] = {PANTS,  PANTS,  PANTS,  SHOES,  PANTS, PANTS,  SHOES, JERSEY, JERSEY,
                                      JERSEY, JERSEY, SKIN,   JERSEY, JERSEY, SKIN, SKIN,  SKIN,   HELMET};
constexpr std::uint8_t kColours[2][5][3] = {
    {{196, 36, 40}, {236, 232, 220}, {30, 30, 30}, {176, 128, 96}, {228, 196, 48}},
    {{36, 64, 188}, {210, 210, 214}, {30, 30, 30}, {120, 84, 60}, {190, 196, 206}},
};

AnimModelObject* modelof(DisplayObject* o) { return o ? static_cast<AnimModelObject*>(o->instance) : nullptr; }

// The triangle list of the shadow: 12 triangles per part box.
const std::vector<std::uint8_t>& shadowtriangles() {
  // Built once on first use: a four-byte header with the triangle count in its high half, then
  // four 16-bit words per triangle, low byte first.
  static const std::vector<std::uint8_t> list = [] {
    std::vector<std::uint8_t> b;
    const std::uint32_t count = ANIM_PARTS * 12;
    const std::uint32_t header = count << 16;
    for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(header >> (8 * i)));
    auto put = [&](int v) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    for (int p = 0; p < ANIM_PARTS; p++)
      for (const auto& f : kFaces)
        for (int t = 0; t < 2; t++) {
          // Each face is split into two triangles sharing its first corner. For part 1 and face
          // {0, 4, 6, 2} the indices are 8, 12, 14 and then 8, 14, 10.
          put(p * kCorners + f[0]);
          put(p * kCorners + f[t + 1]);
          put(p * kCorners + f[t + 2]);
          put(0);
        }
    return b;
  }();
  return list;
}

// The box of a part in its own frame, from its children's pivots (or, for
// a leaf, along its own pivot).
void partbox(std::span<const std::uint8_t> parts, int i, float lo[3], float hi[3]) {
  const PartRecord me = ANIMB_part(parts, i);
  bool child = false;
  for (int k = 0; k < 3; k++) lo[k] = hi[k] = 0.0f;
  for (int j = i + 1; j < ANIM_PARTS; j++) {
    const PartRecord c = ANIMB_part(parts, j);
    // Parts are stored parent first, so the first part that is no deeper than this one ends its
    // subtree.
    if (c.depth <= me.depth) break;
    // Grandchildren are skipped: the box reaches only to the joints of direct children.
    if (c.depth != me.depth + 1) continue;
    child = true;
    for (int k = 0; k < 3; k++) {
      const float v = static_cast<float>(c.pivot[k]) / 65536.0f;
      lo[k] = std::fmin(lo[k], v);
      hi[k] = std::fmax(hi[k], v);
    }
  }
  float w = 6.0f;
  if (!child) {
    float d[3], len = 0.0f;
    for (int k = 0; k < 3; k++) {
      d[k] = static_cast<float>(me.pivot[k]) / 65536.0f;
      len += d[k] * d[k];
    }
    // A leaf has no child joint to reach for, so it extends along its own pivot's direction. A
    // pivot of (0, 5, 0) gives y from 0 to 10, and the margin of 6 makes that -6 to 16. A zero
    // pivot leaves just the margin cube.
    len = std::sqrt(len);
    const float reach = i == ANIM_PARTS - 1 ? 16.0f : 10.0f;
    if (i == ANIM_PARTS - 1) w = 8.0f;
    for (int k = 0; k < 3; k++) {
      const float v = len > 0.0f ? d[k] / len * reach : 0.0f;
      lo[k] = std::fmin(0.0f, v);
      hi[k] = std::fmax(0.0f, v);
    }
  }
  for (int k = 0; k < 3; k++) {
    lo[k] -= w;
    hi[k] += w;
  }
}

void emittriangle(const float* a, const float* b, const float* c, std::uint32_t colour, float w2, float h2, float d) {
  const float* v[3] = {a, b, c};
  float sx[3], sy[3];
  for (int i = 0; i < 3; i++) {
    // One corner nearer than kNear drops the whole triangle; there is no clipping. The test also
    // keeps the divisions by depth away from zero.
    if (v[i][2] < kNear) return;
    sx[i] = v[i][0] * d / v[i][2] + w2;
    sy[i] = v[i][1] * d / v[i][2] + h2;
  }
  // Twice the signed screen area; only negative windings are drawn. Corners (0,0), (0,10), (10,0)
  // give -100 and pass, while (0,0), (10,0), (0,10) give 100 and are dropped as facing away. The
  // negated test also rejects NaN.
  const float area = (sy[2] - sy[0]) * (sx[1] - sx[0]) - (sy[1] - sy[0]) * (sx[2] - sx[0]);
  if (!(area < 0.0f)) return;
  Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
  for (int i = 0; i < 3; i++) {
    w[i] = Vertex{sx[i], sy[i], v[i][2] * 3.333333333333334e-05f, 1.0f / v[i][2], colour, 0, 0.0f, 0.0f};
  }
  REND_commitbatch();
}

void drawfigure(void* data) {
  auto* o = static_cast<DisplayObject*>(data);
  AnimModelObject* m = modelof(o);
  const View* view = currentview;
  if (!m || !view) return;
  // The first figure drawn after frameparity changes resets shadowdepth; later figures of that
  // frame leave it as it stands.
  if (lastparity != frameparity) {
    lastparity = frameparity;
    shadowdepth = 0x1F400;
  }
  // Weight 0 gives the pose of ANIM_getnextsequence and 4096 that of ANIM_getsequence. Larger
  // weights are capped so that the blend can't overshoot. These checks return before any matrix is
  // pushed, so they need no clean-up.
  KeyPose from{}, to{};
  if (!ANIMB_readpose(ANIM_sequencedata(ANIM_getnextsequence(o)), &from) ||
      !ANIMB_readpose(ANIM_sequencedata(ANIM_getsequence(o)), &to))
    return;
  const std::span<const std::uint8_t> parts = ANIM_bankdata(o);
  if (parts.empty()) return;
  std::int32_t w = ANIM_getblend(o);
  if (w > 4096) w = 4096;
  for (int i = 0; i < ANIM_PARTS; i++)
    for (int k = 0; k < 3; k++)
      m->head.rotations[i][k] = static_cast<std::uint16_t>(MDL_lerpangle(from.angles[i][k], to.angles[i][k], w) & 0xFFF);
  // Needs the rotations blended just above, and runs before the figure pushes its own matrices.
  ATT_drawall(o, m->head.rotations);
  const bool reversed = VIEW_isreversed(view) != 0;
  // Entry depth of the stack. The last loop pops back to it, even if a push fails among the parts.
  const std::int32_t depth0 = matrixstack.depth;
  // The camera in floats (the shadow starts from it), then the figure's
  // own matrix on top of it.
  if (!MAT_push()) return;
  MAT_tofloat();
  if (!MAT_push()) {
    MAT_pop();
    return;
  }
  float pos[3];
  PROJ_objectfloatpos(o, pos, 0, reversed);
  const std::int32_t facing = m->head.anim.facing;
  // The two view directions differ by half a turn: facing 1024 gives 3072 when reversed and 1024
  // otherwise.
  const std::int32_t angle = reversed ? (-facing & 0xFFF) : ((-facing - 2048) & 0xFFF);
  mathtable.vectrans(pos);
  mathtable.matrotx(1.5707963267948966f);
  mathtable.matroty(static_cast<float>(angle) * kTwoPiBy4096);
  float root[3];
  for (int k = 0; k < 3; k++) root[k] = static_cast<float>(from.root[k] + (to.root[k] - from.root[k]) * w / 4096);
  mathtable.vectrans(root);
  const std::int32_t base = matrixstack.depth;
  // These static buffers are overwritten by each figure, so drawfigure must not be nested or run
  // on two threads.
  static float viewpoints[3 * kVertices];
  static float work[3 * kVertices];
  for (int i = 0; i < ANIM_PARTS; i++) {
    const PartRecord p = ANIMB_part(parts, i);
    // A part at depth d needs its d ancestors' matrices above base. After a part at depth 3 the
    // stack stands at base + 4; a following part at depth 1 pops it to base + 1, which leaves its
    // parent's matrix on top.
    const std::int32_t d = p.depth < 0 ? 0 : (p.depth > 8 ? 8 : p.depth);
    while (matrixstack.depth > base + d) MAT_pop();
    if (!MAT_push()) break;
    const float pivot[3] = {static_cast<float>(p.pivot[0]) / 65536.0f, static_cast<float>(p.pivot[1]) / 65536.0f,
                            static_cast<float>(p.pivot[2]) / 65536.0f};
    mathtable.vectrans(pivot);
    mathtable.matrotz(static_cast<float>(m->head.rotations[i][2]) * kTwoPiBy4096);
    mathtable.matroty(static_cast<float>(m->head.rotations[i][1]) * kTwoPiBy4096);
    mathtable.matrotx(static_cast<float>(m->head.rotations[i][0]) * kTwoPiBy4096);
    float lo[3], hi[3], corners[3 * kCorners];
    partbox(parts, i, lo, hi);
    for (int c = 0; c < kCorners; c++) {
      // The bits of c choose the low or high side per axis, as kFaces expects: corner 5 takes high
      // x, low y and high z.
      corners[3 * c] = (c & 1) ? hi[0] : lo[0];
      corners[3 * c + 1] = (c & 2) ? hi[1] : lo[1];
      corners[3 * c + 2] = (c & 4) ? hi[2] : lo[2];
    }
    mathtable.vecmultrans(corners, viewpoints + 3 * kCorners * i, kCorners);
  }
  while (matrixstack.depth > depth0 + 1) MAT_pop();
  REND_setstate(ST_TEXPAGE, 0xFFFFFFFFu);
  REND_setstate(ST_TEXCOMBINE, 0);
  const float w2 = static_cast<float>(view->width / 2), h2 = static_cast<float>(view->height / 2);
  const float dist = static_cast<float>(view->projdist);
  const int team = m->team & 1;
  for (int i = 0; i < ANIM_PARTS; i++) {
    const std::uint8_t* rgb = kColours[team][kCloth[i]];
    for (int f = 0; f < 6; f++) {
      // Opaque colour with each channel scaled by the face's light and truncated: 196 at 0.8
      // becomes 156.
      const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(rgb[0] * kLight[f]) << 16 |
                                   static_cast<std::uint32_t>(rgb[1] * kLight[f]) << 8 |
                                   static_cast<std::uint32_t>(rgb[2] * kLight[f]);
      const float* v = viewpoints + 3 * kCorners * i;
      const int* q = kFaces[f];
      emittriangle(v + 3 * q[0], v + 3 * q[1], v + 3 * q[2], colour, w2, h2, dist);
      emittriangle(v + 3 * q[0], v + 3 * q[2], v + 3 * q[3], colour, w2, h2, dist);
    }
  }
  // The stack is now at depth0 + 1, with the float camera matrix on top and the part matrices
  // gone. It must stay there until the mesh is drawn. The corner order in viewpoints matches the
  // indices from shadowtriangles.
  if (shadows) {
    const MeshShape shape{kVertices, shadowtriangles()};
    PROJ_drawmesh(o, view->table, shape, viewpoints, work);
  }
  while (matrixstack.depth > depth0) MAT_pop();
}

void modelinit(DisplayObject* o, void* argument) {
  AnimModelObject* m = modelof(o);
  if (!m) return;
  // Must come before the team is stored, or it would wipe it. With no creation record the team
  // stays 0 and the object keeps its position.
  std::memset(m, 0, sizeof *m);
  if (const auto* c = static_cast<const AnimModelCreate*>(argument)) {
    o->x = c->x;
    o->y = c->y;
    o->z = c->z;
    m->team = c->team;
  }
  ANIM_resetinstance(o);
  ATT_clear(o);
}

void modelfree(DisplayObject* o) {
  // Attachments are detached from the head of the list until it is empty, so ATT_detach has to
  // unlink the one it is given or the loop would not end.
  AnimModelObject* m = modelof(o);
  if (!m) return;
  while (m->head.attachments) ATT_detach(o, m->head.attachments);
  ANIM_releaseinstance(o);
}

std::int32_t modelupdate(DisplayObject*) { return 0; }
// Drawing is deferred and the queue holds the bare object pointer, so the object must outlive the
// table's run.
void modelrender(DisplayObject* o, OrderingTable* table) { PRIM_addcallback(table, drawfigure, o, 7); }

// The placement matrix of MDL_setplayermatrix, pushed.
bool pushplacement(DisplayObject* o) {
  // On true, one matrix is left pushed and belongs to the caller; on false, nothing is. An object
  // without animation state is placed as if facing 0.
  if (!MAT_pushidentity()) return false;
  const std::int32_t at[3] = {o->x, o->y, o->z};
  MAT_translate(at);
  MAT_rotatex(1024);
  const AnimState* a = ANIM_state(o);
  MAT_rotatey(static_cast<std::int16_t>((2048 - (a ? a->facing : 0)) & 0xFFF));
  MAT_scale(0x3555, 0x3555, 0x3555);
  return true;
}

}  // namespace

// Blends along the shorter way round the circle. From 4000 to 100 at t 2048 the difference is
// -3900, so the gap across zero, 196, is used: 4000 + 98 = 4098, which is angle 2. Results may
// pass 4095, so callers that store them must mask.
std::int32_t MDL_lerpangle(std::int32_t a, std::int32_t b, std::int32_t t) {
  const std::int32_t diff = b - a;
  const std::int32_t size = diff < 0 ? -diff : diff;
  if (size <= 2048) return (a * 4096 + t * diff) >> 12;
  if (b > a) return ((4096 - size) * (4096 - t) + b * 4096) >> 12;
  return ((4096 - size) * t + a * 4096) >> 12;
}

// The point is both input and output: it is replaced by its placed position, or left unchanged if
// the placement can't be pushed. The stack ends as it began.
void MDL_setplayermatrix(DisplayObject* o, std::int32_t point[3]) {
  if (!o || !point || !pushplacement(o)) return;
  // Multiplying as unsigned makes large values wrap instead of overflowing a signed integer, which
  // would be undefined.
  const std::int32_t offset[3] = {
      static_cast<std::int32_t>(static_cast<std::uint32_t>(point[0]) * 4096u),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(point[1]) * 4096u),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(point[2]) * 4096u)};
  MAT_translate(offset);
  MAT_gettranslation(point);
  MAT_pop();
}

// Unlike MDL_setplayermatrix, this returns with the placement still pushed, so the caller must pop
// it. The blended root is added only if both poses can be read.
void MDL_interpkeyframes(DisplayObject* o) {
  if (!o || !pushplacement(o)) return;
  KeyPose from{}, to{};
  if (ANIMB_readpose(ANIM_sequencedata(ANIM_getnextsequence(o)), &from) &&
      ANIMB_readpose(ANIM_sequencedata(ANIM_getsequence(o)), &to)) {
    std::int32_t w = ANIM_getblend(o);
    if (w > 4096) w = 4096;
    std::int32_t root[3];
    for (int k = 0; k < 3; k++) root[k] = (from.root[k] + (to.root[k] - from.root[k]) * w / 4096) * 65536;
    MAT_translate(root);
  }
}

int MDL_partoffset(DisplayObject* o, int part, std::int32_t out[3], std::int32_t* direction) {
  constexpr int kBallHand = 15;
  // -2 is an alias for part 15; other negative numbers fail the range check below. A return of 0
  // leaves out and direction untouched.
  if (part == -2) part = kBallHand;
  if (!o || !out || part < 0 || part >= ANIM_PARTS) return 0;
  KeyPose from{}, to{};
  if (!ANIMB_readpose(ANIM_sequencedata(ANIM_getnextsequence(o)), &from) ||
      !ANIMB_readpose(ANIM_sequencedata(ANIM_getsequence(o)), &to))
    return 0;
  const std::span<const std::uint8_t> parts = ANIM_bankdata(o);
  if (parts.empty()) return 0;
  std::int32_t w = ANIM_getblend(o);
  if (w > 4096) w = 4096;
  // Each part's frame: its origin and its rotation, the parent's first.
  struct Frame {
    double r[3][3];
    double t[3];
  };
  // Entry d holds the frame that a part at depth d hangs from, and the part writes its own frame
  // to d + 1. Depth is clamped to ANIM_PARTS - 1, so the extra entry keeps that write in bounds.
  Frame stack[ANIM_PARTS + 1];
  Frame& base = stack[0];
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) base.r[i][j] = i == j ? 1.0 : 0.0;
    base.t[i] = static_cast<double>(from.root[i] + (to.root[i] - from.root[i]) * w / 4096);
  }
  const double unit = 2.0 * 3.14159265358979323846 / 4096.0;
  // Multiplies on the right, so the turn happens about the part's own axis. The product goes to a
  // temporary because m is still being read.
  auto turn = [&](double m[3][3], int axis, std::int32_t angle) {
    const double c = std::cos(angle * unit), s = std::sin(angle * unit);
    double q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    q[a][a] = c;
    q[a][b] = -s;
    q[b][a] = s;
    q[b][b] = c;
    double n[3][3];
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) n[i][j] = m[i][0] * q[0][j] + m[i][1] * q[1][j] + m[i][2] * q[2][j];
    std::memcpy(m, n, sizeof n);
  };
  Frame at = base;
  // Since parents come first, walking from 0 to the wanted part computes all its ancestors. Side
  // branches are worked out too, but their entries are overwritten when the walk returns to that
  // depth.
  for (int i = 0; i <= part; i++) {
    const PartRecord p = ANIMB_part(parts, i);
    const int d = p.depth < 0 ? 0 : (p.depth >= ANIM_PARTS ? ANIM_PARTS - 1 : p.depth);
    const Frame& parent = stack[d];
    Frame f = parent;
    for (int k = 0; k < 3; k++)
      f.t[k] = parent.t[k] + (parent.r[k][0] * p.pivot[0] + parent.r[k][1] * p.pivot[1] + parent.r[k][2] * p.pivot[2]) / 65536.0;
    // Order z, y, x as in drawfigure; another order would put the point off the drawn box.
    turn(f.r, 2, MDL_lerpangle(from.angles[i][2], to.angles[i][2], w));
    turn(f.r, 1, MDL_lerpangle(from.angles[i][1], to.angles[i][1], w));
    turn(f.r, 0, MDL_lerpangle(from.angles[i][0], to.angles[i][0], w));
    stack[d + 1] = f;
    at = f;
  }
  const std::int32_t facing = ANIM_getfacing(o) & 4095;
  const double c = std::cos(facing * unit), s = std::sin(facing * unit);
  // The pose has y up, while the result is x, y on the ground and z up, in 16.16 relative to the
  // object. For a part at (0, 48, 24) and facing 1024, up is 10 and forward is 5, so out is
  // (327680, 0, 655360).
  const double right = at.t[0] / 4.8, up = at.t[1] / 4.8, forward = at.t[2] / 4.8;
  out[0] = static_cast<std::int32_t>(std::lround((right * c + forward * s) * 65536.0));
  out[1] = static_cast<std::int32_t>(std::lround((forward * c - right * s) * 65536.0));
  out[2] = static_cast<std::int32_t>(std::lround(up * 65536.0));
  if (direction) *direction = facing;
  return 1;
}

void MDL_setwear(DisplayObject* o, float level) {
  // Other classes have a different instance behind the pointer, so the class is checked before the
  // cast.
  if (o && o->classid == 7)
    if (AnimModelObject* m = modelof(o)) m->wear = level;
}

float MDL_getwear(const DisplayObject* o) {
  const AnimModelObject* m = o && o->classid == 7 ? modelof(const_cast<DisplayObject*>(o)) : nullptr;
  return m ? m->wear : 0.0f;
}

void MDL_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[7];
  // Has to cover the whole block that modelinit clears.
  row.size = sizeof(AnimModelObject);
  row.init = modelinit;
  row.free = modelfree;
  row.update = modelupdate;
  row.render = modelrender;
}

// Read when the queued callback runs, so a change also affects figures already queued.
void MDL_setshadows(int on) { shadows = on; }
