// The roster editor's display object class (class 15) and its sound id
// mapping.
//
// Class 15 stands in both object class tables (front end and match) with a
// pool of 4 objects of 20 bytes; no screen creates one, so its routines do
// nothing: init keeps nothing, free has no buffer to give back (nothing
// allocates one), update and render draw nothing. The update and render
// slots take routines of two types, so the idle routine has a drawing twin.
// The sample-id mapping the sound-set loader applies is `REDIT_stub`
// (audio/aud.h), kept with the loader, which sits below these screens.
#pragma once

#include <cstdint>

#include "render/objects.h"

void REDIT_class15init(DisplayObject* object, void* argument);
void REDIT_class15free(DisplayObject* object);
std::int32_t REDIT_class15idle(DisplayObject* object);
void REDIT_class15draw(DisplayObject* object, OrderingTable* table);
// Puts the class-15 routines into a class table (the size and pool stay the
// table's).
void REDIT_installclass(DisplayConfig* config);
