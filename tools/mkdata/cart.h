// The injury cart's model in "model01.dat" (entry CART_MODELENTRY of
// sim/injurycart.h), built in code: a flat body with seats, four wheels and
// a light bar whose 8-bit paletted texture uses colours 0-15 (red) and
// 16-31 (amber), the two ranges the cart cycles to flash its lights.
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

EntryMap cartentries(const std::string& pack);

}  // namespace mkdata
