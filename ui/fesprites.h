// The front end's common sprites: created once per stay in the front end
// (frontend/fehelpers.h, FE_initsprites) and destroyed when it is left. The
// toolkit's screens and help pop-ups fill empty node slots with them, so
// the array lives here, below both.
#pragma once

struct DisplayObject;

inline constexpr int FE_SPRITECOUNT = 33;
extern DisplayObject* FE_sprites[FE_SPRITECOUNT];

// The common sprite of a node slot (null beyond 0-32 or outside a stay).
DisplayObject* FE_defaultobject(int slot);
