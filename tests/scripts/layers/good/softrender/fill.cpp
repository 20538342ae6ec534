#include "softrender/fill.h"

#include "render/surface.h"

// Folders beside each other may include each other.
void SRAST_fill() { (void)REND_width(); }
