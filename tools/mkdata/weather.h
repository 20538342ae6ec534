// The weather effect images of the match's picture bank ("ig.dat"), drawn
// in code: the cloud layers of the sky kinds (entries 35-40: fair, rain,
// wind, snow, night fair, night rain or snow; 128 x 128, tileable, 8-bit
// with a palette but for the night sky's 16 bits), the rain splash frames
// (entry 41) and the snow flakes (entry 55), each eight 16 x 16 cells four
// across, keyed by their first pixel.
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

EntryMap weatherentries(const std::string& pack);

}  // namespace mkdata
