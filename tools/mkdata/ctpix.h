// The sample data of the coin toss, ctpix.dat (139 entries): the text
// panel (entry 0), the row behind the choices (1), the choice cursor (2),
// the twelve coin animations (FLIC, 30 frames each; entries 68, 73, 78,
// 82 fair, 86, 90, 94, 98 snow, 102, 107, 112, 117 rain; heads and tails
// under the sky and under a roof) and the wind arrows 122-137 (eight
// directions, strong then light) and 138 (no wind).
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

EntryMap ctpixentries(const std::string& pack);

}  // namespace mkdata
