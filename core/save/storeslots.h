// The store slots of the save memory: which BRAM store holds each kind of
// saved data. The game shell opens the first five at start-up; the league
// records, the rosters, the saved games, the replays and the front end all
// reach their stores through this table, so it lives here, below them.
#pragma once

#include <cstdint>

// Store slots: the five made at start-up, then the franchise and profile
// stores, which their owners create and close. STORE_NONE marks a store
// that is not open.
enum StoreSlotIndex { STORE_SEASON, STORE_SETTINGS, STORE_SAVEDGAME, STORE_REPLAY, STORE_CUSTOMTEAM,
                      STORE_FRANCHISE, STORE_PROFILE };
inline constexpr std::uint16_t STORE_NONE = 0xFFFF;
extern std::uint16_t storeslots[7];
