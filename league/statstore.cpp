/*
 * Collects player and team statistics for the match being played and carries them into a season's
 * statistics block. Attaching copies the store's chunk into one block in memory and sets
 * `statmode`, which decides whether the shared readers look at the match rows or at that block. A
 * season figure is reached through a record number made from league slot and roster slot; lookups
 * by player id first need the player map. During play, figures wait in pending entries and running
 * counters; after the game STAT_postgame adds the match rows and totals to the block, and
 * detaching or releasing writes it back.
 */
#include "league/statstore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/safediv.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/save/storeslots.h"
#include "league/season.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/stats.h"
#include "core/playstate.h"

// In the shared readers 0 selects the match rows and every other value the season block; 2 picks
// the tournament's team list, and 3 stands for nothing attached.
std::uint16_t statmode = 3;
std::uint16_t statkeep = 0;

namespace {

constexpr const char* kChunk = "STAT";

// PID_EMPTY marks a week without a holder; STAT_postgame tests for it to recognise the first game
// of a week.
WeekAwards freshawards() {
  WeekAwards w;
  w.offense.fill(PID_EMPTY);
  w.defense.fill(PID_EMPTY);
  return w;
}

// State shared by the functions below; `block` counts only while `attached` is true, and the two
// maps only while `mapped` is.
struct Store {
  StatBlock block;
  bool attached = false;
  std::uint16_t lastmode = 3;
  bool mapped = false;
  // 255 in `mapslot` means the player is not mapped; 255 in `mapteam` alone is a free agent.
  std::vector<std::uint8_t> mapteam, mapslot;  // by map index
  std::uint32_t filecount = 0;                 // roster-file ids in the maps
  WeekAwards awards = freshawards();
};

Store& S() {
  static Store s;
  return s;
}

bool validteam(int team) { return team == 0 || team == 1; }
bool validslot(int slot) { return slot >= 0 && slot < ROSTER_SLOTS; }
// Indexes without a check, so callers test team and slot first.
bool emptyslot(int team, int slot) { return matchteams[team].ids[static_cast<std::size_t>(slot)] == PID_EMPTY; }
std::int16_t& gamestat(int team, int slot, int id) {
  return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)];
}

// The season's store chunk, when it has the block's size.
std::uint8_t* chunk() {
  const std::uint16_t slot = storeslots[STORE_SEASON];
  if (slot == STORE_NONE) return nullptr;
  // STATB_read and STATB_write are handed exactly STATB_BYTES, so a chunk of another size counts
  // as absent.
  if (BRAM_chunksize(kChunk, slot) != STATB_BYTES) return nullptr;
  return static_cast<std::uint8_t*>(BRAM_findchunk(kChunk, slot));
}

// Finds the chunk again on each call rather than keeping a pointer, and quietly does nothing when
// it is gone or nothing is attached.
void writeback() {
  if (!S().attached) return;
  if (std::uint8_t* body = chunk()) {
    STATB_write(S().block, std::span<std::uint8_t, STATB_BYTES>(body, STATB_BYTES));
    BRAM_touchchunk(kChunk, storeslots[STORE_SEASON]);
  }
}

// Roster-file ids map to themselves and created players follow them: with 2000 file records,
// created player 3 has index 2003. The result is -1 without a map or for a number past either
// range.
int mapindex(PlayerId id) {
  if (!S().mapped) return -1;
  std::uint32_t n;
  if (id & PID_CREATED) {
    const std::uint32_t c = id & 0x7FFF;
    if (c >= STATB_CREATED) return -1;
    n = S().filecount + c;
  } else {
    n = id;
    if (n >= S().filecount) return -1;
  }
  return static_cast<int>(n);
}

PlayerId mapid(int index) {
  const std::uint32_t n = static_cast<std::uint32_t>(index);
  return n < S().filecount ? static_cast<PlayerId>(n) : static_cast<PlayerId>(PID_CREATED | (n - S().filecount));
}

void mapset(PlayerId id, int team, int slot) {
  const int n = mapindex(id);
  if (n < 0) return;
  S().mapteam[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(team);
  S().mapslot[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(slot);
}

PlayerStatRecord* recordat(int index) {
  if (!S().attached || index < 0 || index >= STATB_RECORDS) return nullptr;
  return &S().block.players[static_cast<std::size_t>(index)];
}

// Needs the player map: without one the slot comes back as 255 and the result is -1. A free agent
// has team 255, which STAT_recordof turns into a record from STATB_FIRSTCREATED on.
int recordofplayer(PlayerId player) {
  const int team = STAT_playerteam(player), slot = STAT_playerslot(player);
  if (slot == 255) return -1;
  return STAT_recordof(team, slot);
}

// The return entries of a league slot; `kick` picks the two kick entries,
// else the one punt entry.
std::span<ReturnEntry> entries(int leagueslot, bool kick) {
  // The empty span makes loops and holding find nothing, which STAT_transferplayer relies on when
  // it passes league slot -1.
  if (!S().attached || leagueslot < 0 || leagueslot >= STATB_LEAGUESLOTS) return {};
  if (kick) return S().block.kick[static_cast<std::size_t>(leagueslot)];
  return std::span<ReturnEntry>(&S().block.punt[static_cast<std::size_t>(leagueslot)], 1);
}

bool claimable(const ReturnEntry& e) { return e.slot == STATB_NORETURNER; }
ReturnEntry* holding(std::span<ReturnEntry> list, int slot) {
  if (!validslot(slot)) return nullptr;
  for (ReturnEntry& e : list)
    if (e.slot == slot) return &e;
  return nullptr;
}

// A return entry's figure for ids 40-45 (0 when none).
int returnstat(int leagueslot, int slot, int id) {
  // Ids 40-42 are kick returns, their yards and touchdowns, 43-45 the same for punts: id 44 picks
  // the punt entry and (44 - 40) % 3 = 1, the yards.
  const bool kick = id <= 42;
  const ReturnEntry* e = holding(entries(leagueslot, kick), slot);
  if (!e) return 0;
  switch ((id - 40) % 3) {
    case 0: return e->returns;
    case 1: return static_cast<std::int16_t>(e->yards);
    default: return e->touchdowns;
  }
}

int seasonrecordstat(int record, int id) {
  if (id >= 40 && id <= 45) {
    // Return figures live in the tables per league slot, not in the player record, so a created
    // record has none.
    if (record >= STATB_FIRSTCREATED || record < 0) return 0;
    return returnstat(record / ROSTER_SLOTS, record % ROSTER_SLOTS, id);
  }
  const PlayerStatRecord* r = recordat(record);
  return r ? STAT_recget(*r, id) : 0;
}

// The grouping that keyids and STAT_recapline share: 0 passers, 1 runners and receivers, 2
// defence, 3 positions without key statistics.
int group(int position) { return position <= 0 ? 0 : position <= 9 ? 1 : position <= 20 ? 2 : 3; }

// Rebuilds the block from scratch, so all season figures in it are lost; each rostered player's
// record gets the kind of his position and the flagged returners claim their entries.
void setupblock() {
  StatBlock& b = S().block;
  b = StatBlock{};
  const int mode = statmode;
  for (int ls = 0; ls < STATB_LEAGUESLOTS; ls++) {
    const int team = STAT_slotteam(ls);
    if (team == 0xFFFF) break;
    std::array<PlayerId, ROSTER_SLOTS> ids;
    ids.fill(PID_EMPTY);
    ROSTER_getteamplayers(team, ids.data());
    int kick = 0;
    bool punt = false;
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (ids[static_cast<std::size_t>(s)] == PID_EMPTY) continue;
      const PlayerRecord* r = ROSTER_getplayer(ids[static_cast<std::size_t>(s)]);
      STAT_setreckind(b.players[static_cast<std::size_t>(ls * ROSTER_SLOTS + s)], r->position & POS_CODEMASK);
      // The first player flagged 0x40 gets the punt entry, the first two flagged 0x80 the kick
      // entries; later ones with the flag get none.
      if ((r->position & 0x40) && !punt) {
        b.punt[static_cast<std::size_t>(ls)].slot = static_cast<std::uint16_t>(s);
        punt = true;
      }
      if ((r->position & 0x80) && kick < 2)
        b.kick[static_cast<std::size_t>(ls)][static_cast<std::size_t>(kick++)].slot = static_cast<std::uint16_t>(s);
    }
  }
  if (mode == 1) {
    for (int c = 0; c < STATB_CREATED; c++) {
      const PlayerRecord* r = ROSTER_getplayer(static_cast<PlayerId>(PID_CREATED | c));
      if (r->jersey == 255 || r->name[0] == 0) break;
      STAT_setreckind(b.players[static_cast<std::size_t>(STATB_FIRSTCREATED + c)], r->position & POS_CODEMASK);
    }
  }
  // STAT_checkblock compares this mark; a block lacking it is set up anew at the next attach and
  // loses its figures.
  b.guard = STATB_GUARD;
}

// Thresholds are exclusive: 300 passing yards earn 1, 301 earn 2.
int yardbonus(int yards, bool passing) {
  if (passing) return yards > 500 ? 10 : yards > 400 ? 5 : yards > 300 ? 2 : yards > 200 ? 1 : 0;
  return yards > 300 ? 7 : yards > 200 ? 4 : yards > 100 ? 2 : 0;
}

// The weighted points of a stat reader (game row or season record).
template <class Get>
int points(Get get) {
  // Each quotient is cut off on its own, so 79 yards of statistic 5 give 1 point and 39 yards
  // none.
  return 2 * get(6) + 4 * get(11) + 4 * get(15) + 5 * get(23) + 5 * get(28) + 3 * get(20) + get(19) / 2 + get(5) / 40 +
         get(10) / 25 + get(14) / 20;
}

// The order must match what STAT_recapline reads from its five values; -1 leaves a place unused.
void keyids(int position, int out[5]) {
  static constexpr int kIds[3][5] = {{4, 3, 5, 6, 11}, {9, 10, 13, 14, 15}, {19, 20, 23, 28, -1}};
  const int g = group(position);
  for (int i = 0; i < 5; i++) out[i] = g < 3 ? kIds[g][i] : -1;
}

}  // namespace

// ---- Mode and block ------------------------------------------------------------

void STAT_attach(int mode) {
  // Set before the chunk is read and kept when that fails; season figures then read as 0, since
  // nothing is attached.
  statmode = static_cast<std::uint16_t>(mode);
  S().attached = false;
  if (mode == 0) {
    if (!statkeep) STAT_cleargame();
    return;
  }
  if (mode == 3) return;
  const std::uint8_t* body = chunk();
  if (!body) {
    messagef(0, 0, "STAT_attach - the season store has no statistics block of %zu bytes", STATB_BYTES);
    return;
  }
  if (!STATB_read(std::span<const std::uint8_t>(body, STATB_BYTES), S().block)) return;
  // Must precede STAT_checkblock, which ignores a block that is not attached.
  S().attached = true;
  STAT_checkblock();
}

void STAT_detach() {
  if (statmode == 3) return;
  // Comes before `attached` is cleared, because writeback does nothing without it.
  writeback();
  S().attached = false;
  S().lastmode = statmode;
  statmode = 3;
}

void STAT_release() {
  if (statmode != 3) writeback();
}

int STAT_mode() { return statmode; }
// A game in mode 0 counts as a tournament's when mode 2 was the one last detached; slot lookups
// then still use `tournteams`.
int STAT_istourney() { return statmode == 2 || (statmode == 0 && S().lastmode == 2) ? 1 : 0; }
StatBlock* STAT_block() { return S().attached ? &S().block : nullptr; }

void STAT_checkblock() {
  if (!S().attached || S().block.guard == STATB_GUARD) return;
  setupblock();
}

void STAT_initblock() {
  if (!S().attached) return;
  setupblock();
}

// A custom team's number is passed through unchanged, so callers check the result against
// STATB_LEAGUESLOTS.
int STAT_leagueslot(int team) {
  if (CTEAM_iscustom(team)) return team;
  if (STAT_istourney()) {
    for (int i = 0; i < 16; i++)
      if ((tournteams[i] & 0xFF) == team) return i;
    return 0;
  }
  for (int i = 0; i < leagueteams.count && i < 31; i++)
    if ((leagueteams.teams[i] & 0xFF) == team) return i;
  return 0;
}

int STAT_slotteam(int slot) {
  if (STAT_istourney()) return slot >= 0 && slot < 16 ? tournteams[slot] & 0xFF : 0xFFFF;
  return slot >= 0 && slot < leagueteams.count && slot < 31 ? leagueteams.teams[slot] & 0xFF : 0xFFFF;
}

int STAT_recordof(int team, int slot) {
  // Team 255 is a player on no team; he and a custom team numbered past the league slots use the
  // created records, where `slot` counts from STATB_FIRSTCREATED.
  const int ls = team == 255 ? STATB_LEAGUESLOTS : STAT_leagueslot(team);
  if (ls >= STATB_LEAGUESLOTS || ls < 0) {
    if (slot < 0 || slot >= STATB_CREATED) {
      messagef(0, 0, "STAT_recordof - slot %d of a player in no league team is past the created records: refused", slot);
      return -1;
    }
    return STATB_FIRSTCREATED + slot;
  }
  if (!validslot(slot)) {
    messagef(0, 0, "STAT_recordof - roster slot %d out of range: refused", slot);
    return -1;
  }
  // Roster slot 5 of league slot 2 is record 2 * ROSTER_SLOTS + 5; seasonrecordstat and the moves
  // take it apart again by division and remainder.
  return ls * ROSTER_SLOTS + slot;
}

// ---- Game statistics -----------------------------------------------------------

int STAT_percent(int a, int b) {
  if (a == STAT_EMPTY || b == STAT_EMPTY) return STAT_EMPTY;
  return SAFE_div(100 * a, b);
}

std::int32_t STAT_average(int a, int b) {
  if (a == STAT_EMPTY || b == STAT_EMPTY) return STAT_EMPTY;
  const std::int32_t whole = SAFE_div(a, b);
  // The quotient goes in the high 16 bits and the tenths in the low: 45 over 10 gives 4 and 5.
  // Tenths are made positive so that their sign cannot spill into the upper half.
  const std::int32_t tenths = b == 0 ? 0 : std::abs(SAFE_div(SAFE_mod(a, b) * 10, b));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole) << 16 | static_cast<std::uint32_t>(tenths));
}

int STAT_playerstat(int team, int slot, int id) {
  if (!validteam(team) || !validslot(slot) || id < 0 || id >= GAME_STATS) return 0;
  if (emptyslot(team, slot)) return STAT_EMPTY;
  if (statmode == 0) return gamestat(team, slot, id);
  const int record = STAT_recordof(matchteams[team].info.number, slot);
  return record < 0 ? 0 : seasonrecordstat(record, id);
}

int STAT_playerpercent(int team, int slot, int a, int b) {
  return STAT_percent(STAT_playerstat(team, slot, a), STAT_playerstat(team, slot, b));
}
std::int32_t STAT_playeraverage(int team, int slot, int a, int b) {
  return STAT_average(STAT_playerstat(team, slot, a), STAT_playerstat(team, slot, b));
}

int STAT_teamstat(int team, int id) {
  if (!validteam(team) || id < 0 || id > 33) return 0;
  if (statmode != 0) return id <= 30 ? STAT_seasonteamstat(matchteams[team].info.number, id) : 0;
  const MatchTeam& m = matchteams[team];
  auto sum = [&](int stat) {
    int total = 0;
    for (int s = 0; s < ROSTER_SLOTS; s++) total += m.stats[static_cast<std::size_t>(s)][static_cast<std::size_t>(stat)];
    return total;
  };
  if (id <= 22) return m.totals[static_cast<std::size_t>(id)];
  // The opponent's first four totals seen from this side: id 24 reads his total 1, the passing
  // yards allowed.
  if (id <= 26) return matchteams[1 - team].totals[static_cast<std::size_t>(id - 23)];
  switch (id) {
    case 27: return sum(9) + sum(3);
    case 28: return sum(9);
    case 29: return sum(3);
    case 30: return sum(46);
    case 32: return m.score;
    case 33: return m.totals[10] - m.totals[0];
    default: return 0;
  }
}

int STAT_teampercent(int team, int a, int b) { return STAT_percent(STAT_teamstat(team, a), STAT_teamstat(team, b)); }
std::int32_t STAT_teamaverage(int team, int a, int b) {
  return STAT_average(STAT_teamstat(team, a), STAT_teamstat(team, b));
}

void STAT_addplayer(int team, int slot, int id, int value) {
  if (!validteam(team) || !validslot(slot) || id < 0 || id >= GAME_STATS || id == 1 || id == 2) return;
  std::int16_t& v = gamestat(team, slot, id);
  v = static_cast<std::int16_t>(v + value);
  // Statistic 0 marks the row as used; it ends at 1 even when id 0 itself was passed with another
  // value.
  gamestat(team, slot, 0) = 1;
}

void STAT_addteam(int team, int id, int value) {
  if (!validteam(team) || id < 0 || id > 22) return;
  std::int16_t& v = matchteams[team].totals[static_cast<std::size_t>(id)];
  v = static_cast<std::int16_t>(v + value);
}

void STAT_addgameteam(int team, int id, int value) {
  if (!validteam(team) || id < 0 || id > 22) return;
  // With `down` at 0 only penalties and their yards (8, 9) and two-point tries and conversions
  // (13, 14) count.
  if (down == 0 && id != 8 && id != 9 && id != 13 && id != 14) return;
  std::int16_t& v = matchteams[team].running[static_cast<std::size_t>(id)];
  v = static_cast<std::int16_t>(v + value);
}

void STAT_queueplayerstat(int team, int fieldslot, int id, int value) {
  if (!validteam(team) || fieldslot < 0 || fieldslot >= FIELD_PLAYERS || id < 0 || id >= GAME_STATS) {
    messagef(0, 0, "STAT_queueplayerstat - team %d, field slot %d, statistic %d out of range: refused", team, fieldslot, id);
    return;
  }
  // The player counterpart of the rule in STAT_addgameteam: just 32-34 are taken while `down` is
  // 0.
  if (down == 0 && (id < 32 || id > 34)) return;
  MatchTeam& m = matchteams[team];
  if (m.pendingcount >= STAT_PENDINGMAX) return;
  m.pending[m.pendingcount++] = GameStatEntry{static_cast<std::uint8_t>(fieldslot), static_cast<std::uint8_t>(id),
                                              static_cast<std::int16_t>(value)};
}

void STAT_queuemaximum(int team, int fieldslot, int id, int value) {
  if (id <= 46) return;
  STAT_queueplayerstat(team, fieldslot, id, value);
}

void STAT_clearpending() {
  for (MatchTeam& m : matchteams) {
    m.pendingcount = 0;
    m.pending.fill(GameStatEntry{});
    m.running.fill(0);
  }
}

// Voids the queued punt return entries (43-45) and statistic 51 by renumbering them to 255, the
// value message readers skip; count and order of the others stay as they were.
void STAT_cancelreturns(int team) {
  if (!validteam(team)) return;
  MatchTeam& m = matchteams[static_cast<std::size_t>(team)];
  for (int i = 0; i < std::min<int>(m.pendingcount, STAT_PENDINGMAX); i++) {
    GameStatEntry& e = m.pending[static_cast<std::size_t>(i)];
    if ((e.statistic >= 43 && e.statistic <= 45) || e.statistic == 51) e.statistic = 255;
  }
}

void STAT_cleargame() {
  STAT_clearpending();
  for (MatchTeam& m : matchteams) {
    for (auto& row : m.stats) row.fill(0);
    m.totals.fill(0);
    m.statbytes.fill(0);
  }
}

void STAT_countup(int team, int n) {
  if (validteam(team) && n >= 0 && n < 6) matchteams[team].statbytes[static_cast<std::size_t>(n)]++;
}
int STAT_count(int team, int n) {
  return validteam(team) && n >= 0 && n < 6 ? matchteams[team].statbytes[static_cast<std::size_t>(n)] : 0;
}

int STAT_yards(int from, int to) {
  const int d = to - from;
  // 16 units are a yard, rounded to the nearest with halves away from zero: 24 gives 2, -24 gives
  // -2 and 23 gives 1. Working on the positive distance keeps both directions alike.
  return d >= 0 ? (d + 8) / 16 : -((-d + 8) / 16);
}

// ---- Season statistics ---------------------------------------------------------

int STAT_seasonstat(PlayerId player, int id) {
  const int record = recordofplayer(player);
  return record < 0 ? 0 : seasonrecordstat(record, id);
}
int STAT_seasonpercent(PlayerId p, int a, int b) { return STAT_percent(STAT_seasonstat(p, a), STAT_seasonstat(p, b)); }
std::int32_t STAT_seasonaverage(PlayerId p, int a, int b) {
  return STAT_average(STAT_seasonstat(p, a), STAT_seasonstat(p, b));
}

// Reads the season block in any mode and finds the record by team and slot, so it needs no player
// map.
int STAT_seasonplayerstat(int team, int slot, int id) {
  if (!validteam(team) || !validslot(slot)) return 0;
  if (emptyslot(team, slot)) return STAT_EMPTY;
  const int record = STAT_recordof(matchteams[team].info.number, slot);
  return record < 0 ? 0 : seasonrecordstat(record, id);
}

int STAT_seasonteamstat(int team, int id) {
  const int ls = STAT_leagueslot(team);
  if (!S().attached || id < 0 || id > 30 || ls < 0 || ls >= STATB_LEAGUESLOTS) return 0;
  return S().block.teams[static_cast<std::size_t>(ls)][static_cast<std::size_t>(id)];
}

void STAT_resetslot(int team, int slot, int position) {
  if (statmode != 1 || !validteam(team)) return;
  PlayerStatRecord* r = recordat(STAT_recordof(matchteams[team].info.number, slot));
  if (!r) return;
  *r = PlayerStatRecord{};
  // The kind has to be set after the record is cleared, since clearing wipes it.
  STAT_setreckind(*r, position);
}

// Exchanges two players' season figures; `byid` tells whether a and b are player ids or record
// numbers. Swapping a record with itself does nothing.
void STAT_moveplayer(int a, int b, int byid) {
  if (statmode != 1 && statmode != 4) return;
  const int ra = byid ? recordofplayer(static_cast<PlayerId>(a)) : a;
  const int rb = byid ? recordofplayer(static_cast<PlayerId>(b)) : b;
  PlayerStatRecord* pa = recordat(ra);
  PlayerStatRecord* pb = recordat(rb);
  if (!pa || !pb || pa == pb) return;
  std::swap(*pa, *pb);
  if (ra >= STATB_FIRSTCREATED || rb >= STATB_FIRSTCREATED) return;
  const int ta = ra / ROSTER_SLOTS, sa = ra % ROSTER_SLOTS, tb = rb / ROSTER_SLOTS, sb = rb % ROSTER_SLOTS;
  for (bool kick : {true, false}) {
    std::span<ReturnEntry> la = entries(ta, kick), lb = entries(tb, kick);
    if (ta == tb) {
      // Both are looked up before either is renamed; otherwise the second lookup could find the
      // entry just given the other's slot.
      ReturnEntry* ea = holding(la, sa);
      ReturnEntry* eb = holding(la, sb);
      if (ea) ea->slot = static_cast<std::uint16_t>(sb);
      if (eb) eb->slot = static_cast<std::uint16_t>(sa);
      continue;
    }
    ReturnEntry* ea = holding(la, sa);
    ReturnEntry* eb = holding(lb, sb);
    if (ea && eb) {
      std::swap(*ea, *eb);
      // The swap carried the slot numbers along; each entry must again name the roster slot of the
      // team whose table it sits in.
      ea->slot = static_cast<std::uint16_t>(sa);
      eb->slot = static_cast<std::uint16_t>(sb);
      continue;
    }
    // For a player whose counterpart holds no entry: his figures go to the first free one of the
    // other team, or are dropped when it has none.
    auto move = [](ReturnEntry* from, std::span<ReturnEntry> to, int newslot) {
      if (!from) return;
      for (ReturnEntry& e : to)
        if (claimable(e)) {
          e = *from;
          e.slot = static_cast<std::uint16_t>(newslot);
          break;
        }
      *from = ReturnEntry{};
    };
    move(ea, lb, sb);
    move(eb, la, sa);
  }
}

void STAT_transferplayer(PlayerId player, int team, int slot) {
  if (statmode != 1 && statmode != 4) return;
  // The player map must still describe the old place when this is called, because the source
  // record is found through it.
  const int from = recordofplayer(player);
  const int to = STAT_recordof(team, slot);
  PlayerStatRecord* src = recordat(from);
  PlayerStatRecord* dst = recordat(to);
  if (!src || !dst) {
    messagef(0, 0, "STAT_transferplayer - player %u to team %d slot %d has no record: refused", player, team, slot);
    return;
  }
  if (src != dst) *dst = *src;
  if (from >= STATB_FIRSTCREATED) return;
  const int oldls = from / ROSTER_SLOTS, oldslot = from % ROSTER_SLOTS;
  const int newls = to < STATB_FIRSTCREATED ? to / ROSTER_SLOTS : -1;
  for (bool kick : {true, false}) {
    ReturnEntry* e = holding(entries(oldls, kick), oldslot);
    if (!e) continue;
    for (ReturnEntry& f : entries(newls, kick))
      if (f.slot == STATB_NORETURNER || f.returns == 0 || f.yards == 0) {
        f = *e;
        f.slot = static_cast<std::uint16_t>(slot);
        break;
      }
    *e = ReturnEntry{};
  }
}

// ---- Player maps ---------------------------------------------------------------

int STAT_buildplayermap() {
  Store& s = S();
  s.filecount = ROSTER_recordcount();
  s.mapteam.assign(s.filecount + STATB_CREATED, 255);
  s.mapslot.assign(s.filecount + STATB_CREATED, 255);
  // mapset goes through mapindex, which refuses each id until this is true.
  s.mapped = true;
  // Free agents go first, so a player also on a team ends up with the team's entry.
  for (int n = 0; n < ROSTER_freeagentcount() && n < STATB_CREATED; n++) mapset(ROSTER_freeagent(n), 255, n);
  for (int ls = 0; ls < 31; ls++) {
    const int team = STAT_slotteam(ls);
    if (team == 0xFFFF) break;
    std::array<PlayerId, ROSTER_SLOTS> ids;
    ids.fill(PID_EMPTY);
    ROSTER_getteamplayers(team, ids.data());
    for (int slot = 0; slot < ROSTER_SLOTS; slot++)
      if (ids[static_cast<std::size_t>(slot)] != PID_EMPTY) mapset(ids[static_cast<std::size_t>(slot)], team, slot);
  }
  return 1;
}

void STAT_freeplayermap() {
  S().mapped = false;
  S().mapteam.clear();
  S().mapslot.clear();
  S().mapteam.shrink_to_fit();
  S().mapslot.shrink_to_fit();
}

int STAT_hasplayermap() { return S().mapped ? 1 : 0; }

std::uint8_t STAT_playerteam(PlayerId id) {
  const int n = mapindex(id);
  return n < 0 ? 255 : S().mapteam[static_cast<std::size_t>(n)];
}

std::uint8_t STAT_playerslot(PlayerId id) {
  const int n = mapindex(id);
  return n < 0 ? 255 : S().mapslot[static_cast<std::size_t>(n)];
}

// Steps through the players: start with a negative id and pass each result back in until -1. With
// a map the order is roster-file ids, then created players.
int STAT_nextplayer(int id) {
  if (statmode == 3 || statmode == 0 || !S().mapped) {
    // The two match teams' players in order.
    bool after = id < 0;
    for (const MatchTeam& m : matchteams)
      for (PlayerId p : m.ids) {
        if (p == PID_EMPTY) continue;
        if (after) return p;
        if (p == id) after = true;
      }
    return -1;
  }
  int n = id < 0 ? 0 : mapindex(static_cast<PlayerId>(id)) + 1;
  // An unknown id makes mapindex -1 and n 0; going on would restart the walk and a caller's loop
  // might never end.
  if (n <= 0 && id >= 0) return -1;
  for (; n < static_cast<int>(S().mapteam.size()); n++)
    if (S().mapteam[static_cast<std::size_t>(n)] != 255 || S().mapslot[static_cast<std::size_t>(n)] != 255) {
      if (S().mapslot[static_cast<std::size_t>(n)] == 255) continue;
      return mapid(n);
    }
  return -1;
}

// ---- Ratings and awards --------------------------------------------------------

std::uint32_t STAT_seasonpasserrating(PlayerId p) {
  return STAT_passerrating(STAT_seasonstat(p, 3), STAT_seasonstat(p, 4), STAT_seasonstat(p, 5), STAT_seasonstat(p, 6),
                           STAT_seasonstat(p, 7));
}

int STAT_gamescore(int team, int slot) {
  if (!validteam(team) || !validslot(slot) || emptyslot(team, slot)) return 0;
  auto get = [&](int id) { return static_cast<int>(gamestat(team, slot, id)); };
  // 250 passing yards with 2 passing touchdowns give 6 + 4 + 1 = 11, and 15 for the winning side;
  // a tie brings no extra.
  int total = points(get) + yardbonus(get(5), true) + yardbonus(get(14), false) + yardbonus(get(10), false);
  if (matchteams[team].score > matchteams[1 - team].score) total += 4;
  return std::max(total, 0);
}

int STAT_seasonscore(PlayerId player) {
  const int record = recordofplayer(player);
  if (record < 0) return 0;
  auto get = [&](int id) { return seasonrecordstat(record, id); };
  return std::max(points(get) + 3 * get(30) + 2 * get(37), 0);
}

PlayerId STAT_leaguemvp() {
  // The map is freed afterwards only when it was built here, so a caller's own map survives.
  const bool built = !S().mapped && STAT_buildplayermap();
  PlayerId best = PID_EMPTY;
  int bestpoints = -1;
  for (int id = STAT_nextplayer(-1); id >= 0; id = STAT_nextplayer(id)) {
    const int p = STAT_seasonscore(static_cast<PlayerId>(id));
    // A tie goes to the later player; starting at -1 lets a player with 0 points win.
    if (p >= bestpoints) {
      bestpoints = p;
      best = static_cast<PlayerId>(id);
    }
  }
  if (built) STAT_freeplayermap();
  return best;
}

namespace {
PlayerId bestof(int lo, int hi, int* pointsout) {
  // Returned when no player in the position range scores above 0; ties stay with the earlier
  // player, team 0 before team 1.
  PlayerId best = matchteams[0].ids[0];
  int bestpoints = 0;
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (emptyslot(t, s)) continue;
      const int pos = REC_code(matchteams[t].records[static_cast<std::size_t>(s)]);
      if (pos < lo || pos > hi) continue;
      const int p = STAT_gamescore(t, s);
      if (p > bestpoints) {
        bestpoints = p;
        best = matchteams[t].ids[static_cast<std::size_t>(s)];
      }
    }
  if (pointsout) *pointsout = bestpoints;
  return best;
}

int teamofid(PlayerId id, int* slot) {
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < ROSTER_SLOTS; s++)
      if (matchteams[t].ids[static_cast<std::size_t>(s)] == id && id != PID_EMPTY) {
        *slot = s;
        return t;
      }
  return -1;
}
}  // namespace

PlayerId STAT_bestoffense() { return bestof(0, 9, nullptr); }
PlayerId STAT_bestdefense() { return bestof(10, 20, nullptr); }

int STAT_teambest(int team) {
  if (!validteam(team)) return 0;
  int best = 0, bestpoints = 0;
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    const int p = STAT_gamescore(team, s);
    if (p > bestpoints) {
      bestpoints = p;
      best = s;
    }
  }
  return best;
}

void STAT_keystats(int team, int slot, std::int16_t out[5]) {
  for (int i = 0; i < 5; i++) out[i] = STAT_EMPTY;
  if (!validteam(team) || !validslot(slot) || emptyslot(team, slot)) return;
  int ids[5];
  keyids(REC_code(matchteams[team].records[static_cast<std::size_t>(slot)]), ids);
  for (int i = 0; i < 5; i++) {
    if (ids[i] < 0) continue;
    int v = gamestat(team, slot, ids[i]);
    // The touchdown column of runners and receivers gathers rushing (11), receiving (15), kick
    // return (42) and punt return (45) touchdowns: one of each shows 4.
    if (ids[i] == 15 && group(REC_code(matchteams[team].records[static_cast<std::size_t>(slot)])) == 1)
      v += gamestat(team, slot, 11) + gamestat(team, slot, 42) + gamestat(team, slot, 45);
    out[i] = static_cast<std::int16_t>(v);
  }
}

void STAT_seasonkeystats(PlayerId player, std::int16_t out[5]) {
  for (int i = 0; i < 5; i++) out[i] = STAT_EMPTY;
  const int record = recordofplayer(player);
  if (record < 0) return;
  int ids[5];
  keyids(ROSTER_getplayer(player)->position & POS_CODEMASK, ids);
  const bool offense = ids[0] == 9;
  for (int i = 0; i < 5; i++) {
    if (ids[i] < 0) continue;
    int v = seasonrecordstat(record, ids[i]);
    if (ids[i] == 15 && offense) v += seasonrecordstat(record, 11) + seasonrecordstat(record, 42) + seasonrecordstat(record, 45);
    out[i] = static_cast<std::int16_t>(v);
  }
}

void STAT_recapline(int position, int lines, char out[][STAT_RECAPWIDTH], const std::int16_t k[5]) {
  if (lines <= 0 || !out || !k) return;
  for (int i = 0; i < lines; i++) std::snprintf(out[i], STAT_RECAPWIDTH, " ");
  int n = 0;
  auto line = [&](const char* format, auto... values) {
    // `n` moves on only while there is room, so a short table keeps the first lines and drops the
    // rest.
    if (n < lines) std::snprintf(out[n++], STAT_RECAPWIDTH, format, values...);
  };
  auto plural = [](int count) { return count == 1 ? "" : "S"; };
  switch (group(position)) {
    case 0:
      // Tests the attempts, so 0 OF 5 is still shown; {12, 20, 180, 2, 0} gives 12 OF 20 FOR 180
      // YARDS and 2 TOUCHDOWNS.
      if (k[1] != 0) line("%d OF %d FOR %d YARDS", k[0], k[1], k[2]);
      if (k[3] != 0) line("%d TOUCHDOWN%s", k[3], plural(k[3]));
      if (k[4] != 0) line("%d RUSHING TOUCHDOWN%s", k[4], plural(k[4]));
      break;
    case 1:
      if (k[0] != 0) line("%d %s %d YARDS", k[0], k[0] == 1 ? "CARRY FOR" : "CARRIES FOR", k[1]);
      if (k[2] != 0) line("%d %s %d YARDS", k[2], k[2] == 1 ? "CATCH FOR" : "CATCHES FOR", k[3]);
      if (k[4] != 0) line("%d TOUCHDOWN%s", k[4], plural(k[4]));
      break;
    case 2:
      if (k[0] != 0) line("%d TACKLE%s", k[0], plural(k[0]));
      if (k[1] != 0) line("%d SACK%s", k[1], plural(k[1]));
      if (k[2] != 0) line("%d INTERCEPTION%s", k[2], plural(k[2]));
      if (k[3] != 0) line("%d %s", k[3], k[3] == 1 ? "FUMBLE RECOVERED" : "FUMBLES RECOVERED");
      break;
    default:
      break;
  }
}

void STAT_addteamtotals(int team) {
  if (!validteam(team) || !S().attached) return;
  const int ls = STAT_leagueslot(matchteams[team].info.number);
  if (ls < 0 || ls >= STATB_LEAGUESLOTS) return;
  auto& row = S().block.teams[static_cast<std::size_t>(ls)];
  const std::uint16_t mode = statmode;
  // STAT_teamstat must read the match here; in a season mode it would return the very row being
  // added to and double it. The mode is restored below.
  statmode = 0;
  for (int id = 0; id < STATB_TEAMIDS; id++)
    row[static_cast<std::size_t>(id)] = static_cast<std::int16_t>(row[static_cast<std::size_t>(id)] + STAT_teamstat(team, id));
  statmode = mode;
}

// Must run once per finished game, as each call adds the same match figures again. It changes the
// block in memory alone; the store gets the figures at STAT_detach or STAT_release.
void STAT_postgame() {
  // 1. Negative statistics raised to 0, except the yardages.
  for (MatchTeam& m : matchteams)
    for (auto& row : m.stats)
      for (int id = 0; id < GAME_STATS; id++)
        if (id != 5 && id != 10 && id != 14 && id != 16 && id != 24 && row[static_cast<std::size_t>(id)] < 0)
          row[static_cast<std::size_t>(id)] = 0;
  const bool built = !S().mapped && STAT_buildplayermap();
  // 2-4. Players, team totals and the return tables.
  for (int t = 0; t < 2; t++) {
    const int team = matchteams[t].info.number;
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (emptyslot(t, s)) continue;
      const auto& row = matchteams[t].stats[static_cast<std::size_t>(s)];
      // Null without an attached block, so the player's row is then skipped.
      if (PlayerStatRecord* r = recordat(STAT_recordof(team, s))) STAT_recadd(*r, row);
    }
    STAT_addteamtotals(t);
    const int ls = STAT_leagueslot(team);
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      if (emptyslot(t, s)) continue;
      const auto& row = matchteams[t].stats[static_cast<std::size_t>(s)];
      for (bool kick : {true, false}) {
        const int base = kick ? 40 : 43;
        std::span<ReturnEntry> list = entries(ls, kick);
        ReturnEntry* e = holding(list, s);
        // Claiming takes at least one return this game; with all entries held by others the
        // figures are left out.
        if (!e && row[static_cast<std::size_t>(base)] > 0)
          for (ReturnEntry& f : list)
            if (claimable(f)) {
              f = ReturnEntry{static_cast<std::uint16_t>(s), 0, 0, 0};
              e = &f;
              break;
            }
        if (!e) continue;
        e->returns = static_cast<std::uint16_t>(e->returns + row[static_cast<std::size_t>(base)]);
        // Negative yards wrap in the unsigned field and returnstat casts them back: 2 plus -5 is
        // stored as 65533 and read as -3.
        e->yards = static_cast<std::uint16_t>(e->yards + row[static_cast<std::size_t>(base + 1)]);
        e->touchdowns = static_cast<std::uint16_t>(e->touchdowns + row[static_cast<std::size_t>(base + 2)]);
      }
    }
  }
  // 5. Players of the week, in a season only.
  if (statmode == 1 && seasonrec.week <= 16) {
    const std::uint16_t mode = statmode;
    statmode = 0;
    int offpoints = 0, defpoints = 0;
    const PlayerId off = bestof(0, 9, &offpoints);
    const PlayerId def = bestof(10, 20, &defpoints);
    statmode = mode;
    // Weeks 0-16 fit the 17 rows; entry 17 of the player array is free for the holder's points.
    WeekAwards& w = S().awards;
    const std::size_t week = seasonrec.week;
    // Taken before either store call fills the week. Entry 17 still holds last week's points, so a
    // week's first game replaces them regardless: 22 now displaces 40 from the week before.
    const bool first = w.offense[week] == PID_EMPTY;
    auto store = [&](PlayerId id, int pts, std::array<PlayerId, 18>& ids, std::array<std::uint8_t, 17>& teams,
                     std::array<std::array<std::int16_t, 5>, 17>& rows) {
      int slot = 0;
      const int t = teamofid(id, &slot);
      ids[week] = id;
      ids[17] = static_cast<PlayerId>(pts);
      teams[week] = t < 0 ? 255 : matchteams[t].info.number;
      if (t >= 0) {
        const std::uint16_t m = statmode;
        statmode = 0;
        STAT_keystats(t, slot, rows[week].data());
        statmode = m;
      }
    };
    // Strictly more points are needed later in the week, so a tie keeps the earlier holder.
    if (first || offpoints > static_cast<int>(w.offense[17])) store(off, offpoints, w.offense, w.offteam, w.offstats);
    if (first || defpoints > static_cast<int>(w.defense[17])) store(def, defpoints, w.defense, w.defteam, w.defstats);
    // The season record holds the week's holders too: it is what is saved
    // with the season and what the awards screens read. The holder's points
    // (entry 17) stay the statistics' own working figure: they are not saved
    // with the statistics, so a season saved and loaded between weeks would
    // otherwise end with other bytes than one played straight through.
    auto keep = [&](const std::array<PlayerId, 18>& ids, const std::array<std::uint8_t, 17>& teams,
                    const std::array<std::array<std::int16_t, 5>, 17>& rows, WeekPlayers& out) {
      out.player[week] = ids[week];
      out.team[week] = teams[week];
      for (std::size_t k = 0; k < 5; k++) out.stats[week][k] = static_cast<std::uint16_t>(rows[week][k]);
    };
    keep(w.offense, w.offteam, w.offstats, seasonrec.offense);
    keep(w.defense, w.defteam, w.defstats, seasonrec.defense);
  }
  if (built) STAT_freeplayermap();
}

WeekAwards& STAT_weekawards() { return S().awards; }

// Drops the block without writing it back, so call STAT_detach first to keep changes; the match
// teams' own rows stay untouched.
void STAT_reset() {
  Store& s = S();
  s.attached = false;
  s.lastmode = 3;
  STAT_freeplayermap();
  s.block = StatBlock{};
  s.awards = freshawards();
  statmode = 3;
  statkeep = 0;
}
