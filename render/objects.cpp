/*
 * Keeps the display objects as a stack of layers, each layer holding a linked list of objects from
 * oldest to newest. OBJ_init makes the pools from a table of class rows and must succeed before
 * anything can be created; OBJ_shutdown empties the layers and drops the pools. An object is a
 * common record plus an optional instance from its class's pool, and the class row supplies the
 * init, free, update and render routines called on it. Drawing and callbacks walk a layer from
 * newest to oldest, and a group object carries a nested layer as its instance, so both walks
 * recurse through it.
 */
#include "render/objects.h"

#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/collhead.h"
#include "render/images/picobject.h"

namespace {

// Leaves size and routines empty for the class's owner to fill in. The size must be set before
// OBJ_init, which reads it to make the pool; routines are looked up at each call, so they can come
// later.
constexpr ObjectClass row(std::uint32_t max) { return ObjectClass{max, 0, nullptr, nullptr, nullptr, nullptr}; }
// Class 15 is the roster editor's: 20-byte instances in a pool of 4 in both
// tables. Nothing creates one; its routines, which do nothing, are put in
// by the front end at its start (REDIT_installclass).
constexpr ObjectClass editorrow() { return ObjectClass{4, 20, nullptr, nullptr, nullptr, nullptr}; }
constexpr ObjectClass picturerow(std::uint32_t max) {
  return ObjectClass{max, sizeof(PictureObject), PIC_init, PIC_free, PIC_update, PIC_render};
}
constexpr ObjectClass grouprow(std::uint32_t max) {
  return ObjectClass{max, sizeof(DisplayLayer), OBJ_groupinit, OBJ_groupfree, OBJ_groupupdate, OBJ_grouprender};
}

// Points at the caller's table rather than a copy, so the table must outlive the display objects.
// Null also means "not started".
const DisplayConfig* classrows = nullptr;
MemPool* layerpool = nullptr;
MemPool* objectpool = nullptr;
// Null for a class without a pool; its objects then have a null instance.
MemPool* classpools[OBJ_CLASSCOUNT] = {};

bool validclass(std::uint16_t classid, const char* who) {
  if (!classrows) {
    errorf("%s - display objects not started\n", who);
    return false;
  }
  if (classid >= OBJ_CLASSCOUNT || classid == OBJ_NOCLASS) {
    errorf("%s - bad class %u\n", who, classid);
    return false;
  }
  return true;
}

// Overwrites both links, so the object must not be in a list already. `prev` leads to older
// objects, `next` to newer ones.
void appendobject(DisplayLayer* layer, DisplayObject* o) {
  o->next = nullptr;
  o->prev = layer->newest;
  if (layer->newest) layer->newest->next = o;
  else layer->oldest = o;
  layer->newest = o;
}

void pushlayer(DisplayLayer* layer) {
  layer->above = nullptr;
  layer->below = layerstack;
  if (layerstack) layerstack->above = layer;
  layerstack = layer;
}

void unlinklayer(DisplayLayer* layer) {
  if (layer->above) layer->above->below = layer->below;
  else if (layerstack == layer) layerstack = layer->below;
  if (layer->below) layer->below->above = layer->above;
  layer->above = layer->below = nullptr;
}

// Takes an object and its instance; null when a pool is empty.
DisplayObject* newobject(std::uint16_t classid, const char* who) {
  if (!validclass(classid, who)) return nullptr;
  auto* o = static_cast<DisplayObject*>(GMEM_poolalloc(objectpool));
  if (!o) {
    errorf("%s - no free display object\n", who);
    return nullptr;
  }
  std::memset(o, 0, sizeof *o);
  o->flags = OBJF_VISIBLE;
  o->classid = classid;
  // Without a pool the object is still made, with a null instance. When a pool exists but is
  // empty, the record goes back so that a failed call uses up nothing.
  if (MemPool* pool = classpools[classid]) {
    o->instance = GMEM_poolalloc(pool);
    if (!o->instance) {
      errorf("%s - no free instance of class %u\n", who, classid);
      GMEM_poolfree(objectpool, o);
      return nullptr;
    }
    std::memset(o->instance, 0, classrows->rows[classid].size);
  }
  return o;
}

void initobject(DisplayObject* o, void* argument) {
  const ObjectClass& c = classrows->rows[o->classid];
  if (c.init) c.init(o, argument);
  // Done after the class's init routine, so collision links set there do not survive.
  o->collprev = o->collnext = nullptr;
}

// Frees the instance and the object record (the object is in no list).
void releaseobject(DisplayObject* o) {
  const ObjectClass& c = classrows->rows[o->classid];
  // The free routine runs while the instance is still held, because it may need it: OBJ_groupfree
  // reads its nested layer from there.
  if (c.free) c.free(o);
  if (o->instance && classpools[o->classid]) GMEM_poolfree(classpools[o->classid], o->instance);
  o->instance = nullptr;
  GMEM_poolfree(objectpool, o);
}

// Ends because OBJ_destroy moves `newest` to the next older object. OBJ_destroy does nothing while
// classrows is null, so callers check that first or the loop would not end.
void destroyall(DisplayLayer* layer) {
  while (layer->newest) OBJ_destroy(layer, layer->newest);
}

}  // namespace

// A row's position is its class id: picturerow is class 0 and grouprow class 3 in both tables.
// Inserting a row would renumber those after it.
DisplayConfig frontendconfig = {
    440, 36,
    {picturerow(440), row(32), row(2), grouprow(2), row(1), row(1), row(1), row(1), row(1), row(2), row(1), row(1),
     row(1), row(1), row(4), editorrow(), row(4), row(8), row(2)}};
DisplayConfig ingameconfig = {
    467, 40,
    {picturerow(420), row(40), row(3), grouprow(4), row(8), row(35), row(85), row(64), row(50), row(100), row(1), row(42),
     row(18), row(4), row(4), editorrow(), row(4), row(8), row(1)}};

DisplayLayer* layerstack = nullptr;
DisplayLayer* framelayer = nullptr;

int OBJ_init(const DisplayConfig* config) {
  // Starting again first tears down the old state, so objects and layers from before are invalid
  // even if this call fails. A null config therefore just shuts down.
  OBJ_shutdown();
  if (!config) return 0;
  layerpool = GMEM_createpool(0, config->maxlayers, sizeof(DisplayLayer));
  objectpool = GMEM_createpool(0, config->maxobjects, sizeof(DisplayObject));
  bool ok = layerpool && objectpool;
  classrows = config;
  for (int i = 0; i < OBJ_CLASSCOUNT && ok; i++) {
    const ObjectClass& c = config->rows[i];
    // Only the low 16 bits count: 0x10004 would give a pool of 4.
    const std::uint32_t max = c.max & 0xFFFF;
    // A class whose owner has not given an instance size has no pool.
    if (max == 0 || c.size == 0) continue;
    classpools[i] = GMEM_createpool(0, static_cast<int>(max), c.size);
    ok = classpools[i] != nullptr;
  }
  if (!ok) {
    errorf("OBJ_init - no memory for the display pools\n");
    OBJ_shutdown();
    return 0;
  }
  // Made first, so it lies at the bottom of the layer stack.
  framelayer = OBJ_createlayer(0, 0, nullptr);
  COLL_clearhead();
  return framelayer ? 1 : 0;
}

void OBJ_shutdown() {
  // Objects must go before the pools and classrows, since their free routines and instances depend
  // on both. Objects in no layer are not reached here, so their free routines do not run.
  if (classrows) {
    while (layerstack) {
      DisplayLayer* l = layerstack;
      destroyall(l);
      unlinklayer(l);
      GMEM_poolfree(layerpool, l);
    }
  }
  GMEM_destroypool(layerpool);
  GMEM_destroypool(objectpool);
  layerpool = objectpool = nullptr;
  for (MemPool*& p : classpools) {
    GMEM_destroypool(p);
    p = nullptr;
  }
  classrows = nullptr;
  layerstack = framelayer = nullptr;
  COLL_clearhead();
}

DisplayLayer* OBJ_createlayer(std::uint16_t n, std::uint16_t classid, void* argument) {
  if (!classrows) {
    errorf("OBJ_createlayer - display objects not started\n");
    return nullptr;
  }
  auto* l = static_cast<DisplayLayer*>(GMEM_poolalloc(layerpool));
  if (!l) {
    errorf("OBJ_createlayer - no free layer\n");
    return nullptr;
  }
  std::memset(l, 0, sizeof *l);
  pushlayer(l);
  // Stops at the first failure but keeps the layer: asking for 5 objects with 3 free records
  // returns a layer of 3.
  for (std::uint16_t i = 0; i < n; i++)
    if (!OBJ_create(l, classid, argument)) break;
  return l;
}

void OBJ_destroylayer(DisplayLayer* layer) {
  if (!layer || !classrows) return;
  destroyall(layer);
  unlinklayer(layer);
  if (framelayer == layer) framelayer = nullptr;
  GMEM_poolfree(layerpool, layer);
}

// The object is already linked as the layer's newest when its init routine runs, unlike in
// OBJ_createfree.
DisplayObject* OBJ_create(DisplayLayer* layer, std::uint16_t classid, void* argument) {
  if (!layer) {
    errorf("OBJ_create - no layer\n");
    return nullptr;
  }
  DisplayObject* o = newobject(classid, "OBJ_create");
  if (!o) return nullptr;
  appendobject(layer, o);
  initobject(o, argument);
  return o;
}

DisplayObject* OBJ_createfree(std::uint16_t classid, void* argument) {
  DisplayObject* o = newobject(classid, "OBJ_createfree");
  if (o) initobject(o, argument);
  return o;
}

DisplayLayer* OBJ_link(DisplayLayer* layer, DisplayObject* object) {
  if (!layer || !object) return layer;
  appendobject(layer, object);
  object->collprev = object->collnext = nullptr;
  return layer;
}

// Must be given the layer that holds the object: the neighbours are joined whatever the layer, but
// its ends move only if they point at this object. An object with null links that is not in the
// layer changes nothing.
void OBJ_unlink(DisplayLayer* layer, DisplayObject* object) {
  if (!layer || !object) return;
  if (object->next) object->next->prev = object->prev;
  else if (layer->newest == object) layer->newest = object->prev;
  if (object->prev) object->prev->next = object->next;
  else if (layer->oldest == object) layer->oldest = object->next;
  object->next = object->prev = nullptr;
}

// The free routine runs with the object still linked. A null layer skips the unlinking, so it
// suits only an object that is in no list.
void OBJ_destroy(DisplayLayer* layer, DisplayObject* object) {
  if (!object || !classrows) return;
  const ObjectClass& c = classrows->rows[object->classid];
  if (c.free) c.free(object);
  if (object->instance && classpools[object->classid]) GMEM_poolfree(classpools[object->classid], object->instance);
  object->instance = nullptr;
  OBJ_unlink(layer, object);
  GMEM_poolfree(objectpool, object);
}

// Compares pointers and reads through them only once found, so stale ones can be passed. The class
// check catches a record reused for another class, but reuse by the same class in the same layer
// still counts as alive. A group's nested layer is not on the stack, so its objects give false.
bool OBJ_alive(const DisplayLayer* layer, const DisplayObject* object, std::uint16_t classid) {
  if (!layer || !object) return false;
  bool listed = false;
  for (const DisplayLayer* l = layerstack; l && !listed; l = l->below) listed = l == layer;
  if (!listed) return false;
  for (const DisplayObject* o = layer->newest; o; o = o->prev)
    if (o == object) return o->classid == classid;
  return false;
}

void OBJ_destroyfree(DisplayObject* object) {
  if (object && classrows) releaseobject(object);
}

void OBJ_drawlayer(DisplayLayer* layer, OrderingTable* table) {
  if (!layer) return;
  if (layer->predraw) layer->predraw(layer);
  for (DisplayObject* o = layer->newest; o;) {
    // The routine may destroy its own object but not this next older one, which is already held.
    DisplayObject* older = o->prev;  // read first: a render routine may destroy its object
    OBJ_draw(o, table);
    o = older;
  }
  if (layer->postdraw) layer->postdraw(layer);
}

void OBJ_draw(DisplayObject* object, OrderingTable* table) {
  if (!object || !classrows) return;
  if ((object->flags & OBJF_VISIBLE) && !(object->flags & OBJF_HELD)) {
    nodehook(object);
    if (ObjRenderRoutine r = classrows->rows[object->classid].render) r(object, table);
  }
}

DisplayObject* OBJ_show(DisplayObject* object) {
  object->flags |= OBJF_VISIBLE;
  return object;
}

DisplayObject* OBJ_hide(DisplayObject* object) {
  object->flags &= ~OBJF_VISIBLE;
  return object;
}

// The value is stored first, so the update routine sees it; its result is returned, or 0 without
// one.
std::int32_t OBJ_setvalue(DisplayObject* object, std::int32_t value) {
  object->value = value;
  if (classrows)
    if (ObjUpdateRoutine u = classrows->rows[object->classid].update) return u(object);
  return 0;
}

std::int32_t OBJ_getvalue(const DisplayObject* object) { return object->value; }

// Flags are not tested, so hidden and held objects get their callbacks too.
void OBJ_runcallbacks(DisplayLayer* layer) {
  if (!layer) return;
  for (DisplayObject* o = layer->newest; o;) {
    DisplayObject* older = o->prev;
    if (o->routine) o->routine(o);
    o = older;
  }
}

DisplayLayer* OBJ_setlayerhooks(DisplayLayer* layer, LayerHook predraw, LayerHook postdraw) {
  layer->predraw = predraw;
  layer->postdraw = postdraw;
  return layer;
}

DisplayObject* nodehook(DisplayObject* object) { return object; }

void OBJ_groupinit(DisplayObject* object, void*) {
  if (auto* nested = static_cast<DisplayLayer*>(object->instance)) std::memset(nested, 0, sizeof *nested);
  nodehook(object);
  object->x = object->y = object->z = 0;
  // Passes callbacks on to the nested objects when the layer holding the group runs its own.
  object->routine = OBJ_grouproutine;
}

void OBJ_grouproutine(DisplayObject* object) { OBJ_runcallbacks(static_cast<DisplayLayer*>(object->instance)); }

void OBJ_groupfree(DisplayObject* object) {
  auto* nested = static_cast<DisplayLayer*>(object->instance);
  if (!nested) return;
  while (DisplayObject* o = nested->newest) {
    // Unlinked before release, so `newest` moves on and the loop ends. A group inside this one is
    // emptied the same way through its own free routine; the nested layer itself is returned by
    // the caller as the instance.
    OBJ_unlink(nested, o);
    releaseobject(o);
  }
}

std::int32_t OBJ_groupupdate(DisplayObject*) { return 0; }

// Reached only after OBJ_draw has passed the group's own flags, so hiding or holding a group keeps
// its whole contents from being drawn.
void OBJ_grouprender(DisplayObject* object, OrderingTable* table) {
  OBJ_drawlayer(static_cast<DisplayLayer*>(object->instance), table);
}

int OBJ_freeobjects() { return objectpool ? GMEM_poolfreecount(objectpool) : 0; }
int OBJ_freelayers() { return layerpool ? GMEM_poolfreecount(layerpool) : 0; }
