/*
 * Holds the table of store numbers and, for each kind of save, a constant layout: a chunk list of
 * tags and body sizes. The layouts stand in the order of StoreSlotIndex.
 */
#include "core/save/storeslots.h"

#include <cstddef>

// Franchise and profile begin as STORE_NONE, that is closed; the first five begin at 0, which does
// not read as closed.
std::uint16_t storeslots[7] = {0, 0, 0, 0, 0, STORE_NONE, STORE_NONE};

namespace {

// Only tag and size are set here; the other fields start as zero or null.
constexpr BramItem storechunk(const char* tag, std::uint32_t size) {
  return BramItem{tag, size, 0, nullptr, nullptr, nullptr, 0};
}

const BramItem kStoreSeason[] = {storechunk("SEAS", 2944), storechunk("STAT", 52368), storechunk("ROST", 5208),
                                 storechunk("CREA", 6912), storechunk("SINJ", 484),   storechunk("SVGM", 23098),
                                 storechunk("DATE", 4),    storechunk("RNAM", 32)};
// The season's chunks in the same order with FRAN put first: 98,114 body bytes against 91,050.
const BramItem kStoreFranchise[] = {storechunk("FRAN", 7064), storechunk("SEAS", 2944), storechunk("STAT", 52368),
                                    storechunk("ROST", 5208), storechunk("CREA", 6912), storechunk("SINJ", 484),
                                    storechunk("SVGM", 23098), storechunk("DATE", 4),   storechunk("RNAM", 32)};
const BramItem kStoreSettings[] = {storechunk("AREC", 252), storechunk("ROST", 5208), storechunk("CREA", 6912),
                                   storechunk("USET", 6740), storechunk("CODE", 184), storechunk("DATE", 4),
                                   storechunk("ADDR", 1512), storechunk("VERS", 6)};
const BramItem kStoreProfile[] = {storechunk("USPR", 3972)};
const BramItem kStoreSavedGame[] = {storechunk("SVGM", 23098), storechunk("DATE", 4)};
const BramItem kStoreReplay[] = {storechunk("IRSV", 117902), storechunk("DATE", 4)};
const BramItem kStoreCustomTeam[] = {storechunk("CTEM", 5255), storechunk("DATE", 4)};

// N comes from the array itself, so adding a chunk needs no count changed. The layout refers to
// the array, which must therefore have static lifetime.
template <std::size_t N>
constexpr BramLayout storelayoutof(const BramItem (&items)[N]) {
  return BramLayout{0, N, nullptr, nullptr, items};
}

}  // namespace

// The extern declarations in the header give these constants external linkage; without them const
// would keep them local.
const BramLayout storelayout_season = storelayoutof(kStoreSeason);
const BramLayout storelayout_settings = storelayoutof(kStoreSettings);
const BramLayout storelayout_savedgame = storelayoutof(kStoreSavedGame);
const BramLayout storelayout_replay = storelayoutof(kStoreReplay);
const BramLayout storelayout_customteam = storelayoutof(kStoreCustomTeam);
const BramLayout storelayout_franchise = storelayoutof(kStoreFranchise);
const BramLayout storelayout_profile = storelayoutof(kStoreProfile);
