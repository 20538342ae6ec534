// The sample data of the match's field text: the box bodies of every
// layout, the side emblems, the portrait frame and the side marker plate
// in pix01.dat (match/ftxtboxes.h gives their entries and sizes), and the
// player portraits of the two portrait packs (entries 1-1881, 1842 the
// default face of a player with none).
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

EntryMap fieldtextentries(const std::string& pack);

// One portrait record (40 x 48, 4 bits), as the packs hold it.
Bytes fieldportrait(std::uint32_t n);

}  // namespace mkdata
