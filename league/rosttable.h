// The roster table and the created players: what the user and the league
// change of the read-only roster data file (trades, signings, releases,
// position changes, created players, the free-agent pool), kept in two
// chunks of a save store, ROST and CREA, beside a DATE chunk naming the
// roster file the table was built from. While they are attached, every
// player fetch, team roster and free-agent query goes through them.
//
// ROST (5208 bytes, little-endian):
//   0     30 rows of 55 player ids, row = the team's league slot
//   3300  free-agent list: 128 ids, used entries first, 0xFFFF after
//   3556  30 rows of 55 position bytes, parallel to the ids (override byte
//         14 of each player's record)
//   5206  2 unused bytes (kept)
// CREA (6912 bytes): 128 player records; jersey 255 marks a free slot;
// slot n is player id 0x8000 | n.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "league/records.h"

inline constexpr std::size_t ROSTERTABLE_BYTES = 5208;
inline constexpr std::size_t CREATEDPLAYERS_BYTES = CREATED_SLOTS * PLAYERRECORD_BYTES;
static_assert(CREATEDPLAYERS_BYTES == 6912);

struct RosterTable {
  std::array<std::array<PlayerId, ROSTER_SLOTS>, LEAGUE_TEAMS> ids;
  std::array<PlayerId, ROSTER_MAXFREEAGENTS> freeagents;
  std::array<std::array<std::uint8_t, ROSTER_SLOTS>, LEAGUE_TEAMS> positions;
  std::array<std::uint8_t, 2> unused;
};
using CreatedPlayers = std::array<PlayerRecord, CREATED_SLOTS>;

void ROSTTABLE_read(std::span<const std::uint8_t, ROSTERTABLE_BYTES> in, RosterTable& out);
void ROSTTABLE_write(const RosterTable& in, std::span<std::uint8_t, ROSTERTABLE_BYTES> out);
void CREATED_read(std::span<const std::uint8_t, CREATEDPLAYERS_BYTES> in, CreatedPlayers& out);
void CREATED_write(const CreatedPlayers& in, std::span<std::uint8_t, CREATEDPLAYERS_BYTES> out);

// Attach and detach. Mode 1 attaches the store slot's ROST and CREA (a
// table already attached is written back to its own slot first); any other
// mode writes them back into `slot` (a negative slot: the one they came
// from) and frees them (the attached flag becomes the mode, the remembered
// slot 2). A store without the chunks attaches an empty table and free
// created slots.
void ROSTER_attachchunks(int mode, int slot);
void ROSTER_attachcreated(int mode, int slot);
int ROSTER_rostmode();
// The store slot the attached chunks came from (2 when none are attached).
int ROSTER_attachedslot();
RosterTable* ROSTER_rosttable();
CreatedPlayers* ROSTER_createdrecords();
// The ready flag: position overrides apply while it is set (the default).
void ROSTER_setmapflag(int value);
int ROSTER_mapflag();
// Rebuilds a store's roster table from the open roster file: mode 1 over
// the league team list (and the free agents reset from the file), mode 2
// over the tournament's teams; every created slot is freed.
void ROSTER_attachrost(int slot, int mode);
// 1 when it built the player-to-team maps because none existed.
int ROSTER_beginplayermap();
void ROSTER_endplayermap(int flag);

// The table row of a team: its league slot when it is one of the current
// league list's teams (not a custom team), else -1.
int ROSTER_tablerow(int team);

// Table queries.
PlayerId ROSTER_rostid(int team, int slot);
std::array<std::array<std::uint8_t, ROSTER_SLOTS>, LEAGUE_TEAMS>* ROSTER_positiontable();
void ROSTER_setrostposition(int team, PlayerId id, std::uint8_t position);

// Free agents: the table's list while attached, else the roster file's.
int ROSTER_freeagentcount();
PlayerId ROSTER_freeagent(int n);
int ROSTER_findfreeagent(PlayerId id);
// 1, or 0 when the list holds 128 already; detached: stores nothing, 1.
int ROSTER_addfreeagent(PlayerId id);
void ROSTER_removefreeagent(PlayerId id);
std::array<PlayerId, ROSTER_MAXFREEAGENTS>* ROSTER_freeagentlist();

// Created players.
// The id (0x8000 | slot) of the first free slot after copying the record
// into it; 0 when all 128 are used or none are attached.
PlayerId ROSTER_addcreated(const PlayerRecord& record);
int ROSTER_createdcount();
void ROSTER_freecreated(PlayerId id);
// The id of the next used slot after `id` (from slot 0 when id is 0), or 0.
PlayerId ROSTER_nextcreated(PlayerId id);

// Team changes on match team 0 or 1, whose block holds the team being
// edited.
void ROSTER_storeteamrost(int team);
void ROSTER_storeteam(int team);
void ROSTER_tradeplayers(int slot0, int slot1);
void ROSTER_removeplayer(int team, int slot);
int ROSTER_addplayer(int team, PlayerId id, int fromfreeagents);
// The answer of the "TRADE ~A FOR ~B?" box (0 YES, 1 NO, -1 back).
int ROSTER_tradeprompt(int slot0, int slot1);
int ROSTER_tradedeadline();
int ROSTER_playedthisweek(int team);

// Tests: detached, ready, remembered slot 2.
void ROSTTABLE_reset();
