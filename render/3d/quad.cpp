/*
 * Draws flat-coloured quads as display objects: creation copies the record into the instance,
 * rendering only queues a callback, and the callback later builds the packet. World corners are
 * scaled once at creation and projected on each draw, while screen corners skip both steps. Hidden
 * state, flags and colour are read when the callback runs.
 */
#include "render/3d/quad.h"

#include <cstring>

#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

// 4.8 in 16.16, rounded down: a world coordinate of 10.0 is stored as about 47.9999.
constexpr std::int32_t kFourPointEight = 0x4CCCC;
constexpr std::int32_t kMinDepth = 0x800000;  // 128.0

QuadInstance* quadof(DisplayObject* o) { return o ? static_cast<QuadInstance*>(o->instance) : nullptr; }

}  // namespace

void QUAD_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[9];
  row.size = sizeof(QuadInstance);
  row.init = QUAD_create;
  row.free = QUAD_nop;
  row.update = QUAD_update;
  row.render = QUAD_render;
}

void QUAD_create(DisplayObject* object, void* parameters) {
  QuadInstance* q = quadof(object);
  const auto* c = static_cast<const QuadCreate*>(parameters);
  if (!q || !c) return;
  object->flags = OBJF_VISIBLE;
  object->value = 0;
  object->x = object->y = object->z = 0;
  std::memset(q, 0, sizeof *q);
  // Only the first corner's word decides visibility; the quad is still queued when hidden, and
  // QUAD_draw drops it.
  q->hidden = c->corners[0].word;
  for (int i = 0; i < 4; i++) {
    const std::int32_t p[3] = {c->corners[i].x, c->corners[i].y, c->corners[i].z};
    for (int k = 0; k < 3; k++) q->corners[i][k] = (c->flags & QUADF_SCREEN) ? p[k] : MAT_mul(p[k], kFourPointEight);
  }
  q->red = c->red;
  q->green = c->green;
  q->blue = c->blue;
  q->flags = c->flags;
  q->depth = c->depth;
}

void QUAD_nop(DisplayObject*) {}
std::int32_t QUAD_update(DisplayObject*) { return 0; }

void QUAD_render(DisplayObject* object, OrderingTable* table) {
  const QuadInstance* q = quadof(object);
  if (!q) return;
  PRIM_addcallback(table, QUAD_draw, object, (q->flags & QUADF_TRANSLUCENT) ? 5 : 7);
}

void QUAD_draw(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  const QuadInstance* q = quadof(object);
  if (!q || q->hidden != 0) return;
  ProjPoint4 p[4];
  if (q->flags & QUADF_SCREEN) {
    for (int i = 0; i < 4; i++) p[i] = ProjPoint4{q->corners[i][0], q->corners[i][1], q->corners[i][2], 0};
  } else {
    ProjPoint4 in[4];
    for (int i = 0; i < 4; i++) in[i] = ProjPoint4{q->corners[i][0], q->corners[i][1], q->corners[i][2], 0};
    PROJ_points(in, p);
    // There is no clipping here: a single corner at a depth of 128.0 or less drops the whole quad.
    for (const ProjPoint4& c : p)
      if (c.z <= kMinDepth) return;
  }
  if (!currentview) return;
  OrderingTable* table = currentview->table;
  auto* pk = PRIM_as<PktFlatQuad>(PRIM_alloc(table, 9));
  if (!pk) return;
  // The last two corners swap, so corners given around the outline reach the packet in zigzag
  // order, as in a triangle strip.
  static constexpr int kOrder[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; i++) pk->p[i] = PrimPoint{p[kOrder[i]].x, p[kOrder[i]].y, p[kOrder[i]].z};
  // Halving is integer division, so 255 becomes 127; alpha is not darkened.
  const bool dark = (q->flags & QUADF_DARK) != 0;
  pk->c = PrimColour{static_cast<std::uint8_t>(dark ? q->red / 2 : q->red),
                     static_cast<std::uint8_t>(dark ? q->green / 2 : q->green),
                     static_cast<std::uint8_t>(dark ? q->blue / 2 : q->blue),
                     static_cast<std::uint8_t>((q->flags & QUADF_TRANSLUCENT) ? 128 : 255)};
  // The bucket comes from the creation record, not from the projected corner depths.
  PRIM_insert(table, &pk->h, q->depth);
}
