/*
 * Keeps the shared sprite table and its range-checked slot lookup.
 */
#include "ui/fesprites.h"

DisplayObject* FE_sprites[FE_SPRITECOUNT] = {};

DisplayObject* FE_defaultobject(int slot) { return slot >= 0 && slot < FE_SPRITECOUNT ? FE_sprites[slot] : nullptr; }
