// The officials' and the chain crew's palettes: entries 46 and 47 of the
// match's main data file ("ig.dat"). Entry 46 holds two 16-colour sets of
// 16-bit colours (the officials' uniforms; the second set from byte 32),
// entry 47 a 256-colour set (the chain crew), little-endian.
#pragma once

#include <string>

#include "tools/mkdata/pictures.h"

namespace mkdata {

inline constexpr std::uint32_t kOfficialsPaletteEntry = 46;
inline constexpr std::uint32_t kChainPaletteEntry = 47;

Bytes officialspalette();
Bytes chainpalette();
EntryMap officialsentries(const std::string& pack);

}  // namespace mkdata
