/*
 * Takes the time from the simulation's tick counter, so core depends on sim here.
 */
#include "core/clock.h"
#include "sim/field.h"
int CLK_now() { return FLD_ticks; }
