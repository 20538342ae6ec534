// Match statistics between plays: the pending player entries and running
// team counters of a play applied as game statistics, the current drive
// with its ring of plays, the log of finished drives, third and fourth
// downs, red-zone visits, milestone notices and the announcer's cues, and
// the network messages that mirror them to the peer.
//
// Team counters (MatchTeam totals and running, ids 0-22): 0 total yards,
// 1 passing yards, 2 rushing yards, 3 turnovers, 4-7 third downs, third
// downs converted, fourth downs, fourth downs converted, 8-9 penalties and
// their yards, 10 all yards with returns, 11 possession seconds, 12 first
// downs, 13-14 two-point tries and conversions, 15-17 red-zone visits,
// touchdowns and field goals, 18-20 the same seen from the defence, 21 run
// plays, 22 pass plays.
//
// Messages (host to the peer, little-endian):
//   47 statistics and drives: {47, kind, ...}: 0 start a drive (2 bytes),
//      1 a play (6: a 32-bit value passed along), 2 red-zone check (2),
//      3 period change (2), 4 push the play summary (2), 5 penalty entry
//      (6: accepted, yards, two player codes), 6 a finished drive (14: the
//      12-byte DriveSummary).
//   48, 49 team 0 and team 1's pending statistics: u16 count n, the 23
//      running counters (i16), then n entries {field slot, statistic, i16
//      value}; exactly 49 + 4 n bytes.
//
// Settled choices:
// - Only the host of a network game sends these and only a client takes
//   them. A message of the wrong length, a count above 30, a field slot
//   above 10, a statistic above 53 other than 255 (skipped), a drive
//   result kind that does not exist or a player code past the roster is
//   dropped whole with a diagnostic and changes nothing.
// - Bit 0 of `statflags` marks a play on which the other side has the
//   ball at its end (set by the flow); the called play's class is read
//   from the play flags (pass, run, kick).
// - The ruling passes STAT_countplaytype result 0 for a first down, 1 for
//   a touchdown and 2 for anything else, with its ruling flags (bit 2 the
//   turnover, which voids a conversion).
// - A safety's record (kind 8) is logged by the flow, not by the tally:
//   the log and message 47/6 take it like the other kinds.
// - STAT_sendpenalty fills the play summary with the penalty entry here as
//   well as on the peer, so that both keep the same drive.
// - The new drive a return or turnover score starts begins at the time the
//   flow noted at the last change of possession (`possessionchange`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint8_t NETM_STATDRIVE = 47;
inline constexpr std::uint8_t NETM_STATTEAM0 = 48;
inline constexpr std::uint8_t NETM_STATTEAM1 = 49;
inline constexpr std::size_t STAT_TEAMMSGHEADER = 49;
inline constexpr int STAT_RING = 30;
inline constexpr int STAT_DRIVELOG = 30;
inline constexpr std::uint8_t STAT_NOBODY = 255;

// Play summary kinds.
enum : std::uint8_t { PSK_NONE = 0, PSK_RUSH = 1, PSK_PASS = 2, PSK_PUNT = 4, PSK_FUMBLE = 5, PSK_INTERCEPTION = 6,
                      PSK_FIELDGOAL = 7, PSK_PENALTY = 9, PSK_ACCEPTED = 0x80 };
// Drive result kinds.
enum : std::uint8_t { DRK_NONE = 0, DRK_RUSHTD = 1, DRK_PASSTD = 2, DRK_KICKRETTD = 3, DRK_PUNTRETTD = 4, DRK_FUMBLETD = 5,
                      DRK_INTTD = 6, DRK_FIELDGOAL = 7, DRK_SAFETY = 8, DRK_BLOCKEDPUNTTD = 10, DRK_LOOSEBALLTD = 11, DRK_KICKRECTD = 12 };

struct PlaySummary {
  std::uint8_t kind = 0;
  std::int8_t yards = 0;
  std::uint8_t code1 = STAT_NOBODY, code2 = STAT_NOBODY;
  bool operator==(const PlaySummary&) const = default;
};

struct DriveRecord {
  std::uint8_t plays = 0;
  std::int16_t startspot = 0, endspot = 0;
  std::uint16_t starttime = 0, nowtime = 0;
  std::uint8_t redzone = 0, team = 0;
  std::uint8_t player1 = STAT_NOBODY, player2 = STAT_NOBODY;
  std::uint8_t result = 0, resultvalue = 0;
  std::uint8_t startyard = 0;
  std::uint8_t ringcount = 0, ringstart = 0;
  std::array<PlaySummary, STAT_RING> ring{};
};

struct DriveSummary {
  std::uint8_t result = 0, value = 0, player1 = STAT_NOBODY, player2 = STAT_NOBODY;
  std::uint16_t endtime = 0;   // clock seconds | period x 8192
  std::uint16_t duration = 0;  // seconds
  std::int8_t yards = 0;
  std::uint8_t plays = 0, homescore = 0, awayscore = 0;
  bool operator==(const DriveSummary&) const = default;
};
inline constexpr std::size_t STAT_DRIVESUMMARYBYTES = 12;
void STAT_writesummary(const DriveSummary& d, std::span<std::uint8_t, STAT_DRIVESUMMARYBYTES> out);
DriveSummary STAT_readsummary(std::span<const std::uint8_t, STAT_DRIVESUMMARYBYTES> in);

// The milestone notice of the latest applied play (index -1: none).
struct MilestoneNotice {
  int team = 0, index = -1, slot = 0, notice = 0, statistic = 0;
};

extern PlaySummary playsummary;
extern std::uint16_t statflags;

// ---- Applying a play -----------------------------------------------------------
void STAT_applypending();
// Whether an entry of statistic `id` worth `value` on a total of `before`
// passes milestone table entry `index`; the table's size.
bool STAT_milestonetest(int index, int id, int before, int value);
int STAT_milestonecount();
const MilestoneNotice& STAT_milestone();

// ---- Messages ------------------------------------------------------------------
std::vector<std::uint8_t> STAT_teammessage(int team);
void STAT_sendteam();
// Handlers: true when the message was taken.
bool STAT_recvteam(std::span<const std::uint8_t> message);
bool STAT_recvmsg(std::span<const std::uint8_t> message);

// ---- Drives --------------------------------------------------------------------
void STAT_drivestart();
void STAT_driveplay(std::uint32_t value);
void STAT_redzonecheck();
void STAT_drivetime();
void STAT_driveflags();
void STAT_sendpenalty(int accepted, int yards, int code1, int code2);
void STAT_enddrive();
void STAT_logdrive(const DriveSummary& d);
void STAT_driveresult(int code1, int code2, int kind, int yards);
void STAT_redzoneresult();
const DriveRecord& STAT_drive();
int STAT_drivestartyard();
int STAT_driveplaycount();
bool STAT_driveplayat(int n, PlaySummary* out);
int STAT_drivecount();
bool STAT_driveat(int n, DriveSummary* out);
// The match's elapsed game seconds.
int STAT_elapsed();

// ---- Downs and the statistics card ---------------------------------------------
void STAT_countplaytype(int result, int flags);
int STAT_playerweight(int id, int value);
// The statistics card's choice: {team, statistic, field slot}, team -1
// when nothing is shown. `statcardoption` is the match's card option.
struct StatCard {
  int team = -1, statistic = 0, fieldslot = 0;
};
extern std::uint16_t statcardoption;
void STAT_scorepending(int kind);
const StatCard& STAT_card();

// Tests and the match start: drives, log, summary and notices cleared.
void STAT_resetdrives();
