/*
 * Gives a fixed width, which softrender/fill.cpp asks for across folders.
 */
#include "render/surface.h"

int REND_width() { return 640; }
