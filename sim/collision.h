// The collision list: every field object that can touch another (the 22
// players, the ball, the officials and chain crew, the two goal posts)
// carries a collision shape and sits in one doubly linked list sorted along
// the field (by y). After an object has moved, its per-frame routine puts
// it back in its place and tests it against its neighbours within 40
// units; overlapping boxes start the contact routine the kinds of the two
// objects choose (sim/contact.h).
//
// The list runs through the display objects' collprev (toward lower y) and
// collnext (toward higher y); flag DF_INLIST marks an object in it.
#pragma once

#include <cstdint>

#include "render/collhead.h"

struct DisplayObject;

// One box of a shape, whole field units.
struct CollisionBox {
  std::int16_t xoff = 0;   // added to the object's x
  std::int16_t yoff = 0;   // added to the object's y
  std::int16_t bottom = 0; // lower end above the object's z
  std::int16_t top = 0;    // upper end
  std::uint16_t radius = 0;
};

inline constexpr std::uint16_t SHAPE_PLAYER = 0;
inline constexpr std::uint16_t SHAPE_BALL = 1;
inline constexpr std::uint16_t SHAPE_OFFICIAL = 2;
inline constexpr std::uint16_t SHAPE_PROP = 3;
inline constexpr std::uint16_t SHAPE_KINDS = 4;
inline constexpr std::uint16_t SHAPE_BOX1 = 0x1;
inline constexpr std::uint16_t SHAPE_BOX2 = 0x2;

struct CollisionShape {
  CollisionBox box1;
  CollisionBox box2;
  std::uint16_t flags = 0;  // SHAPE_BOX1, SHAPE_BOX2: which boxes are present
  std::uint16_t kind = 0;
};

// The match keeps room for 33 shapes.
inline constexpr int COLL_MATCHSHAPES = 33;

int COLL_init(int count);
void COLL_shutdown();
// Links the object at the head of the list with a cleared shape of the
// given kind; null (with a diagnostic) when no shape is left or the object
// is in the list already.
CollisionShape* COLL_addobject(DisplayObject* object, std::uint16_t kind);
CollisionShape* COLL_shape(const DisplayObject* object);
// Only for a visible object: sets box 1 (box 2) and marks it present.
void COLL_setbox(DisplayObject* object, const CollisionBox& box);
void COLL_setbox2(DisplayObject* object, const CollisionBox& box);
void COLL_sortlist();
void COLL_reposition(DisplayObject* object);
// Repositions the object and runs its contacts; the object is the second
// of every pair it forms.
void COLL_update(DisplayObject* object);
int COLL_testpair(DisplayObject* first, DisplayObject* second);
int COLL_testboxes(const DisplayObject* first, const CollisionBox& a, const DisplayObject* second, const CollisionBox& b);
