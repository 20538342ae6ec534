// The statistics store: the statistics mode, the game statistics of the
// two match teams (inside their MatchTeam blocks), the season block of the
// season store (league/statblock.h), the player maps, the player-of-the-game
// points and awards, and the post-game step that adds a finished game into
// the season.
//
// Game statistic ids (i16 per player, 54 per row): 0 played, 3-8 passing
// (attempts, completions, yards, touchdowns, interceptions thrown, times
// sacked), 9-11 rushing, 12 fumbles, 13-16 receiving (16 yards after the
// catch), 17 drops, 18 sacks allowed, 19 tackles, 20 sacks, 21 hurries,
// 22 knockdowns, 23-26 interceptions (26 longest return), 27 fumbles
// caused, 28 recovered, 29-31 field goals, 32-34 extra points, 35-39 punts
// (37 inside the 20, 38 blocked, 39 touchbacks), 40-45 kick and punt
// returns, 46 passes tipped, 47-53 the longest of a kind (the larger value
// is kept). 1 and 2 are never credited.
//
// Team statistic ids: 0-22 the team counters (league/statdrive.h); in a
// single game 23-26 are the other team's 0-3, 27 = 28 + 29, 28 the rushes,
// 29 the passes, 30 the tipped passes, 32 the score, 33 = 10 - 0; in the
// season modes ids 0-30 are the season totals.
//
// Settled choices:
// - A player in no league team is counted at created-player record 1650 +
//   his slot. A slot above 127 (255 is none) would reach past the last
//   record: the credit or transfer is refused with a diagnostic.
// - Return entries whose roster slot is above 54 (other than 127, free)
//   are never matched or claimed.
// - The season block is read from the store's chunk into memory when it is
//   attached, checked, and written back by STAT_release and STAT_detach. A
//   missing chunk or one of the wrong size leaves no block attached (with a
//   diagnostic): season values then read 0 and post-game adds nothing.
// - The players of the week are kept here (STAT_weekawards) until the
//   season record holds them.
#pragma once

#include <array>
#include <cstdint>

#include "league/records.h"
#include "league/statblock.h"

inline constexpr std::int16_t STAT_EMPTY = -32768;
inline constexpr int STAT_PENDINGMAX = 30;

// ---- Mode and block ------------------------------------------------------------
// 0 single game, 1 season, 2 tournament, 3 nothing attached, 4 fantasy.
extern std::uint16_t statmode;
// Set by the match while a restored game keeps its statistics: attaching
// mode 0 then does not clear them.
extern std::uint16_t statkeep;
void STAT_attach(int mode);
void STAT_detach();
void STAT_release();
int STAT_mode();
int STAT_istourney();
// The attached block (null when none).
StatBlock* STAT_block();
void STAT_checkblock();
void STAT_initblock();
int STAT_leagueslot(int team);
// The team at a league slot of the list STAT_leagueslot reads, 0xFFFF
// beyond it.
int STAT_slotteam(int slot);
// The record index of a team number's roster slot (team 255: created
// record 1650 + slot), -1 (with a diagnostic) when it would be out of range.
int STAT_recordof(int team, int slot);

// ---- Game statistics -----------------------------------------------------------
int STAT_playerstat(int team, int slot, int id);
int STAT_playerpercent(int team, int slot, int a, int b);
std::int32_t STAT_playeraverage(int team, int slot, int a, int b);
int STAT_teamstat(int team, int id);
int STAT_teampercent(int team, int a, int b);
std::int32_t STAT_teamaverage(int team, int a, int b);
// 100 a / b; a / b as whole (high word) and tenths (low word). An empty
// value (-32768) passes through unchanged.
int STAT_percent(int a, int b);
std::int32_t STAT_average(int a, int b);
void STAT_addplayer(int team, int slot, int id, int value);
void STAT_addteam(int team, int id, int value);
void STAT_addgameteam(int team, int id, int value);
void STAT_queueplayerstat(int team, int fieldslot, int id, int value);
void STAT_queuemaximum(int team, int fieldslot, int id, int value);
void STAT_clearpending();
// A penalty on a kick return: the team's pending punt-return entries (43-45,
// and the longest return, 51, which would otherwise keep the cancelled
// yards) are cancelled (statistic 255).
void STAT_cancelreturns(int team);
void STAT_cleargame();
void STAT_countup(int team, int n);
int STAT_count(int team, int n);
// Whole yards between two field spots (16 units a yard), rounded.
int STAT_yards(int from, int to);

// ---- Season statistics ---------------------------------------------------------
int STAT_seasonstat(PlayerId player, int id);
int STAT_seasonpercent(PlayerId player, int a, int b);
std::int32_t STAT_seasonaverage(PlayerId player, int a, int b);
int STAT_seasonplayerstat(int team, int slot, int id);
int STAT_seasonteamstat(int team, int id);
void STAT_resetslot(int team, int slot, int position);
void STAT_moveplayer(int a, int b, int byid);
void STAT_transferplayer(PlayerId player, int team, int slot);

// ---- Player maps ---------------------------------------------------------------
int STAT_buildplayermap();
void STAT_freeplayermap();
int STAT_hasplayermap();
std::uint8_t STAT_playerteam(PlayerId id);
std::uint8_t STAT_playerslot(PlayerId id);
// The next player after `id` (-1 starts), -1 at the end.
int STAT_nextplayer(int id);

// ---- Ratings and awards --------------------------------------------------------
std::uint32_t STAT_seasonpasserrating(PlayerId player);
int STAT_gamescore(int team, int slot);
int STAT_seasonscore(PlayerId player);
PlayerId STAT_leaguemvp();
PlayerId STAT_bestoffense();
PlayerId STAT_bestdefense();
int STAT_teambest(int team);
// Five key statistic values by position group (-32768 for none).
void STAT_keystats(int team, int slot, std::int16_t out[5]);
void STAT_seasonkeystats(PlayerId player, std::int16_t out[5]);
// Up to `lines` recap lines of 40 characters (each a single blank first).
inline constexpr int STAT_RECAPWIDTH = 40;
void STAT_recapline(int position, int lines, char out[][STAT_RECAPWIDTH], const std::int16_t keystats[5]);
void STAT_addteamtotals(int team);
void STAT_postgame();

// Players of the week: entries 0-16 the week's holder, entry 17 the points
// of the current holder.
struct WeekAwards {
  std::array<PlayerId, 18> offense{}, defense{};
  std::array<std::uint8_t, 17> offteam{}, defteam{};
  std::array<std::array<std::int16_t, 5>, 17> offstats{}, defstats{};
};
WeekAwards& STAT_weekawards();

// Tests: the whole module back to its start (mode 3, nothing attached).
void STAT_reset();
