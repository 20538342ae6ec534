/*
 * Storage for the match's wind values, zero until something sets them.
 */
#include "render/3d/wind.h"

std::uint16_t winddirection = 0;
std::uint16_t windstrength = 0;
std::uint16_t windbase = 0;
