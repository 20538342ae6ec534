// Display objects, layers and object classes.
//
// Everything the game draws is a display object: a pooled record of one of
// 19 object classes, kept in a display layer. A class is a row of four
// routines plus the size and number of its instances; the render engine
// owns only the object and layer bookkeeping and the group class (a layer
// nested inside an object); every other class is supplied by its owner.
#pragma once

#include <cstdint>

struct DisplayObject;
struct DisplayLayer;
struct OrderingTable;

using ObjInitRoutine = void (*)(DisplayObject* object, void* argument);
using ObjRoutine = void (*)(DisplayObject* object);
using ObjUpdateRoutine = std::int32_t (*)(DisplayObject* object);
using ObjRenderRoutine = void (*)(DisplayObject* object, OrderingTable* table);
using LayerHook = void (*)(DisplayLayer* layer);

inline constexpr int OBJ_CLASSCOUNT = 19;
inline constexpr std::uint16_t OBJ_GROUPCLASS = 3;
inline constexpr std::uint16_t OBJ_NOCLASS = 16;

enum ObjectFlags : std::uint32_t {
  OBJF_VISIBLE = 0x1,
  OBJF_COLLISION = 0x100,
  OBJF_HELD = 0x800000,  // drawn by another object, not by the layer walk
};

struct ObjectClass {
  std::uint32_t max;   // instances in the class pool; 0 = no pool
  std::uint32_t size;  // bytes of one instance
  ObjInitRoutine init;
  ObjRoutine free;
  ObjUpdateRoutine update;
  ObjRenderRoutine render;
};

struct DisplayConfig {
  std::uint16_t maxobjects;
  std::uint16_t maxlayers;
  ObjectClass rows[OBJ_CLASSCOUNT];
};

struct DisplayObject {
  DisplayObject* next;  // next newer object of its layer
  DisplayObject* prev;  // next older object
  void* instance;
  ObjRoutine routine;
  void* owner;
  std::uint32_t flags;
  std::int32_t value;
  std::int32_t x, y, z;
  std::uint8_t classwords[32];
  void* collshape;
  DisplayObject* collprev;
  DisplayObject* collnext;
  std::uint16_t classid;
};

struct DisplayLayer {
  DisplayLayer* above;  // next newer layer of the stack
  DisplayLayer* below;  // next older layer
  DisplayObject* newest;
  DisplayObject* oldest;
  LayerHook predraw;
  LayerHook postdraw;
};

// The two built-in configurations (front end, match). Owners of the other
// classes fill in their rows' routines and instance sizes before OBJ_init.
extern DisplayConfig frontendconfig;
extern DisplayConfig ingameconfig;

extern DisplayLayer* layerstack;
extern DisplayLayer* framelayer;

int OBJ_init(const DisplayConfig* config);
void OBJ_shutdown();
DisplayLayer* OBJ_createlayer(std::uint16_t n, std::uint16_t classid, void* argument);
void OBJ_destroylayer(DisplayLayer* layer);
DisplayObject* OBJ_create(DisplayLayer* layer, std::uint16_t classid, void* argument);
DisplayObject* OBJ_createfree(std::uint16_t classid, void* argument);
DisplayLayer* OBJ_link(DisplayLayer* layer, DisplayObject* object);
void OBJ_unlink(DisplayLayer* layer, DisplayObject* object);
void OBJ_destroy(DisplayLayer* layer, DisplayObject* object);
void OBJ_destroyfree(DisplayObject* object);
// Whether `object` is still an object of `layer`, that layer is still on the
// stack and the object still has class `classid`. Owners that keep handles
// across a teardown they do not control (a test's own reset, a match ended
// under them) ask this before destroying what they hold.
bool OBJ_alive(const DisplayLayer* layer, const DisplayObject* object, std::uint16_t classid);
void OBJ_drawlayer(DisplayLayer* layer, OrderingTable* table);
void OBJ_draw(DisplayObject* object, OrderingTable* table);
DisplayObject* OBJ_show(DisplayObject* object);
DisplayObject* OBJ_hide(DisplayObject* object);
std::int32_t OBJ_setvalue(DisplayObject* object, std::int32_t value);
std::int32_t OBJ_getvalue(const DisplayObject* object);
void OBJ_runcallbacks(DisplayLayer* layer);
DisplayLayer* OBJ_setlayerhooks(DisplayLayer* layer, LayerHook predraw, LayerHook postdraw);
DisplayObject* nodehook(DisplayObject* object);

void OBJ_groupinit(DisplayObject* object, void* argument);
void OBJ_groupfree(DisplayObject* object);
std::int32_t OBJ_groupupdate(DisplayObject* object);
void OBJ_grouprender(DisplayObject* object, OrderingTable* table);
void OBJ_grouproutine(DisplayObject* object);

// Free records left in the pools (for tests and diagnostics).
int OBJ_freeobjects();
int OBJ_freelayers();
