/*
 * Holds the controller slots' style bytes, all 0 at start.
 */
#include "core/seams/gamemenus_seam.h"

std::uint8_t slotstyles[16] = {};
