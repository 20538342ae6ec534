// The models of "model01.dat", built in code: the props of the field, the
// stadium and its low-detail twin, the sky models and the ball (the table
// of entries is in models.cpp and in the README).
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

// Entries of "model01.dat" by entry number (empty for any other pack).
EntryMap modelentries(const std::string& pack);

}  // namespace mkdata
