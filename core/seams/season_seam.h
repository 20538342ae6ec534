// Stand-in: the owners of the season store's league modes that are not
// built yet: the season record's week bytes and its chunk SEAS (the season
// marker itself is stats_seam's seasonmagic), the tournament and the
// fantasy season (their markers, round and week), and the two flags that
// choose how a tournament is continued.
//
// The three league-mode markers are 16-bit magic words at the head of the
// season block: a mode is in progress while its word holds its value.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t SEAS_SEASONMAGIC = 0xA55A;
inline constexpr std::uint16_t SEAS_TOURNEYMAGIC = 0x5AA5;
inline constexpr std::uint16_t SEAS_FANTASYMAGIC = 0xA5A5;

extern std::uint16_t tourneymagic;
extern std::uint16_t fantasymagic;
// The byte after the season record's week byte: set for a season of
// custom teams.
extern std::uint8_t seasoncustom;
// The fantasy season record's week byte (its fourth byte).
extern std::uint8_t fantasyweek;

int SEAS_inseason();
int SEAS_intourney();
int SEAS_infantasy();
int SEAS_inleaguemode();
void SEAS_clearmarkers();

// Brings the SEAS chunk of a store up to date from the season block, and
// places a loaded SEAS chunk by its magic word. The stand-in keeps only the
// head of the block: u16 magic, then (season) the week and custom bytes,
// (tournament) the round, (fantasy) the week at byte 3.
void SEAS_save(int slot);
void SEAS_load(int slot);

// The name samples of players the announcer has said in this season's
// games (sample values as the cue takes them: the record's first sample
// plus the pick). A season game's player-name cue skips them, so a player
// is not named with the same sample twice in one season. The record
// belongs to the season; a new season (SEAS_newseason) starts it empty.
// The stand-in keeps it in memory only: it is not yet written with the
// season's store.
bool SEAS_namesaid(int sample);
void SEAS_marknamesaid(int sample);
void SEAS_clearnamessaid();

// The current tournament round, from 0.
int TOURN_round();
extern std::uint8_t tournround;
// The two tournament-screen flags that choose how a tournament is
// continued; both become 1 after a tournament file is loaded.
extern std::uint8_t TOURN_resumeflags[2];

// Tests: everything back to no league mode (and no name said); calls
// counted.
void SEASSEAM_reset();
int SEASSEAM_saves();
int SEASSEAM_loads();
