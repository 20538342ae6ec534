/*
 * Keeps the objects that can touch in a list ordered by y and turns overlaps into calls of a
 * contact routine. COLL_init has to supply the shape pool before COLL_addobject can link anything.
 * New objects go in at the head whatever their y, so COLL_sortlist or COLL_reposition must run
 * before the order holds. COLL_update then puts an object in place, walks outward both ways and
 * passes pairs to COLL_testpair. Positions are 16.16, box measures whole units.
 */
#include "sim/collision.h"

#include <new>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/objects.h"
#include "sim/contact.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

namespace {

MemPool* collisionpool = nullptr;
constexpr std::int64_t kReach = 40 * 65536;  // neighbours tested along the field

// Swaps an object with its higher neighbour.
void swapup(DisplayObject* o) {
  DisplayObject* n = o->collnext;
  DisplayObject* p = o->collprev;
  DisplayObject* after = n->collnext;
  if (p) p->collnext = n;
  else collisionlist = n;
  n->collprev = p;
  n->collnext = o;
  o->collprev = n;
  o->collnext = after;
  if (after) after->collprev = o;
}

}  // namespace

int COLL_init(int count) {
  COLL_shutdown();
  collisionpool = GMEM_createpool(0, count, sizeof(CollisionShape));
  if (!collisionpool) {
    errorf("COLL_init - no memory for %d shapes\n", count);
    return 0;
  }
  return 1;
}

void COLL_shutdown() {
  GMEM_destroypool(collisionpool);
  collisionpool = nullptr;
  collisionlist = nullptr;
}

CollisionShape* COLL_addobject(DisplayObject* o, std::uint16_t kind) {
  if (!o) return nullptr;
  if (!collisionpool) {
    errorf("COLL_addobject - no collision shapes\n");
    return nullptr;
  }
  // Linking the head object a second time would make its collnext point to itself, and a walk
  // along the list would not end.
  if (o->flags & DF_INLIST) {
    errorf("COLL_addobject - object already in the list\n");
    return nullptr;
  }
  void* item = GMEM_poolalloc(collisionpool);
  if (!item) {
    errorf("COLL_addobject - no collision shape left\n");
    return nullptr;
  }
  auto* shape = new (item) CollisionShape{};
  // An unknown kind becomes a player, so that the kind can index the 4 by 4 handler table.
  shape->kind = kind < SHAPE_KINDS ? kind : SHAPE_PLAYER;
  o->collshape = shape;
  o->collprev = nullptr;
  o->collnext = collisionlist;
  if (collisionlist) collisionlist->collprev = o;
  collisionlist = o;
  o->flags |= DF_INLIST;
  return shape;
}

CollisionShape* COLL_shape(const DisplayObject* o) {
  return o && (o->flags & DF_INLIST) ? static_cast<CollisionShape*>(o->collshape) : nullptr;
}

void COLL_setbox(DisplayObject* o, const CollisionBox& box) {
  CollisionShape* s = COLL_shape(o);
  if (!s || !(o->flags & DF_SHOWN)) return;
  s->box1 = box;
  s->flags |= SHAPE_BOX1;
}

void COLL_setbox2(DisplayObject* o, const CollisionBox& box) {
  CollisionShape* s = COLL_shape(o);
  if (!s || !(o->flags & DF_SHOWN)) return;
  s->box2 = box;
  s->flags |= SHAPE_BOX2;
}

// A bubble sort whose passes repeat until one makes no swap: y values 5, 3, 4 become 3, 4, 5 in
// the first pass and the second ends it. The comparison must stay strict, as two equal objects
// would otherwise swap for ever.
void COLL_sortlist() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    DisplayObject* o = collisionlist;
    while (o && o->collnext) {
      // The moved object goes on against its new higher neighbour.
      if (o->collnext->y < o->y) {
        swapup(o);
        swapped = true;
      } else {
        o = o->collnext;
      }
    }
  }
}

// Assumes the rest of the list is sorted, so at most one of the two loops moves the object.
void COLL_reposition(DisplayObject* o) {
  if (!o || !(o->flags & DF_INLIST)) return;
  while (o->collprev && o->collprev->y > o->y) swapup(o->collprev);
  while (o->collnext && o->collnext->y < o->y) swapup(o);
}

int COLL_testboxes(const DisplayObject* first, const CollisionBox& a, const DisplayObject* second, const CollisionBox& b) {
  std::int64_t dx = (static_cast<std::int64_t>(first->x) + a.xoff * 65536LL) - (static_cast<std::int64_t>(second->x) + b.xoff * 65536LL);
  std::int64_t dy = (static_cast<std::int64_t>(first->y) + a.yoff * 65536LL) - (static_cast<std::int64_t>(second->y) + b.yoff * 65536LL);
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  // The larger part plus half the smaller replaces a square root and comes out slightly high: 3
  // and 4 units apart give 5.5 rather than 5.
  const std::int64_t d = dx > dy ? dx + dy / 2 : dy + dx / 2;
  if ((d >> 16) > static_cast<std::int64_t>(a.radius) + b.radius) return 0;
  const std::int32_t za = first->z >> 16;
  const std::int32_t zb = second->z >> 16;
  const std::int32_t abot = za + a.bottom, atop = za + a.top;
  const std::int32_t bbot = zb + b.bottom, btop = zb + b.top;
  const auto inside = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
  // The third test catches a lying wholly inside b: with a from 0 to 6 and b from -1 to 10 the
  // first two fail.
  return inside(btop, abot, atop) || inside(bbot, abot, atop) || inside(atop, bbot, btop) ? 1 : 0;
}

int COLL_testpair(DisplayObject* first, DisplayObject* second) {
  const CollisionShape* f = COLL_shape(first);
  const CollisionShape* s = COLL_shape(second);
  if (!f || !s) return 0;
  int a = 0;
  const auto against = [&](const CollisionBox& box) {
    if (s->flags & SHAPE_BOX1) a |= COLL_testboxes(first, box, second, s->box1);
    if (s->flags & SHAPE_BOX2) a |= COLL_testboxes(first, box, second, s->box2);
  };
  if (f->flags & SHAPE_BOX1) against(f->box1);
  // The second box is tried only if the first missed, and the routine runs once however many boxes
  // overlap.
  if ((f->flags & SHAPE_BOX2) && a == 0) against(f->box2);
  if (a != 1 || f->kind >= SHAPE_KINDS || s->kind >= SHAPE_KINDS) return 0;
  ContactRoutine r = collisionhandlers[f->kind][s->kind];
  return r ? r(first, second) : 0;
}

void COLL_update(DisplayObject* o) {
  if (!o || !(o->flags & DF_INLIST)) return;
  COLL_reposition(o);
  int result = 0;
  if (o->flags & DF_COLLIDES) {
    for (DisplayObject* n = o->collprev; n; n = n->collprev) {
      // The order by y lets the walk stop at the first object out of reach.
      if (static_cast<std::int64_t>(n->y) < o->y - kReach) break;
      if (n->flags & DF_COLLIDES) result |= COLL_testpair(n, o);
    }
    for (DisplayObject* n = o->collnext; n; n = n->collnext) {
      if (static_cast<std::int64_t>(n->y) > o->y + kReach) break;
      if (n->flags & DF_COLLIDES) result |= COLL_testpair(n, o);
    }
  }
  const CollisionShape* s = COLL_shape(o);
  // A handled contact undoes the step of a player or official; a result of 0 leaves him where he
  // moved.
  if (result == 1 && s && (s->kind == SHAPE_PLAYER || s->kind == SHAPE_OFFICIAL)) {
    if (auto* p = static_cast<FieldPlayer*>(o->owner)) {
      o->x = p->prevx;
      o->y = p->prevy;
    }
  }
}
