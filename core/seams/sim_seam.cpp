#include "core/seams/sim_seam.h"

void COLL_clearhead() {}
