/*
 * Defines the two shared match words, both zero at start.
 */
#include "sim/matchwords.h"

std::uint16_t musicyards = 0;
std::uint8_t practicekind = 0;
