/*
 * Answers that no screen package is loaded, whatever happened before.
 */
#include "core/seams/screens2d_seam.h"

int prmPackageLoaded() { return 0; }
