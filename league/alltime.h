// The all-time records: 14 single-play and single-game bests kept in chunk
// AREC of the settings store. A game in which a user profile plays can set
// a new record; it is announced on the field and kept with the holder's
// name.
//
// AREC, 252 bytes, little-endian:
//   0    14 x 13  holder's name, zero-terminated: "CPU" or a profile name
//   182  14 x i16 the record's value
//   210  14 x u16 holder's player code: player record bytes 50-51 taken
//                 big-endian, 0x8000 for a created player
//   238  14 x u8  holder's team number
// Records: 0 longest pass play, 1 longest run, 2 longest field goal,
// 3 longest punt, 4 longest punt return, 5 longest kick-off return, then in
// one game: 6 passing yards, 7 rushing yards, 8 receiving yards,
// 9 interceptions, 10 sacks, 11 field goals, 12 tackles, 13 passer rating
// (whole points).
//
// A side byte tells who controls a team: a controller's number + 0x40, 0
// for the computer; with neither bit 6 nor bit 7 set it is looked up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int AREC_RECORDS = 14;
inline constexpr std::size_t AREC_BYTES = 252;
inline constexpr std::size_t AREC_NAMEBYTES = 13;
inline constexpr int STAT_PASSERRATING = 56;  // STAT_gameleader's id for the passer rating

struct AllTimeRecords {
  std::array<std::array<char, AREC_NAMEBYTES>, AREC_RECORDS> names;
  std::array<std::int16_t, AREC_RECORDS> values;
  std::array<std::uint16_t, AREC_RECORDS> codes;
  std::array<std::uint8_t, AREC_RECORDS> teams;
  bool operator==(const AllTimeRecords&) const = default;
};

AllTimeRecords STAT_defaultrecords();
void STAT_readrecords(std::span<const std::uint8_t, AREC_BYTES> in, AllTimeRecords& out);
void STAT_writerecords(const AllTimeRecords& in, std::span<std::uint8_t, AREC_BYTES> out);

// The default records written into AREC of the settings store.
void STAT_resetrecords();
// The AREC body of the settings store, or null.
std::uint8_t* STAT_loadrecords();
// Tests record `record` with a value of match team `team` (0 or 1), roster
// slot `slot`, controlled by `side`.
void STAT_checkrecord(int record, int value, int team, int slot, int side);
// Records 6-13 from the game's leaders.
void STAT_gameleaders();

// What the record check asks of the subsystems above the league: the
// coaches' human sides (sim/coach.h: COACH_findhumans, then coachcaptains
// 0 offense, 1 defense), the profiles bound to controllers and a bound
// profile's name (frontend/profile.h: PROF_countbound, PROF_byid and
// PROF_name; false when controller `id` has none), and the field text's
// record line (match/fieldtext.h: FTXT_queuemessage of a RecordLine
// message with a, b, c and the old holder). Each owner fills its entries
// when its module starts. Without them the sides are 0, no profile is
// bound (so no record is checked) and no line is shown.
struct AllTimeRoutines {
  void (*findcaptains)(std::uint16_t out[2]);
  int (*countbound)();
  bool (*profilename)(int id, char* out, std::size_t size);
  void (*recordline)(std::int32_t a, std::int32_t b, std::int32_t c, std::string_view oldholder);
};
extern AllTimeRoutines alltimeroutines;
// The match team (0 or 1) of the leader of game statistic `id` (56: the
// passer rating of players with 15 attempts or more, in whole points); his
// value and roster slot through the pointers. The first found wins ties;
// -1 when nobody qualifies.
int STAT_gameleader(int id, int* value, int* slot);
