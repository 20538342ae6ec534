// Operations on a custom team's roster: counting, listing candidates,
// making a new player, adding, removing and replacing the whole roster.
// They keep the record's invariant: filled slots packed from slot 0, an
// empty slot with id 0xFFFF and a record whose jersey and position are 255.
//
// Settled here: RPLAY_addplayer and RPLAY_copyroster check the 55-player
// limit themselves and refuse (record unchanged) rather than trusting the
// caller.
#pragma once

#include <cstdint>
#include <span>

#include "league/cteam.h"

struct StatList;

// The first slot whose id is 0xFFFF (the number of players), 55 when full.
int RPLAY_freeslot(const CustomTeam& team);
// Every index below records.size() whose position code equals `position`
// (0xFF: any) and whose bit in `exclude` (byte i / 8, bit i % 8; empty:
// none) is clear, in roster order. The caller frees it (STLIST_free).
StatList* RPLAY_playerlist(std::span<const PlayerRecord> records, std::span<const std::uint8_t> exclude, int position);
// A new player: zero bytes, "NEW PLAYER", quarterback, the first number a
// quarterback may wear, 145 pounds, 60 inches, right-handed, a random skin.
void RPLAY_newplayer(PlayerRecord& player);
// Copies the player into the first empty slot i with id i; returns i, or
// -1 when the roster is full.
int RPLAY_addplayer(CustomTeam& team, const PlayerRecord& player);
// Replaces the roster by these players (ids 0 ... n-1); false, nothing
// changed, when there are more than 55.
bool RPLAY_copyroster(CustomTeam& team, std::span<const PlayerRecord> players);
// Removes slot s: the players after it move down one slot with their ids,
// the last filled slot is emptied. Returns the number of players before.
int RPLAY_removeplayer(CustomTeam& team, int slot);
