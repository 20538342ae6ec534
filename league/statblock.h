// The season statistics block: the body of the season store's "STAT"
// chunk. One record per league roster slot and created player, the teams'
// season totals and the season return tables. The body is kept in memory
// as `StatBlock` and moved to and from the store field by field, all
// little-endian, 52368 bytes:
//
//   0      1778 x 28  player records: league slot s (0-29) x 55 roster slots,
//                     then 128 created players (record 1650 + slot)
//   49784  30 x 31    i16 season team totals by league slot (ids 0-30)
//   51644  30 x 2 x 8 kick returners: two entries per league slot
//   52124  30 x 8     punt returner: one entry per league slot
//   52364  u32        guard 0xCAACCAAC (a block without it is rebuilt)
//
// A player record (28 bytes): u16 kind at 0 (0 passer, 1 other offence,
// 2 defence, 3 kicker), games played as a byte at 2, the passer's fumbles
// as a byte at 3, then twelve u16 counters at 4-26 whose statistic each
// kind chooses (STATB_counterid). A return entry: u16 roster slot (127
// none), u16 returns, u16 yards, u16 touchdowns.
//
// Settled choices:
// - The reader takes any body of exactly 52368 bytes and keeps every value
//   as it stands, so that a block read and written back is the same bytes.
//   Values are checked where they are used: a record kind above 3 holds no
//   statistic, a return entry whose slot is above 54 and not 127 is never
//   matched or claimed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t STATB_BYTES = 52368;
inline constexpr int STATB_LEAGUESLOTS = 30;
inline constexpr int STATB_CREATED = 128;
inline constexpr int STATB_FIRSTCREATED = 1650;  // league slot 30
inline constexpr int STATB_RECORDS = STATB_FIRSTCREATED + STATB_CREATED;  // 1778
inline constexpr int STATB_TEAMIDS = 31;
inline constexpr int STATB_COUNTERS = 12;
inline constexpr std::uint32_t STATB_GUARD = 0xCAACCAACu;
inline constexpr std::uint16_t STATB_NORETURNER = 127;

inline constexpr std::size_t STATB_RECORDBYTES = 28;
inline constexpr std::size_t STATB_TEAMSAT = 0 + STATB_RECORDS * STATB_RECORDBYTES;
inline constexpr std::size_t STATB_KICKAT = STATB_TEAMSAT + STATB_LEAGUESLOTS * STATB_TEAMIDS * 2;
inline constexpr std::size_t STATB_PUNTAT = STATB_KICKAT + STATB_LEAGUESLOTS * 2 * 8;
inline constexpr std::size_t STATB_GUARDAT = STATB_PUNTAT + STATB_LEAGUESLOTS * 8;
static_assert(STATB_TEAMSAT == 49784);
static_assert(STATB_KICKAT == 51644);
static_assert(STATB_PUNTAT == 52124);
static_assert(STATB_GUARDAT == 52364);
static_assert(STATB_GUARDAT + 4 == STATB_BYTES);

enum StatRecordKind : std::uint16_t { STATK_PASSER = 0, STATK_OFFENSE = 1, STATK_DEFENSE = 2, STATK_KICKER = 3 };

struct PlayerStatRecord {
  std::uint16_t kind = 0;
  std::uint8_t games = 0;
  std::uint8_t fumbles = 0;  // the passer's statistic 12; unused by the other kinds
  std::array<std::uint16_t, STATB_COUNTERS> counters{};
  bool operator==(const PlayerStatRecord&) const = default;
};
static_assert(4 + 2 * STATB_COUNTERS == STATB_RECORDBYTES);

struct ReturnEntry {
  std::uint16_t slot = STATB_NORETURNER, returns = 0, yards = 0, touchdowns = 0;
  bool operator==(const ReturnEntry&) const = default;
};

struct StatBlock {
  std::array<PlayerStatRecord, STATB_RECORDS> players{};
  std::array<std::array<std::int16_t, STATB_TEAMIDS>, STATB_LEAGUESLOTS> teams{};
  std::array<std::array<ReturnEntry, 2>, STATB_LEAGUESLOTS> kick{};
  std::array<ReturnEntry, STATB_LEAGUESLOTS> punt{};
  std::uint32_t guard = 0;
  bool operator==(const StatBlock&) const = default;
};

// The body from a block, and back. The reader refuses (false, with a
// diagnostic, the block untouched) a body that is not exactly 52368 bytes.
void STATB_write(const StatBlock& block, std::span<std::uint8_t, STATB_BYTES> out);
bool STATB_read(std::span<const std::uint8_t> in, StatBlock& block);

// The statistic a kind keeps in counter n (0-11, offset 4 + 2n), -1 none;
// whether that counter keeps the largest value instead of the sum (the
// longest field goal, the longest interception return).
int STATB_counterid(int kind, int n);
bool STATB_countermax(int kind, int n);

// A record's value of a game statistic: 0 the games played, the kind's
// counter, 0 for a statistic the kind does not hold. Yardages (5, 10, 14,
// 16, 24) read signed.
int STAT_recget(const PlayerStatRecord& record, int id);
// Adds one player's game row (54 values) into his record: games + 1 when
// he played, sums, and the larger value for the maximum counters.
void STAT_recadd(PlayerStatRecord& record, std::span<const std::int16_t, 54> gamestats);
// The record's kind from a position code: 0 passer, 1-9 other offence,
// 10-20 defence, above 20 kicker.
void STAT_setreckind(PlayerStatRecord& record, int position);
