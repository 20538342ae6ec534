/*
 * Accepts notices of changed palettes and does nothing with them.
 */
#include "core/seams/textures_seam.h"

void TEX_palettechanged(std::int32_t) {}
