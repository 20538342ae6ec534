/*
 * Holds the roster table and the created players in memory while they are attached, and edits the
 * two match teams against them. Attaching reads both chunks from a save slot into one shared
 * State; queries and edits work on those copies, which go back to the store at a detach or at the
 * next attach. ROSTER_attachrost instead builds a table of its own and writes it straight to a
 * slot. Trades, signings and releases change a match team's block together with its statistics,
 * then store the block into the table or, with none attached, into the team's own record.
 */
#include "league/rosttable.h"

#include <memory>
#include <vector>

#include "core/debug.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "ui/msgbox.h"
#include "ui/msgfmt.h"

namespace {

static_assert(ROSTERTABLE_BYTES == LEAGUE_TEAMS * ROSTER_SLOTS * 2 + ROSTER_MAXFREEAGENTS * 2 + LEAGUE_TEAMS * ROSTER_SLOTS + 2);

constexpr int kNoSlot = 2;  // the remembered slot after detaching

// The mode and the pointers can disagree: ROSTER_attachcreated sets attached to 1 while table may
// still be null, so code that needs the table tests the pointer as well.
struct State {
  std::unique_ptr<RosterTable> table;
  std::unique_ptr<CreatedPlayers> created;
  int attached = 0;
  bool ready = true;
  int slot = kNoSlot;
};

State& S() {
  static State* s = new State;
  return *s;
}

// A table with every id empty and every position byte 255.
void emptytable(RosterTable& t) {
  for (auto& row : t.ids) row.fill(PID_EMPTY);
  t.freeagents.fill(PID_EMPTY);
  for (auto& row : t.positions) row.fill(255);
  t.unused.fill(0);
}

// A slot outside the range makes readchunk keep the defaults and writechunk do nothing, without
// telling the caller.
bool validslot(int slot) { return slot >= 0 && slot < BRAM_SLOTS; }

// A chunk of a store read into a record through its reader, or written
// from one through its writer. A missing chunk leaves the record as it is.
template <std::size_t N, class Record>
void readchunk(const char* tag, int slot, Record& record,
               void (*read)(std::span<const std::uint8_t, N>, Record&)) {
  std::vector<std::uint8_t> body(N);
  if (validslot(slot) && BRAM_readchunk(tag, body.data(), slot) == BRAM_FOUND)
    read(std::span<const std::uint8_t, N>(body.data(), N), record);
}

template <std::size_t N, class Record>
void writechunk(const char* tag, int slot, const Record& record,
                void (*write)(const Record&, std::span<std::uint8_t, N>)) {
  if (!validslot(slot)) return;
  std::vector<std::uint8_t> body(N);
  write(record, std::span<std::uint8_t, N>(body.data(), N));
  BRAM_writechunk(tag, body.data(), slot);
}

std::unique_ptr<RosterTable> readtable(int slot) {
  auto t = std::make_unique<RosterTable>();
  // The defaults go in before the read because they are the result when the store has no ROST
  // chunk. Ids left at 0 would be counted as used entries by ROSTER_freeagentcount.
  emptytable(*t);
  readchunk<ROSTERTABLE_BYTES>("ROST", slot, *t, ROSTTABLE_read);
  return t;
}

void writetable(const RosterTable& t, int slot) { writechunk<ROSTERTABLE_BYTES>("ROST", slot, t, ROSTTABLE_write); }

std::unique_ptr<CreatedPlayers> readcreated(int slot) {
  auto c = std::make_unique<CreatedPlayers>();
  for (PlayerRecord& r : *c) r.jersey = 255;
  readchunk<CREATEDPLAYERS_BYTES>("CREA", slot, *c, CREATED_read);
  return c;
}

void writecreated(const CreatedPlayers& c, int slot) {
  writechunk<CREATEDPLAYERS_BYTES>("CREA", slot, c, CREATED_write);
}

bool matchslot(int team, int slot) { return (team == 0 || team == 1) && slot >= 0 && slot < ROSTER_SLOTS; }

// Season statistics record of a league slot's roster slot.
int statrecord(int team, int slot) { return STAT_leagueslot(matchteams[team].info.number) * ROSTER_SLOTS + slot; }

// Writes a match team back: its table row while attached, else its team
// record.
void writeback(int team) {
  // Mode 1 can be set with only the created players attached; there is then no row to write, and
  // the team record takes the change.
  if (ROSTER_rostmode() == 1 && ROSTER_rosttable())
    ROSTER_storeteamrost(team);
  else
    ROSTER_storeteam(team);
}

PlayerRecord emptyrecord() {
  PlayerRecord r{};
  r.jersey = 255;
  r.position = 255;
  return r;
}

}  // namespace

void ROSTTABLE_read(std::span<const std::uint8_t, ROSTERTABLE_BYTES> in, RosterTable& t) {
  // The stored fields carry no tags, so the order of these loops is the format, and
  // ROSTTABLE_write has to keep the same one.
  ByteReader r(in);
  for (auto& row : t.ids)
    for (PlayerId& id : row) id = r.le16();
  for (PlayerId& id : t.freeagents) id = r.le16();
  for (auto& row : t.positions) r.raw(row);
  r.raw(t.unused);
}

void ROSTTABLE_write(const RosterTable& t, std::span<std::uint8_t, ROSTERTABLE_BYTES> out) {
  ByteWriter w(out);
  for (const auto& row : t.ids)
    for (PlayerId id : row) w.le16(id);
  for (PlayerId id : t.freeagents) w.le16(id);
  for (const auto& row : t.positions) w.raw(row);
  w.raw(t.unused);
}

void CREATED_read(std::span<const std::uint8_t, CREATEDPLAYERS_BYTES> in, CreatedPlayers& out) {
  for (int i = 0; i < CREATED_SLOTS; i++)
    REC_readplayer(ConstPlayerBytes(in.data() + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES),
                   out[static_cast<std::size_t>(i)]);
}

void CREATED_write(const CreatedPlayers& in, std::span<std::uint8_t, CREATEDPLAYERS_BYTES> out) {
  for (int i = 0; i < CREATED_SLOTS; i++)
    REC_writeplayer(in[static_cast<std::size_t>(i)], PlayerBytes(out.data() + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES));
}

void ROSTER_attachchunks(int mode, int slot) {
  State& s = S();
  // A negative slot is resolved before the nested detach below, which resets s.slot. With slot 0
  // attached, a call with (1, -1) writes slot 0 and then reads slot 0 again.
  if (slot < 0) slot = s.slot;
  if (mode == 1) {
    // Nothing attached before is lost: it goes back to its own store.
    if (s.table) ROSTER_attachchunks(0, s.slot);
    s.attached = 1;
    s.slot = slot;
    s.table = readtable(slot);
    s.created = readcreated(slot);
    return;
  }
  s.attached = mode;
  if (s.table) {
    writetable(*s.table, slot);
    if (s.created) writecreated(*s.created, slot);
    s.table.reset();
    s.created.reset();
  }
  s.slot = kNoSlot;
}

// Handles the created records alone and leaves the table pointer as it is. Records attached here
// go back through here too, since ROSTER_attachchunks writes only while it holds a table.
void ROSTER_attachcreated(int mode, int slot) {
  State& s = S();
  if (slot < 0) slot = s.slot;
  if (mode == 1) {
    // This has to come before s.slot takes the new value, or the old records would be written into
    // the new slot's store.
    if (s.created) writecreated(*s.created, s.slot);
    s.attached = 1;
    s.slot = slot;
    s.created = readcreated(slot);
    return;
  }
  s.attached = mode;
  if (s.created) {
    writecreated(*s.created, slot);
    s.created.reset();
  }
  s.slot = kNoSlot;
}

int ROSTER_rostmode() { return S().attached; }
int ROSTER_attachedslot() { return S().slot; }
// The pointer is borrowed: an attach or a detach frees the table behind it, so callers fetch it
// again afterwards. It is null while no table is attached.
RosterTable* ROSTER_rosttable() { return S().table.get(); }
CreatedPlayers* ROSTER_createdrecords() { return S().created.get(); }
void ROSTER_setmapflag(int value) { S().ready = value != 0; }
int ROSTER_mapflag() { return S().ready ? 1 : 0; }

int ROSTER_beginplayermap() {
  // The result says whether this caller built the map. A nested caller gets 0, and handing that to
  // ROSTER_endplayermap leaves the outer caller's map in place.
  if (STAT_hasplayermap()) return 0;
  STAT_buildplayermap();
  return 1;
}

void ROSTER_endplayermap(int flag) {
  if (flag == 1) STAT_freeplayermap();
}

int ROSTER_tablerow(int team) {
  if (CTEAM_iscustom(team)) return -1;
  // The slot is also looked up in reverse; without that check, a slot that belongs to another team
  // would let an edit change that team's row.
  const int row = STAT_leagueslot(team);
  return row >= 0 && row < LEAGUE_TEAMS && STAT_slotteam(row) == team ? row : -1;
}

void ROSTER_attachrost(int slot, int mode) {
  State& s = S();
  // Position overrides are off while the teams are loaded, so the positions copied below are not
  // taken from a table that is still attached.
  s.ready = false;
  auto table = readtable(slot);
  if (ROSTER_matchdate(slot, 1)) {
    *table = RosterTable{};
    debugout("Rosters Dates Don't Match! -- Clearing BRAM Roster");
  }
  // The teams: the league list (mode 1) or the tournament's (mode 2), in
  // the order of their rows.
  std::vector<int> teams;
  if (mode == 2) {
    for (std::uint16_t t : tournteams) teams.push_back(t & 0xFF);
  } else {
    for (int i = 0; i < leagueteams.count && i < 31; i++) teams.push_back(leagueteams.teams[i] & 0xFF);
  }
  for (std::size_t i = 0; i < teams.size(); i++) {
    const int team = teams[i];
    // Rows follow the list's order; a custom team has no row.
    const int row = mode == 2 ? static_cast<int>(i) : STAT_leagueslot(team);
    // In mode 2 a skipped custom team still uses up its row: with one at index 1, the team at
    // index 2 keeps row 2.
    if (CTEAM_iscustom(team) || row < 0 || row >= LEAGUE_TEAMS) continue;
    PlayerId ids[ROSTER_SLOTS];
    ROSTER_getteamplayers(team, ids);
    PlayerRecord records[ROSTER_SLOTS];
    ROSTER_loadteamplayers(team, ids, records);
    for (int k = 0; k < ROSTER_SLOTS; k++) {
      table->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = ids[k];
      table->positions[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = records[k].position;
    }
  }
  if (mode == 1) {
    table->freeagents.fill(PID_EMPTY);
    if (const RosterSet* set = ROSTER_rosters()) {
      // The file's free agents have consecutive ids, so 3 of them starting at id 1500 become 1500,
      // 1501 and 1502. The count is capped at the 128 entries of the table.
      const std::uint32_t n = std::min<std::uint32_t>(set->info.freeagents, ROSTER_MAXFREEAGENTS);
      for (std::uint32_t k = 0; k < n; k++) table->freeagents[k] = static_cast<PlayerId>(set->info.firstfreeagent + k);
    }
  }
  s.ready = true;
  writetable(*table, slot);
  auto created = readcreated(slot);
  for (PlayerRecord& r : *created) r.jersey = 255;
  writecreated(*created, slot);
}

PlayerId ROSTER_rostid(int team, int slot) {
  const RosterTable* t = ROSTER_rosttable();
  const int row = ROSTER_tablerow(team);
  if (!t || row < 0 || slot < 0 || slot >= ROSTER_SLOTS) return PID_EMPTY;
  return t->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)];
}

std::array<std::array<std::uint8_t, ROSTER_SLOTS>, LEAGUE_TEAMS>* ROSTER_positiontable() {
  RosterTable* t = ROSTER_rosttable();
  return t ? &t->positions : nullptr;
}

void ROSTER_setrostposition(int team, PlayerId id, std::uint8_t position) {
  RosterTable* t = ROSTER_rosttable();
  const int row = ROSTER_tablerow(team);
  if (!t || row < 0) return;
  // The search goes on after a match, so an id held twice changes in both slots, and PID_EMPTY
  // would change each empty slot of the row.
  for (int k = 0; k < ROSTER_SLOTS; k++)
    if (t->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] == id)
      t->positions[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = position;
}

int ROSTER_freeagentcount() {
  // Counting stops at the first PID_EMPTY, so the list must have no gaps; an entry behind one
  // would be neither counted nor found. Adding at this count and closing up on removal keep it
  // that way.
  if (const RosterTable* t = ROSTER_rosttable()) {
    int n = 0;
    while (n < ROSTER_MAXFREEAGENTS && t->freeagents[static_cast<std::size_t>(n)] != PID_EMPTY) n++;
    return n;
  }
  const RosterSet* set = ROSTER_rosters();
  return set ? static_cast<int>(set->info.freeagents) : 0;
}

PlayerId ROSTER_freeagent(int n) {
  if (n < 0) return PID_EMPTY;
  if (const RosterTable* t = ROSTER_rosttable())
    return n < ROSTER_MAXFREEAGENTS ? t->freeagents[static_cast<std::size_t>(n)] : PID_EMPTY;
  const RosterSet* set = ROSTER_rosters();
  if (!set || static_cast<std::uint32_t>(n) >= set->info.freeagents) return PID_EMPTY;
  return static_cast<PlayerId>(set->info.firstfreeagent + static_cast<std::uint32_t>(n));
}

int ROSTER_findfreeagent(PlayerId id) {
  const int n = ROSTER_freeagentcount();
  for (int i = 0; i < n; i++)
    if (ROSTER_freeagent(i) == id) return i;
  return -1;
}

int ROSTER_addfreeagent(PlayerId id) {
  RosterTable* t = ROSTER_rosttable();
  if (!t) return 1;
  const int n = ROSTER_freeagentcount();
  if (n >= ROSTER_MAXFREEAGENTS) return 0;
  // An id already in the list is stored a second time, and ROSTER_removefreeagent then takes out
  // only the first.
  t->freeagents[static_cast<std::size_t>(n)] = id;
  return 1;
}

void ROSTER_removefreeagent(PlayerId id) {
  RosterTable* t = ROSTER_rosttable();
  if (!t) return;
  const int at = ROSTER_findfreeagent(id);
  if (at < 0) return;
  // Later entries move up and keep their order, matching the shift ROSTER_addplayer makes in the
  // statistics. Removing index 2 of 5 brings entries 3 and 4 to 2 and 3.
  for (int i = at; i < ROSTER_MAXFREEAGENTS - 1; i++)
    t->freeagents[static_cast<std::size_t>(i)] = t->freeagents[static_cast<std::size_t>(i) + 1];
  t->freeagents[ROSTER_MAXFREEAGENTS - 1] = PID_EMPTY;
}

std::array<PlayerId, ROSTER_MAXFREEAGENTS>* ROSTER_freeagentlist() {
  RosterTable* t = ROSTER_rosttable();
  return t ? &t->freeagents : nullptr;
}

PlayerId ROSTER_addcreated(const PlayerRecord& record) {
  CreatedPlayers* c = ROSTER_createdrecords();
  if (!c) return 0;
  // The record's jersey must not be 255, or its slot would still count as free and be overwritten
  // by the next call. 0 can mean failure because a created id has the 0x8000 bit set, even for
  // slot 0.
  for (int i = 0; i < CREATED_SLOTS; i++)
    if ((*c)[static_cast<std::size_t>(i)].jersey == 255) {
      (*c)[static_cast<std::size_t>(i)] = record;
      return static_cast<PlayerId>(PID_CREATED | i);
    }
  return 0;
}

int ROSTER_createdcount() {
  const CreatedPlayers* c = ROSTER_createdrecords();
  if (!c) return 0;
  int n = 0;
  for (const PlayerRecord& r : *c) n += r.jersey != 255;
  return n;
}

void ROSTER_freecreated(PlayerId id) {
  CreatedPlayers* c = ROSTER_createdrecords();
  // The high bit is tested so that a file player's id, say 5, does not free created slot 5.
  // PID_EMPTY has that bit too, but its slot number of 32767 is out of range.
  if (c && (id & PID_CREATED) && (id & 0x7FFF) < CREATED_SLOTS) (*c)[id & 0x7FFF].jersey = 255;
}

PlayerId ROSTER_nextcreated(PlayerId id) {
  const CreatedPlayers* c = ROSTER_createdrecords();
  if (!c) return 0;
  // 0 starts the walk and is not the id of slot 0: that is 0x8000 and continues at slot 1. Passing
  // each result back in until 0 returns visits the used slots in order.
  const int from = id == 0 ? 0 : (id & 0x7FFF) + 1;
  for (int i = from; i < CREATED_SLOTS; i++)
    if ((*c)[static_cast<std::size_t>(i)].jersey != 255) return static_cast<PlayerId>(PID_CREATED | i);
  return 0;
}

void ROSTER_storeteamrost(int team) {
  RosterTable* t = ROSTER_rosttable();
  if (!t || (team != 0 && team != 1)) return;
  const MatchTeam& m = matchteams[team];
  const int row = ROSTER_tablerow(m.info.number);
  if (row < 0) return;
  for (int k = 0; k < ROSTER_SLOTS; k++) {
    t->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = m.ids[static_cast<std::size_t>(k)];
    t->positions[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] =
        m.records[static_cast<std::size_t>(k)].position;
  }
}

void ROSTER_storeteam(int team) {
  if (team != 0 && team != 1) return;
  const MatchTeam& m = matchteams[team];
  TeamRecord* rec = nullptr;
  // Numbers below the roster file's team count index its records, and others are looked up among
  // the custom teams. Only the ids are stored, not the positions.
  if (m.info.number < ROSTER_teamcount()) {
    if (ROSTER_teamrecords()) rec = &ROSTER_teamrecords()[m.info.number];
  }
  else if (CustomTeam* c = CTEAM_get(m.info.number))
    rec = &c->team;
  if (rec) rec->roster = m.ids;
}

void ROSTER_tradeplayers(int slot0, int slot1) {
  if (!matchslot(0, slot0) || !matchslot(1, slot1)) return;
  MatchTeam& a = matchteams[0];
  MatchTeam& b = matchteams[1];
  // The statistics call needs the ids as they stand before the swap.
  STAT_moveplayer(a.ids[static_cast<std::size_t>(slot0)], b.ids[static_cast<std::size_t>(slot1)], 1);
  std::swap(a.ids[static_cast<std::size_t>(slot0)], b.ids[static_cast<std::size_t>(slot1)]);
  std::swap(a.records[static_cast<std::size_t>(slot0)], b.records[static_cast<std::size_t>(slot1)]);
  writeback(0);
  writeback(1);
}

void ROSTER_removeplayer(int team, int slot) {
  if (!matchslot(team, slot)) return;
  MatchTeam& m = matchteams[team];
  const PlayerId id = m.ids[static_cast<std::size_t>(slot)];
  // The player's statistics follow him only if he is already in the free-agent list, as his index
  // there is their new place; this method does not add him. The transfer comes before the shift,
  // which moves the next player's statistics into his slot.
  const int fa = ROSTER_findfreeagent(id);
  if (fa >= 0) {
    const int built = ROSTER_beginplayermap();
    STAT_transferplayer(id, 255, fa);
    ROSTER_endplayermap(built);
  }
  // Going upward, each place is copied out before it is overwritten: removing slot 52 moves 53 to
  // 52 and 54 to 53, and 54 is then cleared.
  for (int k = slot; k < ROSTER_SLOTS - 1; k++) {
    m.ids[static_cast<std::size_t>(k)] = m.ids[static_cast<std::size_t>(k) + 1];
    m.records[static_cast<std::size_t>(k)] = m.records[static_cast<std::size_t>(k) + 1];
    if (m.ids[static_cast<std::size_t>(k)] != PID_EMPTY) STAT_moveplayer(statrecord(team, k + 1), statrecord(team, k), 0);
  }
  m.ids[ROSTER_SLOTS - 1] = PID_EMPTY;
  m.records[ROSTER_SLOTS - 1] = emptyrecord();
  writeback(team);
}

int ROSTER_addplayer(int team, PlayerId id, int fromfreeagents) {
  if (team != 0 && team != 1) return 0;
  MatchTeam& m = matchteams[team];
  int slot = 0;
  while (slot < ROSTER_SLOTS && m.ids[static_cast<std::size_t>(slot)] != PID_EMPTY) slot++;
  if (slot >= ROSTER_SLOTS) return 0;
  m.ids[static_cast<std::size_t>(slot)] = id;
  m.records[static_cast<std::size_t>(slot)] = *ROSTER_getplayer(id);
  const int fa = ROSTER_findfreeagent(id);
  if (fromfreeagents && fa >= 0) {
    STAT_transferplayer(id, m.info.number, slot);
    // Free agent n has record 1650 + n, right after the 30 rows of 55. With fa 2 of 5 agents, 1653
    // moves to 1652 and 1654 to 1653. The list is shortened only afterwards, because the loop
    // needs the old count.
    if (STAT_mode() == 1)
      for (int k = fa + 1; k < ROSTER_freeagentcount(); k++) STAT_moveplayer(1650 + k, 1650 + k - 1, 0);
  } else {
    STAT_resetslot(team, slot, REC_code(m.records[static_cast<std::size_t>(slot)]));
  }
  if (fromfreeagents && ROSTER_rosttable()) ROSTER_removefreeagent(id);
  writeback(team);
  return 1;
}

int ROSTER_tradeprompt(int slot0, int slot1) {
  if (!matchslot(0, slot0) || !matchslot(1, slot1)) return -1;
  const std::string a(REC_text(matchteams[0].records[static_cast<std::size_t>(slot0)].name));
  const std::string b(REC_text(matchteams[1].records[static_cast<std::size_t>(slot1)].name));
  const char* args[3] = {nullptr, a.c_str(), b.c_str()};
  PrmText lines[4] = {3, 0, 0, 0};
  MSGFMT_format("TRADE ~A FOR ~B?", args, lines, 400, 0);
  MessageBox box;
  MSGBOX_clear(&box);
  // The box points into the formatted text, so the lines are freed only after MSGBOX_show has
  // returned.
  for (int i = 0; i < 3; i++) box.lines[i] = reinterpret_cast<const char*>(lines[i + 1]);
  box.buttons[0] = "YES";
  box.buttons[1] = "NO";
  const int answer = MSGBOX_show(&box);
  MSGFMT_free(lines);
  return answer;
}

int ROSTER_tradedeadline() {
  // Weeks count from 0, so trading closes from the seventh week on, and only in a season with the
  // option set.
  return seasonrec.magic == 0xA55A && FRAN_tradedeadlineoption() && seasonrec.week >= 6 ? 1 : 0;
}

int ROSTER_playedthisweek(int team) {
  if (seasonrec.week >= 21) return 0;
  for (int g = 0; g < 15; g++) {
    const ScheduleGame* game = SEAS_game(seasonrec.week, g);
    // A state other than GS_UNPLAYED counts, so a game marked GS_TOSIMULATE already gives 1.
    if (game && (game->flags & 0x0F) != 0 && (game->home == team || game->away == team)) return 1;
  }
  return 0;
}

void ROSTTABLE_reset() {
  State& s = S();
  // Attached changes are dropped here, not written back.
  s.table.reset();
  s.created.reset();
  s.attached = 0;
  s.ready = true;
  s.slot = kNoSlot;
}
