/*
 * Gives a constant time of 0, needing nothing from the other folders.
 */
#include "core/clock.h"
#include <vector>
int CLK_now() { return 0; }
