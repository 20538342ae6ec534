/*
 * Defines the one shared variant number, which starts at 0.
 */
#include "sim/celebword.h"

std::uint16_t celebvariant = 0;
