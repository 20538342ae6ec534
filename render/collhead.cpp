/*
 * Holds the collision list's head, null until an object is listed.
 */
#include "render/collhead.h"

DisplayObject* collisionlist = nullptr;

void COLL_clearhead() { collisionlist = nullptr; }
