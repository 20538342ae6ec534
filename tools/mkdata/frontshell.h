// The sample data of the front end's shell: the loading pictures of
// loaddata.dat, the pictures of stpix.dat (its nested bank in entry 0),
// the helmets and the large team pictures of helmets.dat, and the front
// end's few pictures of pix01.dat (121, 164, 165, 191, 192).
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

// The entries this module fills in a pack (by name); empty for the others.
EntryMap frontshellentries(const std::string& pack);

}  // namespace mkdata
