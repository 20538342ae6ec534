/*
 * Holds one decoded set of team and player records, the name it was opened under and a table of
 * dates, in a single state object shared by the functions here. Start-up scans the matching files,
 * opens the one with the highest date and compares that date with the one in the settings store;
 * ROSTER_matchdate later swaps in the file a store's date calls for. Player lookups run through
 * source, which picks the record by id range, and then ROSTER_rostposition, which may replace the
 * position from the roster table. Closing or replacing the set ends the life of pointers into it.
 */
#include "league/roster.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "core/debug.h"
#include "core/fatal.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "core/save/storeslots.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/bytes.h"
#include "league/jersey.h"
#include "league/rosttable.h"
#include "platform/files.h"

namespace {

constexpr const char* kDefaultName = "rostdata.dat";
constexpr const char* kPattern = "rost*.dat";
constexpr int kInfoDate = 7;  // the current date is the open rosters' own

// current indexes dates, except for the value kInfoDate, which is one past the last entry and must
// be caught before indexing. namebuffer holds the file last chosen by date, while openname belongs
// to the open set and is emptied on close.
struct State {
  std::unique_ptr<RosterSet> set;
  char namebuffer[ROSTER_NAMESIZE] = {};
  std::string openname;
  std::uint32_t dates[7] = {};
  int current = 0;
  PlayerRecord shared;
  // The open file's team count. Closing the file (the front end lets its
  // league data go before a match) clears the records but keeps the count:
  // the match still tells built-in from custom team numbers by it.
  std::uint16_t teamcount = 0;
};

State& S() {
  static State* s = [] {
    auto* n = new State;
    std::strcpy(n->namebuffer, kDefaultName);
    return n;
  }();
  return *s;
}

}  // namespace

bool ROSTER_readimage(const char* name, std::vector<std::uint8_t>* out, std::string* why) {
  char path[FILE_MAXPATH + 1];
  if (!name || !*name || !PACK_findfile(name, path)) {
    *why = "not found";
    return false;
  }
  const plat::FileHandle f = plat::file_open(path, plat::kRead, plat::Disposition::OpenExisting);
  if (f == plat::kNoFile) {
    *why = "cannot be opened";
    return false;
  }
  const std::int64_t size = plat::file_size(f);
  bool ok = size >= 0 && size <= ROSTERFILE_MAXBYTES;
  if (!ok) *why = "is too large";
  if (ok) {
    out->resize(static_cast<std::size_t>(size));
    std::size_t moved = 0;
    // A short read counts as a failure, because the parser checks its section bounds against the
    // length of this buffer. The handle is closed on either outcome.
    ok = plat::file_read(f, out->data(), out->size(), &moved) && moved == out->size();
    if (!ok) *why = "cannot be read";
  }
  plat::file_close(f);
  return ok;
}

namespace {

// The info of a file that can be made the current rosters, or false.
bool fileinfo(const char* name, RosterFileInfo* info) {
  // Parsing with current set to true applies the same test as openfile, the 126 teams included, so
  // a file that openfile would refuse gives no date here.
  std::vector<std::uint8_t> image;
  std::string why;
  RosterSet set;
  if (!ROSTER_readimage(name, &image, &why) || !ROSTERFILE_parse(image, true, &set, nullptr, &why)) {
    errorf("ROSTER_newestdate - SKIPPING '%s': %s\n", name, why.c_str());
    return false;
  }
  *info = set.info;
  return true;
}

// The names matching "rost*.dat" in all search folders, in listing order.
std::vector<std::string> listfiles() {
  const int count = IO_findfiles(kPattern, nullptr, 0);
  if (count <= 0) return {};
  std::vector<std::vector<char>> buffers(static_cast<std::size_t>(count), std::vector<char>(IO_NAMESIZE, 0));
  std::vector<char*> names;
  for (auto& b : buffers) names.push_back(b.data());
  const int listed = IO_findfiles(kPattern, names.data(), count);
  std::vector<std::string> out;
  // Files may come or go between the two listings, so the smaller count bounds the loop: 3 counted
  // but 2 listed gives at most 2 names.
  for (int i = 0; i < std::min(count, listed); i++)
    if (names[static_cast<std::size_t>(i)][0]) out.emplace_back(names[static_cast<std::size_t>(i)]);
  return out;
}

bool sameName(const std::string& a, const char* b) { return !a.empty() && strcasecmp(a.c_str(), b) == 0; }

std::uint32_t readstoredate(int slot, bool* found) {
  std::uint8_t b[4] = {};
  *found = slot >= 0 && slot < BRAM_SLOTS && BRAM_readchunk("DATE", b, slot) == BRAM_FOUND;
  // The low byte comes first: 01 02 03 84 gives 0x84030201. The top byte is cast before its shift
  // because 0x84 << 24 does not fit a signed 32-bit int.
  return *found ? static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24
                : 0;
}

void writestoredate(int slot, std::uint32_t date) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; i++) b[i] = static_cast<std::uint8_t>(date >> (8 * i));
  BRAM_writechunk("DATE", b, slot);
}

const PlayerRecord& blank() {
  static const PlayerRecord b{};
  return b;
}

// The record behind an id, before the position override; false (and an
// empty record) when the id names none.
bool source(PlayerId id, PlayerRecord* out) {
  State& s = S();
  if (id == PID_DELETED) {
    *out = PlayerRecord{};
    REC_settext(out->name, "DELETED");
    out->ratings[COL_WGT] = 55;
    out->ratings[COL_HGT] = 72;
    return true;
  }
  const bool attached = ROSTER_rostmode() == 1 && ROSTER_rosttable();
  // The empty id 0xFFFF has bit 15 set too, so it is kept out of this branch and ends at the
  // diagnostic below. For a created player the low 15 bits are the slot: 0x8005 reads entry 5. If
  // that lookup fails, no other branch is tried.
  if ((id & PID_CREATED) && id != PID_EMPTY) {
    // Created players only while their records are attached.
    const int slot = id & 0x7FFF;
    if (CreatedPlayers* c = ROSTER_createdrecords(); c && slot < CREATED_SLOTS) {
      *out = (*c)[static_cast<std::size_t>(slot)];
      return true;
    }
  } else if (attached && FRAN_activerec() && id >= PID_FIRSTPROSPECT && id <= PID_LASTPROSPECT) {
    // Prospects are generated for the id on request instead of being read from the set. File
    // player ids stop at 1649, so the two ranges do not overlap.
    genplayer(out, id);
    return true;
  } else if (s.set && id < s.set->info.playercount) {
    *out = s.set->players[id];
    return true;
  }
  errorf("ROSTER_getplayer - NO PLAYER WITH THE ID %u\n", id);
  *out = blank();
  return false;
}

}  // namespace

std::uint32_t ROSTER_newestdate() {
  State& s = S();
  std::uint32_t newest = 0;
  for (const std::string& name : listfiles()) {
    std::uint32_t date;
    // The open file is not read again: its date is whatever ROSTER_currentdate answers, which can
    // be a table entry or the info block of the set in memory.
    if (s.set && sameName(s.openname, name.c_str())) {
      date = ROSTER_currentdate();
    } else {
      RosterFileInfo info;
      if (!fileinfo(name.c_str(), &info)) continue;
      date = info.date;
    }
    if (date > newest) newest = date;
  }
  return newest;
}

bool ROSTER_listedname(const char* name, std::string* listed) {
  if (!name || !*name || !listed) return false;
  for (const std::string& n : listfiles())
    if (sameName(n, name)) {
      *listed = n;
      return true;
    }
  return false;
}

int ROSTER_findbydate(std::uint32_t date, char* namebuffer) {
  if (!namebuffer) return 0;
  int found = 0;
  for (const std::string& name : listfiles()) {
    RosterFileInfo info;
    // The loop goes on after a match, so of two valid files with one date the later in the listing
    // wins. Without a match the buffer keeps its old text, which ROSTER_loadnewest relies on.
    if (!fileinfo(name.c_str(), &info) || info.date != date) continue;
    const std::size_t n = std::min<std::size_t>(name.size(), ROSTER_NAMESIZE - 1);
    std::memcpy(namebuffer, name.data(), n);
    namebuffer[n] = 0;
    found = 1;
  }
  return found;
}

namespace {

// Opens a roster data file; when it cannot, *problem says what is wrong
// with it in the user's words (missing, unreadable or damaged, and why).
int openfile(const char* name, std::string* problem) {
  std::vector<std::uint8_t> image;
  std::string why;
  auto set = std::make_unique<RosterSet>();
  if (!ROSTER_readimage(name, &image, &why)) {
    errorf("ROSTER_openfile - '%s' REFUSED: %s\n", name ? name : "", why.c_str());
    if (problem)
      *problem = why == "not found" ? "is missing" : "cannot be read (it " + why + ")";
    return 0;
  }
  if (!ROSTERFILE_parse(image, true, set.get(), nullptr, &why)) {
    errorf("ROSTER_openfile - '%s' REFUSED: %s\n", name ? name : "", why.c_str());
    if (problem) *problem = "is damaged (" + why + ")";
    return 0;
  }
  State& s = S();
  s.set = std::move(set);
  // name cannot be null here, since ROSTER_readimage refuses a null or empty one. current and
  // dates are left alone, so the caller must set them before ROSTER_currentdate fits the new set.
  s.openname = name;
  s.teamcount = static_cast<std::uint16_t>(s.set->teams.size());
  return 1;
}

}  // namespace

int ROSTER_openfile(const char* name) { return openfile(name, nullptr); }

int ROSTER_closefile() {
  State& s = S();
  // Pointers from ROSTER_teamrecords, ROSTER_playerrecords and ROSTER_rosters dangle after this.
  // The date table stays, so ROSTER_currentdate can still answer with the closed file's date.
  s.set.reset();
  s.openname.clear();
  return 1;
}

int ROSTER_loadnewest() {
  State& s = S();
  for (;;) {
    // With no valid file the date is 0 and the search finds nothing, so namebuffer keeps its
    // earlier name, "rostdata.dat" at program start. openfile then tries that name and supplies
    // the reason shown to the user.
    s.dates[ROSTER_NEWESTSLOT] = ROSTER_newestdate();
    ROSTER_findbydate(s.dates[ROSTER_NEWESTSLOT], s.namebuffer);
    std::string problem;
    if (openfile(s.namebuffer, &problem)) break;
    // No valid roster file: one box that says what is wrong with it (the
    // file is there or not, unreadable or damaged) ends the program.
    winFatal("The roster data file %s %s.\nNo valid roster data file: the game cannot go on.", s.namebuffer,
             problem.c_str());
    return 0;
  }
  // A table attached from an earlier store goes back to it first.
  if (ROSTER_rosttable()) ROSTER_attachchunks(0, -1);
  s.current = ROSTER_NEWESTSLOT;

  const int settings = storeslots[STORE_SETTINGS];
  bool found = false;
  const std::uint32_t stored = readstoredate(settings, &found);
  // A differing date means the stored table belongs to other rosters. Its ROST chunk is cleared
  // before ROSTER_attachrost runs, and the new date is written last, so the next start finds the
  // dates equal. A store without a DATE chunk is left alone.
  if (found && stored != ROSTER_currentdate()) {
    BRAM_clearchunk("ROST", settings);
    const int built = ROSTER_beginplayermap();
    ROSTER_attachrost(settings, 1);
    ROSTER_endplayermap(built);
    ROSTER_savedate(settings, 0);
  }
  return 1;
}

int ROSTER_matchdate(int storeslot, int checkonly) {
  State& s = S();
  std::uint32_t wanted;
  if (storeslot == ROSTER_NEWESTSLOT) {
    wanted = s.dates[ROSTER_NEWESTSLOT];
  } else {
    bool found = false;
    wanted = readstoredate(storeslot, &found);
  }
  if (wanted == 0 || wanted == ROSTER_currentdate()) return 0;
  if (checkonly) return 1;
  char name[ROSTER_NAMESIZE];
  std::memcpy(name, s.namebuffer, sizeof name);
  // Without a file of that date the open rosters stay, under their own
  // date: the caller rebuilds its table from them.
  if (!ROSTER_findbydate(wanted, name) || !ROSTER_openfile(name)) {
    errorf("ROSTER_matchdate - NO ROSTER FILE DATED %08X\n", wanted);
    return 1;
  }
  std::memcpy(s.namebuffer, name, sizeof name);
  // ROSTER_currentdate now answers with this entry, so asking again for the same store returns 0
  // while its date is unchanged.
  if (storeslot >= 0 && storeslot <= ROSTER_NEWESTSLOT) {
    s.dates[storeslot] = wanted;
    s.current = storeslot;
  }
  return 1;
}

int ROSTER_savedate(int storeslot, int fromstore) {
  bool found = false;
  const std::uint32_t stored = readstoredate(storeslot, &found);
  if (!found) return 0;
  if (fromstore) {
    if (storeslot <= ROSTER_NEWESTSLOT) S().dates[storeslot] = stored;
    writestoredate(storeslot, stored);
  } else {
    writestoredate(storeslot, ROSTER_currentdate());
  }
  return 1;
}

void ROSTER_unload(int storeslot) {
  ROSTER_closefile();
  S().current = 0;
  ROSTER_attachchunks(0, storeslot);
}

std::uint16_t ROSTER_teamcount() {
  const State& s = S();
  return s.set ? static_cast<std::uint16_t>(s.set->teams.size()) : s.teamcount;
}
TeamRecord* ROSTER_teamrecords() { return S().set ? S().set->teams.data() : nullptr; }
PlayerRecord* ROSTER_playerrecords() { return S().set ? S().set->players.data() : nullptr; }
std::uint32_t ROSTER_recordcount() { return S().set ? static_cast<std::uint32_t>(S().set->players.size()) : 0; }
RosterSet* ROSTER_rosters() { return S().set.get(); }
const char* ROSTER_filename() { return S().openname.c_str(); }

std::uint32_t ROSTER_currentdate() {
  const State& s = S();
  // Tested before indexing, because kInfoDate is 7 and dates ends at entry 6.
  if (s.current == kInfoDate) return s.set ? s.set->info.date : 0;
  return s.dates[s.current];
}

void ROSTER_usefiledate() { S().current = kInfoDate; }
std::uint32_t ROSTER_tabledate(int n) { return n >= 0 && n <= ROSTER_NEWESTSLOT ? S().dates[n] : 0; }

const TeamRecord* ROSTER_teamrec(int team) {
  const State& s = S();
  // The team number serves as the index because the validator demands that record n carries number
  // n. With a 126-team set open, 0-125 resolve here and 126 onward go to CTEAM_names; with no set
  // open, every number goes there.
  if (team >= 0 && s.set && team < static_cast<int>(s.set->teams.size())) return &s.set->teams[static_cast<std::size_t>(team)];
  return CTEAM_names(team);
}

void ROSTER_getteaminfo(int team, TeamInfo* out) {
  if (!out) return;
  if (const TeamRecord* t = ROSTER_teamrec(team)) {
    *out = t->info;
    return;
  }
  errorf("ROSTER_getteaminfo - NO TEAM %d\n", team);
  *out = TeamInfo{};
  out->number = static_cast<std::uint8_t>(team);
}

void ROSTER_getteamplayers(int team, PlayerId* out) {
  if (!out) return;
  const RosterTable* table = ROSTER_rosttable();
  const int row = ROSTER_tablerow(team);
  if (ROSTER_rostmode() == 1 && table && row >= 0) {
    std::memcpy(out, table->ids[static_cast<std::size_t>(row)].data(), sizeof(PlayerId) * ROSTER_SLOTS);
    return;
  }
  if (const TeamRecord* t = ROSTER_teamrec(team)) {
    std::memcpy(out, t->roster.data(), sizeof(PlayerId) * ROSTER_SLOTS);
    return;
  }
  for (int i = 0; i < ROSTER_SLOTS; i++) out[i] = PID_EMPTY;
}

DisplayObject** FE_teamlogos = nullptr;
int FE_teamlogocount = 0;

DisplayObject* ROSTER_teamlogo(int team) {
  if (CTEAM_iscustom(team)) return CTEAM_previewobj();
  return team >= 0 && FE_teamlogos && team < FE_teamlogocount ? FE_teamlogos[team] : nullptr;
}

int ROSTER_specialteamid(int team) {
  return team == 9 || team == 41 || team == 51 || team == 81 || team == 86 ? 1 : 0;
}

const PlayerRecord* ROSTER_getplayer(PlayerId id) {
  State& s = S();
  // source fills the buffer even when it fails, so its result is not needed here. The override
  // must come second, because source writes the whole record, position included.
  source(id, &s.shared);
  if (id != PID_DELETED) ROSTER_rostposition(id, &s.shared.position);
  return &s.shared;
}

void ROSTER_copyplayer(PlayerId id, PlayerRecord* out) {
  if (!out) return;
  if (id == PID_EMPTY) {
    out->jersey = 255;
    out->position = 255;
    return;
  }
  source(id, out);
  if (id != PID_DELETED && ROSTER_rosttable() && ROSTER_mapflag()) ROSTER_rostposition(id, &out->position);
}

void ROSTER_loadteamplayers(int team, const PlayerId* ids, PlayerRecord* out) {
  (void)team;
  if (!ids || !out) return;
  // ROSTER_copyplayer takes positions from the table while ROSTER_mapflag holds, so the copies run
  // between the begin and end calls, and the value from the first is handed to the second.
  const int built = ROSTER_beginplayermap();
  for (int i = 0; i < ROSTER_SLOTS; i++) ROSTER_copyplayer(ids[i], &out[i]);
  if (FRAN_activerec())
    for (int i = 0; i < ROSTER_SLOTS && ids[i] != PID_EMPTY; i++)
      FRAN_contractinfo(STAT_playerteam(ids[i]), STAT_playerslot(ids[i]), &out[i]);
  ROSTER_endplayermap(built);
  // Both loops stop at the first empty id; otherwise the jersey 255 shared by empty slots would
  // count as a duplicate. The earlier slot keeps its number: if slots 3 and 10 both wear 12, slot
  // 10 is given another.
  for (int i = 0; i < ROSTER_SLOTS - 1 && ids[i] != PID_EMPTY; i++)
    for (int j = i + 1; j < ROSTER_SLOTS && ids[j] != PID_EMPTY; j++)
      if (out[i].jersey == out[j].jersey)
        out[j].jersey = static_cast<std::uint8_t>(ROSTER_nextfreejersey(ids, out, REC_code(out[j]), out[j].jersey));
}

void ROSTER_rostposition(PlayerId id, std::uint8_t* position) {
  const RosterTable* table = ROSTER_rosttable();
  if (!position || !table || !ROSTER_mapflag() || id == PID_EMPTY) return;
  // The scan ends at the first slot holding the id. An id in no row leaves *position as the record
  // had it.
  for (std::size_t row = 0; row < table->ids.size(); row++)
    for (std::size_t slot = 0; slot < ROSTER_SLOTS; slot++)
      if (table->ids[row][slot] == id) {
        *position = table->positions[row][slot];
        return;
      }
}

// This overwrites the shared buffer, and with it a record the caller still holds from
// ROSTER_getplayer.
std::uint16_t ROSTER_portraitofid(PlayerId id) { return ROSTER_getplayer(id)->portrait; }

std::uint16_t ROSTER_findinlist(const PlayerId* list, PlayerId id) {
  if (!list) return 0xFFFF;
  for (int i = 0; i < ROSTER_SLOTS; i++)
    if (list[i] == id) return static_cast<std::uint16_t>(i);
  return 0xFFFF;
}

void ROSTER_shutdown() {
  State& s = S();
  s.set.reset();
  s.openname.clear();
  s.teamcount = 0;
  std::strcpy(s.namebuffer, kDefaultName);
  for (std::uint32_t& d : s.dates) d = 0;
  s.current = 0;
  s.shared = PlayerRecord{};
  ROSTTABLE_reset();
}
