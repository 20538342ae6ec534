// The banks of "sprites.dat", built in code: animation banks of a box-built
// figure (18 parts, key poses, keys and sequences) and "rpST" sprite banks
// of sideline figures (the table of entries is in spritesdat.cpp and in the
// README).
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

// Entries of "sprites.dat" by entry number (empty for any other pack).
EntryMap spriteentries(const std::string& pack);

}  // namespace mkdata
