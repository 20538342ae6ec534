// The roster editing rules shared by the roster editor, the custom roster
// screen, the add-existing screen and the player edit screen: typed
// ratings, the rating columns of the grids, the position filter, the
// roster editor's work record and the player edit rules.
//
// Settled here:
// - A typed rating is kept within 0-100 before it is stored: a negative
//   value and an empty entry store 0, a value above 100 stores 255 (the
//   byte of 100).
// - The work record is a CustomTeam owned by this module; opening another
//   roster file (RFILE_open) frees it, so old players are never written
//   into a new file.
// - Write-back skips an id beyond the open rosters' records.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "league/cteam.h"
#include "league/records.h"

// ---- Typed ratings -------------------------------------------------------------
// The value of typed text (blanks around it ignored): 0-100, 0 for an
// empty or negative entry, 100 for more.
int REDIT_typedvalue(const char* text);
// The smallest stored byte at or above n x 255 / 100 whose shown value
// (stored x 100 / 253) reaches n (n kept within 0-100).
std::uint8_t REDIT_attributebyte(int n);
// A stored rating as shown.
int REDIT_shownrating(std::uint8_t stored);

// ---- Grid columns and the position filter -------------------------------------
inline constexpr int REDIT_RATINGCOLUMNS = 17;  // rating columns 2 "STR" to 18 "INJ"
inline constexpr int REDIT_FIRSTRATING = 2;
inline constexpr int REDIT_FILTERS = 24;  // "ALL" and the 23 positions
// The rating column (byte 15 + column of the record) of grid column i.
int REDIT_ratingcolumn(int i);
// The label of filter option n ("ALL", "QB" ... "P").
const char* REDIT_filtertext(int n);
// The position code of filter option n for RPLAY_playerlist (0xFF: all).
int REDIT_filterposition(int n);
// Writes a typed value into the record's rating column of grid column i.
void REDIT_storerating(PlayerRecord& player, int gridcolumn, const char* typed);

// ---- The roster editor's work record ------------------------------------------
// The work record, or null (EDITplayer tells the roster editor from the
// custom-team editor by it).
CustomTeam* REDIT_getwork();
// Creates it (from team 0) when there is none.
void REDIT_creatework();
// Frees it; the current player becomes none (255).
void REDIT_freework();
// Forgets it (after its owner freed it).
void REDIT_dropwork();
// The roster-file team held (0-93) and the current player (255 none).
int REDIT_workteam();
std::uint8_t REDIT_workplayer();
void REDIT_setworkplayer(std::uint8_t index);
// Players of the work team (ids before the first 0xFFFF).
int REDIT_workcount();
// Copies count records into the open rosters' players at their ids.
void REDIT_storeplayers(std::span<const PlayerRecord> players, std::span<const PlayerId> ids, int count);
// The work team written back into the open rosters.
void REDIT_writeback();
// Writes the work team back, then loads team t into the work record.
void REDIT_changeteam(int team);

// ---- Player edit ---------------------------------------------------------------
// After a name edit: when the name differs from `before` and the record
// has portrait or identity data (bytes 44-47 or 52-53), bytes 44-49 and
// 52-53 become 0. True when they were cleared.
bool REDIT_renamed(PlayerRecord& player, const char* before);
// The weight in pounds as the screen first shows it (a stored 255 is 400).
int REDIT_shownweight(const PlayerRecord& player);
// The weight corrected into 145-399 (144 or less: 399, 400 or more: 145)
// and stored; returns it.
int REDIT_fixweight(PlayerRecord& player);
// One step of the weight with wrapping, stored; returns it.
int REDIT_stepweight(PlayerRecord& player, int direction);
// A position choice writes the whole byte: the returner flags go.
void REDIT_setposition(PlayerRecord& player, int code);
// Whether the player edit screen offers CREATE PLAYER.
bool REDIT_createshown(int playercount);
// The player's name as text.
std::string REDIT_name(const PlayerRecord& player);

// Tests: the state back to its start.
void REDIT_reset();

// ---- Custom roster and add existing --------------------------------------------
// Which actions CUSTOMroster shows: EDIT PLAYER while the team has players,
// CREATE PLAYER below 55, DELETE PLAYER while the filtered list has rows.
struct RostMenuShown {
  bool edit = false, create = false, remove = false;
};
RostMenuShown REDIT_customrostershown(int teamcount, int listcount);
// The built-in teams a source can be, before the custom teams.
inline constexpr int REDIT_BUILTINSOURCES = 109;
// The source team options: the built-in teams and the custom teams, held
// in one byte (at most 255 entries: custom teams past that are not
// offered).
int REDIT_sourcecount(int customcount);
// The team number of source option n (custom option k: the roster file's
// team count + k).
int REDIT_sourceteam(int n);
// Loads source option n into the buffer; the number of players (a custom
// source from its own record, 0 when it has none).
int REDIT_loadsource(int n, std::span<PlayerRecord, ROSTER_SLOTS> buffer);
