/*
 * Draws a line between two display objects as 15 short segments whose inner points jitter from
 * frame to frame. CHAIN_installclass puts the routines in the class table; CHAIN_create then
 * stores both ends and allocates the point block that CHAIN_free gives back. CHAIN_render only
 * queues CHAIN_draw, which computes the straight line anew, moves the displayed points close to
 * it, projects them and inserts the line packets. The displayed points persist between drawings,
 * and each new wobble depends on them.
 */
#include "render/3d/chain.h"

#include <cmath>
#include <cstring>

#include "core/gmem.h"
#include "core/random.h"
#include "render/3d/anim.h"
#include "render/3d/proj.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

constexpr int kSegments = CHAIN_POINTS - 1;

ChainInstance* chainof(DisplayObject* o) { return o ? static_cast<ChainInstance*>(o->instance) : nullptr; }

// A 16.16 world value in whole render units, truncated toward zero.
std::int32_t render(std::int32_t v) { return static_cast<std::int32_t>(std::trunc(static_cast<double>(v) * 4.8 / 65536.0)); }

std::int16_t clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

std::int32_t sideways(const DisplayObject* a) {
  if (a->classid != 7 || !a->instance) return 0;
  const std::uint16_t facing = static_cast<const AnimState*>(a->instance)->facing;
  return ((facing >> 8) & 15) == 4 ? -1 : 0;
}

}  // namespace

void CHAIN_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[10];
  row.size = sizeof(ChainInstance);
  row.init = CHAIN_create;
  row.free = CHAIN_free;
  row.update = CHAIN_update;
  row.render = CHAIN_render;
}

void CHAIN_create(DisplayObject* object, void* parameters) {
  ChainInstance* c = chainof(object);
  const auto* p = static_cast<const ChainCreate*>(parameters);
  if (!c) return;
  object->flags = OBJF_VISIBLE;
  object->value = 0;
  object->x = object->y = object->z = 0;
  // Cleared before the early returns below, so that a chain that lacks its ends or its memory has
  // null points, which CHAIN_draw and CHAIN_free both test.
  std::memset(c, 0, sizeof *c);
  if (!p || !p->a || !p->b) return;
  c->a = p->a;
  c->b = p->b;
  void* block = GMEM_alloc(0, sizeof(std::int16_t) * 4 * 2 * CHAIN_POINTS);
  if (block == GMEM_FAILED) return;
  c->points = static_cast<std::int16_t(*)[4]>(block);
  std::memset(block, 0, sizeof(std::int16_t) * 4 * 2 * CHAIN_POINTS);
  const std::int32_t ax = -render(c->a->x), ay = -render(c->a->y);
  const std::int32_t dx = render(c->b->x - c->a->x), dy = render(c->b->y - c->a->y);
  for (int k = 0; k < CHAIN_POINTS; k++) {
    c->points[k][0] = clamp16(ax + k * dx / kSegments);
    c->points[k][1] = clamp16(ay + k * dy / kSegments);
  }
}

void CHAIN_free(DisplayObject* object) {
  ChainInstance* c = chainof(object);
  if (!c) return;
  if (c->points) GMEM_free(0, c->points);
  c->points = nullptr;
}

std::int32_t CHAIN_update(DisplayObject*) { return 0; }

// The object is passed on by pointer, so it must still exist when the callback runs.
void CHAIN_render(DisplayObject* object, OrderingTable* table) { PRIM_addcallback(table, CHAIN_draw, object, 7); }

void CHAIN_draw(void* data) {
  ChainInstance* c = chainof(static_cast<DisplayObject*>(data));
  if (!c || !c->points || !c->a || !c->b || !currentview) return;
  const std::int32_t o = sideways(c->a);
  std::int32_t xa, ya, xb, yb;
  // The reversed view uses the exact negation of the other branch, including the sideways offset.
  if (VIEW_isreversed(currentview)) {
    xa = -render(c->a->x) + o;
    ya = -render(c->a->y);
    xb = -render(c->b->x) + o;
    yb = -render(c->b->y);
  } else {
    xa = render(c->a->x) - o;
    ya = render(c->a->y);
    xb = render(c->b->x) - o;
    yb = render(c->b->y);
  }
  std::int16_t(*shown)[4] = c->points;
  std::int16_t(*target)[4] = c->points + CHAIN_POINTS;
  for (int k = 0; k < CHAIN_POINTS; k++) {
    // Multiplying before dividing keeps the rounding from adding up, and k = 15 lands exactly on
    // the far end. From 0 to 100, point 7 is 700 / 15 = 46.
    target[k][0] = clamp16(xa + k * (xb - xa) / kSegments);
    target[k][1] = clamp16(ya + k * (yb - ya) / kSegments);
    target[k][2] = 0;
  }
  // The first point is pinned to end A without any wobble.
  shown[0][0] = target[0][0];
  shown[0][1] = target[0][1];
  for (int k = 1; k < CHAIN_POINTS; k++) {
    for (int i = 0; i < 2; i++) {
      // The mean offset from the line, taken from this point's last position and the previous
      // point's new one. If this point was at 103 for a target of 100 and the previous one is at
      // 51 for 50, m is -2, so r = 2 gives 102, on the same side.
      const std::int32_t m = ((target[k][i] - shown[k][i]) + (target[k - 1][i] - shown[k - 1][i])) / 2;
      // Drawn even when m is 0 and r goes unused, so each drawing takes 30 random numbers.
      const auto r = static_cast<std::int32_t>(SYS_randrange(4));
      shown[k][i] = clamp16(m < 0 ? target[k][i] + r : (m > 0 ? target[k][i] - r : target[k][i]));
    }
    shown[k][2] = 0;
  }
  ProjVertex records[CHAIN_POINTS];
  PROJ_shortpoints(shown, records, CHAIN_POINTS);
  OrderingTable* table = currentview->table;
  for (int k = 0; k < kSegments; k++) {
    std::int32_t ends[4];
    if (PROJ_clipsegment(&records[k], ends) != 2) continue;
    auto* pk = PRIM_as<PktLine>(PRIM_alloc(table, 0));
    // When no packet can be had, the segments already inserted stay and the rest are dropped.
    if (!pk) return;
    // An end moved onto the near plane keeps the near plane's depth.
    pk->p[0] = PrimPoint{ends[0] * 65536, ends[1] * 65536, records[k].depth < fixednear ? fixednear : records[k].depth};
    pk->p[1] = PrimPoint{ends[2] * 65536, ends[3] * 65536,
                         records[k + 1].depth < fixednear ? fixednear : records[k + 1].depth};
    pk->c[0] = pk->c[1] = PrimColour{150, 150, 150, 200};
    PRIM_insert(table, &pk->h, 1);
  }
}
