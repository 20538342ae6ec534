// The records the season and its two other league modes share: a game of
// a schedule or bracket and a standings row, with the three magics of the
// SEAS chunk's layouts.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

inline constexpr std::uint16_t SEAS_SEASONMAGIC = 0xA55A;
inline constexpr std::uint16_t SEAS_TOURNEYMAGIC = 0x5AA5;
inline constexpr std::uint16_t SEAS_FANTASYMAGIC = 0xA5A5;
inline constexpr std::uint8_t SEAS_EMPTY = 255;

// Game states (low nibble of a game's flags).
enum SeasonGameState : int {
  GS_UNPLAYED = 0, GS_TOSIMULATE = 1, GS_SIMULATED = 2, GS_OVERTIME = 6, GS_FINISHED = 7, GS_FINAL = 8,
};

// 6 bytes: home, away, home score, away score, flags (high nibble the
// kind, low nibble the state), user-game flag.
struct ScheduleGame {
  std::uint8_t home = SEAS_EMPTY, away = SEAS_EMPTY, homescore = 0, awayscore = 0, flags = 0, usergame = 0;
  int kind() const { return flags >> 4; }
  int state() const { return flags & 0x0F; }
  void setstate(int s) { flags = static_cast<std::uint8_t>((flags & 0xF0) | (s & 0x0F)); }
  bool empty() const { return home == SEAS_EMPTY; }
  bool operator==(const ScheduleGame&) const = default;
};
inline constexpr std::size_t SCHEDULEGAME_BYTES = 6;

// 13 bytes: wins, losses, ties, then the conference and division columns
// (signed bytes), points for and against (u16).
struct StandingsEntry {
  std::int8_t wins = 0, losses = 0, ties = 0;
  std::int8_t confwins = 0, conflosses = 0, confties = 0;
  std::int8_t divwins = 0, divlosses = 0, divties = 0;
  std::uint16_t pointsfor = 0, pointsagainst = 0;
  int points() const { return 2 * wins + ties; }
  int played() const { return wins + losses + ties; }
};
inline constexpr std::size_t STANDINGS_BYTES = 13;

// The stored forms of both, field by field.
void SCHED_readgame(ByteReader& r, ScheduleGame& g);
void SCHED_writegame(ByteWriter& w, const ScheduleGame& g);
void SCHED_readentry(ByteReader& r, StandingsEntry& e);
void SCHED_writeentry(ByteWriter& w, const StandingsEntry& e);
