/*
 * Saves and loads whole files of nine kinds, driven by one table that ties each kind to its label,
 * tag, layout, store and load mode. A save goes from the live game into the kind's store and from
 * there to a titled file; a load finds the kind from the title, fills the store and lets the game
 * take what it needs. The directory listing belongs to the save layer, not to a SaveDevice, whose
 * flag only records that one is held, so entry pointers and indexes must not outlive the next scan
 * or close.
 */
#include "frontend/pak.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/save/bramdisk.h"
#include "core/save/savenotice.h"
#include "platform/files.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "match/savedgame.h"
#include "core/seams/leaguescreens_seam.h"
#include "league/season.h"
#include "league/statstore.h"
#include "core/shelllog.h"
#include "frontend/codes.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/settings.h"
#include "league/alltime.h"
#include "league/matchteam.h"
#include "ui/control.h"
#include "ui/screen.h"

std::uint8_t PAK_deviceseen = 0;

namespace {

// Rows stand in SaveKind order, because the kind number is the index. The store field is an index
// into storeslots, not a slot, since the slot changes when a store is renewed. Season, fantasy
// draft and tournament share STORE_SEASON, so loading one overwrites what another left there.
struct KindRow {
  const char* label;
  const char* tag;
  const BramLayout* layout;
  int store;
  int loadmode;
};
constexpr int kSeasonMode = BRAM_LOADFREEONFAIL | BRAM_LOADREPAIRSUM;
const KindRow kKinds[SAVE_KINDS] = {
    {"SEASON", "SEA0", &storelayout_season, STORE_SEASON, kSeasonMode},
    {"FRANCHISE", "FRA0", &storelayout_franchise, STORE_FRANCHISE, kSeasonMode},
    {"FANTASY DRAFT", "DFT0", &storelayout_season, STORE_SEASON, BRAM_LOADFREEONFAIL},
    {"TOURNAMENT", "TRN0", &storelayout_season, STORE_SEASON, BRAM_LOADFREEONFAIL},
    {"SETTINGS", "STG0", &storelayout_settings, STORE_SETTINGS, BRAM_LOADFREEONFAIL | 1},
    {"PLAYBOOK PROFILE", "PRO0", &storelayout_profile, STORE_PROFILE, BRAM_LOADFREEONFAIL},
    {"REPLAY", "IRS0", &storelayout_replay, STORE_REPLAY, BRAM_LOADFREEONFAIL},
    {"SAVED GAME", "SAV0", &storelayout_savedgame, STORE_SAVEDGAME, BRAM_LOADFREEONFAIL},
    {"CUSTOM TEAM", "TEM0", &storelayout_customteam, STORE_CUSTOMTEAM, BRAM_LOADFREEONFAIL},
};
constexpr const char* kOtherLabel = "DATA FILE";

bool validkind(int kind) { return kind >= 0 && kind < SAVE_KINDS; }
bool leaguekind(int kind) { return kind >= SAVE_SEASON && kind <= SAVE_TOURNAMENT; }

void copytext(char* out, int length, const char* text) {
  if (!out || length <= 0) return;
  std::snprintf(out, static_cast<std::size_t>(length), "%s", text ? text : "");
}

int box(const char* a, const char* b = nullptr, const char* c = nullptr, const char* b0 = "OK",
        const char* b1 = nullptr, int preselect = 0) {
  // Callers take 0 as the first button: a two-button question goes on only on 0 and preselects 1,
  // CANCEL.
  return FE_message(a, b, c, b0, b1, preselect);
}

void busyshow() {
  FE_busyshow();
  FE_pump();
}
void busyhide() {
  FE_busyhide();
  FE_pump();
  FE_pump();
}

void scan(SaveDevice* d) {
  d->filecount = BRAM_scan();
  d->flags |= PAKF_HELD;
}

// The number of entries of the held listing.
int entrycount() {
  int n = 0;
  while (BRAM_direntry(n)) n++;
  return n;
}

bool sametitle(const char* a, const char* b) {
  for (;; a++, b++) {
    const char ca = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    const char cb = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Base + "." + tag with the digit raised past every title of the listing;
// false when no digit is left.
bool uniquetitle(char* buffer, const char* base, int kind) {
  char clean[PAK_BASEMAX + 1];
  PAK_cleanbase(base, clean, sizeof clean);
  if (!clean[0]) PAK_cleanbase("TOLVAR '99 FILE", clean, sizeof clean);
  std::string title = std::string(clean) + "." + kKinds[kind].tag;
  const std::size_t digit = title.size() - 1;
  // Only the last character moves, so one base can have 36 titles: "X.SEA0" to "X.SEA9", then
  // "X.SEAA" to "X.SEAZ". The test reads the held listing, which must be current here.
  while (PAK_titleexists(title.c_str())) {
    char& c = title[digit];
    if (c == 'Z') {
      errorf("PAK_maketitle - NO FREE TITLE FOR '%s'\n", clean);
      buffer[0] = 0;
      return false;
    }
    // ':' follows '9' in ASCII, hence the jump to 'A'.
    c = c == '9' ? 'A' : static_cast<char>(c + 1);
  }
  copytext(buffer, PAK_TITLESIZE, title.c_str());
  return true;
}

// The kind's own base name.
std::string kindbase(int kind) {
  char text[PAK_TITLESIZE];
  switch (kind) {
    case SAVE_SEASON:
      std::snprintf(text, sizeof text, "%s%d", seasonrec.custom ? "TOLV99 CUST WK " : "TOLV99 WK ", seasonrec.week + 1);
      return text;
    case SAVE_FRANCHISE: {
      const std::uint8_t* rec = leaguerec();
      // With rec[3] at 2, a final game whose low flag bits are 8 gives "YR 2 SEASEND"; otherwise
      // year 3 is under way, and week index 4 gives "YR 3 WK 5".
      const int seasons = rec ? rec[3] : 0;
      const ScheduleGame* final = SEAS_game(21, 0);
      if (final && (final->flags & 0x0F) == 8)
        std::snprintf(text, sizeof text, "TOLV99 YR %d SEASEND", seasons);
      else
        std::snprintf(text, sizeof text, "TOLV99 YR %d WK %d", seasons + 1, seasonrec.week + 1);
      return text;
    }
    case SAVE_FANTASY:
      std::snprintf(text, sizeof text, "TOLV99 WK %d", fantasyrec.week + 1);
      return text;
    case SAVE_TOURNAMENT:
      std::snprintf(text, sizeof text, "TOLV99 RND %d", TOURN_round() + 1);
      return text;
    case SAVE_SAVEDGAME: {
      const std::string away(REC_text(matchteams[1].info.abbreviation));
      const std::string home(REC_text(matchteams[0].info.abbreviation));
      std::snprintf(text, sizeof text, "EXHIB, %s VS %s", away.c_str(), home.c_str());
      return text;
    }
    case SAVE_CUSTOMTEAM: {
      const CustomTeam* edited = CTEAM_edited();
      std::snprintf(text, sizeof text, "%s", edited ? CTEAM_savetitle(*edited).c_str() : "");
      return text;
    }
    default:
      return "TOLVAR '99 FILE";
  }
}

// The league mode in progress, for the load warning.
bool leaguemodeinprogress() { return leaguerec() != nullptr || SEAS_inleaguemode(); }

// A new, empty store for a kind whose load failed.
void renewstore(int kind) {
  const int store = kKinds[kind].store;
  // The franchise store is only closed, since PAK_load opens its container anew for each franchise
  // file. The other kinds get a new store here, as nothing in PAK_load makes one for them.
  if (kind == SAVE_FRANCHISE) {
    FRAN_close();
    return;
  }
  BRAM_close(storeslots[store]);
  const int slot = BRAM_create(kKinds[kind].layout);
  // A negative slot means no store could be made; STORE_NONE marks that, since the table is
  // unsigned and cannot hold the code.
  storeslots[store] = static_cast<std::uint16_t>(slot < 0 ? STORE_NONE : slot);
  if (leaguekind(kind)) SEAS_clearmarkers();
  if (kind == SAVE_SETTINGS) PAK_defaultsettings();
}

// Whether a chunk of a loaded store holds a body that no longer matches
// its sum.
bool damagedchunk(int slot, const BramLayout* layout) {
  for (std::uint32_t i = 0; i < layout->count; i++) {
    const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk(layout->items[i].tag, slot));
    if (!body) continue;
    const std::uint32_t size = BRAM_chunksize(layout->items[i].tag, slot);
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k < size; k++) sum += body[k];
    // The stored sum lies in the four bytes before the body, low byte first: 10 02 00 00 in hex is
    // 0x210, or 528. A body matches when its bytes add up to that.
    const std::uint8_t* s = body - 4;
    const std::uint32_t stored = s[0] | s[1] << 8 | s[2] << 16 | static_cast<std::uint32_t>(s[3]) << 24;
    if (sum != stored) return true;
  }
  return false;
}

// PAK_save for every kind but the settings.
int write(SaveDevice* d, std::uint32_t selector, const char* name, int kind) {
  if (PAK_cansave(kind) != PAK_DONE) {
    const std::string first = std::string("NO ") + kKinds[kind].label;
    box(first.c_str(), "DATA TO SAVE.");
    return PAK_NOTDONE;
  }
  CTL_ageevents();
  // Sent before the stores are filled, so that what the current screen still holds can go into
  // this save. It is sent even when the user then cancels.
  if (ScreenDesc* s = SCR_current(); s && s->process) s->process(SCR_workarea(), CTL_focused(), EV_SAVED);

  // BRAM_save writes the store, so live data has to be gathered into it first. The three kinds in
  // the season store are gathered alike and differ only in title; kinds not listed are written as
  // their store stands.
  switch (kind) {
    case SAVE_SEASON:
    case SAVE_FANTASY:
    case SAVE_TOURNAMENT:
      SEAS_save(storeslots[STORE_SEASON]);
      SVGM_savecurrent(storeslots[STORE_SEASON]);
      break;
    case SAVE_FRANCHISE:
      FRAN_save();
      SVGM_savecurrent(storeslots[STORE_FRANCHISE]);
      break;
    case SAVE_SAVEDGAME:
      SVGM_savecurrent(storeslots[STORE_SAVEDGAME]);
      break;
    default:
      break;
  }
  const int slot = storeslots[kKinds[kind].store];

  const BramDirEntry* old = nullptr;
  if (selector & PAK_OVERWRITE) {
    if (box("DO YOU REALLY WANT TO", "OVERWRITE THIS FILE?", nullptr, "CONTINUE", "CANCEL", 1) != 0)
      return PAK_NOTDONE;
    // The index shares the word with the flag: 0x80000003 means entry 3. An index past the listing
    // gives null, and the save goes on as a new file, space test included.
    old = BRAM_direntry(static_cast<int>(selector & 0xFFFF));
  }
  if (!old && BRAM_blocksfor(d->number, slot) > BRAM_freeblocks()) return PAK_reportsave(kind, PAK_FULL);

  char title[PAK_TITLESIZE];
  // Either way the title must be unused, and the old file is still listed, so overwriting "X.SEA0"
  // with the same base writes "X.SEA1".
  const bool titled = name ? PAK_titlefor(title, name, kind) : PAK_maketitle(title, kind);
  if (!titled) return PAK_reportsave(kind, BRAM_FAILED);
  BramFileRec rec;
  BRAM_initfilerec(&rec, title, slot);

  busyshow();
  // The new file first: the old one goes only when the new one is whole.
  const int r = BRAM_save(&rec, kKinds[kind].layout, 0);
  // A failed delete is only logged: the new file is whole, so the save still counts as done and
  // both files remain.
  if (r == BRAM_OK && old && BRAM_deletefile(old) != BRAM_OK)
    errorf("PAK_save - THE OVERWRITTEN FILE '%s' COULD NOT BE DELETED\n", old->fullname);
  busyhide();
  if (r == BRAM_OK) {
    // The held listing lacks the new file. The old pointer came from that listing and must not be
    // used after this.
    scan(d);
  } else {
    // The game's own box says only that the save failed; the user also
    // learns which file, why, and that nothing he had is lost.
    const std::string what = std::string("THE ") + kKinds[kind].label;
    SAVE_notice(SAVE_failuretext(what, std::string("save/") + title, BRAM_lastfailure(), old != nullptr));
  }
  return PAK_reportsave(kind, r);
}

}  // namespace

// ---- Device records --------------------------------------------------------

void PAK_setinteractive(SaveDevice* d, int on) {
  if (!d) return;
  if (on)
    d->flags |= PAKF_INTERACTIVE;
  else
    d->flags &= static_cast<std::uint8_t>(~PAKF_INTERACTIVE);
}

// PAKF_INTERACTIVE is kept, so a reopened device stays as its screen set it. The held flag is
// dropped without freeing the listing, so a held device must go through PAK_close first.
void PAK_reset(SaveDevice* d) {
  if (!d) return;
  d->filecount = 0;
  // At 15 the first PAK_poll after a reset looks at the device at once. Later rounds count from 0,
  // and the 15th call looks again.
  d->pollcounter = 15;
  d->flags &= static_cast<std::uint8_t>(~(PAKF_OPEN | PAKF_HELD | PAKF_FORCED));
  d->number = BRAM_port();
}

void PAK_readstate(SaveDevice* d) {
  if (d) d->state = static_cast<std::uint8_t>(BRAM_devicestate(d->number));
}

void PAK_readcheck(SaveDevice* d) {
  if (d) d->check = static_cast<std::uint8_t>(BRAM_checkdevice(d->number));
}

void PAK_reopen(SaveDevice* d) {
  if (!d) return;
  PAK_reset(d);
  PAK_readstate(d);
  PAK_readcheck(d);
  if (d->state == PAK_READY) scan(d);
  // Set whatever the state is, so an open device is not always a ready one: callers still test the
  // state.
  d->flags |= PAKF_OPEN;
}

void PAK_open(SaveDevice* d, int interactive) {
  if (!d) return;
  d->filecount = 0;
  d->pollcounter = 15;
  d->number = BRAM_port();
  d->flags &= static_cast<std::uint8_t>(~(PAKF_OPEN | PAKF_HELD | PAKF_FORCED));
  PAK_setinteractive(d, interactive);
  if (interactive) busyshow();
  const int first = d->number;
  PAK_reopen(d);
  // A device that is not ready is tried once under the other number and
  // once more under the first.
  int last = first;
  // Suppose number 0 is first and 1 is next. When 0 is not ready, the first step gives 1 and the
  // loop goes round; when 1 is not ready either, the second step makes count 2 and the loop ends
  // with the state the last reopen found. A step that leads back to the first number ends it at
  // once.
  for (int count = 0;;) {
    if (interactive) busyshow();
    if (d->state == PAK_READY || (d->flags & PAKF_FORCED)) {
      d->state = PAK_READY;
      break;
    }
    PAK_select(d, 0);
    count++;
    if (d->number != last && d->number != first && count < 2) {
      last = d->number;
      continue;
    }
    break;
  }
  if (interactive) busyhide();
  PAK_deviceseen = 1;
}

void PAK_switch(SaveDevice* d, int number) {
  if (!d) return;
  if (d->flags & PAKF_OPEN) PAK_close(d);
  // The port is set before the reopen, because PAK_reset takes the device number from BRAM_port().
  BRAM_setport(static_cast<std::uint16_t>(number));
  PAK_reopen(d);
}

void PAK_select(SaveDevice* d, int direction) {
  if (!d) return;
  if (d->flags & PAKF_OPEN) PAK_close(d);
  if (direction == 0) BRAM_nextport();
  if (direction == 1) BRAM_prevport();
  const bool interactive = d->flags & PAKF_INTERACTIVE;
  if (interactive) busyshow();
  PAK_reopen(d);
  if (interactive) busyhide();
}

void PAK_close(SaveDevice* d) {
  if (!d) return;
  if (d->flags & PAKF_HELD) BRAM_freescan();
  d->flags &= static_cast<std::uint8_t>(~(PAKF_OPEN | PAKF_HELD | PAKF_FORCED));
}

int PAK_release(SaveDevice* d) {
  PAK_close(d);
  PAK_deviceseen = 0;
  return 0;
}

int PAK_poll(SaveDevice* d) {
  if (!d) return 0;
  if (++d->pollcounter <= 14) return 0;
  d->pollcounter = 0;
  const std::uint8_t before = d->check;
  // Only the check is refreshed. The state and the listing stay as they were, so a caller told of
  // a change must reopen the device to see it.
  PAK_readcheck(d);
  return d->check != before ? 1 : 0;
}

// Returns 1 only when a listing was already held; a scan made here still gives 0, so the result
// does not tell success from failure.
int PAK_ensurescan(SaveDevice* d, int force) {
  if (!d) return 0;
  if (d->flags & PAKF_HELD) return 1;
  if (force) scan(d);
  return 0;
}

// ---- Directory entries -------------------------------------------------------

int PAK_kindof(const BramDirEntry* entry) {
  if (!entry) return -1;
  // Tested first, because this title has no full stop and would give -1 below.
  if (std::strcmp(entry->fullname, PAK_SETTINGSTITLE) == 0) return SAVE_SETTINGS;
  const char* dot = std::strchr(entry->fullname, '.');
  if (!dot) return -1;
  // The digit is left out of the comparison: "X.SEA0" and "X.SEAB" are both kind 0.
  for (int k = 0; k < SAVE_KINDS; k++)
    if (std::strncmp(dot + 1, kKinds[k].tag, 3) == 0) return k;
  return -1;
}

int PAK_kindat(SaveDevice* d, int index) {
  PAK_ensurescan(d, 1);
  return PAK_kindof(BRAM_direntry(index));
}

int PAK_countkind(SaveDevice* d, int kind) {
  PAK_ensurescan(d, 1);
  const int n = entrycount();
  if (kind == SAVE_ANY) return n;
  int count = 0;
  for (int i = 0; i < n; i++)
    if (PAK_kindof(BRAM_direntry(i)) == kind) count++;
  return count;
}

// n counts from 0 among the entries of the kind: if a season, a replay and a season are listed, n
// = 1 for seasons gives index 2. The result is an index into the whole listing, as PAK_load takes
// it.
int PAK_findkind(SaveDevice* d, int kind, int n) {
  PAK_ensurescan(d, 1);
  const int entries = entrycount();
  int seen = 0;
  for (int i = 0; i < entries; i++) {
    if (kind != SAVE_ANY && PAK_kindof(BRAM_direntry(i)) != kind) continue;
    if (seen++ == n) return i;
  }
  return PAK_NOTFOUND;
}

int PAK_hassettings(SaveDevice* d) { return PAK_countkind(d, SAVE_SETTINGS) > 0 ? 1 : 0; }

void PAK_title(const BramDirEntry* entry, char* buffer, int length) { copytext(buffer, length, entry ? entry->fullname : ""); }

void PAK_basename(const BramDirEntry* entry, char* buffer, int length) {
  if (!buffer || length <= 0) return;
  const char* t = entry ? entry->fullname : "";
  int n = 0;
  while (t[n] && t[n] != '.' && n < length - 1) {
    buffer[n] = t[n];
    n++;
  }
  buffer[n] = 0;
}

void PAK_kindname(const BramDirEntry* entry, char* buffer, int length) {
  copytext(buffer, length, PAK_kindlabel(PAK_kindof(entry)));
}

const char* PAK_kindlabel(int kind) { return validkind(kind) ? kKinds[kind].label : kOtherLabel; }

std::uint32_t PAK_kindsize(int kind) { return validkind(kind) ? BRAM_savesize(kKinds[kind].layout) : 0; }

void PAK_devicename(int number, char* buffer) {
  if (!buffer) return;
  if (number >= 0 && number < 4)
    std::snprintf(buffer, 20, "CONTROLLER PAK %d", number + 1);
  else
    buffer[0] = 0;
}

int PAK_storeof(int kind) { return validkind(kind) ? storeslots[kKinds[kind].store] : STORE_NONE; }
const BramLayout* PAK_layoutof(int kind) { return validkind(kind) ? kKinds[kind].layout : nullptr; }

// ---- Titles -------------------------------------------------------------------

void PAK_cleanbase(const char* in, char* out, int length) {
  if (!out || length <= 0) return;
  const int limit = length - 1 < PAK_BASEMAX ? length - 1 : PAK_BASEMAX;
  int n = 0;
  for (const char* p = in ? in : ""; *p && n < limit; p++) {
    const auto c = static_cast<unsigned char>(*p);
    // A full stop left in the base would come first in the title, and PAK_kindof would look for
    // the tag there: "A.B.SEA0" would be no known kind.
    const bool bad = c < 0x20 || c >= 0x7F || c == '\\' || c == '/' || c == ':' || c == '|' || c == '.';
    out[n++] = bad ? '_' : static_cast<char>(c);
  }
  out[n] = 0;
}

void PAK_tag(char* buffer, int kind) { copytext(buffer, 5, validkind(kind) ? kKinds[kind].tag : ""); }

int PAK_titleexists(const char* title) {
  if (!title) return 0;
  for (int i = 0; const BramDirEntry* e = BRAM_direntry(i); i++)
    if (sametitle(e->fullname, title)) return 1;
  return 0;
}

bool PAK_maketitle(char* buffer, int kind) {
  if (!buffer) return false;
  buffer[0] = 0;
  if (!validkind(kind)) return false;
  return uniquetitle(buffer, kindbase(kind).c_str(), kind);
}

bool PAK_titlefor(char* buffer, const char* base, int kind) {
  if (!buffer) return false;
  buffer[0] = 0;
  if (!validkind(kind)) return false;
  return uniquetitle(buffer, base, kind);
}

// ---- Saving and loading -------------------------------------------------------

int PAK_cansave(int kind) {
  // With STAT_mode() at 3 a league store must have changed to be worth saving; in other modes the
  // change test is skipped.
  const bool stale = STAT_mode() != 3;
  switch (kind) {
    case SAVE_SEASON:
      return !leaguerec() && SEAS_inseason() && (stale || BRAM_ischanged(storeslots[STORE_SEASON])) ? PAK_DONE
                                                                                                    : PAK_NOTDONE;
    case SAVE_FRANCHISE: {
      const std::uint8_t* rec = leaguerec();
      return rec && rec[2] < 128 && (stale || BRAM_ischanged(storeslots[STORE_FRANCHISE])) ? PAK_DONE : PAK_NOTDONE;
    }
    case SAVE_FANTASY:
      return SEAS_infantasy() && (stale || BRAM_ischanged(storeslots[STORE_SEASON])) ? PAK_DONE : PAK_NOTDONE;
    case SAVE_TOURNAMENT:
      return SEAS_intourney() && (stale || BRAM_ischanged(storeslots[STORE_SEASON])) ? PAK_DONE : PAK_NOTDONE;
    case SAVE_CUSTOMTEAM:
      return CTEAM_editing() == 1 ? PAK_DONE : PAK_NOTDONE;
    default:
      return PAK_DONE;
  }
}

// Takes a BRAM_ code or PAK_FULL and gives back a PAK_ result. The numbers differ: PAK_FULL is 4
// going in, but lack of space comes out as 6, and 4 is a failed save.
int PAK_reportsave(int kind, int code) {
  const char* label = PAK_kindlabel(kind);
  if (code == BRAM_OK) {
    box(label, "SAVED CORRECTLY.");
    return PAK_DONE;
  }
  if (code == PAK_FULL) {
    const std::string third = std::string("TO SAVE A ") + label;
    box(" ", "NOT ENOUGH FREE SPACE", third.c_str());
    box("PLEASE DELETE NOTES", "OR SELECT ANOTHER", "CONTROLLER PAK.");
    return PAK_NOSPACE;
  }
  box("SAVE FAILED. UNABLE TO", "SAVE FILE.", " ");
  return PAK_FAILED;
}

int PAK_savesettings(SaveDevice*, int interactive) {
  FE_savesettings();
  if (interactive) busyshow();
  BramFileRec rec;
  BRAM_initfilerec(&rec, PAK_SETTINGSTITLE, storeslots[STORE_SETTINGS]);
  rec.owneronly = true;  // it holds the address book's passwords
  const int r = BRAM_save(&rec, &storelayout_settings, 0);
  // Without boxes the raw BRAM_ code goes back, which PAK_savesettingsfile compares with BRAM_OK;
  // with boxes it is a PAK_ result.
  if (!interactive) return r;
  busyhide();
  return PAK_reportsave(SAVE_SETTINGS, r);
}

int PAK_save(SaveDevice* d, std::uint32_t selector, const char* name, int kind) {
  if (!d) return PAK_DONE;
  if (!(d->flags & PAKF_OPEN)) PAK_reopen(d);
  if (d->state != PAK_READY || !validkind(kind)) return PAK_DONE;
  if (kind == SAVE_SETTINGS) return PAK_savesettings(d, d->flags & PAKF_INTERACTIVE);
  return write(d, selector, name, kind);
}

int PAK_load(SaveDevice* d, int index) {
  if (!d) return PAK_NOTDONE;
  const bool interactive = d->flags & PAKF_INTERACTIVE;
  PAK_ensurescan(d, 1);
  const BramDirEntry* entry = BRAM_direntry(index);
  // An index past the listing gives a null entry and kind -1, which is refused below before the
  // entry is used.
  const int kind = PAK_kindof(entry);

  // Asked before anything is touched: once the markers are cleared and the franchise closed below,
  // a failed load does not bring the old mode back.
  if (leaguekind(kind) && interactive && leaguemodeinprogress()) {
    const char* b = "THE CURRENT SEASON.";
    const char* c = nullptr;
    if (leaguerec()) {
      b = "ANY UNSAVED FRANCHISE";
      c = "INFORMATION.";
    } else if (SEAS_intourney()) {
      b = "THE CURRENT TOURNAMENT.";
    } else if (SEAS_inseason()) {
      b = "THE CURRENT SEASON.";
    } else {
      b = "THE CURRENT FANTASY";
      c = "DRAFT.";
    }
    if (box("WARNING.  THIS WILL ERASE", b, c, "CONTINUE", "CANCEL", 1) != 0) return PAK_NOTDONE;
  }
  if (!validkind(kind)) {
    if (interactive) box("CAN'T LOAD", "THIS FILE.");
    return PAK_NOTDONE;
  }

  const KindRow& row = kKinds[kind];
  if (leaguekind(kind)) {
    SEAS_clearmarkers();
    FRAN_close();
    if (interactive) busyshow();
    if (kind == SAVE_FRANCHISE) FRAN_opencontainer();
  }
  // Read only now, because closing and opening the franchise above may change its slot.
  const int slot = storeslots[row.store];
  int r;
  bool repaired = false;
  // The first try has mode 0, which also keeps the store when it fails; the second has mode 6,
  // repairing the sum and freeing the store if that fails too.
  if (row.loadmode & BRAM_LOADREPAIRSUM) {
    // Tried as it stands first, so that a repaired header sum shows.
    r = BRAM_load(entry, slot, row.layout, 0);
    if (r != BRAM_OK) {
      r = BRAM_load(entry, slot, row.layout, row.loadmode);
      repaired = r == BRAM_OK;
    }
  } else {
    r = BRAM_load(entry, slot, row.layout, row.loadmode);
  }
  // A repaired header is damage enough, so the chunk sums are added up only when the header was
  // right.
  const bool damaged = r == BRAM_OK && leaguekind(kind) && (repaired || damagedchunk(slot, row.layout));
  if (leaguekind(kind) && interactive) busyhide();

  if (r != BRAM_OK) {
    renewstore(kind);
    if (interactive) box("LOAD FAILED. UNABLE TO", "READ FILE.");
    return PAK_FAILED;
  }

  int result = PAK_DONE;
  bool customgone = false;
  switch (kind) {
    case SAVE_SEASON:
    case SAVE_FANTASY:
    case SAVE_TOURNAMENT:
      // A season chunk that fails its checks is refused as an unreadable
      // file is: nothing of it is used.
      if (!SEAS_load(slot)) {
        renewstore(kind);
        if (interactive) box("LOAD FAILED. UNABLE TO", "READ FILE.");
        return PAK_FAILED;
      }
      SVGM_read(slot);
      break;
    case SAVE_FRANCHISE:
      // A franchise record that fails its checks is refused like an
      // unreadable file.
      if (!FRAN_load()) {
        renewstore(kind);
        if (interactive) box("LOAD FAILED. UNABLE TO", "READ FILE.");
        return PAK_FAILED;
      }
      SVGM_read(slot);
      break;
    case SAVE_SETTINGS:
      FE_loadsettings();
      FE_applyoptions();
      break;
    case SAVE_SAVEDGAME:
      SVGM_read(slot);
      // The file itself was read well, so unlike the failures above this one keeps the store and
      // goes on to its own message.
      if (SVGM_validate() != 1) {
        result = PAK_FAILED;
        const MatchSnapshot& snap = SVGM_record();
        customgone = CTEAM_iscustom(snap.teams[0].info.number) || CTEAM_iscustom(snap.teams[1].info.number);
      }
      break;
    default:
      break;
  }

  if (interactive) {
    if (result == PAK_DONE && damaged) {
      box(row.label, "LOADED, BUT THE FILE WAS DAMAGED.", "SOME INFORMATION MAY BE LOST.");
    } else if (result == PAK_DONE) {
      box(row.label, "LOADED CORRECTLY.");
    } else if (customgone) {
      box("A CUSTOM TEAM INVOLVED IN THE EXHIBITION", "GAME HAS BEEN DELETED OR MODIFIED IN A",
          "WAY THAT HAS INVALIDATED THE SAVED GAME.");
    } else {
      box("THIS SAVED GAME CANNOT", "BE CONTINUED.");
    }
  }
  if (damaged) errorf("PAK_load - '%s' WAS DAMAGED; IT WAS TAKEN AS IT COULD BE READ\n", entry->fullname);
  if (SEAS_intourney()) TOURN_resumeflags[0] = TOURN_resumeflags[1] = 1;
  // A game now loaded is continued with the controllers that played it
  // (those still plugged in) on the teams they had, and with its teams.
  if (result == PAK_DONE && SVGM_isloaded()) SVGM_controllerteams();
  return result;
}

void PAK_defaultsettings() {
  // FE_loadsettings and FE_applyoptions follow as they do after a settings file is read;
  // FE_initsettings comes first so that they work on the defaults.
  STAT_resetrecords();
  FE_initsettings();
  FE_loadsettings();
  FE_applyoptions();
  FE_clearcodes();
}

std::string PAK_putaside(int index, const std::string& what, const std::string& instead) {
  const BramDirEntry* entry = BRAM_direntry(index);
  const std::string name = entry ? entry->fullname : "";
  char aside[BRAM_NAMESIZE] = {};
  // The listing is not scanned again, so it still shows the old name. The text gets either the new
  // name or the reason it failed, with the other empty.
  const bool kept = entry && BRAM_renameaside(entry, "damaged", aside, sizeof aside) == BRAM_OK;
  return SAVE_damagedtext(what, name, "save/", kept ? aside : "", kept ? "" : BRAM_lastfailure(), instead);
}

void PAK_loadsettingsfile() {
  SHELL_step("PAK_loadsettingsfile");
  SaveDevice d{};
  PAK_open(&d, 0);
  const int index = PAK_findkind(&d, SAVE_SETTINGS, 0);
  if (index < 0) {
    PAK_defaultsettings();
  } else if (PAK_load(&d, index) == PAK_FAILED) {
    // A settings file that cannot be read is put aside, so that the
    // settings written at shutdown do not replace it unseen; the defaults
    // serve meanwhile.
    const std::string text = PAK_putaside(index, "THE SETTINGS FILE", "THE DEFAULT SETTINGS ARE USED");
    // The words are made before this, while the listing is still held and the last failure is this
    // file's.
    PAK_defaultsettings();
    SAVE_notice(text);
  }
  PAK_close(&d);
  PAK_deviceseen = 0;
}

void PAK_savesettingsfile() {
  SHELL_step("PAK_savesettingsfile");
  SaveDevice d{};
  PAK_open(&d, 0);
  if (!(d.flags & PAKF_OPEN)) PAK_reopen(&d);
  if (d.state != PAK_READY) {
    const std::string file = std::string("save/") + PAK_SETTINGSTITLE;
    SAVE_notice("THE SETTINGS COULD NOT BE SAVED TO " + file + ": " +
                (d.state == PAK_FULL ? "THE DISK IS FULL" : "THE SAVE FOLDER CANNOT BE USED") +
                ". ANY OLD FILE IS KEPT.");
  } else if (PAK_savesettings(&d, 0) != BRAM_OK) {
    const std::string file = std::string("save/") + PAK_SETTINGSTITLE;
    // Looked at after the failure, so that the message can tell whether an old file is still
    // there.
    const bool had = plat::file_exists(std::string(BRAM_savefolder()) + PAK_SETTINGSTITLE);
    SAVE_notice(SAVE_failuretext("THE SETTINGS", file, BRAM_lastfailure(), had));
  }
  PAK_close(&d);
  PAK_deviceseen = 0;
}

void PAK_resetstate() {
  PAK_deviceseen = 0;
  // The slots are only forgotten, not closed, so stores still open there stay open.
  storeslots[STORE_FRANCHISE] = STORE_NONE;
  storeslots[STORE_PROFILE] = STORE_NONE;
}
