// The play art of the sample data set: the shared play-art block (ig.dat
// entry 140: digits, player symbols and route glyphs drawn in code) and
// the thumbnail picture (ig.dat picture 8) the play-calling screens copy
// their 128 x 80 4-bit drawings into.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

// Route glyphs in the block: the defense's table 4 and the offense's
// table 6. Art records name route glyphs below these counts.
inline constexpr std::uint32_t kDefenseRouteGlyphs = 136;
inline constexpr std::uint32_t kOffenseRouteGlyphs = 251;

// The block itself.
Bytes playartblock();
// The entries this module fills in a pack (ig.dat 8 and 140).
EntryMap playartentries(const std::string& pack);

}  // namespace mkdata
