/*
 * Keeps the all-time game records in the AREC chunk of the settings store and updates them from
 * match statistics. A check reads the chunk into a struct, compares one value and, if it is
 * beaten, reports the old entry and writes the struct back. STAT_gameleaders finds the game's
 * leader in eight statistics and passes them through that check. Captains, profile names and the
 * report come from alltimeroutines, and without its countbound routine no record is updated.
 */
#include "core/playstate.h"
#include "league/alltime.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/stats.h"

namespace {

struct DefaultRecord {
  std::int16_t value;
  std::uint8_t team;
  std::uint16_t code;
};
constexpr DefaultRecord kDefaults[AREC_RECORDS] = {
    {76, 10, 0x01DA}, {62, 17, 0x0327}, {48, 3, 0x00A3},  {50, 2, 0x0075},  {65, 9, 0x01BE},
    {72, 22, 0x0436}, {374, 13, 0x0265}, {216, 3, 0x008E}, {165, 13, 0x0268}, {3, 14, 0x02A9},
    {4, 13, 0x0272},  {5, 20, 0x03CD},  {9, 10, 0x01EA},  {89, 13, 0x0265},
};

// Game statistics of records 6-12; record 13 is the passer rating.
constexpr int kLeaderStats[8] = {5, 10, 14, 23, 20, 30, 19, STAT_PASSERRATING};
constexpr int kStatAttempts = 3, kStatCompletions = 4, kStatYards = 5, kStatTouchdowns = 6, kStatInterceptions = 7;
constexpr int kQualifyingAttempts = 15;

void setname(std::array<char, AREC_NAMEBYTES>& field, const char* name) {
  // Clearing first keeps remains of a longer old name out of the saved bytes; snprintf then cuts
  // the name to fit and ends it with a zero.
  field.fill(0);
  std::snprintf(field.data(), field.size(), "%s", name);
}

int settingsslot() { return storeslots[STORE_SETTINGS]; }

bool readarec(AllTimeRecords& out) {
  const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk("AREC", settingsslot()));
  // A chunk of another size counts as having no records, since the reader expects exactly this
  // layout.
  if (!body || BRAM_chunksize("AREC", settingsslot()) != AREC_BYTES) return false;
  std::array<std::uint8_t, AREC_BYTES> raw;
  if (BRAM_readchunk("AREC", raw.data(), settingsslot()) != BRAM_FOUND) return false;
  STAT_readrecords(raw, out);
  return true;
}

void writearec(const AllTimeRecords& in) {
  // Writes only over an existing chunk of the right size and creates none, so a reset without one
  // does nothing.
  if (BRAM_chunksize("AREC", settingsslot()) != AREC_BYTES) return;
  std::array<std::uint8_t, AREC_BYTES> raw{};
  STAT_writerecords(in, raw);
  BRAM_writechunk("AREC", raw.data(), settingsslot());
}

int gamestat(int team, int slot, int id) {
  const MatchTeam& t = matchteams[team];
  const auto s = static_cast<std::size_t>(slot);
  if (id == STAT_PASSERRATING) {
    const auto& row = t.stats[s];
    // Too few attempts gives INT_MIN, which STAT_gameleader passes over: a passer with 14 attempts
    // cannot lead in rating.
    if (row[kStatAttempts] < kQualifyingAttempts) return INT_MIN;
    // The shift drops the low 16 bits as the fraction: 0x598000 becomes 0x59, that is 89.
    return static_cast<int>(STAT_passerrating(row[kStatAttempts], row[kStatCompletions], row[kStatYards],
                                              row[kStatTouchdowns], row[kStatInterceptions]) >>
                            16);
  }
  if (id < 0 || id >= GAME_STATS) return INT_MIN;
  return t.stats[s][static_cast<std::size_t>(id)];
}

}  // namespace

AllTimeRecords STAT_defaultrecords() {
  AllTimeRecords r{};
  for (int i = 0; i < AREC_RECORDS; i++) {
    const auto n = static_cast<std::size_t>(i);
    setname(r.names[n], "CPU");
    r.values[n] = kDefaults[i].value;
    r.codes[n] = kDefaults[i].code;
    r.teams[n] = kDefaults[i].team;
  }
  return r;
}

void STAT_readrecords(std::span<const std::uint8_t, AREC_BYTES> in, AllTimeRecords& out) {
  // The chunk holds whole arrays one after the other, names, values, codes, teams, not record by
  // record. STAT_writerecords must keep the same order.
  ByteReader r(in);
  for (auto& name : out.names) r.raw(name);
  for (auto& v : out.values) v = static_cast<std::int16_t>(r.le16());
  for (auto& c : out.codes) c = r.le16();
  for (auto& t : out.teams) t = r.u8();
}

void STAT_writerecords(const AllTimeRecords& in, std::span<std::uint8_t, AREC_BYTES> out) {
  ByteWriter w(out);
  for (const auto& name : in.names) w.raw(name);
  for (std::int16_t v : in.values) w.le16(static_cast<std::uint16_t>(v));
  for (std::uint16_t c : in.codes) w.le16(c);
  for (std::uint8_t t : in.teams) w.u8(t);
}

void STAT_resetrecords() { writearec(STAT_defaultrecords()); }

std::uint8_t* STAT_loadrecords() {
  if (BRAM_chunksize("AREC", settingsslot()) != AREC_BYTES) return nullptr;
  return static_cast<std::uint8_t*>(BRAM_findchunk("AREC", settingsslot()));
}

AllTimeRoutines alltimeroutines{};

void STAT_checkrecord(int record, int value, int team, int slot, int side) {
  if (record < 0 || record >= AREC_RECORDS || team < 0 || team > 1 || slot < 0 || slot >= ROSTER_SLOTS) return;
  // With neither of the top two bits set the caller has named no side, so the captain of the
  // player's team is used: entry 0 for the offense, entry 1 for the other team.
  if (!(side & 0xC0)) {
    std::uint16_t captains[2] = {0, 0};
    if (alltimeroutines.findcaptains) alltimeroutines.findcaptains(captains);
    side = team == offenseteam ? captains[0] : captains[1];
  }
  if (!alltimeroutines.countbound || alltimeroutines.countbound() == 0) return;
  AllTimeRecords r;
  if (!readarec(r)) return;
  const auto n = static_cast<std::size_t>(record);
  // A tie leaves the old holder: equalling a record of 62 changes nothing, 63 replaces it.
  if (r.values[n] >= value) return;
  char holder[AREC_NAMEBYTES] = "CPU";
  // 0x40 in the top two bits marks a profile, numbered by the low six: 0x45 is profile 5. If its
  // name cannot be had, the record stays as it was. Other patterns are entered as "CPU".
  if ((side & 0xC0) == 0x40) {
    if (!alltimeroutines.profilename || !alltimeroutines.profilename(side & 0x3F, holder, sizeof holder)) return;
  }
  // The field text shows the line later, from its queue, when the record
  // already holds the new value and holder: the message carries what they
  // replaced (the old value and the old holder's name).
  if (alltimeroutines.recordline)
    alltimeroutines.recordline(team | record << 16, value, r.values[n],
                               std::string_view(r.names[n].data(), strnlen(r.names[n].data(), r.names[n].size())));
  const MatchTeam& t = matchteams[team];

  r.values[n] = static_cast<std::int16_t>(value);
  const PlayerId id = t.ids[static_cast<std::size_t>(slot)];
  // Created players share the one code PID_CREATED; others are stored by the identity in their
  // record.
  r.codes[n] = (id & PID_CREATED) ? PID_CREATED : t.records[static_cast<std::size_t>(slot)].identity;
  r.teams[n] = t.info.number;
  setname(r.names[n], holder);
  writearec(r);
}

int STAT_gameleader(int id, int* value, int* slot) {
  int best = INT_MIN, team = -1, where = 0;
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (matchteams[t].ids[static_cast<std::size_t>(s)] == PID_EMPTY) continue;
      const int v = gamestat(t, s, id);
      // Only a greater value replaces the best, so among equals the first found stays: team 0
      // before team 1, then the lower slot.
      if (v == INT_MIN || v <= best) continue;
      best = v;
      team = t;
      where = s;
    }
  // When nobody qualifies the outputs are 0 and the result is -1, so callers must test the team
  // before using them.
  if (value) *value = team < 0 ? 0 : best;
  if (slot) *slot = where;
  return team;
}

void STAT_gameleaders() {
  std::uint16_t captains[2] = {0, 0};
  if (alltimeroutines.findcaptains) alltimeroutines.findcaptains(captains);
  int sides[2] = {0, 0};
  // Captains come ordered by offense and defense, while the leader is found by team number. With
  // team 1 on offense, sides[1] takes captains[0].
  sides[offenseteam & 1] = captains[0];
  sides[defenseteam & 1] = captains[1];
  for (int i = 0; i < 8; i++) {
    int value = 0, slot = 0;
    const int team = STAT_gameleader(kLeaderStats[i], &value, &slot);
    // The eight statistics map to records 6 to 13 in table order. Without a leader, such as a
    // rating when no passer reached 15 attempts, the record is not checked.
    if (team >= 0) STAT_checkrecord(6 + i, value, team, slot, sides[team]);
  }
}
