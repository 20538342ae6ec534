// Carrying the loaded roster file into a season: the season's team rosters
// and free agents become the file's, season statistics follow every player
// found in both the file the season was started with (OLD, named by the
// season store's RNAM chunk) and the loaded one (P, matched by the player
// key of bytes 50-51), created players on teams move to the free-agent
// list, and the store's RNAM, DATE and ROST chunks are rewritten. It never
// changes a franchise.
//
// Table entries are numbered as the roster table's ids: 0-1649 the 30
// league slots x 55 roster slots, 1650-1777 the free-agent list; entry i
// owns season statistics record i.
//
// Settled here:
// - A season reference to a player (the players of the week, the MVP) is
//   renumbered to the player's index in the new file. Created ids (bit 15)
//   and the marks 7999 (DELETED) and 0xFFFF (none) stay as they are; an id
//   at or beyond the old file's player count, or a player the new file does
//   not hold, becomes 7999 (0 is a real player). Entry 17 of each week
//   list holds points and is left alone; the MVP is renumbered once named
//   (not 0).
// - A ROST entry read from a save that is neither empty, a created id
//   (bit 15, slot below 128) nor below the old player count is taken as
//   empty.
// - The file named by RNAM is read before anything changes; when it is
//   missing, unreadable or refused, or its name is not a plain file name,
//   the season and the current roster file stay as they were and the user
//   is told. The current file stays the current file throughout.
// - A player of the new file whose old record is on no season team takes
//   an empty season entry as a newcomer: his statistics start afresh rather
//   than inheriting what the entry's record held.
// - More than 128 free agents in the loaded file are refused the same way.
#pragma once

#include <cstdint>
#include <span>

#include "league/records.h"
#include "league/rosttable.h"
#include "league/season.h"

inline constexpr int RAPPLY_ENTRIES = LEAGUE_TEAMS * ROSTER_SLOTS + ROSTER_MAXFREEAGENTS;  // 1778
inline constexpr int RAPPLY_FIRSTFREE = LEAGUE_TEAMS * ROSTER_SLOTS;                     // 1650
inline constexpr PlayerId RAPPLY_NEWPLAYER = 0x3FFF;
inline constexpr PlayerId RAPPLY_SETTLED = 0x4000;
inline constexpr PlayerId RAPPLY_DELETED = PID_DELETED;

// Entry i of a table (see above).
PlayerId& RAPPLY_entry(RosterTable& table, int i);
PlayerId RAPPLY_entry(const RosterTable& table, int i);

// The new table from a roster file's teams, players and info, over the
// season's league team list: team t's 55 ids, the free agents first ..
// first + count - 1 then 0xFFFF, and the position byte of each filled team
// entry (255 empty). A team number the file does not hold gives an empty
// team. False (the table untouched) when the file has more than 128 free
// agents.
bool RAPPLY_buildtable(std::span<const TeamRecord> teams, std::span<const PlayerRecord> players,
                       const RosterFileInfo& info, const LeagueTeams& league, RosterTable* out);

// What the merge does to season statistics records (by entry number).
struct RapplyStats {
  void* context = nullptr;
  void (*exchange)(void* context, int a, int b) = nullptr;
  // Record i to zero, its kind that of the position code.
  void (*clear)(void* context, int i, int position) = nullptr;
};

// Merges the season table S with the new table N (both changed: S ends as
// N, N gains the created players moved to the free-agent list). OLD are the
// records of the season's file, P those of the loaded one.
void RAPPLY_merge(RosterTable* season, RosterTable* fresh, std::span<const PlayerRecord> old,
                  std::span<const PlayerRecord> players, const RapplyStats& stats);

// One season reference renumbered from OLD to P (the rule above).
PlayerId RAPPLY_renumber(PlayerId id, std::span<const PlayerRecord> old, std::span<const PlayerRecord> players);
// The season record's players of the week and MVP renumbered.
void RAPPLY_renumberseason(SeasonRecord* season, std::span<const PlayerRecord> old,
                           std::span<const PlayerRecord> players);

// What the applying asks of the front end, which sits above these screens.
struct RapplyRoutines {
  // The message box: three lines (null: none), two buttons (null: one), the
  // preselected button; the answer's button index (0 the first).
  int (*ask)(const char* first, const char* second, const char* third, const char* yes, const char* no,
             int preselect) = nullptr;
  int (*seasonactive)() = nullptr;  // a season is in progress
};
// Installs the routines (null: none); returns the previous table.
const RapplyRoutines* RAPPLY_setroutines(const RapplyRoutines* routines);

// Applies the loaded roster file to the season of store `slot` (the ROST
// and CREA working copies attached, `leagueteams` the season's teams).
// Nothing happens unless ask or force is set, or while a franchise is
// loaded; with ask the user is asked first ("NO" preselected). 1 when the
// season was changed.
int RAPPLY_season(int slot, int ask, int force);
