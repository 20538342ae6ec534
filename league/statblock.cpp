/*
 * Keeps season statistics in compact records and moves the whole block to and from its stored
 * bytes. The table of counter ids gives a record's twelve counters their meaning by kind, and both
 * reading and adding go through it, so a record's kind must be right before a game is added. The
 * writer and the reader go through the fields in the same order and must be changed together.
 */
#include "league/statblock.h"

#include <algorithm>

#include "core/debug.h"
#include "league/bytes.h"

namespace {

// The statistic of each counter, by kind (-1 none).
constexpr int kCounterIds[4][STATB_COUNTERS] = {
    {11, 7, 5, 4, 3, 9, 6, 8, 10, -1, -1, -1},
    {9, 13, 15, 12, 11, 10, 14, 16, 17, 18, -1, -1},
    {21, 22, 19, 27, 28, 20, 23, 24, 25, 26, -1, -1},
    {36, 37, 31, 30, 32, 33, 47, 29, 35, 34, 38, 39},
};
constexpr int kPasserFumbles = 12;  // the passer's byte at 3

// Yardages can be negative, so STAT_recget reads them signed: a stored 65533 is -3 yards.
bool yardage(int id) { return id == 5 || id == 10 || id == 14 || id == 16 || id == 24; }

void writeentry(ByteWriter& w, const ReturnEntry& e) {
  w.le16(e.slot);
  w.le16(e.returns);
  w.le16(e.yards);
  w.le16(e.touchdowns);
}

ReturnEntry readentry(ByteReader& r) {
  ReturnEntry e;
  e.slot = r.le16();
  e.returns = r.le16();
  e.yards = r.le16();
  e.touchdowns = r.le16();
  return e;
}

}  // namespace

int STATB_counterid(int kind, int n) {
  if (kind < 0 || kind > 3 || n < 0 || n >= STATB_COUNTERS) return -1;
  return kCounterIds[kind][n];
}

bool STATB_countermax(int kind, int n) {
  // The longest field goal, and the defender's longest interception return.
  const int id = STATB_counterid(kind, n);
  return id > 46 || id == 26;
}

void STATB_write(const StatBlock& b, std::span<std::uint8_t, STATB_BYTES> out) {
  ByteWriter w(out);
  for (const PlayerStatRecord& p : b.players) {
    w.le16(p.kind);
    w.u8(p.games);
    w.u8(p.fumbles);
    for (std::uint16_t c : p.counters) w.le16(c);
  }
  for (const auto& team : b.teams)
    for (std::int16_t v : team) w.le16(static_cast<std::uint16_t>(v));
  for (const auto& pair : b.kick)
    for (const ReturnEntry& e : pair) writeentry(w, e);
  for (const ReturnEntry& e : b.punt) writeentry(w, e);
  w.le32(b.guard);
}

bool STATB_read(std::span<const std::uint8_t> in, StatBlock& out) {
  if (in.size() != STATB_BYTES) {
    messagef(0, 0, "STATB_read - a statistics block of %zu bytes, not %zu: refused", in.size(), STATB_BYTES);
    return false;
  }
  ByteReader r(in);
  // Everything is read into a local block and copied at the end, so a refused body leaves the
  // caller's block unchanged.
  StatBlock b;
  for (PlayerStatRecord& p : b.players) {
    p.kind = r.le16();
    p.games = r.u8();
    p.fumbles = r.u8();
    for (std::uint16_t& c : p.counters) c = r.le16();
  }
  for (auto& team : b.teams)
    for (std::int16_t& v : team) v = static_cast<std::int16_t>(r.le16());
  for (auto& pair : b.kick)
    for (ReturnEntry& e : pair) e = readentry(r);
  for (ReturnEntry& e : b.punt) e = readentry(r);
  b.guard = r.le32();
  if (!r.ok() || r.left() != 0) {
    messagef(0, 0, "STATB_read - the statistics block does not fill its %zu bytes: refused", STATB_BYTES);
    return false;
  }
  out = b;
  return true;
}

int STAT_recget(const PlayerStatRecord& record, int id) {
  if (id == 0) return record.games;
  // Statistic 12 is an ordinary counter for kind 1, so the fumbles byte answers for passers only.
  if (record.kind == STATK_PASSER && id == kPasserFumbles) return record.fumbles;
  for (int n = 0; n < STATB_COUNTERS; n++) {
    if (STATB_counterid(record.kind, n) != id) continue;
    const std::uint16_t v = record.counters[static_cast<std::size_t>(n)];
    return yardage(id) ? static_cast<std::int16_t>(v) : v;
  }
  return 0;
}

void STAT_recadd(PlayerStatRecord& record, std::span<const std::int16_t, 54> game) {
  // Entry 0 of the game row marks that the player took part; it is not a count.
  if (game[0] != 0) record.games = static_cast<std::uint8_t>(record.games + 1);
  if (record.kind == STATK_PASSER)
    record.fumbles = static_cast<std::uint8_t>(record.fumbles + game[kPasserFumbles]);
  for (int n = 0; n < STATB_COUNTERS; n++) {
    const int id = STATB_counterid(record.kind, n);
    if (id < 0) continue;
    std::uint16_t& c = record.counters[static_cast<std::size_t>(n)];
    const std::int16_t v = game[static_cast<std::size_t>(id)];
    // Maximum counters are compared as signed values. The others add modulo 65536, so 5 yards and
    // then -8 store 65533, which reads back as -3.
    if (STATB_countermax(record.kind, n))
      c = static_cast<std::uint16_t>(std::max<int>(static_cast<std::int16_t>(c), v));
    else
      c = static_cast<std::uint16_t>(c + v);
  }
}

void STAT_setreckind(PlayerStatRecord& record, int position) {
  // Only the kind changes. Counters already in the record stay and are read under the new kind's
  // ids.
  record.kind = position <= 0 ? STATK_PASSER : position <= 9 ? STATK_OFFENSE : position <= 20 ? STATK_DEFENSE : STATK_KICKER;
}
