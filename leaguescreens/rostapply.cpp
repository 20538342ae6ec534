/*
 * Moves a season onto the loaded roster file. RAPPLY_season builds a table from the loaded rosters
 * and reads the season's old file, and only then lets RAPPLY_merge rewrite the season table, with
 * callbacks moving or clearing the statistics records in step. References in the season record are
 * renumbered next through the same player keys, and the name, date and table chunks are written
 * last. Both sets of player records must stay at hand until the renumbering is done, because a key
 * is what links an index in one to an index in the other.
 */
#include "leaguescreens/rostapply.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "core/save/bram.h"
#include "league/franchise.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "league/statblock.h"
#include "league/statstore.h"

namespace {

// Null until RAPPLY_setroutines installs a table; both the table and its members are tested before
// use.
const RapplyRoutines* rapplyroutines = nullptr;

constexpr std::size_t kRapplyNameBytes = 32;  // the RNAM chunk: a name of at most 31 characters

// The empty mark 0xFFFF has bit 15 set as well, so it has to be excluded by value.
bool rapplycreated(PlayerId id) { return (id & 0x8000) && id != 0xFFFF; }

// A created id carries its mark in bit 14 too: bit 15 tells the two apart,
// and a created id is settled when bit 14 is set (created slots stay below
// 128, so bit 14 is free).
bool rapplyissettled(PlayerId id) {
  // 0xFFFF also has bit 14 set and would otherwise pass for a settled entry.
  if (id == 0xFFFF) return false;
  return (id & RAPPLY_SETTLED) != 0;
}

// The key of record `id` of `records`, or false when there is none.
bool rapplykey(std::span<const PlayerRecord> records, PlayerId id, std::uint16_t* key) {
  // The range test also turns away 0xFFFF, which lies past the end of the records; `key` is then
  // left as it was.
  if (id >= records.size()) return false;
  *key = records[id].identity;
  return true;
}

// The first record with the key wins when several share it; -1 when none has it.
int rapplyfind(std::span<const PlayerRecord> records, std::uint16_t key) {
  for (std::size_t i = 0; i < records.size(); i++)
    if (records[i].identity == key) return static_cast<int>(i);
  return -1;
}

// A season table entry as read from a save: anything but empty, a created
// id or an old player is taken as empty.
PlayerId rapplysane(PlayerId id, std::size_t oldcount) {
  if (id == 0xFFFF) return id;
  // A stored id with bit 14 set fails this limit, so no created id enters the merge already
  // looking settled.
  if (id & 0x8000) return (id & 0x7FFF) < CREATED_SLOTS ? id : 0xFFFF;
  return id < oldcount ? id : 0xFFFF;
}

// Every entry after a team's (or the free-agent list's) first empty one
// becomes empty.
void rapplynormalise(RosterTable& t) {
  // The merge stops walking a team at its first empty entry, so an id behind a gap would never be
  // settled. The row 5, 0xFFFF, 9 becomes 5, 0xFFFF, 0xFFFF.
  for (auto& team : t.ids) {
    bool ended = false;
    for (PlayerId& id : team) {
      if (ended) id = 0xFFFF;
      ended = ended || id == 0xFFFF;
    }
  }
  bool ended = false;
  for (PlayerId& id : t.freeagents) {
    if (ended) id = 0xFFFF;
    ended = ended || id == 0xFFFF;
  }
}

// Swaps two statistics records to match a swap of table entries; an entry swapped with itself
// needs no call.
void rapplyexchange(const RapplyStats& s, int a, int b) {
  if (s.exchange && a != b) s.exchange(s.context, a, b);
}

std::string rapplytext(const char* a, const char* b) { return std::string(a) + " " + b; }

// The message is logged even when no message box is installed.
void rapplytell(const char* first, const char* second) {
  errorf("RAPPLY_season - %s\n", rapplytext(first, second).c_str());
  if (rapplyroutines && rapplyroutines->ask) rapplyroutines->ask(first, second, nullptr, "OK", nullptr, 0);
}

// A name stored in the save that stays a plain file name.
bool rapplyplainname(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

void rapplystatexchange(void*, int a, int b) { STAT_moveplayer(a, b, 0); }

void rapplystatclear(void*, int i, int position) {
  // Outside modes 1 and 4 the statistics block is left untouched.
  if (STAT_mode() != 1 && STAT_mode() != 4) return;
  StatBlock* block = STAT_block();
  if (!block || i < 0 || i >= STATB_RECORDS) return;
  // The record is zeroed before its kind is set, since zeroing afterwards would wipe the kind.
  block->players[static_cast<std::size_t>(i)] = {};
  STAT_setreckind(block->players[static_cast<std::size_t>(i)], position);
}

}  // namespace

// Entry 58 is team 1, slot 3 (58 / 55 and 58 % 55); entry 1652 is free agent 2. The index is not
// checked, so it must lie in 0 to RAPPLY_ENTRIES - 1.
PlayerId& RAPPLY_entry(RosterTable& table, int i) {
  if (i < RAPPLY_FIRSTFREE)
    return table.ids[static_cast<std::size_t>(i / ROSTER_SLOTS)][static_cast<std::size_t>(i % ROSTER_SLOTS)];
  return table.freeagents[static_cast<std::size_t>(i - RAPPLY_FIRSTFREE)];
}

// Casting const away is harmless here: the entry is only read and comes back by value.
PlayerId RAPPLY_entry(const RosterTable& table, int i) { return RAPPLY_entry(const_cast<RosterTable&>(table), i); }

bool RAPPLY_buildtable(std::span<const TeamRecord> teams, std::span<const PlayerRecord> players,
                       const RosterFileInfo& info, const LeagueTeams& league, RosterTable* out) {
  if (!out) return false;
  if (info.freeagents > ROSTER_MAXFREEAGENTS) {
    errorf("RAPPLY_buildtable - %u FREE AGENTS, AT MOST %d FIT\n", info.freeagents, ROSTER_MAXFREEAGENTS);
    return false;
  }
  // The table is built aside and copied out at the end, so a refused file leaves `out` as it was.
  RosterTable n{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    auto& row = n.ids[static_cast<std::size_t>(t)];
    row.fill(0xFFFF);
    // A league slot past the team count gets teams.size(), which fails the next test and leaves
    // the row empty.
    const std::size_t number = t < league.count ? league.teams[static_cast<std::size_t>(t)] : teams.size();
    if (number < teams.size()) row = teams[number].roster;
  }
  n.freeagents.fill(0xFFFF);
  // Free agents are consecutive records in the file: first 1400 and count 3 give 1400, 1401 and
  // 1402.
  for (std::uint32_t k = 0; k < info.freeagents; k++)
    n.freeagents[k] = static_cast<PlayerId>(info.firstfreeagent + k);
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      const PlayerId id = n.ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)];
      n.positions[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)] =
          id < players.size() ? players[id].position : 255;
    }
  n.unused = out->unused;
  *out = n;
  return true;
}

// Works in two passes over entry numbers. The first brings each player of the new table, with his
// record, to his new entry and marks it with RAPPLY_SETTLED; the second deals with whatever is
// left unmarked. The marks live only in the season table, which the new one overwrites at the end.
void RAPPLY_merge(RosterTable* season, RosterTable* fresh, std::span<const PlayerRecord> old,
                  std::span<const PlayerRecord> players, const RapplyStats& stats) {
  if (!season || !fresh) return;
  RosterTable& s = *season;
  RosterTable& n = *fresh;
  // First free place in the new free-agent list, where created players will go; it stays at
  // RAPPLY_ENTRIES when the list is full.
  int fi = RAPPLY_ENTRIES;
  for (int i = RAPPLY_FIRSTFREE; i < RAPPLY_ENTRIES; i++)
    if (RAPPLY_entry(n, i) == 0xFFFF) {
      fi = i;
      break;
    }
  for (int i = 0; i < RAPPLY_ENTRIES; i++) RAPPLY_entry(s, i) = rapplysane(RAPPLY_entry(s, i), old.size());
  rapplynormalise(s);
  rapplynormalise(n);

  // First pass: every player of the new table finds his season entry.
  const auto settle = [&](int i) {
    std::uint16_t key = 0;
    const bool haskey = rapplykey(players, RAPPLY_entry(n, i), &key);
    PlayerId& si = RAPPLY_entry(s, i);
    std::uint16_t oldkey = 0;
    // The same player already sits at this entry, so his record stays where it is and only the
    // mark is added.
    if (si != 0xFFFF && !(si & 0x8000) && si != RAPPLY_NEWPLAYER && !rapplyissettled(si) &&
        rapplykey(old, si, &oldkey) && haskey && oldkey == key) {
      si = static_cast<PlayerId>(si | RAPPLY_SETTLED);
      return;
    }
    const int b = haskey ? rapplyfind(old, key) : -1;
    if (b < 0) {
      // The placeholder makes the entry count as occupied but unsettled, so the second pass clears
      // its record; an entry left at 0xFFFF would be skipped.
      if (si == 0xFFFF) si = RAPPLY_NEWPLAYER;
      return;
    }
    // Only team entries are searched. If old player 40 is at entry 12 and belongs at 70, which
    // holds 91, entry 70 becomes 0x4028, entry 12 becomes 91, and records 12 and 70 change places.
    // Player 91 can still be found at 12 later.
    for (int c = 0; c < RAPPLY_FIRSTFREE; c++) {
      if (c == i || RAPPLY_entry(s, c) != b) continue;
      std::swap(RAPPLY_entry(s, c), RAPPLY_entry(s, i));
      RAPPLY_entry(s, i) = static_cast<PlayerId>(RAPPLY_entry(s, i) | RAPPLY_SETTLED);
      rapplyexchange(stats, c, i);
      // Entry c has just received the record of an empty entry, so it too must be cleared later.
      if (RAPPLY_entry(s, c) == 0xFFFF) RAPPLY_entry(s, c) = RAPPLY_NEWPLAYER;
      return;
    }
    // Known to the old file but on no season team: an empty entry must not
    // hand him the statistics left in its record.
    if (si == 0xFFFF) si = RAPPLY_NEWPLAYER;
  };
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int slot = 0; slot < ROSTER_SLOTS; slot++) {
      const int i = t * ROSTER_SLOTS + slot;
      if (RAPPLY_entry(n, i) == 0xFFFF) break;
      settle(i);
    }
  for (int i = RAPPLY_FIRSTFREE; i < RAPPLY_ENTRIES && RAPPLY_entry(n, i) != 0xFFFF; i++) settle(i);

  // Second pass: created players go to the free-agent list with their
  // statistics; every other unsettled entry starts its statistics afresh.
  for (int i = 0; i < RAPPLY_ENTRIES;) {
    const PlayerId v = RAPPLY_entry(s, i);
    if (v == 0xFFFF || rapplyissettled(v)) {
      i++;
      continue;
    }
    // With the free-agent list full, a created player falls through: his record is cleared and his
    // id is not carried into the new table.
    if (rapplycreated(v) && fi < RAPPLY_ENTRIES) {
      RAPPLY_entry(n, fi) = v;
      // Without the placeholder, the empty mark swapped into entry i would be skipped and its
      // record left uncleared.
      if (RAPPLY_entry(s, fi) == 0xFFFF) RAPPLY_entry(s, fi) = RAPPLY_NEWPLAYER;
      std::swap(RAPPLY_entry(s, i), RAPPLY_entry(s, fi));
      RAPPLY_entry(s, fi) = static_cast<PlayerId>(RAPPLY_entry(s, fi) | RAPPLY_SETTLED);
      rapplyexchange(stats, i, fi);
      fi++;
      // i stays put on purpose: the entry now holds what came from the free-agent list and must be
      // examined again. The loop still ends, because fi grows each time.
      continue;
    }
    const PlayerId occupant = RAPPLY_entry(n, i);
    // The record takes its kind from the player who will own the entry, or position 0 when nobody
    // will.
    const int position = occupant < players.size() ? players[occupant].position & 0x3F : 0;
    if (stats.clear) stats.clear(stats.context, i, position);
    i++;
  }
  const std::array<std::uint8_t, 2> unused = s.unused;
  s = n;
  s.unused = unused;
}

PlayerId RAPPLY_renumber(PlayerId id, std::span<const PlayerRecord> old, std::span<const PlayerRecord> players) {
  if (id == 0xFFFF || id == RAPPLY_DELETED || (id & 0x8000)) return id;
  if (id >= old.size()) return RAPPLY_DELETED;
  const int found = rapplyfind(players, old[id].identity);
  return found < 0 ? RAPPLY_DELETED : static_cast<PlayerId>(found);
}

// Run this once per change of file: the results are indexes into the new file, and a second run
// would look them up in the old one.
void RAPPLY_renumberseason(SeasonRecord* season, std::span<const PlayerRecord> old,
                           std::span<const PlayerRecord> players) {
  if (!season) return;
  // Entry 17 of a side holds the current holder's points, not a player.
  for (WeekPlayers* side : {&season->offense, &season->defense})
    for (std::size_t w = 0; w + 1 < side->player.size(); w++) side->player[w] = RAPPLY_renumber(side->player[w], old, players);
  // The league's MVP is 0 until one is named.
  if (season->mvp != 0) season->mvp = RAPPLY_renumber(season->mvp, old, players);
}

// Only the pointer is kept, so the table must outlive its installation.
const RapplyRoutines* RAPPLY_setroutines(const RapplyRoutines* routines) {
  return std::exchange(rapplyroutines, routines);
}

int RAPPLY_season(int slot, int ask, int force) {
  // Force skips the question even when ask is set; ask without an installed message box does
  // nothing.
  if (!ask && !force) return 0;
  if (leaguerec()) return 0;
  if (ask && !force) {
    if (!rapplyroutines || !rapplyroutines->ask) return 0;
    if (rapplyroutines->ask("APPLY THE CURRENTLY LOADED", "ROSTER TO THE SEASON?", nullptr, "YES", "NO", 1) != 0)
      return 0;
  }
  const RosterSet* current = ROSTER_rosters();
  RosterTable* table = ROSTER_rosttable();
  if (!current || !table) {
    errorf("RAPPLY_season - NO ROSTERS OR NO SEASON ROSTER TABLE\n");
    return 0;
  }
  RosterTable fresh{};
  if (!RAPPLY_buildtable(current->teams, current->players, current->info, leagueteams, &fresh)) {
    rapplytell("THE ROSTER HAS TOO MANY FREE", "AGENTS FOR THE SEASON.");
    return 0;
  }
  const std::string newname = ROSTER_filename();
  // The chunk needs one byte for the terminator, so a name of 32 characters is already refused.
  if (newname.size() >= kRapplyNameBytes || !rapplyplainname(newname)) {
    errorf("RAPPLY_season - THE ROSTER FILE NAME '%s' DOES NOT FIT\n", newname.c_str());
    rapplytell("THE ROSTER FILE NAME IS TOO", "LONG FOR THE SEASON.");
    return 0;
  }
  // The season's own file, read whole before anything changes.
  char stored[kRapplyNameBytes] = {};
  // A failed read leaves an empty name, which the plain-name test below refuses, so a missing
  // chunk ends like a missing file.
  if (BRAM_readchunk("RNAM", stored, slot) != BRAM_FOUND) std::memset(stored, 0, sizeof stored);
  const std::string oldname(stored, strnlen(stored, sizeof stored));
  std::vector<std::uint8_t> image;
  std::string why;
  RosterSet old;
  if (!rapplyplainname(oldname) || !ROSTER_readimage(oldname.c_str(), &image, &why) ||
      !ROSTERFILE_parse(image, false, &old, nullptr, &why)) {
    errorf("RAPPLY_season - THE SEASON'S ROSTER FILE '%s' CANNOT BE READ: %s\n", oldname.c_str(), why.c_str());
    rapplytell("THE SEASON'S ROSTER FILE IS", "MISSING. THE SEASON IS UNCHANGED.");
    return 0;
  }
  // Both views stop at the file's player count, so keys are not matched against records beyond it.
  const std::span<const PlayerRecord> oldplayers(old.players.data(),
                                                 std::min<std::size_t>(old.players.size(), old.info.playercount));
  const std::span<const PlayerRecord> newplayers(
      current->players.data(), std::min<std::size_t>(current->players.size(), current->info.playercount));
  const RapplyStats stats{nullptr, rapplystatexchange, rapplystatclear};
  RAPPLY_merge(table, &fresh, oldplayers, newplayers, stats);
  if (rapplyroutines && rapplyroutines->seasonactive && rapplyroutines->seasonactive())
    RAPPLY_renumberseason(&seasonrec, oldplayers, newplayers);

  // The zero fill pads the name to the full chunk length and terminates it.
  char name[kRapplyNameBytes] = {};
  std::memcpy(name, newname.data(), newname.size());
  BRAM_writechunk("RNAM", name, slot);
  std::uint8_t date[4];
  // The date is stored low byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; i++) date[i] = static_cast<std::uint8_t>(current->info.date >> (8 * i));
  BRAM_writechunk("DATE", date, slot);
  std::array<std::uint8_t, ROSTERTABLE_BYTES> rost{};
  ROSTTABLE_write(*table, rost);
  BRAM_writechunk("ROST", rost.data(), slot);
  return 1;
}
