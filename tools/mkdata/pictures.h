// The pictures, fonts and animations of the sample data set, drawn in code:
// the two splash pictures of start-up, the four fonts, a few pictures of
// the front end's and the match's picture banks, and FLIC animations.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/mkdata/writers.h"

namespace mkdata {

// Entries of one packed data file by entry number; entries not named stay
// empty records.
using EntryMap = std::map<std::uint32_t, Section>;

// The entries this module fills in a pack (by the pack's name); empty for
// the others.
EntryMap pictureentries(const std::string& pack);

}  // namespace mkdata
