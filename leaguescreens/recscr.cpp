/*
 * Turns all-time records, penalty levels and head-to-head rows into texts, slider positions and
 * entry numbers, and swaps pictures in the screen's node table. The record helpers work on a
 * decoded AllTimeRecords and on rosters the caller passes in; RECSCR_readalltime is the step that
 * fetches and decodes the records. New pictures come from the routines installed with
 * RECSCR_setroutines, and without them putting or lending a picture leaves the node table as it
 * was. A successful RECSCR_lendentry has to be followed by RECSCR_returnentry, or the sprite set
 * aside is never put back.
 */
#include "leaguescreens/recscr.h"

#include <algorithm>
#include <cstdio>

// Indexed by record number, so the order must match AllTimeRecords; the first RECSCR_YDSRECORDS
// labels are the ones whose values get " YDS".
const std::array<const char*, AREC_RECORDS> RECSCR_alltimelabels{
    "LONGEST PASS",  "LONGEST RUSH",  "LONGEST FG",   "LONGEST PUNT", "LONGEST PUNT RET",
    "LONGEST KICK RET", "MOST PASS YDS", "MOST RUSH YDS", "MOST REC YDS", "MOST INTS",
    "MOST SACKS",    "MOST FGS",      "MOST TACKLES", "HIGHEST QB RTG",
};

std::string RECSCR_alltimevaluetext(int record, int value) {
  char text[24];
  std::snprintf(text, sizeof text, record >= 0 && record < RECSCR_YDSRECORDS ? "%d YDS" : "%d", value);
  return text;
}

std::string RECSCR_alltimename(const AllTimeRecords& records, int record) {
  if (record < 0 || record >= AREC_RECORDS) return {};
  const auto& name = records.names[static_cast<std::size_t>(record)];
  // A name that fills all its bytes has no terminator; the search then stops at the array's end
  // and the whole field is used.
  const auto end = std::find(name.begin(), name.end(), '\0');
  return std::string(name.begin(), end);
}

bool RECSCR_createdholder(std::uint16_t code) { return (code & PID_CREATED) != 0; }

// Linear search in which the first match wins. Created codes are turned away first, so they never
// match a roster record by chance.
const PlayerRecord* RECSCR_findholder(std::span<const PlayerRecord> players, std::uint16_t code) {
  if (RECSCR_createdholder(code)) return nullptr;
  for (const PlayerRecord& p : players)
    if (p.identity == code) return &p;
  return nullptr;
}

namespace {
std::string recscrtext(const char* bytes, std::size_t size) {
  const char* end = std::find(bytes, bytes + size, '\0');
  return std::string(bytes, end);
}
}  // namespace

std::string RECSCR_alltimeplayer(std::span<const PlayerRecord> players, std::uint16_t code) {
  if (RECSCR_createdholder(code)) return "CREATED PLAYER";
  const PlayerRecord* p = RECSCR_findholder(players, code);
  return p ? recscrtext(p->name.data(), p->name.size()) : std::string();
}

std::string RECSCR_alltimeteam(std::span<const TeamRecord> teams, int team) {
  if (team < 0 || static_cast<std::size_t>(team) >= teams.size()) return {};
  const auto& a = teams[static_cast<std::size_t>(team)].info.abbreviation;
  return recscrtext(a.data(), a.size());
}

RecordHolder RECSCR_alltimeholder(std::span<const PlayerRecord> players, std::uint16_t code) {
  // Starts with blank texts and portrait 0, which is what a code found in no record returns.
  RecordHolder h;
  if (RECSCR_createdholder(code)) {
    h.name = "CREATED PLAYER";
    return h;
  }
  if (const PlayerRecord* p = RECSCR_findholder(players, code)) {
    h.jersey = std::to_string(p->jersey);
    h.name = recscrtext(p->name.data(), p->name.size());
    h.portrait = p->portrait;
  }
  return h;
}

// On failure `out` is left untouched, so the caller must go by the result and not by the contents.
bool RECSCR_readalltime(AllTimeRecords* out) {
  if (!out) return false;
  const std::uint8_t* body = STAT_loadrecords();
  if (!body) return false;
  STAT_readrecords(std::span<const std::uint8_t, AREC_BYTES>(body, AREC_BYTES), *out);
  return true;
}

// ---- Penalty levels ------------------------------------------------------------

const std::array<PenaltyRow, RECSCR_PENALTYROWS> RECSCR_penaltyrows{{
    {"ROUGHING PASSER", 0},
    {"ROUGHING KICKER", 1},
    {"PERSONAL FOUL", 2},
    {"FACE MASKING", 3},
    {"DEF. PASS INT.", 4},
    {"OFF. PASS INT.", 5},
    {"FAIR CATCH INT.", 16},
    {"PUNT CATCH INT.", 17},
    {"HOLDING", 6},
    {"FALSE START", 7},
    {"CLIPPING", 8},
    {"INTENTIONAL GROUNDING", 9},
}};

int RECSCR_clamplevel(int level) { return std::clamp(level, 0, RECSCR_MAXLEVEL); }

// The stored level is clamped before the step as well as after, so a stray 200 moved by -1 gives 7
// rather than 8.
int RECSCR_steplevel(int level, int delta) { return RECSCR_clamplevel(RECSCR_clamplevel(level) + delta); }

bool RECSCR_shiftlevels(std::span<std::uint8_t, RECSCR_PENALTYROWS> levels, int delta) {
  bool changed = false;
  for (std::uint8_t& l : levels) {
    const int next = RECSCR_steplevel(l, delta);
    // Compared with the stored byte, so pulling an out-of-range level back counts as a change,
    // while rows already at 8 and moved by +1 do not.
    if (next != l) changed = true;
    l = static_cast<std::uint8_t>(next);
  }
  return changed;
}

// Level 0 lands at base - 161 and level 8 at base - 1, 20 apart per level.
int RECSCR_sliderx(int base, int level) { return base + 20 * RECSCR_clamplevel(level) - 161; }

// ---- Head-to-head records ------------------------------------------------------

int RECSCR_opponententry(int row, int shownslot) {
  if (row < 0) return -1;
  // With slot 1 shown, rows 0, 1, 2 give entries 0, 2, 3, and row 3 would give 4, which is
  // refused. A negative shown slot skips nothing.
  const int entry = shownslot >= 0 && row >= shownslot ? row + 1 : row;
  return entry < RECSCR_OPPONENTS ? entry : -1;
}

std::string RECSCR_recordpair(int first, int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%d-%d", first, second);
  return text;
}

int RECSCR_selectedcontroller(std::span<const std::uint32_t> buttons) {
  for (std::size_t i = 0; i < buttons.size() && i < 16; i++)
    if (buttons[i] & RECSCR_SELECTBIT) return static_cast<int>(i);
  return -1;
}

// ---- Routines of the front end -------------------------------------------------

namespace {
// Only the pointer is kept, so the installed table must outlive its use here.
const RecscrRoutines* recscrroutines = nullptr;
}

void RECSCR_setroutines(const RecscrRoutines* routines) { recscrroutines = routines; }
const RecscrRoutines* RECSCR_routines() { return recscrroutines; }

namespace {

// Whether node entry `entry` is the running screen's own: the kept entries
// below hold the front end's common sprites, never freed by a screen.
bool recscrownentry(int entry) {
  const ScreenManager* m = SCR_manager();
  PrmTable* t = SCR_slots();
  // t[0] holds the entry count and entry n sits at t[n + 1], hence the + 1 on both sides.
  return m && t && entry >= m->keptslots && static_cast<PrmTable>(entry) + 1 < t[0] + 1;
}

}  // namespace

void RECSCR_putpicture(int entry, int picture) {
  if (!recscrownentry(entry)) return;
  PrmTable* t = SCR_slots();
  // Fetched before the old object is freed, so when no picture is available the entry keeps what
  // it had.
  DisplayObject* o = recscrroutines && recscrroutines->picture ? recscrroutines->picture(picture, 4) : nullptr;
  if (!o) return;
  // The screen manager retires the entry's old object and keeps the new
  // one until the entry is freed.
  SCR_freeslot(entry);
  t[entry + 1] = reinterpret_cast<PrmTable>(o);
}

RecscrLent RECSCR_lendentry(int entry, int picture) {
  PrmTable* t = SCR_slots();
  if (!t || entry < 0 || static_cast<PrmTable>(entry) + 1 >= t[0] + 1) return {};
  DisplayObject* o = recscrroutines && recscrroutines->picture ? recscrroutines->picture(picture, 4) : nullptr;
  if (!o) return {};
  // The old sprite is remembered before the slot is overwritten; from here this record is what
  // leads back to it.
  RecscrLent lent{entry, o, reinterpret_cast<DisplayObject*>(t[entry + 1])};
  t[entry + 1] = reinterpret_cast<PrmTable>(o);
  return lent;
}

// If something else has since taken the entry, nothing is freed or restored. The record is cleared
// either way, so a second call does nothing.
void RECSCR_returnentry(RecscrLent* lent) {
  if (!lent || !lent->ours) return;
  PrmTable* t = SCR_slots();
  if (t && static_cast<PrmTable>(lent->entry) + 1 < t[0] + 1 &&
      t[lent->entry + 1] == reinterpret_cast<PrmTable>(lent->ours)) {
    // Our picture must go while it is still in the entry; restoring first would make this free the
    // kept sprite.
    SCR_freeslot(lent->entry);
    t[lent->entry + 1] = reinterpret_cast<PrmTable>(lent->kept);
  }
  *lent = RecscrLent{};
}

void RECSCR_droppicture(int entry) {
  if (recscrownentry(entry)) SCR_freeslot(entry);
}
