// The store slots of the save memory: which BRAM store holds each kind of
// saved data. The game shell opens the first five at start-up; the league
// records, the rosters, the saved games, the replays and the front end all
// reach their stores through this table, so it lives here, below them.
#pragma once

#include <cstdint>

#include "core/save/bram.h"

// Store slots: the five made at start-up, then the franchise and profile
// stores, which their owners create and close. STORE_NONE marks a store
// that is not open.
enum StoreSlotIndex { STORE_SEASON, STORE_SETTINGS, STORE_SAVEDGAME, STORE_REPLAY, STORE_CUSTOMTEAM,
                      STORE_FRANCHISE, STORE_PROFILE };
inline constexpr std::uint16_t STORE_NONE = 0xFFFF;
extern std::uint16_t storeslots[7];

// The layouts of the stores: the chunks each kind of saved data holds, in
// order, with their body sizes. The game shell creates the first five
// stores from them at start-up; the front end saves and loads through them.
extern const BramLayout storelayout_season;
extern const BramLayout storelayout_settings;
extern const BramLayout storelayout_savedgame;
extern const BramLayout storelayout_replay;
extern const BramLayout storelayout_customteam;
extern const BramLayout storelayout_franchise;
extern const BramLayout storelayout_profile;
