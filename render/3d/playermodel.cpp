/*
 * Runs the animated figures as display objects of class 7. Rendering only queues a callback; when
 * that runs, it culls the figure, picks a level of detail by distance, poses the vertices bone by
 * bone, lights and projects them and sends the front-facing triangles out in batches, then draws
 * the shadow. Footstep feedback and breath puffs hang on the same callback. Settings, loaded
 * models and scratch buffers are shared by all figures through one global, so the models must be
 * loaded before anything can be drawn. A figure and a copy made from it also share their posed
 * arrays, which is why the pose cache records who filled them last.
 */
#include "render/3d/playermodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/input/devices.h"
#include "core/input/ffb.h"
#include "core/random.h"
#include "render/3d/attach.h"
#include "render/3d/mathlib.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/3d/uniforms.h"
#include "render/batch.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"

// Put back to this start value by the first figure drawn after frameparity changes.
std::int32_t shadowdepth = 0x1F400;
TexHandle* modelskin = nullptr;

namespace {

// Angles are whole numbers with 4096 to a turn; this turns them into radians, so 1024 becomes a
// quarter turn.
constexpr float kTwoPiBy4096 = 0.001533980787841797f;
constexpr float kRenderUnit = 4.8f / 65536.0f;
constexpr float kHeadRaise = 115.2f;   // the depth test's point above the spot
constexpr float kNearDepth = 96.0f;    // a figure this near the eye is not drawn
constexpr float kUntexturedDepth = 105.0f;
constexpr float kBoxCentre[3] = {0.0f, 0.0f, 96.0f};
constexpr float kBoxHalf[3] = {76.8f, 57.6f, 96.0f};
constexpr int kFootA = 3, kFootB = 6, kHeadBone = 17;
// Until a team's uniform textures are loaded, each texture slot of a figure
// shows a flat colour of its kind, so the two teams (kinds 0 and 1) and the
// officials (2 and 3) can be told apart. Players' slots: arms, helmet,
// jersey, jersey front, pants, lower legs, shoes; officials': shirt, cap,
// arms, trousers, shoes, hands.
constexpr std::uint8_t kSlotColours[MDL_KINDS][LOD_SLOTS][3] = {
    {{176, 128, 96}, {228, 196, 48}, {196, 36, 40}, {196, 36, 40}, {236, 232, 220}, {236, 232, 220}, {30, 30, 30}},
    {{120, 84, 60}, {190, 196, 206}, {36, 64, 188}, {36, 64, 188}, {210, 210, 214}, {210, 210, 214}, {30, 30, 30}},
    {{232, 232, 232}, {30, 30, 30}, {176, 128, 96}, {236, 236, 236}, {30, 30, 30}, {176, 128, 96}, {30, 30, 30}},
    {{232, 232, 232}, {30, 30, 30}, {120, 84, 60}, {236, 236, 236}, {30, 30, 30}, {120, 84, 60}, {30, 30, 30}},
};

// Squared render distances, levels 0 (farthest) to 5; a row per kind.
constexpr std::uint32_t kDefaultThresholds[MDL_KINDS][LOD_LEVELS] = {
    {21233664, 9437184, 2359296, 589824, 212336, MDL_NEARLIMIT},
    {21233664, 9437184, 2359296, 589824, 212336, MDL_NEARLIMIT},
    {4294967295u, 4294967295u, 5308416, 2359296, 589824, MDL_NEARLIMIT},
    {4294967295u, 4294967295u, 5308416, 2359296, 589824, MDL_NEARLIMIT},
};

// The float and grey vectors are scratch space for one figure at a time: each draw overwrites
// them. They are sized together for the largest level of both models, so one length check covers
// them all.
struct ModelGlobals {
  std::uint32_t thresholds[MDL_KINDS][LOD_LEVELS];
  int detail = 2;
  int shadows = 1;
  int preview = 1;
  int particles = 1;
  int framecopy = -1;
  LodModel models[2];  // players, officials
  ModelHooks hooks{};
  std::vector<float> view, work, screen;
  std::vector<std::uint8_t> grey;
  ModelGlobals() { std::memcpy(thresholds, kDefaultThresholds, sizeof thresholds); }
};
ModelGlobals mdl;

// The class test guards the cast: the instance is a PlayerModel only for objects created through
// row 7, which MDL_installclass fills.
PlayerModel* modelof(DisplayObject* o) { return o && o->classid == 7 ? static_cast<PlayerModel*>(o->instance) : nullptr; }
const PlayerModel* modelof(const DisplayObject* o) {
  return o && o->classid == 7 ? static_cast<const PlayerModel*>(o->instance) : nullptr;
}

int pairof(int kind) { return kind >= 2 ? 1 : 0; }

// The blend runs from the pose of ANIM_getnextsequence at weight 0 to that of ANIM_getsequence at
// 4096. A larger weight is cut to 4096, so the pose cannot overshoot its target.
bool readposes(DisplayObject* o, KeyPose* from, KeyPose* to, std::int32_t* weight) {
  if (!ANIMB_readpose(ANIM_sequencedata(ANIM_getnextsequence(o)), from) ||
      !ANIMB_readpose(ANIM_sequencedata(ANIM_getsequence(o)), to))
    return false;
  std::int32_t w = ANIM_getblend(o);
  *weight = w > 4096 ? 4096 : w;
  return true;
}

// Works in double and stops at the largest 32-bit value, because converting a larger number to an
// unsigned integer is undefined. Distances of 65536 units and more therefore all compare as
// equally far.
std::uint32_t squareddistance(const float pos[3], const View* view) {
  double d2 = 0.0;
  for (int k = 0; k < 3; k++) {
    const double d = static_cast<double>(pos[k]) - view->renderpos[k];
    d2 += d * d;
  }
  return d2 >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(d2);
}

// Poses a level's vertices in the figure's own frame (root offset and
// bones, identity camera): `posed` and `normals` get three floats a vertex.
// Returns false when the skeleton cannot be read.
bool poselevel(DisplayObject* o, PlayerModel* m, const LodLevel& level, const KeyPose& from, const KeyPose& to,
               std::int32_t w, float* posed, float* normals) {
  const std::span<const std::uint8_t> parts = ANIM_bankdata(o);
  if (parts.empty()) return false;
  // Remembered so that success and failure both unwind the stack to where the caller had it.
  const std::int32_t depth0 = matrixstack.depth;
  if (!MAT_pushidentityfloat()) return false;
  float root[3];
  for (int k = 0; k < 3; k++) root[k] = static_cast<float>(from.root[k] + (to.root[k] - from.root[k]) * w / 4096);
  mathtable.vectrans(root);
  const std::int32_t base = matrixstack.depth;
  bool ok = true;
  for (int i = 0; i < LOD_BONES && ok; i++) {
    const PartRecord p = ANIMB_part(parts, i);
    // The parts are stored parents first, so bone i can have at most i ancestors; a depth outside
    // 0 to i means broken data and ends the posing.
    if (p.depth < 0 || p.depth > i) {
      errorf("MDL_posebones - bone %d has depth %d\n", i, p.depth);
      ok = false;
      break;
    }
    while (matrixstack.depth > base + p.depth) MAT_pop();
    // After the pops the top is the parent's frame. With depths 0, 1, 2, 1 the stack stands at
    // base + 3 before the fourth bone and falls to base + 1, the frame of the first bone, which
    // becomes its parent.
    if (!MAT_push()) {
      ok = false;
      break;
    }
    const float pivot[3] = {static_cast<float>(p.pivot[0]) / 65536.0f, static_cast<float>(p.pivot[1]) / 65536.0f,
                            static_cast<float>(p.pivot[2]) / 65536.0f};
    mathtable.vectrans(pivot);
    std::int32_t pose[3];
    for (int k = 0; k < 3; k++) pose[k] = m->head.rotations[i][k];
    const LodBone& bone = level.bones[static_cast<std::size_t>(i)];
    // A bone's vertices are split into parts that follow its rotation by different amounts, which
    // bends the mesh at the joints. Bend 0 keeps the rest angle and 256 takes the full pose: rest
    // 0, pose 400 and bend 128 give 200. Each part gets its own pushed matrix so its partial turn
    // does not reach the next part.
    for (const LodPart& part : bone.parts) {
      if (!MAT_push()) {
        ok = false;
        break;
      }
      float a[3];
      for (int k = 0; k < 3; k++)
        a[k] = static_cast<float>(bone.rest[k] + (pose[k] - bone.rest[k]) * part.bend / 256) * kTwoPiBy4096;
      mathtable.matrotz(a[2]);
      mathtable.matroty(a[1]);
      mathtable.matrotx(a[0]);
      mathtable.vecmultrans(level.vertices.data() + 3 * part.first, posed + 3 * part.first, part.count);
      // Normals are only rotated; adding the bone's translation would spoil their direction.
      mathtable.vecmul(level.normals.data() + 3 * part.first, normals + 3 * part.first, part.count);
      MAT_pop();
    }
    // The bone's own frame takes the full rotation whatever its parts did, because the child bones
    // hang from it.
    mathtable.matrotz(static_cast<float>(pose[2]) * kTwoPiBy4096);
    mathtable.matroty(static_cast<float>(pose[1]) * kTwoPiBy4096);
    mathtable.matrotx(static_cast<float>(pose[0]) * kTwoPiBy4096);
  }
  while (matrixstack.depth > depth0) MAT_pop();
  return ok;
}

// The screen point of a view-space point (the centre when at or behind
// the eye).
void toscreen(const float* v, const View* view, float* sx, float* sy) {
  const float w2 = static_cast<float>(view->width / 2), h2 = static_cast<float>(view->height / 2);
  // Also avoids dividing by a zero or negative depth. For a view 640 wide with projdist 500, a
  // point at x = 100 and depth 1000 lands at 320 + 50 = 370.
  if (v[2] <= 0.0f) {
    *sx = w2;
    *sy = h2;
    return;
  }
  const float d = static_cast<float>(view->projdist);
  *sx = v[0] * d / v[2] + w2;
  *sy = v[1] * d / v[2] + h2;
}

void drawtriangles(const PlayerModel* m, const LodLevel& level, const float* view) {
  REND_setstate(ST_ADDRESSU, 1);
  REND_setstate(ST_ADDRESSV, 1);
  REND_setstate(ST_FILTER, 1);
  REND_setstate(ST_ALPHAFUNC, 6);
  REND_setstate(ST_ALPHAREF, 0);
  const float* screen = mdl.screen.data();
  // Slots filled from uniforms since freed or reloaded are not read.
  const bool dressed = m->uniformgeneration != 0 && m->uniformgeneration == UNIF_generation();
  for (const LodGroup& g : level.groups) {
    TexHandle* tex = dressed && g.slot < LOD_SLOTS ? m->slots[g.slot] : nullptr;
    if (tex) {
      REND_setstate(ST_TEXPAGE, tex->page);
      REND_setstate(ST_TEXCOMBINE, 1);
      // Set while this group's triangles go out and cleared after the last group, so no later
      // drawing sees a figure's texture here.
      modelskin = tex;
    } else {
      REND_setstate(ST_TEXPAGE, 0xFFFFFFFFu);
      REND_setstate(ST_TEXCOMBINE, 0);
    }
    for (const LodTriangle& t : g.triangles) {
      float x[3], y[3];
      bool near = false;
      for (int k = 0; k < 3; k++) {
        const float depth = view[3 * t.v[k] + 2];
        // One corner too close drops the whole triangle, since nothing here clips it. This also
        // keeps 1 / depth below from dividing by zero. Untextured triangles are dropped earlier,
        // at a depth of 105.
        if (depth <= 0.0f || (!tex && depth <= kUntexturedDepth)) near = true;
        x[k] = screen[2 * t.v[k]];
        y[k] = screen[2 * t.v[k] + 1];
      }
      if (near || !MDL_frontfacing(x, y)) continue;
      Vertex* out = REND_beginbatch(BATCH_TRIANGLE);
      for (int k = 0; k < 3; k++) {
        const float depth = view[3 * t.v[k] + 2];
        const std::uint32_t g8 = mdl.grey[t.v[k]];
        const float u = tex ? static_cast<float>(tex->x + t.uv[2 * k]) : 0.0f;
        const float v = tex ? static_cast<float>(tex->y + t.uv[2 * k + 1]) : 0.0f;
        std::uint32_t colour = 0xFF000000u | g8 << 16 | g8 << 8 | g8;
        // Textured corners carry the light as plain grey; flat ones scale the slot colour by it. A
        // red of 196 under light 204 becomes 196 * 204 / 255 = 156.
        if (!tex && g.slot < LOD_SLOTS) {
          const std::uint8_t* rgb = kSlotColours[m->kind & 3][g.slot];
          colour = 0xFF000000u | (rgb[0] * g8 / 255) << 16 | (rgb[1] * g8 / 255) << 8 | rgb[2] * g8 / 255;
        }
        out[k] = Vertex{x[k], y[k], depth / 30000.0f, 1.0f / depth, colour, 0, u, v};
      }
      REND_commitbatch();
    }
  }
  modelskin = nullptr;
}

// The head point of a figure and the puff's direction (16.16 field units).
void headpoint(DisplayObject* o, std::int32_t point[3], std::int16_t direction[3]) {
  // MDL_partoffset gives the head relative to the object, so the object's position is added. If
  // the pose cannot be read, the object's own spot stands in.
  std::int32_t at[3] = {0, 0, 0};
  if (MDL_partoffset(o, kHeadBone, at, nullptr)) {
    for (int k = 0; k < 3; k++) point[k] = at[k] + (k == 0 ? o->x : k == 1 ? o->y : o->z);
  } else {
    point[0] = o->x;
    point[1] = o->y;
    point[2] = o->z;
  }
  const std::int32_t facing = ANIM_getfacing(o) & 4095;
  const double a = facing * 2.0 * 3.14159265358979323846 / 4096.0;
  // The puff heads the way the figure faces and downwards: facing 1024, a quarter turn, gives 40,
  // 0, -40.
  direction[0] = static_cast<std::int16_t>(std::lround(std::sin(a) * 40.0));
  direction[1] = static_cast<std::int16_t>(std::lround(std::cos(a) * 40.0));
  direction[2] = -40;
}

// Keeps at most one puff per figure. It does nothing unless the temperature, new, step and free
// hooks are all set; the draw hook is optional.
void breath(DisplayObject* o, PlayerModel* m, bool drawn, OrderingTable* table) {
  const ModelHooks& h = mdl.hooks;
  if (!h.temperature || !h.puffnew || !h.puffstep || !h.pufffree) return;
  const ObjMotion& mo = OBJ_motion(o);
  const double vx = mo.vx, vy = mo.vy;
  const auto speed = static_cast<std::int32_t>(std::sqrt(vx * vx + vy * vy));
  const int temperature = h.temperature();
  // Above 38 no puff starts and the timer stands still, but a puff that already exists is still
  // carried to its end.
  if (!m->breath && temperature > 38) return;
  if (m->breathtimer) m->breathtimer--;
  std::int32_t point[3];
  std::int16_t direction[3];
  if (m->breath) {
    headpoint(o, point, direction);
    // The puff is stepped even with particles switched off; only its drawing depends on the
    // switch. When the step reports the end, the puff is freed, and the return below leaves a new
    // one to a later call.
    if (h.puffstep(m->breath, point, direction, m->head.anim.facing)) {
      if (mdl.particles && h.puffdraw) h.puffdraw(m->breath, table);
    } else {
      h.pufffree(m->breath);
      m->breath = nullptr;
    }
    return;
  }
  if (!MDL_breathstarts(drawn, m->breathtimer, speed, temperature)) return;
  headpoint(o, point, direction);
  m->breath = h.puffnew(point, direction, m->head.anim.facing, MDL_breathstrength(temperature));
  // The pause starts only when a puff was really made, so a failed attempt can be repeated at the
  // next call.
  if (m->breath) m->breathtimer = static_cast<std::uint16_t>(70 + SYS_randrange(20));
}

// Foot heights are taken above the field by adding the object's z. Without a readable pose nothing
// is reported and the foot marks stay as they were.
void footsteps(DisplayObject* o, PlayerModel* m, int device, bool reversed) {
  std::int32_t a[3], b[3];
  if (!MDL_partoffset(o, kFootA, a, nullptr) || !MDL_partoffset(o, kFootB, b, nullptr)) return;
  const int land = MDL_footstepcheck(&m->footmarks, a[2] + o->z, b[2] + o->z);
  if (!land) return;
  const std::int32_t facing = m->head.anim.facing;
  // Turns the facing into an angle relative to the view; the unreversed view adds half a turn. The
  // two feet then push from directions a quarter turn apart: for d = 2048 these are 2560 and -512,
  // the latter being the same as 3584.
  const std::int32_t d = reversed ? (-facing & 0xFFF) : ((-facing - 2048) & 0xFFF);
  if (land & 1) FFB_step(device, static_cast<float>(d + 512) * kTwoPiBy4096, 1.0f);
  if (land & 2) FFB_step(device, static_cast<float>(d - 2560) * kTwoPiBy4096, 1.0f);
}

// Draws one figure; false when it was culled.
bool drawmodel(DisplayObject* o, PlayerModel* m, const View* view) {
  // Cleared first so that every early return leaves the figure without a level from an earlier
  // draw.
  m->level = nullptr;
  const bool reversed = VIEW_isreversed(view) != 0;
  float pos[3];
  const std::int32_t angle = PROJ_objectfloatpos(o, pos, m->head.anim.facing, reversed);
  const float right = static_cast<float>(view->width) + 1.0f, bottom = static_cast<float>(view->height) + 1.0f;
  const std::int32_t depth0 = matrixstack.depth;
  if (!MAT_push()) return false;
  MAT_tofloat();
  // Returns from many places below; the destructor pops whatever was pushed by then, so a culled
  // figure leaves the matrix stack as it found it.
  struct Restore {
    std::int32_t depth;
    ~Restore() {
      while (matrixstack.depth > depth) MAT_pop();
    }
  } restore{depth0};
  // Depth of the point above the spot, then the level by distance.
  const float head[3] = {pos[0], pos[1], pos[2] + kHeadRaise};
  mathtable.vecmultrans(head, m->viewpos, 1);
  if (m->viewpos[2] <= kNearDepth) return false;
  const int kind = m->kind & 3;
  // The level is -1 when the distance passes none of the thresholds, which means the figure is too
  // near to be drawn.
  const int slot = MDL_selectlevel(kind, squareddistance(pos, view));
  if (slot < 0) return false;
  const LodLevel* level = MDL_lodlevel(kind, slot);
  if (!level) return false;
  m->chosen = static_cast<std::uint8_t>(slot);
  // The box test: all eight corners off the screen drop the figure.
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  bool inside = false;
  // The bits of c pick the sides of a box that reaches from the spot up to 192 units. A corner at
  // or behind the eye is put at the screen centre and so counts as inside, which keeps a figure
  // that straddles the eye from being dropped.
  for (int c = 0; c < 8; c++) {
    const float corner[3] = {pos[0] + kBoxCentre[0] + ((c & 1) ? kBoxHalf[0] : -kBoxHalf[0]),
                             pos[1] + kBoxCentre[1] + ((c & 2) ? kBoxHalf[1] : -kBoxHalf[1]),
                             pos[2] + kBoxCentre[2] + ((c & 4) ? kBoxHalf[2] : -kBoxHalf[2])};
    float v[3], sx, sy;
    mathtable.vecmultrans(corner, v, 1);
    toscreen(v, view, &sx, &sy);
    if (sx >= -1.0f && sx <= right && sy >= -1.0f && sy <= bottom) inside = true;
    lo[0] = std::min(lo[0], sx);
    lo[1] = std::min(lo[1], sy);
    hi[0] = std::max(hi[0], sx);
    hi[1] = std::max(hi[1], sy);
  }
  if (!inside) return false;
  REND_testbbox(lo[0], lo[1], hi[0], hi[1]);
  // The pose: reuse the cached one when nothing that shapes it changed.
  KeyPose from{}, to{};
  std::int32_t w = 0;
  if (!readposes(o, &from, &to, &w)) return false;
  // The rotations are filled at every draw, even when the vertices come from the cache, because
  // the attachments need them too. The mask brings the blended angle back to 0 to 4095.
  for (int i = 0; i < ANIM_PARTS; i++)
    for (int k = 0; k < 3; k++)
      m->head.rotations[i][k] = static_cast<std::uint16_t>(MDL_lerpangle(from.angles[i][k], to.angles[i][k], w) & 0xFFF);
  ATT_drawall(o, m->head.rotations);
  if (!m->shared) return false;
  const std::uint32_t n = level->vertexcount;
  if (m->shared->capacity < n) {
    // Figures made before the models were loaded grow their arrays here.
    m->shared->posed = std::make_unique<float[]>(3 * n);
    m->shared->lit = std::make_unique<float[]>(3 * n);
    m->shared->capacity = n;
    // The new arrays hold no pose yet, so neither the figure nor a copy sharing them may take them
    // as cached.
    m->shared->poser = nullptr;
  }
  if (mdl.view.size() < 3 * n) return false;
  const std::uint32_t next = ANIM_getnextsequence(o), current = ANIM_getsequence(o);
  // The cached vertices fit only if both sequences, the weight, the facing and the level are
  // unchanged and this figure was the last to write the shared arrays. A copy posed in between
  // makes the source pose again.
  const bool same = m->cached && m->cachenext == next && m->cachecurrent == current && m->cacheweight == w &&
                    m->cachefacing == m->head.anim.facing && m->cachelevel == slot && m->shared->poser == m;
  if (!(same && m->cacheword == 0 && mdl.preview)) {
    m->cachenext = next;
    m->cachecurrent = current;
    m->cacheweight = static_cast<std::uint16_t>(w);
    m->cachefacing = m->head.anim.facing;
    m->cachelevel = static_cast<std::uint8_t>(slot);
    // Given up before posing starts, so that a failure halfway does not leave partly written
    // arrays marked as valid.
    m->cached = 0;
    m->shared->poser = nullptr;
    if (!poselevel(o, m, *level, from, to, w, m->shared->posed.get(), m->shared->lit.get())) return false;
    m->cached = 1;
    m->shared->poser = m;
  }
  m->level = level;
  // The figure's frame on top of the camera.
  if (!MAT_push()) return false;
  // A vertex meets these in reverse order: it is scaled by the figure's size, turned to its
  // heading, tipped by a quarter turn from the model's upright y to the field's upright z, and
  // moved to its place.
  mathtable.vectrans(pos);
  mathtable.matrotx(1.5707963267948966f);
  mathtable.matroty(static_cast<float>(angle) * kTwoPiBy4096);
  const float s = static_cast<float>(m->size) / static_cast<float>(MDL_STANDARDSIZE);
  mathtable.matscale(s, s, s);
  float* viewpoints = mdl.view.data();
  mathtable.vecmultrans(m->shared->posed.get(), viewpoints, n);
  const float* lit = m->shared->lit.get();
  for (std::uint32_t i = 0; i < n; i++) {
    toscreen(viewpoints + 3 * i, view, &mdl.screen[2 * i], &mdl.screen[2 * i + 1]);
    // Light depends on the upward part of the normal in the figure's own frame, so neither heading
    // nor camera changes it.
    mdl.grey[i] = MDL_lightlevel(lit[3 * i + 1]);
  }
  drawtriangles(m, *level, viewpoints);
  // The view points are finished, so the figure's frame comes off and the shadow is drawn with the
  // camera's matrix on top.
  MAT_pop();
  if (mdl.shadows && !level->shadowlist.empty()) {
    const MeshShape shape{n, level->shadowlist};
    PROJ_drawmesh(o, view->table, shape, viewpoints, mdl.work.data());
  }
  return true;
}

void drawcallback(void* data) {
  auto* o = static_cast<DisplayObject*>(data);
  PlayerModel* m = modelof(o);
  const View* view = currentview;
  if (!m || !view) return;
  // The first figure drawn after the parity changes resets the shadow depth; the others of that
  // frame leave it alone.
  if (mdl.framecopy != frameparity) {
    mdl.framecopy = frameparity;
    shadowdepth = 0x1F400;
  }
  const bool reversed = VIEW_isreversed(view) != 0;
  // Comes before the drawing and its culling, so the steps of a figure off the screen are still
  // felt.
  if (mdl.hooks.forcedevice) {
    const int device = mdl.hooks.forcedevice(o);
    if (device >= 0 && INPUT_hasforce(device)) footsteps(o, m, device, reversed);
  }
  const bool drawn = drawmodel(o, m, view);
  m->notdrawn = drawn ? 0 : 1;
  if (!drawn) m->level = nullptr;
  // Comes after the drawing because a new puff starts only on a figure that was drawn.
  breath(o, m, drawn, view->table);
}

std::shared_ptr<ModelShared> newshared() {
  auto s = std::make_shared<ModelShared>();
  // With no models loaded both maxima are 0, so one vertex is allocated and drawmodel enlarges the
  // arrays later.
  const std::uint32_t n = std::max<std::uint32_t>(1, std::max(mdl.models[0].maxvertices, mdl.models[1].maxvertices));
  s->posed = std::make_unique<float[]>(3 * n);
  s->lit = std::make_unique<float[]>(3 * n);
  s->capacity = n;
  return s;
}

// Builds the instance by placement new in the memory that o->instance points to. With a source
// figure it copies that figure, otherwise it starts from defaults with the kind taken from the
// team number.
void modelinit(DisplayObject* o, void* argument) {
  auto* m = static_cast<PlayerModel*>(o->instance);
  if (!m) return;
  const auto* c = static_cast<const AnimModelCreate*>(argument);
  if (c) {
    o->x = c->x;
    o->y = c->y;
    o->z = c->z;
  }
  PlayerModel* source = c ? modelof(c->source) : nullptr;
  if (source) {
    // The copy keeps the source's dress and holds the same posed arrays through the shared
    // pointer. The puff and the attachments belong to the source and are taken out, or both
    // figures would free them. The source remembers the copy so that MDL_applyuniform can dress
    // both.
    new (m) PlayerModel(*source);
    m->linked = nullptr;
    m->breath = nullptr;
    m->head.attachments = nullptr;
    source->linked = o;
    ANIM_resetinstance(o);
    ATT_clear(o);
    return;
  }
  new (m) PlayerModel{};
  m->kind = c ? static_cast<std::uint8_t>(c->team & 3) : 0;
  m->size = MDL_STANDARDSIZE;
  for (std::int32_t& v : m->scale) v = 0x10000;
  m->shared = newshared();
  ANIM_resetinstance(o);
  ATT_clear(o);
}

// Attachments, animation and puff are released while the instance still exists; the destructor is
// then called by hand because placement new built the object. It drops this figure's hold on the
// shared arrays, which live on while a copy holds them.
void modelfree(DisplayObject* o) {
  auto* m = static_cast<PlayerModel*>(o->instance);
  if (!m) return;
  while (m->head.attachments) ATT_detach(o, m->head.attachments);
  ANIM_releaseinstance(o);
  if (m->breath && mdl.hooks.pufffree) mdl.hooks.pufffree(m->breath);
  m->breath = nullptr;
  // A figure built later could get the same address and would otherwise be taken for the one that
  // posed the arrays.
  if (m->shared && m->shared->poser == m) m->shared->poser = nullptr;
  // A source freed first leaves its copy drawing: the copy holds the
  // shared arrays too. Unlink whoever pointed at this object.
  m->~PlayerModel();
}

std::int32_t modelupdate(DisplayObject*) { return 0; }
// Only queues the drawing, so the object must stay alive until the table has been drawn.
void modelrender(DisplayObject* o, OrderingTable* table) { PRIM_addcallback(table, drawcallback, o, 7); }

// The placement matrix of MDL_setplayermatrix, pushed.
bool pushplacement(DisplayObject* o) {
  if (!MAT_pushidentity()) return false;
  const std::int32_t at[3] = {o->x, o->y, o->z};
  MAT_translate(at);
  MAT_rotatex(1024);
  const AnimState* a = ANIM_state(o);
  MAT_rotatey(static_cast<std::int16_t>((2048 - (a ? a->facing : 0)) & 0xFFF));
  // 0x3555 is 13653 / 65536, about 1 / 4.8 in 16.16, and brings model units to field units.
  MAT_scale(0x3555, 0x3555, 0x3555);
  return true;
}

// Must run after each change of the models, as drawmodel indexes these buffers by vertex number.
// Three floats a vertex are kept for view and work, two for screen and one byte for grey.
void sizebuffers() {
  const std::uint32_t n = std::max<std::uint32_t>(1, std::max(mdl.models[0].maxvertices, mdl.models[1].maxvertices));
  mdl.view.assign(3 * n, 0.0f);
  mdl.work.assign(3 * n, 0.0f);
  mdl.screen.assign(2 * n, 0.0f);
  mdl.grey.assign(n, 0);
}

}  // namespace

// Runs when the last figure holding these arrays is gone, so the number texture outlives the
// source while a copy still uses it.
ModelShared::~ModelShared() {
  if (numbertexture) TEX_free(numbertexture);
}

void MDL_sethooks(const ModelHooks& hooks) { mdl.hooks = hooks; }

// Also drops the hooks, so MDL_sethooks has to be called again before breath or footsteps work.
void MDL_resetmodule() {
  MDL_freelodmodels();
  std::memcpy(mdl.thresholds, kDefaultThresholds, sizeof mdl.thresholds);
  mdl.detail = 2;
  mdl.shadows = 1;
  mdl.preview = 1;
  mdl.particles = 1;
  mdl.framecopy = -1;
  mdl.hooks = ModelHooks{};
  shadowdepth = 0x1F400;
  modelskin = nullptr;
}

// The row number must agree with the class id tested in modelof, and the size with the type that
// modelinit builds.
void MDL_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[7];
  row.size = sizeof(PlayerModel);
  row.init = modelinit;
  row.free = modelfree;
  row.update = modelupdate;
  row.render = modelrender;
}

// ---- Model data ----

int MDL_setlodmodel(int pair, std::span<const std::uint8_t> bytes) {
  if (pair < 0 || pair > 1) return 0;
  std::string why;
  LodModel model;
  // Parses into a local model, so the stored one is replaced in one move. A refused model empties
  // its pair, and those kinds are then not drawn.
  if (!LOD_parse(bytes, &model, &why)) {
    errorf("MDL_loadlodmodel - model of kinds %d and %d refused: %s\n", 2 * pair, 2 * pair + 1, why.c_str());
    mdl.models[pair] = LodModel{};
    sizebuffers();
    return 0;
  }
  mdl.models[pair] = std::move(model);
  sizebuffers();
  return 1;
}

int MDL_loadlodmodel(std::uint16_t pack, std::uint32_t entry, int pair) {
  const std::uint32_t size = PACK_entrysize(pack, entry);
  const auto* bytes = static_cast<const std::uint8_t*>(PACK_lockentry(pack, entry));
  if (!bytes) {
    errorf("MDL_loadlodmodel - entry %u cannot be read\n", entry);
    return MDL_setlodmodel(pair, {});
  }
  // The entry stays locked until the parse has finished reading its bytes.
  const int ok = MDL_setlodmodel(pair, std::span<const std::uint8_t>(bytes, size));
  PACK_unlock(pack, entry);
  return ok;
}

int MDL_loadlodmodels(std::uint16_t pack) {
  // Both loads run before the results are combined, so a failure of the players' model does not
  // keep the officials' from loading.
  const int a = MDL_loadlodmodel(pack, 204, 0);
  const int b = MDL_loadlodmodel(pack, 206, 1);
  return a && b;
}

// Pointers handed out by MDL_lodlevel end here, as they point into the models.
void MDL_freelodmodels() {
  mdl.models[0] = LodModel{};
  mdl.models[1] = LodModel{};
  mdl.view.clear();
  mdl.work.clear();
  mdl.screen.clear();
  mdl.grey.clear();
}

// Slots count from far to near but the levels are stored finest first, hence the reversed index.
// With three levels, slot 5 gives level 0, slot 4 level 1 and slots 3 to 0 all give level 2. Null
// comes back for a bad kind or slot or when no model is loaded.
const LodLevel* MDL_lodlevel(int kind, int slot) {
  if (kind < 0 || kind >= MDL_KINDS || slot < 0 || slot >= LOD_LEVELS) return nullptr;
  const LodModel& model = mdl.models[pairof(kind)];
  if (model.levels.empty()) return nullptr;
  // The finest level nearest; the coarsest fills the remaining far slots.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(LOD_LEVELS - 1 - slot), model.levels.size() - 1);
  return &model.levels[i];
}

// ---- Levels of detail ----

int MDL_selectlevel(int kind, std::uint32_t distance2) {
  if (kind < 0 || kind >= MDL_KINDS) return -1;
  // The first threshold below the distance wins, so the test goes from coarse to fine. At 1000
  // units the square is 1000000: by default kind 0 passes 589824 at level 3, while kind 2 passes
  // it at level 4. The officials' first two thresholds are the largest 32-bit value, so no
  // distance selects those levels.
  for (int l = 0; l < LOD_LEVELS; l++)
    if (mdl.thresholds[kind][l] < distance2) return l;
  return -1;
}

std::uint32_t MDL_threshold(int kind, int slot) {
  return kind >= 0 && kind < MDL_KINDS && slot >= 0 && slot < LOD_LEVELS ? mdl.thresholds[kind][slot] : 0;
}

// A threshold of 0 is below every distance but 0, so the search stops there and finer levels are
// not reached. Setting 0 holds players at level 2 and officials at 4, setting 1 holds players at
// 3, setting 2 holds only players at 4, and 3 keeps the defaults. Numbers outside 0 to 3 count as
// 2. Starting from the defaults also undoes MDL_resetlodswitches.
void MDL_setplayerdetail(int level) {
  std::memcpy(mdl.thresholds, kDefaultThresholds, sizeof mdl.thresholds);
  if (level < 0 || level > 3) level = 2;
  mdl.detail = level;
  auto zero = [](int k0, int k1, int slot) {
    mdl.thresholds[k0][slot] = 0;
    mdl.thresholds[k1][slot] = 0;
  };
  if (level == 0) {
    zero(0, 1, 2);
    zero(2, 3, 4);
  } else if (level == 1) {
    zero(0, 1, 3);
    zero(2, 3, 4);
  } else if (level == 2) {
    zero(0, 1, 4);
  }
}

int MDL_playerdetail() { return mdl.detail; }

// With the last threshold at 0, figures inside the near limit are drawn at level 5 instead of
// being left out; MDL_fulldetail brings the limit back.
void MDL_resetlodswitches() {
  for (auto& row : mdl.thresholds) row[LOD_LEVELS - 1] = 0;
}

void MDL_fulldetail() {
  for (auto& row : mdl.thresholds) row[LOD_LEVELS - 1] = MDL_NEARLIMIT;
}

// ---- Switches ----

void MDL_setshadows(int on) { mdl.shadows = on ? 1 : 0; }
int MDL_shadows() { return mdl.shadows; }
void MDL_setpreview(int on) { mdl.preview = on ? 1 : 0; }
void MDL_setparticles(int on) { mdl.particles = on ? 1 : 0; }
// Stores a mark other than the last parity, so that the next figure drawn resets the shadow depth,
// provided frameparity is not 2 itself.
void MDL_resetframecopy() { mdl.framecopy = 2; }

// ---- Dress ----

std::int32_t MDL_modelsize(int height) {
  const std::int32_t h = std::clamp(height, 0, 255);
  // About 218.4 plus 4.8 for each unit of height, in 16.16 and rounded down: height 0 gives 218,
  // 10 gives 266 and 255 gives 1442. The clamp also keeps the product within 32 bits.
  return (h * 314572 + 14313026) >> 16;
}

void MDL_applyuniform(DisplayObject* o, const UniformDress& dress) {
  PlayerModel* m = modelof(o);
  if (!m) return;
  m->skin = static_cast<std::uint8_t>(dress.variant & 1);
  m->kind = static_cast<std::uint8_t>(dress.kind & 3);
  m->size = MDL_modelsize(dress.height);
  for (std::int32_t& v : m->scale) v = 0x10000;
  m->weight = static_cast<std::uint16_t>(dress.weight);
  m->jersey = static_cast<std::uint8_t>(dress.jersey);
  m->tint = std::min(static_cast<float>(std::clamp(dress.tint, 0, 255)) / 255.0f, 1.0f);
  std::memset(m->name, 0, sizeof m->name);
  // Copies one character less than the field holds; the cleared field then leaves a closing zero
  // after a name of full length.
  dress.surname.copy(m->name, sizeof m->name - 1);
  m->cached = 0;
  // Is handed only the instance, so the fields above must be set first, and it must come before
  // the copy takes over the slots.
  UNIF_dress(m);
  if (PlayerModel* copy = modelof(m->linked)) {
    copy->skin = m->skin;
    copy->kind = m->kind;
    copy->size = m->size;
    copy->weight = m->weight;
    copy->jersey = m->jersey;
    copy->tint = m->tint;
    std::memcpy(copy->name, m->name, sizeof copy->name);
    std::memcpy(copy->slots, m->slots, sizeof copy->slots);
    // Travels with the slots, since drawtriangles uses them only while this number matches the
    // current generation.
    copy->uniformgeneration = m->uniformgeneration;
    copy->cached = 0;
  }
}

void MDL_setwear(DisplayObject* o, float level) {
  if (PlayerModel* m = modelof(o)) m->tint = level;
}

float MDL_getwear(const DisplayObject* o) {
  const PlayerModel* m = modelof(o);
  return m ? m->tint : 0.0f;
}

const PlayerModel* MDL_instance(const DisplayObject* o) { return modelof(o); }

// An object of another class, or null, counts as not drawn.
int MDL_modelbyte(const DisplayObject* o) {
  const PlayerModel* m = modelof(o);
  return m ? m->notdrawn : 1;
}

// ---- Pieces of the drawing ----

std::int32_t MDL_lerpangle(std::int32_t a, std::int32_t b, std::int32_t t) {
  const std::int32_t diff = b - a;
  const std::int32_t size = diff < 0 ? -diff : diff;
  // Over half a turn apart, the blend goes the short way through zero. From 100 to 4000 at weight
  // 2048 the gap is 196, and (196 * 2048 + 4000 * 4096) >> 12 gives 4098, which is angle 2.
  // Results can pass 4095, so a caller that stores them must mask.
  if (size <= 2048) return (a * 4096 + t * diff) >> 12;
  if (b > a) return ((4096 - size) * (4096 - t) + b * 4096) >> 12;
  return ((4096 - size) * t + a * 4096) >> 12;
}

std::uint8_t MDL_lightlevel(float d) {
  // A level normal gives 204, one straight down 112, and one straight up 300, which is cut to 255.
  // Full brightness is already reached at d of about 0.53.
  const float level = d >= 0.0f ? 204.0f + 96.0f * d : 204.0f + 92.0f * d;
  return static_cast<std::uint8_t>(std::clamp(level, 0.0f, 255.0f));
}

bool MDL_frontfacing(const float x[3], const float y[3]) {
  // The sign of twice the screen area tells the side: (0,0), (0,10), (10,0) gives -100 and is
  // drawn. A triangle seen edge-on has area 0 and is not.
  return (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]) < 0.0f;
}

int MDL_footstepcheck(std::uint8_t* marks, std::int32_t foot3, std::int32_t foot6) {
  if (!marks) return 0;
  int land = 0;
  const std::int32_t feet[2] = {foot3, foot6};
  for (int f = 0; f < 2; f++) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << f);
    // Two heights keep a foot that hovers near the ground from stepping repeatedly: it must rise
    // above 6.0 before falling below 3.0 counts. Heights 7, 4, 2, 2.5 give one landing, at 2. Bit
    // 0 stands for foot3 and bit 1 for foot6, in the marks as in the result.
    if (feet[f] > 0x60000) *marks |= bit;
    if ((*marks & bit) && feet[f] < 0x30000) {
      land |= bit;
      *marks &= static_cast<std::uint8_t>(~bit);
    }
  }
  return land;
}

bool MDL_breathstarts(bool drawn, std::uint16_t timer, std::int32_t speed, int temperature) {
  return temperature <= 38 && drawn && timer == 0 && speed < 0x10000;
}

// Colder means stronger: 38, the warmest at which breath starts, gives 32, and 15 or less gives
// 216.
int MDL_breathstrength(int temperature) { return 8 * (42 - std::max(temperature, 15)); }

// ---- Matrix helpers ----

void MDL_setplayermatrix(DisplayObject* o, std::int32_t point[3]) {
  if (!o || !point || !pushplacement(o)) return;
  // Multiplied as unsigned because overflow wraps there, while in signed arithmetic it would be
  // undefined.
  const std::int32_t offset[3] = {static_cast<std::int32_t>(static_cast<std::uint32_t>(point[0]) * 4096u),
                                  static_cast<std::int32_t>(static_cast<std::uint32_t>(point[1]) * 4096u),
                                  static_cast<std::int32_t>(static_cast<std::uint32_t>(point[2]) * 4096u)};
  MAT_translate(offset);
  // The point is replaced by its placed position and the matrix popped, so the stack ends as it
  // began. If the placement cannot be pushed, the point keeps its input.
  MAT_gettranslation(point);
  MAT_pop();
}

// Leaves the placement matrix on the stack for the caller to use and pop, unlike
// MDL_setplayermatrix. If the poses cannot be read, it stays there without the root offset.
void MDL_interpkeyframes(DisplayObject* o) {
  if (!o || !pushplacement(o)) return;
  KeyPose from{}, to{};
  std::int32_t w = 0;
  if (readposes(o, &from, &to, &w)) {
    std::int32_t root[3];
    for (int k = 0; k < 3; k++) root[k] = (from.root[k] + (to.root[k] - from.root[k]) * w / 4096) * 65536;
    MAT_translate(root);
  }
}

// Walks the skeleton in doubles with its own frames, so it needs no matrix stack and works outside
// drawing. The result is relative to the object, in 16.16 field units; callers add the position.
// It returns 0 and leaves out untouched when the part or the pose is not available.
int MDL_partoffset(DisplayObject* o, int part, std::int32_t out[3], std::int32_t* direction) {
  constexpr int kBallHand = 15;
  if (part == -2) part = kBallHand;
  if (!o || !out || part < 0 || part >= ANIM_PARTS) return 0;
  KeyPose from{}, to{};
  std::int32_t w = 0;
  if (!readposes(o, &from, &to, &w)) return 0;
  const std::span<const std::uint8_t> parts = ANIM_bankdata(o);
  if (parts.empty()) return 0;
  // Each bone's frame: its origin and its rotation, the parent's first.
  struct Frame {
    double r[3][3];
    double t[3];
  };
  Frame stack[ANIM_PARTS + 1];
  Frame& base = stack[0];
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) base.r[i][j] = i == j ? 1.0 : 0.0;
    base.t[i] = static_cast<double>(from.root[i] + (to.root[i] - from.root[i]) * w / 4096);
  }
  const double unit = 2.0 * 3.14159265358979323846 / 4096.0;
  auto turn = [&](double m[3][3], int axis, std::int32_t angle) {
    const double c = std::cos(angle * unit), s = std::sin(angle * unit);
    double q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The two axes after the turning one, in cyclic order, span the plane of rotation: axis 2
    // turns axis 0 towards axis 1.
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
  for (int i = 0; i <= part; i++) {
    const PartRecord p = ANIMB_part(parts, i);
    // Held in range so that stack[d + 1] stays inside the array. Slot d holds the parent's frame
    // and slot d + 1 receives this bone's, so later children find it there.
    const int d = p.depth < 0 ? 0 : (p.depth >= ANIM_PARTS ? ANIM_PARTS - 1 : p.depth);
    const Frame& parent = stack[d];
    Frame f = parent;
    for (int k = 0; k < 3; k++)
      f.t[k] = parent.t[k] + (parent.r[k][0] * p.pivot[0] + parent.r[k][1] * p.pivot[1] + parent.r[k][2] * p.pivot[2]) / 65536.0;
    turn(f.r, 2, MDL_lerpangle(from.angles[i][2], to.angles[i][2], w));
    turn(f.r, 1, MDL_lerpangle(from.angles[i][1], to.angles[i][1], w));
    turn(f.r, 0, MDL_lerpangle(from.angles[i][0], to.angles[i][0], w));
    stack[d + 1] = f;
    at = f;
  }
  const std::int32_t facing = ANIM_getfacing(o) & 4095;
  const double c = std::cos(facing * unit), s = std::sin(facing * unit);
  const double right = at.t[0] / 4.8, up = at.t[1] / 4.8, forward = at.t[2] / 4.8;
  // Turns the offset by the facing: at 0 the result is right, forward, up, and at 1024 it is
  // forward, minus right, up.
  out[0] = static_cast<std::int32_t>(std::lround((right * c + forward * s) * 65536.0));
  out[1] = static_cast<std::int32_t>(std::lround((forward * c - right * s) * 65536.0));
  out[2] = static_cast<std::int32_t>(std::lround(up * 65536.0));
  if (direction) *direction = facing;
  return 1;
}
