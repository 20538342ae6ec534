// The match snapshot and the saved game: the whole state of a match between
// two plays as one flat record, taken from the running match and put back
// into it, stored as the body of chunk "SVGM" of a save store (and at the
// head of a saved replay), and the saved game held in memory until the
// player continues it from the front end.
//
// The serialised record, 23098 bytes, little-endian, no gaps:
//
//   0      1      u8 valid: 1 taken while a match runs, 0 taken in the front
//                 end (then every other byte is written 0)
//   1      11490  match team 0 (home), the MatchTeam image (league/matchteam.h)
//   11491  11490  match team 1 (away)
//   22981  2      u8 depth-chart mode of team 0, of team 1
//   22983  4      u16 team on offense, u16 team on defense
//   22987  36     weather block: u16 wind direction, u16 wind speed, a scene
//                 byte, u32 precipitation level, u8 precipitation on, four
//                 colour bytes, a scene byte, i8 temperature, 20 scene bytes
//   23023  2      u16 period
//   23025  2      unused (written 0)
//   23027  6      u16 clock seconds, u16 clock ticks, u16 quarter length
//   23033  2      unused (written 0)
//   23035  2      i16 down
//   23037  4      i32 line to gain (16.16)
//   23041  12     u16 mirror field, keep sides, stadium, weather kind, time
//                 of day, weather-scene word
//   23053  16     i32 ball spot x, y, and two further spot words (16.16)
//   23069  4      u32 play flags
//   23073  9      the first 9 bytes of the match controller list (255 ends it)
//   23082  16     the match team of each of the 16 controllers
//
// Settled choices:
// - The address fields of the team blocks are written 0 and come back null;
//   the match rebuilds them when it starts again.
// - A record read from a save file counts as loaded only when its valid
//   byte is 1 and its values are ones the match can run with: team blocks
//   whose row and entry counts fit their tables, offense and defense 0 and
//   1 and not the same, period 1-6, down -1 to 4, a quarter of at most 900
//   seconds with the clock inside it, a stadium and a weather kind the
//   tables have, and a controller list ended by 255 within its 9 bytes with
//   every listed controller below 16 playing for team 0 or 1. Any other
//   record is refused with a diagnostic and reads as not loaded.
// - Continuing a game whose controllers changed keeps the controllers still
//   present, in their order, with no gap; the list ends after the last one
//   kept.
// - The weather-scene bytes, the weather-scene word and the two further
//   spot words belong to parts of the match that do not keep them yet:
//   they live in `snapshotcarried` and go through a snapshot unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "league/matchteam.h"
#include "match/weather.h"

struct Process;

inline constexpr std::size_t SVGM_BYTES = 23098;
inline constexpr std::size_t SVGM_WEATHERBYTES = 36;
inline constexpr std::size_t SVGM_CONTROLLERBYTES = 9;
inline constexpr std::size_t SVGM_TEAMAT[2] = {1, 1 + MATCHTEAM_BYTES};
inline constexpr int SVGM_MAXQUARTER = 900;  // seconds
inline constexpr int SVGM_TAKEN = 16;        // what SVGM_take returns

// The weather block: the match's wind, precipitation and temperature, and
// the weather scene's own 22 bytes (block bytes 4, 14 and 16-35, in order).
struct SnapshotWeather {
  std::uint16_t winddirection = 0;  // 4096ths of a turn
  std::uint16_t windspeed = 0;
  Precipitation precipitation;
  std::int8_t temperature = 0;  // degrees
  std::array<std::uint8_t, 22> scene{};
  bool operator==(const SnapshotWeather&) const = default;
};

struct MatchSnapshot {
  std::uint8_t valid = 0;
  std::array<MatchTeam, 2> teams{};
  std::array<std::uint8_t, 2> depthmode{};
  std::uint16_t offense = 0, defense = 1;
  SnapshotWeather weather;
  std::uint16_t period = 0;
  std::uint16_t clockseconds = 0;
  std::uint16_t clocktick = 0;
  std::uint16_t quarterlength = 0;
  std::int16_t down = 0;
  std::int32_t linetogain = 0;
  std::uint16_t mirrorfield = 0, keepsides = 0;
  std::uint16_t stadium = 0, weatherkind = 0, timeofday = 0, weatherscene = 0;
  std::int32_t scrimmagex = 0, scrimmagey = 0;
  std::array<std::int32_t, 2> spotwords{};
  std::uint32_t playflags = 0;
  std::array<std::uint8_t, SVGM_CONTROLLERBYTES> controllers{};
  std::array<std::uint8_t, 16> controllerteam{};
};

// Values a snapshot carries for parts of the match that do not keep them
// yet (see the header comment).
struct SnapshotCarried {
  std::array<std::uint8_t, 22> weatherscenebytes{};
  std::uint16_t weatherscene = 0;
  std::array<std::int32_t, 2> spotwords{};
};
extern SnapshotCarried snapshotcarried;

// ---- Taking and restoring ---------------------------------------------------------------
// Fills a snapshot from the running match; in the front end only valid 0.
int SVGM_take(MatchSnapshot& snapshot);
// Puts a snapshot back into the running match (all but the controllers).
void SVGM_restore(const MatchSnapshot& snapshot);

// ---- The serialised record --------------------------------------------------------------
void SVGM_write(const MatchSnapshot& snapshot, std::span<std::uint8_t, SVGM_BYTES> out);
// Reads a record: true when it holds a game the match can continue. A
// record of another size or with values outside their ranges is refused
// with a diagnostic; a valid-0 record is refused quietly. A refused record
// leaves `snapshot` empty (valid 0).
bool SVGM_readimage(std::span<const std::uint8_t> in, MatchSnapshot& snapshot);

// ---- The saved game ---------------------------------------------------------------------
MatchSnapshot& SVGM_record();
void SVGM_clear();
int SVGM_isloaded();
void SVGM_forget();
// -1 not loaded; 0 when a custom team of the record no longer exists; 1.
int SVGM_validate();
// Takes the running match and writes it as chunk SVGM of a store slot.
void SVGM_savecurrent(int slot);
// Reads chunk SVGM of a store slot into the saved game (not loaded when the
// chunk is missing, damaged or refused).
void SVGM_read(int slot);
// 1 when the chunk was there and read whole (the record may still be
// refused: see its valid byte).
int SVGM_readrecord(MatchSnapshot& snapshot, int slot);
// Writes chunk SVGM, and the roster date as chunk DATE when the slot is the
// store of the loaded saved game. 0 when the store has no SVGM chunk of the
// record's size.
int SVGM_writerecord(const MatchSnapshot& snapshot, int slot);
// Rebuilds the controller assignment, the teams and the set-up's team
// numbers from the saved game, for continuing it.
void SVGM_controllerteams();

// ---- Continuing -------------------------------------------------------------------------
// State routine: restores the saved game and starts the match from it.
void SVGM_continue();
// The one-shot process a restored match runs at its first frame.
void GAME_resumeframe(Process* process);

// Tests: the saved game and the carried values back to their start.
void SVGM_reset();
