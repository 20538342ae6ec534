// The two match team blocks (home 0, away 1) and the field lineup: the team
// info, the 55 player ids and working records, per-player game state, both
// depth charts, the seating of the eleven men on the field, the playbook
// selection, the game statistics and the team's display objects.
//
// A `MatchTeam` is an ordinary structure in memory. Saved games, replays
// and the network snapshot copy it whole as its 11490-byte image
// (MATCHTEAM_write / MATCHTEAM_read), whose layout is part of those formats
// (all little-endian; player records as in league/records.h):
//
//   0     111  team info (byte 109/110: offensive/defensive playbook choice)
//   111   16   u32 offensive and defensive playbook numbers, u32 their
//              second load arguments
//   127   6    u16 playbook override (0xFFFF none), u16 profile flags
//              (bit 0: driven by a user profile), u16 profile slot 0-4
//   133   110  55 player ids
//   243   2970 55 player records
//   3213  220  55 game states {fatigue 0-99, weather tint, play state,
//              name called}
//   3433  1100 offensive depth chart: 50 rows of 22 bytes
//   4533  550  defensive depth chart: 25 rows
//   5083  2    offensive and defensive rows in use
//   5085  55   depth order byte per player
//   5140  22   11 u16: roster slot seated at field positions 0-10
//   5162  5940 game statistics: 55 players x 54 i16
//   11102 2    u16 pending statistic entries
//   11104 120  30 pending entries {field slot, statistic, i16 value}
//   11224 92   23 i16 team game totals, 23 i16 running totals
//   11316 6    statistics bytes
//   11322 100  the match's per-team values: four injury slots {u16 player,
//              kind, state} at 11322, u16 score at 11338, u16 timeouts left
//              at 11340, then 80 bytes of match flow's own (audibles,
//              personnel, replay data) kept as they are
//   11422 2    u16 set to 1 by match team loading for a block it loaded
//   11424 8    two words that were addresses (current formation data,
//              current play record): always written 0, never read back
//   11432 2    u16 current formation row
//   11434 38   bytes the league model keeps as they are
//   11472 16   four words that were the team's display objects: always
//              written 0, never read back
//   11488 2    u16 uniform set worn (0 first, 1 second)
//
// After a block is read back its address fields are null: the match
// rebuilds them (ROSTER_setplaydata, ROSTER_createteamnodes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "league/records.h"

struct DisplayObject;

inline constexpr std::size_t MATCHTEAM_BYTES = 11490;
inline constexpr int DEPTH_OFFROWS = 50;
inline constexpr int DEPTH_DEFROWS = 25;
inline constexpr int GAME_STATS = 54;
inline constexpr int FIELD_PLAYERS = 11;
inline constexpr std::uint8_t SLOT_UNSET = 255;

// A depth-chart row: 11 slot codes (bits 0-4 position code 0-24, bits 5-7
// which player of that position), then the 11 roster slots standing in
// them (255 unset).
struct DepthChartRow {
  std::array<std::uint8_t, FIELD_PLAYERS> codes{};
  std::array<std::uint8_t, FIELD_PLAYERS> slots{};
  bool operator==(const DepthChartRow&) const = default;
};

struct GameState {
  std::uint8_t fatigue = 0, tint = 0, playstate = 0, namecalled = 0;
  bool operator==(const GameState&) const = default;
};

struct GameStatEntry {
  std::uint8_t fieldslot = 0, statistic = 0;
  std::int16_t value = 0;
  bool operator==(const GameStatEntry&) const = default;
};

struct InjurySlot {
  PlayerId player = PID_EMPTY;
  std::uint8_t kind = 0, state = 0;
  bool operator==(const InjurySlot&) const = default;
};

struct MatchTeam {
  TeamInfo info;
  std::uint32_t offplaybook = 0, defplaybook = 0;
  std::uint32_t offargument = 0, defargument = 0;
  std::uint16_t playbookoverride = 0xFFFF;
  std::uint16_t profileflags = 0;
  std::uint16_t profileslot = 0;
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  std::array<PlayerRecord, ROSTER_SLOTS> records{};
  std::array<GameState, ROSTER_SLOTS> state{};
  std::array<DepthChartRow, DEPTH_OFFROWS> offdepth{};
  std::array<DepthChartRow, DEPTH_DEFROWS> defdepth{};
  std::uint8_t offrows = 0, defrows = 0;
  std::array<std::uint8_t, ROSTER_SLOTS> order{};
  std::array<std::uint16_t, FIELD_PLAYERS> seat{};
  std::array<std::array<std::int16_t, GAME_STATS>, ROSTER_SLOTS> stats{};
  std::uint16_t pendingcount = 0;
  std::array<GameStatEntry, 30> pending{};
  std::array<std::int16_t, 23> totals{};
  std::array<std::int16_t, 23> running{};
  std::array<std::uint8_t, 6> statbytes{};
  std::array<InjurySlot, 4> injuries{};
  std::uint16_t score = 0;
  std::uint16_t timeouts = 0;
  std::array<std::uint8_t, 80> matcharea{};
  std::uint16_t loaded = 0;
  // Memory only (written as 0).
  const std::uint8_t* formationdata = nullptr;
  const std::uint8_t* playrecord = nullptr;
  std::uint16_t formationrow = 0;
  std::array<std::uint8_t, 38> spare{};
  // Memory only (written as 0).
  std::array<DisplayObject*, 4> nodes{};
  std::uint16_t uniformset = 0;
};

using MatchTeamBytes = std::span<std::uint8_t, MATCHTEAM_BYTES>;
void MATCHTEAM_write(const MatchTeam& team, MatchTeamBytes out);
// Reads an image; the address fields come back null.
void MATCHTEAM_read(std::span<const std::uint8_t, MATCHTEAM_BYTES> in, MatchTeam& team);

// The two blocks, and the league model's match state.
extern MatchTeam matchteams[2];
// Set while a match runs: GAME_start sets it first thing and GAME_end
// clears it after the teardown. While it is set fatigue lowers the
// ratings and keeps tired men out of the depth chart, ROSTER_fieldlineup
// keeps the game state, and the fourth team picture is t+387 (t+268 in
// the front end). The front end and the season's simulated games run
// with it clear.
extern std::uint16_t matchrunning;
extern std::uint16_t skilllevel;    // 0 Easy, 1 Pro, 2 the top level
extern std::uint16_t gamestyle;     // 0 Traditional, 1 Arcade, 2 One Button
inline constexpr int SKILL_TOP = 2;
inline constexpr int STYLE_ARCADE = 1;

// Accessors (team 0 or 1, slot 0-54). Out-of-range slots give an empty
// record (jersey and position 255) and no writes.
PlayerRecord* ROSTER_playerrec(int team, int slot);
int ROSTER_jersey(int team, int slot);
int ROSTER_position(int team, int slot);
int ROSTER_rating(int team, int slot, int column);
int ROSTER_orderbyte(int team, int slot);
std::uint16_t ROSTER_portrait(int team, int slot);
struct FieldPlayer;
std::uint16_t ROSTER_fieldportrait(const FieldPlayer* player);
PlayerRecord* ROSTER_findplayer(int team, PlayerId id);
std::uint16_t ROSTER_findslot(int team, PlayerId id);
int ROSTER_teamsize(int team);
int ROSTER_teamsalary(int team);
void ROSTER_countbyposition(int team, int* counts /* 25 */);
int ROSTER_isdefense(int team);
int ROSTER_teamskill(int team);

// Game state and seating.
void ROSTER_cleargamestate();
void ROSTER_resetgamestate(int team);

// Set by the saved game's and the replay's restore while they load a match
// back: the match teams' game state (fatigue, injuries, play states) then
// comes from the restored image and ROSTER_resetgamestate keeps it.
extern std::uint16_t restoringgame;
void ROSTER_fieldlineup(int team);
// Seats a roster slot at a field position (on the network host first
// telling the peer with message 40, except while a replay seats its
// recorded men, which are no change of the live line-up) and fills the field player's copies
// with the slot's situation ratings. A slot of 255 (nobody) only marks the
// seat.
void LINEUP_setfieldplayer(int team, int fieldposition, int slot);
// The situation rating of a column for the player at a roster slot, as
// seated in the field player `player` (null: in position).
int LINEUP_situationrating(int team, int slot, int column, const FieldPlayer* player);
// Handler of message 40 {40, u16 team, u16 field position, u16 slot}: a
// client seats as its host did. False (with a diagnostic) when the message
// is refused: wrong length, not from the host, a value out of range.
bool LINEUP_receive(const std::uint8_t* message, std::uint32_t length);

// Playbooks and plays.
void ROSTER_initplaybooks();
void ROSTER_setplaybook(int team, int choice);
void ROSTER_loadoffense(int team);
void ROSTER_loaddefense(int team);
void ROSTER_setplaydata(int team, int play, int audible);
void ROSTER_switchsides();

// Display objects.
void ROSTER_createteamnodes();
void ROSTER_freeteamnodes();
int ROSTER_teambankindex(int team, int variant);
// The team-picture entry of match team `team`'s logo word 0 or 1 (its
// objects 1 and 2): the screens that show the team's two logos make their
// own pictures of these entries.
int ROSTER_teamlogoentry(int team, int which);

// Tests: both blocks and the match state back to their start.
void MATCHTEAM_reset();
