// The level-of-detail models of the animated figures in "model01.dat":
// entry 204 for the players (model kinds 0 and 1) and 206 for the
// officials (kinds 2 and 3), built on the skeleton of the sample animation
// banks. Each bone carries a prism around it; the four model levels differ
// in the prisms' sides (8, 6, 5 and 4), finest first.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mkdata/pictures.h"

inline constexpr std::uint32_t MKFIG_PLAYERENTRY = 204;
inline constexpr std::uint32_t MKFIG_OFFICIALENTRY = 206;

// The bytes of a figure's model (players: officials false).
mkdata::Bytes MKFIG_lodmodel(bool officials);

namespace mkdata {
EntryMap figureentries(const std::string& pack);
}  // namespace mkdata
