// The fantasy season: its record (kept in the SEAS chunk under its own
// magic), the week tables of a 4-, 8- or 16-participant league, building
// the schedule, ending a week with the knock-out seeding, the standings
// queries and the league team list of fantasy play.
//
// Participants are numbered 0 to count-1; in fantasy play the league team
// list holds their fantasy teams in participant order, so a participant
// number is also the league slot of its team.
//
// Settled choices:
// - A record read from a save file is checked whole (FANT_checkrecord)
//   before anything of it is used; the season refuses the chunk otherwise.
//   The services never index an array with a record byte they have not
//   checked against its range here, so a record changed in memory can give
//   wrong answers but no stray access.
// - FANT_bracketgame checks the week and the slot: a week past the final's
//   or a slot past the week's games gives none, with a diagnostic.
// - A participant count other than 4, 8 or 16 has no weeks: every week
//   query answers -1 or none and the schedule builders place nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "league/schedgame.h"

inline constexpr std::size_t FANTASYRECORD_BYTES = 1058;
inline constexpr int FANT_MAXPARTICIPANTS = 16;
inline constexpr int FANT_BRACKETGAMES = 87;
inline constexpr int FANT_NAMEBYTES = 12;
inline constexpr int FANT_FIRSTTEAM = 108;
inline constexpr int FANT_TEAMS = 18;
inline constexpr std::uint16_t FANT_NOTEAM = 0xFFFF;

struct FantasySeasonRecord {
  std::uint16_t magic = 0;  // 0xA5A5 while a fantasy season exists
  std::uint8_t count = 0;   // participants: 4, 8 or 16
  std::int8_t week = -1;    // -1 until the schedule is built, then up to the final's week
  std::array<std::array<char, FANT_NAMEBYTES>, FANT_MAXPARTICIPANTS> names{};
  std::array<std::uint8_t, FANT_MAXPARTICIPANTS> human{};
  std::uint8_t draftround = 0;
  std::array<std::uint16_t, FANT_MAXPARTICIPANTS> teams{};
  std::array<std::uint8_t, 16> reserved{};
  std::array<std::uint8_t, FANT_MAXPARTICIPANTS> minimums{};
  std::array<std::uint8_t, FANT_MAXPARTICIPANTS> draftstyle{};
  std::array<ScheduleGame, FANT_BRACKETGAMES> bracket{};
  std::array<StandingsEntry, FANT_MAXPARTICIPANTS> standings{};
  std::array<std::uint16_t, FANT_MAXPARTICIPANTS> seeding{};
  std::uint16_t quarterlength = 0;  // the front end's game settings while the league exists
  std::uint8_t style = 0;
};

extern FantasySeasonRecord fantasyrec;

void FANT_writerecord(const FantasySeasonRecord& rec, std::span<std::uint8_t, FANTASYRECORD_BYTES> out);
void FANT_readrecord(std::span<const std::uint8_t, FANTASYRECORD_BYTES> in, FantasySeasonRecord& rec);
// Empty when a record with the fantasy magic may be used, else what is wrong.
std::string FANT_checkrecord(const FantasySeasonRecord& rec);

// The fantasy team names by team id 108-125 ("" for another id); the short
// names differ only for 125.
const char* FANT_teamname(int team);
const char* FANT_shortteamname(int team);

// ---- Week tables ------------------------------------------------------------------
// All weeks (knock-out included): 7, 8 or 13; -1 for another count.
int FANT_totalweeks();
// The final's week: 6, 7 or 12; -1 for another count.
int FANT_finalweek();
int FANT_gamesinweek(int week);
// Regular-season weeks (6 or 10); -1 outside the fantasy statistics mode.
int FANT_weekcount();
// The game at (week, slot), null with a diagnostic when there is none.
ScheduleGame* FANT_bracketgame(int week, int slot);
const char* FANT_participantname(int participant);

// ---- Standings --------------------------------------------------------------------
int FANT_wins(int participant, int weeks);
int FANT_losses(int participant, int weeks);
int FANT_ties(int participant, int weeks);
// Records a final score into a game and, when asked, into both sides'
// standings.
void FANT_scoregame(ScheduleGame& game, int homescore, int awayscore, bool standings);

// ---- League team list ----------------------------------------------------------------
int FANT_teamslot(int team);
int FANT_orderslot(int team);
void FANT_setorder();
void FANT_allteams();

// ---- Schedule ---------------------------------------------------------------------
int FANT_placegame(int home, int away);
void FANT_roundrobin(const std::uint16_t* list, int first, int last, int swap);
// With the week below 0 builds the season; otherwise ends the current week.
void FANT_buildbracket();
// The first game of the current week being played on the field (flags 1),
// null when none.
ScheduleGame* FANT_gameinplay();
// Whether every game of the current week is final.
bool FANT_weekdone();

// Tests: the record back to its start.
void FANT_resetrecord();
