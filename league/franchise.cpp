/*
 * Runs a franchise on top of a season. Its state is a block of bytes edited in place inside the
 * FRAN chunk of an open store and reached through one shared pointer; the FRANREC accessors bound
 * each access and do nothing on a null record. FRAN_new creates a store that the season and
 * franchise slots share and fills the record, while FRAN_load checks a stored one and
 * openfranchise brings back its rosters and stage. FRAN_close frees the store and gives the season
 * a new one in its place. Dialogs, store layouts and past results come from hooks that may be
 * absent.
 */
#include "league/franchise.h"
#include "league/franchiselife.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/random.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

// rec is null while no franchise is attached and does not own the memory it leads to. forced lies
// over the two user settings without changing them.
struct FranState {
  std::uint8_t* rec = nullptr;
  const FranchiseRoutines* routines = nullptr;
  int usercap = 0, userdeadline = 0;
  bool forced = false;
  std::string defaultcoach = "COACH";
};
FranState& F() {
  static FranState s;
  return s;
}

// A contract is one 32-bit word: grade in bits 0-5, salary in 6-15, years in 16-18. Grade 31,
// salary 100 and 3 years make 31 + 6400 + 196608 = 203039.
constexpr std::uint32_t FRAN_CONTRACTMASK_GRADE = 0x3F, FRAN_CONTRACTMASK_SALARY = 0x3FF << 6,
                        FRAN_CONTRACTMASK_YEARS = 7u << 16;

// Subtracts rather than adding at and n, as a sum could wrap round and pass.
bool franfits(std::size_t at, std::size_t n) { return at <= LEAGUERECORD_BYTES && LEAGUERECORD_BYTES - at >= n; }

// 220 bytes a team are 55 slots of 4 bytes: team 2, slot 3 lies 440 + 12 = 452 bytes into the
// table.
std::size_t contractat(int team, int slot) {
  return franrec::CONTRACTS + static_cast<std::size_t>(team) * 220 + static_cast<std::size_t>(slot) * 4;
}
bool contractslot(int team, int slot) { return team >= 0 && team < LEAGUE_TEAMS && slot >= 0 && slot < ROSTER_SLOTS; }

// Replaces one field and leaves the others. The value comes already shifted; bits outside the mask
// are dropped, so a salary has to stay within 0-1023.
void setcontractbits(int team, int slot, std::uint32_t mask, std::uint32_t value) {
  std::uint8_t* r = leaguerec();
  if (!r || !contractslot(team, slot)) return;
  const std::size_t at = contractat(team, slot);
  FRANREC_set32(r, at, (FRANREC_le32(r, at) & ~mask) | (value & mask));
}

// Same scheme in a 16-bit word with grade in bits 0-5 and salary in 6-15; there is no room for
// years.
void setfabits(int index, std::uint16_t mask, std::uint16_t value) {
  std::uint8_t* r = leaguerec();
  if (!r || index < 0 || index >= ROSTER_MAXFREEAGENTS) return;
  const std::size_t at = franrec::FREEAGENTS + 2 * static_cast<std::size_t>(index);
  FRANREC_set16(r, at, static_cast<std::uint16_t>((FRANREC_le16(r, at) & ~mask) | (value & mask)));
}

void franmessage(const char* a, const char* b, const char* c) {
  const FranchiseRoutines* r = F().routines;
  if (r && r->message) r->message(a, b, c, "OK");
  else errorf("franmessage - %s %s %s\n", a, b ? b : "", c ? c : "");
}

void forceoptions() { F().forced = true; }
void restoreoptions() { F().forced = false; }

void selectowner(int group, int choice) {
  const FranchiseRoutines* r = F().routines;
  if (r && r->ownermessage) r->ownermessage(group, choice);
  else FRAN_setcoachvalues(group, choice);
}

int franstoreslot(int which) {
  const std::uint16_t s = storeslots[which];
  return s == STORE_NONE ? -1 : s;
}

// Closes what the slot holds, then leaves STORE_NONE there when no layout is given or creation
// fails. The other slot is not touched: if it shared the old store, the caller must reset it.
void newstore(int which, const BramLayout* layout) {
  BRAM_close(storeslots[which]);
  const int slot = layout ? BRAM_create(layout) : -1;
  storeslots[which] = static_cast<std::uint16_t>(slot < 0 ? STORE_NONE : slot);
}

}  // namespace

std::uint8_t FRANREC_u8(const std::uint8_t* rec, std::size_t at) {
  return rec && franfits(at, 1) ? rec[at] : 0;
}
std::uint16_t FRANREC_le16(const std::uint8_t* rec, std::size_t at) {
  return rec && franfits(at, 2) ? static_cast<std::uint16_t>(rec[at] | rec[at + 1] << 8) : 0;
}
std::uint32_t FRANREC_le32(const std::uint8_t* rec, std::size_t at) {
  if (!rec || !franfits(at, 4)) return 0;
  return static_cast<std::uint32_t>(rec[at]) | static_cast<std::uint32_t>(rec[at + 1]) << 8 |
         static_cast<std::uint32_t>(rec[at + 2]) << 16 | static_cast<std::uint32_t>(rec[at + 3]) << 24;
}
void FRANREC_set8(std::uint8_t* rec, std::size_t at, std::uint8_t v) {
  if (rec && franfits(at, 1)) rec[at] = v;
}
void FRANREC_set16(std::uint8_t* rec, std::size_t at, std::uint16_t v) {
  if (!rec || !franfits(at, 2)) return;
  rec[at] = static_cast<std::uint8_t>(v);
  rec[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void FRANREC_set32(std::uint8_t* rec, std::size_t at, std::uint32_t v) {
  if (!rec || !franfits(at, 4)) return;
  for (int i = 0; i < 4; i++) rec[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The size comes first, as the reads below index the bytes directly. User team 255 stands for
// none, the value FRAN_buildrecord stores.
std::string FRAN_checkrecord(std::span<const std::uint8_t> b) {
  if (b.size() != LEAGUERECORD_BYTES) return "the franchise record has the wrong size";
  const int stage = b[franrec::STAGE], prev = b[franrec::PREVSTAGE];
  if (stage > FRAN_NEWSEASON || prev > FRAN_NEWSEASON) return "the franchise stage is not known";
  const int user = b[franrec::USERTEAM];
  if (user >= LEAGUE_TEAMS && user != 255) return "the franchise's user team is not a league team";
  const int seasons = b[franrec::SEASONS];
  if (seasons > franrec::CLASSES) return "the franchise has more completed seasons than it can hold";
  if ((stage >= FRAN_RETIRE || prev >= FRAN_RETIRE) && seasons < 1)
    return "the franchise is in its off-season without a completed season";
  bool named = false;
  for (std::size_t i = 0; i < franrec::COACHNAME_BYTES; i++) named = named || b[franrec::COACHNAME + i] == 0;
  if (!named) return "the franchise's coach name does not end";
  for (int i = 0; i < franrec::CLASSES; i++) {
    const int g = b[franrec::GROWTH + static_cast<std::size_t>(i)];
    if (g < 8 || g > 15) return "the franchise's salary growth is out of range";
  }
  return "";
}

// Keeps the pointer, not a copy, so the table must outlive its use.
const FranchiseRoutines* FRAN_setroutines(const FranchiseRoutines* routines) {
  const FranchiseRoutines* old = F().routines;
  F().routines = routines;
  return old;
}

std::uint8_t* leaguerec() { return F().rec; }
// A closed or half-built franchise counts as none here, though leaguerec() still returns its
// record.
std::uint8_t* FRAN_activerec() {
  std::uint8_t* r = F().rec;
  if (!r) return nullptr;
  const int stage = r[franrec::STAGE];
  return stage == FRAN_NONE || stage == FRAN_BUILDING || stage == FRAN_CLOSED ? nullptr : r;
}
void FRAN_attachrecord(std::uint8_t* body) { F().rec = body; }

// One step of history is kept: INSEASON followed by CLOSED leaves INSEASON in PREVSTAGE, from
// where openfranchise takes it back. A further call overwrites it.
int FRAN_setstage(int stage) {
  std::uint8_t* r = leaguerec();
  if (!r) return 0;
  const int old = r[franrec::STAGE];
  r[franrec::PREVSTAGE] = static_cast<std::uint8_t>(old);
  r[franrec::STAGE] = static_cast<std::uint8_t>(stage);
  return old;
}

void FRAN_setseasons(int n) { FRANREC_set8(leaguerec(), franrec::SEASONS, static_cast<std::uint8_t>(n)); }

void FRAN_setuserteam(int team) {
  FRANREC_set8(leaguerec(), franrec::USERTEAM, static_cast<std::uint8_t>(team));
  if (team >= 0 && team < LEAGUE_TEAMS) SEAS_setuserteam(team, 1);
}

void FRAN_setcoachname(const char* text) {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  std::uint8_t* name = r + franrec::COACHNAME;
  std::memset(name, 0, franrec::COACHNAME_BYTES);
  // Null or empty text becomes a single space, so the stored name is not empty; this path leaves
  // the owner group alone.
  if (!text || !*text) {
    name[0] = ' ';
    return;
  }
  for (std::size_t i = 0; i < franrec::COACHNAME_BYTES - 1 && text[i]; i++) name[i] = static_cast<std::uint8_t>(text[i]);
  r[franrec::OWNERGROUP] = 0;
}

void FRAN_setcoachvalues(int group, int choice) {
  FRANREC_set8(leaguerec(), franrec::OWNERGROUP, static_cast<std::uint8_t>(group));
  FRANREC_set8(leaguerec(), franrec::OWNERCHOICE, static_cast<std::uint8_t>(choice));
}

namespace {
// A negative value means leave the field as it is.
void set16unless(std::size_t at, int v) {
  if (v >= 0) FRANREC_set16(leaguerec(), at, static_cast<std::uint16_t>(v));
}
}  // namespace

void FRAN_setseasonrecord(int wins, int ties, int losses) {
  // Counted in 8 bits.
  if (wins >= 0) set16unless(franrec::WINS, wins & 0xFF);
  // The sign is tested before the mask: -1 & 0xFF is 255, which set16unless would store.
  if (ties >= 0) set16unless(franrec::TIES, ties & 0xFF);
  if (losses >= 0) set16unless(franrec::LOSSES, losses & 0xFF);
}
void FRAN_setcareerrecord(int wins, int ties, int losses) {
  set16unless(franrec::CAREERWINS, wins);
  set16unless(franrec::CAREERTIES, ties);
  set16unless(franrec::CAREERLOSSES, losses);
}
void FRAN_setpoints(int scored, int allowed) {
  set16unless(franrec::POINTSFOR, scored);
  set16unless(franrec::POINTSAGAINST, allowed);
}
void FRAN_setberths(int berths, int titles) {
  // Bit 15 is the leave-alone mark, so -1 keeps the stored berths; titles have no such mark and
  // are written regardless.
  if (!(berths & 0x8000)) FRANREC_set8(leaguerec(), franrec::BERTHS, static_cast<std::uint8_t>(berths));
  FRANREC_set8(leaguerec(), franrec::TITLES, static_cast<std::uint8_t>(titles));
}
void FRAN_setmargins(int winningseasons, int victory, int defeat) {
  if (!(winningseasons & 0x8000))
    FRANREC_set8(leaguerec(), franrec::WINSEASONS, static_cast<std::uint8_t>(winningseasons));
  FRANREC_set8(leaguerec(), franrec::BIGWIN, static_cast<std::uint8_t>(victory));
  FRANREC_set8(leaguerec(), franrec::BIGLOSS, static_cast<std::uint8_t>(defeat));
}
void FRAN_setsecurity(int team, int value) {
  if (team < 0 || team >= LEAGUE_TEAMS) return;
  FRANREC_set16(leaguerec(), franrec::SECURITY + 2 * static_cast<std::size_t>(team), static_cast<std::uint16_t>(value));
}
int FRAN_security(int team) {
  if (team < 0 || team >= LEAGUE_TEAMS) return 0;
  // Read back as signed 16 bits, so a value below 0 survives storing.
  return static_cast<std::int16_t>(FRANREC_le16(leaguerec(), franrec::SECURITY + 2 * static_cast<std::size_t>(team)));
}

std::uint32_t FRAN_contract(int team, int slot) {
  return contractslot(team, slot) ? FRANREC_le32(leaguerec(), contractat(team, slot)) : 0;
}
void FRAN_setgrade(int team, int slot, int value) {
  setcontractbits(team, slot, FRAN_CONTRACTMASK_GRADE, static_cast<std::uint32_t>(value));
}
void FRAN_setsalary(int team, int slot, int value) {
  setcontractbits(team, slot, FRAN_CONTRACTMASK_SALARY, static_cast<std::uint32_t>(value) << 6);
}
void FRAN_setyears(int team, int slot, int value) {
  setcontractbits(team, slot, FRAN_CONTRACTMASK_YEARS, static_cast<std::uint32_t>(value) << 16);
}
std::uint16_t FRAN_faword(int index) {
  if (index < 0 || index >= ROSTER_MAXFREEAGENTS) return 0;
  return FRANREC_le16(leaguerec(), franrec::FREEAGENTS + 2 * static_cast<std::size_t>(index));
}
void FRAN_setfaword(int index, std::uint16_t word) { setfabits(index, 0xFFFF, word); }
void FRAN_setfagrade(int index, int value) { setfabits(index, 0x3F, static_cast<std::uint16_t>(value)); }
void FRAN_setfasalary(int index, int value) {
  setfabits(index, 0xFFC0, static_cast<std::uint16_t>(static_cast<unsigned>(value) << 6));
}

// Folds position codes into 17 groups. Left and right of a position share one, as codes 5 and 9
// both give group 5 (T). A code outside the table gives -1.
int FRAN_posgroup(int code) {
  static constexpr std::array<std::int8_t, POS_OWNCOUNT> groups = {0, 1,  2,  3,  4,  5,  6,  7,  6,  5,  8, 8,
                                                                    9, 10, 11, 11, 10, 12, 12, 13, 14, 15, 16};
  return code >= 0 && code < POS_OWNCOUNT ? groups[static_cast<std::size_t>(code)] : -1;
}
// Goes through the group to a coarser class: code 19 is group 13 (FS), which shares class 8 with
// CB and SS.
int FRAN_posclass(int code) {
  static constexpr std::array<std::int8_t, franrec::GROUPS> classes = {0, 1, 2, 3, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 10};
  const int g = FRAN_posgroup(code);
  return g < 0 ? -1 : classes[static_cast<std::size_t>(g)];
}
const char* FRAN_posgroupname(int group) {
  static constexpr const char* names[franrec::GROUPS] = {"QB", "HB", "FB",  "WR",  "TE", "T",  "G",  "C", "DE",
                                                         "DT", "OLB", "ILB", "CB", "FS", "SS", "K", "P"};
  return group >= 0 && group < franrec::GROUPS ? names[group] : "";
}

// Draws again until the value is 19 or more, so the number of random draws used varies from call
// to call.
int FRAN_randomgrade() {
  int g;
  do g = static_cast<int>(SYS_randrange(32));
  while (g < 19);
  return g;
}

// The place adds one point for each five places and r adds 2, 3 or 4. Place 12 gives (3072 + 128)
// / 5 = 640, and 640 / 256 = 2, so the result is 10 to 12; place 0 gives 8 to 10.
int FRAN_newsecurity(int place) {
  int r;
  do r = static_cast<int>(SYS_randrange(5));
  while (r < 2);
  return 6 + ((place * 256 + 128) / 5) / 256 + r;
}

// Ranks the teams by past results and hands out starting security by place, so better records get
// the lower ranges. 10 wins, 5 losses and 1 tie score 20 + 1 - 10 + 32 = 43. Without history the
// rows are equal and, since a row must be strictly better to be swapped forward, the team order
// stays.
void FRAN_initsecurity() {
  struct Row {
    int team, score, diff;
  };
  std::array<Row, LEAGUE_TEAMS> rows{};
  const FranchiseRoutines* rt = F().routines;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const std::uint8_t* h = rt && rt->historicrow ? rt->historicrow(t) : nullptr;
    const int wins = h ? h[1] : 0, losses = h ? h[2] : 0, ties = h ? h[3] : 0;
    rows[static_cast<std::size_t>(t)] = {t, 2 * wins + ties - 2 * losses + 32, h ? h[4] - h[5] : 0};
  }
  // An exchange sort, highest score first; equal scores by the larger
  // points difference.
  for (std::size_t i = 0; i < rows.size(); i++)
    for (std::size_t j = i + 1; j < rows.size(); j++)
      if (rows[j].score > rows[i].score || (rows[j].score == rows[i].score && rows[j].diff > rows[i].diff))
        std::swap(rows[i], rows[j]);
  for (int p = 0; p < LEAGUE_TEAMS; p++) FRAN_setsecurity(rows[static_cast<std::size_t>(p)].team, FRAN_newsecurity(p));
}

// Builds one word per class: one bit set among bits 0-4, one among 5-12, one among 13-21, and a
// signed number in 22-26.
void FRAN_initclasses() {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  struct Field {
    int shift, width, blocks[3];
  };
  // Each field's set bit never repeats within a block of classes.
  static constexpr Field fields[3] = {{0, 5, {5, 10, 14}}, {5, 8, {8, 14, 14}}, {13, 9, {9, 14, 14}}};
  std::array<std::uint32_t, franrec::CLASSES> words{};
  for (const Field& f : fields) {
    int start = 0;
    for (int end : f.blocks) {
      // A block has no more classes than the field has bits (5, 5 and 4 for 5 bits, 8 and 6 for 8,
      // 9 and 5 for 9), so a free bit is left and the redraw can end. A block from 14 to 14 is
      // empty.
      std::uint32_t used = 0;
      for (int k = start; k < end; k++) {
        int bit;
        do bit = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(f.width)));
        while (used & (1u << bit));
        used |= 1u << bit;
        words[static_cast<std::size_t>(k)] |= 1u << (f.shift + bit);
      }
      start = end;
    }
  }
  for (int k = 0; k < franrec::CLASSES; k++) {
    int v;
    do v = static_cast<int>(SYS_randrange(6));
    while (v == 0);
    if (SYS_randrange(100) < 50) v = -v;
    // Five bits of two's complement: v runs from -5 to 5 without 0, and -3 is stored as 29.
    words[static_cast<std::size_t>(k)] |= (static_cast<std::uint32_t>(v) & 31) << 22;
    FRANREC_set32(r, franrec::CLASSWORDS + 4 * static_cast<std::size_t>(k), words[static_cast<std::size_t>(k)]);
  }
}

// Fills GROWTH with 8 to 15, the range FRAN_checkrecord accepts, and averages salary and rating
// per position group over the rostered players. Salaries are read back from the contracts, so
// these must be written first.
void FRAN_initsalaries() {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  for (int k = 0; k < franrec::CLASSES; k++) {
    int g;
    do g = static_cast<int>(SYS_randrange(16));
    while (g < 8);
    r[franrec::GROWTH + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(g);
  }
  std::array<int, franrec::GROUPS> salary{}, rating{}, count{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(t, ids.data());
    for (int s = 0; s < ROSTER_SLOTS && ids[static_cast<std::size_t>(s)] != PID_EMPTY; s++) {
      PlayerRecord p{};
      ROSTER_copyplayer(ids[static_cast<std::size_t>(s)], &p);
      const int g = FRAN_posgroup(REC_code(p));
      if (g < 0) continue;
      salary[static_cast<std::size_t>(g)] += FRAN_wordsalary(FRAN_contract(t, s));
      rating[static_cast<std::size_t>(g)] += RATE_player(&p, 0, RATE_OVERALL);
      count[static_cast<std::size_t>(g)]++;
    }
  }
  // A group nobody plays has no average: 0 is stored, and the asking
  // salary gives such a group's players the floor.
  for (int g = 0; g < franrec::GROUPS; g++) {
    const int n = count[static_cast<std::size_t>(g)];
    // The average is cut to a whole number and capped to fit a byte: 900 over 3 players is 300 and
    // stores 255.
    r[franrec::AVGSALARY + static_cast<std::size_t>(g)] =
        static_cast<std::uint8_t>(n ? std::min(salary[static_cast<std::size_t>(g)] / n, 255) : 0);
    r[franrec::AVGRATING + static_cast<std::size_t>(g)] =
        static_cast<std::uint8_t>(n ? std::min(rating[static_cast<std::size_t>(g)] / n, 255) : 0);
  }
}

void FRAN_setdefaultcoach(const char* name) { F().defaultcoach = name ? name : ""; }

// Fills the attached record from the rosters in use. Rostered players start at grade 31 with their
// own salary and contract years, free agents at a random grade from 19 to 31.
void FRAN_buildrecord() {
  std::uint8_t* r = leaguerec();
  if (!r) return;
  // Two calls, so that PREVSTAGE holds NONE and not a leftover byte; while the stage is BUILDING,
  // FRAN_activerec gives null.
  FRAN_setstage(FRAN_NONE);
  FRAN_setstage(FRAN_BUILDING);
  // Remembers whether the player map was made here, as a map that was already there must not be
  // freed at the end.
  const int built = STAT_hasplayermap() ? 0 : STAT_buildplayermap();
  r[franrec::USERTEAM] = 255;
  r[franrec::SEASONS] = 0;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(t, ids.data());
    for (int s = 0; s < ROSTER_SLOTS && ids[static_cast<std::size_t>(s)] != PID_EMPTY; s++) {
      PlayerRecord p{};
      ROSTER_copyplayer(ids[static_cast<std::size_t>(s)], &p);
      FRAN_setgrade(t, s, 31);
      FRAN_setsalary(t, s, p.ratings[COL_SAL]);
      FRAN_setyears(t, s, p.contractyears);
    }
  }
  const int fa = std::min(ROSTER_freeagentcount(), ROSTER_MAXFREEAGENTS);
  for (int i = 0; i < fa; i++) {
    PlayerRecord p{};
    ROSTER_copyplayer(ROSTER_freeagent(i), &p);
    FRAN_setfagrade(i, FRAN_randomgrade());
    FRAN_setfasalary(i, p.ratings[COL_SAL]);
  }
  FRAN_setcoachname(F().defaultcoach.c_str());
  FRAN_setcoachvalues(0, 255);
  // Clears from BERTHS up to the contracts, which are already written. It has to run before the
  // init calls below, or it could wipe their results.
  for (std::size_t at = franrec::BERTHS; at < franrec::CONTRACTS; at++) r[at] = 0;
  FRAN_initsecurity();
  FRAN_initclasses();
  FRAN_initsalaries();
  if (built) STAT_freeplayermap();
  FRAN_setstage(FRAN_NONE);
}

// While forced is set the option reads 1; the user's own setting is kept underneath and shows
// again after the franchise is closed or suspended.
int FRAN_salarycapoption() { return F().forced ? 1 : F().usercap; }
void FRAN_setsalarycap(int on) { F().usercap = on ? 1 : 0; }
int FRAN_tradedeadlineoption() { return F().forced ? 1 : F().userdeadline; }
void FRAN_settradedeadline(int on) { F().userdeadline = on ? 1 : 0; }

namespace {

void writernam(int slot) {
  std::array<std::uint8_t, 32> name{};
  const char* open = ROSTER_filename();
  // The chunk holds the name alone, without its folder.
  const char* base = open;
  for (const char* c = open; c && *c; c++)
    if (*c == '\\' || *c == '/') base = c + 1;
  if (!base || !*base) return;
  for (std::size_t i = 0; i < name.size() - 1 && base[i]; i++) name[i] = static_cast<std::uint8_t>(base[i]);
  BRAM_writechunk("RNAM", name.data(), slot);
}

void attachstorerecord() {
  const int slot = franstoreslot(STORE_FRANCHISE);
  F().rec = slot < 0 ? nullptr : static_cast<std::uint8_t*>(BRAM_findchunk("FRAN", slot));
  // A chunk of another size is not attached, since the accessors test against LEAGUERECORD_BYTES
  // and not against the chunk.
  if (F().rec && BRAM_chunksize("FRAN", slot) != LEAGUERECORD_BYTES) F().rec = nullptr;
}

}  // namespace

// Returns 0 when the user declines, before anything has changed, or when no record could be
// attached, by which time the earlier franchise is closed.
int FRAN_new() {
  const FranchiseRoutines* rt = F().routines;
  if (rt && rt->confirmerase && rt->confirmerase() != 1) return 0;
  FRAN_close();
  SEAS_clearmarkers();
  BRAM_close(storeslots[STORE_SEASON]);
  storeslots[STORE_SEASON] = STORE_NONE;
  newstore(STORE_FRANCHISE, rt ? rt->franchiselayout : nullptr);
  // Both slots now name one store, which must be closed just once; FRAN_close and
  // FRAN_opencontainer test for this.
  storeslots[STORE_SEASON] = storeslots[STORE_FRANCHISE];
  attachstorerecord();
  if (!leaguerec()) {
    franmessage("UNABLE TO START", "A NEW FRANCHISE.", nullptr);
    return 0;
  }
  SEAS_keeprosters = 0;
  SEAS_newseason();
  FRAN_buildrecord();
  forceoptions();
  selectowner(0, 255);
  FRAN_setstage(FRAN_INSEASON);
  FRAN_newtransactions(FRAN_NEWSWIDTH);
  const int slot = franstoreslot(STORE_FRANCHISE);
  if (ROSTER_recordcount()) writernam(slot);
  ROSTER_savedate(slot, 0);
  return 1;
}

bool FRAN_plainname(std::span<const std::uint8_t> n) { return SEAS_plainname(n); }

namespace {

// The seven chunks before DATE, then DATE: what an upgraded file keeps.
constexpr const char* kFranChunks[8] = {"FRAN", "SEAS", "STAT", "ROST", "CREA", "SINJ", "SVGM", "DATE"};

// Chunks the source lacks are skipped. RNAM is not in the list; upgradestore writes it separately.
void copychunks(int from, int to) {
  for (const char* tag : kFranChunks) {
    const void* body = BRAM_findchunk(tag, from);
    if (body) BRAM_writechunk(tag, body, to);
  }
}

// Rebuilds the store of a franchise without a roster name: the chunks go to a temporary store, the
// old one is closed, and they come back into a fresh one that both slots share. If no temporary
// store can be had, the old one stays open.
void upgradestore() {
  const FranchiseRoutines* rt = F().routines;
  franmessage("UPDATED FRANCHISE FILE.  PLEASE", "OVERWRITE THE ORIGINAL WITH THIS", "UPDATED VERSION.");
  const BramLayout* layout = rt ? rt->franchiselayout : nullptr;
  if (!layout) return;
  const int old = franstoreslot(STORE_FRANCHISE);
  const int temp = BRAM_create(layout);
  if (temp < 0 || old < 0) {
    if (temp >= 0) BRAM_close(temp);
    return;
  }
  copychunks(old, temp);
  // The record lies in the store about to be closed, so the pointer is dropped first and fetched
  // again at the end.
  F().rec = nullptr;
  SEAS_close();
  BRAM_close(old);
  const int fresh = BRAM_create(layout);
  storeslots[STORE_FRANCHISE] = static_cast<std::uint16_t>(fresh < 0 ? STORE_NONE : fresh);
  storeslots[STORE_SEASON] = storeslots[STORE_FRANCHISE];
  if (fresh >= 0) copychunks(temp, fresh);
  BRAM_close(temp);
  if (fresh >= 0 && ROSTER_recordcount()) writernam(fresh);
  attachstorerecord();
  SEAS_open(1);
}

}  // namespace

// Resumes the franchise in the store and returns 1, or 0 without a record or a usable roster file.
// In the roster case the record stays attached and the steps at the end still run.
int openfranchise(int flag) {
  attachstorerecord();
  if (!leaguerec()) return 0;
  int result = 1;
  const int slot = franstoreslot(STORE_FRANCHISE);
  std::array<std::uint8_t, 32> name{};
  BRAM_readchunk("RNAM", name.data(), slot);
  if (name[0]) {
    // The file RNAM names decides which rosters the franchise plays with,
    // and it is looked for before anything changes: the season's own date
    // check would otherwise switch to whatever file carries the stored
    // date, and a franchise whose file is gone would be left on other
    // rosters instead of the ones in use.
    std::string path;
    RosterSet set;
    const bool found = SEAS_findrosterfile(name, "openfranchise", &path, &set);
    SEAS_open(found ? flag : 0);
    if (!found) {
      // Only a name we would open is shown back.
      const bool plain = FRAN_plainname(name);
      name[31] = 0;
      franmessage("UNABLE TO OPEN FRANCHISE ROSTER FILE", plain ? reinterpret_cast<const char*>(name.data()) : "",
                  nullptr);
      result = 0;
    } else {
      std::uint8_t d[4] = {};
      BRAM_readchunk("DATE", d, slot);
      const std::uint32_t date = static_cast<std::uint32_t>(d[0] | d[1] << 8 | d[2] << 16) |
                                 static_cast<std::uint32_t>(d[3]) << 24;
      // A different date brings a warning and no more; the file is opened all the same.
      if (set.info.date != date)
        franmessage("FRANCHISE DATE AND ROSTER DATE DO NOT", "MATCH.  THE ROSTER USED BY THIS FRANCHISE",
                    "MAY CAUSE ERRORS.");
      ROSTER_closefile();
      // The franchise plays with this file, and a save keeps its date.
      if (!ROSTER_openfile(path.c_str()))
        result = 0;
      else
        ROSTER_usefiledate();
    }
  } else {
    SEAS_open(flag);
    upgradestore();
    if (!leaguerec()) return 0;
  }
  forceoptions();
  // Fetched after upgradestore, which may have moved the record to another store.
  std::uint8_t* r = leaguerec();
  selectowner(r[franrec::OWNERGROUP], r[franrec::OWNERCHOICE]);
  // Takes back the step of FRAN_suspend: CLOSED with INSEASON behind it becomes INSEASON with
  // CLOSED behind it.
  std::swap(r[franrec::STAGE], r[franrec::PREVSTAGE]);
  FRAN_newtransactions(FRAN_NEWSWIDTH);
  return result;
}

void FRAN_opencontainer() {
  BRAM_close(storeslots[STORE_SEASON]);
  // A shared store has just been closed, so the franchise slot is cleared before newstore would
  // close it again.
  if (storeslots[STORE_SEASON] == storeslots[STORE_FRANCHISE]) storeslots[STORE_FRANCHISE] = STORE_NONE;
  storeslots[STORE_SEASON] = STORE_NONE;
  const FranchiseRoutines* rt = F().routines;
  newstore(STORE_FRANCHISE, rt ? rt->franchiselayout : nullptr);
}

// True also when the store holds no franchise; leaguerec() is null then and tells the cases apart.
// False is kept for a record that FRAN_checkrecord refuses.
bool FRAN_load() {
  const int slot = franstoreslot(STORE_FRANCHISE);
  storeslots[STORE_SEASON] = storeslots[STORE_FRANCHISE];
  const bool season = slot >= 0 && SEAS_load(slot) && seasonrec.magic == 0xA55A;
  const auto* body = season ? static_cast<const std::uint8_t*>(BRAM_findchunk("FRAN", slot)) : nullptr;
  if (body) {
    const std::string why = FRAN_checkrecord({body, BRAM_chunksize("FRAN", slot)});
    if (!why.empty()) {
      errorf("FRAN_load - franchise file refused: %s.\n", why.c_str());
      FRAN_close();
      SEAS_clearmarkers();
      return false;
    }
    attachstorerecord();
    return true;
  }
  FRAN_close();
  SEAS_clearmarkers();
  return true;
}

void FRAN_save() {
  const int slot = franstoreslot(STORE_FRANCHISE);
  if (!leaguerec() || slot < 0) return;
  // Setters write through the pointer without a store call, so the chunk is touched here before
  // the season is saved.
  BRAM_touchchunk("FRAN", slot);
  SEAS_save(slot);
}

// Lighter than FRAN_close: the store and the record pointer stay, so openfranchise can resume from
// the same slot.
void FRAN_suspend() {
  FRAN_freetransactions();
  restoreoptions();
  SEAS_close();
  FRAN_setstage(FRAN_CLOSED);
}

void FRAN_close() {
  if (!leaguerec()) {
    // A franchise store a failed load left behind goes too.
    if (storeslots[STORE_FRANCHISE] != STORE_NONE && storeslots[STORE_FRANCHISE] != storeslots[STORE_SEASON]) {
      BRAM_close(storeslots[STORE_FRANCHISE]);
      storeslots[STORE_FRANCHISE] = STORE_NONE;
    }
    return;
  }
  FRAN_freetransactions();
  restoreoptions();
  SEAS_close();
  FRAN_setstage(FRAN_CLOSED);
  // Has to be worked out before the slots are overwritten below.
  const bool shared = storeslots[STORE_FRANCHISE] != STORE_NONE && storeslots[STORE_SEASON] == storeslots[STORE_FRANCHISE];
  BRAM_close(storeslots[STORE_FRANCHISE]);
  storeslots[STORE_FRANCHISE] = STORE_NONE;
  // The season store was the franchise's: an empty one takes its place.
  if (shared) {
    storeslots[STORE_SEASON] = STORE_NONE;
    const FranchiseRoutines* rt = F().routines;
    newstore(STORE_SEASON, rt ? rt->seasonlayout : nullptr);
  }
  seasonrec.magic = 0;
  F().rec = nullptr;
}

// Fetches the pointer again from the store; with no record attached it stays that way.
void FRAN_reloadrec() {
  if (leaguerec()) attachstorerecord();
}

// Gives 1 when the user's team has security below 2; no record, or user team 255, gives 0.
int FRAN_userstatelow() {
  const std::uint8_t* r = leaguerec();
  if (!r) return 0;
  const int user = r[franrec::USERTEAM];
  return user < LEAGUE_TEAMS && FRAN_security(user) < 2 ? 1 : 0;
}
