// The head of the field's collision list (sim/collision.h). The list runs
// through the display objects' collprev and collnext; the display objects
// forget its head when they are started and stopped, so the head lives at
// their level and the collision module above keeps the list itself.
#pragma once

struct DisplayObject;

extern DisplayObject* collisionlist;  // the object with the lowest y

// Empties the list by forgetting its head (the objects are left alone);
// the display objects do it when they are started and stopped.
void COLL_clearhead();
