/*
 * Steps the field by passing on the core clock's reading.
 */
#include "core/clock.h"
#include "field_local.h"
// C linkage makes this name the C library's puts without its header.
extern "C" int puts(const char*);
int FLD_step() { return CLK_now(); }
