/*
 * Applies each play's pending statistics to the two match teams and keeps the record of the
 * current drive, its recent plays and a log of finished drives. A play's summary waits in
 * playsummary until STAT_driveflags moves it into the drive's ring. In a network game the host
 * sends each step and the clients repeat it, mostly from their own clock, down and scrimmage
 * values, so both sides must run the same code. Pending entries must be scored for the statistics
 * card before STAT_applypending clears them.
 */
#include "core/gamemode.h"
#include "league/statdrive.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "league/alltime.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/statstore.h"
#include "net/netgame.h"
#include "sim/flow.h"
#include "core/playstate.h"

PlaySummary playsummary;
std::uint16_t statflags = 0;
std::uint16_t statcardoption = 0;

namespace {

// The drive log is a ring: logstart is the oldest summary and logcount how many are held.
struct Drives {
  DriveRecord drive;
  std::array<DriveSummary, STAT_DRIVELOG> log{};
  int logcount = 0, logstart = 0;
  MilestoneNotice notice;
  StatCard card;
};
Drives& D() {
  static Drives d;
  return d;
}

// The milestone table: statistic, test (0 crosses the threshold, 1 at
// least the threshold after, 2 passes a multiple, 3 the entry alone at
// least the threshold), threshold, notice number (0 none).
struct Milestone {
  std::uint8_t statistic, test;
  std::uint16_t threshold;
  std::uint8_t notice;
};
// The order matters, because STAT_applypending stops at the first entry that matches. Statistic 5
// going from 290 to 460 crosses both 300 and 450, and gives notice 1.
constexpr Milestone kMilestones[] = {
    {5, 0, 300, 1},  {5, 0, 450, 2},  {10, 0, 100, 3}, {10, 0, 200, 4}, {9, 0, 20, 5},   {23, 1, 3, 6},
    {20, 2, 4, 7},   {5, 0, 50, 0},   {19, 0, 4, 0},   {10, 0, 30, 0},  {14, 0, 30, 0},  {20, 0, 3, 0},
    {9, 0, 10, 0},   {3, 0, 8, 0},    {46, 2, 5, 0},   {10, 2, 150, 0}, {14, 0, 150, 7}, {19, 0, 10, 0},
    {23, 1, 1, 0},   {10, 2, 100, 0}, {14, 2, 100, 0}, {20, 2, 2, 0},   {13, 0, 6, 0},   {49, 2, 20, 0},
    {50, 2, 20, 0},  {48, 2, 20, 0},  {19, 0, 5, 0},   {13, 1, 8, 0},   {8, 2, 4, 0},    {15, 2, 2, 0},
    {11, 2, 2, 0},   {6, 2, 3, 0},    {19, 1, 10, 0},  {9, 2, 3, 0},    {13, 2, 3, 0},   {3, 2, 3, 0},
    {41, 3, 31, 0},  {44, 3, 31, 0},
};
constexpr int kMilestoneCount = static_cast<int>(std::size(kMilestones));
static_assert(kMilestoneCount == 38);

bool host() { return NETG_ishost(1) != 0; }           // the host of a network game
bool hostorlocal() { return NETG_ishost(0) != 0; }    // that, or a game on one machine
bool client() { return NETG_localplayer() && !host(); }

void send(const std::vector<std::uint8_t>& m) { NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS); }
void senddrive(std::uint8_t kind, std::span<const std::uint8_t> extra = {}) {
  // On a client or in a local game nothing is sent, so the drive functions can call this freely,
  // even when a client runs them for a received message.
  if (!host()) return;
  std::vector<std::uint8_t> m{NETM_STATDRIVE, kind};
  m.insert(m.end(), extra.begin(), extra.end());
  send(m);
}

// Spots count 16 to the yard from midfield: 0 gives 50, 800 gives 100 and -800 gives 0.
int startyard(int spot) { return std::clamp(spot / 16 + 50, 0, 255); }

// Announcer cues for an addition to statistic `id` from `before` to `after`.
void cues(int id, int before, int after) {
  // A mark must be jumped over: 195 to 205 passes 200, but 195 to 200 does not. The reaches test
  // also accepts landing on the number.
  auto passes = [&](int mark) { return before < mark && after > mark; };
  auto reaches = [&](int n) { return before < n && after >= n; };
  auto cue = [&](int c) { CUE_dispatch(2, 45, c, after); };
  switch (id) {
    case 5:
      for (int mark : {200, 300, 400})
        if (passes(mark)) cue(2);
      break;
    case 6:
      for (int n : {4, 5, 6})
        if (reaches(n)) cue(3);
      break;
    case 7:
      for (int n : {3, 4, 5})
        if (reaches(n)) cue(5);
      break;
    case 8:
      if (after != before && (after == 4 || after == 6)) cue(4);
      break;
    case 10:
      for (int mark : {100, 200})
        if (passes(mark)) cue(0);
      break;
    case 11:
      for (int n : {2, 3, 4, 5})
        if (reaches(n)) cue(1);
      break;
    case 30:
      for (int n : {3, 4, 5})
        if (reaches(n)) cue(6);
      break;
    default:
      break;
  }
}

// Maps a statistic to the record number STAT_checkrecord is given; -1 means no record is kept for
// it here.
int recordof(int id) {
  switch (id) {
    case 5: return 0;
    case 10: return 1;
    case 47: return 2;
    case 36: return 3;
    case 44: return 4;
    case 41: return 5;
    default: return -1;
  }
}

// The low seven bits must be a roster slot below 55, while bit 7 may be set: 0x85 passes as slot
// 5.
bool validcode(int code) { return code == STAT_NOBODY || (code & 0x7F) < 55; }
bool validresult(int kind) { return kind <= DRK_SAFETY || (kind >= 10 && kind <= 12); }

// Reads the clock, the scrimmage spot and the offense as they stand now, so these must already
// describe the new drive. The spot is the whole part of a 16.16 fixed-point value.
void newdrive() {
  DriveRecord& d = D().drive;
  d = DriveRecord{};
  d.starttime = d.nowtime = static_cast<std::uint16_t>(STAT_elapsed());
  d.startspot = d.endspot = static_cast<std::int16_t>(scrimmagey >> 16);
  d.startyard = static_cast<std::uint8_t>(startyard(d.startspot));
  d.team = static_cast<std::uint8_t>(offenseteam);
}

void logdrive(const DriveSummary& s) {
  Drives& d = D();
  // Once the log is full, the new summary replaces the oldest one and the start moves on, so
  // reading from logstart still gives the drives in order.
  if (d.logcount == STAT_DRIVELOG) {
    d.log[static_cast<std::size_t>(d.logstart)] = s;
    d.logstart = (d.logstart + 1) % STAT_DRIVELOG;
    return;
  }
  d.log[static_cast<std::size_t>((d.logstart + d.logcount) % STAT_DRIVELOG)] = s;
  d.logcount++;
}

void penaltyentry(int accepted, int yards, int code1, int code2) {
  DriveRecord& d = D().drive;
  // An accepted penalty marks the newest play already in the ring. The penalty itself then becomes
  // the waiting summary and replaces whatever was there.
  if (accepted && d.ringcount > 0)
    d.ring[static_cast<std::size_t>((d.ringstart + d.ringcount - 1) % STAT_RING)].kind |= PSK_ACCEPTED;
  playsummary = PlaySummary{PSK_PENALTY, static_cast<std::int8_t>(yards), static_cast<std::uint8_t>(code1),
                            static_cast<std::uint8_t>(code2)};
}

}  // namespace

// Seconds played since the start: in period 2 with 900-second quarters and 600 on the clock, 2 *
// 900 - 600 gives 1200.
int STAT_elapsed() { return period * quarterlength - clockseconds; }

// ---- Applying a play -----------------------------------------------------------

int STAT_milestonecount() { return kMilestoneCount; }

bool STAT_milestonetest(int index, int id, int before, int value) {
  if (index < 0 || index >= kMilestoneCount) return false;
  const Milestone& m = kMilestones[index];
  if (m.statistic != id) return false;
  // Statistics above 46 keep the largest value, so the value after the play is the larger of the
  // two, not their sum.
  const int after = id > 46 ? std::max(before, value) : before + value;
  switch (m.test) {
    case 0: return before < m.threshold && after >= m.threshold;
    case 1: return after >= m.threshold;
    // Compares how many whole multiples fit before and after. With threshold 4, going from 7 to 8
    // raises the quotient from 1 to 2 and passes; 5 to 7 does not.
    case 2: return after > 0 && before / m.threshold < after / m.threshold;
    case 3: return value >= m.threshold;
    default: return false;
  }
}

const MilestoneNotice& STAT_milestone() { return D().notice; }

void STAT_applypending() {
  // The host sends first, because the entries are cleared at the end of this function. A client
  // gets here through STAT_recvteam and sends nothing.
  if (host()) STAT_sendteam();
  D().notice = MilestoneNotice{};
  for (int t = 0; t < 2; t++) {
    MatchTeam& m = matchteams[t];
    const int count = std::min<int>(m.pendingcount, STAT_PENDINGMAX);
    for (int i = 0; i < count; i++) {
      const GameStatEntry& e = m.pending[static_cast<std::size_t>(i)];
      // Statistic 255 marks an entry to ignore. The other two tests keep the seat and statistic
      // lookups below in range.
      if (e.statistic == 255 || e.statistic >= GAME_STATS || e.fieldslot >= FIELD_PLAYERS) continue;
      // Entries name a field position; the seat table turns it into the roster slot whose row is
      // changed.
      const int slot = m.seat[e.fieldslot];
      if (slot >= ROSTER_SLOTS) continue;
      std::int16_t& v = m.stats[static_cast<std::size_t>(slot)][e.statistic];
      // The old value is kept because the milestone test and the cues both compare it with the
      // value after the play.
      const int before = v;
      // One notice is kept per call: the first milestone met, with team 0 searched before team 1.
      if (statmode == 0 && D().notice.index < 0)
        for (int k = 0; k < kMilestoneCount; k++)
          if (STAT_milestonetest(k, e.statistic, before, e.value)) {
            D().notice = MilestoneNotice{t, k, slot, kMilestones[k].notice, e.statistic};
            break;
          }
      if (e.statistic > 46) {
        v = std::max<std::int16_t>(v, e.value);
      } else {
        v = static_cast<std::int16_t>(v + e.value);
        if (hostorlocal()) cues(e.statistic, before, v);
      }
      // Marks the player as having played; STAT_recadd counts a game for a row whose entry 0 is
      // not zero.
      m.stats[static_cast<std::size_t>(slot)][0] = 1;
      const int rec = recordof(e.statistic);
      // The record check gets the single entry's value, not the player's new total.
      if (!FE_inpractice() && rec >= 0) STAT_checkrecord(rec, e.value, t, slot, 0);
    }
    for (int id = 0; id < 23; id++)
      m.totals[static_cast<std::size_t>(id)] =
          static_cast<std::int16_t>(m.totals[static_cast<std::size_t>(id)] + m.running[static_cast<std::size_t>(id)]);
  }
  // Clearing comes last, so that a second call does not add the same play again.
  STAT_clearpending();
}

// ---- Messages ------------------------------------------------------------------

std::vector<std::uint8_t> STAT_teammessage(int team) {
  const MatchTeam& m = matchteams[team & 1];
  const int n = std::min<int>(m.pendingcount, STAT_PENDINGMAX);
  // The type byte, the count and 23 running counters take 49 bytes, and each entry adds 4, so
  // three entries make 61.
  std::vector<std::uint8_t> out(STAT_TEAMMSGHEADER + 4 * static_cast<std::size_t>(n));
  ByteWriter w(out);
  w.u8(team ? NETM_STATTEAM1 : NETM_STATTEAM0);
  w.le16(static_cast<std::uint16_t>(n));
  for (std::int16_t c : m.running) w.le16(static_cast<std::uint16_t>(c));
  for (int i = 0; i < n; i++) {
    const GameStatEntry& e = m.pending[static_cast<std::size_t>(i)];
    w.u8(e.fieldslot);
    w.u8(e.statistic);
    w.le16(static_cast<std::uint16_t>(e.value));
  }
  return out;
}

void STAT_sendteam() {
  if (!host()) return;
  // Team 0 must go first: the receiver applies both teams as soon as team 1's message arrives.
  send(STAT_teammessage(0));
  send(STAT_teammessage(1));
}

bool STAT_recvteam(std::span<const std::uint8_t> msg) {
  if (msg.size() < STAT_TEAMMSGHEADER || (msg[0] != NETM_STATTEAM0 && msg[0] != NETM_STATTEAM1)) {
    messagef(0, 0, "STAT_recvteam - a team statistics message of %zu bytes: dropped", msg.size());
    return false;
  }
  if (!client()) {
    messagef(0, 0, "STAT_recvteam - only the host sends team statistics: dropped");
    return false;
  }
  ByteReader r(msg, 1);
  const int n = r.le16();
  // The count must agree exactly with the message length, which also guarantees that the reads
  // below stay inside the message.
  if (n > STAT_PENDINGMAX || msg.size() != STAT_TEAMMSGHEADER + 4 * static_cast<std::size_t>(n)) {
    messagef(0, 0, "STAT_recvteam - %d entries in %zu bytes: dropped", n, msg.size());
    return false;
  }
  std::array<std::int16_t, 23> running;
  for (std::int16_t& c : running) c = static_cast<std::int16_t>(r.le16());
  // The message is read into local arrays and stored only when every entry has passed, so a
  // dropped message leaves the team unchanged.
  std::array<GameStatEntry, 30> pending{};
  for (int i = 0; i < n; i++) {
    GameStatEntry& e = pending[static_cast<std::size_t>(i)];
    e.fieldslot = r.u8();
    e.statistic = r.u8();
    e.value = static_cast<std::int16_t>(r.le16());
    if (e.fieldslot >= FIELD_PLAYERS || (e.statistic >= GAME_STATS && e.statistic != 255)) {
      messagef(0, 0, "STAT_recvteam - entry %d: field slot %d, statistic %d: dropped", i, e.fieldslot, e.statistic);
      return false;
    }
  }
  // This index relies on the two team message types being consecutive numbers.
  MatchTeam& m = matchteams[msg[0] - NETM_STATTEAM0];
  m.pendingcount = static_cast<std::uint16_t>(n);
  m.pending = pending;
  m.running = running;
  if (msg[0] == NETM_STATTEAM1) STAT_applypending();
  return true;
}

bool STAT_recvmsg(std::span<const std::uint8_t> msg) {
  // Whole message lengths by kind: two header bytes plus nothing, 4 bytes, or a 12-byte drive
  // summary. The size test before msg[1] keeps short messages from being read past their end.
  static constexpr std::size_t kLength[7] = {2, 6, 2, 2, 2, 6, 14};
  if (msg.size() < 2 || msg[0] != NETM_STATDRIVE || msg[1] > 6 || msg.size() != kLength[msg[1]]) {
    messagef(0, 0, "STAT_recvmsg - a drive message of %zu bytes: dropped", msg.size());
    return false;
  }
  if (!client()) {
    messagef(0, 0, "STAT_recvmsg - only the host sends drive messages: dropped");
    return false;
  }
  switch (msg[1]) {
    case 0: newdrive(); break;
    case 1: {
      // The four bytes sent with a play are read and dropped; the client updates its drive from
      // its own clock and spot.
      ByteReader r(msg, 2);
      DriveRecord& d = D().drive;
      (void)r.le32();
      d.plays++;
      d.nowtime = static_cast<std::uint16_t>(STAT_elapsed());
      if (down != 0) d.endspot = static_cast<std::int16_t>(scrimmagey >> 16);
      break;
    }
    case 2:
      // 480 is the 20-yard line: 320 units short of the goal line at 800, at 16 to the yard.
      if (down > 0 && (scrimmagey >> 16) > 479) D().drive.redzone = 1;
      break;
    case 3: D().drive.starttime = static_cast<std::uint16_t>(D().drive.starttime - quarterlength); break;
    case 4: STAT_driveflags(); break;
    case 5:
      if (msg[2] > 1 || !validcode(msg[4]) || !validcode(msg[5])) {
        messagef(0, 0, "STAT_recvmsg - a penalty entry with values out of range: dropped");
        return false;
      }
      penaltyentry(msg[2], static_cast<std::int8_t>(msg[3]), msg[4], msg[5]);
      break;
    case 6: {
      const DriveSummary s = STAT_readsummary(msg.subspan<2, STAT_DRIVESUMMARYBYTES>());
      if (!validresult(s.result) || !validcode(s.player1) || !validcode(s.player2) || s.plays > STAT_RING) {
        messagef(0, 0, "STAT_recvmsg - a drive summary with values out of range: dropped");
        return false;
      }
      logdrive(s);
      break;
    }
    default: break;
  }
  return true;
}

void STAT_writesummary(const DriveSummary& d, std::span<std::uint8_t, STAT_DRIVESUMMARYBYTES> out) {
  ByteWriter w(out);
  w.u8(d.result);
  w.u8(d.value);
  w.u8(d.player1);
  w.u8(d.player2);
  w.le16(d.endtime);
  w.le16(d.duration);
  w.u8(static_cast<std::uint8_t>(d.yards));
  w.u8(d.plays);
  w.u8(d.homescore);
  w.u8(d.awayscore);
}

DriveSummary STAT_readsummary(std::span<const std::uint8_t, STAT_DRIVESUMMARYBYTES> in) {
  ByteReader r(in);
  DriveSummary d;
  d.result = r.u8();
  d.value = r.u8();
  d.player1 = r.u8();
  d.player2 = r.u8();
  d.endtime = r.le16();
  d.duration = r.le16();
  d.yards = static_cast<std::int8_t>(r.u8());
  d.plays = r.u8();
  d.homescore = r.u8();
  d.awayscore = r.u8();
  return d;
}

// ---- Drives --------------------------------------------------------------------

void STAT_drivestart() {
  senddrive(0);
  newdrive();
}

void STAT_driveplay(std::uint32_t value) {
  // The value only travels in the message, low byte first, and has no effect on the local drive.
  const std::uint8_t v[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  senddrive(1, v);
  DriveRecord& d = D().drive;
  d.plays++;
  d.nowtime = static_cast<std::uint16_t>(STAT_elapsed());
  // With down 0 the end spot stays where the last counted play left it.
  if (down != 0) d.endspot = static_cast<std::int16_t>(scrimmagey >> 16);
}

void STAT_redzonecheck() {
  senddrive(2);
  if (down > 0 && (scrimmagey >> 16) > 479) D().drive.redzone = 1;
}

void STAT_drivetime() {
  senddrive(3);
  // Moves the start back by one quarter. It may wrap below 0, but the 16-bit subtraction in
  // STAT_enddrive undoes this: a start of 100 less 900 is 64736, and a time of 50 still gives 850.
  D().drive.starttime = static_cast<std::uint16_t>(D().drive.starttime - quarterlength);
}

void STAT_driveflags() {
  senddrive(4);
  DriveRecord& d = D().drive;
  if (playsummary.kind != PSK_NONE) {
    if (d.ringcount == STAT_RING) {
      const PlaySummary& old = d.ring[d.ringstart];
      // The oldest play leaves a full ring, so its yards go into the starting yard. Adding up the
      // plays still held then begins from the right place.
      d.startyard = static_cast<std::uint8_t>(std::clamp(d.startyard + old.yards, 0, 255));
      d.ring[d.ringstart] = playsummary;
      d.ringstart = static_cast<std::uint8_t>((d.ringstart + 1) % STAT_RING);
    } else {
      d.ring[static_cast<std::size_t>((d.ringstart + d.ringcount) % STAT_RING)] = playsummary;
      d.ringcount++;
    }
  }
  playsummary = PlaySummary{};
}

void STAT_sendpenalty(int accepted, int yards, int code1, int code2) {
  const std::uint8_t v[4] = {static_cast<std::uint8_t>(accepted ? 1 : 0), static_cast<std::uint8_t>(yards),
                             static_cast<std::uint8_t>(code1), static_cast<std::uint8_t>(code2)};
  senddrive(5, v);
  // The yards are narrowed to a signed byte as in the message, so the host stores the same value
  // as its clients.
  penaltyentry(accepted ? 1 : 0, static_cast<std::int8_t>(yards), code1, code2);
}

void STAT_enddrive() {
  const DriveRecord& d = D().drive;
  DriveSummary s;
  s.result = d.result;
  s.value = d.resultvalue;
  s.player1 = d.player1;
  s.player2 = d.player2;
  // Packs the clock into the low 13 bits and the period above them: period 2 with 600 seconds left
  // gives 16984.
  s.endtime = static_cast<std::uint16_t>((clockseconds & 0x1FFF) | period * 8192);
  s.duration = static_cast<std::uint16_t>(d.nowtime - d.starttime);
  s.yards = static_cast<std::int8_t>(std::clamp(STAT_yards(d.startspot, d.endspot), -128, 127));
  // The ring's count, not the drive's play counter, so it stays within STAT_RING, the limit
  // clients check on arrival.
  s.plays = d.ringcount;
  s.homescore = static_cast<std::uint8_t>(matchteams[0].score);
  s.awayscore = static_cast<std::uint8_t>(matchteams[1].score);
  STAT_logdrive(s);
}

void STAT_logdrive(const DriveSummary& s) {
  std::uint8_t b[STAT_DRIVESUMMARYBYTES];
  STAT_writesummary(s, b);
  senddrive(6, b);
  logdrive(s);
}

void STAT_driveresult(int code1, int code2, int kind, int yards) {
  if (down == 0) return;
  DriveRecord& d = D().drive;
  // The ball counts as changed hands when the offense is no longer the drive's team or bit 0 of
  // statflags is set.
  const bool changed = offenseteam != d.team || (statflags & 1);
  if (kind >= PSK_PUNT && kind <= PSK_INTERCEPTION && changed) playsummary = PlaySummary{};
  // Zero yards are stored as 1 and a loss as 0; gains stop at 255 to fit the byte.
  const int value = yards == 0 ? 1 : yards < 0 ? 0 : std::min(yards, 255);
  if (kind == DRK_RUSHTD || kind == DRK_PASSTD) d.endspot = 800;
  // Rewrites the drive as one that covers just the scoring yards: a value of 30 starts at 320 and
  // ends on the goal line at 800.
  auto setup = [&] {
    d.starttime = possessionchange;
    d.startspot = static_cast<std::int16_t>(800 - value * 16);
    d.endspot = 800;
    d.plays = down == -1 ? 1 : 0;
  };
  if (kind == DRK_FUMBLETD) {
    // A fumble score keeps the current drive if the offense still had the ball. The return kinds
    // below start a new drive in every case.
    if (changed) newdrive();
    setup();
  } else if (kind == DRK_KICKRETTD || kind == DRK_PUNTRETTD || kind == DRK_INTTD || kind == DRK_BLOCKEDPUNTTD ||
             kind == DRK_LOOSEBALLTD || kind == DRK_KICKRECTD) {
    newdrive();
    setup();
  }
  d.startspot = std::min<std::int16_t>(d.startspot, 800);
  // The result is written after any newdrive call, since that resets the whole record.
  d.nowtime = static_cast<std::uint16_t>(STAT_elapsed());
  d.team = static_cast<std::uint8_t>(offenseteam);
  d.result = static_cast<std::uint8_t>(kind);
  d.player1 = static_cast<std::uint8_t>(code1);
  d.player2 = static_cast<std::uint8_t>(code2);
  d.resultvalue = static_cast<std::uint8_t>(value);
}

void STAT_redzoneresult() {
  DriveRecord& d = D().drive;
  // Each drive is counted once, as the flag is cleared at the end. The visit goes to 15 for the
  // offense and 18 for the defense, then the outcome to 16 and 19 or 17 and 20; other results add
  // the visit alone.
  if (!d.redzone) return;
  const int off = d.team & 1, def = off ^ 1;
  STAT_addteam(off, 15, 1);
  STAT_addteam(def, 18, 1);
  const int k = d.result;
  if ((k >= 1 && k <= 4) || (k >= 10 && k <= 12)) {
    STAT_addteam(off, 16, 1);
    STAT_addteam(def, 19, 1);
  } else if (k == DRK_FIELDGOAL) {
    STAT_addteam(off, 17, 1);
    STAT_addteam(def, 20, 1);
  }
  d.redzone = 0;
}

const DriveRecord& STAT_drive() { return D().drive; }
int STAT_drivestartyard() { return D().drive.startyard; }
int STAT_driveplaycount() { return D().drive.ringcount; }

bool STAT_driveplayat(int n, PlaySummary* out) {
  const DriveRecord& d = D().drive;
  if (n < 0 || n >= d.ringcount || !out) return false;
  *out = d.ring[static_cast<std::size_t>((d.ringstart + n) % STAT_RING)];
  return true;
}

int STAT_drivecount() { return D().logcount; }

bool STAT_driveat(int n, DriveSummary* out) {
  if (n < 0 || n >= D().logcount || !out) return false;
  *out = D().log[static_cast<std::size_t>((D().logstart + n) % STAT_DRIVELOG)];
  return true;
}

// ---- Downs and the statistics card ---------------------------------------------

void STAT_countplaytype(int result, int flags) {
  // With bit 0 of statflags set, the ball has changed sides, so the team now on defense is the one
  // that ran the play.
  const int team = (statflags & 1) ? defenseteam : offenseteam;
  // The kick flag wins over pass and run, so a kick play adds to neither count and is no
  // fourth-down attempt.
  const std::uint32_t cls = (playflags & PF_KICKPLAY) ? 0x6000 : (playflags & PF_PASSPLAY) ? 0x2000 : (playflags & PF_RUNPLAY) ? 0x4000 : 0;
  // The counters go straight into the totals: the play's running counters
  // were applied already.
  if (cls == 0x2000) STAT_addteam(team, 22, 1);
  if (cls == 0x4000) STAT_addteam(team, 21, 1);
  // A voided play still counts as an attempt, but it adds no conversion and, on fourth down, no
  // cue for failing.
  const bool voided = (statflags & 1) || (flags & 4);
  const bool gained = result == 0 || result == 1;
  if (down == 3) {
    STAT_addteam(team, 4, 1);
    if (gained && !voided) STAT_addteam(team, 5, 1);
  } else if (down == 4 && cls != 0x6000) {
    STAT_addteam(team, 6, 1);
    if (!voided) {
      if (gained)
        STAT_addteam(team, 7, 1);
      else
        CUE_dispatch(2, 35);
    }
  }
}

int STAT_playerweight(int id, int value) {
  int w = 0;
  switch (id) {
    case 8: case 20: w = 50; break;
    case 23: w = 200; break;
    case 27: w = 25; break;
    case 28: case 31: case 34: case 38: w = 99; break;
    // Weights for yards grow from a base: 15 gives 100 and 30 gives 300, while 7 would give -6 and
    // ends as 0.
    case 10: w = (value - 15) * 200 / 15 + 100; break;
    case 14: w = (value - 30) * 200 / 30 + 100; break;
    case 41: w = value >= 40 ? (value - 45) * 200 / 45 + 100 : 0; break;
    case 44: w = value >= 40 ? (value - 40) * 200 / 40 + 100 : 0; break;
    default: break;
  }
  return std::max(w, 0);
}

void STAT_scorepending(int) {
  D().card = StatCard{};
  if (!statcardoption || FE_inpractice() || gamecardshown) return;
  int best = 0, bestteam = -1, bestid = 0, bestslot = 0;
  for (int t = 0; t < 2; t++) {
    const MatchTeam& m = matchteams[t];
    for (int i = 0; i < std::min<int>(m.pendingcount, STAT_PENDINGMAX); i++) {
      const GameStatEntry& e = m.pending[static_cast<std::size_t>(i)];
      const int w = STAT_playerweight(e.statistic, e.value);
      // The strict test keeps the first entry on equal weights, and an entry of weight 0 is not
      // chosen.
      if (w > best) {
        best = w;
        bestteam = t;
        bestid = e.statistic;
        bestslot = e.fieldslot;
      }
    }
  }
  // The draw is made even when it cannot matter. A weight of 50 needs a draw below 50, but with
  // down 0 a positive weight shows without it; network games show no card.
  const int draw = static_cast<int>(SYS_randrange(200));
  if (best == 0 || (down != 0 && draw >= best) || NETG_localplayer()) return;
  D().card = StatCard{bestteam, bestid, bestslot};
}

const StatCard& STAT_card() { return D().card; }

void STAT_resetdrives() {
  // Replaces the drive, the log, the notice and the card together, so references taken from the
  // accessors see the reset values.
  D() = Drives{};
  playsummary = PlaySummary{};
  statflags = 0;
  statcardoption = 0;
}
